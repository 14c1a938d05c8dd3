#include "PgTypes.h"

#include "Conversions.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <optional>

namespace PgTypes {

namespace {

// varchar and bpchar keep the declared length plus a 4-byte header in typmod.
int declaredLength(int typmod)
{
    return typmod > 4 ? typmod - 4 : 0;
}

// hh:mm:ss[.ffffff]; milliseconds are kept, finer digits dropped.
std::optional<QTime> parseTime(const QString& text)
{
    const QStringList parts = text.split(u':');
    bool ok = parts.size() == 3;
    const int hours = ok ? parts[0].toInt(&ok) : 0;
    const int minutes = ok ? parts[1].toInt(&ok) : 0;
    const QString secondsText = ok ? parts[2] : QString();
    const qsizetype dot = secondsText.indexOf(u'.');
    const int seconds = ok ? secondsText.left(dot < 0 ? secondsText.size() : dot).toInt(&ok) : 0;
    const int millis = (ok && dot >= 0) ? (secondsText.mid(dot + 1) + QStringLiteral("00")).left(3).toInt(&ok) : 0;
    if (ok && hours == 24 && minutes == 0 && seconds == 0 && millis == 0)
        return QTime(23, 59, 59, 999);
    const QTime time(hours, minutes, seconds, millis);
    if (!ok || !time.isValid())
        return std::nullopt;
    return time;
}

// yyyy-mm-dd only: infinity, -infinity, dates before Christ and years past 9999 are not read.
std::optional<QDate> parseDate(const QString& text)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (text.size() != 10 || !date.isValid())
        return std::nullopt;
    return date;
}

// The session shows timestamptz values in its own zone with an offset suffix, which is dropped.
std::optional<QDateTime> parseTimestamp(const QString& text)
{
    if (text.size() < 19 || text[10] != u' ' || text.endsWith(QStringLiteral(" BC")))
        return std::nullopt;
    const std::optional<QDate> date = parseDate(text.left(10));
    QString timePart = text.mid(11);
    for (qsizetype i = 8; i < timePart.size(); ++i) {
        if (timePart[i] == u'+' || timePart[i] == u'-') {
            timePart.truncate(i);
            break;
        }
    }
    const std::optional<QTime> time = parseTime(timePart);
    if (!date || !time)
        return std::nullopt;
    return Conversions::naiveDateTime(*date, *time);
}

// Numbers are read straight from the server's bytes: a list's rows are read many times over.
template <typename Number>
std::optional<Number> parseNumber(const char* raw, int length)
{
    Number value{};
    const auto [end, error] = std::from_chars(raw, raw + length, value);
    if (error != std::errc() || end != raw + length)
        return std::nullopt;
    return value;
}

// NaN, the infinities and numbers beyond the range of a double have no double to stand for them.
std::optional<double> parseFloat(const char* raw, int length)
{
    const std::optional<double> value = parseNumber<double>(raw, length);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// What a value becomes when it has no counterpart here; the dataset says why, naming the field and
// the row.
template <typename T>
Value valueOr(const std::optional<T>& read, const QString& text)
{
    return read ? Value(*read) : Value::unrepresentable(text, {});
}

QString trimTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

}  // namespace

PgColumnType columnType(Oid type, int typmod)
{
    switch (type) {
        case boolOid:
            return {FieldType::ftBoolean, 0};
        case int2Oid:
            return {FieldType::ftSmallint, 0};
        case int4Oid:
            return {FieldType::ftInteger, 0};
        case int8Oid:
            return {FieldType::ftLargeint, 0};
        case float4Oid:
        case float8Oid:
            return {FieldType::ftFloat, 0};
        case numericOid:
            return {FieldType::ftFMTBcd, 0};
        case varcharOid:
            return {FieldType::ftWideString, declaredLength(typmod)};
        case nameOid:
            return {FieldType::ftWideString, 63};
        case bpcharOid:
            return {FieldType::ftFixedChar, declaredLength(typmod)};
        case charOid:
            return {FieldType::ftFixedChar, 1};
        case textOid:
            return {FieldType::ftMemo, 0};
        case byteaOid:
            return {FieldType::ftBlob, 0};
        case dateOid:
            return {FieldType::ftDate, 0};
        case timeOid:
            return {FieldType::ftTime, 0};
        case timestampOid:
        case timestamptzOid:
            return {FieldType::ftDateTime, 0};
        default:
            return {FieldType::ftUnknown, 0};
    }
}

Value parseValue(Oid type, const char* raw, int length)
{
    switch (type) {
        case boolOid:
            return Value(length == 1 && raw[0] == 't');
        case int2Oid:
            return Value::smallInt(parseNumber<std::int16_t>(raw, length).value_or(0));
        case int4Oid:
            return Value(parseNumber<std::int32_t>(raw, length).value_or(0));
        case int8Oid:
            return Value(static_cast<long long>(parseNumber<std::int64_t>(raw, length).value_or(0)));
        case float4Oid:
        case float8Oid:
        case numericOid:
            if (const std::optional<double> number = parseFloat(raw, length))
                return Value(*number);
            return Value::unrepresentable(QString::fromUtf8(raw, length), {});
        default:
            break;
    }
    const QString text = QString::fromUtf8(raw, length);
    switch (type) {
        case bpcharOid:
        case charOid:
            return Value(trimTrailingBlanks(text));
        case dateOid:
            return valueOr(parseDate(text), text);
        case timeOid: {
            const std::optional<QTime> time = parseTime(text);
            return valueOr(time ? std::optional(Conversions::naiveDateTime(QDate(1899, 12, 30), *time)) : std::nullopt,
                           text);
        }
        case timestampOid:
        case timestamptzOid:
            return valueOr(parseTimestamp(text), text);
        default:
            return Value(text);
    }
}

}  // namespace PgTypes
