// The main window's grouped order: the ticked invoices become one sales order.
#include "UnPrincipal.h"

#include "CancelledError.h"
#include "ConnectionLostError.h"
#include "Eventos.h"
#include "FiltroTemporario.h"
#include "PedidoAgrupado.h"
#include "PreviaDoPedido.h"
#include "ReservaDoCliente.h"
#include "ServerWait.h"
#include "ServerWaitPanel.h"
#include "Transaction.h"
#include "UnDM.h"
#include "UnExcecaoDataSet.h"
#include "UnMens.h"
#include "UnPrevia.h"

#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>

std::int32_t codTc = 0;
std::int32_t codPlpg = 0;

namespace {

const QString kCobrancaDoCliente = QStringLiteral(
    "select clitccod, cli_plano_pagamento from cli      join plpg on cli_plano_pagamento = plpgcod      "
    "join clitc on clitccliparcod = cliparcod      join tc on clitctccod=tccod                 and plpgpzmedio "
    "between tcpzmediomin and tcpzmediomax where cliparcod = :0 order by clitcseq limit 1");

// The order's charging is the client's charging entry; what it is called is its type's name.
const QString kDescricaoDoTipo =
    QStringLiteral("select tcdes from clitc join tc on tccod = clitctccod where clitccod = :0");
const QString kDescricaoDoPlano = QStringLiteral("select plpgdes from plpg where plpgcod = :0");

// "nota 102, série 1", for messages that must say which invoice.
QString descreverNota(const Query& nf)
{
    QString nota = QStringLiteral("nota ") + nf.fieldByName(QStringLiteral("nfnum")).asString();
    const QString serie = nf.fieldByName(QStringLiteral("nfserie")).asString().trimmed();
    if (!serie.isEmpty())
        nota += QStringLiteral(", série ") + serie;
    return nota;
}

// Runs one step of the order; an error on its way out is told where it happened.
template <typename Passo>
void comContexto(const QString& onde, Passo passo)
{
    try {
        passo();
    } catch (Exception& e) {
        e.prependLine(onde);
        throw;
    }
}

// The item list's statement for the invoice the list stands on.
void prepararItens(Query& nfi, const Query& nf)
{
    nfi.close();
    nfi.param(0).setInteger(nf.fieldByName(QStringLiteral("nfcod")).asInteger());
    nfi.param(1).setInteger(nf.fieldByName(QStringLiteral("nfempparcod")).asInteger());
}

QString aoLerOsItens(const QString& nota)
{
    return QStringLiteral("Erro ao ler os itens da %1:").arg(nota);
}

// Every item of the open item list merged into the order's lines, each named by its product when it
// fails; `antes` hears which item comes next.
void mesclarItens(LinhasDoPedido& linhas, Query& nfi, const QString& nota,
                  const std::function<void(const QString&)>& antes = {})
{
    std::optional<CamposDoItem> item;
    comContexto(aoLerOsItens(nota), [&] { item.emplace(nfi); });
    for (nfi.first(); !nfi.eof(); nfi.next()) {
        const QString contexto = QStringLiteral("Erro no item da %1, produto %2:").arg(nota, item->produto.asString());
        if (antes)
            antes(contexto);
        comContexto(contexto, [&] { linhas.mesclar(*item); });
    }
}

void mesclarItensDaNota(LinhasDoPedido& linhas, Query& nfi, const Query& nf)
{
    const QString nota = descreverNota(nf);
    comContexto(aoLerOsItens(nota), [&] {
        prepararItens(nfi, nf);
        nfi.open();
    });
    mesclarItens(linhas, nfi, nota);
}

// While an order is put together the list holds only its ticked invoices, in list order, and the
// grid waits; afterwards the list is back as it was shown.
class SoNotasMarcadas : public FiltroTemporario {
public:
    explicit SoNotasMarcadas(Query& nf) : FiltroTemporario(nf, QStringLiteral("ativo = 1 ")) {}
};

using Progresso = std::function<void(int notasFeitas)>;

// The run and its preview walk the ticked invoices the same way: each adds to the header's sums,
// and its items merge into the order's lines.
void juntarNotas(Query& nf, SomasDasNotas& somas, LinhasDoPedido& linhas, const Progresso& progresso = {})
{
    int feitas = 0;
    for (nf.first(); !nf.eof(); nf.next()) {
        comContexto(QStringLiteral("Erro na %1:").arg(descreverNota(nf)), [&] { somas.acumular(nf); });
        mesclarItensDaNota(linhas, DM->FDQueryNfi, nf);
        if (progresso)
            progresso(++feitas);
    }
}

// At most this many statements go unanswered: the answers waited for at once stay small.
constexpr std::size_t kSemResposta = 500;

// The same walk, its statements sent without waiting for each answer. An invoice's item list is
// sent after the statements of the invoice before it, and their answers are awaited together: one
// round trip per invoice. An error of the program's own met on the way (a sum out of range) comes
// after whatever the answers sent before it say, as it would one statement at a time.
void juntarNotasSemEsperar(Query& nf, PedidoAgrupado& pedido, const Progresso& progresso)
{
    Query& nfi = DM->FDQueryNfi;
    const auto aCada = [&](const QString& contexto) {
        if (pedido.aConferir() >= kSemResposta)
            pedido.conferir();
        pedido.definirContexto(contexto);
    };
    try {
        int feitas = 0;
        for (nf.first(); !nf.eof(); nf.next()) {
            const QString nota = descreverNota(nf);
            comContexto(QStringLiteral("Erro na %1:").arg(nota), [&] { pedido.somas().acumular(nf); });
            pedido.definirContexto(aoLerOsItens(nota));
            comContexto(aoLerOsItens(nota), [&] {
                prepararItens(nfi, nf);
                pedido.enfileirarItens(nfi);
            });
            pedido.conferir();
            if (progresso && feitas > 0)
                progresso(feitas);
            mesclarItens(pedido, nfi, nota, aCada);
            ++feitas;
        }
        pedido.conferir();
        if (progresso)
            progresso(feitas);
    } catch (const PedidoAgrupado::Divergencia&) {
        throw;
    } catch (...) {
        const std::exception_ptr doPrograma = std::current_exception();
        pedido.conferir();
        std::rethrow_exception(doPrograma);
    }
}

// The COMMIT's answer was lost with the link: the message says what the server told afterwards.
Exception desfechoIncerto(const UncertainCommitError& e, std::int32_t numero)
{
    QString texto;
    if (e.outcome() == TransactionOutcome::RolledBack)
        texto = QStringLiteral(
                    "Nada foi gravado: a conexão com o banco de dados caiu enquanto o pedido %1 era "
                    "confirmado, e o servidor informa que ele não foi gravado.\n"
                    "A conexão foi restabelecida; as notas podem ser agrupadas de novo.")
                    .arg(numero);
    else
        texto = QStringLiteral(
                    "O pedido %1 pode ter sido gravado: a conexão com o banco de dados caiu enquanto ele "
                    "era confirmado, e não foi possível saber se a gravação foi concluída.\n"
                    "Confira se o pedido %1 existe antes de gerar outro com estas notas.")
                    .arg(numero);
    if (!e.detail().isEmpty())
        texto += u'\n' + e.detail();
    return Exception(texto);
}

// The clerk cancelled: whatever the transaction held was rolled back with it.
Exception geracaoCancelada(const CancelledError& e)
{
    QString texto = QStringLiteral("A geração do pedido foi cancelada a pedido do usuário; nada foi gravado.");
    if (!e.detail().isEmpty())
        texto += u'\n' + e.detail();
    return Exception(texto);
}

QString confirmadoAposReconexao(std::int32_t numero)
{
    return QStringLiteral(
               "\n\nA conexão com o banco de dados caiu enquanto o pedido %1 era confirmado; ela foi "
               "restabelecida e o servidor confirma que o pedido foi gravado.")
        .arg(numero);
}

}  // namespace

