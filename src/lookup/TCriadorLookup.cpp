/*
 * Binds a code box, its description boxes and an optional search button into a code lookup by
 * taking over their events. The binding records which events it took, and the destructor releases
 * only those. Entering the box remembers its text and any edit forgets it. Leaving a non-empty box
 * goes through fOnClickBotao to selecionar, which looks the code up directly, opens a filtered
 * list, or opens the full list when the button is the sender. Statements come from fSQL: kind 1
 * for the by-code lookup and kind 2 for the list.
 */
#include "TCriadorLookup.h"

#include "BitBtn.h"
#include "CaixaDeCodigo.h"
#include "ConversionError.h"
#include "Conversions.h"
#include "DBEdit.h"
#include "Edit.h"
#include "Eventos.h"
#include "EventosNumero.h"
#include "Exception.h"
#include "Field.h"
#include "ListaDeBusca.h"
#include "Query.h"
#include "RangeError.h"
#include "UnL.h"

using namespace ListaDeBusca;

namespace {

// The texts by which an empty value shows once made text: such a by-code result is "not found".
// A result of several columns is judged by its first value.
bool naoEncontradoNaLinha(const QString& primeiro)
{
    // Unlike the single-value list, a row is judged not found by "01/01/1500 00:00:00" only, not
    // by "01/01/1500" or "01/01/1500 00:00".
    static const QStringList marcadores{QString(), QStringLiteral("0"), QStringLiteral("0,00"), QStringLiteral("00:00"),
                                        QStringLiteral("01/01/1500 00:00:00")};
    return marcadores.contains(primeiro);
}

bool naoEncontradoNoValor(const QString& valor)
{
    static const QStringList marcadores{QString(),
                                        QStringLiteral("0"),
                                        QStringLiteral("0,00"),
                                        QStringLiteral("01/01/1500"),
                                        QStringLiteral("00:00"),
                                        QStringLiteral("01/01/1500 00:00")};
    return marcadores.contains(valor);
}

// The judgement of both exit lookups on a by-code result made text: a row is judged by its first
// value.
bool naoEncontrado(const Value& v)
{
    // An array with no elements also counts as not found.
    if (v.isArray())
        return v.elements().empty() || naoEncontradoNaLinha(v.elements().front().toString());
    return naoEncontradoNoValor(v.toString());
}

// The two kinds of code box and the events a binding takes on them.
struct EventosDaCaixa {
    QWidget* widget;
    ControlEvents* eventos;
    TNotifyEvent* onChange;
};

EventosDaCaixa eventosDaCaixa(QObject* caixa)
{
    // Only a DBEdit or an Edit can be bound. Any other object throws here, before any handler is
    // installed.
    const CaixaDeCodigo tipo(caixa);
    if (DBEdit* dados = tipo.comDados())
        return {dados, dados, &dados->OnChange};
    if (Edit* edit = tipo.simples())
        return {edit, edit, &edit->OnChange};
    throw Exception(QStringLiteral("Conversão de tipo inválida: a caixa de código da busca não é uma caixa de texto."));
}

// Takes over an event unless the control already handles it; then its handler is remembered.
template <typename Handler>
bool assume(Handler& doControle, Handler& atual, Handler proprio)
{
    // The flag is true only when the handler just installed is the binding's own, and
    // retiraEventos clears only those events. When it is false, the control keeps calling its own
    // handler.
    if (doControle) {
        atual = doControle;
        return false;
    }
    doControle = std::move(proprio);
    return true;
}

// A typed code as the 32-bit integer the by-code statement is given.
std::int32_t codigoInteiro(const QString& texto)
{
    try {
        // The ConversionError is replaced by one whose message quotes the typed text.
        return Conversions::strToInt(texto);
    } catch (const ConversionError&) {
        throw ConversionError(QStringLiteral("O código \"%1\" não é um número inteiro válido.").arg(texto));
    }
}

// The user left the code box towards its search button.
bool saiuParaOBotao(QObject* Codigo, BitBtn* bbLook)
{
    auto* widget = qobject_cast<QWidget*>(Codigo);
    // False when the code box is not a widget or there is no button. Otherwise true only if focus
    // in the box's window is already on the button.
    return widget && bbLook && widget->window()->focusWidget() == bbLook;
}

}  // namespace

