/*
 * Checks what the connection does when its link to the server breaks. A link that broke while idle
 * is opened again before the next statement. An open transaction, or a COMMIT, is never carried
 * over to a new link. Each test opens its connection through the cutter's port, then breaks the
 * link in one of two ways: it ends the program's own backend with pg_terminate_backend, or it has
 * the cutter cut on a given statement text. It then checks which error is thrown, whether the link
 * was reestablished, and how many rows the server kept, counted through db() rather than the
 * connection under test.
 */
#include "ConnectionLostError.h"
#include "DatabaseTest.h"
#include "LinkCutter.h"
#include "Query.h"
#include "Transaction.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The program's connection goes through a relay the test can cut, as a network or a server would.
class BrokenLinkTest : public DatabaseTest {
protected:
    // The base SetUp is not called; the connection is opened only by openThrough, at the cutter's
    // port rather than the server's, so every statement of these tests passes through the relay.
    void SetUp() override { openThrough(cutter.port()); }

    // Ends the program's backend and waits until the program's end of the link has been closed too.
    void endProgramsBackend(const QString& pid)
    {
        // Sent through db() rather than through the program's connection, which is the one being
        // ended.
        db().exec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
        // Yields until the cutter counts no open links, so the next statement cannot reach a link
        // that has not yet seen its backend end.
        while (cutter.openLinks() > 0)
            std::this_thread::yield();
    }

    // Keeps the text before the first newline, e.g. "A\nB" gives "A", so the server's words that
    // may follow are left out of the comparison.
    static QString firstLine(const QString& message) { return message.section(u'\n', 0, 0); }

    // Built as a member, before SetUp runs, pointed at the test database's port; it lives as long
    // as the fixture.
    LinkCutter cutter{TestDatabase::port().toInt()};
};

TEST_F(BrokenLinkTest, AnIdleLinkThatBrokeIsOpenedAgainBeforeTheNextStatement)
{
    int told = 0;
    // Counts calls of the reconnected handler; one break followed by one statement must give
    // exactly one call.
    connection.setReconnectedHandler([&] { ++told; });
    // Taken before the break so the test can check that reopening raises the generation by exactly
    // one.
    const auto before = connection.generation();
    endProgramsBackend(ask(QStringLiteral("select pg_backend_pid()")));

    // This first statement after the break must succeed, so the link is reopened before the
    // statement is sent, not after it fails.
    EXPECT_EQ(ask(QStringLiteral("select 40 + 2")), QStringLiteral("42"));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(connection.generation(), before + 1);
}

// Carrying on would write the rest of the unit of work on its own, outside the transaction.
TEST_F(BrokenLinkTest, ATransactionDoesNotOutliveItsLink)
{
    {
        // Scoped so the Transaction is destroyed over a broken link before the checks that follow
        // the block.
        Transaction transaction(connection);
        write(QStringLiteral("insert into par (parcod, pardes) values (1, 'ANTES')"));
        endProgramsBackend(ask(QStringLiteral("select pg_backend_pid()")));
        try {
            // On a new link this insert would be committed on its own, so the connection must
            // throw instead of sending it.
            write(QStringLiteral("insert into par (parcod, pardes) values (2, 'DEPOIS')"));
            FAIL() << "the unit of work went on over a new link";
        } catch (const ConnectionLostError& e) {
            // The link itself came back; only the transaction was lost with the old backend.
            EXPECT_TRUE(e.reestablished());
            EXPECT_EQ(firstLine(e.message()), QStringLiteral("A conexão com o banco de dados foi perdida."));
            // The loss is the link's, not a refusal by the server, so no SQLSTATE comes with it.
            EXPECT_TRUE(e.sqlState().isEmpty());
        }
    }
    // Zero rows: the first insert died with its backend, and the second was never sent.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from par")), QStringLiteral("0"));
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(ask(QStringLiteral("select 1")), QStringLiteral("1"));
}

