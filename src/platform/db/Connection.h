#pragma once

#include "ParameterMarkers.h"
#include "Params.h"
#include "PgResult.h"
#include "PreparedStatements.h"

#include "ConnectionLostError.h"

#include <QString>

#include <libpq-fe.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The program's one connection to the host database. Its settings are the named parameters
// "server", "port", "user_name", "password" and "database", and nothing else: environment
// variables, password files, service files and connection strings in the database name are not read.
//
// Once open, it outlives a broken link: the next statement opens it again with the same settings
// (one attempt each time) and goes on, unless a transaction was open, which is gone with the link
// and is reported as lost. Waits are bounded: a lock is waited for at most kLockTimeoutSeconds, and
// a dead network is noticed by TCP keepalives within about half a minute.
//
// Nothing is set for the whole session, since a connection pooler in transaction mode shares server
// sessions between clients: the lock bound is set for each transaction (SET LOCAL after BEGIN, and
// for a statement outside one, in the implicit transaction it runs in), and dates are read in
// whatever style the server writes them. With several servers ("db1,db2"), only a writable primary
// is accepted, so that a new link after a failover finds the new primary.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& driverName() const { return m_driverName; }
    void setDriverName(const QString& name) { m_driverName = name; }

    // An empty value removes the parameter, so the client library's built-in default applies.
    void setParam(const QString& name, const QString& value);
    QString param(const QString& name) const;
    bool hasParam(const QString& name) const;

    static constexpr int kLockTimeoutSeconds = 15;

    void open();
    // Closed on purpose: nothing opens it again by itself.
    void close() noexcept;
    bool connected() const;
    // Goes up every time the connection is opened, so work begun on an earlier link can tell.
    std::uint64_t generation() const { return m_generation; }
    // How the server writes dates in results, as it reports its DateStyle: day before month or not.
    bool datesDayFirst() const;
    // Called when a statement found the link broken and the connection opened again before it.
    void setReconnectedHandler(std::function<void()> handler) { m_onReconnected = std::move(handler); }

    // Runs one statement with bound parameters; raises DatabaseError on any failure.
    PgResult exec(const QString& sql, const std::vector<const Param*>& params = {});
    // The same for a statement the program sends again and again: inside a transaction, from its
    // second use on, it is parsed and planned by the server once, and afterwards only its values
    // travel (see PreparedStatements).
    PgResult run(const ParameterMarkers& statement, const std::vector<const Param*>& params);

    void startTransaction();
    // Counts only when the server really committed; a transaction it rolled back is an error.
    void commit();
    void rollback();
    bool inTransaction() const;
    // The server's id of the open transaction, to ask about it later from another link.
    QString currentTransactionId();
    // Whether a transaction committed, asked of the server; one still running is waited for a while.
    TransactionOutcome transactionOutcome(const QString& transactionId);

private:
    struct ConnDeleter {
        void operator()(PGconn* conn) const noexcept { PQfinish(conn); }
    };

    struct Bound;
    PgResult send(const QByteArray& sql, const std::vector<const Param*>& params, bool reuse);
    PgResult sendInTransaction(PGconn* conn, const QByteArray& sql, const Bound& bound, bool reuse);
    PgResult sendWithLockBound(PGconn* conn, const QByteArray& sql, const Bound& bound);
    void prepare(PGconn* conn, const QByteArray& name, const QByteArray& sql, const Bound& bound);
    void endTransaction(const char* command);
    PGconn* requireConnection();
    bool linkBroken();
    bool reopen(QString& whyNot) noexcept;
    [[noreturn]] void raiseLost(const QString& detail);
    [[noreturn]] void raiseFromResult(const PGresult* result);

    QString m_driverName;
    std::vector<std::pair<QString, QString>> m_params;
    std::unique_ptr<PGconn, ConnDeleter> m_conn;
    bool m_reopenable = false;
    bool m_transactionOpen = false;
    std::uint64_t m_generation = 0;
    std::function<void()> m_onReconnected;
    PreparedStatements m_prepared;
};
