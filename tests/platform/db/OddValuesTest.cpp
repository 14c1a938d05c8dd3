/*
 * Checks values the server can hold that a dataset field cannot convert: infinite dates and
 * timestamps, dates and timestamps BC or past year 9999, NaN and infinite floats and numerics, and
 * a 400-digit numeric. Such a value is read as unrepresentable and shows the server's text. Every
 * conversion of it throws a ConversionError naming the field (or its display label) and the row.
 * OddRowTest then shows, on a two-row query, that one such row does not get in the way of
 * filtering, locate or editing.
 */
#include "QStringPrinter.h"
#include "ConversionError.h"
#include "DatabaseTest.h"
#include "Query.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A value the server holds that the dataset cannot: how the server writes it and what a field of
// its type is expected to read.
struct OddCase {
    const char* name;
    const char* expression;
    // Can differ from the expression, e.g. "0044-03-15 10:00 BC" comes back with seconds as
    // "0044-03-15 10:00:00 BC".
    QString serverText;
    const char* expected;  // "número", "data", "data e hora"
};

// Prints only the case's name, so a failure shows it by name instead of by the struct's bytes.
void PrintTo(const OddCase& c, std::ostream* out)
{
    *out << c.name;
}

class OddValueTest : public DatabaseTest, public ::testing::WithParamInterface<OddCase> {
protected:
    Query query{QStringLiteral("Q"), &connection};
};

// The odd value stands in the second row, after a NULL, so the error must name the right row.
TEST_P(OddValueTest, ShowsTheServersTextAndEveryUseOfItNamesTheFieldAndTheRow)
{
    const OddCase& c = GetParam();
    // unnest with ordinality, ordered by k, keeps the NULL in row 1 and the odd value in row 2.
    query.sql().add(QStringLiteral("select v from unnest(array[null, %1]) with ordinality as t(v, k) order by k")
                        .arg(QString::fromUtf8(c.expression)));
    // Opening must not fail because of the odd value.
    ASSERT_NO_THROW(query.open());
    const Field& v = query.fieldByName(QStringLiteral("v"));
    // The NULL row reads as an empty string.
    EXPECT_EQ(v.asString(), QString());
    query.next();

    EXPECT_TRUE(v.value().isUnrepresentable());
    EXPECT_FALSE(v.isNull());
    EXPECT_EQ(v.asString(), c.serverText);
    // textAt counts rows from 0, so index 1 is the odd row, with the same text.
    EXPECT_EQ(v.textAt(1), c.serverText);

    // Rows are counted from 1 here, so index 1 is "linha 2", e.g. "O valor 'infinity' do campo v,
    // na linha 2, não pode ser lido como data".
    const QString message = QStringLiteral("O valor '%1' do campo v, na linha 2, não pode ser lido como %2")
                                .arg(c.serverText, QString::fromUtf8(c.expected));
    // Calls on the Field and conversions of the Value taken from it must give the same message, so
    // that Value carries the field name and row with it.
    const std::function<void()> uses[] = {
        [&] { v.asFloat(); },
        [&] { v.asInteger(); },
        [&] { v.asLargeInt(); },
        [&] { v.asDateTime(); },
        [&] { v.asBoolean(); },
        [&] { v.valueAt(1).toDouble(); },
        [&] { v.value().toCurrency(); },
        [&] { v.value().toDateTime(); },
    };
    for (const auto& use : uses) {
        try {
            use();
            ADD_FAILURE() << "an odd value was converted";
        } catch (const ConversionError& error) {
            EXPECT_EQ(error.message(), message);
        }
    }
}

