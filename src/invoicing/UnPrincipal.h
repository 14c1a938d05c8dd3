#pragma once

#include "BitBtn.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "DBGrid.h"
#include "DateTimePicker.h"
#include "Edit.h"
#include "Form.h"
#include "GroupBox.h"
#include "Label.h"
#include "NotasJaAgrupadas.h"
#include "PedidoAgrupado.h"
#include "PreviaDoPedido.h"
#include "Panel.h"
#include "ProgressBar.h"
#include "StatusBar.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QTimer>
#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

class TCriadorLookup;

// The program's window: the period and the client to list invoices for, the invoice grid with its
// tick column, and the button that groups the ticked invoices into one sales order.
class TFormPrincipal : public Form {
    Q_OBJECT

public:
    explicit TFormPrincipal(QWidget* parent = nullptr);
    ~TFormPrincipal() override;

    Panel* PanelTitulo;
    GroupBox* GroupBox1;
    DBGrid* DBGrid1;
    GroupBox* GroupBox2;
    DateTimePicker* DTPDe;
    DateTimePicker* DTPAte;
    CheckBox* CBQQData;
    CheckBox* CBSoNaoAgrupadas;
    ComboBox* cbData;
    StatusBar* StatusBar1;
    Panel* Panel3;
    ProgressBar* ProgressBar1;
    Panel* Panel1;
    BitBtn* bb_previa;
    BitBtn* bb_gerar;
    Label* Label2;
    BitBtn* bb_selecionar;
    Edit* EditCli;
    BitBtn* bbCli;
    Edit* EditCliDes;
    std::int32_t CodigoEmpresaLogada = 0;
    std::int32_t CodigoFuncionarioLogado = 0;
    // How the run's statements travel: first without waiting for each answer, and one at a time only
    // when a line read back is not the one expected; or one at a time from the start.
    PedidoAgrupado::Envio envioDoPedido = PedidoAgrupado::Envio::Encadeado;

    // Start-up: reads the command line into the connection settings and the login context, opens
    // the connection, sets the default period and, when all that worked, binds the client lookup.
    void FormCreate(QObject* Sender);
    // Every character typed in the window is filtered and upper-cased; Enter moves to the next box.
    void FormKeyPress(QObject* Sender, QChar& Key);
    // The statements of the client lookup: 1, the client's name by code; 2, the client search list.
    QString ELookUP(QObject* Objeto, std::uint8_t Evento) const;

    // The invoice list: the client's groupable invoices of the period, each ticked or not.
    void bb_selecionarClick(QObject* Sender);
    void Selecionar();
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void DBGrid1DrawColumnCell(DBGrid* Sender, GridCanvas& Canvas, const QRect& Rect, int DataCol, GridColumn& Column,
                               GridDrawStates State);
    void DBGrid1TitleClick(GridColumn& Column);
    // "Só não agrupadas": the invoices an earlier order names are hidden, and unticked.
    void CBSoNaoAgrupadasClick(QObject* Sender);
    // The "Pedido" column: the earlier orders that name each listed invoice, read once per list, a
    // moment after the list is on the screen.
    void lerPedidosDaLista();

    // The grouped order: the ticked invoices become one sales order, all of it or nothing.
    void bb_gerarClick(QObject* Sender);
    void Gerar();
    // The payment plan and charging configuration of the listed invoices' client.
    void acharPLGP();
    // What "Gerar" would write for the ticked invoices, shown without writing anything.
    void bb_previaClick(QObject* Sender);
    void Previa();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // What a list was selected with: the run reads the same list again afterwards, whatever the
    // boxes hold by then.
    struct SelecaoDaLista {
        std::int32_t cliente = 0;
        QString colunaDaData;  // empty: any date
        QDate de;
        QDate ate;
    };

    void criaControles();
    void dispoeControles();
    void defineColunasDaGrade();
    void defineOrdemDoTab();
    // Names and describes every control for screen readers.
    void nomeiaControles();
    void ligaBuscaDoCliente();
    void ligaEventos();
    void marcarTodas(GridColumn& Column);
    void buscarDocumento(GridColumn& Column);
    bool haNotaMarcada() const;
    std::vector<NotaMarcada> notasMarcadas() const;
    // The earlier orders of the listed client that already name a ticked invoice.
    std::vector<NotaJaAgrupada> marcadasJaAgrupadas() const;
    // Asks before another order is written with invoices an earlier order already names.
    bool confirmarNotasJaAgrupadas(const std::vector<NotaJaAgrupada>& achadas);
    SelecaoDaLista selecaoDosControles() const;
    void abrirLista(const SelecaoDaLista& selecao);
    std::exception_ptr relerLista() noexcept;
    // Writes the order, unless earlier orders found under the client's lock name ticked invoices the
    // clerk did not accept: then nothing is written, no number is drawn, and they are returned.
    std::vector<NotaJaAgrupada> gravarPedido(std::int32_t& numero, const std::vector<NotaJaAgrupada>& aceitas);
    // The status bar's first panel: how many invoices are ticked and what they are worth.
    void mostrarMarcadas();
    // How far a long run is, in the progress bar; hidden again when the run is over.
    void mostrarProgresso(int feitas, int total);
    void esconderProgresso();
    const std::vector<std::optional<double>>& valoresDaLista();
    void aplicarFiltroDaLista();
    void desmarcarAgrupadas();
    // The ticked invoices by their key, to tick again in a list read anew.
    std::vector<std::pair<std::int32_t, std::int32_t>> chavesMarcadas() const;
    void marcarDeNovo(const std::vector<std::pair<std::int32_t, std::int32_t>>& chaves);
    // "Cliente" gives up the room the columns up to "Valor" need to show.
    void ajustarColunaDoCliente();
    std::optional<CobrancaDoPedido> cobrancaDaPrevia(QString& recusa);
    // The period type, "Qualquer data" and the window's size and place, per login.
    void aplicarPreferencias();
    void guardarPreferencias() const;
    void avisarReconexao();
    void avisar(const QString& aviso);

    static constexpr int kDuracaoDoAviso = 5000;
    static constexpr int kLeituraDosValores = 200;  // ms after a list opens
    QDeadlineTimer fAviso;                          // expired: no notice on show
    // The list on screen; its client is 0 while nothing was listed.
    SelecaoDaLista fSelecaoDaLista;
    // The listed invoices' totals, read once per list for the status bar's sum at every tick; empty
    // for a total the program cannot read.
    std::vector<std::optional<double>> fValoresDaLista;
    QTimer fLeituraDosValores;   // single shot, started again by every list
    bool fPedidosLidos = false;  // for the list on screen
    // Ties EditCli, bbCli and EditCliDes to the client search for as long as the window lives.
    std::unique_ptr<TCriadorLookup> fLookupCliente;
};

extern TFormPrincipal* FormPrincipal;

// The connection settings the program was started with.
extern QString Servidor;
extern QString Porta;
extern QString Usuario;
extern QString Senha;
extern QString Banco;

// The charging configuration and payment plan of the last generation, written into its order.
extern std::int32_t codTc;
extern std::int32_t codPlpg;
