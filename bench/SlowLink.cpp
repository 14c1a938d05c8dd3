/*
 * Runs a background thread that accepts loopback connections, opens a matching connection to the
 * server for each, and passes bytes both ways after a fixed delay. Each chunk read is queued in
 * its direction with the moment it falls due. The loop sleeps in ppoll until a socket is readable,
 * a due chunk can be written, or the nearest due moment passes. A byte written to the wake pipe by
 * the destructor ends the loop, after which every remaining socket is closed.
 */
#include "SlowLink.h"

#include "Loopback.h"

#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Without Nagle's delay small protocol messages leave at once, and non-blocking sockets keep the
// single relay thread from stalling on any one peer.
void nonBlockingNoDelay(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int connectToServer(int port)
{
    const int fd = Loopback::connect(port);
    if (fd >= 0)
        nonBlockingNoDelay(fd);
    return fd;
}

// Bytes read from one side, due on the other at a moment of their own.
struct Held {
    Clock::time_point due;
    std::string bytes;
    std::size_t sent = 0;
};

struct Direction {
    int from;
    int to;
    std::deque<Held> held;
};

struct Link {
    Direction up;    // client to server
    Direction down;  // server to client
    bool open = true;
};

// Reads what is there into the direction's queue; false when its side has gone.
bool take(Direction& d, std::chrono::microseconds delay)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(d.from, buffer, sizeof buffer);
        if (n > 0) {
            // The due moment is fixed when the bytes are read: with a 500 µs delay, a chunk read
            // at t leaves at t + 500 µs, however many chunks arrive after it.
            d.held.push_back({Clock::now() + delay, std::string(buffer, static_cast<std::size_t>(n))});
            continue;
        }
        // A zero read means the peer closed, and any error but "nothing more now" ends the link
        // too.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// Writes what is due; false when the other side has gone.
bool give(Direction& d)
{
    const Clock::time_point now = Clock::now();
    while (!d.held.empty() && d.held.front().due <= now) {
        Held& h = d.held.front();
        // Writes may be partial; h.sent remembers how far the chunk has gone.
        const ssize_t n = ::write(d.to, h.bytes.data() + h.sent, h.bytes.size() - h.sent);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        h.sent += static_cast<std::size_t>(n);
        // A short write means the socket's buffer is full, so the rest waits for a later pass.
        if (h.sent < h.bytes.size())
            return true;
        d.held.pop_front();
    }
    return true;
}

}  // namespace

SlowLink::SlowLink(int serverPort, int delayMicroseconds) : m_serverPort(serverPort), m_delay(delayMicroseconds)
{
    m_listener = Loopback::listen(64, m_port, "slow link");
    // The pipe is how the destructor wakes a thread asleep in ppoll.
    if (::pipe(m_wake) != 0) {
        ::close(m_listener);
        throw std::runtime_error("slow link: cannot make its wake-up pipe");
    }
    m_thread = std::thread([this] { relay(); });
}

SlowLink::~SlowLink()
{
    const char stop = 's';
    // Any readable byte on the pipe stops the relay; its value is not looked at.
    [[maybe_unused]] const auto written = ::write(m_wake[1], &stop, 1);
    // The thread is joined before the listener and pipe are closed, so it never polls a closed
    // descriptor.
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void SlowLink::relay()
{
    const std::chrono::microseconds delay(m_delay);
    std::vector<Link> links;
    for (;;) {
        // The nearest moment something held falls due decides how long to sleep.
        const Clock::time_point now = Clock::now();
        // With nothing held the sleep is capped at one second.
        Clock::time_point wakeAt = now + std::chrono::seconds(1);
        std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (Link& link : links) {
            for (Direction* d : {&link.up, &link.down}) {
                short events = POLLIN;
                if (!d->held.empty()) {
                    if (d->held.front().due <= now)
                        events |= POLLOUT;
                    else
                        wakeAt = std::min(wakeAt, d->held.front().due);
                }
                watched.push_back({d->from, POLLIN, 0});
                // Each link adds four entries in a fixed order (up's source, up's target, down's
                // source, down's target), which the index 2 + 4·i below relies on. A target asks
                // for POLLOUT only when something is already due, so writable idle sockets do not
                // wake the loop.
                watched.push_back({d->to, static_cast<short>(events & POLLOUT), 0});
            }
        }
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(wakeAt - now);
        // Splits the wait into seconds and nanoseconds: a 300 µs wait gives 0 s and 300000 ns.
        // wakeAt is never before now, so the wait is not negative.
        const timespec timeout{static_cast<time_t>(wait.count() / 1000000000),
                               static_cast<long>(wait.count() % 1000000000)};
        // A failed ppoll, for instance one interrupted by a signal, just starts the next pass.
        if (::ppoll(watched.data(), watched.size(), &timeout, nullptr) < 0)
            continue;
        if (watched[0].revents)
            break;
        for (std::size_t i = 0; i < links.size(); ++i) {
            Link& link = links[i];
            // For link i, fds[0] is the client side and fds[2] the server side, each polled for
            // reading.
            const pollfd* fds = &watched[2 + 4 * i];
            if ((fds[0].revents && !take(link.up, delay)) || (fds[2].revents && !take(link.down, delay)))
                link.open = false;
            // give runs for every open link on every pass, not only on POLLOUT, so chunks that
            // fell due during the sleep leave now.
            if (link.open && (!give(link.up) || !give(link.down)))
                link.open = false;
            // Closing up's two ends closes both sockets, since down uses the same pair swapped.
            if (!link.open) {
                ::close(link.up.from);
                ::close(link.up.to);
            }
        }
        // Dead links are removed only after the pass, so the indices into watched stay aligned
        // during it.
        std::erase_if(links, [](const Link& link) { return !link.open; });
        // New connections are taken after the pass for the same reason, at most one per pass.
        if (watched[1].revents & POLLIN) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            const int server = connectToServer(m_serverPort);
            if (server < 0) {
                ::close(client);
            } else {
                nonBlockingNoDelay(client);
                // Down is the same pair of sockets in the other order.
                links.push_back({{client, server, {}}, {server, client, {}}});
            }
        }
    }
    for (Link& link : links) {
        ::close(link.up.from);
        ::close(link.up.to);
    }
}
