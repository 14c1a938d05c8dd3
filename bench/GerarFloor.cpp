/*
 * Replays, through libpq prepared statements, the statements that grouping a client's invoices
 * into one order sends to the server. listar reads the client's invoices and charging codes and
 * must run before gerar. gerar checks that no earlier order names the invoices, takes the client's
 * advisory lock in a transaction, draws the order number, merges each invoice's items into order
 * lines by product and company, writes the header and commits. In Way::OneAtATime every statement
 * is awaited; in Way::Pipelined statements are queued by send and collected by awaitSent, while
 * m_linhas supplies the lines already written. m_sent counts how often each statement text went
 * out.
 */
#include "GerarFloor.h"

#include "Conversions.h"
#include "ReservaDoCliente.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <sys/time.h>

namespace {

// These type ids are handed to PQprepare and PQexecParams as the parameter types, so the server
// does not infer them from the text.
constexpr Oid kInt = 23;
constexpr Oid kFloat = 701;
constexpr Oid kText = 25;
constexpr Oid kTimestamp = 1114;
constexpr Oid kDate = 1082;
// Its text is the first key of the advisory lock in kReserva; the second is the client code.
const std::string kChaveDosPedidos = std::to_string(kPedidosAgrupados);

// Statement lines as the program writes them, each ended by CR LF.
std::string lines(std::initializer_list<std::string> parts)
{
    // For example, lines({"a", "b"}) gives "a\r\nb\r\n"; the text is also the key of m_names and
    // m_sent, so every byte counts.
    std::string text;
    for (const std::string& part : parts)
        text += part + "\r\n";
    return text;
}

// "$first,...,$last" then `end`: the program's ":first-1,...,:last-1" as the server gets them.
std::string markers(int first, int last, const char* end)
{
    // For example, markers(1, 3, ",") gives "$1,$2,$3,"; kInsere and kCabecalho join such runs to
    // span $1 to $35 and $1 to $68.
    std::string text;
    for (int n = first; n <= last; ++n)
        text += "$" + std::to_string(n) + (n < last ? "," : "");
    return text + end;
}

// Continuation lines of kItens start with this many blanks.
const std::string kIndent(31, ' ');

std::string floatText(double value)
{
    char buffer[40];
    // 17 significant digits are enough for a double to read back as the same value, so sums reach
    // the server without loss.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

double number(const char* text)
{
    // Text that holds no number gives 0.
    return std::strtod(text, nullptr);
}

// Quantities are whole numbers: rounded, an exact half to the even neighbour.
std::string quantity(const char* text)
{
    return std::to_string(static_cast<long long>(std::nearbyint(number(text))));
}

std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

std::string now()
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm local{};
    localtime_r(&tv.tv_sec, &local);
    char buffer[40];
    // strftime returns the length it wrote, so the dot and three digits of milliseconds go right
    // after the seconds.
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(buffer + n, sizeof buffer - n, ".%03d", static_cast<int>(tv.tv_usec / 1000));
    return buffer;
}

// One type per marker of kInsere, 35 in all, in column order.
const std::vector<Oid> kInsertTypes = {kInt,   kTimestamp, kInt,   kTimestamp, kText,  kText, kInt, kInt,   kInt,
                                       kInt,   kText,      kText,  kInt,       kInt,   kInt,  kInt, kFloat, kFloat,
                                       kFloat, kFloat,     kFloat, kInt,       kText,  kInt,  kInt, kFloat, kFloat,
                                       kInt,   kFloat,     kInt,   kFloat,     kFloat, kText, kInt, kFloat};
// One type per marker of kCabecalho, 68 in all, in column order.
const std::vector<Oid> kHeaderTypes = {
    kInt,  kInt,   kTimestamp, kInt,   kTimestamp, kText,  kInt,       kInt,  kText, kText, kInt,  kInt,
    kInt,  kFloat, kFloat,     kFloat, kInt,       kInt,   kInt,       kText, kText, kText, kText, kDate,
    kInt,  kText,  kText,      kText,  kInt,       kText,  kText,      kInt,  kInt,  kInt,  kDate, kInt,
    kInt,  kInt,   kText,      kInt,   kText,      kInt,   kTimestamp, kText, kText, kInt,  kInt,  kFloat,
    kInt,  kText,  kText,      kFloat, kFloat,     kInt,   kFloat,     kDate, kText, kText, kInt,  kFloat,
    kText, kText,  kInt,       kFloat, kFloat,     kFloat, kInt,       kInt};

// The item columns a merge reads, in this order.
enum Item {
    // Each value indexes both kItemNames and m_itemColumns; itemCount is their length.
    cadusu,
    cadhorario,
    altusu,
    althorario,
    empresa,
    produto,
    uvecod,
    uvedes,
    uveun,
    uvemult,
    qtde,
    vltabunit,
    vlunit,
    vl,
    custocompra,
    custoreal,
    vlicmsst,
    vlipi,
    seq,
    basedebcred,
    vlfrete,
    infadprod,
    pedcli,
    metrocubico,
    itemCount
};
// Names by Item value; gerar looks each one up in the first items result to fill m_itemColumns.
const char* const kItemNames[] = {
    "nficadusuparcod", "nficadhorario",  "nfialtusuparcod", "nfialthorario", "nfinfempparcod", "nfiprocod",
    "nfiuvecod",       "nfiuvedes",      "nfiuveun",        "nfiuvemult",    "nfiqtde",        "nfivltabunit",
    "nfivlunit",       "nfivl",          "nficustocompra",  "nficustoreal",  "nfivlicmsst",    "nfivlipi",
    "nfiseq",          "nfibasedebcred", "nfivlfrete",      "nfiinfadprod",  "nfipedcli",      "nfimetrocubico"};
// Keeps the names and the enum the same length when a column is added.
static_assert(std::size(kItemNames) == itemCount);

}  // namespace

