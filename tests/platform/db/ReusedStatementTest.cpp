#include "DatabaseTest.h"
#include "Query.h"
#include "Transaction.h"

#include <gtest/gtest.h>

namespace {

// Statements the program sends again and again inside a transaction are prepared on the server once
// per link; what they return must never depend on whether they were.
class ReusedStatementTest : public DatabaseTest {
protected:
    QString ask(const QString& sql, const Value& parameter = Value(1))
    {
        Query query(QString(), &connection);
        query.sql().add(sql);
        query.param(0).setValue(parameter);
        query.open();
        return query.field(0).asString();
    }

    // Asks inside a transaction of its own, as many times as there are parameters.
    QStringList askInTransaction(const QString& sql, const std::vector<Value>& parameters)
    {
        Transaction transaction(connection);
        QStringList answers;
        for (const Value& parameter : parameters)
            answers << ask(sql, parameter);
        transaction.commit();
        return answers;
    }

    // The statements this link has prepared, as the server lists them.
    QStringList prepared()
    {
        Query query(QString(), &connection);
        query.sql().add(QStringLiteral("select statement from pg_prepared_statements order by prepare_time"));
        query.open();
        QStringList texts;
        for (query.first(); !query.eof(); query.next())
            texts << query.field(0).asString();
        return texts;
    }

    static const inline QString kTwice = QStringLiteral("select :0 * 2");
};

TEST_F(ReusedStatementTest, ATextIsPreparedOnItsSecondUseInATransactionOnceForEveryParameterType)
{
    // Outside a transaction a pooler may give every statement another server session: never named.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(ask(kTwice, Value(i)), QString::number(2 * i));
    EXPECT_TRUE(prepared().isEmpty());

    Transaction transaction(connection);
    EXPECT_EQ(ask(QStringLiteral("select :0 + 1000")), QStringLiteral("1001"));  // used once: not prepared
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(ask(kTwice, Value(i)), QString::number(2 * i));
    for (double d : {1.0, 3.0})
        EXPECT_EQ(ask(kTwice, Value(d)), QString::number(2 * d));
    transaction.commit();

    EXPECT_EQ(prepared(), (QStringList{QStringLiteral("select $1 * 2\r\n"), QStringLiteral("select $1 * 2\r\n")}));
}

TEST_F(ReusedStatementTest, ANewLinkPreparesAgainInsteadOfRunningANameItNeverHad)
{
    if (TestDatabase::programRoute() != TestDatabase::Route::Direct)
        GTEST_SKIP() << "behind a pooler the program's link never reaches the backend that is ended";
    askInTransaction(kTwice, {Value(1), Value(2)});
    db().exec(
        QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where application_name = "
                       "'Quelvar' and datname = current_database()"));
    // The first statement after the cut may be the one that finds the link gone.
    try {
        ask(kTwice, Value(3));
    } catch (const std::exception&) {
    }

    EXPECT_EQ(askInTransaction(kTwice, {Value(4), Value(5), Value(6)}),
              (QStringList{QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12")}));
    EXPECT_EQ(prepared().size(), 1);
}

// A table altered under a prepared statement changes the shape of its rows: outside a transaction
// the statement travels unnamed and sees the new shape.
TEST_F(ReusedStatementTest, AStatementWhoseTableChangedShapeRunsAfresh)
{
    db().exec(
        QStringLiteral("drop table if exists forma; create table forma (id integer, nome text);"
                       "insert into forma values (1, 'um')"));
    const QString sql = QStringLiteral("select * from forma where id = :0");
    EXPECT_EQ(askInTransaction(sql, {Value(1), Value(1)}), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
    db().exec(QStringLiteral("alter table forma add column extra integer default 7"));

    Query query(QString(), &connection);
    query.sql().add(sql);
    query.param(0).setInteger(1);
    query.open();
    EXPECT_EQ(query.fieldCount(), 3);
    EXPECT_EQ(query.fieldByName(QStringLiteral("extra")).asInteger(), 7);
}

// Inside a transaction the refusal ends the transaction, as any error does; nothing is half-written,
// and the next transaction sends the statement unnamed.
TEST_F(ReusedStatementTest, InsideATransactionAChangedTableFailsTheTransactionWhole)
{
    db().exec(
        QStringLiteral("drop table if exists forma, escrita; create table forma (id integer, nome text);"
                       "insert into forma values (1, 'um'); create table escrita (id integer)"));
    const QString sql = QStringLiteral("select * from forma where id = :0");
    askInTransaction(sql, {Value(1), Value(1)});
    db().exec(QStringLiteral("alter table forma add column extra integer"));

    EXPECT_ANY_THROW({
        Transaction transaction(connection);
        Query write(QString(), &connection);
        write.sql().add(QStringLiteral("insert into escrita values (:0)"));
        write.param(0).setInteger(1);
        write.execute();
        ask(sql);
        transaction.commit();
    });
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from escrita")), QStringLiteral("0"));
    EXPECT_EQ(askInTransaction(sql, {Value(1), Value(1)}), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
}

}  // namespace
