/*
 * Writes the grouped order through the command dataset, each statement built by prepararComando
 * and bound through ParametrosDoComando. In the one-at-a-time mode every statement is executed or
 * opened and answered before the next. In the chained mode lines and writes are queued, each
 * queued statement adds a Resposta to fRespostas, and fConhecidas mirrors the lines so lerLinha
 * can answer from memory. conferir then walks the server's answers in the order of fRespostas: it
 * opens item lists, reads lines back into fLida and compares them with what fConhecidas predicted.
 * gravarCabecalho writes the header last.
 */
#include "PedidoAgrupado.h"

#include "Connection.h"
#include "Conversions.h"
#include "Eventos.h"
#include "ParametrosDoComando.h"
#include "Query.h"

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>

namespace {

double flutuante(const Query& q, const char* campo)
{
    return q.fieldByName(QString::fromLatin1(campo)).asFloat();
}

std::int32_t inteiro(const Query& q, const char* campo)
{
    return q.fieldByName(QString::fromLatin1(campo)).asInteger();
}

QDateTime agora()
{
    // Each call reads the clock anew, so the header's three timestamps are taken separately.
    return Conversions::naiveDateTime(QDateTime::currentDateTime());
}

// The line as the command dataset reads it back, one way or the other.
ValoresDaLinha valoresLidos(const Query& linha)
{
    return ValoresDaLinha{quantidade(linha.fieldByName(QStringLiteral("pviqtde"))),
                          flutuante(linha, "pvivltotal"),
                          flutuante(linha, "pvivltab"),
                          flutuante(linha, "pvicustocompra"),
                          flutuante(linha, "pvicustoreal"),
                          flutuante(linha, "pvivlfrete"),
                          flutuante(linha, "pvivlst"),
                          flutuante(linha, "pvivlipi")};
}

}  // namespace

// fLida is a second Query on the same connection and under the same name as the command dataset;
// in this file it only opens the answers of lines read back in the chained mode.
PedidoAgrupado::PedidoAgrupado(Query& ExecutarSQL, std::int32_t numero, Envio envio)
    : fExecutarSQL(ExecutarSQL), seqpv(numero), fEnvio(envio), fLida(ExecutarSQL.name(), ExecutarSQL.connection())
{
}

std::int32_t PedidoAgrupado::sortearNumero(Query& ExecutarSQL)
{
    // Closing first lets the same dataset be reused whatever statement it held; the number is read
    // from the single row that nextval returns.
    ExecutarSQL.close();
    ExecutarSQL.sql().clear();
    ExecutarSQL.sql().add(QStringLiteral("select nextval('pv_pvcod_seq') as seqpv"));
    ExecutarSQL.open();
    return ExecutarSQL.fieldByName(QStringLiteral("seqpv")).asInteger();
}

void PedidoAgrupado::prepararComando(std::initializer_list<const char*> lines)
{
    // The dataset is closed so it holds no open result when its text is cleared; each string
    // becomes one line of the statement, decoded as UTF-8.
    fExecutarSQL.close();
    fExecutarSQL.sql().clear();
    for (const char* line : lines)
        fExecutarSQL.sql().add(QString::fromUtf8(line));
}

std::optional<ValoresDaLinha> PedidoAgrupado::lerLinha(const ChaveDaLinha& chave)
{
    prepararComando(
        {"SELECT pviqtde, pvivltotal,pviqtde,pvivltab,pvicustocompra,pvicustoreal,pvivlfrete,pvivlst,"
         "pvivlipi FROM public.pvi ",
         "WHERE pviprocod = :0 AND pvipvempparcod = :1 and pvipvcod = :2"});
    ParametrosDoComando comando(fExecutarSQL, QStringLiteral("ler a linha do pedido"));
    comando.inteiro(chave.produto).inteiro(chave.empresa).inteiro(seqpv);
    // Chained: the read is queued and its answer not awaited. The line fConhecidas expects is
    // returned at once and also stored in the Resposta, so conferir can compare it with what the
    // database actually sends back.
    if (fEnvio == Envio::Encadeado) {
        comando.enfileirar();
        std::optional<ValoresDaLinha> esperada = fConhecidas.lerLinha(chave);
        fRespostas.push_back({esperada, true, nullptr, fContexto});
        return esperada;
    }
    comando.abrir();
    // An empty result is reported as no line for this key.
    if (fExecutarSQL.isEmpty())
        return std::nullopt;
    return valoresLidos(fExecutarSQL);
}

