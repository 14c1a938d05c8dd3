/*
 * Wraps a date edit with a popup calendar so that it holds a whole naive date-time. The date shown
 * comes from the held value, and a date the user picks is merged with the held time of day before
 * OnChange runs. The popup's calendar is made later than the picker, so childEvent names its parts
 * the first time a polished child finds it.
 */
#include "DateTimePicker.h"

#include "AccessibleText.h"
#include "Conversions.h"

#include <QCalendarWidget>
#include <QChildEvent>
#include <QToolButton>

namespace {

// The calendar's arrows and its month and year buttons show pictures or a value only: they are named
// for the mouse's tip and for screen readers. The names are the toolkit's names of its parts.
void nameCalendar(QCalendarWidget& calendar)
{
    const struct {
        const char* part;
        const char* name;
        const char* description;
    } parts[] = {
        {"qt_calendar_prevmonth", "Mês anterior", "Mostra o mês anterior"},
        {"qt_calendar_nextmonth", "Próximo mês", "Mostra o mês seguinte"},
        {"qt_calendar_monthbutton", "Mês", "Escolhe o mês"},
        {"qt_calendar_yearbutton", "Ano", "Escolhe o ano"},
        {"qt_calendar_calendarview", "Dias do mês", "As setas escolhem o dia, Enter o confirma"},
    };
    for (const auto& part : parts) {
        // Parts are looked up by object name, and a part the calendar lacks is skipped.
        if (auto* widget = calendar.findChild<QWidget*>(QString::fromUtf8(part.part))) {
            setAccessibleText(widget, QString::fromUtf8(part.name), QString::fromUtf8(part.description));
            // Only the buttons get a tool tip; the day grid is named for screen readers alone.
            if (qobject_cast<QToolButton*>(widget))
                widget->setToolTip(QString::fromUtf8(part.name));
        }
    }
}

}  // namespace

DateTimePicker::DateTimePicker(QWidget* parent) : Control<QDateEdit>(parent)
{
    setCalendarPopup(true);
    // Lowers the earliest date that can be picked to the year 100.
    setMinimumDate(QDate(100, 1, 1));
    setDisplayFormat(locale().dateFormat(QLocale::ShortFormat));
    m_value = Conversions::naiveDateTime(date());
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& picked) {
        // setValue stores m_value before calling setDate, so the signal it raises arrives here
        // with an equal date, and OnChange never runs for values the program sets.
        if (picked == m_value.date())
            return;
        m_value = Conversions::naiveDateTime(picked, m_value.time());
        if (OnChange)
            Application::guard([&] { OnChange(this); });
    });
}

void DateTimePicker::childEvent(QChildEvent* event)
{
    Control<QDateEdit>::childEvent(event);
    // Names the calendar at most once, at the first polished child after the calendar exists;
    // earlier events find no calendar and leave the flag unset.
    if (m_calendarNamed || !event->polished())
        return;
    if (auto* calendar = findChild<QCalendarWidget*>()) {
        nameCalendar(*calendar);
        m_calendarNamed = true;
    }
}

void DateTimePicker::setValue(const QDateTime& value)
{
    m_value = Conversions::naiveDateTime(value);
    setDate(m_value.date());
}
