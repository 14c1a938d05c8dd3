#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// A TCP relay between the program and the test server that breaks the link when the program sends a
// chosen statement: before the server sees it, or once the server has answered it (the answer is
// thrown away). The program sees a link that broke; the server sees a client that went away.
// Switched to swallowing, it is a network that went dead: every link keeps its socket open and
// nothing gets through in either direction, new links included.
class LinkCutter {
public:
    // NetworkGoesDead: the statement and everything after it is swallowed, as by swallow(); the link
    // stays open until the program closes it, and only then does the server see the client go.
    enum class When { BeforeTheServerSeesIt, AfterTheServerAnswered, NetworkGoesDead };

    explicit LinkCutter(int serverPort);
    ~LinkCutter();
    LinkCutter(const LinkCutter&) = delete;
    LinkCutter& operator=(const LinkCutter&) = delete;

    QString port() const { return QString::number(m_port); }
    // Arms the cut for the next statement whose text contains `marker`. With refuseLaterLinks, every
    // link opened after the cut is closed at once, as if the server had gone away.
    void cutOn(const QByteArray& marker, When when, bool refuseLaterLinks = false);
    // Something the world does right at the cut, before the link closes (on the relay's thread).
    void atTheCut(std::function<void()> action) { m_atTheCut = std::move(action); }
    bool hasCut() const { return m_cut; }
    int openLinks() const { return m_openLinks; }
    // Lets new links through again.
    void acceptLinks() { m_refusing = false; }
    // Closes every open link at once, as a network that failed; returns when they are closed.
    void breakLinks();
    // From now on nothing gets through. The links open meanwhile never carry anything again, as
    // after a real outage; once restored, new links work.
    void swallow() { m_swallowing = true; }
    void restore() { m_swallowing = false; }

private:
    void relay();

    int m_serverPort;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::mutex m_mutex;
    QByteArray m_marker;
    When m_when = When::BeforeTheServerSeesIt;
    bool m_refuseAfterCut = false;
    std::atomic<bool> m_cut{false};
    std::atomic<bool> m_refusing{false};
    std::atomic<int> m_openLinks{0};
    std::atomic<bool> m_breaking{false};
    std::atomic<bool> m_swallowing{false};
    std::function<void()> m_atTheCut;
    std::thread m_thread;
};
