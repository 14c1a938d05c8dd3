#pragma once

#include <QAccessibleWidget>

class QObject;
class QString;

// What a screen reader is told a window of the program is: a dialog while it waits modally for an
// answer, a window otherwise, named by its caption. A plain widget would be announced as a nameless
// part of something else, and a reader would not say that a window opened.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(QWidget* form);

    QAccessible::Role role() const override;

    // The factory the accessibility framework asks for every object; once, before the first window.
    static void install();

private:
    static QAccessibleInterface* create(const QString& className, QObject* object);
};