// Not prepared: listar sends it through PQexecParams with the client code as $1.
const std::string GerarFloor::kSelecao =
    lines({"select ", "0 as ativo, parcod, pardes, cast(nfobs as Character Varying(254)) as nfobs,", " * ", "from nf ",
           "join par on parcod = nfparcod ", "join opnf on nfopnfcod = opnfcod and opnfsta = 'G'", "and nfparcod=$1"});
// substr from 19 skips the 18 characters of "Notas Agrupadas - ", and splitting on ", " yields
// each listed number; $1 and $2 arrive as array text such as "{11,12}", and unnest pairs them
// element by element. An invoice counts as grouped when the order's company or one of its lines'
// companies matches.
const std::string GerarFloor::kJaAgrupadas = lines(
    {"select distinct nota.num as nota, nota.emp as empresa, pvcod as pedido", "from pv",
     "cross join lateral unnest(string_to_array(substr(pvobsnf, 19), ', ')) as listada(num)",
     "join unnest(cast($1 as integer[]), cast($2 as integer[])) as nota(num, emp)",
     "  on listada.num = cast(nota.num as varchar)", "where pvcliparcod = $3 and pvobsnf like 'Notas Agrupadas - %'",
     "  and (pvempparcod = nota.emp or exists (select 1 from pvi where pvipvcod = pvcod and pvipvempparcod = "
     "nota.emp))",
     "order by pvcod, nota.num, nota.emp"});
// The lock is held until the transaction ends.
const std::string GerarFloor::kReserva = lines({"select pg_advisory_xact_lock($1, $2)"});
const std::string GerarFloor::kNumero = lines({"select nextval('pv_pvcod_seq') as seqpv"});
const std::string GerarFloor::kItens = lines(
    {"select nficadusuparcod, nficadhorario, nfialtusuparcod, nfialthorario, nfinfempparcod, nfinfparcod, nfinfnum, "
     "nfinfcod, ",
     kIndent + "nfiprocod, nfiuvecod, nfiuvedes, nfiuveun, nfiuvemult, nfiqtde, nfivltabunit, nfivlunit, nfivl, "
               "nfivlfrete, nfivldesc, ",
     kIndent + "nficustocompra, nficustoreal, nfivlicmsst, nfivlipi, nfiseq, nfibasedebcred, ",
     kIndent + "nfiqtdecorte, nfiinfadprod, nfiproref, nfipedcli, nfimetrocubico ", kIndent + "from nfi ",
     kIndent + "where nfinfcod = $1 and nfinfempparcod = $2"});
// pviqtde is read twice; linhaAtual takes column 0 for the quantity and columns 1 and 3 to 8 for
// the amounts.
const std::string GerarFloor::kLinha =
    lines({"SELECT pviqtde, pvivltotal,pviqtde,pvivltab,pvicustocompra,pvicustoreal,pvivlfrete,pvivlst,pvivlipi FROM "
           "public.pvi ",
           "WHERE pviprocod = $1 AND pvipvempparcod = $2 and pvipvcod = $3"});
