#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class Connection;

// A ticked invoice as the check for earlier orders knows it.
struct NotaMarcada {
    std::int32_t numero = 0;
    std::int32_t empresa = 0;
};

// An invoice number an earlier order's remarks name.
struct NotaJaAgrupada {
    std::int32_t nota = 0;
    std::int32_t pedido = 0;
    bool operator==(const NotaJaAgrupada&) const = default;
};

// The existing orders of the client that this program wrote and whose remarks name one of the
// invoices, for an order of the same company: its header's, or a line's, since an order merges the
// items of every company into lines of their own. By order, then invoice number.
std::vector<NotaJaAgrupada> buscarNotasJaAgrupadas(Connection& conexao, std::int32_t cliente,
                                                   const std::vector<NotaMarcada>& notas);

// "As notas 101, 102 já constam do pedido 3117.", a sentence for each order.
QString descreverNotasJaAgrupadas(const std::vector<NotaJaAgrupada>& achadas);
// The question asked before another order is written with them.
QString perguntaDeNotasJaAgrupadas(const std::vector<NotaJaAgrupada>& achadas);
