#include "DatabaseError.h"
#include "DatabaseTest.h"
#include "ParameterMarkers.h"
#include "Transaction.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Statements queued inside a transaction travel without waiting for each answer; the answers come
// back in the order the statements were queued, named or not, and the first refusal ends them.
class PipelineTest : public DatabaseTest {
protected:
    void queue(const QString& sql, int value)
    {
        const ParameterMarkers statement = ParameterMarkers::parse(sql);
        Param parameter;
        parameter.setInteger(value);
        connection.queue(statement, {&parameter});
    }

    // The first column of each answer, in the order they were handed on.
    QStringList awaitAll()
    {
        QStringList answers;
        connection.awaitQueued([&](PgResult answer) {
            answers << (PQntuples(answer.get()) > 0 ? QString::fromUtf8(PQgetvalue(answer.get(), 0, 0))
                                                    : QString::fromLatin1(PQcmdStatus(answer.get())));
        });
        return answers;
    }
};

TEST_F(PipelineTest, AnswersComeInTheOrderTheStatementsWereQueuedWhetherNamedOrNot)
{
    Transaction transaction(connection);
    for (int i = 1; i <= 4; ++i) {
        queue(QStringLiteral("select :0 * 10"), i);
        queue(QStringLiteral("insert into par (parcod, pardes) values (:0, 'P')"), i);
    }
    EXPECT_EQ(connection.queuedCount(), 8u);
    EXPECT_EQ(awaitAll(), (QStringList{QStringLiteral("10"), QStringLiteral("INSERT 0 1"), QStringLiteral("20"),
                                       QStringLiteral("INSERT 0 1"), QStringLiteral("30"), QStringLiteral("INSERT 0 1"),
                                       QStringLiteral("40"), QStringLiteral("INSERT 0 1")}));
    EXPECT_EQ(connection.queuedCount(), 0u);
    // Queued again in the same transaction, the texts now run under their names.
    queue(QStringLiteral("select :0 * 10"), 5);
    EXPECT_EQ(awaitAll(), QStringList{QStringLiteral("50")});
    transaction.commit();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from par")), QStringLiteral("4"));
}

TEST_F(PipelineTest, TheFirstRefusalIsRaisedAfterTheAnswersBeforeIt)
{
    {
        Transaction transaction(connection);
        queue(QStringLiteral("insert into par (parcod, pardes) values (:0, 'P')"), 1);
        queue(QStringLiteral("insert into par (parcod, pardes) values (:0, 'P')"), 1);
        queue(QStringLiteral("insert into par (parcod, pardes) values (:0, 'P')"), 2);
        int handed = 0;
        try {
            connection.awaitQueued([&](PgResult) { ++handed; });
            FAIL() << "a duplicate key was taken";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.sqlState(), QStringLiteral("23505"));
        }
        EXPECT_EQ(handed, 1);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from par")), QStringLiteral("0"));
    EXPECT_NO_THROW(connection.exec(QStringLiteral("select 1")));
}

// What the caller's check throws comes out once every answer is in, and the link is ready for more.
TEST_F(PipelineTest, AnAnswerTheCallerRefusesEndsTheWaitWithTheLinkClear)
{
    {
        Transaction transaction(connection);
        for (int i = 1; i <= 50; ++i)
            queue(QStringLiteral("select :0"), i);
        int handed = 0;
        EXPECT_THROW(connection.awaitQueued([&](PgResult) {
            if (++handed == 3)
                throw std::runtime_error("not what was expected");
        }),
                     std::runtime_error);
        EXPECT_EQ(handed, 3);
        EXPECT_EQ(connection.queuedCount(), 0u);
        const PgResult still = connection.exec(QStringLiteral("select 'still'"));
        EXPECT_EQ(QString::fromUtf8(PQgetvalue(still.get(), 0, 0)), QStringLiteral("still"));
    }
    EXPECT_FALSE(connection.inTransaction());
}

}  // namespace
