/*
 * Builds the program's main window and starts it. The constructor creates the controls, docks
 * them, binds the grid columns, sets the tab order, wires the events and names the controls, then
 * runs FormCreate under Application::guard and applies the saved window preferences. FormCreate
 * reads command-line parameters 1 to 8 into the connection globals and the login context, points
 * the PostgreSQL driver at libpq in the executable's DLL folder, opens the connection, sets the
 * period and binds the client lookup. Preferences are read at construction and written on close,
 * both keyed by parameter 8. Status-bar notices give way to the ticked-invoice count after
 * kDuracaoDoAviso.
 */
#include "UnPrincipal.h"

#include "Application.h"
#include "Colors.h"
#include "Conversions.h"
#include "Eventos.h"
#include "EventosForm.h"
#include "Fonts.h"
#include "Pictures.h"
#include "PreferenciasDaJanela.h"
#include "TCriadorLookup.h"
#include "UnDM.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

TFormPrincipal* FormPrincipal = nullptr;
// Filled by FormCreate from parameters 1 to 5 and cleared again by the destructor.
QString Servidor;
QString Porta;
QString Usuario;
QString Senha;
QString Banco;

namespace {

// The title panel names the program and its one version, the package's.
QString legendaDaVersao()
{
    return QStringLiteral("Quelvar [v%1]").arg(Application::version());
}

// The date the pickers show until start-up sets the period.
QDateTime dataDoProjeto()
{
    return Conversions::naiveDateTime(QDate(2018, 1, 12));
}

}  // namespace

TFormPrincipal::TFormPrincipal(QWidget* parent) : Form(parent)
{
    criaControles();
    dispoeControles();
    defineColunasDaGrade();
    defineOrdemDoTab();
    ligaEventos();
    nomeiaControles();
    // Start-up runs under the guard, so a failure such as a connection that will not open does not
    // leave the constructor; the window is still built. A throw before the end of FormCreate
    // leaves the client lookup unbound.
    Application::guard([this] { FormCreate(this); });
    // Applied after start-up, so the saved period type replaces the index 0 that criaControles
    // set, even when start-up failed.
    aplicarPreferencias();
}

// The login's own period type, "Qualquer data" and window as its last run left them, whatever became
// of start-up: they are the window's, not the connection's.
void TFormPrincipal::aplicarPreferencias()
{
    // Parameter 8 is the login, also kept as UsuarioLogado, so each login gets its own saved
    // period type, "Qualquer data" state and geometry.
    const PreferenciasDaJanela preferencias = PreferenciasDaJanela::ler(Application::paramStr(8));
    cbData->setItemIndex(preferencias.tipoDeData);
    CBQQData->setChecked(preferencias.qualquerData);
    // Centring is switched off only when a saved geometry was restored, so an empty or unusable
    // one leaves the window centred.
    if (!preferencias.geometria.isEmpty() && restoreGeometry(preferencias.geometria))
        setCenteredOnScreen(false);
}

void TFormPrincipal::guardarPreferencias() const
{
    PreferenciasDaJanela preferencias;
    // itemIndex can be -1 when nothing is chosen; clamping it to 0 keeps the saved type a real
    // entry of cbData.
    preferencias.tipoDeData = std::max(cbData->itemIndex(), 0);
    preferencias.qualquerData = CBQQData->isChecked();
    preferencias.geometria = saveGeometry();
    preferencias.gravar(Application::paramStr(8));
}

// The link was restored before the action that found it broken, so nothing was lost: a few seconds
// in the status bar say so.
void TFormPrincipal::avisarReconexao()
{
    avisar(QStringLiteral("Conexão perdida e restabelecida"));
}

