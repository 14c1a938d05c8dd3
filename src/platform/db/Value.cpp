/*
 * Conversions between the kinds a Value can hold, read off a std::variant whose alternative index
 * is the ValueKind. Each toX method switches on kind(): integer kinds widen through toInt64,
 * fractional kinds round through Conversions, and text is parsed by Conversions. Empty reads as a
 * zero of the target. A kind with no conversion goes to cannotConvert, which throws
 * ConversionError, so callers get a value or an exception, never a default.
 */
#include "Value.h"

#include "ConversionError.h"
#include "Conversions.h"

#include <cmath>

Currency Currency::fromDouble(double value)
{
    // The amount is scaled to ten-thousandths and rounded by Conversions::roundToInt64; 2.5 gives
    // scaled 25000.
    return Currency{Conversions::roundToInt64(value * scale)};
}

Value::Value(const QDateTime& v) : m_data(Conversions::naiveDateTime(v)) {}

Value::Value(const QDate& v) : m_data(Conversions::naiveDateTime(v)) {}

Value Value::null()
{
    // Goes through the private Data constructor, as no public constructor produces a NullTag.
    return Value(Data(NullTag{}));
}

Value Value::smallInt(std::int16_t v)
{
    // Wrapped in SmallInt so it stays its own kind; Value(int) would store it as Integer.
    return Value(Data(SmallInt{v}));
}

Value Value::unrepresentable(const QString& serverText, const QString& reason)
{
    return Value(Data(ServerText{serverText, reason}));
}

ValueKind Value::kind() const
{
    // Relies on Data listing its alternatives in ValueKind's order; reordering either one alone
    // makes every kind read as another.
    return static_cast<ValueKind>(m_data.index());
}

bool Value::isNumeric() const
{
    // Boolean and String convert to numbers but are not counted as numeric here.
    switch (kind()) {
        case ValueKind::SmallInt:
        case ValueKind::Integer:
        case ValueKind::LargeInt:
        case ValueKind::Double:
        case ValueKind::Currency:
            return true;
        default:
            return false;
    }
}

QString Value::kindName(ValueKind kind)
{
    switch (kind) {
        case ValueKind::Empty:
            return QStringLiteral("Empty");
        case ValueKind::Null:
            return QStringLiteral("Null");
        case ValueKind::SmallInt:
            return QStringLiteral("SmallInt");
        case ValueKind::Integer:
            return QStringLiteral("Integer");
        case ValueKind::LargeInt:
            return QStringLiteral("LargeInt");
        case ValueKind::Double:
            return QStringLiteral("Double");
        case ValueKind::Currency:
            return QStringLiteral("Currency");
        case ValueKind::DateTime:
            return QStringLiteral("Date");
        case ValueKind::Boolean:
            return QStringLiteral("Boolean");
        case ValueKind::String:
            return QStringLiteral("String");
        case ValueKind::Array:
            return QStringLiteral("Array");
        case ValueKind::Unrepresentable:
            return QStringLiteral("Unrepresentable");
    }
    return {};
}

void Value::cannotConvert(ValueKind target) const
{
    // An unrepresentable value raises its own reason, not the generic message naming both kinds.
    if (isUnrepresentable())
        throw ConversionError(std::get<ServerText>(m_data).reason);
    throw ConversionError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                              .arg(kindName(kind()), kindName(target)));
}

std::int64_t Value::toInt64() const
{
    // Null, DateTime, Array and Unrepresentable fall to the default and raise, naming LargeInt as
    // the target.
    switch (kind()) {
        case ValueKind::Empty:
            return 0;
        case ValueKind::SmallInt:
            return std::get<SmallInt>(m_data).value;
        case ValueKind::Integer:
            return std::get<std::int32_t>(m_data);
        case ValueKind::LargeInt:
            return std::get<std::int64_t>(m_data);
        case ValueKind::Double:
            return Conversions::roundToInt64(std::get<double>(m_data));
        case ValueKind::Currency:
            // The currency's scaled integer is first divided back to a double, so scaled 12345
            // (1.2345) rounds to 1.
            return Conversions::roundToInt64(std::get<Currency>(m_data).toDouble());
        case ValueKind::Boolean:
            return std::get<bool>(m_data) ? 1 : 0;
        case ValueKind::String:
            return Conversions::strToInt64(std::get<QString>(m_data));
        default:
            cannotConvert(ValueKind::LargeInt);
    }
}

