#pragma once

#include <QString>

// The dataset layer's field types. Every classification of them below is read from one table in
// FieldType.cpp.
enum class FieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo,
    ftLongWord,
    ftShortint,
    ftByte,
    ftExtended,
    ftSingle,
};

// How values of a field type are held and compared.
enum class FieldFamily { Text, Integer, LargeInt, Float, Currency, Boolean, Date, Time, DateTime, Other };

FieldFamily fieldFamily(FieldType type);
bool isTextType(FieldType type);
bool isNumericType(FieldType type);

// How the query helpers and the search windows group the types: NULL defaults, default column
// widths, what the search key filter lets through. Narrower than the family: of the types after
// ftLargeint none has a category ("other").
enum class FieldCategory { Text, Number, Boolean, Date, Time, DateTime, Other };
FieldCategory fieldCategory(FieldType type);
// The numbers a search window's highlighted row draws right-aligned: small integer, integer, word,
// float, currency, large integer.
bool isPlainNumberType(FieldType type);
QString fieldTypeName(FieldType type);
// Characters a field of this type shows by default.
int defaultDisplayWidth(FieldType type, int size);