// A notice of a few seconds in the status bar; the count of ticked invoices comes back after it.
void TFormPrincipal::avisar(const QString& aviso)
{
    // Marks how long the notice is meant to stay, kDuracaoDoAviso (5000 ms).
    fAviso.setRemainingTime(kDuracaoDoAviso);
    StatusBar1->setPanelText(0, aviso);
    // The count comes back only if the panel still shows this notice. With two notices 2 s apart,
    // the first timer fires at 5 s, finds the second notice and does nothing; the second timer
    // restores the count at 7 s. The text is captured by value because the caller's string may be
    // gone when the timer fires.
    QTimer::singleShot(kDuracaoDoAviso, this, [this, aviso] {
        Application::whenNotWaiting(this, [this, aviso] {
            if (StatusBar1->panelText(0) == aviso)
                Application::guard([this] { mostrarMarcadas(); });
        });
    });
}

TFormPrincipal::~TFormPrincipal()
{
    // The controls must not reach the binding once it is gone.
    fLookupCliente.reset();
    // DM is checked before use; the handler is cleared so a later reconnection cannot call
    // avisarReconexao on this destroyed window.
    if (DM)
        DM->FDConnection1.setReconnectedHandler({});
    Servidor.clear();
    Porta.clear();
    Usuario.clear();
    Senha.clear();
    Banco.clear();
}

void TFormPrincipal::criaControles()
{
    setCaption(QStringLiteral("Quelvar"));
    setClientSize(754, 533);
    setFont(designFont(QStringLiteral("Segoe UI"), 9));
    setCenteredOnScreen(true);
    // Key preview lets the form see each key before the focused control, so FormKeyPress acts on
    // every box.
    setKeyPreview(true);
    OnKeyPress = [this](QObject* Sender, QChar& Key) { FormKeyPress(Sender, Key); };

    PanelTitulo = new Panel(this);
    GroupBox1 = new GroupBox(this);
    DBGrid1 = new DBGrid(this);
    GroupBox2 = new GroupBox(GroupBox1);
    DTPDe = new DateTimePicker(GroupBox2);
    DTPAte = new DateTimePicker(GroupBox2);
    CBQQData = new CheckBox(GroupBox2);
    CBSoNaoAgrupadas = new CheckBox(GroupBox2);
    // A choice between two dates: a typed text would stand for neither, and the list for no period.
    cbData = new ComboBox(GroupBox2, ComboBox::Style::DropDownList);
    StatusBar1 = new StatusBar(this);
    Panel3 = new Panel(this);
    ProgressBar1 = new ProgressBar(this);
    Panel1 = new Panel(Panel3);
    bb_previa = new BitBtn(Panel1);
    bb_gerar = new BitBtn(Panel1);
    Label2 = new Label(GroupBox2);
    bb_selecionar = new BitBtn(GroupBox2);
    EditCli = new Edit(GroupBox2);
    bbCli = new BitBtn(GroupBox2);
    EditCliDes = new Edit(GroupBox2);

    PanelTitulo->setCaption(legendaDaVersao());
    setBackgroundColor(*PanelTitulo, QColor(73, 46, 115));
    setTextColor(*PanelTitulo, Qt::white);
    PanelTitulo->setFont(designFont(QStringLiteral("Tahoma"), 8, true));

    GroupBox2->setTitle(QStringLiteral("Período"));
    cbData->addItems({QStringLiteral("Dt.Emissão"), QStringLiteral("Dt.Saída")});
    cbData->setItemIndex(0);
    DTPDe->setValue(dataDoProjeto());
    DTPAte->setValue(dataDoProjeto());
    CBQQData->setCaption(QStringLiteral("Qualquer data"));
    CBSoNaoAgrupadas->setCaption(QStringLiteral("Só não &agrupadas"));
    Label2->setCaption(QStringLiteral("Cliente"));
    bbCli->setCaption(QStringLiteral("..."));
    bbCli->setTabStop(false);
    EditCliDes->setTabStop(false);
    setBackgroundColor(*EditCliDes, clInfoBk());

    bb_selecionar->setCaption(QStringLiteral("&Selecionar"));
    bb_selecionar->setGlyph(Pictures::icon(Picture::Search));
    bb_selecionar->setGlyphLayout(BitBtn::GlyphLayout::Top);
    bb_selecionar->setIconSize(QSize(32, 32));
    bb_selecionar->setCursor(Qt::PointingHandCursor);
    bb_selecionar->setFont(designFont(QStringLiteral("Segoe UI"), 8));

    bb_previa->setCaption(QStringLiteral("&Prévia"));
    bb_previa->setGlyph(Pictures::icon(Picture::Preview));
    bb_previa->setCursor(Qt::PointingHandCursor);
    bb_gerar->setCaption(QStringLiteral("&Gerar"));
    bb_gerar->setGlyph(Pictures::icon(Picture::NewOrder));
    bb_gerar->setCursor(Qt::PointingHandCursor);

    ProgressBar1->hide();
    StatusBar1->addPanel(250);
    StatusBar1->addPanel(50);
}

