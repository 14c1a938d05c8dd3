#pragma once

#include "MesclaDeItens.h"
#include "SomasDasNotas.h"

#include <QString>

#include <cstdint>
#include <initializer_list>

class Query;

// The grouped sales order while a generation run writes it: the totals gathered from the ticked
// invoices, their items merged into one line per product and company, and the header written last.
// Every statement goes through the data module's command dataset.
class PedidoAgrupado : public LinhasDoPedido {
public:
    PedidoAgrupado(Query& ExecutarSQL, std::int32_t seqpv);

    // Draws the next order number; a drawn number stays spent whatever becomes of the order.
    static std::int32_t sortearNumero(Query& ExecutarSQL);
    // The name of the client of the invoice the list stands on, as the header keeps it.
    static QString nomeDoCliente(const Query& nf);

    std::int32_t numero() const { return seqpv; }
    SomasDasNotas& somas() { return fSomas; }

    // Inserts the header, copying party and reference columns from the invoice the list stands on
    // (the last ticked one).
    void gravarCabecalho(const Query& nf, std::int32_t codPlpg, std::int32_t codTc);

protected:
    std::optional<ValoresDaLinha> lerLinha(const ChaveDaLinha& chave) override;
    void criarLinha(const CamposDoItem& item) override;
    void somarNaLinha(const ChaveDaLinha& chave, const ValoresDaLinha& soma) override;

private:
    void prepararComando(std::initializer_list<const char*> lines);

    Query& fExecutarSQL;
    std::int32_t seqpv;
    SomasDasNotas fSomas;
};
