/*
 * Relays each link accepted on a loopback port to the server port, on one background thread that
 * polls a wake-up pipe, the listener and both sockets of every link, forwarding bytes and looking
 * in the client's bytes for the armed marker. The test thread reaches the relay through atomics, a
 * mutex around the marker and its mode, and the pipe: 'b' closes every link and 's' ends the
 * thread.
 */
#include "LinkCutter.h"

#include "Loopback.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace {

// One relayed connection: client is the accepted socket and server the outgoing one; closeLink
// sets both to -1, and that is how the end of each round finds the links to erase.
struct Link {
    int client;
    int server;  // -1 for a link opened while everything was swallowed
    // Set when the statement with the marker went on to the server: the next read from the server
    // is dropped and ends the link.
    bool awaitingAnswer = false;
    bool dead = false;  // lived through an outage: what comes is swallowed
};

void closeLink(Link& link)
{
    ::close(link.client);
    if (link.server >= 0)
        ::close(link.server);
    link.client = link.server = -1;
}

// Reads what came and drops it; false when that side has gone.
bool swallowFrom(int fd, char* buffer, std::size_t size)
{
    // A side that was never opened counts as alive, so a swallowed link closes only when its
    // client goes.
    return fd < 0 || ::read(fd, buffer, size) > 0;
}

}  // namespace

LinkCutter::LinkCutter(int serverPort) : m_serverPort(serverPort)
{
    m_listener = Loopback::listen(16, m_port, "link cutter");
    // The listener is closed by hand because a constructor that throws runs no destructor.
    if (::pipe(m_wake) != 0) {
        ::close(m_listener);
        throw std::runtime_error("link cutter: cannot make its wake-up pipe");
    }
    // The thread starts last, once the listener and the pipe it polls exist.
    m_thread = std::thread([this] { relay(); });
}

LinkCutter::~LinkCutter()
{
    const char stop = 's';
    [[maybe_unused]] const auto written = ::write(m_wake[1], &stop, 1);
    // The descriptors close only after the join, so the relay never polls a closed one.
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void LinkCutter::cutOn(const QByteArray& marker, When when, bool refuseLaterLinks)
{
    const std::lock_guard lock(m_mutex);
    m_marker = marker;
    m_when = when;
    m_refuseAfterCut = refuseLaterLinks;
    m_cut = false;
}

void LinkCutter::breakLinks()
{
    // The flag keeps the wait below going even when no link is open, until the relay has read the
    // byte and cleared it.
    m_breaking = true;
    const char breakAll = 'b';
    [[maybe_unused]] const auto written = ::write(m_wake[1], &breakAll, 1);
    while (m_openLinks > 0 || m_breaking)
        std::this_thread::yield();
}

void LinkCutter::relay()
{
    std::vector<Link> links;
    char buffer[65536];
    for (;;) {
        // Rebuilt each round: entry 0 is the pipe, 1 the listener, then links[i] at 2+2i (client)
        // and 3+2i (server); poll ignores a server of -1.
        std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const Link& link : links) {
            watched.push_back({link.client, POLLIN, 0});
            watched.push_back({link.server, POLLIN, 0});
        }
        if (::poll(watched.data(), watched.size(), -1) < 0)
            continue;
        if (watched[0].revents) {
            char wake = 's';
            [[maybe_unused]] const auto got = ::read(m_wake[0], &wake, 1);
            // Any byte but 'b', or a failed read that leaves the default, ends the loop.
            if (wake != 'b')
                break;
            for (Link& link : links)
                closeLink(link);
            links.clear();
            m_openLinks = 0;
            m_breaking = false;
            continue;
        }
        // Links accepted now are watched from the next round on.
        const std::size_t watchedLinks = links.size();
        if (watched[1].revents & POLLIN) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            // While refusing or swallowing, the server is not dialled; a refused or unreachable
            // link has its client closed at once, while a swallowed one stays open and dead.
            const int server = m_refusing || m_swallowing ? -1 : Loopback::connect(m_serverPort);
            if (m_swallowing)
                links.push_back({client, -1, false, true});
            else if (server < 0)
                ::close(client);
            else
                links.push_back({client, server});
        }
        for (std::size_t i = 0; i < watchedLinks; ++i) {
            Link& link = links[i];
            const pollfd& fromClient = watched[2 + 2 * i];
            const pollfd& fromServer = watched[3 + 2 * i];
            if (link.client < 0)
                continue;
            // Once dead, a link stays dead, even after restore().
            link.dead = link.dead || m_swallowing;
            if (link.dead) {
                if ((fromClient.revents && !swallowFrom(link.client, buffer, sizeof buffer)) ||
                    (fromServer.revents && !swallowFrom(link.server, buffer, sizeof buffer)))
                    closeLink(link);
                continue;
            }
            if (fromClient.revents) {
                const ssize_t n = ::read(link.client, buffer, sizeof buffer);
                if (n <= 0) {
                    closeLink(link);
                    continue;
                }
                const QByteArray chunk(buffer, n);
                const std::lock_guard lock(m_mutex);
                // The marker is found only when it lies within one read; clearing it makes one
                // cutOn give at most one cut.
                if (!m_marker.isEmpty() && chunk.contains(m_marker)) {
                    m_marker.clear();
                    if (m_when == When::NetworkGoesDead) {
                        m_swallowing = true;
                        link.dead = true;
                        m_cut = true;
                        // The chunk with the marker is dropped, like everything after it.
                        continue;
                    }
                    if (m_when == When::BeforeTheServerSeesIt) {
                        // The action runs while m_mutex is held, so it must not call cutOn.
                        if (m_atTheCut)
                            m_atTheCut();
                        m_refusing = m_refuseAfterCut;
                        m_cut = true;
                        closeLink(link);
                        continue;
                    }
                    // The statement goes through; the cut happens when the server's answer comes.
                    link.awaitingAnswer = true;
                }
                [[maybe_unused]] const auto sent = ::write(link.server, buffer, static_cast<std::size_t>(n));
            }
            if (link.client >= 0 && fromServer.revents) {
                const ssize_t n = ::read(link.server, buffer, sizeof buffer);
                // For an armed link the answer is read and thrown away, then the link closes.
                if (n <= 0 || link.awaitingAnswer) {
                    if (link.awaitingAnswer) {
                        if (m_atTheCut)
                            m_atTheCut();
                        m_refusing = m_refuseAfterCut;
                        m_cut = true;
                    }
                    closeLink(link);
                    continue;
                }
                [[maybe_unused]] const auto sent = ::write(link.client, buffer, static_cast<std::size_t>(n));
            }
        }
        std::erase_if(links, [](const Link& link) { return link.client < 0; });
        // Published after every round for openLinks() and breakLinks().
        m_openLinks = static_cast<int>(links.size());
    }
    for (Link& link : links)
        closeLink(link);
}