void TFormPrincipal::dispoeControles()
{
    // Docked bands, in the order they are stacked from each side.
    PanelTitulo->resize(754, 33);
    aligned().addAligned(PanelTitulo, Align::Top);
    GroupBox1->resize(754, 104);
    aligned().addAligned(GroupBox1, Align::Top);
    StatusBar1->resize(754, 19);
    aligned().addAligned(StatusBar1, Align::Bottom);
    Panel3->resize(754, 47);
    aligned().addAligned(Panel3, Align::Bottom);
    ProgressBar1->resize(754, 17);
    aligned().addAligned(ProgressBar1, Align::Bottom);
    // The grid is docked last, as Client, so it takes the room the top and bottom bands leave.
    aligned().addAligned(DBGrid1, Align::Client);

    GroupBox2->resize(754, 99);
    GroupBox1->aligned().addAligned(GroupBox2, Align::Bottom);
    Panel1->resize(754, 41);
    Panel3->aligned().addAligned(Panel1, Align::Bottom);
    bb_gerar->resize(106, 33);
    // bb_gerar is docked first, so it sits rightmost with bb_previa to its left.
    Panel1->aligned().addAligned(bb_gerar, Align::Right, AlignLayout::defaultMargins());
    bb_previa->resize(106, 33);
    Panel1->aligned().addAligned(bb_previa, Align::Right, AlignLayout::defaultMargins());
    bb_selecionar->resize(81, 74);
    GroupBox2->aligned().addAligned(bb_selecionar, Align::Right, AlignLayout::defaultMargins());

    // Heights follow each control's size hint, so the boxes fit the chosen font while the
    // positions stay fixed.
    const int editHeight = EditCli->sizeHint().height();
    cbData->setGeometry(11, 15, 134, cbData->sizeHint().height());
    DTPDe->setGeometry(151, 15, 97, DTPDe->sizeHint().height());
    DTPAte->setGeometry(254, 15, 97, DTPAte->sizeHint().height());
    CBQQData->setGeometry(357, 18, 97, CBQQData->sizeHint().height());
    CBSoNaoAgrupadas->setGeometry(464, 18, 140, CBSoNaoAgrupadas->sizeHint().height());
    Label2->move(8, 47);
    Label2->adjustSize();
    EditCli->setGeometry(9, 65, 75, editHeight);
    bbCli->setGeometry(86, 66, 30, 21);
    EditCliDes->setGeometry(118, 65, 335, editHeight);
}

