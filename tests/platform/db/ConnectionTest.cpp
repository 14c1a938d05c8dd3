/*
 * Checks where a Connection takes its settings from and how it reports failures. It must ignore
 * libpq's environment variables and password file, take the database name only as a name, refuse
 * unknown parameter names, and put a Portuguese first line above the server's message for common
 * refusals of a row. Most tests build a fresh Connection, configure it through db(), change one
 * parameter and call open(). The parameterized test runs failing statements on the fixture's
 * connection and compares the SQLSTATE and the start of the message.
 */
#include "DatabaseError.h"
#include "DatabaseTest.h"
#include "DatasetError.h"
#include "Query.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ConnectionTest : public DatabaseTest {
protected:
    void SetUp() override { DatabaseTest::SetUp(); }

    // Reads database, user and application name in one row and joins them with '/', e.g.
    // "name/quelvar/Quelvar", so one comparison checks all three settings.
    QString databaseOf(Connection& c)
    {
        // An unnamed query bound to the given connection, not to the fixture's.
        Query query(QString(), &c);
        query.sql().add(
            QStringLiteral("select current_database() as db, current_user as who, "
                           "current_setting('application_name') as app"));
        query.open();
        return query.fieldByName(QStringLiteral("db")).asString() + u'/' +
               query.fieldByName(QStringLiteral("who")).asString() + u'/' +
               query.fieldByName(QStringLiteral("app")).asString();
    }
};

TEST_F(ConnectionTest, TakesNoSettingFromTheEnvironmentOrAPasswordFile)
{
    QTemporaryDir dir;
    const QString passfile = dir.filePath(QStringLiteral("pgpass"));
    QFile file(passfile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One line matching every host, port, database and user with a wrong password.
    file.write("*:*:*:*:wrong-password\n");
    file.close();
    // Owner-only permissions, since libpq skips a password file that others can read; without them
    // the file would go unread for that reason alone.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Each libpq environment variable set to a value that would redirect or break the connection
    // if it were read.
    const std::pair<const char*, QByteArray> hostile[] = {
        {"PGHOST", "/nonexistent"},
        {"PGHOSTADDR", "192.0.2.1"},
        {"PGPORT", "1"},
        {"PGUSER", "nobody"},
        {"PGPASSWORD", "wrong"},
        {"PGDATABASE", "nope"},
        {"PGSERVICE", "no_such_service"},
        {"PGSERVICEFILE", passfile.toUtf8()},
        {"PGPASSFILE", passfile.toUtf8()},
        {"PGOPTIONS", "-c no.such=setting -c search_path=nowhere"},
        {"PGSSLMODE", "require"},
        {"PGAPPNAME", "intruder"},
        {"PGCONNECT_TIMEOUT", "x"},
    };
    // The third argument 1 overwrites any value already set.
    for (const auto& [name, value] : hostile)
        setenv(name, value.constData(), 1);

    Connection fresh;
    // Only db() configures the fresh connection; whatever the environment adds would show in the
    // checks below.
    db().configure(fresh);
    fresh.open();
    EXPECT_TRUE(fresh.connected());
    // The application name must also be the program's own, not the one PGAPPNAME offers.
    EXPECT_EQ(databaseOf(fresh), db().name() + QStringLiteral("/quelvar/Quelvar"));
    // Removed so that later tests in the same process start without them.
    for (const auto& [name, value] : hostile)
        unsetenv(name);
}

TEST_F(ConnectionTest, APasswordThatDoesNotMatchIsRefusedWithTheServersReason)
{
    Connection wrong;
    db().configure(wrong);
    wrong.setParam(QStringLiteral("password"), QStringLiteral("not-the-password"));
    try {
        wrong.open();
        FAIL() << "connected with a wrong password";
    } catch (const DatabaseError& e) {
        // A pooler in front answers for the server, in words of its own.
        EXPECT_TRUE(e.message().contains(QStringLiteral("authentication failed"))) << e.what();
        // The error must not echo back the password that was given.
        EXPECT_FALSE(e.message().contains(QStringLiteral("not-the-password")));
    }
    // A failed open leaves the connection closed.
    EXPECT_FALSE(wrong.connected());

    Connection none;
    db().configure(none);
    none.setParam(QStringLiteral("password"), QString());  // removed: there is no other source of one
    EXPECT_THROW(none.open(), DatabaseError);
}

TEST_F(ConnectionTest, TheDatabaseNameIsANameAndNeverAConnectionString)
{
    Connection tricky;
    db().configure(tricky);
    // A value shaped like libpq keyword settings must reach the server as a database name, so it
    // is refused as a database that does not exist rather than read as another user.
    tricky.setParam(QStringLiteral("database"), QStringLiteral("dbname=%1 user=postgres").arg(db().name()));
    try {
        tricky.open();
        FAIL() << "the name was read as settings";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("does not exist"))) << e.what();
    }
}

