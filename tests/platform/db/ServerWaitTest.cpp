#include "CancelledError.h"
#include "ConnectionLostError.h"
#include "DatabaseTest.h"
#include "LinkCutter.h"
#include "Query.h"
#include "ServerWait.h"
#include "StoppedBackends.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The program waits for its server on the event loop: timers run meanwhile, the clerk can cancel,
// and a server or network that stops answering is given up within a bound.
class ServerWaitTest : public DatabaseTest {
protected:
    // `what` runs from the event loop `afterMs` into whatever the test does next.
    void meanwhile(int afterMs, std::function<void()> what)
    {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, std::move(what));
        timer->start(afterMs);
        m_timers.push_back(std::move(timer));
    }

    // Another client holds the table `par` until told to let go.
    std::unique_ptr<TestDatabase::Session> lockPar()
    {
        auto holder = std::make_unique<TestDatabase::Session>(db());
        holder->exec(QStringLiteral("begin; lock table par in access exclusive mode"));
        return holder;
    }

    static QString firstLine(const QString& message) { return message.section(u'\n', 0, 0); }

    std::vector<std::unique_ptr<QTimer>> m_timers;
};

TEST_F(ServerWaitTest, TimersRunWhileAStatementWaitsForALock)
{
    const auto holder = lockPar();
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(50);
    meanwhile(2000, [&] { holder->exec(QStringLiteral("commit")); });

    EXPECT_EQ(ask(QStringLiteral("select count(*) from par")), QStringLiteral("0"));
    // 40 ticks fit in the wait; a loaded machine may lose many, a blocked loop loses them all.
    EXPECT_GE(ticks, 15);
}

TEST_F(ServerWaitTest, ACancelStopsTheStatementAndRollsBackWhatTheActionBegan)
{
    const auto holder = lockPar();
    meanwhile(300, [] { ServerWait::requestCancel(); });
    QElapsedTimer clock;
    clock.start();
    {
        Transaction transaction(connection);
        write(QStringLiteral("insert into pv (pvcod) values (1)"));
        try {
            ask(QStringLiteral("select count(*) from par"));
            FAIL() << "the statement was not cancelled";
        } catch (const CancelledError& e) {
            EXPECT_EQ(
                firstLine(e.message()),
                QStringLiteral("A operação foi cancelada a pedido do usuário; nada do que ela fazia foi gravado."));
        }
    }
    EXPECT_LT(clock.elapsed(), Connection::kLockTimeoutSeconds * 1000);
    holder->exec(QStringLiteral("commit"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from pv")), QStringLiteral("0"));
    EXPECT_EQ(ask(QStringLiteral("select 7")), QStringLiteral("7"));
}

// A backend that hangs never answers the cancel: its link is closed, which ends its transaction
// whenever it wakes, and the next statement goes on a new link.
TEST_F(ServerWaitTest, AServerThatDoesNotAnswerTheCancelIsLeft)
{
    EXPECT_EQ(ask(QStringLiteral("select 1")), QStringLiteral("1"));
    const auto before = connection.generation();
    StoppedBackends stopped(db());
    meanwhile(300, [] { ServerWait::requestCancel(); });
    try {
        ask(QStringLiteral("select 2"));
        FAIL() << "a stopped server answered";
    } catch (const CancelledError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("não respondeu ao cancelamento"))) << e.what();
    }
    stopped.resume();
    EXPECT_EQ(ask(QStringLiteral("select 3")), QStringLiteral("3"));
    EXPECT_GT(connection.generation(), before);
}

// What a timer would send while a statement waits must not slip into the middle of its exchange.
TEST_F(ServerWaitTest, AStatementFromATimerWhileAnotherWaitsIsRefused)
{
    const auto holder = lockPar();
    QString refused;
    meanwhile(200, [&] {
        try {
            ask(QStringLiteral("select 'from a timer'"));
        } catch (const DatabaseError& e) {
            refused = e.message();
        }
    });
    meanwhile(600, [&] { holder->exec(QStringLiteral("commit")); });

    EXPECT_EQ(ask(QStringLiteral("select count(*) from par")), QStringLiteral("0"));
    EXPECT_EQ(refused, QStringLiteral("O programa ainda espera o servidor por outra operação."));
    EXPECT_EQ(ask(QStringLiteral("select 'after'")), QStringLiteral("after"));
}

// The program's link goes through a relay the test switches to swallowing everything, as a network
// that went dead does.
class DeadNetworkTest : public ServerWaitTest {
protected:
    void SetUp() override { openThrough(cutter.port()); }

    // The message of the lost link, and how long it took to come.
    template <typename Work>
    std::pair<QString, qint64> lostWhile(Work work)
    {
        QElapsedTimer clock;
        clock.start();
        try {
            work();
        } catch (const ConnectionLostError& e) {
            return {e.message(), clock.elapsed()};
        }
        ADD_FAILURE() << "the dead network went unnoticed";
        return {};
    }

    static constexpr qint64 kBound = 35000;
    LinkCutter cutter{TestDatabase::port().toInt()};
};

TEST_F(DeadNetworkTest, AnIdleLinkThatWentDeadIsReportedWithinTheBoundAndTheNextStatementWorks)
{
    EXPECT_EQ(ask(QStringLiteral("select 1")), QStringLiteral("1"));
    cutter.swallow();
    const auto [message, ms] = lostWhile([&] { ask(QStringLiteral("select 2")); });
    EXPECT_LT(ms, kBound);
    EXPECT_EQ(firstLine(message), QStringLiteral("A conexão com o banco de dados foi perdida."));
    EXPECT_TRUE(message.contains(QStringLiteral("Não foi possível restabelecê-la"))) << message.toStdString();

    cutter.restore();
    EXPECT_EQ(ask(QStringLiteral("select 3")), QStringLiteral("3"));
}

// One action tries to open the link again once: a second statement of the same action does not wait
// for the dead network a second time.
TEST_F(DeadNetworkTest, ATransactionOnADeadLinkWritesNothingAndItsActionTriesToReconnectOnce)
{
    const ServerWait::Action oneAction;
    {
        Transaction transaction(connection);
        write(QStringLiteral("insert into pv (pvcod) values (1)"));
        cutter.swallow();
        const auto [message, ms] = lostWhile([&] { write(QStringLiteral("insert into pv (pvcod) values (2)")); });
        EXPECT_LT(ms, kBound);
        EXPECT_FALSE(message.isEmpty());
    }
    const auto [again, secondMs] = lostWhile([&] { ask(QStringLiteral("select 3")); });
    EXPECT_LT(secondMs, 2000);
    EXPECT_FALSE(again.isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from pv")), QStringLiteral("0"));
}

}  // namespace
