#include "ReservaDoCliente.h"

#include "ParametrosDoComando.h"
#include "Query.h"

namespace {

// The first half of the lock's key: grouped orders by client. Locks of two keys never meet those of
// one bigint key that other programs may take; this value keeps them apart from other pairs.
constexpr std::int32_t kPedidosAgrupados = 0x51764167;

}  // namespace

void reservarCliente(Connection& conexao, std::int32_t cliente)
{
    Query reserva(QStringLiteral("QueryReservaDoCliente"), &conexao);
    reserva.sql().add(QStringLiteral("select pg_advisory_xact_lock(:0, :1)"));
    ParametrosDoComando(reserva, QStringLiteral("reservar o cliente para o pedido"))
        .inteiro(kPedidosAgrupados)
        .inteiro(cliente)
        .abrir();
}
