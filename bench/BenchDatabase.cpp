/*
 * Creates a throwaway copy of the template database for one benchmark process, fills it with
 * generated invoices, clients and earlier orders, and reads back or deletes the orders a run
 * writes, all through bare libpq. The free functions connect, exec, query and check are shared
 * with the floor code: exec and query run text and throw through check, using the first 200
 * characters of the statement as the label. Database opens its own connection in the constructor
 * and drops the database in the destructor. fill loads everything in one transaction, and
 * removeOrders brings the order tables back to what fill left.
 */
#include "BenchDatabase.h"

#include <QByteArray>

#include <stdexcept>
#include <unistd.h>

namespace Bench {

QString env(const char* name)
{
    // An empty value counts as unset, so every setting the benchmark reads must be non-empty.
    const QByteArray value = qgetenv(name);
    if (value.isEmpty())
        throw std::runtime_error(std::string(name) + " is not set: run the benchmark through scripts/bench");
    return QString::fromUtf8(value);
}

Conn connect(const QString& database, const QString& port)
{
    // The QByteArrays keep the UTF-8 bytes alive until PQconnectdbParams has read them; the char
    // pointers below point into them.
    const QByteArray host = env("QUELVAR_PG_HOST").toUtf8(), portText = port.toUtf8(),
                     user = env("QUELVAR_PG_USER").toUtf8(), password = env("QUELVAR_PG_PASSWORD").toUtf8(),
                     dbname = database.toUtf8();
    // Both arrays end with nullptr, which is how libpq finds their length; the last argument 0
    // keeps dbname from being read as a full connection string.
    const char* keywords[] = {"host", "port", "user", "password", "dbname", nullptr};
    const char* values[] = {host.constData(),     portText.constData(), user.constData(),
                            password.constData(), dbname.constData(),   nullptr};
    Conn conn(PQconnectdbParams(keywords, values, 0));
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error("bench database: " + std::string(PQerrorMessage(conn.get())));
    // Server notices are dropped instead of printed, so the benchmark's output holds only its own
    // text.
    PQsetNoticeProcessor(
        conn.get(), [](void*, const char*) {}, nullptr);
    return conn;
}

void check(PGconn* conn, const PGresult* result, const char* what)
{
    // A null result is treated as a fatal error, and its message then comes from the connection
    // instead of the result.
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(std::string(what) + ": " +
                                 (result ? PQresultErrorMessage(result) : PQerrorMessage(conn)));
}

void exec(PGconn* conn, const std::string& sql)
{
    const Result result(PQexec(conn, sql.c_str()));
    // Only the first 200 characters of the statement go into the error message, since fill sends
    // one script of many thousand characters.
    check(conn, result.get(), sql.substr(0, 200).c_str());
}

Result query(PGconn* conn, const std::string& sql)
{
    Result result(PQexec(conn, sql.c_str()));
    check(conn, result.get(), sql.substr(0, 200).c_str());
    return result;
}

Database::Database()
{
    // The name ends in the process id, so two benchmarks running at once get separate databases.
    m_name = QStringLiteral("quelvar_bench_%1").arg(getpid());
    {
        // The maintenance connection lives only in this block, so it is closed before the new
        // database is opened; CREATE DATABASE has to run from another database.
        const Conn server = connect(QStringLiteral("postgres"));
        exec(server.get(),
             QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, env("QUELVAR_PG_TEMPLATE")).toStdString());
    }
    m_conn = connect(m_name);
}

Database::~Database()
{
    // The own connection closes first so the drop does not have to end it; WITH (FORCE) still ends
    // any other session on the database.
    m_conn.reset();
    // A destructor must not throw, so a failed drop is swallowed.
    try {
        const Conn server = connect(QStringLiteral("postgres"));
        exec(server.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name).toStdString());
    } catch (const std::exception&) {
        // The whole server goes at the end of the run.
    }
}

