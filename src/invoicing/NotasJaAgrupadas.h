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

// An invoice (number and company) an earlier order's remarks name.
struct NotaJaAgrupada {
    std::int32_t nota = 0;
    std::int32_t pedido = 0;
    std::int32_t empresa = 0;
    bool operator==(const NotaJaAgrupada&) const = default;
};

// The existing orders of the client that this program wrote and whose remarks name one of the
// invoices, for an order of the same company: its header's, or a line's, since an order merges the
// items of every company into lines of their own. By order, then invoice number and company. One
// statement, whether it is asked for the ticked invoices or for a whole list.
std::vector<NotaJaAgrupada> buscarNotasJaAgrupadas(Connection& conexao, std::int32_t cliente,
                                                   const std::vector<NotaMarcada>& notas);

// A line for each order: "Pedido 3117: notas 101 a 150, 152.", a long run of numbers as a range and
// the numbers past a limit counted; past a limit of orders, how many more there are.
QString descreverNotasJaAgrupadas(const std::vector<NotaJaAgrupada>& achadas);
// The question asked before another order is written with them: the question first, in one short
// line, then the orders and their invoices.
QString perguntaDeNotasJaAgrupadas(const std::vector<NotaJaAgrupada>& achadas);
