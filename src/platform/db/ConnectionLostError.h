#pragma once

#include "DatabaseError.h"

// The link to the server broke under a statement. Whatever the statement belonged to is gone with
// it (an open transaction included); the connection has already tried once to open again, and
// says whether it could.
class ConnectionLostError : public DatabaseError {
public:
    ConnectionLostError(QString message, QString detail, bool reestablished)
        : DatabaseError(std::move(message), {}), m_detail(std::move(detail)), m_reestablished(reestablished)
    {
    }

    // The client library's own words about the broken link.
    const QString& detail() const noexcept { return m_detail; }
    bool reestablished() const noexcept { return m_reestablished; }

private:
    QString m_detail;
    bool m_reestablished;
};

// What became of a transaction whose COMMIT lost its connection, as the server tells it on a new
// connection; Unknown when there was no new connection to ask, or the server could not tell.
enum class TransactionOutcome { Committed, RolledBack, Unknown };

// COMMIT was sent and its answer was lost with the connection.
class UncertainCommitError : public ConnectionLostError {
public:
    UncertainCommitError(const ConnectionLostError& lost, TransactionOutcome outcome)
        : ConnectionLostError(lost), m_outcome(outcome)
    {
    }

    TransactionOutcome outcome() const noexcept { return m_outcome; }

private:
    TransactionOutcome m_outcome;
};
