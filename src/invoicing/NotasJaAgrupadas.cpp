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
    "select distinct nota.num as nota, pvcod as pedido",
    "from pv",
    "cross join lateral unnest(string_to_array(substr(pvobsnf, 19), ', ')) as listada(num)",
    "join unnest(cast(:0 as integer[]), cast(:1 as integer[])) as nota(num, emp)",
    "  on listada.num = cast(nota.num as varchar)",
    "where pvcliparcod = :2 and pvobsnf like 'Notas Agrupadas - %'",
    "  and (pvempparcod = nota.emp or exists (select 1 from pvi where pvipvcod = pvcod and pvipvempparcod = nota.emp))",
    "order by pvcod, nota.num",
};

// An array literal of integers, "{101,102}": the list travels as one bound parameter.
QString listaDoServidor(const std::vector<NotaMarcada>& notas, std::int32_t NotaMarcada::*campo)
{
    QStringList numeros;
    for (const NotaMarcada& nota : notas)
        numeros << QString::number(nota.*campo);
    return u'{' + numeros.join(u',') + u'}';
}

QString numerosDasNotas(const std::set<std::int32_t>& notas)
{
    QStringList texto;
    for (std::int32_t nota : notas)
        texto << QString::number(nota);
    return texto.join(QStringLiteral(", "));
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
    const Field& pedido = busca.fieldByName(QStringLiteral("pedido"));
    for (busca.first(); !busca.eof(); busca.next())
        achadas.push_back({nota.asInteger(), pedido.asInteger()});
    return achadas;
}

QString descreverNotasJaAgrupadas(const std::vector<NotaJaAgrupada>& achadas)
{
    QStringList frases;
    for (std::size_t i = 0; i < achadas.size();) {
        const std::int32_t pedido = achadas[i].pedido;
        std::set<std::int32_t> notas;
        for (; i < achadas.size() && achadas[i].pedido == pedido; ++i)
            notas.insert(achadas[i].nota);
        frases << (notas.size() == 1 ? QStringLiteral("A nota %1 já consta do pedido %2.")
                                     : QStringLiteral("As notas %1 já constam do pedido %2."))
                      .arg(numerosDasNotas(notas))
                      .arg(pedido);
    }
    return frases.join(u' ');
}

QString perguntaDeNotasJaAgrupadas(const std::vector<NotaJaAgrupada>& achadas)
{
    return descreverNotasJaAgrupadas(achadas) +
           (notasDistintas(achadas).size() == 1 ? QStringLiteral(" Gerar outro pedido com ela?")
                                                : QStringLiteral(" Gerar outro pedido com elas?"));
}
