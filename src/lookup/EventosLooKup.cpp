/*
 * Handles a lookup's events: a space on the code box clicks the search button, typing clears stale
 * descriptions, entering the box saves the code and descriptions, and three button clicks each run
 * ListaDeBusca::busca with their own steps. State is shared across calls: ConteudoDBEditAntLook
 * holds the code seen on entering, ConteudoEditDes the descriptions saved then, and
 * NaoPassouOnEnter lets OnEnterLookUp record only until a finished search sets it again.
 */
#include "EventosLooKup.h"

#include "BitBtn.h"
#include "CaixaDeCodigo.h"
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
#include "UnLAvanc.h"

#include <QScopeGuard>

// One saved text per description box, by position, resized to the box count on each
// TratarConteudodoEditDes call.
std::vector<QString> ConteudoEditDes;

using namespace ListaDeBusca;

namespace {

// Texts of all code boxes in order, for a before-and-after comparison.
QStringList textosDosCodigos(const TCaixasDeCodigo& Codigo)
{
    QStringList textos;
    for (const QObject* caixa : Codigo)
        textos << TextoDaCaixaDeCodigo(caixa);
    return textos;
}

// OnClickDoBotaoLook and OnClickDoBotaoLook2. `peloCodigoMudado`: the result tells whether the
// choice changed a code.
bool buscaNaLista(DataSource* Ds, const TCaixasDeCodigo& Codigo, const TCaixasDeDescricao& EditDes, QString TextoSqlL,
                  bool Proximo, bool DispEsqDir, bool limitar, const TLookupDestaque* Destaque, bool peloCodigoMudado)
{
    PassosDaBusca<TFormL> passos;
    // Without a highlight the window is left untouched; with one, its field, condition and colour
    // are copied in and highlighting is switched on.
    passos.prepara = [Destaque](TFormL& janela) {
        if (!Destaque)
            return;
        janela.campo = Destaque->fCampo;
        janela.condicaoCampo = Destaque->fCondicaoCampo;
        janela.corDeDestaque = Destaque->fCorDeDestaque;
        janela.usaDestaque = true;
    };
    passos.abre = [limitar](TFormL& janela, const QString& sql) {
        preparaConsulta(janela.QueryLoc, comLimite(sql, limitar));
        sql_OpenQuery(janela.QueryLoc);
    };
    passos.Ds = Ds;
    // Code texts are taken before and after writing. Without peloCodigoMudado the result is always
    // true; with it, choosing the row whose code every box already shows leaves the lists equal
    // and gives false.
    passos.escreve = [&](Query& lista) {
        const QStringList antes = textosDosCodigos(Codigo);
        escreveEscolha(lista, Codigo, EditDes, DispEsqDir);
        return !peloCodigoMudado || textosDosCodigos(Codigo) != antes;
    };
    passos.Proximo = Proximo;
    return busca(FormL, Codigo, EditDes, std::move(TextoSqlL), passos);
}

// The tick column goes in front of the select list ("select" and the blank after it dropped).
QString comColunaDeMarca(const QString& TextoSqlL)
{
    // For "select a, b from t" the position is 0, and mid(7) leaves "a, b from t" behind the tick
    // column; when "select" is not found, the first six characters are dropped.
    const qsizetype posicao = TextoSqlL.indexOf(QStringLiteral("select"));
    const QString textoSemSelect = TextoSqlL.mid(posicao < 0 ? 6 : posicao + 7);
    return QStringLiteral("select cast('' as varchar(1)) as check, ") + textoSemSelect;
}

}  // namespace

QString TextoDaCaixaDeCodigo(const QObject* Caixa)
{
    // Reading the text changes nothing in the box.
    return CaixaDeCodigo(const_cast<QObject*>(Caixa)).texto();
}

void TratarConteudodoEditDes(const TCaixasDeDescricao& EditDes, QChar acao)
{
    confereQuantidade(EditDes.size(), QStringLiteral("caixas de descrição"));
    // With no code saved on entering, every action becomes 'l', so nothing is saved or restored.
    if (ConteudoDBEditAntLook.isEmpty())
        acao = u'l';
    if (ConteudoEditDes.size() != EditDes.size())
        ConteudoEditDes.resize(EditDes.size());
    if (acao == u'l') {
        for (QString& texto : ConteudoEditDes)
            texto.clear();
    } else if (acao == u'r') {
        for (std::size_t i = 0; i < EditDes.size(); ++i)
            ConteudoEditDes[i] = EditDes[i] ? EditDes[i]->text() : QString();
    } else if (acao == u'p') {
        for (std::size_t i = 0; i < EditDes.size(); ++i)
            if (EditDes[i])
                EditDes[i]->setText(ConteudoEditDes[i]);
        // The saved copy is dropped after restoring; a later 'p' with no 'r' in between resizes it
        // back with empty texts and writes those.
        ConteudoEditDes.clear();
    }
}

