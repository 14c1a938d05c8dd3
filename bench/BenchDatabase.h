#pragma once

#include <QString>
#include <QStringList>

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

// The benchmark's own database on the throwaway server that scripts/bench starts, copied from the
// sandbox's template and filled with generated host data; and the bare libpq side of the floors.
namespace Bench {

struct ConnFree {
    void operator()(PGconn* c) const { PQfinish(c); }
};
struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Conn = std::unique_ptr<PGconn, ConnFree>;
using Result = std::unique_ptr<PGresult, ResultFree>;

QString env(const char* name);

// A plain connection with password authentication over TCP, as the program makes it; to the
// server's own port unless another (a relay's) is given.
Conn connect(const QString& database, const QString& port = env("QUELVAR_PG_PORT"));
// Runs statements; throws with the server's message on error.
void exec(PGconn* conn, const std::string& sql);
Result query(PGconn* conn, const std::string& sql);
// Throws unless the result is a success.
void check(PGconn* conn, const PGresult* result, const char* what);

// Clients of the generated data and what each holds.
struct GerarCase {
    const char* name;
    int client;
    int invoices;
    int itemsPerInvoice;
    int products;  // 0: every item its own product
};
inline const std::vector<GerarCase> kGerarCases = {
    {"gerar 1,000 items, merged", 1001, 10, 100, 40},
    {"gerar 10,000 items, merged", 1002, 100, 100, 400},
    {"gerar 20,000 items, merged", 1003, 200, 100, 800},
    {"gerar 10,000 items, unmerged", 1004, 100, 100, 0},
};
// Two invoices, products A B and B C: every statement of a run at least once, for the text check.
inline const GerarCase kCheckCase = {"check", 1000, 2, 2, 3};
struct ListCase {
    int client;
    int invoices;
};
inline const std::vector<ListCase> kListCases = {{2001, 100}, {2002, 20000}, {2003, 100000}};
inline constexpr int kParties = 100000;
// Orders written before the benchmark: the order tables are never empty in use, and the server plans
// its statements by the size it believes they have. They group the invoices of the client of 20,000,
// ten each, so that every invoice of its list shows an earlier order.
inline constexpr int kEarlierOrders = 2000;
inline constexpr int kLinesPerEarlierOrder = 50;
inline constexpr int kInvoicesPerEarlierOrder = 10;
inline constexpr int kClientWithEarlierOrders = 2002;

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& name() const { return m_name; }
    PGconn* admin() const { return m_conn.get(); }

    // Generated host data: companies, the charging configuration, the clients above, their invoices
    // and items, and the parties the client search looks through.
    void fill();
    // Has the server log every statement of connections opened from now on, or stops that.
    void logStatements(bool on);

    // Every line of order `pvcod`, and its header, as text, leaving out the order's number and the
    // moments it was written; rows in key order.
    std::vector<std::string> orderRows(int pvcod) const;
    // The numbers of the orders the benchmark wrote so far.
    std::vector<int> orders() const;
    // Removes the orders the benchmark wrote and the dead rows they leave, so that each run starts
    // from the same tables.
    void removeOrders() const;

private:
    QString m_name;
    Conn m_conn;
};

}  // namespace Bench
