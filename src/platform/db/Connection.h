#pragma once

#include "ParameterMarkers.h"
#include "Params.h"
#include "PgResult.h"

#include "ConnectionLostError.h"

#include <QHash>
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
    // Called when a statement found the link broken and the connection opened again before it.
    void setReconnectedHandler(std::function<void()> handler) { m_onReconnected = std::move(handler); }

    // Runs one statement with bound parameters; raises DatabaseError on any failure.
    PgResult exec(const QString& sql, const std::vector<const Param*>& params = {});
    // The same for a statement the program sends again and again: from its second use on a link it
    // is parsed and planned by the server once, and afterwards only its values travel.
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

    // A statement text with the parameter types it was sent with, and its name once prepared.
    struct Reused {
        std::vector<Oid> types;
        int uses = 0;
        QByteArray name;
    };
    static constexpr int kMostPrepared = 128;

    PgResult send(const QByteArray& sql, const std::vector<const Param*>& params, bool reuse);
    const QByteArray* preparedName(PGconn* conn, const QByteArray& sql, const std::vector<Oid>& types);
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
    // Prepared statements live on the server's side of one link: a new link starts without any.
    QHash<QByteArray, std::vector<Reused>> m_reused;
    std::uint64_t m_reusedGeneration = 0;
    int m_preparedCount = 0;
};
