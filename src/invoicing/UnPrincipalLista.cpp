// The main window's invoice list: selecting the client's groupable invoices and ticking them.
#include "UnPrincipal.h"

#include "Colors.h"
#include "Conversions.h"
#include "Eventos.h"
#include "FiltroTemporario.h"
#include "InputQuery.h"
#include "UnDM.h"
#include "UnExcecaoEdit.h"
#include "UnMens.h"
#include "UnValidacoesEditUtil.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace {

// The row count a tick-all pass divides the progress bar by.
int linhas = 0;

const QColor kCorMarcada(166, 202, 240);
const QString kCampoAtivo = QStringLiteral("ativo");
const QString kCampoPedido = QStringLiteral("pedido");
const QString kMarcaTodas = QStringLiteral("X");
const QString kSoNaoAgrupadas = QStringLiteral("pedido is null");
// The columns "Cliente" shares the grid's width with, up to "Valor", and the least it keeps.
constexpr int kColunaDoCliente = 7;
constexpr int kColunaDoValor = 9;
constexpr int kClienteMinimo = 120;
constexpr int kClienteDeProjeto = 300;

// A client code is a plain decimal number within 32 bits (leading zeros allowed); anything else
// is no code at all, so it can never widen or bend the selection.
std::optional<std::int32_t> codigoDoCliente(const QString& texto)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(texto).hasMatch())
        return std::nullopt;
    bool ok = false;
    const std::int32_t codigo = texto.toInt(&ok);
    return ok ? std::optional(codigo) : std::nullopt;
}

bool marcadaNaLinha(const Field& ativo, int row)
{
    const Value marca = ativo.valueAt(row);
    return !marca.isNull() && marca.toInt() == 1;
}

bool marcadaNaLinha(const Query& nf, int row)
{
    return marcadaNaLinha(nf.fieldByName(kCampoAtivo), row);
}

bool agrupadaNaLinha(const Query& nf, int row)
{
    return !nf.fieldByName(kCampoPedido).valueAt(row).isNull();
}

// Grey enough to step back, dark enough to read.
QColor corEsmaecida(const QPalette& palette)
{
    const QColor fundo = palette.color(QPalette::Base);
    const QColor texto = palette.color(QPalette::Text);
    const QColor meio((texto.red() + fundo.red()) / 2, (texto.green() + fundo.green()) / 2,
                      (texto.blue() + fundo.blue()) / 2);
    return legibleOn(meio, fundo);
}

using ChaveDaNota = std::pair<std::int32_t, std::int32_t>;  // nfcod, nfempparcod

ChaveDaNota chaveNaLinha(const Query& nf, int row)
{
    return {nf.fieldByName(QStringLiteral("nfcod")).valueAt(row).toInt(),
            nf.fieldByName(QStringLiteral("nfempparcod")).valueAt(row).toInt()};
}

}  // namespace

void TFormPrincipal::bb_selecionarClick(QObject*)
{
    const QString mensagem = QStringLiteral("Informe o cliente.");
    Validar::notNullEMaiorQueZero(EditCli, mensagem, true);
    const std::optional<std::int32_t> codigo = codigoDoCliente(EditCli->text());
    if (!codigo || *codigo <= 0)
        throw TExcecaoEdit(mensagem, EditCli, true);
    Selecionar();
}

void TFormPrincipal::Selecionar()
{
    abrirLista(selecaoDosControles());
}

TFormPrincipal::SelecaoDaLista TFormPrincipal::selecaoDosControles() const
{
    SelecaoDaLista selecao;
    if (!CBQQData->isChecked()) {
        if (cbData->itemIndex() == 0)
            selecao.colunaDaData = QStringLiteral("nfdtemi");
        else if (cbData->itemIndex() == 1)
            selecao.colunaDaData = QStringLiteral("nfdtsai");
    }
    selecao.de = DTPDe->value().date();
    selecao.ate = DTPAte->value().date();
    selecao.cliente = codigoDoCliente(EditCli->text()).value_or(0);
    return selecao;
}

