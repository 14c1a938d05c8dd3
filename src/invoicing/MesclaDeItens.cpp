/*
 * Merges invoice items into order lines. CamposDoItem binds once to the item query's named fields
 * and reads from the current row the item's key, its amounts and what a new line copies from its
 * first item. LinhasDoPedido::mesclar asks the subclass for the key's line. If the line exists, it
 * adds the item with ValoresDaLinha::somada and hands back the sum; otherwise it has the subclass
 * create the line.
 */
#include "MesclaDeItens.h"

#include "Conversions.h"
#include "Query.h"

#include <bit>

namespace {

// Added in extended precision, then kept as a double, as the order's amounts always were.
double somar(double a, double b)
{
    // Both operands are widened before adding, so the only rounding is back to double; where long
    // double is the same size as double, this is plain addition.
    return static_cast<double>(static_cast<long double>(a) + static_cast<long double>(b));
}

}  // namespace

std::int32_t quantidade(const Field& campo)
{
    // For example, 2.4 becomes 2 and 7.6 becomes 8.
    return Conversions::roundToInt(campo.asFloat());
}

ValoresDaLinha ValoresDaLinha::somada(const ValoresDaLinha& item) const
{
    // The quantities are added in 64 bits so the sum cannot wrap before checkedInt sees it:
    // 2,000,000,000 plus 500,000,000 gives 2,500,000,000, which is past 2,147,483,647 and raises.
    return {Conversions::checkedInt(std::int64_t{item.qtde} + qtde),
            somar(item.vlTotal, vlTotal),
            somar(item.vlTab, vlTab),
            somar(item.custoCompra, custoCompra),
            somar(item.custoReal, custoReal),
            somar(item.vlFrete, vlFrete),
            somar(item.vlSt, vlSt),
            somar(item.vlIpi, vlIpi)};
}

bool ValoresDaLinha::igualBitABit(const ValoresDaLinha& outra) const
{
    // Compares representations rather than using ==, so 0 and -0 differ and a NaN matches a NaN
    // with the same bits.
    const auto bits = [](double valor) { return std::bit_cast<std::uint64_t>(valor); };
    // Covers all seven double members; a new amount must be added here, or it is ignored.
    const double ValoresDaLinha::*const valores[] = {
        &ValoresDaLinha::vlTotal, &ValoresDaLinha::vlTab, &ValoresDaLinha::custoCompra, &ValoresDaLinha::custoReal,
        &ValoresDaLinha::vlFrete, &ValoresDaLinha::vlSt,  &ValoresDaLinha::vlIpi};
    for (const auto valor : valores)
        if (bits(this->*valor) != bits(outra.*valor))
            return false;
    return qtde == outra.qtde;
}

// Each field is looked up by name once, so merging many items reads the current row through these
// references with no further lookups.
CamposDoItem::CamposDoItem(const Query& nfi)
    : cadusuparcod(nfi.fieldByName(QStringLiteral("nficadusuparcod"))),
      cadhorario(nfi.fieldByName(QStringLiteral("nficadhorario"))),
      altusuparcod(nfi.fieldByName(QStringLiteral("nfialtusuparcod"))),
      althorario(nfi.fieldByName(QStringLiteral("nfialthorario"))),
      empresa(nfi.fieldByName(QStringLiteral("nfinfempparcod"))),
      produto(nfi.fieldByName(QStringLiteral("nfiprocod"))),
      uvecod(nfi.fieldByName(QStringLiteral("nfiuvecod"))),
      uvedes(nfi.fieldByName(QStringLiteral("nfiuvedes"))),
      uveun(nfi.fieldByName(QStringLiteral("nfiuveun"))),
      uvemult(nfi.fieldByName(QStringLiteral("nfiuvemult"))),
      qtde(nfi.fieldByName(QStringLiteral("nfiqtde"))),
      vltabunit(nfi.fieldByName(QStringLiteral("nfivltabunit"))),
      vlunit(nfi.fieldByName(QStringLiteral("nfivlunit"))),
      vl(nfi.fieldByName(QStringLiteral("nfivl"))),
      custocompra(nfi.fieldByName(QStringLiteral("nficustocompra"))),
      custoreal(nfi.fieldByName(QStringLiteral("nficustoreal"))),
      vlicmsst(nfi.fieldByName(QStringLiteral("nfivlicmsst"))),
      vlipi(nfi.fieldByName(QStringLiteral("nfivlipi"))),
      seq(nfi.fieldByName(QStringLiteral("nfiseq"))),
      basedebcred(nfi.fieldByName(QStringLiteral("nfibasedebcred"))),
      vlfrete(nfi.fieldByName(QStringLiteral("nfivlfrete"))),
      infadprod(nfi.fieldByName(QStringLiteral("nfiinfadprod"))),
      pedcli(nfi.fieldByName(QStringLiteral("nfipedcli"))),
      metrocubico(nfi.fieldByName(QStringLiteral("nfimetrocubico")))
{
}

ChaveDaLinha CamposDoItem::chave() const
{
    return {produto.asInteger(), empresa.asInteger()};
}

ValoresDaLinha CamposDoItem::valores() const
{
    return {quantidade(qtde),    vl.asFloat(),      vltabunit.asFloat(), custocompra.asFloat(),
            custoreal.asFloat(), vlfrete.asFloat(), vlicmsst.asFloat(),  vlipi.asFloat()};
}

PrimeiroItemDaLinha CamposDoItem::primeiroItem() const
{
    // Each value is read out in full now; uvemult is rounded to whole units like the quantity.
    return {cadusuparcod.asInteger(), cadhorario.asDateTime(), altusuparcod.asInteger(), althorario.asDateTime(),
            uvecod.asInteger(),       uvedes.asString(),       uveun.asString(),         quantidade(uvemult),
            vlunit.asFloat(),         seq.asInteger(),         basedebcred.asFloat(),    infadprod.asString(),
            pedcli.asInteger(),       metrocubico.asFloat()};
}

void LinhasDoPedido::mesclar(const CamposDoItem& item)
{
    const ChaveDaLinha chave = item.chave();
    // An existing line gets its current amounts plus the item's written back; a missing one is
    // created from the whole item.
    if (const std::optional<ValoresDaLinha> atual = lerLinha(chave))
        somarNaLinha(chave, atual->somada(item.valores()));
    else
        criarLinha(item);
}