// $2 to $8 take the amounts in kCasas order; $9 to $11 pick the line.
const std::string GerarFloor::kAtualiza =
    lines({"UPDATE public.pvi SET pviqtde = $1, pvivltotal = $2,pvivltab = $3, pvicustocompra = $4, pvicustoreal = $5, "
           "pvivlfrete = $6, pvivlst = $7, pvivlipi = $8 ",
           "WHERE pviprocod = $9 AND pvipvempparcod = $10 and pvipvcod = $11"});
const std::string GerarFloor::kInsere = lines(
    {"INSERT INTO public.pvi (",
     "pvicadusuparcod, pvicadhorario, pvialtusuparcod, pvialthorario, pviacao, pvicanal, pvipvempparcod, pvipvcod, "
     "pviprocod,",
     "pviuvecod, pviuvedes, pviuveun, pviuvemult, pviqtde, pviqtdeate, pviqtdeatecar, pvivltab, ",
     "pvivlven, pvivltotal, pvicustocompra, pvicustoreal, pvipromcod, pviletraaliqecf, pvidescqtdecod, pvicbprocod, ",
     "pvivlst, pvivlipi, pviseq, pvibasedebcred, pvilote, pvivlfrete, pvidescflex, pviinfadprod, pvipedcli, "
     "pvimetrocubico) ",
     "VALUES (", markers(1, 24, ","), markers(25, 35, ");")});
const std::string GerarFloor::kNomeCliente =
    lines({"select pardes from par join cli on cliparcod = parcod where parcod = $1"});
const std::string GerarFloor::kCabecalho =
    lines({"INSERT INTO public.pv (",
           "pvcod, pvcadusuparcod, pvcadhorario, pvaltusuparcod, pvalthorario, pvacao, pvnumped, pvempparcod,",
           "pvcanal, pvsta, pvcliparcod, pvopnfcod, pvplpgcod, pvvltotal,",
           "pvvlfrete, pvvlseguro, pvindice, pvrcaparcod, pvrcaauxparcod,",
           "pvobsped, pvobsmapa, pvobsnf, pvpedcli, pvdtprog, pvcarcod, pvnomecliente,",
           "pvecfnumserie, pvecfcpf, pvfvcodrem, pvfvenvio, pvfvresposta, pvtmecod, pvusuparcodalterando,",
           "pvcbopcod, pvdtpalm, pvrefpvcod, pvcupomecf, pvpdv, pvnumserieecf, pvdescpvcod, pvbloq,",
           "pvbloqusuparcod, pvbloqhorario, pvbloqobs, pv_conf_cega_liberado, pvtipofrete, pvcarcodorig,",
           "pvvol, pvcliendcod, pvpdvnum, pvcupnum, pvpesoliq, pvpesobruto, pvtranspparcod, pvvlfreteentrega,",
           "pvdtentrega, pvsit, pvimpresso, pvpropcod, pvmetrocubico, pvobscx, pvnumautorizacao, pvrefnfcod, ",
           "pvvldesc,pvvltotalate,pvvltotalatecar,pvcol,pvtccod)", "VALUES (", markers(1, 24, ","),
           markers(25, 47, ","), markers(48, 68, ");")});

// Each statement is prepared once on the connection under "floor0", "floor1" and so on in list
// order, and m_names maps its text to that name, so run and send look statements up by text; a
// failed prepare throws.
GerarFloor::GerarFloor(PGconn* conn, int funcionario) : m_conn(conn), m_funcionario(std::to_string(funcionario))
{
    const std::vector<std::pair<const std::string*, std::vector<Oid>>> statements = {
        {&kJaAgrupadas, {kText, kText, kInt}},
        {&kReserva, {kInt, kInt}},
        {&kNumero, {}},
        {&kItens, {kInt, kInt}},
        {&kLinha, {kInt, kInt, kInt}},
        {&kAtualiza, {kInt, kFloat, kFloat, kFloat, kFloat, kFloat, kFloat, kFloat, kInt, kInt, kInt}},
        {&kInsere, kInsertTypes},
        {&kNomeCliente, {kInt}},
        {&kCabecalho, kHeaderTypes},
    };
    for (const auto& [text, types] : statements) {
        // The name is taken before the insert, so its number equals the statement's position.
        const std::string name = "floor" + std::to_string(m_names.size());
        const Bench::Result prepared(
            PQprepare(m_conn, name.c_str(), text->c_str(), static_cast<int>(types.size()), types.data()));
        Bench::check(m_conn, prepared.get(), "prepare");
        m_names[*text] = name;
    }
}