void TFormPrincipal::abrirLista(const SelecaoDaLista& selecao)
{
    Query& nf = DM->FDQueryNF;
    nf.close();
    nf.sql().clear();
    nf.sql().add(QStringLiteral("select "));
    nf.sql().add(QStringLiteral("0 as ativo, parcod, pardes, cast(nfobs as Character Varying(254)) as nfobs,"));
    nf.sql().add(QStringLiteral(" * "));
    nf.sql().add(QStringLiteral("from nf "));
    nf.sql().add(QStringLiteral("join par on parcod = nfparcod "));
    nf.sql().add(QStringLiteral("join opnf on nfopnfcod = opnfcod and opnfsta = 'G'"));

    // The period and the client continue the join condition; their values travel as parameters.
    int marcador = 0;
    if (!selecao.colunaDaData.isEmpty()) {
        nf.sql().add(QStringLiteral("and date(%1) between :0 and :1").arg(selecao.colunaDaData));
        marcador = 2;
    }
    if (selecao.cliente > 0)
        nf.sql().add(QStringLiteral("and nfparcod=:%1").arg(marcador));

    if (!selecao.colunaDaData.isEmpty()) {
        nf.param(0).setDate(selecao.de);
        nf.param(1).setDate(selecao.ate);
    }
    if (selecao.cliente > 0)
        nf.param(marcador).setInteger(selecao.cliente);
    fSelecaoDaLista = {};
    fValoresDaLista.clear();
    fPedidosLidos = false;
    nf.open();
    fSelecaoDaLista = selecao;
    // A fresh list has nothing ticked, and its tick-all title says so; a notice about the connection
    // is left to run its time.
    DBGrid1->setColumnTitle(0, QString());
    if (fAviso.hasExpired())
        mostrarMarcadas();
    ajustarColunaDoCliente();
    // The totals the status bar sums, and the earlier orders of the "Pedido" column, are read a moment
    // after the list is on the screen, while the clerk looks at it; a tick that comes sooner reads the
    // totals itself.
    fLeituraDosValores.start(kLeituraDosValores);
}

// One statement for the whole list, the same that asks before another order is written. Every row
// gets its column, the hidden ones too; then what "Só não agrupadas" hides is hidden.
void TFormPrincipal::lerPedidosDaLista()
{
    Query& nf = DM->FDQueryNF;
    if (fPedidosLidos || !nf.active())
        return;
    fPedidosLidos = true;
    {
        const FiltroTemporario todas(nf, QString());
        std::vector<NotaMarcada> notas;
        notas.reserve(static_cast<std::size_t>(nf.recordCount()));
        const Field& numero = nf.fieldByName(QStringLiteral("nfnum"));
        const Field& empresa = nf.fieldByName(QStringLiteral("nfempparcod"));
        for (int row = 0; row < nf.recordCount(); ++row)
            notas.push_back({numero.valueAt(row).toInt(), empresa.valueAt(row).toInt()});
        std::map<std::pair<std::int32_t, std::int32_t>, QStringList> pedidos;
        std::vector<NotaJaAgrupada> achadas;
        try {
            achadas = buscarNotasJaAgrupadas(DM->FDConnection1, fSelecaoDaLista.cliente, notas);
        } catch (const std::exception&) {
            // The column only informs: without it the list is still the list, and the question
            // before "Gerar" still asks.
            avisar(QStringLiteral("Os pedidos anteriores das notas não puderam ser lidos"));
            return;
        }
        for (const NotaJaAgrupada& achada : achadas)
            pedidos[{achada.nota, achada.empresa}] << QString::number(achada.pedido);
        Field& pedido = nf.fieldByName(kCampoPedido);
        for (int row = 0; row < nf.recordCount(); ++row) {
            const auto achado = pedidos.find({numero.valueAt(row).toInt(), empresa.valueAt(row).toInt()});
            if (achado != pedidos.end())
                pedido.setValueAt(row, Value(achado->second.join(QStringLiteral(", "))));
        }
    }
    aplicarFiltroDaLista();
}