std::int32_t Value::toInt() const
{
    // Text is parsed straight to 32 bits; every other kind is read as 64 bits and narrowed by
    // Conversions::checkedInt.
    if (kind() == ValueKind::String)
        return Conversions::strToInt(std::get<QString>(m_data));
    return Conversions::checkedInt(toInt64());
}

double Value::toDouble() const
{
    switch (kind()) {
        case ValueKind::Empty:
            return 0.0;
        case ValueKind::SmallInt:
        case ValueKind::Integer:
        case ValueKind::LargeInt:
        case ValueKind::Boolean:
            // Read through toInt64, so true becomes 1.0 and SmallInt 7 becomes 7.0.
            return static_cast<double>(toInt64());
        case ValueKind::Double:
            return std::get<double>(m_data);
        case ValueKind::Currency:
            return std::get<Currency>(m_data).toDouble();
        case ValueKind::String:
            return Conversions::strToFloat(std::get<QString>(m_data));
        default:
            cannotConvert(ValueKind::Double);
    }
}

Currency Value::toCurrency() const
{
    // A Currency is returned as it is, so its exact scaled integer never passes through a double;
    // Integer 3 becomes 3.0 and then scaled 30000.
    if (kind() == ValueKind::Currency)
        return std::get<Currency>(m_data);
    return Currency::fromDouble(toDouble());
}

bool Value::toBool() const
{
    switch (kind()) {
        case ValueKind::Empty:
            return false;
        case ValueKind::Boolean:
            return std::get<bool>(m_data);
        case ValueKind::SmallInt:
        case ValueKind::Integer:
        case ValueKind::LargeInt:
            return toInt64() != 0;
        case ValueKind::Double:
        case ValueKind::Currency:
            return toDouble() != 0.0;
        case ValueKind::String: {
            // Trimmed and lowercased first: " Verdadeiro " matches "verdadeiro" and reads true,
            // while "sim" matches neither list and raises.
            const QString text = std::get<QString>(m_data).trimmed().toLower();
            for (const char* yes : {"true", "verdadeiro", "t", "s", "1"})
                if (text == QLatin1String(yes))
                    return true;
            for (const char* no : {"false", "falso", "f", "n", "0"})
                if (text == QLatin1String(no))
                    return false;
            throw ConversionError(QStringLiteral("'%1' is not a valid boolean value").arg(std::get<QString>(m_data)));
        }
        default:
            cannotConvert(ValueKind::Boolean);
    }
}

QDateTime Value::toDateTime() const
{
    switch (kind()) {
        case ValueKind::Empty:
            // Empty reads as the zero date-time; only DateTime and String convert otherwise.
            return Conversions::zeroDateTime();
        case ValueKind::DateTime:
            return std::get<QDateTime>(m_data);
        case ValueKind::String:
            return Conversions::strToDateTime(std::get<QString>(m_data));
        default:
            cannotConvert(ValueKind::DateTime);
    }
}

QString Value::toString() const
{
    switch (kind()) {
        case ValueKind::Empty:
        case ValueKind::Null:
            return {};
        case ValueKind::SmallInt:
        case ValueKind::Integer:
        case ValueKind::LargeInt:
            return QString::number(toInt64());
        case ValueKind::Double:
        case ValueKind::Currency:
            return Conversions::floatToStr(toDouble());
        case ValueKind::DateTime:
            return Conversions::dateTimeToStr(std::get<QDateTime>(m_data));
        case ValueKind::Boolean:
            // The words written here are ones toBool reads back, as it lowercases before
            // comparing.
            return std::get<bool>(m_data) ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
        case ValueKind::String:
            return std::get<QString>(m_data);
        case ValueKind::Array:
            cannotConvert(ValueKind::String);
        case ValueKind::Unrepresentable:
            // Its server's text is the only conversion an unrepresentable value allows.
            return std::get<ServerText>(m_data).text;
    }
    return {};
}

const std::vector<Value>& Value::elements() const
{
    if (kind() != ValueKind::Array)
        cannotConvert(ValueKind::Array);
    // The reference points into this Value's storage and lasts only as long as the Value is
    // neither changed nor destroyed.
    return std::get<std::vector<Value>>(m_data);
}

QString Value::unrepresentableReason() const
{
    return isUnrepresentable() ? std::get<ServerText>(m_data).reason : QString();
}