void TFormPrincipal::defineColunasDaGrade()
{
    // The grid shows DM->DsNF; each addColumn names a field of that data set, and a column without
    // a width gets the grid's default.
    DBGrid1->setDataSource(&DM->DsNF);
    DBGrid1->setTitleFont(designFont(QStringLiteral("Segoe UI"), 9));
    // "ativo" is the tick column: 18 px wide with a blank title.
    DBGrid1->addColumn(QStringLiteral("ativo"), QStringLiteral(" "), 18);
    DBGrid1->addColumn(QStringLiteral("pedido"), QStringLiteral("Pedido"), 70);
    DBGrid1->addColumn(QStringLiteral("nfempparcod"), QStringLiteral("Empresa"));
    DBGrid1->addColumn(QStringLiteral("nfnum"), QStringLiteral("Número"));
    DBGrid1->addColumn(QStringLiteral("nfserie"), QStringLiteral("Série"), 32);
    DBGrid1->addColumn(QStringLiteral("nfdtemi"), QStringLiteral("Dt.Emissão"), 120);
    DBGrid1->addColumn(QStringLiteral("parcod"), QStringLiteral("Cód"), 30);
    DBGrid1->addColumn(QStringLiteral("pardes"), QStringLiteral("Cliente"), 300);
    DBGrid1->addColumn(QStringLiteral("nfopnfcod"), QStringLiteral("Operação"));
    DBGrid1->addColumn(QStringLiteral("nfvl"), QStringLiteral("Valor"));
    DBGrid1->addColumn(QStringLiteral("nfvldesc"), QStringLiteral("Vl.Desc"), 64);
    DBGrid1->addColumn(QStringLiteral("nfvlfrete"), QStringLiteral("Vl.Frete"), 64);
    DBGrid1->addColumn(QStringLiteral("nfobs"), QStringLiteral("Observação"), 500);
}

// Tab runs through the period and the client code to "Selecionar", then "Prévia" and "Gerar", then
// the grid and what it shows. The lookup button and the client name are reached by mouse only.
void TFormPrincipal::defineOrdemDoTab()
{
    const QWidget* chain[] = {cbData,     DTPDe,         DTPAte,    CBQQData, EditCli, bbCli,
                              EditCliDes, bb_selecionar, bb_previa, bb_gerar, DBGrid1, CBSoNaoAgrupadas};
    // Each widget is chained to the next: 12 widgets give 11 calls, and the last,
    // CBSoNaoAgrupadas, ends the chain.
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i)
        QWidget::setTabOrder(const_cast<QWidget*>(chain[i]), const_cast<QWidget*>(chain[i + 1]));
    cbData->setFocus();
}

void TFormPrincipal::ligaEventos()
{
    bb_selecionar->OnClick = [this](QObject* Sender) { bb_selecionarClick(Sender); };
    bb_previa->OnClick = [this](QObject* Sender) { bb_previaClick(Sender); };
    bb_gerar->OnClick = [this](QObject* Sender) { bb_gerarClick(Sender); };
    DBGrid1->OnDblClick = [this](QObject* Sender) { DBGrid1DblClick(Sender); };
    DBGrid1->OnKeyDown = [this](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
        DBGrid1KeyDown(Sender, Key, Shift);
    };
    DBGrid1->OnDrawColumnCell = [this](DBGrid* Sender, GridCanvas& Canvas, const QRect& Rect, int DataCol,
                                       GridColumn& Column, GridDrawStates State) {
        DBGrid1DrawColumnCell(Sender, Canvas, Rect, DataCol, Column, State);
    };
    DBGrid1->OnTitleClick = [this](GridColumn& Column) { DBGrid1TitleClick(Column); };
    CBSoNaoAgrupadas->OnClick = [this](QObject* Sender) { CBSoNaoAgrupadasClick(Sender); };
    OnClose = [this](QObject*) { guardarPreferencias(); };
    // Single shot and restarted by every list, so the values and earlier orders are read once,
    // kLeituraDosValores (200 ms) after the last list opened.
    fLeituraDosValores.setSingleShot(true);
    connect(&fLeituraDosValores, &QTimer::timeout, this, [this] {
        Application::whenNotWaiting(this, [this] {
            // By the time the timer fires, the query may be closed or DM gone; then nothing is
            // read.
            if (!DM || !DM->FDQueryNF.active())
                return;
            // Each read has its own guard, so a failure in the first still lets the second run.
            Application::guard([this] { valoresDaLista(); });
            Application::guard([this] { lerPedidosDaLista(); });
        });
    });
    // Registered before FormCreate opens the connection, so a reconnection at any time after
    // start-up raises the notice.
    if (DM)
        DM->FDConnection1.setReconnectedHandler([this] { avisarReconexao(); });
}

