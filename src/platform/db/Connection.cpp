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
    const QByteArray options =
        QByteArrayLiteral("-c DateStyle=ISO,DMY -c lock_timeout=") + QByteArray::number(kLockTimeoutSeconds) + "s";
    settings.emplace_back("options", options);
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

PgResult Connection::send(const QByteArray& sql, const std::vector<const Param*>& params, bool reuse)
{
    PGconn* conn = requireConnection();
    // Every value's text goes into one buffer, each followed by the NUL the client library reads up to.
    std::vector<Oid> types;
    std::vector<qsizetype> starts;
    QByteArray texts;
    texts.reserve(static_cast<qsizetype>(16 * params.size()));
    types.reserve(params.size());
    starts.reserve(params.size());
    for (const Param* param : params) {
        types.push_back(param->typeOid());
        starts.push_back(param->isNull() ? -1 : texts.size());
        param->appendServerText(texts);
        texts.append('\0');
    }
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const qsizetype start : starts)
        values.push_back(start < 0 ? nullptr : texts.constData() + start);
    const int count = static_cast<int>(params.size());
    const QByteArray* name = reuse ? preparedName(conn, sql, types) : nullptr;
    PgResult result(name ? PQexecPrepared(conn, name->constData(), count, values.data(), nullptr, nullptr, 0)
                         : PQexecParams(conn, sql.constData(), count, types.data(), values.data(), nullptr, nullptr, 0));
    ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    // A table changed under a prepared statement whose result it shapes: the server refuses to run
    // the old plan. Outside a transaction the statement is simply sent afresh.
    if (name && status == PGRES_FATAL_ERROR && PQstatus(conn) == CONNECTION_OK &&
        qstrcmp(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE), "0A000") == 0) {
        m_reused.remove(sql);
        if (!m_transactionOpen) {
            result = PgResult(
                PQexecParams(conn, sql.constData(), count, types.data(), values.data(), nullptr, nullptr, 0));
            status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        }
    }
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY)
        raiseFromResult(result.get());
    return result;
}

// A text is prepared on its second use, so statements made up once (a search key written into the
// text) do not pile up on the server; at most kMostPrepared are kept per link.
const QByteArray* Connection::preparedName(PGconn* conn, const QByteArray& sql, const std::vector<Oid>& types)
{
    if (m_reusedGeneration != m_generation) {
        m_reused.clear();
        m_preparedCount = 0;
        m_reusedGeneration = m_generation;
    }
    if (m_reused.size() > 4 * kMostPrepared)
        m_reused.removeIf([](QHash<QByteArray, std::vector<Reused>>::iterator entry) {
            return std::all_of(entry->begin(), entry->end(), [](const Reused& r) { return r.name.isEmpty(); });
        });
    std::vector<Reused>& variants = m_reused[sql];
    auto found = std::find_if(variants.begin(), variants.end(), [&](const Reused& r) { return r.types == types; });
    if (found == variants.end()) {
        variants.push_back({types, 1, {}});
        return nullptr;
    }
    if (!found->name.isEmpty())
        return &found->name;
    if (++found->uses < 2 || m_preparedCount >= kMostPrepared)
        return nullptr;
    const QByteArray name = "quelvar_" + QByteArray::number(m_preparedCount + 1);
    const PgResult prepared(
        PQprepare(conn, name.constData(), sql.constData(), static_cast<int>(types.size()), types.data()));
    if (!prepared || PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
        raiseFromResult(prepared.get());
    ++m_preparedCount;
    found->name = name;
    return &found->name;
}

void Connection::startTransaction()
{
    exec(QStringLiteral("BEGIN"));
    m_transactionOpen = true;
}

// The transaction stays open until its COMMIT or ROLLBACK has been answered: a link found broken
// before either is sent must not be replaced quietly, or a COMMIT on the new link would "succeed".
void Connection::commit()
{
    const auto over = qScopeGuard([this] { m_transactionOpen = false; });
    const PgResult result = exec(QStringLiteral("COMMIT"));
    if (std::strcmp(PQcmdStatus(result.get()), "COMMIT") != 0)
        throw DatabaseError(QStringLiteral("O servidor desfez a transação; nada foi gravado."), {});
}

void Connection::rollback()
{
    const auto over = qScopeGuard([this] { m_transactionOpen = false; });
    exec(QStringLiteral("ROLLBACK"));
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
