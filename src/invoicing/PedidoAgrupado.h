#pragma once

#include <QString>

#include <cstdint>

class Field;
class Query;

// An order line gathers the items of one product sold by one company: the merge key.
struct ChaveDaLinha {
    std::int32_t produto = 0;
    std::int32_t empresa = 0;
    bool operator==(const ChaveDaLinha&) const = default;
};

// The amounts of an order line: an item's own when the line is new, summed with every further item
// of the same key.
struct ValoresDaLinha {
    std::int32_t qtde = 0;  // whole units, rounded half to even
    double vlTotal = 0;
    double vlTab = 0;
    double custoCompra = 0;
    double custoReal = 0;
    double vlFrete = 0;
    double vlSt = 0;
    double vlIpi = 0;

    // The line after one more item; raises when the quantity leaves the 32-bit range.
    ValoresDaLinha somada(const ValoresDaLinha& item) const;
};

// The item fields an order line takes, found once per opening of the item list.
class CamposDoItem {
public:
    explicit CamposDoItem(const Query& nfi);

    ChaveDaLinha chave() const;
    ValoresDaLinha valores() const;

    const Field &cadusuparcod, &cadhorario, &altusuparcod, &althorario, &empresa, &produto, &uvecod, &uvedes, &uveun,
        &uvemult, &qtde, &vltabunit, &vlunit, &vl, &custocompra, &custoreal, &vlicmsst, &vlipi, &seq, &basedebcred,
        &vlfrete, &infadprod, &pedcli, &metrocubico;
};

// The grouped sales order while a generation run writes it: the totals gathered from the ticked
// invoices, their items merged into one line per product and company, and the header written last.
// Every statement goes through the data module's command dataset.
class PedidoAgrupado {
public:
    PedidoAgrupado(Query& ExecutarSQL, std::int32_t seqpv);

    // Draws the next order number; a drawn number stays spent whatever becomes of the order.
    static std::int32_t sortearNumero(Query& ExecutarSQL);

    std::int32_t numero() const { return seqpv; }

    // Adds the invoice the list stands on to the header's sums and remarks.
    void acumular(const Query& nf);
    // Adds the invoice item the item list stands on to the order's line for its key, creating the
    // line for the first item.
    void mesclarItem(const CamposDoItem& item);
    // The name of the client of the invoice the list stands on (the last ticked one).
    void buscarNomeCliente(const Query& nf);
    // Inserts the header, copying party and reference columns from the invoice the list stands on.
    void gravarCabecalho(const Query& nf, std::int32_t codPlpg, std::int32_t codTc);

private:
    void atualizarLinha(const CamposDoItem& item);
    void inserirLinha(const CamposDoItem& item);
    void prepararComando(std::initializer_list<const char*> lines);

    Query& fExecutarSQL;
    std::int32_t seqpv;
    double valor_total_nf = 0;
    double valor_total_frete_nf = 0;
    double valor_total_desc_nf = 0;
    double valor_total_seguro_nf = 0;
    double valor_total_pesoliq_nf = 0;
    double valor_total_pesobruto_nf = 0;
    QString notas = QStringLiteral("Notas Agrupadas - ");
    QString nomeCli;
};