// The Query pointer is not used. setEditDes runs first, so an empty description list throws before
// any event is taken.
TCriadorLookup::TCriadorLookup(QObject* p_EditCodigo, const TCaixasDeDescricao& p_EditDes, BitBtn* p_botaoBusca, Query*,
                               TELookUpSQL p_SQL)
{
    fEditCodigo = p_EditCodigo;
    setEditDes(p_EditDes);
    fbotaoBusca = p_botaoBusca;
    if (DBEdit* dados = CaixaDeCodigo(p_EditCodigo).comDados())
        fDataSet = dados->dataSet();
    fSQL = std::move(p_SQL);
    carregaEventosEditCodigo();
    carregaEventosBotao();
}

TCriadorLookup::TCriadorLookup(QObject* p_EditCodigo, const TCaixasDeDescricao& p_EditDes, BitBtn* p_botaoBusca,
                               TELookUpSQL p_SQL)
    : TCriadorLookup(p_EditCodigo, p_EditDes, p_botaoBusca, nullptr, std::move(p_SQL))
{
}

TCriadorLookup::~TCriadorLookup()
{
    retiraEventos();
}

void TCriadorLookup::setEditDes(const TCaixasDeDescricao& p_editdes)
{
    if (p_editdes.empty())
        throw RangeError(QStringLiteral("A busca precisa de ao menos uma caixa de descrição."));
    EditDes = p_editdes;
}

// As with setEditDes, an empty list is refused, so the auxiliary boxes cannot be cleared through
// this setter.
void TCriadorLookup::setEditDesAux(const TCaixasDeDescricao& p_editdesaux)
{
    if (p_editdesaux.empty())
        throw RangeError(QStringLiteral("A lista de caixas de descrição auxiliares está vazia."));
    EditDesAux = p_editdesaux;
}

void TCriadorLookup::carregaEventosEditCodigo()
{
    // m_caixaLigada keeps the box so that retiraEventos can reach it later; each m_ligou flag
    // records whether that event was taken.
    EventosDaCaixa caixa = eventosDaCaixa(fEditCodigo);
    m_caixaLigada = caixa.widget;
    m_ligouEnter = assume(caixa.eventos->OnEnter, fOnEnterAtual,
                          TNotifyEvent([this](QObject* Sender) { fOnEnterEditCod(Sender); }));
    m_ligouChange =
        assume(*caixa.onChange, fOnChangeAtual, TNotifyEvent([this](QObject* Sender) { fOnChangeEditCod(Sender); }));
    m_ligouExit =
        assume(caixa.eventos->OnExit, fOnExitAtual, TNotifyEvent([this](QObject* Sender) { fOnExitEditCod(Sender); }));
    m_ligouKeyPress = assume(caixa.eventos->OnKeyPress, fOnKeyPressAtual,
                             TKeyPressEvent([this](QObject* Sender, QChar& Key) { fOnKeyPressEditCod(Sender, Key); }));
}

void TCriadorLookup::carregaEventosBotao()
{
    if (!fbotaoBusca)
        return;
    m_botaoLigado = fbotaoBusca;
    m_ligouClick =
        assume(fbotaoBusca->OnClick, fOnClickAtual, TNotifyEvent([this](QObject* Sender) { fOnClickBotao(Sender); }));
}

// The controls may outlive the binding: they must not call into it afterwards.
void TCriadorLookup::retiraEventos()
{
    // A box or button that m_caixaLigada or m_botaoLigado no longer yields is skipped.
    if (m_caixaLigada) {
        EventosDaCaixa caixa = eventosDaCaixa(m_caixaLigada.data());
        if (m_ligouEnter)
            caixa.eventos->OnEnter = nullptr;
        if (m_ligouChange)
            *caixa.onChange = nullptr;
        if (m_ligouExit)
            caixa.eventos->OnExit = nullptr;
        if (m_ligouKeyPress)
            caixa.eventos->OnKeyPress = nullptr;
    }
    if (m_botaoLigado && m_ligouClick)
        m_botaoLigado->OnClick = nullptr;
}

QString TCriadorLookup::getEditCodigoTexto() const
{
    return TextoDaCaixaDeCodigo(fEditCodigo);
}

