#include "ServerPair.h"

#include "ClerksFixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <libpq-fe.h>

#include <stdexcept>

namespace {

// Long enough for a loaded machine to replay a few megabytes.
constexpr int kReplayBoundMs = 60000;

QString envValue(const QString& folder, const QString& name)
{
    QFile env(folder + QStringLiteral("/env"));
    if (!env.open(QIODevice::ReadOnly))
        throw std::runtime_error("server pair: no env in " + folder.toStdString());
    const QByteArray prefix = "export " + name.toUtf8() + '=';
    for (const QByteArray& line : env.readAll().split('\n'))
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size()));
    throw std::runtime_error("server pair: no " + name.toStdString());
}

// One statement on its own connection; the first column of the first row, or nothing on failure.
QString ask(const QString& port, const QString& password, const QString& database, const QString& sql,
            QString* error = nullptr)
{
    const QByteArray p = port.toUtf8(), pw = password.toUtf8(), db = database.toUtf8();
    const char* keywords[] = {"host", "port", "user", "password", "dbname", nullptr};
    const char* values[] = {"127.0.0.1", p.constData(), "quelvar", pw.constData(), db.constData(), nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 0);
    PGresult* result = PQstatus(conn) == CONNECTION_OK ? PQexec(conn, sql.toUtf8().constData()) : nullptr;
    const ExecStatusType status = PQresultStatus(result);
    QString value;
    if (status == PGRES_TUPLES_OK && PQntuples(result) > 0)
        value = QString::fromUtf8(PQgetvalue(result, 0, 0));
    else if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && error)
        *error = QString::fromUtf8(PQerrorMessage(conn));
    PQclear(result);
    PQfinish(conn);
    return value;
}

}  // namespace

ServerPair::ServerPair()
    : m_primary(m_folder.filePath(QStringLiteral("primary"))), m_standby(m_folder.filePath(QStringLiteral("standby")))
{
    // The servers run as another user when the tests run as root: it must reach the folders.
    QFile::setPermissions(m_folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ExeGroup | QFileDevice::ExeOther);
    sandbox({QStringLiteral("start"), m_primary});
    primaryPort = envValue(m_primary, QStringLiteral("QUELVAR_PG_PORT"));
    password = envValue(m_primary, QStringLiteral("QUELVAR_PG_PASSWORD"));
    QString error;
    ask(primaryPort, password, QStringLiteral("postgres"),
        QStringLiteral("create database %1 template quelvar_template").arg(database), &error);
    ask(primaryPort, password, database, clerksFixtureData(), &error);
    if (!error.isEmpty())
        throw std::runtime_error("server pair: " + error.toStdString());
    sandbox({QStringLiteral("standby"), m_standby, m_primary});
    standbyPort = envValue(m_standby, QStringLiteral("QUELVAR_PG_PORT"));
    waitForTheStandby(flushedOnThePrimary());
}

ServerPair::~ServerPair()
{
    QProcess::execute(QStringLiteral("bash"),
                      {QStringLiteral(QUELVAR_SOURCE_DIR "/scripts/pg-sandbox"), QStringLiteral("stop"), m_primary});
    QProcess::execute(QStringLiteral("bash"),
                      {QStringLiteral(QUELVAR_SOURCE_DIR "/scripts/pg-sandbox"), QStringLiteral("stop"), m_standby});
}

void ServerPair::sandbox(const QStringList& arguments) const
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral("bash"),
                 QStringList{QStringLiteral(QUELVAR_SOURCE_DIR "/scripts/pg-sandbox")} + arguments);
    if (!script.waitForFinished(120000) || script.exitCode() != 0)
        throw std::runtime_error("server pair: pg-sandbox " + arguments.join(u' ').toStdString() + " failed");
}

void ServerPair::waitForTheStandby(const QString& lsn) const
{
    const QDeadlineTimer deadline(kReplayBoundMs);
    const QString replayed = QStringLiteral("select pg_last_wal_replay_lsn() >= '%1'").arg(lsn);
    while (scalar(standbyPort, replayed) != QStringLiteral("t")) {
        if (deadline.hasExpired())
            throw std::runtime_error("server pair: the standby did not replay " + lsn.toStdString());
        QThread::msleep(20);
    }
}

// The throwaway server commits without waiting for its log to reach the disk, and an idle log
// writer may take seconds to write the rest: a transaction that commits the waiting way writes all
// that came before its commit, an open transaction's rows included. The position it reads lies
// before its own commit.
QString ServerPair::flushedOnThePrimary() const
{
    return scalar(primaryPort, QStringLiteral("set synchronous_commit = on; select pg_current_xact_id(); "
                                              "select pg_current_wal_insert_lsn()"));
}

void ServerPair::promoteStandbyAndStopPrimary()
{
    waitForTheStandby(flushedOnThePrimary());
    sandbox({QStringLiteral("promote"), m_standby});
    sandbox({QStringLiteral("stop"), m_primary});
}

QString ServerPair::scalar(const QString& port, const QString& sql) const
{
    return ask(port, password, database, sql);
}
