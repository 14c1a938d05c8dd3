/*
 * Stops every other client backend of the test database with SIGSTOP, and sends SIGCONT on
 * resume() or destruction.
 */
#include "StoppedBackends.h"

#include "TestDatabase.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

StoppedBackends::StoppedBackends(const TestDatabase& database)
{
    const QStringList pids = database.column(QStringLiteral(
        "select pid from pg_stat_activity where datname = current_database() and backend_type = 'client backend' "
        "and pid <> pg_backend_pid()"));
    for (const QString& pid : pids) {
        if (::kill(pid.toInt(), SIGSTOP) != 0) {
            // The message is kept before resume(), whose kill calls may change errno; resuming
            // first leaves no process stopped.
            const std::string why = std::strerror(errno);
            resume();
            throw std::runtime_error("cannot stop the server process " + pid.toStdString() + ": " + why);
        }
        m_pids.push_back(pid.toInt());
    }
    if (m_pids.empty())
        throw std::runtime_error("no server process serves the program");
}

StoppedBackends::~StoppedBackends()
{
    resume();
}

void StoppedBackends::resume()
{
    for (const int pid : m_pids)
        ::kill(pid, SIGCONT);
    // Clearing makes a second resume, as by the destructor, signal nothing.
    m_pids.clear();
}
