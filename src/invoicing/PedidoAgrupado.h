#pragma once

#include "Exception.h"
#include "MesclaDeItens.h"
#include "PgResult.h"
#include "PreviaDoPedido.h"
#include "Query.h"
#include "SomasDasNotas.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

class ParametrosDoComando;

// The grouped sales order while a generation run writes it: the totals gathered from the ticked
// invoices, their items merged into one line per product and company, and the header written last.
// Every statement goes through the data module's command dataset.
//
// The statements travel in one of two ways, the same statements with the same values either way.
// One at a time, each sent once the one before was answered, a line read back from the database
// before an item is added to it. Or sent one after another without waiting: the lines are then kept
// in memory as the database keeps them (PreviaDoPedido), an item is added to the line the program
// expects, and every line read back is checked against that expectation when the answers come; one
// that differs (a trigger of the host system changed it, another writer did) is a Divergencia, and
// the order is written again the first way.
class PedidoAgrupado : public LinhasDoPedido {
public:
    enum class Envio { UmAUm, Encadeado };

    class Divergencia : public Exception {
    public:
        using Exception::Exception;
    };

    PedidoAgrupado(Query& ExecutarSQL, std::int32_t seqpv, Envio envio = Envio::UmAUm);

    // Draws the next order number; a drawn number stays spent whatever becomes of the order.
    static std::int32_t sortearNumero(Query& ExecutarSQL);
    // The name of the client of the invoice the list stands on, as the header keeps it.
    static QString nomeDoCliente(const Query& nf);

    std::int32_t numero() const { return seqpv; }
    Envio envio() const { return fEnvio; }
    SomasDasNotas& somas() { return fSomas; }

    // Sent without waiting, the statements that follow are named by this line when the server
    // refuses one ("Erro no item da nota 102, produto 500:"), as the run names them one at a time.
    void definirContexto(const QString& contexto) { fContexto = contexto; }
    // Sends the statement of an item list whose parameters are set; its answer opens the list.
    void enfileirarItens(Query& itens);
    // Waits for the answers of every statement sent without waiting and checks them.
    void conferir();
    std::size_t aConferir() const { return fRespostas.size(); }

    // Inserts the header, copying party and reference columns from the invoice the list stands on
    // (the last ticked one).
    void gravarCabecalho(const Query& nf, std::int32_t codPlpg, std::int32_t codTc);

protected:
    std::optional<ValoresDaLinha> lerLinha(const ChaveDaLinha& chave) override;
    void criarLinha(const CamposDoItem& item) override;
    void somarNaLinha(const ChaveDaLinha& chave, const ValoresDaLinha& soma) override;

private:
    // What an answer still to come is: a line read back, a write, or an item list.
    struct Resposta {
        std::optional<ValoresDaLinha> linhaEsperada;
        bool eLinha = false;
        Query* itens = nullptr;
        QString contexto;
    };

    void prepararComando(std::initializer_list<const char*> lines);
    void escrever(ParametrosDoComando& comando);
    void conferirResposta(const Resposta& resposta, PgResult resultado);

    Query& fExecutarSQL;
    std::int32_t seqpv;
    Envio fEnvio;
    SomasDasNotas fSomas;
    // Sent without waiting: the lines as the database keeps them, the answers still to come, an
    // answer read as the command dataset reads it, and what the statements now sent are about.
    PreviaDoPedido fConhecidas;
    std::vector<Resposta> fRespostas;
    Query fLida;
    QString fContexto;
};
