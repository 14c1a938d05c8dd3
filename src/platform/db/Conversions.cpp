/*
 * Turns the user's text into integers, doubles and date-times, and values back into text, in the
 * style of the default QLocale. The parsers throw ConversionError on text they refuse, except
 * readFloat, which returns nothing for a non-number and throws only for a number beyond a double's
 * range. The rounding helpers check the target integer's range before converting. asKeptInNumeric
 * mirrors the server's path from a double to a numeric column. Each date-time made here passes
 * through naiveDateTime, so each carries the UTC spec.
 */
#include "Conversions.h"

#include "ConversionError.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

namespace Conversions {

namespace {

ConversionError notAnInteger(const QString& text)
{
    return ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

bool isPlainInteger(const QString& text)
{
    // Empty text and a lone sign fail here, because start equals size. Only digits with an
    // optional sign reach toLongLong, which is then left with overflow alone to reject, as for
    // "99999999999999999999".
    qsizetype start = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
    if (start == text.size())
        return false;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

// A text of hundreds of digits would fill the error box: its start and its length tell enough.
QString shortened(const QString& text)
{
    constexpr qsizetype kShown = 20;
    // A text of up to 30 characters is shown whole; one of 31 becomes its first 20 characters
    // followed by "... (31 caracteres)".
    if (text.size() <= kShown + 10)
        return text;
    return text.left(kShown) + QStringLiteral("... (%1 caracteres)").arg(text.size());
}

QLocale userLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

}  // namespace

std::int64_t strToInt64(const QString& text)
{
    if (!isPlainInteger(text))
        throw notAnInteger(text);
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok)
        throw notAnInteger(text);
    return value;
}

std::int32_t strToInt(const QString& text)
{
    // The 64-bit parse comes first, so "3000000000" is read and then refused here as beyond 32
    // bits, with the same message as any non-integer.
    const std::int64_t value = strToInt64(text);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw notAnInteger(text);
    return static_cast<std::int32_t>(value);
}

std::optional<double> readFloat(const QString& text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    // The locale reads a number too large for a double as an infinity that it does not vouch for.
    if (!ok && std::isinf(value))
        throw ConversionError(
            QStringLiteral("O número '%1' está fora da faixa de valores que o programa aceita").arg(shortened(text)));
    // A text the locale reads as NaN or an infinity with ok set is refused here too, so such text
    // gives nothing rather than a value.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double strToFloat(const QString& text)
{
    if (const std::optional<double> value = readFloat(text))
        return *value;
    throw ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

QDateTime strToDateTime(const QString& text)
{
    QString dateFormat = QLocale().dateFormat(QLocale::ShortFormat);
    if (!dateFormat.contains(QStringLiteral("yyyy")))  // a two-digit year would turn 1500 into 1900 + n
        dateFormat.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    const QString trimmed = text.trimmed();
    // The date is tried with seconds, then with minutes, then alone; the first format the whole
    // text fits gives the result.
    for (const QString& timeFormat : {QStringLiteral(" HH:mm:ss"), QStringLiteral(" HH:mm"), QString()}) {
        const QDateTime parsed = QDateTime::fromString(trimmed, dateFormat + timeFormat);
        if (parsed.isValid())
            return naiveDateTime(parsed);
    }
    throw ConversionError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

std::int64_t roundToInt64(double value)
{
    // 9223372036854775808.0 is 2^63 and exactly a double. Any value at or above it lies beyond
    // int64, while -2^63 itself fits, hence >= above and < below.
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
        throw ConversionError(QStringLiteral("Integer overflow"));
    return static_cast<std::int64_t>(std::nearbyint(value));  // the default rounding mode: half to even
}

std::int32_t checkedInt(std::int64_t value)
{
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw ConversionError(QStringLiteral("Integer overflow"));
    return static_cast<std::int32_t>(value);
}

std::int32_t roundToInt(double value)
{
    return checkedInt(roundToInt64(value));
}

double asKeptInNumeric(double value, int scale)
{
    constexpr int kDigits = 15;  // the server turns a double into a numeric through 15 significant digits
    if (!std::isfinite(value) || scale < 0 || scale > kDigits)
        return value;
    char text[32];  // "d.dddddddddddddde+ddd"
    const auto [end, error] =
        std::to_chars(std::begin(text), std::end(text), std::fabs(value), std::chars_format::scientific, kDigits - 1);
    const char* e = std::find(text, end, 'e');
    int exponent = 0;
    // std::from_chars takes no '+' sign, so in "e+02" reading starts at the digits. A failed write
    // or read leaves the value unchanged.
    if (error != std::errc() || e == end || std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent).ec != std::errc())
        return value;
    // digits holds the 15 significant digits without the point: for 2.675, to_chars writes
    // "2.67500000000000e+00", giving "267500000000000" and exponent 0.
    std::string digits(1, text[0]);
    digits.append(text + 2, static_cast<std::size_t>(e - (text + 2)));
    // The digits down to the scale's last decimal, as a whole number of its units.
    const int last = exponent + scale;
    if (last >= 17)
        return value;  // more than any numeric column of this program holds: the server refuses it
    std::int64_t units = 0;
    // Traced for 2.675 at scale 2: last is 2, so units builds 267 from the first three digits; the
    // fourth digit is '5', so units becomes 268 and the result is 2.68, although the double itself
    // lies just below 2.675. For 0.005, last is -1, the loop adds nothing, and digit 0 rounds
    // units up to 1, giving 0.01.
    for (int k = 0; k <= last; ++k)
        units = units * 10 + (k < kDigits ? digits[static_cast<std::size_t>(k)] - '0' : 0);
    const int next = last + 1;
    if (next >= 0 && next < kDigits && digits[static_cast<std::size_t>(next)] >= '5')
        ++units;  // a half goes away from zero
    const double kept = static_cast<double>(units) / std::pow(10.0, scale);
    return std::signbit(value) ? -kept : kept;
}

// Fifteen significant digits, as a double reliably holds, and never an exponent.
QString floatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Going through 15 significant digits first drops binary noise: 0.1 + 0.2 becomes 0.3, written
    // "0.3", and 1e20 is written out in full digits.
    const double rounded = QString::number(value, 'g', 15).toDouble();
    return userLocale().toString(rounded, 'f', QLocale::FloatingPointShortest);
}

QString formatNumber(double value, const QString& format)
{
    if (!std::isfinite(value))
        return floatToStr(value);
    const qsizetype point = format.indexOf(u'.');
    // In "#,##0.00" the point is at index 5 of 8 characters, giving 2 decimals; a format without a
    // point gives 0.
    const int decimals = point < 0 ? 0 : static_cast<int>(format.size() - point - 1);
    QLocale locale;
    if (!format.contains(u','))
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

QString dateToStr(const QDate& date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString timeToStr(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString dateTimeToStr(const QDateTime& dateTime)
{
    if (dateTime.time() == QTime(0, 0))
        return dateToStr(dateTime.date());
    return dateToStr(dateTime.date()) + u' ' + timeToStr(dateTime.time());
}

QDateTime naiveDateTime(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime naiveDateTime(const QDateTime& any)
{
    return naiveDateTime(any.date(), any.time());
}

QDateTime zeroDateTime()
{
    return naiveDateTime(QDate(1899, 12, 30));
}

}  // namespace Conversions