bool TCriadorLookup::houveAlteracao() const
{
    // The remembered text is set on entry and emptied by every edit. After any edit, this reports
    // a change unless the box's text also reduces to empty.
    return fConteudoDBEditAntLook != ValorSemZerosAEsq(getEditCodigoTexto());
}

void TCriadorLookup::setDestaque(const QString& p_Campo, const QString& p_CondicaoCampo, const QColor& p_corDeDestaque)
{
    // Each call replaces the previous rule. Until the first call fDestaque is null, and the
    // by-code search passes no highlight.
    fDestaque = std::make_unique<TLookupDestaque>(TLookupDestaque{p_Campo, p_CondicaoCampo, p_corDeDestaque});
}

QString TCriadorLookup::obtemValorVarios() const
{
    const QString lTextoEditCodigo = getEditCodigoTexto();
    QString lResultado = lTextoEditCodigo;
    // When the box shows kVarios, the chosen codes are read from the first description box. The
    // result is quoted with each comma turned into "','", so "12,15" becomes "'12','15'"; an empty
    // text stays empty.
    if (lTextoEditCodigo == kVarios) {
        if (EditDes.empty() || !EditDes.front())
            throw RangeError(QStringLiteral("A busca não tem caixa de descrição com os códigos escolhidos."));
        lResultado = EditDes.front()->text();
    }
    if (!lResultado.isEmpty())
        lResultado = u'\'' + lResultado.replace(u',', QStringLiteral("','")) + u'\'';
    return lResultado;
}

void TCriadorLookup::fOnEnterEditCod(QObject* Sender)
{
    if (fOnEnterAtual)
        fOnEnterAtual(Sender);
    OnEnterLookUp(Sender, EditDes);
    OnEnterDoDBEdit(Sender);
    // The text is remembered after the entry steps have run, and selecionar compares against it to
    // decide whether the code changed.
    fConteudoDBEditAntLook = TextoDaCaixaDeCodigo(fEditCodigo);
}

void TCriadorLookup::fOnChangeEditCod(QObject* Sender)
{
    if (fOnChangeAtual)
        fOnChangeAtual(Sender);
    OnChangeLookUp(Sender, EditDes);
    fConteudoDBEditAntLook.clear();
    if (!EditDesAux.empty())
        OnChangeLookUp(Sender, EditDesAux);
}

// A code that cannot be looked up is not left standing: the box is emptied (and with it the
// descriptions) before the error is shown.
void TCriadorLookup::fOnExitEditCod(QObject* Sender)
{
    try {
        OnExitDoDBEdit(Sender);
        // A filled box goes through the click path with the box as Sender, which selecionar treats
        // as a by-code lookup rather than a button click.
        if (!TextoDaCaixaDeCodigo(Sender).isEmpty())
            fOnClickBotao(Sender);
    } catch (...) {
        if (QLineEdit* caixa = CaixaDeCodigo(Sender).linha())
            caixa->clear();
        throw;
    }
}

void TCriadorLookup::fOnKeyPressEditCod(QObject* Sender, QChar& Key)
{
    if (fOnKeyPressAtual)
        fOnKeyPressAtual(Sender, Key);
    OnKeyPressDoDBEditLook(Sender, Key, fDataSet, fbotaoBusca);
    if (fSomenteNumeros)
        OnKeyPressDosNumeros(Key);
}

void TCriadorLookup::fOnClickBotao(QObject* Sender)
{
    // A button with its own click handler keeps it as the whole action: selecionar does not run,
    // not even when reached from the box's exit.
    if (fOnClickAtual) {
        fOnClickAtual(Sender);
        return;
    }
    selecionar(Sender);
}