TEST_F(ConnectionTest, AnEmptyValueRemovesTheParameterAndUnknownNamesAreRefused)
{
    Connection c;
    // An empty value removes the entry; a name outside the accepted set throws DatasetError, even
    // a libpq keyword.
    c.setParam(QStringLiteral("port"), QStringLiteral("5999"));
    EXPECT_TRUE(c.hasParam(QStringLiteral("port")));
    c.setParam(QStringLiteral("port"), QString());
    EXPECT_FALSE(c.hasParam(QStringLiteral("port")));
    EXPECT_THROW(c.setParam(QStringLiteral("sslmode"), QStringLiteral("disable")), DatasetError);
}

TEST_F(ConnectionTest, ADatasetOnAClosedConnectionIsRefusedPlainly)
{
    Connection closed;
    // A query on a connection that was never opened fails before any server is asked, with a fixed
    // message and nothing after it.
    Query query(QStringLiteral("Q"), &closed);
    query.sql().add(QStringLiteral("select 1"));
    try {
        query.open();
        FAIL() << "opened without a connection";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sem conexão com o banco de dados."));
    }
}

// One failing statement with the SQLSTATE and the message start it must produce.
struct ServerFailure {
    const char* name;
    const char* statement;
    const char* sqlState;
    const char* firstLine;  // empty: the server's own message comes first
    const char* serverMessage;
};

class ServerFailureTest : public ConnectionTest, public ::testing::WithParamInterface<ServerFailure> {};

// The failures a clerk meets most get a Portuguese first line; the server's words stay below it.
TEST_P(ServerFailureTest, KeepsTheServersMessageUnderAPortugueseFirstLine)
{
    Query query(QString(), &connection);
    query.sql().add(QString::fromUtf8(GetParam().statement));
    try {
        query.execute();
        FAIL() << "the server accepted it";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.sqlState(), QString::fromLatin1(GetParam().sqlState));
        const QString firstLine = QString::fromUtf8(GetParam().firstLine);
        // For DuplicateKey this gives the Portuguese line, a newline, then "duplicate key value
        // violates unique constraint"; startsWith leaves room for the rest of the server's text.
        const QString expected =
            (firstLine.isEmpty() ? QString() : firstLine + u'\n') + QString::fromUtf8(GetParam().serverMessage);
        EXPECT_TRUE(e.message().startsWith(expected)) << e.what();
    }
}

// A duplicate key, a null in a NOT NULL column and an exception raised in a block share the
// Portuguese line; a syntax error gets none, so the server's message comes first.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ServerFailureTest,
    ::testing::Values(ServerFailure{"DuplicateKey", "insert into par (parcod, pardes) values (1, 'A'), (1, 'B')",
                                    "23505", "O banco de dados recusou o registro por uma de suas regras.",
                                    "duplicate key value violates unique constraint"},
                      ServerFailure{"NotNull", "insert into par (parcod) values (null)", "23502",
                                    "O banco de dados recusou o registro por uma de suas regras.",
                                    "null value in column"},
                      ServerFailure{"TriggerRefusal", "do $$ begin raise exception 'recusado pela regra'; end $$",
                                    "P0001", "O banco de dados recusou o registro por uma de suas regras.",
                                    "recusado pela regra"},
                      ServerFailure{"Syntax", "selec 1", "42601", "", "syntax error at or near \"selec\""}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
