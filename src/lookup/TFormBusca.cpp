/*
 * Runs a search list over QueryLoc, whose statement takes the typed pattern as parameter 0. Panel
 * 0 of the status bar names the search column and panel 1 holds the text typed so far. Each
 * accepted grid key updates panel 1 and reopens the query with a LIKE pattern, after the statement
 * is rewritten by ReescreveSQL whenever the current column is not colunaLembrada. A title click
 * rewrites the statement for sorting by the clicked column and shows every row again. When
 * usaDestaque is set, rows matching the highlight rule are repainted.
 */
#include "TFormBusca.h"

#include "AccessibleText.h"
#include "Colors.h"
#include "ConexaoDoPrograma.h"
#include "EventosKey.h"
#include "EventosString.h"
#include "Field.h"
#include "Fonts.h"
#include "ReescritaSQL.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>

#include <optional>

namespace {

constexpr QChar kBackspace(u'\b');
constexpr QChar kEnter(u'\r');
constexpr QChar kEsc(u'\x1b');
const QColor kCorDosTitulos(0, 128, 192);
// Pixels per character of a field's display width in the status bar panel of the typed text.
constexpr int kPixelsPorCaractere = 14;

QFont fonteDoProjeto()
{
    return designFont(QStringLiteral("MS Sans Serif"), 8);
}

bool campoDeTexto(FieldType tipo)
{
    return fieldCategory(tipo) == FieldCategory::Text;
}

// A number in the general format: no grouping, as many decimals as it has.
QString formatoGeral(const Value& valor)
{
    // Null or empty values give "". Other numbers are formatted without group separators in the
    // current locale: doubles and currency with up to 15 significant digits ('g'), anything else
    // as a 64-bit integer.
    if (valor.isNull() || valor.isEmpty())
        return {};
    if (valor.isUnrepresentable())
        return valor.toString();  // the server's own text, as the grid shows it elsewhere
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    if (valor.kind() == ValueKind::Double || valor.kind() == ValueKind::Currency)
        return local.toString(valor.toDouble(), 'g', 15);
    return local.toString(static_cast<qlonglong>(valor.toInt64()));
}

}  // namespace

TFormBusca::TFormBusca(const QString& caption, QSize clientSize, int larguraDoTextoDigitado, QWidget* parent)
    : Form(parent), QueryLoc(QStringLiteral("QueryLoc"), ConexaoDoPrograma::atual())
{
    criaControles(caption, clientSize, larguraDoTextoDigitado);
    dispoeControles(clientSize);
    nomeiaControles();
    DBGridB->OnKeyPress = [this](QObject* Sender, QChar& Key) { DBGridBKeyPress(Sender, Key); };
    DBGridB->OnColEnter = [this](QObject* Sender) { DBGridBColEnter(Sender); };
    DBGridB->OnDrawColumnCell = [this](DBGrid* Sender, GridCanvas& Canvas, const QRect& Rect, int DataCol,
                                       GridColumn& Column, GridDrawStates State) {
        DBGridBDrawColumnCell(Sender, Canvas, Rect, DataCol, Column, State);
    };
    OnClose = [this](QObject* Sender) { FormClose(Sender); };
    // Each timeout runs through Application::guard, and from construction on the timer fires every
    // 300 ms to call QApplication::alert on the window.
    connect(Timer1, &QTimer::timeout, this, [this] { Application::guard([this] { Timer1Timer(Timer1); }); });
    Timer1->start();
}

void TFormBusca::criaControles(const QString& caption, QSize clientSize, int larguraDoTextoDigitado)
{
    setCaption(caption);
    setClientSize(clientSize.width(), clientSize.height());
    setCenteredOnScreen(true);
    setBackgroundColor(*this, clBtnFace());
    setFont(fonteDoProjeto());

    Panel1 = new Panel(this);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel2 = new Panel(Panel1);
    Panel2->setFrameShadow(QFrame::Raised);
    StatusBar1 = new StatusBar(Panel2);
    // The title-click routine finds the status bar of the window it is given by this name.
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Panel 1 is given the caller's width and panel 2 is a 50-pixel panel without a bevel.
    StatusBar1->addPanel(125);
    StatusBar1->addPanel(larguraDoTextoDigitado, PanelBevel::Raised);
    StatusBar1->addPanel(50, PanelBevel::None);
    StatusBar1->setPanelText(0, QStringLiteral("Busca por CÓDIGO:"));

    DsLoc.setDataSet(&QueryLoc);
    DBGridB = new DBGrid(Panel1);
    DBGridB->setDataSource(&DsLoc);
    setBackgroundColor(*DBGridB, clInfoBk());
    DBGridB->setFont(fonteDoProjeto());
    DBGridB->setTitleFont(fonteDoProjeto());
    QPalette titulos = DBGridB->horizontalHeader()->palette();
    titulos.setColor(QPalette::Button, kCorDosTitulos);
    titulos.setColor(QPalette::Window, kCorDosTitulos);
    titulos.setColor(QPalette::ButtonText, Qt::black);
    DBGridB->horizontalHeader()->setPalette(titulos);
    DBGridB->setShowGrid(true);
    // Tab walks the columns, as the search column is chosen that way.
    DBGridB->setTabKeyNavigation(true);

    Timer1 = new QTimer(this);
    Timer1->setInterval(300);
}