// A COMMIT sent on a new link would be answered "COMMIT" for a transaction that is gone.
TEST_F(BrokenLinkTest, ACommitIsNeverSentOverANewLink)
{
    connection.startTransaction();
    write(QStringLiteral("insert into par (parcod, pardes) values (1, 'UM')"));
    endProgramsBackend(ask(QStringLiteral("select pg_backend_pid()")));

    // commit() must throw rather than send COMMIT to the new backend.
    EXPECT_THROW(connection.commit(), ConnectionLostError);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from par")), QStringLiteral("0"));
    EXPECT_EQ(ask(QStringLiteral("select 1")), QStringLiteral("1"));
}

TEST_F(BrokenLinkTest, ALinkThatCannotBeOpenedAgainIsTriedAgainByEveryStatement)
{
    // With the third argument true, reopening fails as well, until acceptLinks is called.
    cutter.cutOn("select 2", LinkCutter::When::BeforeTheServerSeesIt, true);
    try {
        ask(QStringLiteral("select 2"));
        FAIL() << "a cut link answered";
    } catch (const ConnectionLostError& e) {
        EXPECT_FALSE(e.reestablished());
        EXPECT_TRUE(e.message().contains(QStringLiteral("Não foi possível restabelecê-la"))) << e.what();
    }
    // A later statement tries the link again and fails again.
    EXPECT_THROW(ask(QStringLiteral("select 3")), ConnectionLostError);

    cutter.acceptLinks();
    // Once links are accepted, the very next statement reconnects and answers.
    EXPECT_EQ(ask(QStringLiteral("select 4")), QStringLiteral("4"));
}

// One case of the commit tests: where the cut falls around COMMIT, whether the server can be
// reached afterwards, the outcome the error must report, and the row count db() must then see.
struct CommitCut {
    const char* name;
    LinkCutter::When when;
    bool serverGone;
    TransactionOutcome outcome;
    const char* rowsKept;
};

class CommitCutTest : public BrokenLinkTest, public ::testing::WithParamInterface<CommitCut> {};

// Whether the COMMIT whose answer was lost took effect is asked of the server, not guessed.
TEST_P(CommitCutTest, TellsWhatBecameOfTheTransaction)
{
    Transaction transaction(connection);
    write(QStringLiteral("insert into par (parcod, pardes) values (1, 'UM')"));
    // Armed only for the COMMIT text, so the insert before it passes untouched.
    cutter.cutOn("COMMIT", GetParam().when, GetParam().serverGone);
    try {
        transaction.commit();
        FAIL() << "the commit's answer arrived";
    } catch (const UncertainCommitError& e) {
        EXPECT_EQ(e.outcome(), GetParam().outcome);
        // The link is reestablished exactly when the server can still be reached.
        EXPECT_EQ(e.reestablished(), !GetParam().serverGone);
    }
    // Confirms that the cut took place, so the test cannot pass on a COMMIT that was never cut.
    EXPECT_TRUE(cutter.hasCut());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from par")), QString::fromLatin1(GetParam().rowsKept));
}

// Cut before the server saw COMMIT: rolled back, 0 rows. Cut after it answered, server reachable:
// committed, 1 row. Cut after it answered, server unreachable: Unknown, though the row is kept.
INSTANTIATE_TEST_SUITE_P(Outcomes, CommitCutTest,
                         ::testing::Values(CommitCut{"BeforeTheServerSawIt", LinkCutter::When::BeforeTheServerSeesIt,
                                                     false, TransactionOutcome::RolledBack, "0"},
                                           CommitCut{"AfterTheServerAnswered", LinkCutter::When::AfterTheServerAnswered,
                                                     false, TransactionOutcome::Committed, "1"},
                                           CommitCut{"AndTheServerCannotBeReached",
                                                     LinkCutter::When::AfterTheServerAnswered, true,
                                                     TransactionOutcome::Unknown, "1"}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