void TFormPrincipal::CBSoNaoAgrupadasClick(QObject*)
{
    aplicarFiltroDaLista();
}

// What is hidden is never grouped unseen: an invoice hidden while ticked is unticked.
void TFormPrincipal::aplicarFiltroDaLista()
{
    Query& nf = DM->FDQueryNF;
    const bool esconder = CBSoNaoAgrupadas->isChecked();
    if (nf.active() && esconder)
        desmarcarAgrupadas();
    const int linha = nf.bookmark();
    nf.setFilter(kSoNaoAgrupadas);
    nf.setFiltered(esconder);
    if (nf.active()) {
        nf.gotoBookmark(linha);
        mostrarMarcadas();
    }
}

void TFormPrincipal::desmarcarAgrupadas()
{
    Query& nf = DM->FDQueryNF;
    const ControlsDisabled gradeParada(nf);
    const int linha = nf.recNo();
    Field& ativo = nf.fieldByName(kCampoAtivo);
    for (int row = 0; row < nf.recordCount(); ++row) {
        if (!marcadaNaLinha(ativo, row) || !agrupadaNaLinha(nf, row))
            continue;
        nf.setRecNo(row);
        nf.edit();
        ativo.setAsInteger(0);
        nf.post();
    }
    if (linha >= 0)
        nf.setRecNo(linha);
}

std::vector<std::pair<std::int32_t, std::int32_t>> TFormPrincipal::chavesMarcadas() const
{
    std::vector<ChaveDaNota> chaves;
    const Query& nf = DM->FDQueryNF;
    if (!nf.active())
        return chaves;
    for (int row = 0; row < nf.recordCount(); ++row)
        if (marcadaNaLinha(nf, row))
            chaves.push_back(chaveNaLinha(nf, row));
    return chaves;
}

void TFormPrincipal::marcarDeNovo(const std::vector<std::pair<std::int32_t, std::int32_t>>& chaves)
{
    Query& nf = DM->FDQueryNF;
    if (chaves.empty() || !nf.active())
        return;
    const std::set<ChaveDaNota> procuradas(chaves.begin(), chaves.end());
    {
        const ControlsDisabled gradeParada(nf);
        Field& ativo = nf.fieldByName(kCampoAtivo);
        for (int row = 0; row < nf.recordCount(); ++row) {
            if (!procuradas.contains(chaveNaLinha(nf, row)))
                continue;
            nf.setRecNo(row);
            nf.edit();
            ativo.setAsInteger(1);
            nf.post();
        }
        nf.first();
    }
    mostrarMarcadas();
}

void TFormPrincipal::ajustarColunaDoCliente()
{
    int outras = 0;
    for (int coluna = 0; coluna <= kColunaDoValor; ++coluna)
        if (coluna != kColunaDoCliente)
            outras += DBGrid1->horizontalHeader()->sectionSize(coluna);
    const int livre = DBGrid1->viewport()->width() - outras;
    DBGrid1->horizontalHeader()->resizeSection(kColunaDoCliente, std::clamp(livre, kClienteMinimo, kClienteDeProjeto));
}

