#pragma once

#include <cstdint>

class Connection;

// One generation run per client at a time, across every program on the database: the run's
// transaction takes the client's lock before it looks for earlier orders naming its invoices, and
// keeps it until its COMMIT or ROLLBACK, so a second run of the same client waits and then sees the
// first one's order. Runs of other clients never wait for it. The wait is bounded like any lock wait.
void reservarCliente(Connection& conexao, std::int32_t cliente);

// The first half of the lock's key, grouped orders by client; the second is the client's code. Locks
// of two keys never meet those of one bigint key that other programs may take.
constexpr std::int32_t kPedidosAgrupados = 0x51764167;
