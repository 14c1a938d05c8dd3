#include "Connection.h"

#include "CancelledError.h"
#include "DatabaseError.h"
#include "DatasetError.h"
#include "ServerWait.h"

#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScopeGuard>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

extern char** environ;

namespace {

// Parameter names of the connection and the client library's keywords they stand for.
constexpr std::pair<const char*, const char*> keywordOf[] = {
    {"server", "host"}, {"port", "port"}, {"user_name", "user"}, {"password", "password"}, {"database", "dbname"},
};

const char* keywordFor(const QString& name)
{
    for (const auto& [param, keyword] : keywordOf)
        if (name.compare(QLatin1String(param), Qt::CaseInsensitive) == 0)
            return keyword;
    return nullptr;
}

// The client library fills every keyword we leave unset from PG* variables, and reads PGSERVICE
// even when everything is explicit.
void forgetPgEnvironment()
{
    QByteArrayList names;
    for (char** entry = environ; entry && *entry; ++entry) {
        if (std::strncmp(*entry, "PG", 2) == 0) {
            const char* equals = std::strchr(*entry, '=');
            names.append(QByteArray(*entry, equals ? equals - *entry : static_cast<qsizetype>(std::strlen(*entry))));
        }
    }
    for (const QByteArray& name : names)
        unsetenv(name.constData());
}

void ignoreNotice(void*, const char*) {}

QString trimmedMessage(const char* message)
{
    return QString::fromUtf8(message ? message : "").trimmed();
}

QString reestablishedOrNot(bool reestablished)
{
    return reestablished ? QStringLiteral("Ela foi restabelecida, mas a operação em andamento não foi concluída.")
                         : QStringLiteral("Não foi possível restabelecê-la; a próxima operação tentará de novo.");
}

// One wording for a broken link wherever it is met, the client library's own reason under it.
QString lostMessage(bool reestablished, const QString& detail)
{
    QString message =
        QStringLiteral("A conexão com o banco de dados foi perdida.\n") + reestablishedOrNot(reestablished);
    if (!detail.isEmpty())
        message += u'\n' + detail;
    return message;
}

// A Portuguese first line for the failures a clerk meets most; the server's text stays below it.
QString kindOfFailure(const QString& sqlState)
{
    if (sqlState == QLatin1String("55P03"))
        return QStringLiteral(
                   "Outra operação está usando estes dados e não os liberou em %1 segundos; "
                   "a operação foi cancelada e nada dela foi gravado.")
            .arg(Connection::kLockTimeoutSeconds);
    // Integrity constraints, and triggers that raise an error to refuse a row.
    if (sqlState.startsWith(QLatin1String("23")) || sqlState == QLatin1String("P0001"))
        return QStringLiteral("O banco de dados recusou o registro por uma de suas regras.");
    return {};
}

bool succeeded(const PGresult* result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK || status == PGRES_EMPTY_QUERY;
}

bool refusedName(const PGresult* result)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // A table changed under the plan, a name the session lacks, a name it already has.
    return state && (qstrcmp(state, "0A000") == 0 || qstrcmp(state, "26000") == 0 || qstrcmp(state, "42P05") == 0);
}

bool endsTheSession(const PGresult* result)
{
    const char* severity = result ? PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED) : nullptr;
    return severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0);
}

const QByteArray& lockBound()
{
    static const QByteArray text =
        "select set_config('lock_timeout', '" + QByteArray::number(Connection::kLockTimeoutSeconds) + "s', true)";
    return text;
}

// The server is asked to stop the statement from a thread of its own: the request opens a link of
// its own, and a network that swallows it must not hold the program.
void requestServerCancel(PGconn* conn)
{
    PGcancel* cancel = PQgetCancel(conn);
    if (!cancel)
        return;
    std::thread([cancel] {
        char why[256];
        PQcancel(cancel, why, sizeof why);
        PQfreeCancel(cancel);
    }).detach();
}

}  // namespace

Connection::~Connection() = default;

