/*
 * Builds the order's lines in memory. fLinhas holds them in creation order, and fPosicoes maps
 * each product and company key to its index. Every stored amount is first rounded as the numeric
 * columns would keep it.
 */
#include "PreviaDoPedido.h"

#include "Conversions.h"
#include "Field.h"

#include <functional>

namespace {

// The order's amount columns keep four decimals, its table value six.
constexpr int kCasasDosValores = 4;
constexpr int kCasasDoValorDeTabela = 6;

ValoresDaLinha comoNasColunas(const ValoresDaLinha& v)
{
    const auto valor = [](double x) { return Conversions::asKeptInNumeric(x, kCasasDosValores); };
    return {v.qtde,
            valor(v.vlTotal),
            Conversions::asKeptInNumeric(v.vlTab, kCasasDoValorDeTabela),
            valor(v.custoCompra),
            valor(v.custoReal),
            valor(v.vlFrete),
            valor(v.vlSt),
            valor(v.vlIpi)};
}

}  // namespace

std::size_t PreviaDoPedido::HashDaChave::operator()(const ChaveDaLinha& chave) const noexcept
{
    // Both codes go through uint32_t so a negative one cannot spill into the other's half; produto
    // 500 and empresa 1 hash the value 500 << 32 | 1.
    const auto produto = static_cast<std::uint32_t>(chave.produto);
    const auto empresa = static_cast<std::uint32_t>(chave.empresa);
    return std::hash<std::uint64_t>()((std::uint64_t{produto} << 32) | empresa);
}

double PreviaDoPedido::comoNoCabecalho(double soma)
{
    return Conversions::asKeptInNumeric(soma, kCasasDosValores);
}

std::optional<ValoresDaLinha> PreviaDoPedido::lerLinha(const ChaveDaLinha& chave)
{
    const auto posicao = fPosicoes.find(chave);
    if (posicao == fPosicoes.end())
        return std::nullopt;
    return fLinhas[posicao->second].valores;
}

void PreviaDoPedido::criarLinha(const CamposDoItem& item)
{
    const PrimeiroItemDaLinha primeiro = item.primeiroItem();
    LinhaDaPrevia linha{item.chave(), primeiro.uveun, primeiro.uvedes, comoNasColunas(item.valores())};
    // The index is taken before push_back, so it is the position the line lands at.
    fPosicoes.emplace(linha.chave, fLinhas.size());
    fLinhas.push_back(std::move(linha));
}

void PreviaDoPedido::somarNaLinha(const ChaveDaLinha& chave, const ValoresDaLinha& soma)
{
    // soma is the line's new total and replaces its values; at throws for a key never created.
    fLinhas[fPosicoes.at(chave)].valores = comoNasColunas(soma);
}