Bench::Result GerarFloor::run(const std::string& text, const std::vector<const char*>& values)
{
    // Counted before execution, so a failing statement still shows as sent.
    ++m_sent[text];
    Bench::Result result(PQexecPrepared(m_conn, m_names.at(text).c_str(), static_cast<int>(values.size()),
                                        values.data(), nullptr, nullptr, 0));
    Bench::check(m_conn, result.get(), "floor statement");
    return result;
}

void GerarFloor::listar(int cliente)
{
    const std::string codigo = std::to_string(cliente);
    m_cliente = codigo;
    const char* value = codigo.c_str();
    const Oid type = kInt;
    ++m_sent[kSelecao];
    // Results come as text; text() below turns a missing column into an error and NULL into "0".
    const Bench::Result lista(PQexecParams(m_conn, kSelecao.c_str(), 1, &type, &value, nullptr, nullptr, 0));
    Bench::check(m_conn, lista.get(), "floor list");
    const PGresult* r = lista.get();
    const auto text = [&](int row, const char* name) {
        const int column = PQfnumber(r, name);
        if (column < 0)
            throw std::runtime_error(std::string("no column ") + name);
        return std::string(PQgetisnull(r, row, column) ? "0" : PQgetvalue(r, row, column));
    };
    // Refilled on each call, so gerar always groups the last listed client.
    m_notas.clear();
    for (int row = 0; row < PQntuples(r); ++row) {
        m_notas.push_back({text(row, "nfcod"), text(row, "nfempparcod"), text(row, "nfnum"), text(row, "nfpvcod"),
                           text(row, "nfparcod"), text(row, "nfopnfcod"), text(row, "nfrcaparcod"),
                           text(row, "nfrefpvcod"), text(row, "nftranspcod"), text(row, "nfrefnfcod"),
                           text(row, "nfvol"), number(text(row, "nfvl").c_str()),
                           number(text(row, "nfvlfrete").c_str()), number(text(row, "nfvldesc").c_str()),
                           number(text(row, "nfvlseguro").c_str()), number(text(row, "nfpesoliq").c_str()),
                           number(text(row, "nfpesobruto").c_str())});
    }
    // Without invoices gerar would have nothing to group and no last invoice to copy into the
    // header.
    if (m_notas.empty())
        throw std::runtime_error("floor: client " + codigo + " has no invoice to group");
    // Picks the first charging type by clitcseq whose term range contains the plan's average term;
    // gerar writes both codes into the header.
    const Bench::Result cobranca(
        PQexec(m_conn, ("select clitccod, cli_plano_pagamento from cli join plpg on cli_plano_pagamento = plpgcod "
                        "join clitc on clitccliparcod = cliparcod join tc on clitctccod = tccod and plpgpzmedio "
                        "between tcpzmediomin and tcpzmediomax where cliparcod = " +
                        codigo + " order by clitcseq limit 1")
                           .c_str()));
    Bench::check(m_conn, cobranca.get(), "floor charging");
    m_codTc = PQgetvalue(cobranca.get(), 0, 0);
    m_codPlpg = PQgetvalue(cobranca.get(), 0, 1);
}

void GerarFloor::send(const std::string& text, const std::vector<const char*>& values)
{
    // One at a time, the statement is run and its answer thrown away.
    if (m_way == Way::OneAtATime) {
        run(text, values);
        return;
    }
    ++m_sent[text];
    if (!PQsendQueryPrepared(m_conn, m_names.at(text).c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                             nullptr, 0))
        throw std::runtime_error(std::string("floor: ") + PQerrorMessage(m_conn));
    // Each queued statement adds one to m_unanswered, which awaitSent counts down.
    ++m_unanswered;
}

