#pragma once

#include "MesclaDeItens.h"
#include "NotasJaAgrupadas.h"
#include "SomasDasNotas.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// The charging type and payment plan an order gets, each with its description.
struct CobrancaDoPedido {
    std::int32_t tipo = 0;
    QString descricaoDoTipo;
    std::int32_t plano = 0;
    QString descricaoDoPlano;
};

// One line of the order as the preview shows it: its key, the unit of its first item, its amounts.
struct LinhaDaPrevia {
    ChaveDaLinha chave;
    QString unidade;
    QString descricao;
    ValoresDaLinha valores;
};

// The grouped order the ticked invoices would make, put together in memory by the run's merge rule:
// nothing is written and no number is drawn. Amounts are kept as the order's numeric columns keep
// them, so that the sums shown are those the run would write.
class PreviaDoPedido : public LinhasDoPedido {
public:
    SomasDasNotas somas;
    std::int32_t cliente = 0;
    QString nomeCliente;
    std::vector<NotaJaAgrupada> jaAgrupadas;
    // What the order would be charged by; none, and why, when "Gerar" would refuse it.
    std::optional<CobrancaDoPedido> cobranca;
    QString semCobranca;

    // In the order the run creates them.
    const std::vector<LinhaDaPrevia>& linhas() const { return fLinhas; }
    // A header sum as its column keeps it.
    static double comoNoCabecalho(double soma);

    // The lines as the order's columns would keep them: what the run reads back from the database,
    // which the run that sends its statements without waiting checks the answers against.
    std::optional<ValoresDaLinha> lerLinha(const ChaveDaLinha& chave) override;
    void criarLinha(const CamposDoItem& item) override;
    void somarNaLinha(const ChaveDaLinha& chave, const ValoresDaLinha& soma) override;

private:
    struct HashDaChave {
        std::size_t operator()(const ChaveDaLinha& chave) const noexcept;
    };

    std::vector<LinhaDaPrevia> fLinhas;
    std::unordered_map<ChaveDaLinha, std::size_t, HashDaChave> fPosicoes;
};
