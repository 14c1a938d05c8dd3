#pragma once

#include <atomic>
#include <thread>

// A TCP relay on the loopback that holds every byte a fixed time in each direction before passing
// it on, as a link across a building or to a branch office does: the round trip grows by twice the
// delay, and the amount in flight is not limited. With no delay it is one more hop and nothing else.
class SlowLink {
public:
    SlowLink(int serverPort, int delayMicroseconds);
    ~SlowLink();
    SlowLink(const SlowLink&) = delete;
    SlowLink& operator=(const SlowLink&) = delete;

    int port() const { return m_port; }
    int delayMicroseconds() const { return m_delay; }

private:
    void relay();

    int m_serverPort;
    int m_delay;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};