Bench::Result GerarFloor::awaitSent()
{
    // The sync has the server run what was queued and end it with a sync marker.
    if (!PQpipelineSync(m_conn))
        throw std::runtime_error(std::string("floor: ") + PQerrorMessage(m_conn));
    Bench::Result last;
    // Keeps the last statement's answer: in gerar that is the kItens just sent, after the merges
    // of the previous invoice. Any failing answer throws at once.
    for (; m_unanswered > 0; --m_unanswered) {
        last.reset(PQgetResult(m_conn));
        Bench::check(m_conn, last.get(), "floor statement");
        // Every answer ends with a null result.
        if (const Bench::Result more(PQgetResult(m_conn)); more)
            throw std::runtime_error("floor: a statement answered twice");
    }
    // Read after the last answer; anything but the sync marker means the count of queued
    // statements was off.
    const Bench::Result sync(PQgetResult(m_conn));
    if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC)
        throw std::runtime_error("floor: the pipeline did not end where it was synced");
    return last;
}

// The order's amount columns keep four decimals, its table value six: the amounts read back.
constexpr int kCasas[7] = {4, 6, 4, 4, 4, 4, 4};

std::optional<GerarFloor::Linha> GerarFloor::linhaAtual(const char* produto, const char* empresa,
                                                        const std::string& seqpv)
{
    // Pipelined, the kLinha answer is not read in time, so the line comes from m_linhas, which
    // mesclar keeps for every product and company merged in this run; the statement is still sent,
    // so both ways send the same statements.
    if (m_way == Way::Pipelined) {
        send(kLinha, {produto, empresa, seqpv.c_str()});
        const auto known = m_linhas.find({produto, empresa});
        return known == m_linhas.end() ? std::nullopt : std::optional<Linha>(known->second);
    }
    const Bench::Result linha = run(kLinha, {produto, empresa, seqpv.c_str()});
    // No line yet for this product and company means mesclar inserts one.
    if (PQntuples(linha.get()) == 0)
        return std::nullopt;
    // The quantity is rounded to a whole number, an exact half to the even neighbour.
    Linha atual{std::llround(std::nearbyint(number(PQgetvalue(linha.get(), 0, 0)))), {}};
    const int columns[7] = {1, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 7; ++i)
        atual.valores[i] = number(PQgetvalue(linha.get(), 0, columns[i]));
    return atual;
}

void GerarFloor::mesclar(const PGresult* itens, int row, const std::string& seqpv)
{
    const auto get = [&](Item item, const char* otherwise) {
        const int column = m_itemColumns[item];
        return PQgetisnull(itens, row, column) ? otherwise : PQgetvalue(itens, row, column);
    };
    const char* const produto = get(Item::produto, "0");
    const char* const empresa = get(Item::empresa, "0");
    // The item's amounts in the order of a line's.
    const Item amounts[7] = {Item::vl,      Item::vltabunit, Item::custocompra, Item::custoreal,
                             Item::vlfrete, Item::vlicmsst,  Item::vlipi};
    const std::optional<Linha> atual = linhaAtual(produto, empresa, seqpv);
    // Rounded the same way as a line's quantity, so quantity sums stay whole.
    Linha nova{std::llround(std::nearbyint(number(get(Item::qtde, "0")))), {}};
    for (int i = 0; i < 7; ++i)
        nova.valores[i] = number(get(amounts[i], "0"));
    if (m_way == Way::Pipelined) {
        // The cached line is rounded to the places the order's columns keep, matching what the
        // one-at-a-time path reads back.
        Linha kept = nova;
        if (atual)
            kept.qtde += atual->qtde;
        for (int i = 0; i < 7; ++i)
            kept.valores[i] = Conversions::asKeptInNumeric(
                atual ? static_cast<double>(static_cast<long double>(nova.valores[i]) + atual->valores[i])
                      : nova.valores[i],
                kCasas[i]);
        m_linhas[{produto, empresa}] = kept;
    }
    if (atual) {
        // Added in long double and sent with 17 digits, so the update carries the double nearest
        // the exact sum.
        const auto soma = [&](int i) {
            return floatText(static_cast<double>(static_cast<long double>(nova.valores[i]) +
                                                 static_cast<long double>(atual->valores[i])));
        };
        // For example, a line of 3 and an item of 5 give 8.
        const std::string qtdeNova = std::to_string(nova.qtde + atual->qtde);
        const std::string v1 = soma(0), v2 = soma(1), v3 = soma(2), v4 = soma(3), v5 = soma(4), v6 = soma(5),
                          v7 = soma(6);
        send(kAtualiza, {qtdeNova.c_str(), v1.c_str(), v2.c_str(), v3.c_str(), v4.c_str(), v5.c_str(), v6.c_str(),
                         v7.c_str(), produto, empresa, seqpv.c_str()});
        return;
    }
    // Written when the item's create or change moment is NULL.
    const char* const zeroDateTime = "1899-12-30 00:00:00";
    const std::string qtde = quantity(get(Item::qtde, "0"));
    const std::string uvemult = quantity(get(Item::uvemult, "0"));
    // A fixed-length text comes padded with blanks; the program writes it without them.
    std::string infadprod = get(Item::infadprod, "");
    // find_last_not_of gives npos for an all-blank or empty text, and npos + 1 wraps to 0, so the
    // whole text is erased.
    infadprod.erase(infadprod.find_last_not_of(' ') + 1);
    // qtde fills pviqtde, pviqtdeate and pviqtdeatecar; the literals fill the columns the invoice
    // item has no value for.
    send(kInsere, {get(Item::cadusu, "0"),
                   get(Item::cadhorario, zeroDateTime),
                   get(Item::altusu, "0"),
                   get(Item::althorario, zeroDateTime),
                   "Quelvar",
                   "TL",
                   empresa,
                   seqpv.c_str(),
                   produto,
                   get(Item::uvecod, "0"),
                   get(Item::uvedes, ""),
                   get(Item::uveun, ""),
                   uvemult.c_str(),
                   qtde.c_str(),
                   qtde.c_str(),
                   qtde.c_str(),
                   get(Item::vltabunit, "0"),
                   get(Item::vlunit, "0"),
                   get(Item::vl, "0"),
                   get(Item::custocompra, "0"),
                   get(Item::custoreal, "0"),
                   "0",
                   "",
                   "0",
                   "0",
                   get(Item::vlicmsst, "0"),
                   get(Item::vlipi, "0"),
                   get(Item::seq, "0"),
                   get(Item::basedebcred, "0"),
                   "0",
                   get(Item::vlfrete, "0"),
                   "0",
                   infadprod.c_str(),
                   get(Item::pedcli, "0"),
                   get(Item::metrocubico, "0")});
}

