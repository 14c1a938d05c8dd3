/*
 * Takes the transaction-level advisory lock keyed by kPedidosAgrupados and the client's code,
 * through a query of its own on the given connection.
 */
#include "ReservaDoCliente.h"

#include "ParametrosDoComando.h"
#include "Query.h"

void reservarCliente(Connection& conexao, std::int32_t cliente)
{
    Query reserva(QStringLiteral("QueryReservaDoCliente"), &conexao);
    reserva.sql().add(QStringLiteral("select pg_advisory_xact_lock(:0, :1)"));
    ParametrosDoComando(reserva, QStringLiteral("reservar o cliente para o pedido"))
        .inteiro(kPedidosAgrupados)
        .inteiro(cliente)
        .abrir();
}
