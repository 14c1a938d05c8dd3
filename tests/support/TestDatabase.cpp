/*
 * Builds each test database on the sandbox server: settings come from environment variables, an
 * admin connection to the postgres database creates a uniquely named copy of the template and
 * later drops it, and one libpq connection kept open serves exec, column and scalar. Session opens
 * further connections to the same database, and configure hands the same settings to the program's
 * Connection.
 */
#include "TestDatabase.h"

#include "Connection.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace {

QString requiredEnv(const char* name)
{
    const char* value = std::getenv(name);
    // An empty value is refused like an unset one.
    if (!value || !*value)
        throw std::runtime_error(std::string(name) + " is not set: run the tests through scripts/test");
    return QString::fromUtf8(value);
}

PGconn* connectTo(const QString& database)
{
    const QByteArray host = TestDatabase::host().toUtf8(), port = TestDatabase::port().toUtf8(),
                     user = TestDatabase::user().toUtf8(), password = TestDatabase::password().toUtf8(),
                     dbname = database.toUtf8();
    const char* keywords[] = {"host", "port", "user", "password", "dbname", nullptr};
    // Both arrays end in nullptr; the QByteArrays above must outlive the call, and expand_dbname 0
    // keeps dbname a plain name.
    const char* values[] = {host.constData(),     port.constData(),   user.constData(),
                            password.constData(), dbname.constData(), nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(conn);
        // A failed connection still has to be freed, after its message is copied.
        PQfinish(conn);
        throw std::runtime_error("test database: " + message);
    }
    // Server notices are dropped instead of printed.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    return conn;
}

void run(PGconn* conn, const QString& sql)
{
    PGresult* result = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    // The message is copied before PQclear frees the result; the error adds at most the first 400
    // characters of the SQL.
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error("test database: " + message + "\n" + sql.left(400).toStdString());
}

}  // namespace

QString TestDatabase::host()
{
    return requiredEnv("QUELVAR_PG_HOST");
}
QString TestDatabase::port()
{
    return requiredEnv("QUELVAR_PG_PORT");
}
TestDatabase::Route TestDatabase::programRoute()
{
    const QByteArray route = qgetenv("QUELVAR_PG_ROUTE");
    // Only an exact match counts; an unset variable gives Direct.
    if (route == "transaction")
        return Route::PgBouncerTransaction;
    if (route == "session")
        return Route::PgBouncerSession;
    return Route::Direct;
}

QString TestDatabase::port(Route route)
{
    switch (route) {
        case Route::PgBouncerTransaction:
            return requiredEnv("QUELVAR_PGBOUNCER_TRANSACTION_PORT");
        case Route::PgBouncerSession:
            return requiredEnv("QUELVAR_PGBOUNCER_SESSION_PORT");
        case Route::Direct:
            break;
    }
    return port();
}

QString TestDatabase::user()
{
    return requiredEnv("QUELVAR_PG_USER");
}
QString TestDatabase::password()
{
    return requiredEnv("QUELVAR_PG_PASSWORD");
}

TestDatabase::TestDatabase()
{
    static std::atomic<int> counter{0};
    // The pid and a per-process counter keep names apart across parallel test processes and across
    // suites in one process, as quelvar_test_4242_0 then quelvar_test_4242_1; the name is
    // lowercase, so it can stand unquoted in SQL.
    m_name = QStringLiteral("quelvar_test_%1_%2").arg(getpid()).arg(counter++);
    PGconn* admin = connectTo(QStringLiteral("postgres"));
    try {
        run(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, requiredEnv("QUELVAR_PG_TEMPLATE")));
    } catch (...) {
        // The admin connection is finished on the failing path too.
        PQfinish(admin);
        throw;
    }
    PQfinish(admin);
    m_conn = connectTo(m_name);
}

TestDatabase::~TestDatabase()
{
    // The own connection closes first, and FORCE ends any other still on the database, such as the
    // program's or a Session's.
    PQfinish(m_conn);
    try {
        PGconn* admin = connectTo(QStringLiteral("postgres"));
        run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        PQfinish(admin);
    } catch (const std::exception&) {
        // The sandbox is removed whole at the end of the run.
    }
}

void TestDatabase::configure(Connection& connection, Route route) const
{
    connection.setParam(QStringLiteral("server"), host());
    // Only the port depends on the route; host, user and password are the same for every route.
    connection.setParam(QStringLiteral("port"), port(route));
    connection.setParam(QStringLiteral("user_name"), user());
    connection.setParam(QStringLiteral("password"), password());
    connection.setParam(QStringLiteral("database"), m_name);
}

void TestDatabase::exec(const QString& sql) const
{
    run(m_conn, sql);
}

void TestDatabase::execFile(const QString& relativePath) const
{
    // The path is taken from the source tree, not from the working directory.
    QFile file(QStringLiteral(QUELVAR_SOURCE_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + relativePath.toStdString());
    exec(QString::fromUtf8(file.readAll()));
}

QStringList TestDatabase::column(const QString& sql) const
{
    PGresult* result = PQexec(m_conn, sql.toUtf8().constData());
    // A statement that returns no rows, like an UPDATE, throws here too.
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const std::string message = PQresultErrorMessage(result);
        PQclear(result);
        throw std::runtime_error("test database: " + message);
    }
    QStringList values;
    for (int row = 0; row < PQntuples(result); ++row)
        values.append(PQgetisnull(result, row, 0) ? QStringLiteral("<null>")
                                                  : QString::fromUtf8(PQgetvalue(result, row, 0)));
    PQclear(result);
    return values;
}

QString TestDatabase::scalar(const QString& sql) const
{
    const QStringList values = column(sql);
    // No rows give an empty QString.
    return values.isEmpty() ? QString() : values.first();
}

void TestDatabase::reset() const
{
    exec(
        QStringLiteral("TRUNCATE nf, nfi, par, opnf, cli, plpg, clitc, tc, pv, pvi; "
                       "ALTER SEQUENCE pv_pvcod_seq RESTART WITH 1"));
}

void TestDatabase::logStatements(bool on) const
{
    // A per-database setting applies to connections opened after it, not to those already open.
    exec(QStringLiteral("alter database %1 set log_statement = '%2'").arg(m_name, QLatin1String(on ? "all" : "none")));
}

TestDatabase::Session::Session(const TestDatabase& database) : m_conn(connectTo(database.name())) {}

TestDatabase::Session::~Session()
{
    PQfinish(m_conn);
}

void TestDatabase::Session::exec(const QString& sql) const
{
    run(m_conn, sql);
}

void TestDatabase::Session::start(const QString& sql) const
{
    // libpq takes one command at a time on a connection, so finish() must drain this one before
    // another exec or start on this session.
    if (!PQsendQuery(m_conn, sql.toUtf8().constData()))
        throw std::runtime_error(std::string("test session: ") + PQerrorMessage(m_conn));
}

void TestDatabase::Session::finish() const
{
    // Reads results until libpq returns null, discarding any error the background statement had.
    while (PGresult* result = PQgetResult(m_conn))
        PQclear(result);
}