bool OnClickDoBotaoLook(DataSource* Ds, const TCaixasDeCodigo& Codigo, const TCaixasDeDescricao& EditDes,
                        QString TextoSqlL, bool Proximo, bool DispEsqDir, bool limitar)
{
    // No highlight, and the result is true after every write-back.
    return buscaNaLista(Ds, Codigo, EditDes, std::move(TextoSqlL), Proximo, DispEsqDir, limitar, nullptr, false);
}

bool OnClickDoBotaoLook2(DataSource* Ds, const TCaixasDeCodigo& Codigo, const TCaixasDeDescricao& EditDes,
                         QString TextoSqlL, bool Proximo, bool DispEsqDir, bool limitar,
                         const TLookupDestaque* Destaque)
{
    // Highlighted, and true only when the choice changed some code box's text.
    return buscaNaLista(Ds, Codigo, EditDes, std::move(TextoSqlL), Proximo, DispEsqDir, limitar, Destaque, true);
}

// Ticked rows are written from the first columns whatever DispEsqDir says.
bool OnClickDoBotaoLookAvancado(DataSource* Ds, const TCaixasDeCodigo& Codigo, const TCaixasDeDescricao& EditDes,
                                QString TextoSqlL, bool Proximo, bool, bool limitar)
{
    PassosDaBusca<TFormLAvanc> passos;
    passos.abre = [limitar](TFormLAvanc& janela, const QString& sql) {
        // The tick column goes in before the limit is appended.
        preparaConsulta(janela.QueryLoc, comLimite(comColunaDeMarca(sql), limitar));
        janela.QueryLoc.open();
    };
    passos.Ds = Ds;
    passos.colunas = Colunas::AposAMarca;
    passos.escreve = [&](Query& lista) {
        ControlsDisabled parada(lista);
        // Filtering is off while the filter text changes, then back on, so only rows ticked 'X'
        // are walked.
        lista.setFiltered(false);
        lista.setFilter(QStringLiteral(" check = 'X' "));
        lista.setFiltered(true);
        // Switches the filter off on leaving, also when escreveMarcados throws.
        const auto semFiltro = qScopeGuard([&lista] { lista.setFiltered(false); });
        escreveMarcados(lista, Codigo, EditDes);
        return true;
    };
    // NaoPassouOnEnter keeps its value after this search.
    passos.terminaALookup = false;
    passos.Proximo = Proximo;
    return busca(FormLAvanc, Codigo, EditDes, std::move(TextoSqlL), passos);
}

void OnKeyPressDoDBEditLook(QObject* Sender, QChar& Key, Query* DataSet, BitBtn* bb)
{
    if (Key != u' ')
        return;
    // The space is swallowed even when the list does not open.
    Key = QChar();
    const CaixaDeCodigo caixa(Sender);
    if (!bb || !caixa.linha() || caixa.linha()->isReadOnly())
        return;
    // A data-aware box opens the list only while its row is being edited.
    if (caixa.dados() && !(DataSet && DataSet->state() == Query::State::Edit))
        return;
    bb->performClick();
}

void OnChangeLookUp(QObject* Sender, const TCaixasDeDescricao& EditDes)
{
    // Throws when there is no description box; does nothing when the first description box is
    // missing or already empty.
    auto ApagaDes = [&EditDes] {
        if (EditDes.empty())
            throw RangeError(QStringLiteral("A busca não tem caixa de descrição."));
        confereQuantidade(EditDes.size(), QStringLiteral("caixas de descrição"));
        if (!EditDes.front() || EditDes.front()->text().isEmpty())
            return;
        for (QLineEdit* descricao : EditDes)
            if (descricao)
                descricao->clear();
    };
    // A data-aware box clears descriptions only when its typed text and its field's stored value
    // differ after ValorSemZerosAEsq; the stored value is empty when there is no field or its
    // dataset is empty. Every other box clears them on each change.
    if (const DBEdit* dados = CaixaDeCodigo(Sender).comDados()) {
        const Field* campoDoCodigo = dados->field();
        const QString guardado =
            campoDoCodigo && !campoDoCodigo->dataSet().isEmpty() ? campoDoCodigo->asString() : QString();
        if (ValorSemZerosAEsq(guardado) != ValorSemZerosAEsq(dados->text()))
            ApagaDes();
        return;
    }
    ApagaDes();
}

void OnEnterLookUp(QObject* Sender, const TCaixasDeDescricao& EditDes)
{
    OnExitDoDBEdit(Sender);
    // Runs only while NaoPassouOnEnter is set; clearing it at the end keeps a second entry from
    // overwriting the saved code.
    if (!NaoPassouOnEnter)
        return;
    const QLineEdit* edit = CaixaDeCodigo(Sender).linha();
    if (!edit)
        throw Exception(QStringLiteral("A caixa de código da busca não é uma caixa de texto."));
    // Passed through ValorSemZerosAEsq, matching how OnChangeLookUp compares.
    ConteudoDBEditAntLook = ValorSemZerosAEsq(edit->text());
    // Descriptions are saved when there is a code and emptied when there is none.
    if (!EditDes.empty() && EditDes.front())
        TratarConteudodoEditDes(EditDes, ConteudoDBEditAntLook.isEmpty() ? u'l' : u'r');
    NaoPassouOnEnter = false;
}