void TFormPrincipal::bb_gerarClick(QObject*)
{
    Gerar();
}

void TFormPrincipal::acharPLGP()
{
    Value dadosCob;
    comContexto(QStringLiteral("Erro ao ler a cobrança do cliente:"),
                [&] { dadosCob = EncontraValor(kCobrancaDoCliente, Value(fSelecaoDaLista.cliente)); });
    const std::vector<Value>& valores = dadosCob.elements();
    if (valores.at(0).toInt() <= 0)
        throw TExcecaoDataSet(QStringLiteral("Esse cliente não possui Cobrança configurada"),
                              &DM->FDQueryNF.fieldByName(QStringLiteral("nfparcod")), true);
    codTc = valores.at(0).toInt();
    codPlpg = valores.at(1).toInt();
}

// The ticked invoices written as one order in one transaction; `numero` is the order's number
// once it was drawn. Another clerk's run of the same client may have written an order of these
// invoices since they were looked for: under the client's lock they are looked for again, before a
// number is drawn.
//
// The order's statements are first sent without waiting for each answer; when a line read back is
// not the line expected, that transaction is rolled back and the order is written again one
// statement at a time, with the number already drawn: what it writes is then what that way writes.
std::vector<NotaJaAgrupada> TFormPrincipal::gravarPedido(std::int32_t& numero,
                                                         const std::vector<NotaJaAgrupada>& aceitas)
{
    Query& nf = DM->FDQueryNF;
    const SoNotasMarcadas marcadas(nf);
    const int total = nf.recordCount();
    const auto progresso = [&](int feitas) { mostrarProgresso(feitas, total); };
    bool sorteado = false;
    // Only the run sent without waiting can find a line it did not expect; the way back cannot.
    for (PedidoAgrupado::Envio envio = envioDoPedido;; envio = PedidoAgrupado::Envio::UmAUm) {
        Transaction transacao(DM->FDConnection1);
        comContexto(QStringLiteral("Erro ao reservar o cliente %1 para o pedido:").arg(fSelecaoDaLista.cliente),
                    [&] { reservarCliente(DM->FDConnection1, fSelecaoDaLista.cliente); });
        std::vector<NotaJaAgrupada> achadas = marcadasJaAgrupadas();
        const auto aceita = [&](const NotaJaAgrupada& a) {
            return std::find(aceitas.begin(), aceitas.end(), a) != aceitas.end();
        };
        if (!std::all_of(achadas.begin(), achadas.end(), aceita))
            return achadas;
        if (!std::exchange(sorteado, true))
            comContexto(QStringLiteral("Erro ao sortear o número do pedido:"),
                        [&] { numero = PedidoAgrupado::sortearNumero(DM->ExecutarSQL); });
        PedidoAgrupado pedido(DM->ExecutarSQL, numero, envio);
        try {
            if (envio == PedidoAgrupado::Envio::Encadeado)
                juntarNotasSemEsperar(nf, pedido, progresso);
            else
                juntarNotas(nf, pedido.somas(), pedido, progresso);
        } catch (const PedidoAgrupado::Divergencia&) {
            continue;
        }
        comContexto(QStringLiteral("Erro ao gravar o cabeçalho do pedido %1:").arg(numero),
                    [&] { pedido.gravarCabecalho(nf, codPlpg, codTc); });
        comContexto(QStringLiteral("Erro ao confirmar o pedido %1:").arg(numero), [&] { transacao.commit(); });
        return {};
    }
}