void PedidoAgrupado::escrever(ParametrosDoComando& comando)
{
    // In the one-at-a-time mode a write runs and is answered here. Chained, it is queued with a
    // Resposta that holds neither a line nor an item list, so conferir only consumes its answer.
    if (fEnvio == Envio::UmAUm) {
        comando.executar();
        return;
    }
    comando.enfileirar();
    fRespostas.push_back({std::nullopt, false, nullptr, fContexto});
}

void PedidoAgrupado::enfileirarItens(Query& itens)
{
    // The Resposta keeps a pointer to the list, so the Query must outlive the next conferir, which
    // opens it with its answer.
    itens.queue();
    fRespostas.push_back({std::nullopt, false, &itens, fContexto});
}

// The answers come in the order the statements were sent. A refusal is named as the statement it
// answers would have been named one at a time; a line that differs from what was expected is not an
// error, and says nothing of where.
void PedidoAgrupado::conferir()
{
    std::size_t conferidas = 0;
    // fRespostas is emptied on every way out, whether all answers were checked, one was refused or
    // one diverged, so the next batch starts from nothing.
    const auto limpar = qScopeGuard([this] { fRespostas.clear(); });
    try {
        // conferidas is raised only after an answer is checked, so when one throws it still
        // indexes the Resposta of the statement that failed.
        fExecutarSQL.connection()->awaitQueued([&](PgResult resultado) {
            conferirResposta(fRespostas.at(conferidas), std::move(resultado));
            ++conferidas;
        });
    } catch (const Divergencia&) {
        throw;
    } catch (Exception& e) {
        // An error raised when conferidas is past the last Resposta gets no context line. With
        // five Respostas and a refusal on the third answer, conferidas is 2 and that statement's
        // contexto heads the message.
        if (conferidas < fRespostas.size())
            e.prependLine(fRespostas[conferidas].contexto);
        throw;
    }
}

void PedidoAgrupado::conferirResposta(const Resposta& resposta, PgResult resultado)
{
    // Three kinds of answer: an item list is opened with its result, a plain write needs nothing
    // more, and a line read back is compared.
    if (resposta.itens) {
        resposta.itens->openWith(std::move(resultado));
        return;
    }
    if (!resposta.eLinha)
        return;
    fLida.openWith(std::move(resultado));
    const std::optional<ValoresDaLinha> lida =
        fLida.isEmpty() ? std::nullopt : std::optional<ValoresDaLinha>(valoresLidos(fLida));
    // The two are equal when both sides lack the line, or both have it and igualBitABit holds; a
    // line found where none was expected, or the reverse, is also a divergence.
    const bool igual = lida.has_value() == resposta.linhaEsperada.has_value() &&
                       (!lida || lida->igualBitABit(*resposta.linhaEsperada));
    if (!igual)
        throw Divergencia(QStringLiteral("Uma linha do pedido %1 não é a que o programa esperava.").arg(seqpv));
}

// Eleven values for markers :0 to :10: the eight new totals, then the product, company and order
// number of the WHERE clause.
void PedidoAgrupado::somarNaLinha(const ChaveDaLinha& chave, const ValoresDaLinha& soma)
{
    prepararComando(
        {"UPDATE public.pvi SET pviqtde = :0, pvivltotal = :1,pvivltab = :2, pvicustocompra = :3, "
         "pvicustoreal = :4, pvivlfrete = :5, pvivlst = :6, pvivlipi = :7 ",
         "WHERE pviprocod = :8 AND pvipvempparcod = :9 and pvipvcod = :10"});
    ParametrosDoComando comando(fExecutarSQL, QStringLiteral("somar o item à linha do pedido"));
    comando.inteiro(soma.qtde)
        .flutuante(soma.vlTotal)
        .flutuante(soma.vlTab)
        .flutuante(soma.custoCompra)
        .flutuante(soma.custoReal)
        .flutuante(soma.vlFrete)
        .flutuante(soma.vlSt)
        .flutuante(soma.vlIpi)
        .inteiro(chave.produto)
        .inteiro(chave.empresa)
        .inteiro(seqpv);
    escrever(comando);
    // Chained, the preview takes the new totals only after the update is queued, so the next read
    // of this key expects the summed line.
    if (fEnvio == Envio::Encadeado)
        fConhecidas.somarNaLinha(chave, soma);
}

