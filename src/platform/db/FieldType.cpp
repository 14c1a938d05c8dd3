/*
 * Answers every question about a field type by indexing one constant table with the enumerator's
 * value. A row gives the family that says how values are held, the category the query helpers and
 * search windows group by, whether the type is a plain right-aligned number, and its name. Because
 * the enumerator is the row index, the table's rows must follow the enumeration's order exactly.
 * isTextType, isNumericType and defaultDisplayWidth work from the family alone.
 */
#include "FieldType.h"

#include <array>

namespace {

// Everything the program tells about a field type, one row a type in the enumeration's order: a new
// type is one row here.
struct FieldKind {
    const char* name;
    FieldFamily family;
    FieldCategory category;
    bool plainNumber;
};

using enum FieldFamily;
constexpr FieldCategory kText = FieldCategory::Text;
constexpr FieldCategory kNumber = FieldCategory::Number;
constexpr FieldCategory kOther = FieldCategory::Other;

// Rows are positional: row n describes the enumerator whose value is n, so a new type's row goes
// at the same place as its enumerator, not at the end unless the enumerator is last.
constexpr std::array kKinds{
    FieldKind{"Unknown", Other, kOther, false},
    FieldKind{"String", Text, kText, false},
    FieldKind{"Smallint", Integer, kNumber, true},
    FieldKind{"Integer", Integer, kNumber, true},
    FieldKind{"Word", Integer, kNumber, true},
    FieldKind{"Boolean", Boolean, FieldCategory::Boolean, false},
    FieldKind{"Float", Float, kNumber, true},
    FieldKind{"Currency", Currency, kNumber, true},
    FieldKind{"BCD", Float, kOther, false},
    FieldKind{"Date", Date, FieldCategory::Date, false},
    FieldKind{"Time", Time, FieldCategory::Time, false},
    FieldKind{"DateTime", DateTime, FieldCategory::DateTime, false},
    FieldKind{"Bytes", Other, kNumber, false},
    FieldKind{"VarBytes", Other, kOther, false},
    FieldKind{"AutoInc", Integer, kNumber, false},
    FieldKind{"Blob", Text, kText, false},
    FieldKind{"Memo", Text, kText, false},
    FieldKind{"Graphic", Other, kOther, false},
    FieldKind{"FmtMemo", Text, kText, false},
    FieldKind{"ParadoxOle", Other, kOther, false},
    FieldKind{"DBaseOle", Other, kOther, false},
    FieldKind{"TypedBinary", Other, kOther, false},
    FieldKind{"Cursor", Other, kOther, false},
    FieldKind{"FixedChar", Text, kText, false},
    FieldKind{"WideString", Text, kText, false},
    FieldKind{"Largeint", LargeInt, kNumber, true},
    FieldKind{"TimeStamp", DateTime, kOther, false},
    FieldKind{"FMTBcd", Float, kOther, false},
    FieldKind{"FixedWideChar", Text, kOther, false},
    FieldKind{"WideMemo", Text, kOther, false},
    FieldKind{"LongWord", LargeInt, kOther, false},
    FieldKind{"Shortint", Integer, kOther, false},
    FieldKind{"Byte", Integer, kOther, false},
    FieldKind{"Extended", Float, kOther, false},
    FieldKind{"Single", Float, kOther, false},
};
// Counts rows against the last enumerator plus one, so it catches a missing or extra row but not
// two rows in swapped order.
static_assert(kKinds.size() == static_cast<std::size_t>(FieldType::ftSingle) + 1);

const FieldKind& kindOf(FieldType type)
{
    // Precondition: type is one of the declared enumerators, since its value is used directly as
    // the row index.
    return kKinds[static_cast<std::size_t>(type)];
}

}  // namespace

FieldFamily fieldFamily(FieldType type)
{
    return kindOf(type).family;
}

FieldCategory fieldCategory(FieldType type)
{
    return kindOf(type).category;
}

bool isTextType(FieldType type)
{
    return fieldFamily(type) == FieldFamily::Text;
}

bool isNumericType(FieldType type)
{
    switch (fieldFamily(type)) {
        case FieldFamily::Integer:
        case FieldFamily::LargeInt:
        case FieldFamily::Float:
        case FieldFamily::Currency:
            return true;
        default:
            return false;
    }
}

bool isPlainNumberType(FieldType type)
{
    return kindOf(type).plainNumber;
}

QString fieldTypeName(FieldType type)
{
    return QString::fromLatin1(kindOf(type).name);
}

int defaultDisplayWidth(FieldType type, int size)
{
    switch (fieldFamily(type)) {
        case FieldFamily::Text:
            // A text field shows as many characters as its size, e.g. a String of size 40 is 40
            // wide; a size of 0 or less falls back to 10.
            return size > 0 ? size : 10;
        case FieldFamily::Integer:
            // In the integer family only Smallint gets 6; Integer, Word, AutoInc, Shortint and
            // Byte all get 11.
            return type == FieldType::ftSmallint ? 6 : 11;
        case FieldFamily::LargeInt:
            return 15;
        case FieldFamily::Float:
        case FieldFamily::Currency:
            return 10;
        case FieldFamily::Boolean:
            return 5;
        case FieldFamily::Date:
            return 10;
        case FieldFamily::Time:
            return 8;
        case FieldFamily::DateTime:
            return 19;
        case FieldFamily::Other:
            return 10;
    }
    // Reached only for a family value outside the enumeration, because every listed family returns
    // above.
    return 10;
}