namespace {

// A client of its own for each case, so that its list holds exactly its invoices.
std::string client(int code)
{
    // Plan 3 and charging type 5 are the ones fill creates, and listar's charging query joins
    // exactly these through clitcseq 1; the party name carries the code, e.g. code 1001 gives
    // 'CLIENTE 1001 LTDA'.
    return QStringLiteral(
               "insert into par (parcod, pardes, parfan, parcnpjcpf) values (%1, 'CLIENTE %1 LTDA', 'CLIENTE %1', "
               "'%1');\n"
               "insert into cli (cliparcod, cli_plano_pagamento) values (%1, 3);\n"
               "insert into clitc (clitccod, clitccliparcod, clitctccod, clitcseq) values (%1, %1, 5, 1);\n")
        .arg(code)
        .toStdString();
}

// Invoices first + 1 ... first + count of `code`, with every column an order takes filled.
std::string invoices(int code, int first, int count)
{
    // Codes are first + i with i from 1 to count, e.g. first 10 and count 100 give nfcod 11 to 110
    // and nfnum 500011 to 500110; operation 1 is the groupable one that kSelecao requires, and
    // dates repeat every 28 days.
    return QStringLiteral(
               "insert into nf (nfcod, nfempparcod, nfparcod, nfnum, nfserie, nfdtemi, nfdtsai, nfopnfcod, nfvl, "
               "nfvldesc, nfvlfrete, nfvlseguro, nfpesoliq, nfpesobruto, nfvol, nfpvcod, nfrcaparcod, nfcarcod, "
               "nftranspcod, nfrefpvcod, nfrefnfcod, nfobs, nfcadusuparcod, nfcadhorario)\n"
               "select %2 + i, 1, %1, 500000 + %2 + i, '1', date '2025-03-01' + i % 28, date '2025-03-01' + i % 28, "
               "1, 1000 + i * 0.25, i % 7 * 0.5, 12.5, 1.75, 10 + i % 13, 12 + i % 13, 1 + i % 4, 0, 20, 0, 30, 0, 0, "
               "'OBSERVACAO DA NOTA ' || i, 10, timestamp '2025-03-01 08:00'\n"
               "from generate_series(1, %3) i;\n")
        .arg(code)
        .arg(first)
        .arg(count)
        .toStdString();
}

// `perInvoice` items on each of the invoices; products run round `products` codes, or each item
// has a code of its own when `products` is 0.
std::string items(int first, int count, int perInvoice, int products)
{
    // With products set, the code wraps: for the check case (perInvoice 2, products 3) invoice 1
    // gets products 1 and 2 and invoice 2 gets 3 and 1, so exactly one product repeats and one
    // line is updated. Without it, i * perInvoice + s never repeats because s stays between 1 and
    // perInvoice.
    const QString produto = products > 0 ? QStringLiteral("1 + ((i * %1 + s) % %2)").arg(perInvoice).arg(products)
                                         : QStringLiteral("i * %1 + s").arg(perInvoice);
    // The cross join of the two series gives count times perInvoice rows; nfinfcod and nfinfnum
    // repeat the invoice's nfcod and nfnum, and nfiseq is s.
    return QStringLiteral(
               "insert into nfi (nfinfcod, nfinfempparcod, nfinfparcod, nfinfnum, nfiseq, nfiprocod, nfiproref, "
               "nfiuvecod, nfiuvedes, nfiuveun, nfiuvemult, nfiqtde, nfiqtdecorte, nfivltabunit, nfivlunit, nfivl, "
               "nfivlfrete, nfivldesc, nficustocompra, nficustoreal, nfivlicmsst, nfivlipi, nfibasedebcred, "
               "nfimetrocubico, nfiinfadprod, nfipedcli, nficadusuparcod, nficadhorario, nfialtusuparcod, "
               "nfialthorario)\n"
               "select %1 + i, 1, null, 500000 + %1 + i, s, %4, 'REF' || s, 1, 'UNIDADE', 'UN', 1, 1 + s % 9 + "
               "(s % 2) * 0.5, 0, 10.123456 + s * 0.01, 9.5 + s * 0.02, (1 + s % 9) * 9.5, 0.35, 0.1, 5.25, 6.75, "
               "0.33, 0.44, 1, 0.001, 'INFORMACAO ADICIONAL ' || s, s, 10, timestamp '2025-03-01 08:00:00', 10, "
               "timestamp '2025-03-02 09:30:00'\n"
               "from generate_series(1, %2) i, generate_series(1, %3) s;\n")
        .arg(first)
        .arg(count)
        .arg(perInvoice)
        .arg(produto)
        .toStdString();
}

}  // namespace

