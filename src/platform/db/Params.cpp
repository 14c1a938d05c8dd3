/*
 * Holds a statement's parameters and writes them in the server's text form. Each Param keeps a
 * ParamType and a Value. typeOid gives the PostgreSQL type sent with it, and appendServerText
 * writes its text into a caller's buffer, with a null adding nothing. The typed setters fix the
 * type along with the value, and setValue picks the setter from the value's kind. Params holds one
 * Param per name in the given order and checks every index.
 */
#include "Params.h"

#include "ConversionError.h"
#include "DatasetError.h"
#include "PgTypes.h"

#include <charconv>
#include <cmath>
#include <iterator>

void Param::assign(ParamType type, Value value)
{
    m_type = type;
    m_value = std::move(value);
}

void Param::setInteger(int value)
{
    assign(ParamType::Integer, Value(value));
}
void Param::setLargeInt(qint64 value)
{
    assign(ParamType::LargeInt, Value(value));
}
void Param::setFloat(double value)
{
    assign(ParamType::Float, Value(value));
}
void Param::setText(const QString& value)
{
    assign(ParamType::Text, Value(value));
}
void Param::setDate(const QDate& value)
{
    assign(ParamType::Date, Value(value));
}
void Param::setBoolean(bool value)
{
    assign(ParamType::Boolean, Value(value));
}
void Param::setNull(ParamType type)
{
    // A null given the Unknown type is stored as Untyped, which typeOid sends as 0.
    assign(type == ParamType::Unknown ? ParamType::Untyped : type, Value::null());
}

void Param::setTime(const QTime& value)
{
    // A time alone is stored on the date 1899-12-30 in UTC; only its time part is written out.
    assign(ParamType::Time, Value(QDateTime(QDate(1899, 12, 30), value, Qt::UTC)));
}

void Param::setDateTime(const QDateTime& value)
{
    assign(ParamType::DateTime, Value(value));
}

void Param::setValue(const Value& value)
{
    // The parameter's type follows the value's kind: a Currency value goes as a double, and any
    // DateTime value goes as a timestamp.
    switch (value.kind()) {
        case ValueKind::SmallInt:
        case ValueKind::Integer:
            setInteger(value.toInt());
            break;
        case ValueKind::LargeInt:
            setLargeInt(value.toInt64());
            break;
        case ValueKind::Double:
        case ValueKind::Currency:
            setFloat(value.toDouble());
            break;
        case ValueKind::String:
            setText(value.toString());
            break;
        case ValueKind::DateTime:
            setDateTime(value.toDateTime());
            break;
        case ValueKind::Boolean:
            setBoolean(value.toBool());
            break;
        case ValueKind::Empty:
        case ValueKind::Null:
            setNull(ParamType::Untyped);
            break;
        case ValueKind::Array:
            throw DatasetError(QStringLiteral("Parameter '%1' cannot take an array of values").arg(m_name));
        case ValueKind::Unrepresentable:
            throw ConversionError(value.unrepresentableReason());
    }
}

Oid Param::typeOid() const
{
    switch (m_type) {
        case ParamType::Integer:
            return PgTypes::int4Oid;
        case ParamType::LargeInt:
            return PgTypes::int8Oid;
        case ParamType::Float:
            return PgTypes::float8Oid;
        case ParamType::Text:
            return PgTypes::textOid;
        case ParamType::Date:
            return PgTypes::dateOid;
        case ParamType::Time:
            return PgTypes::timeOid;
        case ParamType::DateTime:
            return PgTypes::timestampOid;
        case ParamType::Boolean:
            return PgTypes::boolOid;
        case ParamType::Unknown:
        case ParamType::Untyped:
            // OID 0 leaves the type for the server to infer from the statement.
            return 0;
    }
    return 0;
}

