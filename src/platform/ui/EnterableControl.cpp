#include "EnterableControl.h"

#include <QPointer>
#include <QWidget>

#include <vector>

void EnterableControl::leaveOtherControls(const QWidget& control)
{
    // A control's OnExit may do anything, closing the window included: every control is looked at
    // through a guard.
    std::vector<QPointer<QWidget>> others;
    for (QWidget* child : control.window()->findChildren<QWidget*>())
        if (child != &control && dynamic_cast<EnterableControl*>(child))
            others.emplace_back(child);
    for (const QPointer<QWidget>& other : others) {
        auto* entry = dynamic_cast<EnterableControl*>(other.data());
        if (entry && entry->entered())
            entry->leave();
    }
}

bool EnterableControl::holdsWindowFocus(const QWidget& control)
{
    const QWidget* target = &control;
    while (target->focusProxy())
        target = target->focusProxy();
    return control.window()->focusWidget() == target;
}