void Database::fill()
{
    std::string sql = R"sql(
insert into par (parcod, pardes) values (1, 'EMPRESA MATRIZ'), (10, 'FUNCIONARIO DEZ'), (20, 'REPRESENTANTE'),
    (30, 'TRANSPORTADORA');
insert into opnf (opnfcod, opnfdes, opnfsta) values (1, 'VENDA AGRUPAVEL', 'G'), (2, 'REMESSA', 'V');
insert into plpg (plpgcod, plpgdes, plpgpzmedio) values (3, '30 DIAS', 30);
insert into tc (tccod, tcdes, tcpzmediomin, tcpzmediomax) values (5, 'BOLETO', 0, 30);
)sql";
    // first carries across all cases, so the gerar cases, the check case and then the list cases
    // take consecutive ranges and nfcod and nfnum never collide.
    int first = 0;
    // A copy, so the check case can be appended without touching the shared constant.
    std::vector<GerarCase> gerar = kGerarCases;
    gerar.push_back(kCheckCase);
    for (const GerarCase& c : gerar) {
        sql += client(c.client) + invoices(c.client, first, c.invoices) +
               items(first, c.invoices, c.itemsPerInvoice, c.products);
        first += c.invoices;
    }
    // List cases get invoices but no items.
    for (const ListCase& c : kListCases) {
        sql += client(c.client) + invoices(c.client, first, c.invoices);
        first += c.invoices;
    }
    // Names built from common words, so that a typed letter matches many of them; one in ten inactive.
    sql +=
        QStringLiteral(
            "insert into par (parcod, pardes, parfan, parcnpjcpf, parsit)\n"
            "select 1000000 + g,\n"
            "  (array['MARIA','JOSE','ANA','JOAO','ANTONIO','FRANCISCA','CARLOS','PAULO','LUCAS','BRUNA'])[1 + g % 10]"
            " || ' ' ||\n"
            "  (array['SILVA','SANTOS','OLIVEIRA','SOUZA','RODRIGUES','FERREIRA','ALVES','PEREIRA','LIMA','GOMES',"
            "'COSTA','RIBEIRO','MARTINS'])[1 + (g / 10) % 13] || ' ' || g,\n"
            "  'COMERCIO ' || g, lpad(g::text, 14, '0'), case when g % 10 = 0 then 'I' else 'A' end\n"
            "from generate_series(1, %1) g;\n")
            .arg(kParties)
            .toStdString();
    // Client 2002's invoices are numbered r by nfnum and row r goes to order 1 + (r - 1) / 10, so
    // rows 1 to 10 form order 1 and r up to 2000 times 10 covers all 20,000. pvobsnf takes the
    // same "n, n, " form that gerar writes and kJaAgrupadas parses. setval leaves the sequence at
    // 2000, so the benchmark's first order is 2001, and orders() and removeOrders() tell its
    // orders apart by pvcod above kEarlierOrders.
    sql += QStringLiteral(
               "insert into pv (pvcod, pvempparcod, pvcliparcod, pvsta, pvvltotal, pvobsped, pvobsnf)\n"
               "select 1 + (r - 1) / %3, 1, %4, 'AP', 100 + (r - 1) / %3, 'PEDIDO ANTERIOR ' || 1 + (r - 1) / %3,\n"
               "  'Notas Agrupadas - ' || string_agg(nfnum || ', ', '' order by nfnum)\n"
               "from (select nfnum, row_number() over (order by nfnum) as r from nf where nfparcod = %4) n\n"
               "where r <= %1 * %3 group by (r - 1) / %3;\n"
               "insert into pvi (pvipvcod, pvipvempparcod, pviprocod, pviacao, pvicanal, pviqtde, pvivltab, pvivlven, "
               "pvivltotal)\n"
               "select o, 1, p, 'Quelvar', 'TL', 1 + p % 5, 10, 9.5, (1 + p % 5) * 9.5\n"
               "from generate_series(1, %1) o, generate_series(1, %2) p;\n"
               "select setval('pv_pvcod_seq', %1);\n")
               .arg(kEarlierOrders)
               .arg(kLinesPerEarlierOrder)
               .arg(kInvoicesPerEarlierOrder)
               .arg(kClientWithEarlierOrders)
               .toStdString();
    // The whole script runs as one transaction, so a failure leaves no half-filled tables.
    exec(admin(), "begin;\n" + sql + "commit;");
    // VACUUM cannot run inside a transaction block, so it follows the commit; the analyze gives
    // the planner the new table sizes.
    exec(admin(), "vacuum analyze");
}