void TFormBusca::nomeiaControles()
{
    setAccessibleText(DBGridB, QStringLiteral("Lista de busca"),
                      QStringLiteral("Digite para buscar na coluna atual, que Tab troca; Enter escolhe a linha, "
                                     "Esc cancela"));
    setAccessibleText(StatusBar1, QStringLiteral("Busca"), QStringLiteral("A coluna da busca e o texto digitado"));
}

void TFormBusca::dispoeControles(QSize clientSize)
{
    aligned().addAligned(Panel1, Align::Client);
    Panel2->resize(clientSize.width(), 24);
    Panel1->aligned().addAligned(Panel2, Align::Bottom);
    Panel1->aligned().addAligned(DBGridB, Align::Client);
    Panel2->aligned().addAligned(StatusBar1, Align::Client);
}

bool TFormBusca::teclaDeControle(QChar Key)
{
    return Key == kBackspace || Key == kEnter || Key == kEsc;
}

bool TFormBusca::digitoOuSeparador(QChar Key)
{
    return Key == u',' || Key == u'.' || (Key >= u'0' && Key <= u'9');
}

bool TFormBusca::letraAscii(QChar Key)
{
    return (Key >= u'A' && Key <= u'Z') || (Key >= u'a' && Key <= u'z');
}

bool TFormBusca::teclaDeTexto(QChar Key)
{
    static const QString kSinais = QStringLiteral(" \"&,-./\\_");
    return teclaDeControle(Key) || digitoOuSeparador(Key) || letraAscii(Key) || kSinais.contains(Key);
}

void TFormBusca::DBGridBKeyPress(QObject*, QChar& Key)
{
    // The stored texts are written without accents: an accented letter, typed or composed, searches
    // as the plain capital the program's text filter makes of it (or is refused as there).
    if (Key.unicode() > 127)
        OnKeyPressDosTextos(Key);
    // A key that aceitaTecla refuses is swallowed by nulling it.
    if (!aceitaTecla(Key)) {
        Key = QChar();
        return;
    }
    // tipoCampo 0 is numeric, as TipoCampoDoTipo sets it, so a comma becomes the decimal point.
    if (tipoCampo() == 0 && Key == u',')
        Key = u'.';
    if (teclaPropria(Key))
        return;
    // The key is copied because atualizaTextoDigitado may null it, as it does for a leading blank;
    // the query still reruns then, with the text unchanged.
    const QChar tecla = Key;
    atualizaTextoDigitado(Key);
    if (tecla == kEnter) {
        Key = QChar();
        escolhe();
    } else if (tecla == kEsc) {
        Key = QChar();
        cancela();
    } else {
        buscaTextoDigitado();
    }
}

void TFormBusca::atualizaTextoDigitado(QChar& Key)
{
    QString digitado = StatusBar1->panelText(1);
    // Backspace on an empty text leaves it empty, and a leading blank is swallowed rather than
    // stored. Other keys are added as ASCII capitals.
    if (Key == kBackspace) {
        digitado.chop(1);
    } else if (Key == kEnter || Key == kEsc) {
        return;
    } else if (Key == u' ' && digitado.isEmpty()) {
        Key = QChar();
        return;
    } else {
        digitado += MaiusculaAscii(Key);
    }
    StatusBar1->setPanelText(1, digitado);
}

QString TFormBusca::padraoDeBusca(const GridColumn& coluna) const
{
    // Every blank becomes a wildcard and one more is appended, so "JO SI" becomes "JO%SI%", or
    // "%JO%SI%" in a text column.
    QString padrao = StatusBar1->panelText(1) + u'%';
    padrao.replace(u' ', u'%');
    // Text is found anywhere in the value; numbers, and the month column, from their beginning.
    const Field* campoDaColuna = coluna.fieldIn(&QueryLoc);
    if (campoDaColuna && campoDeTexto(campoDaColuna->dataType()) &&
        campoDaColuna->fieldName() != QStringLiteral("mundes"))
        padrao.prepend(u'%');
    return padrao;
}

// One query per key: the list always shows what matches the text typed so far.
void TFormBusca::buscaTextoDigitado()
{
    ControlsDisabled suspenso(QueryLoc);
    // The pattern comes from the column's field type alone and is built before any rewrite. If
    // ReescreveSQL throws inside AlteraSQL, the handler leaves before the query is closed.
    GridColumn& coluna = DBGridB->column(DBGridB->selectedIndex());
    const QString padrao = padraoDeBusca(coluna);
    if (coluna.index() != colunaLembrada())
        AlteraSQL(coluna);
    QueryLoc.close();
    QueryLoc.param(0).setText(padrao);
    QueryLoc.open();
}

void TFormBusca::cancela()
{
    QueryLoc.close();
    close();
}