std::exception_ptr TFormPrincipal::relerLista() noexcept
{
    try {
        const SelecaoDaLista selecao = fSelecaoDaLista;  // abrirLista forgets the list it replaces
        abrirLista(selecao);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

const std::vector<std::optional<double>>& TFormPrincipal::valoresDaLista()
{
    const Query& nf = DM->FDQueryNF;
    if (static_cast<int>(fValoresDaLista.size()) == nf.recordCount() && !nf.filtered())
        return fValoresDaLista;
    fValoresDaLista.clear();
    fValoresDaLista.reserve(static_cast<std::size_t>(nf.recordCount()));
    const Field& nfvl = nf.fieldByName(QStringLiteral("nfvl"));
    for (int row = 0; row < nf.recordCount(); ++row) {
        const Value valor = nfvl.valueAt(row);
        // A total the program cannot read is refused by the run itself; here it only leaves the sum
        // unknown.
        if (valor.isUnrepresentable())
            fValoresDaLista.emplace_back(std::nullopt);
        else
            fValoresDaLista.emplace_back(valor.isNull() ? 0.0 : valor.toDouble());
    }
    return fValoresDaLista;
}

void TFormPrincipal::mostrarMarcadas()
{
    const Query& nf = DM->FDQueryNF;
    int marcadas = 0;
    double valor = 0;
    bool valorConhecido = true;
    if (nf.active()) {
        const Field& ativo = nf.fieldByName(kCampoAtivo);
        const std::vector<std::optional<double>>* valores = nullptr;  // read at the first tick
        for (int row = 0; row < nf.recordCount(); ++row) {
            if (!marcadaNaLinha(ativo, row))
                continue;
            ++marcadas;
            if (!valores)
                valores = &valoresDaLista();
            if (const std::optional<double> daNota = (*valores)[static_cast<std::size_t>(row)])
                valor += *daNota;
            else
                valorConhecido = false;
        }
    }
    // The tick-all switch follows the rows: one click ticks all unless every row is ticked already.
    const bool todasMarcadas = marcadas > 0 && marcadas == nf.recordCount();
    DBGrid1->setColumnTitle(0, todasMarcadas ? kMarcaTodas : QString());
    QString texto = QStringLiteral("Nenhuma nota marcada");
    if (marcadas > 0)
        texto = QStringLiteral("%1 %2 - Valor %3")
                    .arg(marcadas)
                    .arg(marcadas == 1 ? QStringLiteral("nota marcada") : QStringLiteral("notas marcadas"),
                         valorConhecido ? FormataValorEmString(Value(valor)) : QStringLiteral("desconhecido"));
    StatusBar1->setPanelText(0, texto);
}

void TFormPrincipal::DBGrid1DblClick(QObject*)
{
    Query* nf = DBGrid1->dataSet();
    if (!nf || nf->isEmpty())
        return;
    // Left in edit mode: the tick is posted when the list next leaves the row.
    nf->edit();
    Field& ativo = nf->fieldByName(kCampoAtivo);
    ativo.setAsInteger(ativo.asInteger() == 1 ? 0 : 1);
    mostrarMarcadas();
}

// The keys of lists and spreadsheets: the space bar ticks the current invoice as a double click
// does, Insert ticks it and goes on to the next one, Ctrl+A ticks or unticks all as the tick column's
// title does.
void TFormPrincipal::DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    const Qt::KeyboardModifiers comandos = Shift & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (Key == Qt::Key_Space && comandos == Qt::NoModifier) {
        Key = 0;
        DBGrid1DblClick(Sender);
    } else if (Key == Qt::Key_Insert && comandos == Qt::NoModifier) {
        Key = 0;
        DBGrid1DblClick(Sender);
        if (Query* nf = DBGrid1->dataSet(); nf && nf->active())
            nf->next();
    } else if (Key == Qt::Key_A && comandos == Qt::ControlModifier) {
        Key = 0;
        DBGrid1TitleClick(DBGrid1->column(0));
    }
}

void TFormPrincipal::DBGrid1DrawColumnCell(DBGrid* Sender, GridCanvas& Canvas, const QRect& Rect, int,
                                           GridColumn& Column, GridDrawStates State)
{
    const Query* nf = Sender->dataSet();
    if (!nf || nf->isEmpty())
        return;
    const QColor OriginalColor = Canvas.brushColor;
    const bool Check = marcadaNaLinha(*nf, Canvas.row());
    Canvas.brushColor = Check ? kCorMarcada : OriginalColor;
    // The light blue is fixed, whatever the palette: its text is the colour that reads on it. An
    // invoice an earlier order already names steps back.
    if (Check)
        Canvas.fontColor = textColorOn(kCorMarcada);
    else if (!State.testFlag(GridDrawState::Selected) && agrupadaNaLinha(*nf, Canvas.row()))
        Canvas.fontColor = corEsmaecida(Sender->palette());
    Canvas.fillRect(Rect);
    if (Column.fieldName() == kCampoAtivo)
        Canvas.drawCheckBox(Rect.adjusted(1, 1, -1, -1), Check);
    else
        Sender->defaultDrawColumnCell(Canvas, Rect, Column);
}

// Before the first list there is nothing to tick or to search.
void TFormPrincipal::DBGrid1TitleClick(GridColumn& Column)
{
    const Query* nf = DBGrid1->dataSet();
    if (!nf || !nf->active())
        return;
    if (Column.index() == 0)
        marcarTodas(Column);
    else
        buscarDocumento(Column);
}

// Ticks every row, or unticks every row when the last pass ticked them; the first column's title
// tells which.
void TFormPrincipal::marcarTodas(GridColumn& Column)
{
    Query& nf = *DBGrid1->dataSet();
    linhas = DM->FDQueryNF.recordCount();
    ProgressBar1->setPosition(0);
    ProgressBar1->show();
    const auto esconder = qScopeGuard([this] { ProgressBar1->hide(); });
    // The grid catches up once, after the pass, instead of following every row it ticks.
    const ControlsDisabled gradeParada(nf);
    nf.first();
    const bool marcar = Column.title() != kMarcaTodas;
    DBGrid1->setColumnTitle(Column.index(), marcar ? kMarcaTodas : QString());
    const int Check = marcar ? 1 : 0;
    Field& ativo = nf.fieldByName(Column.fieldName());
    while (!nf.eof()) {
        ProgressBar1->stepBy(Conversions::roundToInt(100.0 / linhas));
        nf.edit();
        ativo.setAsInteger(Check);
        nf.post();
        nf.next();
    }
    nf.first();
    mostrarMarcadas();
}

void TFormPrincipal::buscarDocumento(GridColumn& Column)
{
    Query& nf = *DBGrid1->dataSet();
    const Field* campo = Column.fieldIn(&nf);
    // Only the fields the list reads are searched: what the program computes is not.
    if (!campo || campo->calculated())
        return;
    QString valor;
    const bool ClicouOk =
        InputQuery(QStringLiteral("Busca de Documentos"),
                   QStringLiteral("Informe (o/a) ") + campo->displayLabel() + QStringLiteral("."), valor);
    if (!ClicouOk)
        return;
    if (!nf.locate(campo->fieldName(), Value(valor.toUpper()), LocateOptions{true, true}))
        Mensagem(QStringLiteral("Documento não encontrado."), Informacao);
}

bool TFormPrincipal::haNotaMarcada() const
{
    const Query& nf = DM->FDQueryNF;
    if (!nf.active())
        return false;
    const Field& ativo = nf.fieldByName(kCampoAtivo);
    for (int row = 0; row < nf.recordCount(); ++row)
        if (marcadaNaLinha(ativo, row))
            return true;
    return false;
}

std::vector<NotaMarcada> TFormPrincipal::notasMarcadas() const
{
    std::vector<NotaMarcada> notas;
    const Query& nf = DM->FDQueryNF;
    if (!nf.active())
        return notas;
    const Field& ativo = nf.fieldByName(kCampoAtivo);
    const Field& numero = nf.fieldByName(QStringLiteral("nfnum"));
    const Field& empresa = nf.fieldByName(QStringLiteral("nfempparcod"));
    for (int row = 0; row < nf.recordCount(); ++row)
        if (marcadaNaLinha(ativo, row))
            notas.push_back({numero.valueAt(row).toInt(), empresa.valueAt(row).toInt()});
    return notas;
}
