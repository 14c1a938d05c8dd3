/*
 * Measures how orders per second and the 95th-percentile time of one "Gerar" change when several
 * clerk programs press it at once. A LoadDatabase copies a template into a throwaway database,
 * fills it once with one client per clerk for the largest crowd, and drops it when it goes. Each
 * round starts the clerk programs through runClerks, checks that every clerk wrote exactly one
 * order without being asked anything, then deletes and vacuums the orders so the next round starts
 * on the same tables. run alternates a lone round with a crowd round, pair by pair, for each route
 * and crowd size. It keeps the medians of the raw figures and of the per-pair ratios.
 */
#include "LoadFigure.h"

#include "BenchDatabase.h"
#include "Clerks.h"
#include "Measure.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unistd.h>

namespace Load {

namespace {

// The largest crowd, which is also the number of clients filled, one per clerk, from kFirstClient
// on.
constexpr int kMostClerks = 16;

// Clients 201 to 216, each with ten groupable invoices of ten items over ten products: an order of
// 100 items merged into ten lines.
constexpr int kFirstClient = 201;

struct Round {
    double ordersPerSecond = 0;
    double p95 = 0;
};

// Nearest-rank percentile, taken on a copy so the caller's times stay in their order.
double percentile95(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // For 20 times the rank is ceil(19) - 1 = 18, the 19th smallest; for 16 it is ceil(15.2) - 1 =
    // 15, the largest; for one time it is ceil(0.95) - 1 = 0.
    const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(values.size()))) - 1;
    return values[std::min(rank, values.size() - 1)];
}

class LoadDatabase {
public:
    // The process id in the name keeps two benchmarks on one server from sharing a database.
    LoadDatabase() : m_name(QStringLiteral("quelvar_load_%1").arg(getpid()))
    {
        const Bench::Conn admin = Bench::connect(QStringLiteral("postgres"));
        // The database starts as a copy of the sandbox's template, so only the load clients need
        // adding.
        Bench::exec(admin.get(), "create database " + m_name.toStdString() + " template " +
                                     Bench::env("QUELVAR_PG_TEMPLATE").toStdString());
        m_conn = Bench::connect(m_name);
        // The analyze runs after the inserts, so the planner has statistics for the new rows
        // before the first round.
        Bench::exec(m_conn.get(), clerksData(kFirstClient, kMostClerks, 10, 10).toStdString() + "analyze;");
    }
    ~LoadDatabase()
    {
        // This object's own connection is closed before the drop is asked for on a separate admin
        // connection.
        m_conn.reset();
        // Failures are swallowed here because a destructor must not throw.
        try {
            const Bench::Conn admin = Bench::connect(QStringLiteral("postgres"));
            Bench::exec(admin.get(), "drop database if exists " + m_name.toStdString() + " with (force)");
        } catch (const std::exception&) {
            // The sandbox goes whole at the end of the run.
        }
    }
    LoadDatabase(const LoadDatabase&) = delete;
    LoadDatabase& operator=(const LoadDatabase&) = delete;

    // `clerks` programs at once, each on its own client; afterwards their orders are removed.
    Round round(const QString& port, int clerks) const
    {
        std::vector<int> clients;
        for (int i = 0; i < clerks; ++i)
            clients.push_back(kFirstClient + i);
        double wallMs = 0;
        // The wall time of the whole round, from first start to last finish, comes back through
        // wallMs.
        const std::vector<Clerk> done = runClerks(m_name, port, clients, 1, true, &wallMs);
        std::vector<double> ms;
        for (const Clerk& clerk : done) {
            // A clerk that did not finish, ran other than once, wrote nothing or was asked a
            // question makes the whole load figure fail, with the clerks' error text.
            if (!clerk.finished || clerk.runs.size() != 1 || !clerk.runs[0].written || clerk.runs[0].questions != 0)
                throw std::runtime_error("load: a clerk did not write its order: " + clerk.errors.toStdString());
            ms.push_back(clerk.runs[0].ms);
        }
        // Removing every order and vacuuming keeps each round on the same table sizes, whatever
        // came before it.
        Bench::exec(m_conn.get(), "delete from pvi; delete from pv");
        Bench::exec(m_conn.get(), "vacuum pv, pvi");
        // Throughput counts the round as a whole: 4 clerks in a 200 ms round give 1000 × 4 / 200 =
        // 20 orders per second.
        return {1000.0 * clerks / wallMs, percentile95(ms)};
    }

private:
    QString m_name;
    Bench::Conn m_conn;
};

}  // namespace

std::vector<Row> run(int pairs, const std::function<void(const QString&)>& progress)
{
    const LoadDatabase db;
    // The same rounds run twice: on the server's own port, and on PgBouncer's transaction-mode
    // port.
    const std::pair<const char*, QString> routes[] = {
        {"direct", Bench::env("QUELVAR_PG_PORT")},
        {"through PgBouncer", Bench::env("QUELVAR_PGBOUNCER_TRANSACTION_PORT")},
    };
    std::vector<Row> rows;
    for (const auto& [route, port] : routes) {
        for (const int crowd : {1, 4, kMostClerks}) {
            Row row{QStringLiteral("%1 clerks, %2").arg(crowd).arg(QString::fromLatin1(route))};
            progress(QStringLiteral("load: ") + row.name);
            std::vector<double> alone, many, aloneP95, manyP95, ordersRatios, p95Ratios;
            for (int pair = 0; pair <= pairs; ++pair) {  // the first pair warms up and is not counted
                const Round one = db.round(port, 1);
                const Round all = db.round(port, crowd);
                // The warm-up pair still runs both rounds, so connections and caches are primed,
                // but its figures are dropped.
                if (pair == 0)
                    continue;
                alone.push_back(one.ordersPerSecond);
                many.push_back(all.ordersPerSecond);
                aloneP95.push_back(one.p95);
                manyP95.push_back(all.p95);
                // Ratios are taken within a pair, so slow drift across pairs cancels; the row
                // keeps the median of these ratios, not the ratio of the medians.
                ordersRatios.push_back(all.ordersPerSecond / one.ordersPerSecond);
                p95Ratios.push_back(all.p95 / one.p95);
            }
            row.aloneOrdersPerSecond = Measure::median(alone);
            row.crowdOrdersPerSecond = Measure::median(many);
            row.ordersRatio = Measure::median(ordersRatios);
            row.aloneP95 = Measure::median(aloneP95);
            row.crowdP95 = Measure::median(manyP95);
            row.p95Ratio = Measure::median(p95Ratios);
            rows.push_back(row);
        }
    }
    return rows;
}

}  // namespace Load
