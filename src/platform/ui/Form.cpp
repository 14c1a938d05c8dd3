#include "Form.h"

#include "ActiveWindowRestorer.h"
#include "Application.h"
#include "EnterableControl.h"
#include "FormAccessible.h"
#include "KeyChar.h"
#include "ServerWait.h"
#include "TypedText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QScopeGuard>

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window), m_layout(new AlignLayout(this))
{
    qApp->installEventFilter(this);
    FormAccessible::install();
}

Form::~Form()
{
    if (m_modalLoop)
        m_modalLoop->exit();
}

// A window that is not active hears of its focus moves only once it is activated again, which can be
// long after, when whatever guarded the move is over (a search window that chose a code, say): the
// move is completed here, as it happens.
void Form::selectNext(bool forward)
{
    focusNextPrevChild(forward);
    if (isActiveWindow())
        return;
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget()) {
        if (auto* control = dynamic_cast<EnterableControl*>(w)) {
            control->enter();
            return;
        }
    }
}

bool Form::previewsKeysOf(const QWidget& control)
{
    const auto* form = dynamic_cast<const Form*>(control.window());
    return form && form->m_keyPreview && form->OnKeyPress;
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    const bool typing = event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod;
    if (typing && m_keyPreview && OnKeyPress && !m_resending && ownsFocusedControl(watched))
        return previewText(*static_cast<QWidget*>(watched), event);
    return QWidget::eventFilter(watched, event);
}

// Text that comes as something else than one key for one character is typed a character at a time,
// and those key presses come back through here.
bool Form::previewText(QWidget& receiver, QEvent* event)
{
    if (event->type() == QEvent::InputMethod) {
        return TypedText::typeCommit(
            receiver, *static_cast<QInputMethodEvent*>(event),
            [&receiver](QInputMethodEvent& rest) { QCoreApplication::sendEvent(&receiver, &rest); });
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (TypedText::typesSeveral(*key)) {
        TypedText::type(receiver, key->text());
        return true;
    }
    if (pressesButton(&receiver, key))
        return false;
    return previewKey(&receiver, key);
}

// Enter on a focused button presses it; the window's key handler never sees that Enter.
bool Form::pressesButton(QObject* receiver, const QKeyEvent* event)
{
    return qobject_cast<QAbstractButton*>(receiver) &&
           (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
}

// A key press travels from the focused control up to its parents; the form sees it once, at the start.
bool Form::ownsFocusedControl(QObject* receiver) const
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || widget->window() != this)
        return false;
    QWidget* focused = QApplication::focusWidget();
    return widget == focused || (!focused && widget == this);
}

bool Form::previewKey(QObject* receiver, QKeyEvent* event)
{
    KeyChar::Filtered filtered = KeyChar::run(OnKeyPress, this, *event);
    switch (filtered.outcome) {
        case KeyChar::Outcome::Deliver:
            return false;
        case KeyChar::Outcome::Swallow:
            return true;
        case KeyChar::Outcome::Replace: {
            // The handler may have closed the window or moved the focus; deliver to what is still there.
            QPointer<QObject> target = receiver;
            m_resending = true;
            if (target)
                QCoreApplication::sendEvent(target, filtered.event.get());
            m_resending = false;
            return true;
        }
    }
    return false;
}

void Form::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce && m_centered)
        centerOnScreen();
    m_shownOnce = true;
    if (OnShow)
        Application::guard([&] { OnShow(this); });
}

void Form::centerOnScreen()
{
    const QScreen* target = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!target)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(target->availableGeometry().center());
    move(frame.topLeft());
}

void Form::closeEvent(QCloseEvent* event)
{
    if (OnClose)
        Application::guard([&] { OnClose(this); });
    if (m_modalLoop && m_modalResult == mrNone)
        m_modalResult = mrCancel;
    QWidget::closeEvent(event);
    if (m_modalLoop)
        m_modalLoop->exit();
}

void Form::setModalResult(int result)
{
    m_modalResult = result;
    if (result != mrNone && m_modalLoop)
        close();
}

int Form::showModal()
{
    m_modalResult = mrNone;
    const ServerWait::Boundary ownActions;
    const ActiveWindowRestorer activation;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_modalLoop = &loop;
    QPointer<Form> self = this;
    auto restore = qScopeGuard([&] {
        if (!self)
            return;
        m_modalLoop = nullptr;
        hide();
        setWindowModality(Qt::NonModal);
    });
    show();
    activateWindow();
    loop.exec(QEventLoop::DialogExec);
    return self ? m_modalResult : mrCancel;
}
