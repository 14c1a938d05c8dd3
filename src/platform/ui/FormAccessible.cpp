/*
 * Gives each top-level Form an accessible interface whose role follows its modality, through a
 * factory installed once.
 */
#include "FormAccessible.h"

#include "Form.h"

FormAccessible::FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

QAccessible::Role FormAccessible::role() const
{
    return widget()->isModal() ? QAccessible::Dialog : QAccessible::Window;
}

void FormAccessible::install()
{
    // Every Form constructor calls this, but the function-local static installs the factory only
    // once.
    static const bool installed = [] {
        QAccessible::installFactory(&FormAccessible::create);
        return true;
    }();
    (void)installed;
}

QAccessibleInterface* FormAccessible::create(const QString&, QObject* object)
{
    auto* form = qobject_cast<Form*>(object);
    return form && form->isWindow() ? new FormAccessible(form) : nullptr;
}
