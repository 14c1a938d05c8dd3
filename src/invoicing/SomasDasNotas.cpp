/*
 * Adds one invoice's money and weight columns to the running sums, appends its number and ", " to
 * the remarks and counts it, so every number in the remarks ends with a separator.
 */
#include "SomasDasNotas.h"

#include "Query.h"

namespace {

double flutuante(const Query& q, const char* campo)
{
    return q.fieldByName(QString::fromLatin1(campo)).asFloat();
}

}  // namespace

void SomasDasNotas::acumular(const Query& nf)
{
    valor += flutuante(nf, "nfvl");
    frete += flutuante(nf, "nfvlfrete");
    desconto += flutuante(nf, "nfvldesc");
    seguro += flutuante(nf, "nfvlseguro");
    pesoLiquido += flutuante(nf, "nfpesoliq");
    pesoBruto += flutuante(nf, "nfpesobruto");
    notas += QString::number(nf.fieldByName(QStringLiteral("nfnum")).asInteger()) + QStringLiteral(", ");
    ++quantasNotas;
}