void Database::logStatements(bool on)
{
    // A setting made with ALTER DATABASE is read at session start, so the admin connection that
    // sends it keeps its own logging.
    exec(admin(),
         QStringLiteral("alter database %1 %2")
             .arg(m_name, on ? QStringLiteral("set log_statement = 'all'") : QStringLiteral("reset log_statement"))
             .toStdString());
}

std::vector<std::string> Database::orderRows(int pvcod) const
{
    // Every column but the number and the write moments; "<null>" keeps NULL apart from ''.
    const std::string sql =
        "select 'pvi ' || (select string_agg(coalesce(quote_literal(v), '<null>'), ',' order by k) "
        "  from jsonb_each_text(to_jsonb(i) - 'pvipvcod') as e(k, v)) "
        "from pvi i where pvipvcod = " +
        std::to_string(pvcod) +
        " union all "
        "select 'pv ' || (select string_agg(coalesce(quote_literal(v), '<null>'), ',' order by k) "
        "  from jsonb_each_text(to_jsonb(p) - 'pvcod' - 'pvcadhorario' - 'pvalthorario' - 'pvbloqhorario') as "
        "e(k, v)) "
        "from pv p where pvcod = " +
        std::to_string(pvcod) + " order by 1";
    // Sorting by the whole text gives a stable order, so two orders built the same way give equal
    // vectors whatever their numbers.
    const Result result = query(admin(), sql);
    std::vector<std::string> rows;
    for (int r = 0; r < PQntuples(result.get()); ++r)
        rows.emplace_back(PQgetvalue(result.get(), r, 0));
    return rows;
}

std::vector<int> Database::orders() const
{
    const Result result =
        query(admin(), "select pvcod from pv where pvcod > " + std::to_string(kEarlierOrders) + " order by pvcod");
    std::vector<int> numbers;
    for (int r = 0; r < PQntuples(result.get()); ++r)
        numbers.push_back(std::atoi(PQgetvalue(result.get(), r, 0)));
    return numbers;
}

void Database::removeOrders() const
{
    const std::string earlier = std::to_string(kEarlierOrders);
    // Lines are deleted before headers; both statements go in one PQexec call.
    exec(admin(), "delete from pvi where pvipvcod > " + earlier + "; delete from pv where pvcod > " + earlier);
    // The vacuum clears the dead rows the deletes leave, so each run meets tables of the same
    // physical size.
    exec(admin(), "vacuum pvi, pv");
}

}  // namespace Bench