void Connection::setParam(const QString& name, const QString& value)
{
    if (!keywordFor(name))
        throw DatasetError(QStringLiteral("Unknown connection parameter '%1'").arg(name));
    std::erase_if(m_params, [&](const auto& entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
    if (!value.isEmpty())
        m_params.emplace_back(name, value);
}

QString Connection::param(const QString& name) const
{
    for (const auto& [key, value] : m_params)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool Connection::hasParam(const QString& name) const
{
    return !param(name).isEmpty();
}

// A new link, opened on the event loop within `timeoutSeconds`.
Connection::Link Connection::connectLink(int timeoutSeconds)
{
    forgetPgEnvironment();
    std::vector<std::pair<const char*, QByteArray>> settings;
    for (const auto& [name, value] : m_params)
        settings.emplace_back(keywordFor(name), value.toUtf8());
    // A path below a file can never exist, so no password file is ever read.
    settings.emplace_back("passfile", "/dev/null/no-password-file");
    settings.emplace_back("client_encoding", "UTF8");
    // Of several servers, the one that takes writes: after a failover the old primary may be back as
    // a standby, or read-only, and an order could never be written there.
    if (param(QStringLiteral("server")).contains(u','))
        settings.emplace_back("target_session_attrs", "read-write");
    settings.emplace_back("application_name", "Quelvar");
    // A link that stops answering is noticed by the system within about 30 s as well.
    settings.emplace_back("keepalives", "1");
    settings.emplace_back("keepalives_idle", "10");
    settings.emplace_back("keepalives_interval", "5");
    settings.emplace_back("keepalives_count", "3");
    settings.emplace_back("tcp_user_timeout", "30000");
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [keyword, value] : settings) {
        keywords.push_back(keyword);
        values.push_back(value.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);

    Link conn(PQconnectStartParams(keywords.data(), values.data(), 0));
    if (!conn)
        throw DatabaseError(QStringLiteral("Sem memória para abrir a conexão com o banco de dados."), {});
    const QDeadlineTimer deadline(timeoutSeconds * 1000);
    for (PostgresPollingStatusType polling = PGRES_POLLING_WRITING; polling != PGRES_POLLING_OK;
         polling = PQconnectPoll(conn.get())) {
        if (polling == PGRES_POLLING_FAILED || PQstatus(conn.get()) == CONNECTION_BAD || PQsocket(conn.get()) < 0)
            throw DatabaseError(trimmedMessage(PQerrorMessage(conn.get())), {});
        const auto waited = ServerWait::forSocket(PQsocket(conn.get()), polling == PGRES_POLLING_WRITING, deadline);
        if (waited == ServerWait::Outcome::Cancelled)
            throw CancelledError();
        if (waited == ServerWait::Outcome::TimedOut)
            throw DatabaseError(QStringLiteral("O servidor não respondeu em %1 segundos.").arg(timeoutSeconds), {});
    }
    PQsetNoticeProcessor(conn.get(), ignoreNotice, nullptr);
    if (PQsetnonblocking(conn.get(), 1) != 0)
        throw DatabaseError(trimmedMessage(PQerrorMessage(conn.get())), {});
    return conn;
}

void Connection::open()
{
    if (connected())
        return;
    const ServerWait::Action action;
    Link conn = connectLink(m_reopenable ? kReconnectTimeoutSeconds : kConnectTimeoutSeconds);
    m_conn = std::move(conn);
    m_reopenable = true;
    m_transactionOpen = false;
    m_queued.clear();
    m_prepared.forgetLink();
    ++m_generation;
}

void Connection::close() noexcept
{
    forgetLink();
    m_reopenable = false;
}

void Connection::forgetLink() noexcept
{
    m_conn.reset();
    m_transactionOpen = false;
    m_queued.clear();
}

// Once per action: a network that is down is not waited for again and again by one click.
bool Connection::reopen(QString& whyNot) noexcept
{
    forgetLink();
    if (m_failedReopenAction == ServerWait::actionId()) {
        whyNot = m_failedReopenReason;
        return false;
    }
    try {
        open();
        m_failedReopenAction = 0;
        return true;
    } catch (const std::exception& e) {
        whyNot = QString::fromUtf8(e.what());
    }
    m_failedReopenAction = ServerWait::actionId();
    m_failedReopenReason = whyNot;
    return false;
}

void Connection::raiseLost(const QString& detail)
{
    QString whyNot;
    const bool back = reopen(whyNot);
    throw ConnectionLostError(lostMessage(back, detail), detail, back);
}

// Reads what the server may have sent while we were idle: a backend that was ended says so, and a
// closed socket shows up here rather than under the next statement.
bool Connection::linkBroken()
{
    if (!m_conn)
        return true;
    PGconn* conn = m_conn.get();
    // An ended backend sends its farewell first and closes the socket after it: read until the
    // socket has nothing more to give, a few reads at most.
    for (int read = 0; read < 8 && PQstatus(conn) == CONNECTION_OK; ++read) {
        pollfd socket{PQsocket(conn), POLLIN, 0};
        if (::poll(&socket, 1, 0) <= 0 || !PQconsumeInput(conn))
            break;
    }
    return PQstatus(conn) != CONNECTION_OK;
}

bool Connection::connected() const
{
    return m_conn && PQstatus(m_conn.get()) == CONNECTION_OK;
}

bool Connection::datesDayFirst() const
{
    const char* style = m_conn ? PQparameterStatus(m_conn.get(), "DateStyle") : nullptr;
    return style && std::strstr(style, "DMY");
}

PGconn* Connection::requireConnection()
{
    if (!m_reopenable)
        throw DatabaseError(QStringLiteral("Sem conexão com o banco de dados."), {});
    if (m_busy)
        throw DatabaseError(QStringLiteral("O programa ainda espera o servidor por outra operação."), {});
    // Inside a transaction a broken link ends the work anyway, and the statement itself finds it.
    if (m_conn && m_transactionOpen && PQstatus(m_conn.get()) == CONNECTION_OK)
        return m_conn.get();
    if (!linkBroken())
        return m_conn.get();
    const QString detail = m_conn ? trimmedMessage(PQerrorMessage(m_conn.get())) : QString();
    // A transaction does not survive its link: carrying on would write the rest on its own.
    if (m_transactionOpen)
        raiseLost(detail);
    QString whyNot;
    if (!reopen(whyNot)) {
        const QString reason = whyNot.isEmpty() ? detail : whyNot;
        throw ConnectionLostError(lostMessage(false, reason), reason, false);
    }
    if (m_onReconnected)
        m_onReconnected();
    return m_conn.get();
}

void Connection::raiseFromResult(const PGresult* result)
{
    if (!m_conn || PQstatus(m_conn.get()) != CONNECTION_OK)
        raiseLost(m_conn ? trimmedMessage(PQerrorMessage(m_conn.get())) : QString());
    const char* sqlState = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (!sqlState)
        throw DatabaseError(trimmedMessage(result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn.get())), {});
    const QString state = QString::fromLatin1(sqlState);
    if (m_cancelSent && state == QLatin1String("57014"))
        throw CancelledError();
    QString message = kindOfFailure(state);
    if (!message.isEmpty())
        message += u'\n';
    message += trimmedMessage(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    for (const int extra : {PG_DIAG_MESSAGE_DETAIL, PG_DIAG_MESSAGE_HINT}) {
        const QString text = trimmedMessage(PQresultErrorField(result, extra));
        if (!text.isEmpty())
            message += u'\n' + text;
    }
    throw DatabaseError(message, state);
}

// The values of one statement as the client library takes them: every text in one buffer, each
// followed by the NUL the library reads up to.
struct Connection::Bound {
    explicit Bound(const std::vector<const Param*>& params)
    {
        std::vector<qsizetype> starts;
        texts.reserve(static_cast<qsizetype>(16 * params.size()));
        types.reserve(params.size());
        starts.reserve(params.size());
        for (const Param* param : params) {
            types.push_back(param->typeOid());
            starts.push_back(param->isNull() ? -1 : texts.size());
            param->appendServerText(texts);
            texts.append('\0');
        }
        values.reserve(params.size());
        for (const qsizetype start : starts)
            values.push_back(start < 0 ? nullptr : texts.constData() + start);
    }
    int count() const { return static_cast<int>(types.size()); }

    std::vector<Oid> types;
    QByteArray texts;
    std::vector<const char*> values;
};

// Waits until the client library holds a whole answer or the link broke, sending meanwhile what it
// still has to send. The clerk's cancel is passed on to the server, and a server that then stays
// silent is left; a link silent for long is checked by reaching the server anew.
void Connection::awaitAnswer()
{
    PGconn* conn = m_conn.get();
    QElapsedTimer silence;
    silence.start();
    QDeadlineTimer grace(QDeadlineTimer::Forever);
    for (;;) {
        const int unsent = PQflush(conn);
        if (unsent < 0 || (unsent == 0 && !PQisBusy(conn)))
            return;
        if (ServerWait::takeCancel() && !m_cancelSent) {
            passCancelOn();
            grace.setRemainingTime(kCancelGraceSeconds * 1000);
        }
        QDeadlineTimer deadline(std::max<qint64>(0, kSilenceSeconds * 1000 - silence.elapsed()));
        deadline = std::min(deadline, grace);
        const ServerWait::Outcome waited = ServerWait::forSocket(PQsocket(conn), unsent == 1, deadline);
        if (waited == ServerWait::Outcome::Ready) {
            silence.restart();
            if (!PQconsumeInput(conn))
                return;
        } else if (waited == ServerWait::Outcome::TimedOut) {
            if (grace.hasExpired())
                leaveUnansweredCancel();
            if (silence.elapsed() >= kSilenceSeconds * 1000) {
                if (!serverAnswers())
                    leaveSilentLink();
                silence.restart();
            }
        }
    }
}

void Connection::passCancelOn()
{
    m_cancelSent = true;
    requestServerCancel(m_conn.get());
}

// Whether the server can still be reached on a link of its own: a refusal in the server's own words
// counts as an answer. A cancel asked for meanwhile is kept for the link that waits.
bool Connection::serverAnswers()
{
    try {
        connectLink(kProbeTimeoutSeconds);
        return true;
    } catch (const CancelledError&) {
        if (!m_cancelSent)
            passCancelOn();
        return true;
    } catch (const DatabaseError& e) {
        return e.message().contains(QLatin1String("FATAL"));
    }
}

// The server did not stop the statement when asked: the link is closed, which ends whatever the
// server was doing for it (a transaction is rolled back), and the action is over. A COMMIT may have
// been carried out, and is reported as a lost link, whose outcome the transaction asks for.
void Connection::leaveUnansweredCancel()
{
    const QString detail =
        QStringLiteral("O servidor não respondeu ao cancelamento em %1 segundos, e a conexão foi fechada.")
            .arg(kCancelGraceSeconds);
    if (m_lateCancel == LateCancel::Ignored)
        raiseLost(detail);
    QString whyNot;
    const bool back = reopen(whyNot);
    throw CancelledError(detail + u' ' + reestablishedOrNot(back));
}

void Connection::leaveSilentLink()
{
    raiseLost(QStringLiteral("O servidor não respondeu por %1 segundos e não pôde ser alcançado de novo.")
                  .arg(kSilenceSeconds));
}

// The next result the server sent, once it is whole; null at the end of one statement's results (in a
// pipeline) or of all of them (outside one).
PgResult Connection::nextResult()
{
    awaitAnswer();
    if (PQstatus(m_conn.get()) != CONNECTION_OK)
        raiseLost(trimmedMessage(PQerrorMessage(m_conn.get())));
    PgResult result(PQgetResult(m_conn.get()));
    // A session the server (or a pooler) ends says so with a FATAL error, then closes the link; what
    // was sent and not yet answered is gone with it.
    if (endsTheSession(result.get()))
        raiseLost(trimmedMessage(PQresultErrorMessage(result.get())));
    return result;
}

// One statement's answer: its first error, or else its last result. A server that goes away may
// send more than one error for a statement before the link closes.
PgResult Connection::answerOfStatement()
{
    PgResult answer;
    for (PgResult result; (result = nextResult());)
        if (!answer || succeeded(answer.get()))
            answer = std::move(result);
    if (!answer)
        throw DatabaseError(QStringLiteral("O servidor deixou de dar as respostas esperadas."), {});
    return answer;
}

void Connection::sendCommand(const QByteArray& sql, const Bound& bound, bool reuse)
{
    using Way = PreparedStatements::Way;
    PGconn* conn = m_conn.get();
    if (PQpipelineStatus(conn) == PQ_PIPELINE_OFF && !PQenterPipelineMode(conn))
        raiseFromResult(nullptr);
    const PreparedStatements::Plan plan = reuse ? m_prepared.plan(sql, bound.types) : PreparedStatements::Plan{};
    bool sent = true;
    if (plan.way == Way::Prepare) {
        sent = PQsendPrepare(conn, plan.name.constData(), sql.constData(), bound.count(), bound.types.data());
        m_prepared.prepared(plan.name);
    }
    if (plan.way == Way::Unnamed)
        sent = sent && PQsendQueryParams(conn, sql.constData(), bound.count(), bound.types.data(), bound.values.data(),
                                         nullptr, nullptr, 0);
    else
        sent = sent && PQsendQueryPrepared(conn, plan.name.constData(), bound.count(), bound.values.data(), nullptr,
                                           nullptr, 0);
    if (!sent)
        raiseFromResult(nullptr);
    m_queued.push_back({plan.way == Way::Prepare, plan.name});
}

// Ends the pipeline and reads every answer up to its end: one per statement sent, the preparation's
// when it failed, otherwise the statement's own.
std::vector<PgResult> Connection::syncAndCollect()
{
    PGconn* conn = m_conn.get();
    if (!PQpipelineSync(conn))
        raiseFromResult(nullptr);
    // A link that breaks meanwhile forgets what it had queued.
    const std::vector<Queued> sent = std::exchange(m_queued, {});
    std::vector<PgResult> answers;
    answers.reserve(sent.size());
    for (const Queued& queued : sent) {
        PgResult prepared = queued.preparedFirst ? answerOfStatement() : nullptr;
        PgResult answer = answerOfStatement();
        if (prepared && !succeeded(prepared.get()))
            answer = std::move(prepared);
        if (!queued.name.isEmpty() && refusedName(answer.get()))
            m_prepared.refused(queued.name);
        answers.push_back(std::move(answer));
    }
    const PgResult sync = nextResult();
    if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC || !PQexitPipelineMode(conn))
        throw DatabaseError(QStringLiteral("O servidor deixou de dar as respostas esperadas."), {});
    return answers;
}

PgResult Connection::exec(const QString& sql, const std::vector<const Param*>& params)
{
    return send(sql.toUtf8(), params, false);
}

PgResult Connection::run(const ParameterMarkers& statement, const std::vector<const Param*>& params)
{
    return send(statement.serverSqlUtf8, params, true);
}

Connection::Exchange::Exchange(Connection& connection, LateCancel lateCancel) : m_connection(connection)
{
    m_connection.m_busy = true;
    m_connection.m_cancelSent = false;
    m_connection.m_lateCancel = lateCancel;
}

Connection::Exchange::~Exchange()
{
    m_connection.m_busy = false;
    m_connection.m_cancelSent = false;
}

// One statement and its answer. Outside a transaction it travels with the lock bound, in one round
// trip, and both run in the one implicit transaction that lasts up to the pipeline's end; through a
// pooler they reach the same server session. SET LOCAL is meant for transaction blocks,
// set_config(..., true) is the same for the implicit one.
PgResult Connection::send(const QByteArray& sql, const std::vector<const Param*>& params, bool reuse,
                          LateCancel lateCancel)
{
    if (!m_queued.empty())
        throw DatasetError(QStringLiteral("Statements were queued and not awaited"));
    const ServerWait::Action action;
    requireConnection();
    const Bound bound(params);
    const Exchange exchange(*this, lateCancel);
    if (!m_transactionOpen)
        sendCommand(lockBound(), Bound({}), false);
    sendCommand(sql, bound, reuse);
    std::vector<PgResult> answers = syncAndCollect();
    for (const PgResult& answer : answers)
        if (!succeeded(answer.get()))
            raiseFromResult(answer.get());
    if (m_cancelSent && lateCancel == LateCancel::Cancels)
        throw CancelledError();
    return std::move(answers.back());
}

void Connection::queue(const ParameterMarkers& statement, const std::vector<const Param*>& params)
{
    if (!m_transactionOpen)
        throw DatasetError(QStringLiteral("Statements are queued only inside a transaction"));
    requireConnection();
    sendCommand(statement.serverSqlUtf8, Bound(params), true);
}

void Connection::awaitQueued(const std::function<void(PgResult)>& answered)
{
    if (m_queued.empty())
        return;
    const ServerWait::Action action;
    const Exchange exchange(*this, LateCancel::Cancels);
    std::vector<PgResult> answers = syncAndCollect();
    for (PgResult& answer : answers) {
        if (!succeeded(answer.get()))
            raiseFromResult(answer.get());
        answered(std::move(answer));
    }
    if (m_cancelSent)
        throw CancelledError();
}

void Connection::startTransaction()
{
    const ServerWait::Action action;
    PGconn* conn = requireConnection();
    const Exchange exchange(*this, LateCancel::Cancels);
    // One round trip: the transaction, its lock bound, and the names its server session holds.
    static const QByteArray begin = "BEGIN; SET LOCAL lock_timeout = '" + QByteArray::number(kLockTimeoutSeconds) +
                                    "s'; " + PreparedStatements::kListing;
    if (!PQsendQuery(conn, begin.constData()))
        raiseFromResult(nullptr);
    PgResult listed;
    PgResult failed;
    for (PgResult result; (result = nextResult());) {
        if (succeeded(result.get()))
            listed = std::move(result);
        else if (!failed)
            failed = std::move(result);
    }
    if (failed || !listed || PQresultStatus(listed.get()) != PGRES_TUPLES_OK || m_cancelSent) {
        if (PQtransactionStatus(conn) != PQTRANS_IDLE)
            discardTransaction();
        if (!failed && m_cancelSent)
            throw CancelledError();
        raiseFromResult(failed.get());
    }
    m_prepared.transactionBegan(listed.get());
    m_transactionOpen = true;
}

// A transaction begun in a round trip that then failed: it is undone on the spot, whatever follows.
void Connection::discardTransaction() noexcept
{
    try {
        if (PQsendQuery(m_conn.get(), "ROLLBACK"))
            while (nextResult()) {
            }
    } catch (...) {
        // A link that broke has ended the transaction with it.
    }
}

void Connection::endTransaction(const char* command)
{
    const auto over = qScopeGuard([this] {
        m_transactionOpen = false;
        m_prepared.transactionEnded();
    });
    // Once the server was asked to commit or roll back, what it answers stands, a cancel or not.
    const PgResult result = send(QByteArray(command), {}, false, LateCancel::Ignored);
    if (std::strcmp(command, "COMMIT") == 0 && std::strcmp(PQcmdStatus(result.get()), "COMMIT") != 0)
        throw DatabaseError(QStringLiteral("O servidor desfez a transação; nada foi gravado."), {});
}

// The transaction stays open until its COMMIT or ROLLBACK has been answered: a link found broken
// before either is sent must not be replaced quietly, or a COMMIT on the new link would "succeed".
void Connection::commit()
{
    endTransaction("COMMIT");
}

void Connection::rollback()
{
    endTransaction("ROLLBACK");
}

bool Connection::inTransaction() const
{
    if (!m_conn)
        return false;
    const PGTransactionStatusType status = PQtransactionStatus(m_conn.get());
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

QString Connection::currentTransactionId()
{
    const PgResult result = exec(QStringLiteral("select pg_current_xact_id()::text"));
    return QString::fromLatin1(PQgetvalue(result.get(), 0, 0));
}

TransactionOutcome Connection::transactionOutcome(const QString& transactionId)
{
    Param id;
    id.setText(transactionId);
    // A backend whose client vanished may still be finishing the COMMIT for a few seconds.
    for (int attempt = 0; attempt < 50; ++attempt) {
        QString status;
        try {
            const PgResult result = exec(QStringLiteral("select pg_xact_status(cast($1 as xid8))"), {&id});
            status = QString::fromLatin1(PQgetvalue(result.get(), 0, 0));
        } catch (const std::exception&) {
            return TransactionOutcome::Unknown;
        }
        if (status == QLatin1String("committed"))
            return TransactionOutcome::Committed;
        if (status == QLatin1String("aborted"))
            return TransactionOutcome::RolledBack;
        if (status != QLatin1String("in progress"))
            return TransactionOutcome::Unknown;
        if (ServerWait::forSocket(-1, false, QDeadlineTimer(200)) == ServerWait::Outcome::Cancelled)
            return TransactionOutcome::Unknown;
    }
    return TransactionOutcome::Unknown;
}
