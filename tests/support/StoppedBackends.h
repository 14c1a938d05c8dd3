#pragma once

#include <vector>

class TestDatabase;

// The server processes that serve the program's connection, stopped (SIGSTOP) as a hung server's
// would be: the link stays open and nothing answers. They go on (SIGCONT) when this goes, or earlier.
//
// The test signals them itself: the sandbox runs the server as the user who runs the tests, or, when
// the tests run as root, as the postgres account, which root may signal.
class StoppedBackends {
public:
    // Every client backend of the test database but the tests' own connection; behind a pooler,
    // the server sessions of its pool.
    explicit StoppedBackends(const TestDatabase& database);
    ~StoppedBackends();
    StoppedBackends(const StoppedBackends&) = delete;
    StoppedBackends& operator=(const StoppedBackends&) = delete;

    int count() const { return static_cast<int>(m_pids.size()); }
    void resume();

private:
    std::vector<int> m_pids;
};
