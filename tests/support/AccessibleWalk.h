#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

// A control as a screen reader meets it, reached through the accessibility tree from its window; kept
// by value, as the window may be gone when it is looked at.
struct AccessibleControl {
    QString className;
    QString name;
    QString description;
    QAccessible::Role role = QAccessible::NoRole;
};

namespace accessible_walk {

inline void walk(QAccessibleInterface& parent, std::vector<AccessibleControl>& found)
{
    for (int i = 0; i < parent.childCount(); ++i) {
        QAccessibleInterface* child = parent.child(i);
        // Cells and titles of item views are no widgets; the views answer for them.
        auto* widget = child ? qobject_cast<QWidget*>(child->object()) : nullptr;
        if (!widget || child->state().invisible)
            continue;
        if (child->state().focusable)
            found.push_back({QString::fromLatin1(widget->metaObject()->className()), child->text(QAccessible::Name),
                             child->text(QAccessible::Description), child->role()});
        walk(*child, found);
    }
}

}  // namespace accessible_walk

// Every control of the window that is shown and can take the focus, in the order of the tree.
inline std::vector<AccessibleControl> focusableControls(QWidget& window)
{
    std::vector<AccessibleControl> found;
    if (QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window))
        accessible_walk::walk(*root, found);
    return found;
}

// A name a screen reader can say: at least one letter, not just "..." or a blank.
inline bool sayable(const QString& name)
{
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    return letter.match(name).hasMatch();
}

// A role that tells what the control is, not just that it is a part of the window.
inline bool telling(QAccessible::Role role)
{
    return role != QAccessible::NoRole && role != QAccessible::Client && role != QAccessible::Pane &&
           role != QAccessible::Grouping && role != QAccessible::Window;
}

// The names a screen reader gives the column titles of an item view, in column order.
inline QStringList columnTitleNames(QWidget& view)
{
    QStringList names;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&view);
    for (int i = 0; table && i < table->childCount(); ++i)
        if (QAccessibleInterface* child = table->child(i); child && child->role() == QAccessible::ColumnHeader)
            names << child->text(QAccessible::Name);
    return names;
}

// What a screen reader says of a cell of an item view.
inline QString cellName(QWidget& view, int row, int column)
{
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&view);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface* cell = cells ? cells->cellAt(row, column) : nullptr;
    return cell ? cell->text(QAccessible::Name) : QString();
}