// Each odd date, timestamp and number case with the text the server writes for it and the word the
// message must use.
INSTANTIATE_TEST_SUITE_P(
    Cases, OddValueTest,
    ::testing::Values(OddCase{"InfiniteDate", "'infinity'::date", QStringLiteral("infinity"), "data"},
                      OddCase{"MinusInfiniteDate", "'-infinity'::date", QStringLiteral("-infinity"), "data"},
                      OddCase{"DateBeforeChrist", "'2000-01-01 BC'::date", QStringLiteral("2000-01-01 BC"), "data"},
                      OddCase{"DatePastYear9999", "'12000-05-01'::date", QStringLiteral("12000-05-01"), "data"},
                      OddCase{"InfiniteTimestamp", "'infinity'::timestamp", QStringLiteral("infinity"), "data e hora"},
                      OddCase{"MinusInfiniteTimestampWithZone", "'-infinity'::timestamptz", QStringLiteral("-infinity"),
                              "data e hora"},
                      OddCase{"TimestampBeforeChrist", "'0044-03-15 10:00 BC'::timestamp",
                              QStringLiteral("0044-03-15 10:00:00 BC"), "data e hora"},
                      OddCase{"TimestampPastYear9999", "'12000-05-01 10:00'::timestamp",
                              QStringLiteral("12000-05-01 10:00:00"), "data e hora"},
                      OddCase{"DoubleNaN", "'NaN'::double precision", QStringLiteral("NaN"), "número"},
                      OddCase{"DoubleInfinity", "'Infinity'::double precision", QStringLiteral("Infinity"), "número"},
                      OddCase{"RealMinusInfinity", "'-Infinity'::real", QStringLiteral("-Infinity"), "número"},
                      OddCase{"NumericNaN", "'NaN'::numeric(14,4)", QStringLiteral("NaN"), "número"},
                      OddCase{"NumericInfinity", "'Infinity'::numeric", QStringLiteral("Infinity"), "número"},
                      OddCase{"Numeric400Digits", "repeat('9', 400)::numeric", QString(400, u'9'), "número"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Two rows: an odd one (infinite date, NaN amount) and an ordinary one.
class OddRowTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Row k=1 holds an infinite date and a NaN amount, row k=2 ordinary values; the query is
        // only prepared here, and each test opens it.
        query.sql().add(
            QStringLiteral("select * from (values (1, 'infinity'::date, 'NaN'::numeric(14,4)), "
                           "(2, '2025-03-10'::date, 5.5::numeric(14,4))) as t(k, dia, valor) order by k"));
    }

    // Collects one field's text for each row the query counts, so after a filter only the rows it
    // lets through appear.
    QStringList shown(const char* field) const
    {
        QStringList texts;
        for (int row = 0; row < query.recordCount(); ++row)
            texts << query.fieldByName(QString::fromLatin1(field)).textAt(row);
        return texts;
    }

    Query query{QStringLiteral("Q"), &connection};
};

TEST_F(OddRowTest, OneOddRowNeitherBlocksTheListNorItsFilterNorItsSearch)
{
    query.open();
    // The odd row shows the server's text; the ordinary row is formatted, e.g. "10/03/2025" and
    // "5,5".
    EXPECT_EQ(shown("dia"), (QStringList{QStringLiteral("infinity"), QStringLiteral("10/03/2025")}));
    EXPECT_EQ(shown("valor"), (QStringList{QStringLiteral("NaN"), QStringLiteral("5,5")}));

    // Like a NULL, an odd value satisfies no comparison; unlike a NULL it is there.
    query.setFilter(QStringLiteral("valor > 0 or dia < '01/01/2025'"));
    query.setFiltered(true);
    // Row 1 passes neither comparison, so only k=2 is left.
    EXPECT_EQ(shown("k"), QStringList{QStringLiteral("2")});
    query.setFilter(QStringLiteral("valor is not null"));
    // The NaN amount is present, so row 1 passes "is not null"; a new filter takes effect with no
    // further call to setFiltered.
    EXPECT_EQ(shown("k"), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    query.setFilter(QStringLiteral("k >= 1"));
    EXPECT_EQ(shown("k"), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

    // A search passes the odd row by, and a filtered list still names the row as it was read.
    EXPECT_TRUE(query.locate(QStringLiteral("dia"), Value(QStringLiteral("10/03/2025"))));
    // The ordinary row is the second one, and recNo gives 1, so it counts from 0.
    EXPECT_EQ(query.recNo(), 1);
    EXPECT_TRUE(query.locate(QStringLiteral("valor"), Value(5.5)));
    // 0.0 matches no row; the NaN amount is not taken for zero.
    EXPECT_FALSE(query.locate(QStringLiteral("valor"), Value(0.0)));
    query.setFilter(QStringLiteral("k = 1"));
    try {
        // With only k=1 let through, the current row is the odd one, so reading its amount throws.
        query.fieldByName(QStringLiteral("valor")).asFloat();
        ADD_FAILURE() << "NaN read as a number";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("O valor 'NaN' do campo valor, na linha 1, não pode ser lido como número"));
    }
}

TEST_F(OddRowTest, ATextFieldHoldsTheServersTextAndALabelNamesTheField)
{
    query.addField(QStringLiteral("k"), FieldType::ftInteger);
    // Declared as a text field, dia holds the server's text as a plain string, not as an
    // unrepresentable value.
    query.addField(QStringLiteral("dia"), FieldType::ftWideString);
    Field& valor = query.addField(QStringLiteral("valor"), FieldType::ftFMTBcd);
    // The message names the field by this label instead of by its name.
    valor.setDisplayLabel(QStringLiteral("Valor"));
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("dia")).value(), Value(QStringLiteral("infinity")));
    // The plain string "infinity" still cannot be read as a date.
    EXPECT_THROW(query.fieldByName(QStringLiteral("dia")).asDateTime(), ConversionError);
    try {
        valor.asFloat();
        ADD_FAILURE() << "NaN read as a number";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("O valor 'NaN' do campo Valor, na linha 1, não pode ser lido como número"));
    }
    // An edit replaces the odd value like any other.
    query.edit();
    valor.setAsFloat(2.0);
    query.post();
    // After the edit is posted, the field reads the new number instead of throwing.
    EXPECT_EQ(valor.asFloat(), 2.0);
}

}  // namespace
