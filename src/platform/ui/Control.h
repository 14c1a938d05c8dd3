#pragma once

#include "Application.h"
#include "EnterableControl.h"
#include "Events.h"
#include "Form.h"
#include "KeyChar.h"
#include "TypedText.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <memory>
#include <type_traits>

// Gives a toolkit widget the layer's event properties: OnEnter and OnExit when the focus moves
// between controls (see EnterableControl), OnKeyDown before the widget handles a key, and OnKeyPress
// before it handles a typed character. Every character reaches OnKeyPress one at a time, however it is typed: a
// dead-key composition or an input method's commit, a key that types several characters, and a paste into a control
// whose keys are filtered (by the keyboard, a one-line box's context menu or the middle button) are typed as key
// presses (see TypedText).
template <typename Widget>
class Control : public Widget, public ControlEvents, public EnterableControl {
public:
    using Widget::Widget;

    void enter() override
    {
        if (m_entered)
            return;
        leaveOtherControls(*this);
        // Leaving the other control may have entered this one already, or sent the focus elsewhere.
        if (m_entered || !holdsWindowFocus(*this))
            return;
        m_entered = true;
        if (OnEnter)
            Application::guard([&] { OnEnter(this); });
    }

    void leave() override
    {
        m_entered = false;
        if (OnExit)
            Application::guard([&] { OnExit(this); });
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        Widget::focusInEvent(event);
        enter();
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        Widget::focusOutEvent(event);
        if (m_entered && movesBetweenControls(event->reason()))
            leave();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (keyDownSwallowed(*event)) {
            event->accept();
            return;
        }
        if (TypedText::typesSeveral(*event)) {
            event->accept();
            TypedText::type(*this, event->text());
            return;
        }
        KeyChar::Filtered filtered = KeyChar::run(OnKeyPress, this, *event);
        QKeyEvent* delivered = event;
        switch (filtered.outcome) {
            case KeyChar::Outcome::Deliver:
                break;
            case KeyChar::Outcome::Swallow:
                event->accept();
                return;
            case KeyChar::Outcome::Replace:
                delivered = filtered.event.get();
                break;
        }
        if (KeyChar::isPaste(*delivered) && filtersKeys()) {
            event->accept();
            TypedText::typeClipboard(*this);
            return;
        }
        keyPressPassed(delivered);
        event->setAccepted(delivered->isAccepted());
    }

    // A key that the handlers let through, as the widget is to take it.
    virtual void keyPressPassed(QKeyEvent* event) { Widget::keyPressEvent(event); }

    void inputMethodEvent(QInputMethodEvent* event) override
    {
        const bool typed =
            TypedText::typeCommit(*this, *event, [this](QInputMethodEvent& rest) { Widget::inputMethodEvent(&rest); });
        if (!typed)
            Widget::inputMethodEvent(event);
    }

    // The paste of a one-line box's context menu, and the middle button's paste of the selection.
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if constexpr (std::is_base_of_v<QLineEdit, Widget>) {
            if (filtersKeys()) {
                const std::unique_ptr<QMenu> menu(this->createStandardContextMenu());
                TypedText::routePaste(*menu, *this);
                menu->exec(event->globalPos());
                return;
            }
        }
        Widget::contextMenuEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if constexpr (std::is_base_of_v<QLineEdit, Widget>) {
            if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
                !this->isReadOnly() && filtersKeys()) {
                event->accept();
                TypedText::typeClipboard(*this, QClipboard::Selection);
                return;
            }
        }
        Widget::mouseReleaseEvent(event);
    }

private:
    // A handler that fails swallows its key, as a key press handler's does.
    bool keyDownSwallowed(const QKeyEvent& event)
    {
        if (!OnKeyDown)
            return false;
        int key = event.key();
        const bool handled = Application::guard([&] { OnKeyDown(this, key, event.modifiers()); });
        return !handled || key == 0;
    }

    static bool movesBetweenControls(Qt::FocusReason reason)
    {
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }

    // Whether typed characters are checked by anyone: the control's own handler or its window's
    // key preview.
    bool filtersKeys() const { return OnKeyPress || Form::previewsKeysOf(*this); }
};
