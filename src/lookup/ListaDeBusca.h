#pragma once

#include "Eventos.h"
#include "EventosLooKup.h"
#include "JanelaNoGlobal.h"
#include "Query.h"

#include <QString>

#include <functional>

class DataSource;
class Field;
class TFormBusca;

// The road every list search of the lookups takes, and the steps it is made of: preparing the
// statement, reporting an empty list, laying out the columns, writing a choice back, moving on.
namespace ListaDeBusca {

// Boxes and columns a list search handles at most.
inline constexpr std::size_t kMaximo = 256;
void confereQuantidade(std::size_t quantidade, const QString& oque);

// The statement without its one trailing ";"; an empty statement is a range error.
QString semPontoEVirgulaFinal(QString TextoSqlL);
// " limit 50;" appended unless not wanted or the statement has a limit of its own.
QString comLimite(const QString& TextoSqlL, bool limitar);

// The search window a list search works with, created into its global; BotaoAtivo is on while it
// exists.
template <typename Janela>
class JanelaDaBusca : public JanelaNoGlobal<Janela> {
public:
    explicit JanelaDaBusca(Janela*& global) : JanelaNoGlobal<Janela>(global) { BotaoAtivo = true; }
    ~JanelaDaBusca() { BotaoAtivo = false; }
    JanelaDaBusca(const JanelaDaBusca&) = delete;
    JanelaDaBusca& operator=(const JanelaDaBusca&) = delete;
};

// How a list's grid columns are laid out.
enum class Colunas {
    // One column per field, titled and sized from the data source or the field (a text under 30
    // characters by its size); the last column fills the grid up to 22 short of its width.
    Ajustadas,
    // The tick column `check` (no title, 20 wide), then the fields as Ajustadas without the size rule.
    AposAMarca,
    // The grid's defaults: every field titled by its label, at its default width.
    Padrao,
};
void montaColunas(TFormBusca& janela, const DataSource* Ds, Colunas colunas);

// What sets one list search apart; the road (busca) takes the rest.
template <typename Janela>
struct PassosDaBusca {
    // The window before its list is read; may be left empty.
    std::function<void(Janela&)> prepara;
    // Puts the statement (its ";" already dropped) into the window's query and opens it.
    std::function<void(Janela&, const QString& TextoSqlL)> abre;
    const DataSource* Ds = nullptr;
    Colunas colunas = Colunas::Ajustadas;
    // Shows the window; left empty, it is shown modally.
    std::function<void(Janela&)> mostra;
    // Writes the chosen rows back; its result is the search's.
    std::function<bool(Query& lista)> escreve;
    // After a write-back: the lookup has ended (NaoPassouOnEnter), the focus moves on as with Tab.
    bool terminaALookup = true;
    bool Proximo = false;
};

// Empties every description box there is.
void limpaDescricoes(const TCaixasDeDescricao& EditDes);
// "Listagem vazia!": the boxes are emptied and the focus goes back to the code box.
void listaVazia(const TCaixasDeCodigo& Codigo, const TCaixasDeDescricao& EditDes);
// Gives the focus back to the first code box when it can take it.
void focaPrimeiroCodigo(const TCaixasDeCodigo& Codigo);
// Moves the focus of the first code box's window on to the next control, as Tab does.
void focaProximo(const TCaixasDeCodigo& Codigo);

// A list search: the window created into its global, the statement opened, an empty list reported,
// the columns laid out, the window shown, and the choice written back, or the focus given back when
// the search was cancelled. True when a choice was written and the write-back says so.
template <typename Janela>
bool busca(Janela*& global, const TCaixasDeCodigo& Codigo, const TCaixasDeDescricao& EditDes, QString TextoSqlL,
           const PassosDaBusca<Janela>& passos)
{
    JanelaDaBusca<Janela> janela(global);
    if (passos.prepara)
        passos.prepara(*janela);
    passos.abre(*janela, semPontoEVirgulaFinal(std::move(TextoSqlL)));
    Query& lista = *janela->DsLoc.dataSet();
    if (lista.isEmpty()) {
        listaVazia(Codigo, EditDes);
        return false;
    }
    montaColunas(*janela, passos.Ds, passos.colunas);
    if (passos.mostra)
        passos.mostra(*janela);
    else
        janela->showModal();
    if (!lista.active()) {
        focaPrimeiroCodigo(Codigo);
        return false;
    }
    const bool resultado = passos.escreve(lista);
    if (passos.terminaALookup)
        NaoPassouOnEnter = true;
    if (passos.Proximo)
        focaProximo(Codigo);
    return resultado;
}

// Puts the statement into the window's query and opens it with the pattern "%".
void preparaConsulta(Query& lista, const QString& TextoSqlL);

// Field `indice` of the list; a position the list does not have is a range error.
Field& campo(const Query& lista, int indice);
QString textoDoCampo(const Query& lista, int indice);

// Which code boxes a write-back fills: all of them, or of the data-aware ones only those whose row
// is being edited.
enum class EscritaDoCodigo { Sempre, SoEmEdicao };
// Writes the current row back: codes and descriptions from the first columns (DispEsqDir) or from
// the last ones.
void escreveEscolha(const Query& lista, const TCaixasDeCodigo& Codigo, const TCaixasDeDescricao& EditDes,
                    bool DispEsqDir, EscritaDoCodigo escrita = EscritaDoCodigo::Sempre);
// Writes the rows ticked in the multi-select list back: several codes write "VÁRIOS" and the
// codes, separated by ",", into the first description box.
void escreveMarcados(Query& lista, const TCaixasDeCodigo& Codigo, const TCaixasDeDescricao& EditDes);

}  // namespace ListaDeBusca
