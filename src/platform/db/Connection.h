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
// Statements travel without blocking the program: they are sent through the client library's
// asynchronous calls, and their answers are waited for on the event loop (ServerWait), which keeps
// the windows painted and lets the clerk cancel. A cancel is passed on to the server; a server that
// does not answer it within kCancelGraceSeconds is left, its link closed.
//
// Once open, it outlives a broken link: the next statement opens it again with the same settings and
// goes on, unless a transaction was open, which is gone with the link and is reported as lost. An
// action tries to open a link again once at most, and a link once known to have died is waited for
// kReconnectTimeoutSeconds. Waits are bounded where the network is to blame: a lock is waited for at
// most kLockTimeoutSeconds; a link silent for kSilenceSeconds is checked by reaching the server anew,
// and given up if that fails within kProbeTimeoutSeconds. A statement that merely takes long is never
// cut short.
//
// Nothing is set for the whole session, since a connection pooler in transaction mode shares server
// sessions between clients: the lock bound is set for each transaction (SET LOCAL after BEGIN, and
// for a statement outside one, in the implicit transaction it runs in), and dates are read in
// whatever style the server writes them. With several servers ("db1,db2"), only a writable primary
// is accepted, so that a new link after a failover finds the new primary.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& driverName() const { return m_driverName; }
    void setDriverName(const QString& name) { m_driverName = name; }

    // An empty value removes the parameter, so the client library's built-in default applies.
    void setParam(const QString& name, const QString& value);
    QString param(const QString& name) const;
    bool hasParam(const QString& name) const;

    static constexpr int kLockTimeoutSeconds = 15;
    static constexpr int kConnectTimeoutSeconds = 15;
    static constexpr int kReconnectTimeoutSeconds = 5;
    static constexpr int kSilenceSeconds = 10;
    static constexpr int kProbeTimeoutSeconds = 10;
    static constexpr int kCancelGraceSeconds = 5;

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

    // Inside a transaction, statements can be sent one after another without waiting for each
    // answer (the client library's pipeline mode), named as run() names them; the answers are read
    // in order by awaitQueued, which must come before any other statement.
    void queue(const ParameterMarkers& statement, const std::vector<const Param*>& params);
    std::size_t queuedCount() const { return m_queued.size(); }
    // Waits for the answers of every queued statement and hands each, in the order they were queued,
    // to `answered`. The first statement the server refused ends it: its error is raised as run()
    // raises it, after the answers before it were handed on. Whatever `answered` throws is raised once
    // every answer has arrived.
    void awaitQueued(const std::function<void(PgResult)>& answered);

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
    using Link = std::unique_ptr<PGconn, ConnDeleter>;

    struct Bound;
    // A statement sent and not yet answered; one that is prepared first has two answers.
    struct Queued {
        bool preparedFirst = false;
        QByteArray name;
    };
    enum class LateCancel { Cancels, Ignored };
    // One exchange with the server: the link is busy, and no cancel has been passed on yet.
    class Exchange {
    public:
        Exchange(Connection& connection, LateCancel lateCancel);
        ~Exchange();
        Exchange(const Exchange&) = delete;
        Exchange& operator=(const Exchange&) = delete;

    private:
        Connection& m_connection;
    };

    Link connectLink(int timeoutSeconds);
    bool serverAnswers();
    PgResult send(const QByteArray& sql, const std::vector<const Param*>& params, bool reuse,
                  LateCancel lateCancel = LateCancel::Cancels);
    void sendCommand(const QByteArray& sql, const Bound& bound, bool reuse);
    std::vector<PgResult> syncAndCollect();
    PgResult nextResult();
    PgResult answerOfStatement();
    void awaitAnswer();
    void passCancelOn();
    [[noreturn]] void leaveUnansweredCancel();
    [[noreturn]] void leaveSilentLink();
    void endTransaction(const char* command);
    void discardTransaction() noexcept;
    PGconn* requireConnection();
    bool linkBroken();
    bool reopen(QString& whyNot) noexcept;
    void forgetLink() noexcept;
    [[noreturn]] void raiseLost(const QString& detail);
    [[noreturn]] void raiseFromResult(const PGresult* result);

    QString m_driverName;
    std::vector<std::pair<QString, QString>> m_params;
    Link m_conn;
    bool m_reopenable = false;
    bool m_transactionOpen = false;
    std::uint64_t m_generation = 0;
    std::function<void()> m_onReconnected;
    PreparedStatements m_prepared;
    std::vector<Queued> m_queued;
    // An operation is under way on the link: a statement met meanwhile (a timer's) must not interleave.
    bool m_busy = false;
    // The clerk's cancel was passed on to the server during the present operation.
    bool m_cancelSent = false;
    LateCancel m_lateCancel = LateCancel::Cancels;
    // The action whose attempt to open the link again failed, and why.
    std::uint64_t m_failedReopenAction = 0;
    QString m_failedReopenReason;
};