void PedidoAgrupado::criarLinha(const CamposDoItem& item)
{
    // Thirty-five columns against markers :0 to :34; ParametrosDoComando throws if the chain below
    // binds another count.
    prepararComando({"INSERT INTO public.pvi (",
                     "pvicadusuparcod, pvicadhorario, pvialtusuparcod, pvialthorario, pviacao, pvicanal, "
                     "pvipvempparcod, pvipvcod, pviprocod,",
                     "pviuvecod, pviuvedes, pviuveun, pviuvemult, pviqtde, pviqtdeate, pviqtdeatecar, pvivltab, ",
                     "pvivlven, pvivltotal, pvicustocompra, pvicustoreal, pvipromcod, pviletraaliqecf, "
                     "pvidescqtdecod, pvicbprocod, ",
                     "pvivlst, pvivlipi, pviseq, pvibasedebcred, pvilote, pvivlfrete, pvidescflex, pviinfadprod, "
                     "pvipedcli, pvimetrocubico) ",
                     "VALUES (",
                     ":0,:1,:2,:3,:4,:5,:6,:7,:8,:9,:10,:11,:12,:13,:14,:15,:16,:17,:18,:19,:20,:21,:22,:23,",
                     ":24,:25,:26,:27,:28,:29,:30,:31,:32,:33,:34);"});
    const ChaveDaLinha chave = item.chave();
    const ValoresDaLinha valores = item.valores();
    const PrimeiroItemDaLinha primeiro = item.primeiroItem();
    ParametrosDoComando comando(fExecutarSQL, QStringLiteral("inserir a linha do pedido"));
    // The first item's fields fill the descriptive columns and the line's merged values the
    // amounts; the quantity is bound three times, for pviqtde, pviqtdeate and pviqtdeatecar.
    comando.inteiro(primeiro.cadusuparcod)
        .dataHora(primeiro.cadhorario)
        .inteiro(primeiro.altusuparcod)
        .dataHora(primeiro.althorario)
        .texto(QStringLiteral("Quelvar"))
        .texto(QStringLiteral("TL"))
        .inteiro(chave.empresa)
        .inteiro(seqpv)
        .inteiro(chave.produto)
        // pviuvecod ... pvivltab
        .inteiro(primeiro.uvecod)
        .texto(primeiro.uvedes)
        .texto(primeiro.uveun)
        .inteiro(primeiro.uvemult)
        .inteiro(valores.qtde)
        .inteiro(valores.qtde)
        .inteiro(valores.qtde)
        .flutuante(valores.vlTab)
        // pvivlven ... pvicbprocod
        .flutuante(primeiro.vlunit)
        .flutuante(valores.vlTotal)
        .flutuante(valores.custoCompra)
        .flutuante(valores.custoReal)
        .inteiro(0)
        .texto(QString())
        .inteiro(0)
        .inteiro(0)
        // pvivlst ... pvimetrocubico
        .flutuante(valores.vlSt)
        .flutuante(valores.vlIpi)
        .inteiro(primeiro.seq)
        .flutuante(primeiro.basedebcred)
        .inteiro(0)
        .flutuante(valores.vlFrete)
        .flutuante(0)
        .texto(primeiro.infadprod)
        .inteiro(primeiro.pedcli)
        .flutuante(primeiro.metrocubico);
    escrever(comando);
    // Chained, the preview records the new line so later reads of this key have a line to expect.
    if (fEnvio == Envio::Encadeado)
        fConhecidas.criarLinha(item);
}

QString PedidoAgrupado::nomeDoCliente(const Query& nf)
{
    // Looks up pardes for the invoice's nfparcod, joined to cli so only a party that is a client
    // matches.
    return EncontraValor(QStringLiteral("select pardes from par join cli on cliparcod = parcod where parcod = :0"),
                         Value(inteiro(nf, "nfparcod")))
        .toString();
}

