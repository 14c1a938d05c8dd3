#include "Connection.h"
#include "ConnectionLostError.h"
#include "DatabaseError.h"
#include "PreparedStatements.h"
#include "Query.h"
#include "QStringPrinter.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using Route = TestDatabase::Route;

const char* routeName(Route route)
{
    switch (route) {
        case Route::PgBouncerTransaction:
            return "ThroughPgBouncerInTransactionMode";
        case Route::PgBouncerSession:
            return "ThroughPgBouncerInSessionMode";
        case Route::Direct:
            break;
    }
    return "Directly";
}

QString ask(Connection& connection, const QString& sql, const Value& parameter = Value())
{
    Query query(QString(), &connection);
    query.sql().add(sql);
    if (!parameter.isEmpty())
        query.param(0).setValue(parameter);
    query.open();
    return query.field(0).asString();
}

// A program connection to a database of its own through the given route.
class PoolerTest : public ::testing::Test {
protected:
    void connect(Connection& connection, Route route) const
    {
        database->configure(connection, route);
        connection.open();
    }

    // What a plain client of the same route is told, on a connection of its own.
    QString bareClientSees(Route route, const char* sql) const
    {
        const QByteArray host = TestDatabase::host().toUtf8(), port = TestDatabase::port(route).toUtf8(),
                         user = TestDatabase::user().toUtf8(), password = TestDatabase::password().toUtf8(),
                         name = database->name().toUtf8();
        const char* keywords[] = {"host", "port", "user", "password", "dbname", nullptr};
        const char* values[] = {host.constData(),     port.constData(), user.constData(),
                                password.constData(), name.constData(), nullptr};
        PGconn* conn = PQconnectdbParams(keywords, values, 0);
        const PgResult result(PQexec(conn, sql));
        const QString seen = PQresultStatus(result.get()) == PGRES_TUPLES_OK
                                 ? QString::fromUtf8(PQgetvalue(result.get(), 0, 0))
                                 : QString::fromUtf8(PQerrorMessage(conn));
        PQfinish(conn);
        return seen;
    }

    std::unique_ptr<TestDatabase> database = std::make_unique<TestDatabase>();
};

struct DateCase {
    const char* style;
    Route route;
};

class DateStyleTest : public PoolerTest, public ::testing::WithParamInterface<DateCase> {};