// A run past its first second shows how far it is: the invoices done of those ticked.
void TFormPrincipal::mostrarProgresso(int feitas, int total)
{
    if (!ProgressBar1->isVisible()) {
        if (ServerWait::actionElapsed() < ServerWaitPanel::kShowAfter || total <= 0)
            return;
        ProgressBar1->setRange(0, total);
        ProgressBar1->setFormat(QStringLiteral("%v de %m notas"));
        ProgressBar1->setTextVisible(true);
        ProgressBar1->show();
    }
    ProgressBar1->setPosition(feitas);
}

void TFormPrincipal::esconderProgresso()
{
    ProgressBar1->hide();
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
}

std::vector<NotaJaAgrupada> TFormPrincipal::marcadasJaAgrupadas() const
{
    std::vector<NotaJaAgrupada> achadas;
    comContexto(QStringLiteral("Erro ao procurar as notas em pedidos anteriores:"),
                [&] { achadas = buscarNotasJaAgrupadas(DM->FDConnection1, fSelecaoDaLista.cliente, notasMarcadas()); });
    return achadas;
}

bool TFormPrincipal::confirmarNotasJaAgrupadas(const std::vector<NotaJaAgrupada>& achadas)
{
    return achadas.empty() || Mensagem(perguntaDeNotasJaAgrupadas(achadas), Confirmacao) == mrYes;
}

// The charging the order would get, as "Gerar" finds it; a client without one is told in `recusa`
// with "Gerar"'s own message, and the preview foresees the refusal.
std::optional<CobrancaDoPedido> TFormPrincipal::cobrancaDaPrevia(QString& recusa)
{
    try {
        acharPLGP();
    } catch (const TExcecaoDataSet& e) {
        recusa = e.message();
        return std::nullopt;
    }
    CobrancaDoPedido cobranca{codTc, {}, codPlpg, {}};
    comContexto(QStringLiteral("Erro ao ler a cobrança do cliente:"), [&] {
        cobranca.descricaoDoTipo = EncontraValor(kDescricaoDoTipo, Value(codTc)).toString();
        cobranca.descricaoDoPlano = EncontraValor(kDescricaoDoPlano, Value(codPlpg)).toString();
    });
    return cobranca;
}

