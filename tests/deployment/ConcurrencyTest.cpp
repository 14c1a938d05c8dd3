#include "ClerksFixture.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

struct Meeting {
    const char* name;
    int sessions;
    bool sameClient;
    TestDatabase::Route route;
};

class ConcurrencyTest : public ClerksFixture, public ::testing::WithParamInterface<Meeting> {};

// Clerks' programs started together, each a whole data module and window of its own, press "Gerar"
// at once, on one client's invoices or each on a client of its own; a question is answered "Não".
// One client gets exactly one order and every other clerk is asked; different clients get one order
// each and nobody is asked. No program hangs (a deadlock would) and no order is lost.
TEST_P(ConcurrencyTest, OneOrderPerClientAndAQuestionForEveryOtherClerk)
{
    const Meeting& meeting = GetParam();
    std::vector<int> clients;
    for (int i = 0; i < meeting.sessions; ++i)
        clients.push_back(meeting.sameClient ? 101 : 101 + i);

    const std::vector<Clerk> clerks = runClerks(database->name(), TestDatabase::port(meeting.route), clients, 1, false);

    int questions = 0, written = 0;
    std::vector<double> ms;
    for (const Clerk& clerk : clerks) {
        ASSERT_TRUE(clerk.finished) << clerk.errors.toStdString();
        ASSERT_EQ(clerk.runs.size(), 1u) << clerk.errors.toStdString();
        EXPECT_TRUE(clerk.errors.isEmpty()) << clerk.errors.toStdString();
        questions += clerk.runs[0].questions;
        written += clerk.runs[0].written ? 1 : 0;
        ms.push_back(clerk.runs[0].ms);
    }
    const int orders = database->scalar(QStringLiteral("select count(*) from pv")).toInt();
    const int twice = groupedTwice(*database);
    std::sort(ms.begin(), ms.end());
    std::printf("| %d | %s | %s | %d orders | %d grouped twice | %d questions | Gerar %.0f ms median, %.0f ms max |\n",
                meeting.sessions, meeting.sameClient ? "one client" : "a client each", meeting.name, orders, twice,
                questions, ms[ms.size() / 2], ms.back());

    EXPECT_EQ(twice, 0);
    EXPECT_EQ(orders, written);
    EXPECT_EQ(orders, meeting.sameClient ? 1 : meeting.sessions);
    EXPECT_EQ(questions, meeting.sameClient ? meeting.sessions - 1 : 0);
    // Every order is whole: its lines are the merged items of its client's three invoices.
    EXPECT_EQ(database->scalar(QStringLiteral("select count(*) from pv where (select count(*) from pvi where "
                                              "pvipvcod = pvcod) <> 4")),
              QStringLiteral("0"));
}

using Route = TestDatabase::Route;
INSTANTIATE_TEST_SUITE_P(
    Sessions, ConcurrencyTest,
    ::testing::Values(Meeting{"TwoOnOneClient", 2, true, Route::Direct},
                      Meeting{"TwoOnTwoClients", 2, false, Route::Direct},
                      Meeting{"EightOnOneClient", 8, true, Route::Direct},
                      Meeting{"EightOnEightClients", 8, false, Route::Direct},
                      Meeting{"TwoOnOneClientThroughPgBouncer", 2, true, Route::PgBouncerTransaction},
                      Meeting{"TwoOnTwoClientsThroughPgBouncer", 2, false, Route::PgBouncerTransaction},
                      Meeting{"EightOnOneClientThroughPgBouncer", 8, true, Route::PgBouncerTransaction},
                      Meeting{"EightOnEightClientsThroughPgBouncer", 8, false, Route::PgBouncerTransaction}),
    [](const auto& row) { return std::string(row.param.name); });

// Every column of every order and order line but the order number and the moments of writing, by
// client, in one text.
QStringList ordersByClient(const TestDatabase& db)
{
    return db.column(QStringLiteral(
        "select pvcliparcod || ' ' || (to_jsonb(pv) - 'pvcod' - 'pvcadhorario' - 'pvalthorario' - "
        "'pvbloqhorario')::text "
        "|| ' ' || (select jsonb_agg(to_jsonb(pvi) - 'pvipvcod' order by pviprocod, pvipvempparcod)::text "
        "from pvi where pvipvcod = pvcod) from pv order by pvcliparcod"));
}

// Three programs at once through a pool of two server connections write the orders that three
// programs write one after the other, directly, field by field.
TEST_F(ClerksFixture, ThreeClerksThroughAPoolOfTwoWriteWhatDirectRunsWrite)
{
    const std::vector<int> clients = {101, 102, 103};
    const auto direct = freshDatabase();
    for (const int client : clients)
        ASSERT_TRUE(runClerks(direct->name(), TestDatabase::port(), {client}, 1, false)[0].finished);

    const std::vector<Clerk> clerks =
        runClerks(database->name(), TestDatabase::port(Route::PgBouncerTransaction), clients, 1, false);

    for (const Clerk& clerk : clerks) {
        ASSERT_TRUE(clerk.finished) << clerk.errors.toStdString();
        ASSERT_EQ(clerk.runs.size(), 1u);
        EXPECT_TRUE(clerk.runs[0].written) << clerk.errors.toStdString();
    }
    const QStringList written = ordersByClient(*database);
    EXPECT_EQ(written.size(), 3);
    EXPECT_EQ(written, ordersByClient(*direct));
}

}  // namespace