// Whatever style the server writes dates in, and through a pooler too, dates travel to it and come
// back as the same dates: the 5th of March and the 21st, which only one order of day and month reads.
TEST_P(DateStyleTest, DatesAreTheSameWhateverTheServersDateStyle)
{
    database->exec(QStringLiteral("alter database %1 set DateStyle = '%2'")
                       .arg(database->name(), QString::fromLatin1(GetParam().style)));
    Connection connection;
    connect(connection, GetParam().route);
    Query query(QString(), &connection);
    query.sql().add(
        QStringLiteral("select cast(:0 as date) as d, cast(:1 as timestamp) as ts, cast(:1 as timestamptz) as tz, "
                       "date '2025-03-21' as lit, current_setting('DateStyle') as style"));
    query.param(0).setDate(QDate(2025, 3, 5));
    const QDateTime moment(QDate(2025, 3, 21), QTime(10, 30, 15, 250));
    query.param(1).setDateTime(moment);
    query.open();

    EXPECT_EQ(query.fieldByName(QStringLiteral("style")).asString(), QString::fromLatin1(GetParam().style));
    EXPECT_EQ(query.fieldByName(QStringLiteral("d")).asDateTime().date(), QDate(2025, 3, 5));
    EXPECT_EQ(query.fieldByName(QStringLiteral("lit")).asDateTime().date(), QDate(2025, 3, 21));
    for (const char* name : {"ts", "tz"}) {
        const QDateTime read = query.fieldByName(QString::fromLatin1(name)).asDateTime();
        EXPECT_EQ(read.date(), moment.date()) << name;
        EXPECT_EQ(read.time(), moment.time()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, DateStyleTest,
                         ::testing::Values(DateCase{"ISO, DMY", Route::Direct}, DateCase{"ISO, MDY", Route::Direct},
                                           DateCase{"SQL, DMY", Route::Direct}, DateCase{"SQL, MDY", Route::Direct},
                                           DateCase{"German, DMY", Route::Direct},
                                           DateCase{"Postgres, DMY", Route::Direct},
                                           DateCase{"Postgres, MDY", Route::Direct},
                                           DateCase{"SQL, MDY", Route::PgBouncerTransaction},
                                           DateCase{"Postgres, DMY", Route::PgBouncerTransaction},
                                           DateCase{"German, DMY", Route::PgBouncerSession}),
                         [](const auto& row) {
                             std::string name = row.param.style;
                             std::erase_if(name, [](char c) { return c == ',' || c == ' '; });
                             return name + routeName(row.param.route);
                         });

class LockBoundTest : public PoolerTest, public ::testing::WithParamInterface<Route> {};

// The bound on lock waits is set with every statement outside a transaction and with every
// transaction, and never stays behind in a server session that a pooler hands to someone else.
TEST_P(LockBoundTest, HoldsInAndOutOfTransactionsAndStaysInThem)
{
    Connection connection;
    connect(connection, GetParam());
    const QString setting = QStringLiteral("select current_setting('lock_timeout')");
    EXPECT_EQ(ask(connection, setting), QStringLiteral("15s"));
    {
        Transaction transaction(connection);
        EXPECT_EQ(ask(connection, setting), QStringLiteral("15s"));
        transaction.commit();
    }

    // Another client of the same pooler, without the program's ways: its session has no bound.
    EXPECT_EQ(bareClientSees(GetParam(), "show lock_timeout"), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Routes, LockBoundTest,
                         ::testing::Values(Route::Direct, Route::PgBouncerTransaction, Route::PgBouncerSession),
                         [](const auto& row) { return std::string(routeName(row.param)); });

// A statement outside a transaction, through a pooler in transaction mode, waits for another
// session's lock at most the bound.
TEST_F(PoolerTest, AStatementOutsideATransactionWaitsAtMostTheBoundThroughAPooler)
{
    TestDatabase::Session holder(*database);
    holder.exec(QStringLiteral("begin; lock table par in access exclusive mode"));
    Connection connection;
    connect(connection, Route::PgBouncerTransaction);
    try {
        ask(connection, QStringLiteral("select count(*) from par"));
        FAIL() << "the statement got past the lock";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("55P03"));
        EXPECT_TRUE(
            e.message().startsWith(QStringLiteral("Outra operação está usando estes dados e não os liberou "
                                                  "em 15 segundos")))
            << e.what();
    }
    holder.exec(QStringLiteral("rollback"));
}

// The named statements of the server session a transaction runs in: each name with what the name was
// derived from, worked out again.
struct Named {
    QString name;
    QString derived;
};

std::vector<Named> namedInSession(Connection& connection)
{
    Query query(QString(), &connection);
    query.sql().add(
        QStringLiteral("select name, statement, array_to_string(cast(parameter_types as oid[]), ',') as types "
                       "from pg_prepared_statements where name like 'quelvar%'"));
    query.open();
    std::vector<Named> named;
    for (query.first(); !query.eof(); query.next()) {
        std::vector<Oid> types;
        for (const QString& type :
             query.fieldByName(QStringLiteral("types")).asString().split(u',', Qt::SkipEmptyParts))
            types.push_back(type.toUInt());
        named.push_back({query.fieldByName(QStringLiteral("name")).asString(),
                         QString::fromLatin1(PreparedStatements::nameFor(
                             query.fieldByName(QStringLiteral("statement")).asString().toUtf8(), types))});
    }
    return named;
}

QString backend(Connection& connection)
{
    return ask(connection, QStringLiteral("select pg_backend_pid()"));
}

// Two programs through a pooler in transaction mode, one after the other, get the same server
// session. A statement the first prepared there is the second's too when its text is the same, and
// runs its text; another text gets a name of its own. Every name any session holds is the one its
// text and types give: no name can run another text.
TEST_F(PoolerTest, AStatementPreparedByOneProgramRunsItsOwnTextForAnother)
{
    const QString twice = QStringLiteral("select :0 * 2");
    const QString thrice = QStringLiteral("select :0 * 3");
    Connection first, second;
    connect(first, Route::PgBouncerTransaction);
    connect(second, Route::PgBouncerTransaction);

    QString session;
    {
        Transaction transaction(first);
        session = backend(first);
        EXPECT_EQ(ask(first, twice, Value(1)), QStringLiteral("2"));
        EXPECT_EQ(ask(first, twice, Value(2)), QStringLiteral("4"));
        transaction.commit();
    }
    {
        Transaction transaction(second);
        ASSERT_EQ(backend(second), session) << "the pooler gave the second program another server session";
        EXPECT_EQ(ask(second, twice, Value(3)), QStringLiteral("6"));
        for (int i = 4; i <= 5; ++i)
            EXPECT_EQ(ask(second, thrice, Value(i)), QString::number(3 * i));
        const std::vector<Named> named = namedInSession(second);
        EXPECT_EQ(named.size(), 2u);  // the first program's, used again, and the second's own
        for (const Named& statement : named)
            EXPECT_EQ(statement.name, statement.derived);
        transaction.commit();
    }
    // Many transactions of both, on either of the pool's two server sessions.
    for (int round = 0; round < 6; ++round) {
        Connection& program = round % 2 ? first : second;
        Transaction transaction(program);
        EXPECT_EQ(ask(program, round % 3 ? twice : thrice, Value(round)), QString::number(round * (round % 3 ? 2 : 3)));
        EXPECT_EQ(ask(program, round % 3 ? thrice : twice, Value(round)), QString::number(round * (round % 3 ? 3 : 2)));
        for (const Named& statement : namedInSession(program))
            EXPECT_EQ(statement.name, statement.derived);
        transaction.commit();
    }
}

struct NameCase {
    const char* name;
    const char* sql;
    std::vector<Oid> types;
};

// A name stands for one text and its parameter types: any difference gives another name, and the
// same text gives the same name in every program.
TEST(StatementNameTest, EveryTextAndTypesHaveANameOfTheirOwn)
{
    const std::vector<NameCase> cases = {
        {"base", "select $1 * 2", {23}},
        {"another type", "select $1 * 2", {701}},
        {"another text", "select $1 * 3", {23}},
        {"one blank more", "select $1 *  2", {23}},
        {"no parameter types", "select $1 * 2", {}},
        {"a line end", "select $1 * 2\r\n", {23}},
        {"type list split otherwise", "select $1 * 2", {2, 3}},
    };
    std::set<QByteArray> names;
    for (const NameCase& row : cases) {
        const QByteArray name = PreparedStatements::nameFor(row.sql, row.types);
        EXPECT_EQ(name, PreparedStatements::nameFor(QByteArray(row.sql), row.types)) << row.name;
        EXPECT_TRUE(names.insert(name).second) << row.name << " shares a name";
        EXPECT_LT(name.size(), 64) << "the server cuts names at 63 bytes";
    }
}

}  // namespace