void PedidoAgrupado::gravarCabecalho(const Query& nf, std::int32_t codPlpg, std::int32_t codTc)
{
    const QString nomeCli = nomeDoCliente(nf);
    prepararComando({"INSERT INTO public.pv (",
                     "pvcod, pvcadusuparcod, pvcadhorario, pvaltusuparcod, pvalthorario, pvacao, pvnumped, "
                     "pvempparcod,",
                     "pvcanal, pvsta, pvcliparcod, pvopnfcod, pvplpgcod, pvvltotal,",
                     "pvvlfrete, pvvlseguro, pvindice, pvrcaparcod, pvrcaauxparcod,",
                     "pvobsped, pvobsmapa, pvobsnf, pvpedcli, pvdtprog, pvcarcod, pvnomecliente,",
                     "pvecfnumserie, pvecfcpf, pvfvcodrem, pvfvenvio, pvfvresposta, pvtmecod, pvusuparcodalterando,",
                     "pvcbopcod, pvdtpalm, pvrefpvcod, pvcupomecf, pvpdv, pvnumserieecf, pvdescpvcod, pvbloq,",
                     "pvbloqusuparcod, pvbloqhorario, pvbloqobs, pv_conf_cega_liberado, pvtipofrete, pvcarcodorig,",
                     "pvvol, pvcliendcod, pvpdvnum, pvcupnum, pvpesoliq, pvpesobruto, pvtranspparcod, "
                     "pvvlfreteentrega,",
                     "pvdtentrega, pvsit, pvimpresso, pvpropcod, pvmetrocubico, pvobscx, pvnumautorizacao, "
                     "pvrefnfcod, ",
                     "pvvldesc,pvvltotalate,pvvltotalatecar,pvcol,pvtccod)", "VALUES (",
                     ":0,:1,:2,:3,:4,:5,:6,:7,:8,:9,:10,:11,:12,:13,:14,:15,:16,:17,:18,:19,:20,:21,:22,:23,",
                     ":24,:25,:26,:27,:28,:29,:30,:31,:32,:33,:34,:35,:36,:37,:38,:39,:40,:41,:42,:43,:44,:45,:46,",
                     ":47,:48,:49,:50,:51,:52,:53,:54,:55,:56,:57,:58,:59,:60,:61,:62,:63,:64,:65,:66,:67);"});
    // Read once, so the three date columns bound from it always hold the same day.
    const QDate hoje = QDate::currentDate();
    const std::int32_t nfrcaparcod = inteiro(nf, "nfrcaparcod");
    // The header is executed directly rather than through escrever, so it is never queued,
    // whichever mode the order uses.
    ParametrosDoComando(fExecutarSQL, QStringLiteral("gravar o cabeçalho do pedido"))
        // pvcod ... pvempparcod
        .inteiro(seqpv)
        .inteiro(FuncionarioLogado)
        .dataHora(agora())
        .inteiro(FuncionarioLogado)
        .dataHora(agora())
        .texto(QStringLiteral("quelvar"))
        .inteiro(inteiro(nf, "nfpvcod"))
        .inteiro(inteiro(nf, "nfempparcod"))
        // pvcanal ... pvvltotal
        .texto(QStringLiteral("TL"))
        .texto(QStringLiteral("AP"))
        .inteiro(inteiro(nf, "nfparcod"))
        .inteiro(inteiro(nf, "nfopnfcod"))
        .inteiro(codPlpg)
        .flutuante(fSomas.valor)
        // pvvlfrete ... pvrcaauxparcod: the main representative in both, as the host system expects
        .flutuante(fSomas.frete)
        .flutuante(fSomas.seguro)
        .inteiro(0)
        .inteiro(nfrcaparcod)
        .inteiro(nfrcaparcod)
        // pvobsped ... pvnomecliente
        .texto(fSomas.notas)
        .texto(QString())
        .texto(fSomas.notas)
        .texto(QString())
        .data(hoje)
        .nulo()
        .texto(nomeCli)
        // pvecfnumserie ... pvusuparcodalterando
        .texto(QString())
        .texto(QString())
        .inteiro(0)
        .texto(QString())
        .texto(QString())
        .inteiro(0)
        .inteiro(0)
        // pvcbopcod ... pvbloq
        .inteiro(0)
        .data(hoje)
        .inteiro(inteiro(nf, "nfrefpvcod"))
        .inteiro(0)
        .inteiro(0)
        .texto(QString())
        .inteiro(0)
        .texto(QStringLiteral("N"))
        // pvbloqusuparcod ... pvcarcodorig
        .inteiro(0)
        .dataHora(agora())
        .texto(QString())
        .texto(QStringLiteral("N"))
        .inteiro(0)
        .inteiro(0)
        // pvvol ... pvvlfreteentrega: the volume is the last invoice's, not a sum
        .flutuante(flutuante(nf, "nfvol"))
        .inteiro(0)
        .texto(QString())
        .texto(QString())
        .flutuante(fSomas.pesoLiquido)
        .flutuante(fSomas.pesoBruto)
        .inteiro(inteiro(nf, "nftranspcod"))
        .flutuante(0)
        // pvdtentrega ... pvrefnfcod
        .data(hoje)
        .texto(QStringLiteral("APROVADO"))
        .texto(QStringLiteral("N"))
        .inteiro(0)
        .flutuante(0)
        .texto(QString())
        .texto(QString())
        .inteiro(inteiro(nf, "nfrefnfcod"))
        // pvvldesc ... pvtccod
        .flutuante(fSomas.desconto)
        .flutuante(fSomas.valor)
        .flutuante(fSomas.valor)
        .inteiro(0)
        .inteiro(codTc)
        .executar();
}
