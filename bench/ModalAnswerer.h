#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <vector>

// Closes every modal window the program opens (nobody is there to answer it) and keeps its text, so
// that a run can tell the success message from an error box. It looks every `interval` ms; around a
// click that is known to end in a message it looks on every pass of the modal loop instead, so that
// the wait for the answer costs the run nothing.
class ModalAnswerer : public QObject {
    Q_OBJECT

public:
    explicit ModalAnswerer(int interval = 20);

    // Looks on every pass of the event loop until relaxed again.
    void watchClosely();
    void relax();

    // The texts seen since the last call, and forgets them.
    std::vector<QString> take();

private:
    void look();

    int m_interval;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    std::vector<QString> m_texts;
};