void TFormPrincipal::FormCreate(QObject*)
{
    // Parameters 1 to 5 are the connection settings, 6 and 7 the company and employee codes, and 8
    // the login.
    Servidor = Application::paramStr(1);
    Porta = Application::paramStr(2);
    Usuario = Application::paramStr(3);
    Senha = Application::paramStr(4);
    Banco = Application::paramStr(5);
    CodigoEmpresaLogada = Conversions::strToInt(Application::paramStr(6));
    CodigoFuncionarioLogado = Conversions::strToInt(Application::paramStr(7));
    EmpresaLogada = CodigoEmpresaLogada;
    FuncionarioLogado = CodigoFuncionarioLogado;
    UsuarioLogado = Application::paramStr(8);

    Connection& connection = DM->FDConnection1;
    // The connection is closed first, so the driver and parameters set below are the ones open
    // uses.
    connection.close();
    connection.setDriverName(QStringLiteral("PG"));
    DM->FDPhysPgDriverLink1.release();
    DM->FDPhysPgDriverLink1.setVendorHome(QString());
    // The driver library is looked up in the DLL folder beside the executable.
    DM->FDPhysPgDriverLink1.setVendorHome(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DLL")));
    DM->FDPhysPgDriverLink1.setVendorLib(QStringLiteral("libpq.so.5"));
    connection.setParam(QStringLiteral("server"), Servidor);
    connection.setParam(QStringLiteral("port"), Porta);
    connection.setParam(QStringLiteral("user_name"), Usuario);
    connection.setParam(QStringLiteral("password"), Senha);
    connection.setParam(QStringLiteral("database"), Banco);
    connection.open();

    // The period runs from the first day of the current month to now; on the 17th, for example, it
    // starts on the 1st.
    const QDate today = QDate::currentDate();
    DTPDe->setValue(Conversions::naiveDateTime(QDate(today.year(), today.month(), 1)));
    DTPAte->setValue(Conversions::naiveDateTime(QDateTime::currentDateTime()));

    // Reached only when every step above worked, so the lookup is never bound to a connection that
    // failed to open.
    ligaBuscaDoCliente();
}

void TFormPrincipal::FormKeyPress(QObject* Sender, QChar& Key)
{
    OnKeyPressDoForm(Sender, Key);
}

// Any active party can be chosen, client or not; the list shows it by name.
QString TFormPrincipal::ELookUP(QObject* Objeto, std::uint8_t Evento) const
{
    // Only EditCli has statements; any other control, and any event other than 1 or 2, gets an
    // empty string.
    if (Objeto != EditCli)
        return QString();
    switch (Evento) {
        case 1:
            // Event 1: :0 is the typed code, and only active parties (parsit 'A') are found.
            return QStringLiteral(
                "select pardes as Descrição, parfan as Fantasia from par where parcod =:0 and "
                "parsit = 'A' ");
        case 2:
            // Event 2: pardes is cast to varchar so like can match it against :0, and the list is
            // ordered by name.
            return QStringLiteral(
                "select parcod as Código, pardes as Descrição, parfan as Fantasia, parcnpjcpf as CNPJ from par where "
                "cast(pardes as varchar(254)) like :0 and parsit = 'A' order by pardes");
        default:
            return QString();
    }
}

// The client code box, its "..." button and the name box are tied to the client search.
void TFormPrincipal::ligaBuscaDoCliente()
{
    // The lookup calls ELookUP for its statements; fLookupCliente owns it, and the destructor
    // resets it before anything else.
    fLookupCliente = std::make_unique<TCriadorLookup>(
        EditCli, TCaixasDeDescricao{EditCliDes}, bbCli,
        [this](QObject* Objeto, std::uint8_t Evento) { return ELookUP(Objeto, Evento); });
}

void TFormPrincipal::resizeEvent(QResizeEvent* event)
{
    // The base layout runs first, so ajustarColunaDoCliente sees the grid at its new width.
    Form::resizeEvent(event);
    ajustarColunaDoCliente();
}