namespace {

// Parameter texts are written straight into one buffer per statement: an order line has 35 of them.
template <typename Number>
void appendNumber(QByteArray& out, Number value)
{
    char text[32];
    // std::to_chars without a format gives the shortest text that reads back to the same value; if
    // it reports an error, nothing is appended.
    const auto [end, error] = std::to_chars(std::begin(text), std::end(text), value);
    if (error == std::errc())
        out.append(text, end - text);
}

// Zero-padded to `width` digits.
void appendDigits(QByteArray& out, int value, int width)
{
    char text[8];
    // Fills from the right, e.g. 7 with width 2 gives 07 and 42 with width 4 gives 0042.
    for (int i = width - 1; i >= 0; --i, value /= 10)
        text[i] = static_cast<char>('0' + value % 10);
    out.append(text, width);
}

// The shortest text that reads back as the same double.
void appendFloat(QByteArray& out, double value)
{
    // Spelled as PostgreSQL's float8 input reads them.
    if (std::isnan(value))
        out.append("NaN");
    else if (std::isinf(value))
        out.append(value > 0 ? "Infinity" : "-Infinity");
    else
        appendNumber(out, value);
}

void appendDate(QByteArray& out, const QDate& date)
{
    // Years outside 1 to 9999 are refused, so the year always fits the four digits written below.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        throw DatasetError(QStringLiteral("Invalid date parameter"));
    appendDigits(out, date.year(), 4);
    out.append('-');
    appendDigits(out, date.month(), 2);
    out.append('-');
    appendDigits(out, date.day(), 2);
}

// hh:mm:ss.zzz
void appendTime(QByteArray& out, const QTime& time)
{
    // An invalid time appends nothing; a valid one such as 9:05:07.042 becomes 09:05:07.042.
    if (!time.isValid())
        return;
    appendDigits(out, time.hour(), 2);
    out.append(':');
    appendDigits(out, time.minute(), 2);
    out.append(':');
    appendDigits(out, time.second(), 2);
    out.append('.');
    appendDigits(out, time.msec(), 3);
}

}  // namespace

QByteArray Param::serverText() const
{
    QByteArray text;
    appendServerText(text);
    return text;
}

void Param::appendServerText(QByteArray& out) const
{
    // A null writes no text, so an empty buffer alone does not tell a null from an empty text
    // value.
    if (isNull())
        return;
    switch (m_type) {
        case ParamType::Integer:
        case ParamType::LargeInt:
            // Both integer types go through the 64-bit value, so an Integer and a LargeInt are
            // written the same way.
            appendNumber(out, m_value.toInt64());
            return;
        case ParamType::Float:
            appendFloat(out, m_value.toDouble());
            return;
        case ParamType::Text:
            out.append(m_value.toString().toUtf8());
            return;
        case ParamType::Date:
            appendDate(out, m_value.toDateTime().date());
            return;
        case ParamType::Time:
            appendTime(out, m_value.toDateTime().time());
            return;
        case ParamType::DateTime: {
            const QDateTime dateTime = m_value.toDateTime();
            appendDate(out, dateTime.date());
            out.append(' ');
            appendTime(out, dateTime.time());
            return;
        }
        case ParamType::Boolean:
            // PostgreSQL reads t and f as boolean true and false.
            out.append(m_value.toBool() ? 't' : 'f');
            return;
        case ParamType::Unknown:
        case ParamType::Untyped:
            return;
    }
}

void Params::reset(const QStringList& names)
{
    m_params.clear();
    // Each reset drops every earlier param and its value; the order of names gives the indexes, so
    // with names from ParameterMarkers index 0 is $1.
    for (const QString& name : names)
        m_params.emplace_back(name);
}

Param& Params::operator[](int index)
{
    // An out-of-range index throws with the count, e.g. index 3 on a two-parameter statement.
    if (index < 0 || index >= count())
        throw DatasetError(
            QStringLiteral("Parameter index %1 out of range (the statement has %2)").arg(index).arg(count()));
    return m_params[static_cast<std::size_t>(index)];
}

const Param& Params::operator[](int index) const
{
    // Delegates to the checking non-const overload, which only reads here, so the const_cast
    // changes nothing.
    return const_cast<Params&>(*this)[index];
}