bool TCriadorLookup::selecionar(QObject* Sender)
{
    if (!fSQL)
        throw Exception(QStringLiteral("A busca não tem quem lhe forneça as instruções SQL."));
    // A button click opens the list straight away. The multi-selection list gets false as its last
    // flag (limitar in this class's own calls); the plain list gets true.
    if (qobject_cast<BitBtn*>(Sender)) {
        const QString listaSql = fSQL(fEditCodigo, 2);
        if (fPermiteMultiSelecao)
            return OnClickDoBotaoLookAvancado(nullptr, {fEditCodigo}, EditDes, listaSql, true, true, false);
        return OnClickDoBotaoLook(nullptr, {fEditCodigo}, EditDes, listaSql, true, true, true);
    }

    OnExitDoDBEdit(Sender);
    const QString texto = TextoDaCaixaDeCodigo(Sender);
    if (texto.isEmpty()) {
        NaoPassouOnEnter = true;
        return false;
    }
    // A code counts as changed when its text differs from the one remembered on entry, or when the
    // first description is empty. With fBuscaUnica, a changed code is looked up by code with the
    // list as fallback; otherwise a list filtered by the typed text opens.
    const bool mudou = fConteudoDBEditAntLook != ValorSemZerosAEsq(texto) ||
                       (!EditDes.empty() && EditDes.front() && EditDes.front()->text().isEmpty());
    if (mudou && fBuscaUnica) {
        const QString codigoSql = fSQL(fEditCodigo, 1);
        const QString listaSql = fSQL(fEditCodigo, 2);
        if (fPermiteMultiSelecao)
            return OnExitAntLookAvancado(nullptr, Sender, EditDes, codigoSql, listaSql, fbotaoBusca, true, false);
        return OnExitAntLook2(nullptr, Sender, EditDes, codigoSql, listaSql, fbotaoBusca, true, true);
    }
    if (mudou)
        return OnClickDoBotaoLookFiltrado({Sender}, EditDes, fSQL(fEditCodigo, 2));
    TratarConteudodoEditDes(EditDes, u'p');
    NaoPassouOnEnter = true;
    return false;
}

void TCriadorLookup::preencheDescricoes(const Value& valores, const TCaixasDeDescricao& Descricao)
{
    // A single value fills only the first box. For a row, box i takes value i and surplus values
    // are ignored. Too few values throw RangeError after the earlier boxes were already written,
    // and null boxes are skipped.
    if (!valores.isArray()) {
        if (!Descricao.empty() && Descricao.front())
            Descricao.front()->setText(valores.toString());
        return;
    }
    const std::vector<Value>& elementos = valores.elements();
    for (std::size_t i = 0; i < Descricao.size(); ++i) {
        if (i >= elementos.size())
            throw RangeError(QStringLiteral("A busca pelo código devolve %1 colunas para %2 caixas de descrição.")
                                 .arg(elementos.size())
                                 .arg(Descricao.size()));
        if (Descricao[i])
            Descricao[i]->setText(elementos[i].toString());
    }
}

// Nothing is looked up while a search window is open; an empty code empties the descriptions and
// ends the lookup.
bool TCriadorLookup::nadaABuscar(const QString& texto, const TCaixasDeDescricao& Descricao)
{
    if (BotaoAtivo)
        return true;
    if (!texto.isEmpty())
        return false;
    ListaDeBusca::limpaDescricoes(Descricao);
    NaoPassouOnEnter = true;
    return true;
}

bool TCriadorLookup::OnExitAntLook2(DataSource* Ds, QObject* Codigo, const TCaixasDeDescricao& Descricao,
                                    const QString& TextoSql, const QString& TextoSqlL, BitBtn* bbLook, bool DispEsqDir,
                                    bool limitar)
{
    const QString texto = TextoDaCaixaDeCodigo(Codigo);
    if (nadaABuscar(texto, Descricao))
        return false;
    // The code must parse as a 32-bit integer, or ConversionError propagates; on the exit path,
    // fOnExitEditCod then empties the box.
    const Value v = ConverterValoresString(EncontraValor(TextoSql, Value(codigoInteiro(texto))));
    // Whether focus has reached the button becomes the list's proximo flag. The highlight given to
    // the one-column list is null when setDestaque was never called.
    const bool proximo = saiuParaOBotao(Codigo, bbLook);
    // Only a one-column result searches with the highlight.
    if (naoEncontrado(v))
        return v.isArray() ? OnClickDoBotaoLook(Ds, {Codigo}, Descricao, TextoSqlL, proximo, DispEsqDir, limitar)
                           : OnClickDoBotaoLook2(Ds, {Codigo}, Descricao, TextoSqlL, proximo, DispEsqDir, limitar,
                                                 fDestaque.get());
    preencheDescricoes(v, Descricao);
    NaoPassouOnEnter = true;
    return true;
}