int GerarFloor::gerar(Way way)
{
    // m_linhas is cleared because its lines belong to one order.
    m_way = way;
    m_linhas.clear();
    std::string numeros, empresas;
    for (const Nota& nota : m_notas) {
        // For example, numbers 500011 and 500012 of company 1 give "{500011,500012}" and "{1,1}".
        numeros += (numeros.empty() ? "{" : ",") + nota.nfnum;
        empresas += (empresas.empty() ? "{" : ",") + nota.nfempparcod;
    }
    numeros += "}";
    empresas += "}";
    const auto nenhumaJaAgrupada = [&] {
        const Bench::Result achadas = run(kJaAgrupadas, {numeros.c_str(), empresas.c_str(), m_cliente.c_str()});
        if (PQntuples(achadas.get()) > 0)
            throw std::runtime_error("floor: an earlier order already names invoice " +
                                     std::string(PQgetvalue(achadas.get(), 0, 0)));
    };
    // Checked once before the lock and again under it, since another process may group the same
    // invoices between the two.
    nenhumaJaAgrupada();

    // The lock wait bounded, the client's lock taken, and the look for earlier orders again under it.
    Bench::exec(m_conn, "BEGIN; SET LOCAL lock_timeout = '15s'");
    run(kReserva, {kChaveDosPedidos.c_str(), m_cliente.c_str()});
    nenhumaJaAgrupada();
    const Bench::Result numero = run(kNumero, {});
    // Every line needs the number, so it is drawn before the pipeline starts.
    const std::string seqpv = PQgetvalue(numero.get(), 0, 0);
    // Pipeline mode can only be entered on an idle connection, so it begins after the awaited
    // statements above.
    if (way == Way::Pipelined && !PQenterPipelineMode(m_conn))
        throw std::runtime_error(std::string("floor: ") + PQerrorMessage(m_conn));
    double total = 0, frete = 0, desconto = 0, seguro = 0, pesoliq = 0, pesobruto = 0;
    std::string notas = "Notas Agrupadas - ";
    for (const Nota& nota : m_notas) {
        total += nota.nfvl;
        frete += nota.nfvlfrete;
        desconto += nota.nfvldesc;
        seguro += nota.nfvlseguro;
        pesoliq += nota.nfpesoliq;
        pesobruto += nota.nfpesobruto;
        // Same "n, n, " form that fill writes into earlier orders and kJaAgrupadas parses.
        notas += nota.nfnum + ", ";
        Bench::Result itens;
        if (way == Way::Pipelined) {
            send(kItens, {nota.nfcod.c_str(), nota.nfempparcod.c_str()});
            // This also sends and checks the merges queued for the previous invoice.
            itens = awaitSent();
        } else {
            itens = run(kItens, {nota.nfcod.c_str(), nota.nfempparcod.c_str()});
        }
        // Column positions are looked up once, from the first items result, and kept for later
        // runs since kItens never changes.
        if (m_itemColumns.empty())
            for (const char* name : kItemNames)
                m_itemColumns.push_back(PQfnumber(itens.get(), name));
        for (int row = 0; row < PQntuples(itens.get()); ++row)
            mesclar(itens.get(), row, seqpv);
    }
    if (way == Way::Pipelined) {
        // Collects the merges of the last invoice before leaving pipeline mode.
        awaitSent();
        if (!PQexitPipelineMode(m_conn))
            throw std::runtime_error(std::string("floor: ") + PQerrorMessage(m_conn));
    }
    // The header copies its references from the last listed invoice, while the sums cover all of
    // them.
    const Nota& ultima = m_notas.back();
    const Bench::Result nome = run(kNomeCliente, {ultima.nfparcod.c_str()});
    const std::string nomeCli = PQntuples(nome.get()) > 0 ? PQgetvalue(nome.get(), 0, 0) : "";

    const std::string hoje = today(), agora = now();
    const std::string vTotal = floatText(total), vFrete = floatText(frete), vSeguro = floatText(seguro),
                      vPesoliq = floatText(pesoliq), vPesobruto = floatText(pesobruto), vDesconto = floatText(desconto);
    const char* const f = m_funcionario.c_str();
    // Parameters follow kCabecalho's column order; nullptr sends NULL for pvcarcod, and notas
    // fills both pvobsped and pvobsnf.
    run(kCabecalho, {seqpv.c_str(),
                     f,
                     agora.c_str(),
                     f,
                     agora.c_str(),
                     "quelvar",
                     ultima.nfpvcod.c_str(),
                     ultima.nfempparcod.c_str(),
                     "TL",
                     "AP",
                     ultima.nfparcod.c_str(),
                     ultima.nfopnfcod.c_str(),
                     m_codPlpg.c_str(),
                     vTotal.c_str(),
                     vFrete.c_str(),
                     vSeguro.c_str(),
                     "0",
                     ultima.nfrcaparcod.c_str(),
                     ultima.nfrcaparcod.c_str(),
                     notas.c_str(),
                     "",
                     notas.c_str(),
                     "",
                     hoje.c_str(),
                     nullptr,
                     nomeCli.c_str(),
                     "",
                     "",
                     "0",
                     "",
                     "",
                     "0",
                     "0",
                     "0",
                     hoje.c_str(),
                     ultima.nfrefpvcod.c_str(),
                     "0",
                     "0",
                     "",
                     "0",
                     "N",
                     "0",
                     agora.c_str(),
                     "",
                     "N",
                     "0",
                     "0",
                     ultima.nfvol.c_str(),
                     "0",
                     "",
                     "",
                     vPesoliq.c_str(),
                     vPesobruto.c_str(),
                     ultima.nftranspcod.c_str(),
                     "0",
                     hoje.c_str(),
                     "APROVADO",
                     "N",
                     "0",
                     "0",
                     "",
                     "",
                     ultima.nfrefnfcod.c_str(),
                     vDesconto.c_str(),
                     vTotal.c_str(),
                     vTotal.c_str(),
                     "0",
                     m_codTc.c_str()});
    // When the transaction has failed, COMMIT succeeds with the command status ROLLBACK, which
    // check alone would not catch.
    const Bench::Result commit(PQexec(m_conn, "COMMIT"));
    Bench::check(m_conn, commit.get(), "COMMIT");
    if (std::string(PQcmdStatus(commit.get())) != "COMMIT")
        throw std::runtime_error("floor: the server rolled the order back");
    // The order number, usable with orderRows.
    return std::atoi(seqpv.c_str());
}
