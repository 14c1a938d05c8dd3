#pragma once

#include <QString>
#include <QWidget>

// What a screen reader announces for a control: its name, and what it is for.
inline void setAccessibleText(QWidget* control, const QString& name, const QString& description)
{
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}
