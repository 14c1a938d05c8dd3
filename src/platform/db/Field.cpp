/*
 * Field stands for one column of a Query: each read and write goes to the dataset, passing the
 * Field itself, and the Field adds the typing around it. The asX readers turn a null value into a
 * default: 0, 0.0, false or the zero date-time. coerce converts a value into the kind the column's
 * family stores, and textOf formats a value for display. unrepresentableAt builds the value that
 * stands for server text the field cannot read, carrying the message the user sees.
 */
#include "Field.h"

#include "Conversions.h"
#include "Query.h"

Field::Field(Query& dataSet, QString name, FieldType type, int size, int index)
    : m_dataSet(dataSet), m_name(std::move(name)), m_type(type), m_size(size), m_index(index)
{
}

Value Field::value() const
{
    return m_dataSet.currentFieldValue(*this);
}

Value Field::valueAt(int row) const
{
    return m_dataSet.fieldValueAt(*this, row);
}

bool Field::isNull() const
{
    const Value v = value();
    // Unlike the asX readers, this also counts an empty value as null.
    return v.isNull() || v.isEmpty();
}

int Field::asInteger() const
{
    const Value v = value();
    return v.isNull() ? 0 : v.toInt();
}

qint64 Field::asLargeInt() const
{
    const Value v = value();
    return v.isNull() ? 0 : v.toInt64();
}

double Field::asFloat() const
{
    const Value v = value();
    return v.isNull() ? 0.0 : v.toDouble();
}

QString Field::asString() const
{
    return textOf(value());
}

QString Field::textAt(int row) const
{
    return textOf(valueAt(row));
}

QDateTime Field::asDateTime() const
{
    const Value v = value();
    return v.isNull() ? Conversions::zeroDateTime() : v.toDateTime();
}

bool Field::asBoolean() const
{
    const Value v = value();
    return v.isNull() ? false : v.toBool();
}

void Field::setValue(const Value& value)
{
    m_dataSet.setCurrentFieldValue(*this, value);
}

Value Field::coerce(const Value& value) const
{
    if (value.isNull() || value.isEmpty())
        return Value::null();
    // A value that could not be read keeps its error in every family except text. In a text field
    // it goes on to the Text case below.
    if (value.isUnrepresentable() && !isTextType(m_type))
        return value;
    switch (fieldFamily(m_type)) {
        case FieldFamily::Text:
            return value.kind() == ValueKind::String ? value : Value(textOf(value));
        case FieldFamily::Integer:
            return (value.kind() == ValueKind::Integer || value.kind() == ValueKind::SmallInt) ? value
                                                                                               : Value(value.toInt());
        case FieldFamily::LargeInt:
            return Value(static_cast<long long>(value.toInt64()));
        case FieldFamily::Float:
            return Value(value.toDouble());
        case FieldFamily::Currency:
            return Value(value.toCurrency());
        case FieldFamily::Boolean:
            return Value(value.toBool());
        case FieldFamily::Date:
            return Value(value.toDateTime().date());
        case FieldFamily::Time:
            // A time keeps only its time of day, placed on 30/12/1899, the zero date-time's date,
            // so two times differ only in their clock part.
            return Value(Conversions::naiveDateTime(QDate(1899, 12, 30), value.toDateTime().time()));
        case FieldFamily::DateTime:
            return Value(value.toDateTime());
        case FieldFamily::Other:
            return value;
    }
    return value;
}

namespace {

// What a field of the family expects to read, as the error of a value it cannot read says it.
QString expectedKind(FieldFamily family)
{
    switch (family) {
        case FieldFamily::Integer:
        case FieldFamily::LargeInt:
        case FieldFamily::Float:
        case FieldFamily::Currency:
            return QStringLiteral("número");
        case FieldFamily::Date:
            return QStringLiteral("data");
        case FieldFamily::Time:
            return QStringLiteral("hora");
        case FieldFamily::DateTime:
            return QStringLiteral("data e hora");
        case FieldFamily::Boolean:
            return QStringLiteral("valor lógico");
        case FieldFamily::Text:
        case FieldFamily::Other:
            break;
    }
    // Text and Other give an empty kind, so their message has no " como ..." ending.
    return {};
}

}  // namespace

Value Field::unrepresentableAt(const QString& serverText, int row) const
{
    // The row is shown counted from 1, so row 0 reads "linha 1".
    QString reason = QStringLiteral("O valor '%1' do campo %2, na linha %3, não pode ser lido")
                         .arg(serverText, displayLabel())
                         .arg(row + 1);
    const QString kind = expectedKind(fieldFamily(m_type));
    if (!kind.isEmpty())
        reason += QStringLiteral(" como ") + kind;
    return Value::unrepresentable(serverText, reason);
}

void Field::setValueAt(int row, const Value& value)
{
    m_dataSet.setCalculatedValue(*this, row, value);
}

QString Field::textOf(const Value& value) const
{
    // A display format comes first for any numeric value. Otherwise a date-time in a Date field
    // shows only its date, in a Time field only its time, and every other value shows its own
    // text.
    if (!m_displayFormat.isEmpty() && value.isNumeric())
        return Conversions::formatNumber(value.toDouble(), m_displayFormat);
    if (value.kind() == ValueKind::DateTime) {
        if (fieldFamily(m_type) == FieldFamily::Date)
            return Conversions::dateToStr(value.toDateTime().date());
        if (fieldFamily(m_type) == FieldFamily::Time)
            return Conversions::timeToStr(value.toDateTime().time());
    }
    return value.toString();
}

void Field::focusControl()
{
    m_dataSet.requestFocusControl(*this);
}
