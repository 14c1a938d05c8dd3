#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

// Answers the modal windows that code under test opens, and keeps what each one showed. Without
// an answer a modal window would wait for a user who never comes.
class ModalWatcher : public QObject {
    Q_OBJECT

public:
    struct Seen {
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttonCount = 0;
    };
    // Called with each new modal window; by default a message box is answered with its escape
    // button and any other window is closed.
    using Answer = std::function<void(QWidget& window)>;

    explicit ModalWatcher(Answer answer = {});

    const std::vector<Seen>& seen() const { return m_seen; }
    // How often it looks for a new modal window; 1 for a timed run whose wait for the answer must
    // cost next to nothing. (0 would look on every pass of the event loop, which then never sleeps,
    // not even while the program waits for its server.)
    void lookEvery(int milliseconds) { m_timer.start(milliseconds); }
    // The texts of the message boxes seen so far.
    std::vector<QString> texts() const;

private:
    void look();

    Answer m_answer;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    std::vector<Seen> m_seen;
};
