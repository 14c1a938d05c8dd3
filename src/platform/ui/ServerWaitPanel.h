#pragma once

#include "ServerWait.h"

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWindow;

// What the windows do while the program waits for its server. The first second of an action looks
// as it always did: the windows paint, and keys and clicks wait in their queue for the action to end.
// Past kShowAfter, a panel on the window in front says that the program waits, with "Cancelar"; Esc
// does the same. From then on keys and clicks meant for other controls are held off (dropped), and a
// window is not closed under the action. The panel goes when the action is over.
class ServerWaitPanel : public QObject, public ServerWait::Observer {
    Q_OBJECT

public:
    static constexpr int kShowAfter = 1000;  // ms into an action

    explicit ServerWaitPanel(QObject* parent = nullptr);
    ~ServerWaitPanel() override;

    // The panel on screen, if any; for tests.
    QFrame* panel() const { return m_panel; }

    void waitBegins() override;
    void waitEnds() override;
    void actionEnds() override;
    bool takesInput() const override { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();
    bool onPanel(QObject* watched, const QEvent* event) const;

    QTimer m_timer;
    QPointer<QFrame> m_panel;
    bool m_shown = false;
    bool m_filtering = false;
};
