#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

// Gives the activation back to the window that had it when a modal window closes. Window managers
// usually do this themselves, but not every desktop runs one, and without it the keyboard (and the
// accelerators of the window underneath) would go nowhere after the modal window is gone.
//
// The activation comes back a moment later, from the display server: a modal window opened in that
// moment (the message after a question, say) finds no active window, and gives the activation back
// to the window it was on its way to instead.
class ActiveWindowRestorer {
public:
    ActiveWindowRestorer()
        : m_window(QApplication::activeWindow() ? QPointer<QWidget>(QApplication::activeWindow()) : comingBack())
    {
    }
    ~ActiveWindowRestorer()
    {
        if (m_window && m_window->isVisible() && QApplication::activeWindow() != m_window) {
            comingBack() = m_window;
            m_window->activateWindow();
        }
    }
    ActiveWindowRestorer(const ActiveWindowRestorer&) = delete;
    ActiveWindowRestorer& operator=(const ActiveWindowRestorer&) = delete;

private:
    // The window last given its activation back.
    static QPointer<QWidget>& comingBack()
    {
        static QPointer<QWidget> window;
        return window;
    }

    QPointer<QWidget> m_window;
};
