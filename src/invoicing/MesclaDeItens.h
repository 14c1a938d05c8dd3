#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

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
    // The same amounts bit for bit (0 and -0 differ): a line read back that is, gives the next
    // statement exactly the values it would get from this one.
    bool igualBitABit(const ValoresDaLinha& outra) const;
};

// What a new order line copies from its first item, beyond its key and amounts.
struct PrimeiroItemDaLinha {
    std::int32_t cadusuparcod = 0;
    QDateTime cadhorario;
    std::int32_t altusuparcod = 0;
    QDateTime althorario;
    std::int32_t uvecod = 0;
    QString uvedes;
    QString uveun;
    std::int32_t uvemult = 0;
    double vlunit = 0;
    std::int32_t seq = 0;
    double basedebcred = 0;
    QString infadprod;
    std::int32_t pedcli = 0;
    double metrocubico = 0;
};

// The item fields an order line takes, found once per opening of the item list.
class CamposDoItem {
public:
    explicit CamposDoItem(const Query& nfi);

    ChaveDaLinha chave() const;
    ValoresDaLinha valores() const;
    // Read whole, so that a value a new line cannot take stops the preview as it stops the run.
    PrimeiroItemDaLinha primeiroItem() const;

    const Field &cadusuparcod, &cadhorario, &altusuparcod, &althorario, &empresa, &produto, &uvecod, &uvedes, &uveun,
        &uvemult, &qtde, &vltabunit, &vlunit, &vl, &custocompra, &custoreal, &vlicmsst, &vlipi, &seq, &basedebcred,
        &vlfrete, &infadprod, &pedcli, &metrocubico;
};

// Whole units of a quantity: rounded, an exact half to the even neighbour.
std::int32_t quantidade(const Field& campo);

// The lines of an order while the items of its invoices are merged into them: the order being
// written keeps them in the database, its preview in memory; both merge by the same rule.
class LinhasDoPedido {
public:
    virtual ~LinhasDoPedido() = default;

    // Adds the item the item list stands on to the line of its key; the first item of a key
    // creates the line, with its own unit and amounts.
    void mesclar(const CamposDoItem& item);

protected:
    // The line of the key as it stands, or nothing when the key has no line yet.
    virtual std::optional<ValoresDaLinha> lerLinha(const ChaveDaLinha& chave) = 0;
    virtual void criarLinha(const CamposDoItem& item) = 0;
    virtual void somarNaLinha(const ChaveDaLinha& chave, const ValoresDaLinha& soma) = 0;
};