void TFormPrincipal::bb_previaClick(QObject*)
{
    Previa();
}

void TFormPrincipal::Previa()
{
    if (!haNotaMarcada()) {
        Mensagem(QStringLiteral("Nenhuma nota selecionada."), Informacao);
        return;
    }
    PreviaDoPedido previa;
    {
        Query& nf = DM->FDQueryNF;
        const SoNotasMarcadas marcadas(nf);
        juntarNotas(nf, previa.somas, previa);
        previa.cliente = nf.fieldByName(QStringLiteral("nfparcod")).asInteger();
        previa.nomeCliente = PedidoAgrupado::nomeDoCliente(nf);
    }
    previa.jaAgrupadas = marcadasJaAgrupadas();
    previa.cobranca = cobrancaDaPrevia(previa.semCobranca);

    TFormPrevia janela(this);
    janela.mostrar(previa);
    if (janela.showModal() == mrOk)
        Gerar();
}

void TFormPrincipal::Gerar()
{
    // Once the server has confirmed the order it is reported as written, whatever follows; the list
    // the run worked on is read again either way, before any message.
    const auto NFparaPV = [&](std::vector<NotaJaAgrupada> aceitas) {
        const auto marcadas = chavesMarcadas();
        std::int32_t numero = 0;
        bool gravado = false;
        bool incerto = false;
        QString observacao;
        std::exception_ptr falha;
        try {
            const auto semProgresso = qScopeGuard([this] { esconderProgresso(); });
            // What was found under the lock is asked about as before; "Não" leaves everything as it was.
            for (std::vector<NotaJaAgrupada> novas; !(novas = gravarPedido(numero, aceitas)).empty();) {
                if (!confirmarNotasJaAgrupadas(novas))
                    return;
                aceitas = std::move(novas);
            }
            gravado = true;
        } catch (const CancelledError& e) {
            falha = std::make_exception_ptr(geracaoCancelada(e));
        } catch (const UncertainCommitError& e) {
            gravado = e.outcome() == TransactionOutcome::Committed;
            incerto = e.outcome() == TransactionOutcome::Unknown;
            if (gravado)
                observacao = confirmadoAposReconexao(numero);
            else
                falha = std::make_exception_ptr(desfechoIncerto(e, numero));
        } catch (...) {
            falha = std::current_exception();
        }
        const std::exception_ptr falhaAoReler = relerLista();
        // Nothing was written: the invoices are ticked again, for "Gerar" once the cause is mended.
        if (!gravado && !incerto && !falhaAoReler)
            Application::guard([&] { marcarDeNovo(marcadas); });

        if (gravado)
            StatusBar1->setPanelText(0, QStringLiteral("Pedido %1 gravado").arg(numero));
        else if (incerto)
            StatusBar1->setPanelText(0, QStringLiteral("Pedido %1: gravação não confirmada").arg(numero));
        else
            StatusBar1->setPanelText(0, QStringLiteral("Nenhum pedido gravado"));

        if (gravado) {
            Mensagem(QStringLiteral("Documento gravado com sucesso!\nPedido %1.").arg(numero) + observacao, Informacao);
            if (falhaAoReler)
                throw Exception(
                    QStringLiteral("O pedido %1 foi gravado; apenas a lista de notas não pôde ser lida de novo:\n")
                        .arg(numero) +
                    Exception::messageOf(falhaAoReler));
            return;
        }
        try {
            std::rethrow_exception(falha);
        } catch (Exception& e) {
            if (falhaAoReler)
                e.appendLine(QStringLiteral("\nAlém disso, a lista de notas não pôde ser lida de novo:\n") +
                             Exception::messageOf(falhaAoReler));
            throw;
        }
    };

    if (!haNotaMarcada()) {
        Mensagem(QStringLiteral("Nenhuma nota selecionada."), Informacao);
        return;
    }
    acharPLGP();
    std::vector<NotaJaAgrupada> achadas = marcadasJaAgrupadas();
    if (confirmarNotasJaAgrupadas(achadas))
        NFparaPV(std::move(achadas));
}