bool TCriadorLookup::OnExitAntLookAvancado(DataSource* Ds, QObject* Codigo, const TCaixasDeDescricao& Descricao,
                                           const QString& TextoSql, const QString& TextoSqlL, BitBtn* bbLook,
                                           bool DispEsqDir, bool limitar)
{
    const QString texto = TextoDaCaixaDeCodigo(Codigo);
    if (nadaABuscar(texto, Descricao))
        return false;
    const bool proximo = saiuParaOBotao(Codigo, bbLook);
    // Unlike OnExitAntLook2, the code is not made an integer. The box text is reduced to what
    // SomenteNumeros keeps, written back and passed as text. A text with no digits opens the
    // multi-selection list instead, and that branch returns true either way.
    const QString digitos = SomenteNumeros(texto);
    if (digitos.isEmpty()) {
        // "VÁRIOS" stands for a multi-selection already made.
        if (texto != kVarios)
            OnClickDoBotaoLookAvancado(Ds, {Codigo}, Descricao, TextoSqlL, proximo, DispEsqDir, limitar);
        return true;
    }
    if (QLineEdit* caixa = CaixaDeCodigo(Codigo).linha())
        caixa->setText(digitos);
    const Value v = ConverterValoresString(EncontraValor(TextoSql, Value(TextoDaCaixaDeCodigo(Codigo))));
    // A code that is not found opens the plain list, not the multi-selection one.
    if (naoEncontrado(v))
        return OnClickDoBotaoLook(Ds, {Codigo}, Descricao, TextoSqlL, proximo, DispEsqDir, limitar);
    preencheDescricoes(v, Descricao);
    NaoPassouOnEnter = true;
    return true;
}

bool TCriadorLookup::OnClickDoBotaoLookFiltrado(const TCaixasDeCodigo& Codigo, const TCaixasDeDescricao& p_EditDes,
                                                QString TextoSqlL)
{
    const QString valor_parametro = Codigo.empty() ? QString() : TextoDaCaixaDeCodigo(Codigo.front());
    if (valor_parametro.isEmpty() || BotaoAtivo)
        return false;

    // The first expression of the select list, without its alias: the column the typed text filters.
    auto retornaPrimeiroCampo = [](const QString& sql) -> QString {
        // The search for "select" is case-sensitive, and a select list without a comma yields "".
        // For example, "select a.cod as codigo, a.nome from t" gives "a.cod".
        const qsizetype p = sql.indexOf(QStringLiteral("select"));
        if (p < 0)
            return QString();
        QString s = sql.mid(p + 6).trimmed();
        const qsizetype virgula = s.indexOf(u',');
        if (virgula < 0)
            return QString();
        s = s.left(virgula).trimmed();
        if (const qsizetype apelido = s.indexOf(QStringLiteral(" as ")); apelido >= 0)
            s = s.left(apelido).trimmed();
        return s;
    };

    PassosDaBusca<TFormL> passos;
    // Filtered by the typed text; when nothing matches, every row.
    passos.abre = [&](TFormL& janela, const QString& sql) {
        Query& lista = janela.QueryLoc;
        lista.close();
        lista.sql().clear();
        // The limited statement is set before the first field goes to TrocaTextoDaSQL, and the
        // typed text is bound as parameter 0 only after that.
        lista.sql().add(comLimite(sql, true));
        janela.TrocaTextoDaSQL(retornaPrimeiroCampo(sql));
        lista.param(0).setText(valor_parametro);
        sql_OpenQuery(lista);
        if (lista.isEmpty()) {
            lista.close();
            lista.param(0).setText(QStringLiteral("%"));
            lista.open();
        }
    };
    passos.colunas = Colunas::Padrao;
    // A single row is taken without showing the window.
    passos.mostra = [](TFormL& janela) {
        // A window with no rows is not shown either; after the "%" retry, that means the statement
        // returns no rows at all.
        if (janela.QueryLoc.recordCount() <= 1)
            return;
        janela.buscaNovamenteOnShow = false;
        janela.showModal();
    };
    passos.escreve = [&](Query& lista) {
        escreveEscolha(lista, Codigo, p_EditDes, true, EscritaDoCodigo::SoEmEdicao);
        return true;
    };
    return busca(FormL, Codigo, p_EditDes, std::move(TextoSqlL), passos);
}
