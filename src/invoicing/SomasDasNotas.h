#pragma once

#include <QString>

class Query;

// What an order's header gathers from its invoices: the sums of their money and weights, and the
// remarks that name them.
struct SomasDasNotas {
    double valor = 0;
    double frete = 0;
    double desconto = 0;
    double seguro = 0;
    double pesoLiquido = 0;
    double pesoBruto = 0;
    QString notas = QStringLiteral("Notas Agrupadas - ");
    int quantasNotas = 0;

    // Adds the invoice the list stands on.
    void acumular(const Query& nf);
};
