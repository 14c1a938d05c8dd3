#pragma once

#include <QString>
#include <QStringList>

#include <set>

// The statements the test server logged from now on, as the sandbox's server writes its log
// (QUELVAR_PG_LOG, entries starting "%m [%p] "). Only databases set to log statements
// (TestDatabase::logStatements) put them there.
class ServerLog {
public:
    ServerLog();

    // What the given server processes logged since this was made, one statement a line: its text,
    // then a tab and its parameters. Moments of the clock in the parameters read 'T'; what a pooler
    // sends of its own (SET, DISCARD, its "select 1" check) is left out.
    QStringList statements(const std::set<int>& pids) const;

private:
    QString m_path;
    qint64 m_start = 0;
};
