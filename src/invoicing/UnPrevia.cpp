/*
 * Shows a PreviaDoPedido in a dialog and lets it be copied or printed. mostrar fills the labels,
 * the one-row sums grid and the lines grid, and enables "Gerar" only when a charging is known. It
 * also builds fCabecalho, the name-and-text pairs that textoParaPlanilha and comoHtml put before
 * both grids. Copying and printing read the grids back through textosDaGrade, so they carry the
 * texts as shown. "Gerar" closes with mrOk, and "Fechar" or Esc with mrCancel.
 */
#include "UnPrevia.h"

#include "AccessibleText.h"
#include "Application.h"
#include "Colors.h"
#include "Eventos.h"
#include "Fonts.h"
#include "Pictures.h"
#include "PreviaDoPedido.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QTextDocument>

#include <algorithm>

namespace {

// Right alignment for the numeric columns of both grids.
constexpr Qt::Alignment kNumero = Qt::AlignRight;

QString doCabecalho(double soma)
{
    // The sum is rounded as the header column would keep it before being shown with two places, so
    // the preview shows the sums the run would write.
    return FormataDuasCasas(PreviaDoPedido::comoNoCabecalho(soma));
}

QStringList textosDaLinha(const LinhaDaPrevia& linha)
{
    const ValoresDaLinha& v = linha.valores;
    // Eleven texts in the order of the eleven GradeLinhas columns that defineColunas adds; "Custo"
    // shows custoCompra.
    return {QString::number(linha.chave.empresa),
            QString::number(linha.chave.produto),
            linha.unidade,
            linha.descricao,
            QString::number(v.qtde),
            FormataDuasCasas(v.vlTotal),
            FormataDuasCasas(v.vlTab),
            FormataDuasCasas(v.custoCompra),
            FormataDuasCasas(v.vlFrete),
            FormataDuasCasas(v.vlSt),
            FormataDuasCasas(v.vlIpi)};
}

// A grid's title row and its rows, as shown.
std::vector<QStringList> textosDaGrade(const StringGrid& grade)
{
    const QAbstractItemModel& modelo = *grade.model();
    // Row 0 is the title row, taken from the model's horizontal header.
    std::vector<QStringList> linhas(1);
    for (int coluna = 0; coluna < modelo.columnCount(); ++coluna)
        linhas[0] << modelo.headerData(coluna, Qt::Horizontal).toString();
    for (int linha = 0; linha < modelo.rowCount(); ++linha) {
        QStringList textos;
        for (int coluna = 0; coluna < modelo.columnCount(); ++coluna)
            textos << grade.cell(linha, coluna);
        linhas.push_back(textos);
    }
    return linhas;
}

// A cell of a spreadsheet holds no tab and no line break of its own.
QString celula(QString texto)
{
    // Tabs and line breaks would start a new cell or row when pasted, so each becomes a space.
    return texto.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
}

// One spreadsheet row: each text is made a cell, and the cells are joined by tabs.
QString linhaDePlanilha(const QStringList& textos)
{
    QStringList celulas;
    for (const QString& texto : textos)
        celulas << celula(texto);
    return celulas.join(u'\t');
}

// The grid as a table on paper, its numbers aligned to the right as on the screen.
QString tabelaHtml(const StringGrid& grade)
{
    const std::vector<QStringList> linhas = textosDaGrade(grade);
    QStringList alinhamentos;
    for (int coluna = 0; coluna < grade.model()->columnCount(); ++coluna) {
        // Each column's alignment is read from its first row; with no rows the index is invalid,
        // its data is not valid and the column is left-aligned.
        const QVariant alinhamento = grade.model()->index(0, coluna).data(Qt::TextAlignmentRole);
        const bool aDireita = alinhamento.isValid() && (alinhamento.toInt() & Qt::AlignRight);
        alinhamentos << (aDireita ? QStringLiteral("right") : QStringLiteral("left"));
    }
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">");
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        html += QStringLiteral("<tr>");
        // Row 0 becomes th cells and the rest td; every text is HTML-escaped so a "<" in a
        // description prints as itself.
        for (int coluna = 0; coluna < linhas[i].size(); ++coluna)
            html += QStringLiteral("<%1 align=\"%2\">%3</%1>")
                        .arg(i == 0 ? QStringLiteral("th") : QStringLiteral("td"), alinhamentos.value(coluna),
                             linhas[i][coluna].toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

}  // namespace

TFormPrevia::TFormPrevia(QWidget* parent) : Form(parent)
{
    // Controls are created before they are laid out, given columns and named for accessibility,
    // each step using what the one before made.
    criaControles();
    dispoeControles();
    defineColunas();
    nomeiaControles();
}

void TFormPrevia::criaControles()
{
    setWindowFlags(Qt::Dialog);
    setCaption(QStringLiteral("Prévia do pedido"));
    setClientSize(960, 540);
    setFont(designFont(QStringLiteral("Segoe UI"), 9));
    setCenteredOnScreen(true);
    setKeyPreview(true);
    setLetterAccelerators(true);
    OnKeyPress = [this](QObject* Sender, QChar& Key) { FormKeyPress(Sender, Key); };

    GroupBoxPedido = new GroupBox(this);
    LabelCliente = new Label(GroupBoxPedido);
    LabelNotas = new Label(GroupBoxPedido);
    MemoObservacao = new Memo(GroupBoxPedido);
    GradeSomas = new StringGrid(GroupBoxPedido);
    LabelCobranca = new Label(GroupBoxPedido);
    LabelAviso = new Label(this);
    GradeLinhas = new StringGrid(this);
    PanelBotoes = new Panel(this);
    LabelLinhas = new Label(PanelBotoes);
    bbCopiar = new BitBtn(PanelBotoes);
    bbImprimir = new BitBtn(PanelBotoes);
    bbGerar = new BitBtn(PanelBotoes);
    bbFechar = new BitBtn(PanelBotoes);

    GroupBoxPedido->setTitle(QStringLiteral("Pedido"));
    // The remarks box is read-only and takes focus only by click; the sums grid takes no focus or
    // selection and has no scroll bars, as mostrar gives it a single row.
    MemoObservacao->setReadOnly(true);
    MemoObservacao->setWordWrap(true);
    MemoObservacao->setFocusPolicy(Qt::ClickFocus);
    setBackgroundColor(*MemoObservacao, clInfoBk());
    GradeSomas->setFocusPolicy(Qt::NoFocus);
    GradeSomas->setSelectionMode(QAbstractItemView::NoSelection);
    GradeSomas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GradeSomas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    LabelCobranca->setWordWrap(true);
    LabelCobranca->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    LabelAviso->setWordWrap(true);
    LabelAviso->setFont(designFont(QStringLiteral("Segoe UI"), 9, true));
    // Red, as dark or as light as it must be to read on the window's background.
    setTextColor(*LabelAviso, legibleOn(QColor(176, 0, 0), palette().color(QPalette::Window)));
    LabelAviso->setContentsMargins(8, 4, 8, 4);
    LabelAviso->hide();

    bbCopiar->setCaption(QStringLiteral("&Copiar"));
    bbCopiar->setCursor(Qt::PointingHandCursor);
    bbCopiar->OnClick = [this](QObject*) { Copiar(); };
    // Ctrl+C copies the whole order from anywhere in the window; a text box with a selection keeps
    // its own Ctrl+C for it.
    auto* copia = new QShortcut(QKeySequence::Copy, this);
    connect(copia, &QShortcut::activated, this, [this] { Application::guard([this] { Copiar(); }); });
    bbImprimir->setCaption(QStringLiteral("&Imprimir"));
    bbImprimir->setCursor(Qt::PointingHandCursor);
    bbImprimir->OnClick = [this](QObject*) { Imprimir(); };
    bbGerar->setCaption(QStringLiteral("&Gerar"));
    bbGerar->setGlyph(Pictures::icon(Picture::NewOrder));
    bbGerar->setCursor(Qt::PointingHandCursor);
    // "Gerar" writes nothing here: it closes the dialog with mrOk, as "Fechar" closes it with
    // mrCancel.
    bbGerar->OnClick = [this](QObject*) { setModalResult(mrOk); };
    bbFechar->setCaption(QStringLiteral("&Fechar"));
    bbFechar->setGlyph(Pictures::icon(Picture::Cross));
    bbFechar->setCursor(Qt::PointingHandCursor);
    bbFechar->OnClick = [this](QObject*) { setModalResult(mrCancel); };
}

void TFormPrevia::dispoeControles()
{
    GroupBoxPedido->resize(960, 150);
    // GradeLinhas is added last, with Client alignment, after the top and bottom pieces it sits
    // between.
    aligned().addAligned(GroupBoxPedido, Align::Top, AlignLayout::defaultMargins());
    aligned().addAligned(LabelAviso, Align::Top);
    PanelBotoes->resize(960, 41);
    aligned().addAligned(PanelBotoes, Align::Bottom);
    aligned().addAligned(GradeLinhas, Align::Client, AlignLayout::defaultMargins());

    bbFechar->resize(106, 33);
    PanelBotoes->aligned().addAligned(bbFechar, Align::Right, AlignLayout::defaultMargins());
    bbGerar->resize(106, 33);
    PanelBotoes->aligned().addAligned(bbGerar, Align::Right, AlignLayout::defaultMargins());
    bbImprimir->resize(106, 33);
    PanelBotoes->aligned().addAligned(bbImprimir, Align::Right, AlignLayout::defaultMargins());
    bbCopiar->resize(106, 33);
    PanelBotoes->aligned().addAligned(bbCopiar, Align::Right, AlignLayout::defaultMargins());
    LabelLinhas->resize(300, 33);
    PanelBotoes->aligned().addAligned(LabelLinhas, Align::Left, QMargins(8, 3, 3, 3));

    LabelCliente->setGeometry(10, 20, 600, 18);
    LabelNotas->setGeometry(620, 20, 320, 18);
    MemoObservacao->setGeometry(10, 42, 936, 44);
    // Six columns of 102 plus 4 give 616 pixels. The height fits two rows, the title and the sums,
    // each the font height plus 4, plus 6 more: with a 15-pixel font, 2 × 19 + 6 = 44.
    GradeSomas->setGeometry(10, 92, 6 * 102 + 4, 2 * (GradeSomas->fontMetrics().height() + 4) + 6);
    // The charging label starts at 640, past the grid's right edge at 626, and is as tall as the
    // grid.
    LabelCobranca->setGeometry(640, 92, 306, GradeSomas->height());
}

void TFormPrevia::defineColunas()
{
    // The six titles follow the order of the six sums that mostrar puts in the grid's one row.
    for (const char* titulo : {"Valor", "Frete", "Desconto", "Seguro", "Peso líq.", "Peso bruto"})
        GradeSomas->addColumn(QString::fromUtf8(titulo), 102, kNumero);
    GradeLinhas->addColumn(QStringLiteral("Empresa"), 60, kNumero);
    GradeLinhas->addColumn(QStringLiteral("Produto"), 70, kNumero);
    GradeLinhas->addColumn(QStringLiteral("Un."), 40);
    GradeLinhas->addColumn(QStringLiteral("Descrição"), 180);
    GradeLinhas->addColumn(QStringLiteral("Qtde"), 60, kNumero);
    GradeLinhas->addColumn(QStringLiteral("Vl.Total"), 90, kNumero);
    GradeLinhas->addColumn(QStringLiteral("Vl.Tabela"), 90, kNumero);
    GradeLinhas->addColumn(QStringLiteral("Custo"), 90, kNumero);
    GradeLinhas->addColumn(QStringLiteral("Vl.Frete"), 80, kNumero);
    GradeLinhas->addColumn(QStringLiteral("Vl.ST"), 80, kNumero);
    GradeLinhas->addColumn(QStringLiteral("Vl.IPI"), 80, kNumero);
}

void TFormPrevia::nomeiaControles()
{
    setAccessibleText(MemoObservacao, QStringLiteral("Observação do pedido"),
                      QStringLiteral("As notas que o pedido reúne, como a observação do pedido as nomeia"));
    setAccessibleText(GradeSomas, QStringLiteral("Somas do pedido"),
                      QStringLiteral("O valor, o frete, o desconto, o seguro e os pesos das notas somados"));
    setAccessibleText(GradeLinhas, QStringLiteral("Linhas do pedido"),
                      QStringLiteral("Uma linha por produto e empresa, na ordem em que o pedido as grava"));
    setAccessibleText(LabelCobranca, QStringLiteral("Cobrança do pedido"),
                      QStringLiteral("O tipo de cobrança e o plano de pagamento que o pedido terá"));
    setAccessibleText(bbCopiar, QStringLiteral("Copiar"),
                      QStringLiteral("Copia o cabeçalho, as somas e as linhas para colar numa planilha"));
    setAccessibleText(bbImprimir, QStringLiteral("Imprimir"), QStringLiteral("Imprime a prévia, ou a grava como PDF"));
    setAccessibleText(bbGerar, QStringLiteral("Gerar"), QStringLiteral("Fecha a prévia e grava o pedido"));
    setAccessibleText(bbFechar, QStringLiteral("Fechar"), QStringLiteral("Fecha a prévia sem gravar nada"));
}

void TFormPrevia::mostrar(const PreviaDoPedido& previa)
{
    const SomasDasNotas& somas = previa.somas;
    LabelCliente->setCaption(QStringLiteral("Cliente: %1 - %2").arg(previa.cliente).arg(previa.nomeCliente));
    LabelNotas->setCaption(QStringLiteral("Notas: %1").arg(somas.quantasNotas));
    MemoObservacao->setText(somas.notas);
    GradeSomas->setRows({{doCabecalho(somas.valor), doCabecalho(somas.frete), doCabecalho(somas.desconto),
                          doCabecalho(somas.seguro), doCabecalho(somas.pesoLiquido), doCabecalho(somas.pesoBruto)}});

    mostrarCobranca(previa);
    // fCabecalho repeats the header as name and text pairs for copying and printing; it is rebuilt
    // on each call.
    fCabecalho = {{QStringLiteral("Cliente"), QStringLiteral("%1 - %2").arg(previa.cliente).arg(previa.nomeCliente)},
                  {QStringLiteral("Notas"), QString::number(somas.quantasNotas)},
                  {QStringLiteral("Observação"), somas.notas}};
    // With a charging, two rows name the type and the plan; without one, a single "Cobrança" row
    // holds the reason.
    if (previa.cobranca) {
        fCabecalho.emplace_back(
            QStringLiteral("Cobrança"),
            QStringLiteral("%1 - %2").arg(previa.cobranca->tipo).arg(previa.cobranca->descricaoDoTipo));
        fCabecalho.emplace_back(
            QStringLiteral("Plano de pagamento"),
            QStringLiteral("%1 - %2").arg(previa.cobranca->plano).arg(previa.cobranca->descricaoDoPlano));
    } else {
        fCabecalho.emplace_back(QStringLiteral("Cobrança"), previa.semCobranca);
    }
    // When no invoice is already grouped the text is empty, which hides the warning.
    mostrarAviso(previa.jaAgrupadas.empty() ? QString()
                                            : QStringLiteral("Notas que já constam de pedidos anteriores:\n") +
                                                  descreverNotasJaAgrupadas(previa.jaAgrupadas));

    std::vector<QStringList> linhas;
    linhas.reserve(previa.linhas().size());
    for (const LinhaDaPrevia& linha : previa.linhas())
        linhas.push_back(textosDaLinha(linha));
    // Rows keep the order in which previa.linhas() gives the lines.
    GradeLinhas->setRows(std::move(linhas));
    const int quantas = GradeLinhas->rowCount();
    // "1 linha" for one, "%1 linhas" otherwise, zero included.
    LabelLinhas->setCaption(quantas == 1 ? QStringLiteral("1 linha") : QStringLiteral("%1 linhas").arg(quantas));
    // Focus goes to the lines grid, so the keyboard moves through the lines at once.
    GradeLinhas->setFocus();
}

// As tall as its text needs, up to five lines; the whole text stays in its tip.
void TFormPrevia::mostrarAviso(const QString& aviso)
{
    LabelAviso->setCaption(aviso);
    LabelAviso->setToolTip(aviso);
    LabelAviso->setVisible(!aviso.isEmpty());
    // The cap is five line spacings plus 8, the top and bottom margins together; with a 16-pixel
    // spacing the warning stops at 88 pixels.
    const int maxima = 5 * LabelAviso->fontMetrics().lineSpacing() + 8;
    // Sized to what the text needs at the window's width, up to that cap; an empty text is resized
    // too but stays hidden.
    LabelAviso->resize(width(), std::min(LabelAviso->heightForWidth(width()), maxima));
    // The layout is invalidated so the grid below moves to fit the warning's new height.
    aligned().invalidate();
}

// The charging type and payment plan the order will get; a client without them is told in red with
// the message "Gerar" would give, and "Gerar" cannot be pressed.
void TFormPrevia::mostrarCobranca(const PreviaDoPedido& previa)
{
    const bool cobravel = previa.cobranca.has_value();
    bbGerar->setEnabled(cobravel);
    // The text colour is set on every call, so a preview with a charging goes back to the window's
    // normal colour after a red one.
    QPalette paleta = LabelCobranca->palette();
    paleta.setColor(QPalette::WindowText, cobravel ? palette().color(QPalette::WindowText)
                                                   : legibleOn(QColor(176, 0, 0), palette().color(QPalette::Window)));
    LabelCobranca->setPalette(paleta);
    if (!cobravel) {
        LabelCobranca->setCaption(previa.semCobranca);
        return;
    }
    const CobrancaDoPedido& c = *previa.cobranca;
    LabelCobranca->setCaption(QStringLiteral("Cobrança: %1 - %2\nPlano de pagamento: %3 - %4")
                                  .arg(c.tipo)
                                  .arg(c.descricaoDoTipo)
                                  .arg(c.plano)
                                  .arg(c.descricaoDoPlano));
}

QString TFormPrevia::textoParaPlanilha() const
{
    // A title line comes first, then one name-tab-text row per header entry, then each grid after
    // an empty line, its titles first.
    QStringList linhas{QStringLiteral("Prévia do pedido")};
    for (const auto& [nome, texto] : fCabecalho)
        linhas << linhaDePlanilha({nome, texto});
    for (const StringGrid* grade : {GradeSomas, GradeLinhas}) {
        linhas << QString();
        for (const QStringList& textos : textosDaGrade(*grade))
            linhas << linhaDePlanilha(textos);
    }
    // A final line break ends the last row.
    return linhas.join(u'\n') + u'\n';
}

void TFormPrevia::Copiar()
{
    // Copies the same text whichever control has focus, as plain text.
    QGuiApplication::clipboard()->setText(textoParaPlanilha());
}

QString TFormPrevia::comoHtml() const
{
    QString html = QStringLiteral("<h3>Prévia do pedido</h3><p>");
    for (const auto& [nome, texto] : fCabecalho)
        html += QStringLiteral("<b>%1:</b> %2<br>").arg(nome.toHtmlEscaped(), texto.toHtmlEscaped());
    // The sums table, an empty paragraph as a gap, then the lines table.
    html += QStringLiteral("</p>") + tabelaHtml(*GradeSomas) + QStringLiteral("<p></p>") + tabelaHtml(*GradeLinhas);
    return html;
}

void TFormPrevia::imprimir(QPrinter& impressora) const
{
    impressora.setPageSize(QPageSize(QPageSize::A4));
    impressora.setPageOrientation(QPageLayout::Landscape);
    // The HTML is laid out in a QTextDocument, whose print spreads it over as many pages as it
    // needs.
    QTextDocument documento;
    QFont fonte = font();
    fonte.setPointSize(8);
    documento.setDefaultFont(fonte);
    documento.setHtml(comoHtml());
    documento.print(&impressora);
}

void TFormPrevia::Imprimir()
{
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(QStringLiteral("Prévia do pedido"));
    QPrintDialog dialogo(&impressora, this);
    dialogo.setWindowTitle(QStringLiteral("Imprimir a prévia do pedido"));
    // Nothing is printed when the print dialog is cancelled.
    if (dialogo.exec() == QDialog::Accepted)
        imprimir(impressora);
}

void TFormPrevia::FormKeyPress(QObject*, QChar& Key)
{
    // Esc is cleared, then closes the dialog with mrCancel, as "Fechar" does.
    if (Key == u'\x1b') {
        Key = QChar();
        setModalResult(mrCancel);
    }
}
