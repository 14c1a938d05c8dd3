/*
 * Shows a waiting panel with a cancel button on the front window once an action has run for
 * kShowAfter milliseconds, and holds off the clerk's input meanwhile. ServerWait drives the
 * observer: waitBegins installs an application-wide event filter and starts a single-shot timer
 * for whatever remains of kShowAfter, and the timer's timeout calls show(). While
 * ServerWait::waiting() holds, eventFilter turns Esc into a cancel request, refuses window closes
 * and drops input not aimed at the panel. actionEnds stops the timer, removes the filter and hides
 * the panel, so the next action starts over.
 */
#include "ServerWaitPanel.h"

#include "AccessibleText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSinglePointEvent>
#include <QWindow>

namespace {

// The window the clerk looks at: a modal one over the others, the active one, or any shown.
QWidget* windowInFront()
{
    // A modal dialog outranks the active window, so the panel lands on the dialog the clerk is
    // blocked on.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // Popups and tooltips are skipped so the panel is not parented to a transient window.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !(top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip))
            return top;
    // With nothing shown, show() places no panel.
    return nullptr;
}

// These are the event types eventFilter drops during a wait. Paint, timer and other events are not
// listed, so the windows keep repainting.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
            return true;
        default:
            return false;
    }
}

}  // namespace

ServerWaitPanel::ServerWaitPanel(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { show(); });
    // The destructor unregisters this observer again.
    ServerWait::setObserver(this);
}

ServerWaitPanel::~ServerWaitPanel()
{
    ServerWait::setObserver(nullptr);
    // m_panel is a QPointer and turns null if its window already destroyed the frame, so deleting
    // it is then a no-op.
    delete m_panel;
}

void ServerWaitPanel::waitBegins()
{
    // The filter is installed once per action, however many waits it has; m_filtering pairs it
    // with the single removal in actionEnds.
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    // Once the panel is up, later waits in the same action neither show it again nor restart the
    // timer.
    if (m_shown)
        return;
    // The delay counts from the start of the action, not of this wait. At 700 ms elapsed the timer
    // gets 300 ms; at 1200 ms, remaining is -200 and the panel shows at once.
    const qint64 remaining = kShowAfter - ServerWait::actionElapsed();
    if (remaining <= 0)
        show();
    else
        m_timer.start(static_cast<int>(remaining));
}

void ServerWaitPanel::waitEnds()
{
    // Only the pending show is cancelled. A wait that ends early shows nothing, and the next wait
    // restarts the timer with what remains.
    m_timer.stop();
}

void ServerWaitPanel::actionEnds()
{
    m_timer.stop();
    // This resets takesInput to false and restores the delay for the next action.
    m_shown = false;
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    if (m_panel) {
        m_panel->hide();
        // The frame stays alive until control returns to the event loop; m_panel goes null once it
        // is deleted.
        m_panel->deleteLater();
    }
}

void ServerWaitPanel::show()
{
    // This is set even when no panel can be placed, so takesInput reports true from here on in
    // this action.
    m_shown = true;
    QWidget* window = windowInFront();
    if (!window || m_panel)
        return;
    // The frame is a child of the window rather than a top-level, so it floats over that window's
    // own controls.
    auto* panel = new QFrame(window);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(panel);
    auto* text = new QLabel(QStringLiteral("Aguardando o banco de dados..."), panel);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), panel);
    // The focus stays where the clerk left it: leaving a box would run its exit handler mid-action.
    cancel->setFocusPolicy(Qt::NoFocus);
    // This only asks for a cancel; the panel stays until actionEnds.
    connect(cancel, &QPushButton::clicked, this, [] { ServerWait::requestCancel(); });
    layout->addWidget(text);
    layout->addWidget(cancel);
    setAccessibleText(panel, QStringLiteral("Aguardando o banco de dados"),
                      QStringLiteral("O programa espera o servidor; Esc ou Cancelar desistem da operação"));
    setAccessibleText(cancel, QStringLiteral("Cancelar"),
                      QStringLiteral("Desiste da operação; o que ela começou a gravar é desfeito"));
    panel->adjustSize();
    // The panel is centred 24 px above the bottom edge: in an 800x600 window a 300x40 panel sits
    // at (250, 536). In a window shorter than the panel plus 24, y clamps at 0.
    panel->move((window->width() - panel->width()) / 2, std::max(0, window->height() - panel->height() - 24));
    panel->raise();
    panel->show();
    m_panel = panel;
}

bool ServerWaitPanel::onPanel(QObject* watched, const QEvent* event) const
{
    if (!m_panel)
        return false;
    // The panel itself or any of its children counts as on the panel, so clicks on Cancelar pass
    // the filter.
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return widget == m_panel || m_panel->isAncestorOf(widget);
    auto* window = qobject_cast<QWindow*>(watched);
    // Events sent to a QWindow count only if they are single-point events on the window that holds
    // the panel; key events and other windows count as off the panel.
    if (!window || !event->isSinglePointEvent() || m_panel->window()->windowHandle() != window)
        return false;
    const QPoint at = static_cast<const QSinglePointEvent*>(event)->position().toPoint();
    // The event's position is in the window's coordinates, so the panel's rectangle is mapped into
    // the same space before the test.
    return QRect(m_panel->mapTo(m_panel->window(), QPoint(0, 0)), m_panel->size()).contains(at);
}

// Only while a wait is under way: between two waits the action itself may be sending events.
bool ServerWaitPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (!ServerWait::waiting())
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        ServerWait::requestCancel();
        // Returning true consumes the Esc, so no control sees it. This holds even before the panel
        // appears, since the filter is installed when the wait begins.
        return true;
    }
    if (type == QEvent::Close) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow())
            return false;
        // Only top-level windows are held. ignore() marks the close as refused, and returning true
        // keeps it from the window's own handler.
        event->ignore();
        return true;
    }
    // Input aimed anywhere else is dropped, not queued for later.
    return isUserInput(type) && !onPanel(watched, event);
}
