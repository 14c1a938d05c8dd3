#include "NotasJaAgrupadas.h"

#include "ParametrosDoComando.h"
#include "Query.h"

#include <QStringList>

#include <set>

namespace {

// The remarks of a grouped order are "Notas Agrupadas - " followed by "N, " for every invoice. Each
// order's remarks are split once and joined to the ticked invoices by number: a client with many
// orders and a long list of ticked invoices is answered in a fraction of a second.
const char* const kBusca[] = {
    "select distinct nota.num as nota, nota.emp as empresa, pvcod as pedido",
    "from pv",
    "cross join lateral unnest(string_to_array(substr(pvobsnf, 19), ', ')) as listada(num)",
    "join unnest(cast(:0 as integer[]), cast(:1 as integer[])) as nota(num, emp)",
    "  on listada.num = cast(nota.num as varchar)",
    "where pvcliparcod = :2 and pvobsnf like 'Notas Agrupadas - %'",
    "  and (pvempparcod = nota.emp or exists (select 1 from pvi where pvipvcod = pvcod and pvipvempparcod = nota.emp))",
    "order by pvcod, nota.num, nota.emp",
};

// An array literal of integers, "{101,102}": the list travels as one bound parameter.
QString listaDoServidor(const std::vector<NotaMarcada>& notas, std::int32_t NotaMarcada::*campo)
{
    QStringList numeros;
    for (const NotaMarcada& nota : notas)
        numeros << QString::number(nota.*campo);
    return u'{' + numeros.join(u',') + u'}';
}

// Numbers in a row, three or more, read as a range: "101 a 150, 152, 160"; past kMaisItens items,
// "e mais N".
QString numerosCompactos(const std::set<std::int32_t>& notas)
{
    constexpr qsizetype kMaisItens = 10;
    const std::vector<std::int32_t> n(notas.begin(), notas.end());
    QStringList itens;
    std::size_t omitidas = 0;
    for (std::size_t i = 0; i < n.size();) {
        std::size_t fim = i;  // the last of the numbers in a row from i
        while (fim + 1 < n.size() && std::int64_t{n[fim + 1]} == std::int64_t{n[fim]} + 1)
            ++fim;
        const std::size_t quantas = fim - i + 1;
        if (itens.size() >= kMaisItens) {
            omitidas += quantas;
        } else if (quantas >= 3) {
            itens << QStringLiteral("%1 a %2").arg(n[i]).arg(n[fim]);
        } else {
            for (std::size_t k = i; k <= fim; ++k)
                itens << QString::number(n[k]);
        }
        i = fim + 1;
    }
    QString texto = itens.join(QStringLiteral(", "));
    if (omitidas > 0)
        texto += QStringLiteral(" e mais %1").arg(omitidas);
    return texto;
}

// Each order with the numbers it names, in the order the statement gave them.
std::vector<std::pair<std::int32_t, std::set<std::int32_t>>> porPedido(const std::vector<NotaJaAgrupada>& achadas)
{
    std::vector<std::pair<std::int32_t, std::set<std::int32_t>>> pedidos;
    for (const NotaJaAgrupada& achada : achadas) {
        if (pedidos.empty() || pedidos.back().first != achada.pedido)
            pedidos.emplace_back(achada.pedido, std::set<std::int32_t>{});
        pedidos.back().second.insert(achada.nota);
    }
    return pedidos;
}

std::set<std::int32_t> notasDistintas(const std::vector<NotaJaAgrupada>& achadas)
{
    std::set<std::int32_t> notas;
    for (const NotaJaAgrupada& achada : achadas)
        notas.insert(achada.nota);
    return notas;
}

}  // namespace

std::vector<NotaJaAgrupada> buscarNotasJaAgrupadas(Connection& conexao, std::int32_t cliente,
                                                   const std::vector<NotaMarcada>& notas)
{
    std::vector<NotaJaAgrupada> achadas;
    if (notas.empty())
        return achadas;
    Query busca(QStringLiteral("QueryNotasJaAgrupadas"), &conexao);
    for (const char* linha : kBusca)
        busca.sql().add(QString::fromUtf8(linha));
    ParametrosDoComando(busca, QStringLiteral("procurar as notas em pedidos anteriores"))
        .texto(listaDoServidor(notas, &NotaMarcada::numero))
        .texto(listaDoServidor(notas, &NotaMarcada::empresa))
        .inteiro(cliente)
        .abrir();
    const Field& nota = busca.fieldByName(QStringLiteral("nota"));
    const Field& empresa = busca.fieldByName(QStringLiteral("empresa"));
    const Field& pedido = busca.fieldByName(QStringLiteral("pedido"));
    achadas.reserve(static_cast<std::size_t>(busca.recordCount()));
    for (int linha = 0; linha < busca.recordCount(); ++linha)
        achadas.push_back({nota.valueAt(linha).toInt(), pedido.valueAt(linha).toInt(), empresa.valueAt(linha).toInt()});
    return achadas;
}

QString descreverNotasJaAgrupadas(const std::vector<NotaJaAgrupada>& achadas)
{
    constexpr std::size_t kMaisPedidos = 8;
    const auto pedidos = porPedido(achadas);
    QStringList linhas;
    for (std::size_t i = 0; i < pedidos.size() && i < kMaisPedidos; ++i) {
        const auto& [pedido, notas] = pedidos[i];
        linhas << QStringLiteral("Pedido %1: %2 %3.")
                      .arg(pedido)
                      .arg(notas.size() == 1 ? QStringLiteral("nota") : QStringLiteral("notas"),
                           numerosCompactos(notas));
    }
    if (pedidos.size() > kMaisPedidos)
        linhas << QStringLiteral("E mais %1 pedidos.").arg(pedidos.size() - kMaisPedidos);
    return linhas.join(u'\n');
}

QString perguntaDeNotasJaAgrupadas(const std::vector<NotaJaAgrupada>& achadas)
{
    const std::size_t notas = notasDistintas(achadas).size();
    const std::size_t pedidos = porPedido(achadas).size();
    const QString quais =
        notas == 1 ? QStringLiteral("a nota que já consta") : QStringLiteral("as %1 notas que já constam").arg(notas);
    const QString deOnde =
        pedidos == 1 ? QStringLiteral("de um pedido anterior") : QStringLiteral("de pedidos anteriores");
    return QStringLiteral("Gerar outro pedido com %1 %2?\n\n").arg(quais, deOnde) + descreverNotasJaAgrupadas(achadas);
}