void TFormBusca::AlteraSQL(GridColumn& Column)
{
    // A column without a field name changes neither the statement nor colunaLembrada.
    if (Column.fieldName().isEmpty())
        return;
    const Field* campoDaColuna = Column.fieldIn(&QueryLoc);
    // The type is read while the query is still open, before its text is replaced. A column whose
    // field is not found keeps the current tipoCampo, and a refused rewrite leaves the old
    // statement open.
    const std::optional<FieldType> tipo =
        campoDaColuna ? std::optional<FieldType>(campoDaColuna->dataType()) : std::nullopt;
    const QString novaSQL = ReescreveSQL(QueryLoc.sql().text(), MaiusculasCompletas(Column.fieldName()),
                                         TVarianteReescrita::TrocaDeColuna, Decrescente);
    QueryLoc.close();
    QueryLoc.sql().setText(novaSQL);
    if (tipo)
        tipoCampo() = TipoCampoDoTipo(*tipo, tipoCampo());
    colunaLembrada() = Column.index();
}

void TFormBusca::OnTitleClickDoDBGridB(GridColumn& Column, QWidget* FormLoc)
{
    if (Column.fieldName().isEmpty())
        return;
    // TrocaTextoSQL: the list is sorted by the clicked column and shows every row again.
    const QString novaSQL = ReescreveSQL(QueryLoc.sql().text(), MaiusculasCompletas(Column.fieldName()),
                                         TVarianteReescrita::CliqueNoTitulo, Column.index() == colunaLembrada());
    // The flag passed to the rewrite is whether the clicked column is the remembered one, so a
    // second click on that column asks for descending order.
    QueryLoc.close();
    QueryLoc.sql().setText(novaSQL);
    QueryLoc.param(0).setText(QStringLiteral("%"));
    QueryLoc.open();

    // With no FormLoc, or no bar of that name in it, the label stays as it was.
    StatusBar* barra = FormLoc ? FormLoc->findChild<StatusBar*>(QStringLiteral("StatusBar1")) : nullptr;
    if (barra)
        mostraColuna(*barra, Column);
    // The remembered column moves only when its field is found, so the next typed key then
    // triggers no further rewrite for that column.
    if (const Field* campoDaColuna = Column.fieldIn(&QueryLoc)) {
        colunaLembrada() = Column.index();
        tipoCampo() = TipoCampoDoTipo(campoDaColuna->dataType(), tipoCampo());
    }
}

void TFormBusca::mostraColuna(StatusBar& barra, const GridColumn& Column)
{
    // The typed text is reset, and panel 1 is sized at 14 pixels per display character: a width of
    // 10 gives 140 pixels.
    barra.setPanelText(0, QStringLiteral("Busca por ") + Column.title().toUpper() + u':');
    barra.setPanelText(1, QString());
    if (const Field* campoDaColuna = Column.fieldIn(&QueryLoc))
        barra.setPanelWidth(1, campoDaColuna->displayWidth() * kPixelsPorCaractere);
}

void TFormBusca::DBGridBColEnter(QObject*)
{
    // The bar is relabelled and the typed text cleared, but colunaLembrada is left alone. The
    // statement is therefore rewritten only when the first key is typed in the new column.
    const GridColumn& coluna = DBGridB->column(DBGridB->selectedIndex());
    mostraColuna(*StatusBar1, coluna);
    if (const Field* campoDaColuna = coluna.fieldIn(&QueryLoc))
        tipoCampo() = TipoCampoDoTipo(campoDaColuna->dataType(), tipoCampo());
}

void TFormBusca::DBGridBDrawColumnCell(DBGrid*, GridCanvas& Canvas, const QRect& Rect, int, GridColumn& Column,
                                       GridDrawStates)
{
    if (!usaDestaque)
        return;
    // A highlight rule naming a field the list does not have highlights nothing.
    const Field* campoDoDestaque = QueryLoc.findField(campo);
    const Field* campoDaColuna = Column.fieldIn(&QueryLoc);
    // Only a cell whose row has highlight-field text exactly equal to condicaoCampo is painted
    // here, in corDeDestaque over a filled rectangle.
    if (!campoDoDestaque || !campoDaColuna || campoDoDestaque->textAt(Canvas.row()) != condicaoCampo)
        return;
    Canvas.fontColor = corDeDestaque;
    Canvas.fillRect(Rect);
    const int topo = Rect.top();
    // Plain numbers are right-aligned 2 pixels from the edge, measured with the form's font. A
    // 30-pixel text in a cell at x 100 that is 80 wide starts at 148.
    if (isPlainNumberType(campoDaColuna->dataType())) {
        const QString texto = formatoGeral(campoDaColuna->valueAt(Canvas.row()));
        const int largura = QFontMetrics(font()).horizontalAdvance(texto);
        Canvas.textOut(Rect.left() + Rect.width() - largura - 2, topo, texto);
    } else {
        Canvas.textOut(Rect.left() + 2, topo, campoDaColuna->textAt(Canvas.row()));
    }
}

void TFormBusca::FormClose(QObject*)
{
    // The query stays open after a choice and is closed otherwise. Decrescente goes back to
    // ascending on every close.
    if (!escolheu())
        QueryLoc.close();
    Decrescente = false;
}

void TFormBusca::Timer1Timer(QObject*)
{
    QApplication::alert(this);
}
