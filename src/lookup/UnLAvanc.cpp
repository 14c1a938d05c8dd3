/*
 * Implements the multi-select search window on top of the shared search machinery. Ticks are kept
 * by writing "X" or an empty text into the query's `check` field, one row at a time or over all
 * rows. On Enter, the filter on that field shows whether anything is ticked. The results outlive
 * the window through namespace globals. `FormCreate` resets `Escolheu` for each new window, and
 * `escolhe` sets it.
 */
#include "UnLAvanc.h"

#include "Eventos.h"
#include "Field.h"

TFormLAvanc* FormLAvanc = nullptr;

namespace UnLAvanc {
int TipoCampo = 0;
bool Escolheu = false;
}  // namespace UnLAvanc

namespace {

// The tick value; the filter below keeps only the rows whose `check` holds it.
const QString kMarcado = QStringLiteral("X");
const QString kFiltroDosMarcados = QStringLiteral(" check = 'X' ");

}  // namespace

// `FormCreate` runs after the handlers are wired, so every new window starts with `Escolheu`
// false.
TFormLAvanc::TFormLAvanc(QWidget* parent) : TFormBusca(QStringLiteral("Busca"), QSize(734, 448), 200, parent)
{
    QFont titulos = DBGridB->horizontalHeader()->font();
    titulos.setBold(true);
    DBGridB->setTitleFont(titulos);
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
    DBGridB->OnTitleClick = [this](GridColumn& Column) { DBGridBTitleClick(Column); };
    DBGridB->OnDblClick = [this](QObject* Sender) { DBGridBDblClick(Sender); };
    nomeiaMarcacao();
    FormCreate(this);
}

// The list ticks rows, and its tick column shows an "X" or nothing.
void TFormLAvanc::nomeiaMarcacao()
{
    DBGridB->setAccessibleDescription(
        QStringLiteral("Digite para buscar na coluna atual, que Tab troca; a barra de espaço na primeira coluna "
                       "marca a linha; Enter escolhe as marcadas, Esc cancela"));
    DBGridB->setAccessibleField(QStringLiteral("check"),
                                {.title = QStringLiteral("Marcada"),
                                 .description = QStringLiteral("Um clique no título marca ou desmarca todas as linhas"),
                                 .cellText = [](const Field& check, int row) {
                                     return check.textAt(row) == kMarcado ? QStringLiteral("marcada")
                                                                          : QStringLiteral("não marcada");
                                 }});
}

void TFormLAvanc::FormCreate(QObject*)
{
    // `Escolheu` is global and outlives each window, so an earlier window's choice must not show
    // through here.
    UnLAvanc::Escolheu = false;
    usaDestaque = false;
}

int& TFormLAvanc::colunaLembrada()
{
    return ColAntDBGridBL;
}

int& TFormLAvanc::tipoCampo()
{
    return UnLAvanc::TipoCampo;
}

bool TFormLAvanc::escolheu() const
{
    return UnLAvanc::Escolheu;
}

// Numeric columns take no letters here.
bool TFormLAvanc::aceitaTecla(QChar Key)
{
    // Kind 1 takes the shared text keys; any other kind takes only control keys, digits and
    // separators.
    if (tipoCampo() == 1)
        return teclaDeTexto(Key);
    return teclaDeControle(Key) || digitoOuSeparador(Key);
}

bool TFormLAvanc::teclaPropria(QChar& Key)
{
    // A space ticks only in grid column 0. Clearing `Key` keeps the space out of the typed search
    // text.
    if (Key != u' ' || DBGridB->selectedIndex() != 0)
        return false;
    Key = QChar();
    marcar();
    return true;
}

// Sorted by the remembered column (never the tick column), descending, with the tick column current.
void TFormLAvanc::FormShow(QObject*)
{
    if (DBGridB->columnCount() > 1) {
        // The remembered column is reset when it is out of range or is the tick column. For
        // example, 5 with 3 columns becomes 1.
        if (ColAntDBGridBL >= DBGridB->columnCount() || ColAntDBGridBL == 0)
            ColAntDBGridBL = 1;
        DBGridBTitleClick(DBGridB->column(ColAntDBGridBL));
    }
    DBGridB->setSelectedIndex(0);
}

void TFormLAvanc::DBGridBTitleClick(GridColumn& Column)
{
    const Field* campoDaColuna = Column.fieldIn(&QueryLoc);
    // A column bound to a field is judged by the field's position in the query; an unbound one by
    // its grid position.
    const bool colunaDeMarcacao = campoDaColuna ? campoDaColuna->index() == 0 : Column.index() == 0;
    if (colunaDeMarcacao)
        marcarTodos(Column);
    else
        OnTitleClickDoDBGridB(Column, FormLAvanc ? static_cast<QWidget*>(FormLAvanc) : this);
    if (Field* focado = Column.fieldIn(&QueryLoc))
        focado->focusControl();
}

void TFormLAvanc::DBGridBDblClick(QObject*)
{
    marcar();
}

void TFormLAvanc::marcaLinha(const QString& marca)
{
    QueryLoc.edit();
    Field& check = QueryLoc.fieldByName(QStringLiteral("check"));
    // A computed column may come read-only.
    check.setReadOnly(false);
    check.setAsString(marca);
    QueryLoc.post();
}

void TFormLAvanc::marcar()
{
    if (QueryLoc.isEmpty())
        return;
    const bool marcado = QueryLoc.fieldByName(QStringLiteral("check")).asString() == kMarcado;
    marcaLinha(marcado ? QString() : kMarcado);
}

void TFormLAvanc::marcarTodos(GridColumn& Column)
{
    // The title holds the state. A title of "X" means all rows are ticked, so this click unticks
    // them all and blanks the title; any other title ticks all rows and becomes "X".
    const QString marca = Column.title() == kMarcado ? QString() : kMarcado;
    DBGridB->setColumnTitle(Column.index(), marca);
    QueryLoc.first();
    while (!QueryLoc.eof()) {
        marcaLinha(marca);
        QueryLoc.next();
    }
    // The loop leaves the query at eof, so the cursor goes back to the top.
    QueryLoc.first();
}

// Enter chooses the ticked rows; with none ticked, the current row is ticked and chosen.
void TFormLAvanc::escolhe()
{
    if (QueryLoc.isEmpty())
        return;
    {
        ControlsDisabled suspenso(QueryLoc);
        // The row is remembered before the filter moves the cursor, so the current row can be
        // ticked when nothing else is.
        const int linhaAtual = QueryLoc.recNo();
        QueryLoc.setFiltered(false);
        QueryLoc.setFilter(kFiltroDosMarcados);
        QueryLoc.setFiltered(true);
        // No ticked rows: the filter is lifted, the remembered row is ticked, and the filter is
        // applied again.
        if (QueryLoc.isEmpty()) {
            QueryLoc.setFiltered(false);
            QueryLoc.setRecNo(linhaAtual);
            marcaLinha(kMarcado);
            QueryLoc.setFilter(kFiltroDosMarcados);
            QueryLoc.setFiltered(true);
        }
        UnLAvanc::Escolheu = true;
        QueryLoc.setFiltered(false);
    }
    close();
}
