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

// The day, month and year of a date as the server writes it under any DateStyle: ISO 2025-03-21,
// SQL 03/21/2025 or 21/03/2025, German 21.03.2025, Postgres 03-21-2025 or 21-03-2025. Only the SQL and
// Postgres styles leave the order open; `dayFirst` is the server's word on it. Dates before Christ and
// years past 9999 are not read.
std::optional<QDate> parseDate(QStringView text, bool dayFirst)
{
    if (text.size() != 10)
        return std::nullopt;
    bool ok[3] = {};
    QDate date;
    if (text[4] == u'-' && text[7] == u'-') {
        date = QDate(text.left(4).toInt(&ok[0]), text.mid(5, 2).toInt(&ok[1]), text.mid(8, 2).toInt(&ok[2]));
    } else if (text[2] == text[5] && (text[2] == u'/' || text[2] == u'.' || text[2] == u'-')) {
        const int first = text.left(2).toInt(&ok[0]);
        const int second = text.mid(3, 2).toInt(&ok[1]);
        const bool dayBeforeMonth = dayFirst || text[2] == u'.';
        date = QDate(text.mid(6, 4).toInt(&ok[2]), dayBeforeMonth ? second : first, dayBeforeMonth ? first : second);
    }
    if (!ok[0] || !ok[1] || !ok[2] || !date.isValid())
        return std::nullopt;
    return date;
}

// The Postgres style's timestamp: "Fri Mar 21 10:30:00 2025" (month first) or "Fri 21 Mar 10:30:00 2025",
// with the zone after it for timestamptz. Month names are English whatever the server's locale.
std::optional<QDateTime> parseVerboseTimestamp(const QString& text)
{
    static const QStringList months = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                       QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                       QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                       QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 5)
        return std::nullopt;
    const bool monthFirst = months.contains(parts[1]);
    const int month = static_cast<int>(months.indexOf(monthFirst ? parts[1] : parts[2])) + 1;
    bool dayOk = false, yearOk = false;
    const int day = (monthFirst ? parts[2] : parts[1]).toInt(&dayOk);
    const int year = parts[4].size() == 4 ? parts[4].toInt(&yearOk) : 0;
    const QDate date(year, month, day);
    const std::optional<QTime> time = parseTime(parts[3]);
    if (!dayOk || !yearOk || month == 0 || !date.isValid() || !time)
        return std::nullopt;
    return Conversions::naiveDateTime(date, *time);
}

// A date, a blank and a time, with the zone after it for timestamptz: "+02" in the ISO style, " BRT"
// or " -03" in the others. The zone is dropped.
std::optional<QDateTime> parseTimestamp(const QString& text, bool dayFirst)
{
    if (text.endsWith(QStringLiteral(" BC")))
        return std::nullopt;
    if (!text.isEmpty() && text[0].isLetter())
        return parseVerboseTimestamp(text);
    if (text.size() < 19 || text[10] != u' ')
        return std::nullopt;
    const std::optional<QDate> date = parseDate(QStringView(text).left(10), dayFirst);
    QString timePart = text.mid(11).section(u' ', 0, 0);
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

Value parseValue(Oid type, const char* raw, int length, bool datesDayFirst)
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
            return valueOr(parseDate(text, datesDayFirst), text);
        case timeOid: {
            const std::optional<QTime> time = parseTime(text);
            return valueOr(time ? std::optional(Conversions::naiveDateTime(QDate(1899, 12, 30), *time)) : std::nullopt,
                           text);
        }
        case timestampOid:
        case timestamptzOid:
            return valueOr(parseTimestamp(text, datesDayFirst), text);
        default:
            return Value(text);
    }
}

}  // namespace PgTypes
