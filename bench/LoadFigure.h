#pragma once

#include <QString>

#include <functional>
#include <vector>

// Many clerks at once: 1, 4 and 16 programs of their own (tests/support/clerk_main.cpp), each on a
// client of its own, press "Gerar" together, directly and through the sandbox's PgBouncer in
// transaction mode (pools of two server connections). Each pair alternates one clerk alone with the
// crowd; the figures are orders per second of the whole round and the 95th percentile of the time of
// one "Gerar", each as a ratio to the lone clerk of the same pair.
namespace Load {

struct Row {
    QString name;
    double aloneOrdersPerSecond = 0;
    double crowdOrdersPerSecond = 0;
    double ordersRatio = 0;  // median over the pairs of crowd / alone
    double aloneP95 = 0;
    double crowdP95 = 0;
    double p95Ratio = 0;
};

std::vector<Row> run(int pairs, const std::function<void(const QString&)>& progress);

}  // namespace Load
