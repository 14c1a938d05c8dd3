#include "Connection.h"

#include "DatabaseError.h"
#include "DatasetError.h"

#include <QByteArrayList>
#include <QScopeGuard>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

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

// One wording for a broken link wherever it is met, the client library's own reason under it.
QString lostMessage(bool reestablished, const QString& detail)
{
    QString message = QStringLiteral("A conexão com o banco de dados foi perdida.\n");
    message += reestablished ? QStringLiteral("Ela foi restabelecida, mas a operação em andamento não foi concluída.")
                             : QStringLiteral("Não foi possível restabelecê-la; a próxima operação tentará de novo.");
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

}  // namespace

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

void Connection::open()
{
    if (connected())
        return;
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
    settings.emplace_back("connect_timeout", "15");
    // A link that stops answering is given up after about 30 s instead of hanging the window.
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

    std::unique_ptr<PGconn, ConnDeleter> conn(PQconnectdbParams(keywords.data(), values.data(), 0));
    if (!conn)
        throw DatabaseError(QStringLiteral("Sem memória para abrir a conexão com o banco de dados."), {});
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw DatabaseError(trimmedMessage(PQerrorMessage(conn.get())), {});
    PQsetNoticeProcessor(conn.get(), ignoreNotice, nullptr);
    m_conn = std::move(conn);
    m_reopenable = true;
    m_transactionOpen = false;
    m_prepared.forgetLink();
    ++m_generation;
}

void Connection::close() noexcept
{
    m_conn.reset();
    m_reopenable = false;
    m_transactionOpen = false;
}

bool Connection::reopen(QString& whyNot) noexcept
{
    m_conn.reset();
    m_transactionOpen = false;
    try {
        open();
        return true;
    } catch (const std::exception& e) {
        whyNot = QString::fromUtf8(e.what());
        return false;
    }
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
    const char* sqlState = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (!result || !sqlState || PQstatus(m_conn.get()) != CONNECTION_OK) {
        if (PQstatus(m_conn.get()) != CONNECTION_OK)
            raiseLost(trimmedMessage(PQerrorMessage(m_conn.get())));
        throw DatabaseError(trimmedMessage(PQerrorMessage(m_conn.get())), {});
    }
    const QString state = QString::fromLatin1(sqlState);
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

PgResult Connection::exec(const QString& sql, const std::vector<const Param*>& params)
{
    return send(sql.toUtf8(), params, false);
}

PgResult Connection::run(const ParameterMarkers& statement, const std::vector<const Param*>& params)
{
    return send(statement.serverSqlUtf8, params, true);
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

namespace {

bool succeeded(const PgResult& result)
{
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK || status == PGRES_EMPTY_QUERY;
}

bool refusedName(const PGresult* result)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // A table changed under the plan, a name the session lacks, a name it already has.
    return state && (qstrcmp(state, "0A000") == 0 || qstrcmp(state, "26000") == 0 || qstrcmp(state, "42P05") == 0);
}

// Every result of a pipeline up to its end, or up to the break of the link.
std::vector<PgResult> pipelineResults(PGconn* conn)
{
    std::vector<PgResult> results;
    while (PQstatus(conn) == CONNECTION_OK) {
        PgResult result(PQgetResult(conn));
        if (!result) {
            // Between two statements' results; a link that broke ends the wait too.
            if (PQpipelineStatus(conn) == PQ_PIPELINE_OFF)
                break;
            continue;
        }
        if (PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC)
            break;
        results.push_back(std::move(result));
    }
    return results;
}

}  // namespace

PgResult Connection::send(const QByteArray& sql, const std::vector<const Param*>& params, bool reuse)
{
    PGconn* conn = requireConnection();
    const Bound bound(params);
    return m_transactionOpen ? sendInTransaction(conn, sql, bound, reuse) : sendWithLockBound(conn, sql, bound);
}

PgResult Connection::sendInTransaction(PGconn* conn, const QByteArray& sql, const Bound& bound, bool reuse)
{
    using Way = PreparedStatements::Way;
    const PreparedStatements::Plan plan = reuse ? m_prepared.plan(sql, bound.types) : PreparedStatements::Plan{};
    if (plan.way == Way::Prepare)
        prepare(conn, plan.name, sql, bound);
    PgResult result(plan.way == Way::Unnamed ? PQexecParams(conn, sql.constData(), bound.count(), bound.types.data(),
                                                            bound.values.data(), nullptr, nullptr, 0)
                                             : PQexecPrepared(conn, plan.name.constData(), bound.count(),
                                                              bound.values.data(), nullptr, nullptr, 0));
    if (succeeded(result))
        return result;
    if (plan.way != Way::Unnamed && refusedName(result.get()))
        m_prepared.refused(plan.name);
    raiseFromResult(result.get());
}

void Connection::prepare(PGconn* conn, const QByteArray& name, const QByteArray& sql, const Bound& bound)
{
    const PgResult prepared(PQprepare(conn, name.constData(), sql.constData(), bound.count(), bound.types.data()));
    if (!succeeded(prepared)) {
        if (refusedName(prepared.get()))
            m_prepared.refused(name);
        raiseFromResult(prepared.get());
    }
    m_prepared.prepared(name);
}

// Outside a transaction the statement and the lock bound travel together, in one round trip, and run
// in the one implicit transaction that lasts up to the pipeline's end; through a pooler they reach
// the same server session. SET LOCAL is meant for transaction blocks, set_config(..., true) is the
// same for the implicit one.
PgResult Connection::sendWithLockBound(PGconn* conn, const QByteArray& sql, const Bound& bound)
{
    static const QByteArray lockBound =
        "select set_config('lock_timeout', '" + QByteArray::number(kLockTimeoutSeconds) + "s', true)";
    const bool sent = PQenterPipelineMode(conn) &&
                      PQsendQueryParams(conn, lockBound.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) &&
                      PQsendQueryParams(conn, sql.constData(), bound.count(), bound.types.data(), bound.values.data(),
                                        nullptr, nullptr, 0) &&
                      PQpipelineSync(conn);
    std::vector<PgResult> results = sent ? pipelineResults(conn) : std::vector<PgResult>{};
    PQexitPipelineMode(conn);
    for (const PgResult& result : results)
        if (PQresultStatus(result.get()) == PGRES_FATAL_ERROR)
            raiseFromResult(result.get());
    if (results.size() != 2 || !succeeded(results[1]))
        raiseFromResult(nullptr);
    return std::move(results[1]);
}

void Connection::startTransaction()
{
    PGconn* conn = requireConnection();
    // One round trip: the transaction, its lock bound, and the names its server session holds.
    static const QByteArray begin = "BEGIN; SET LOCAL lock_timeout = '" + QByteArray::number(kLockTimeoutSeconds) +
                                    "s'; " + PreparedStatements::kListing;
    PgResult listed(PQexec(conn, begin.constData()));
    if (!listed || PQresultStatus(listed.get()) != PGRES_TUPLES_OK) {
        if (PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_IDLE)
            PgResult(PQexec(conn, "ROLLBACK"));
        raiseFromResult(listed.get());
    }
    m_prepared.transactionBegan(listed.get());
    m_transactionOpen = true;
}

void Connection::endTransaction(const char* command)
{
    const auto over = qScopeGuard([this] {
        m_transactionOpen = false;
        m_prepared.transactionEnded();
    });
    const PgResult result = exec(QString::fromLatin1(command));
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
    using namespace std::chrono_literals;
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
        std::this_thread::sleep_for(200ms);
    }
    return TransactionOutcome::Unknown;
}
