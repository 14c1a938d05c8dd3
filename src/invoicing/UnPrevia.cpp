#include "UnPrevia.h"

#include "AccessibleText.h"
#include "Colors.h"
#include "Eventos.h"
#include "Fonts.h"
#include "Pictures.h"
#include "PreviaDoPedido.h"

#include <algorithm>

namespace {

constexpr Qt::Alignment kNumero = Qt::AlignRight;

QString doCabecalho(double soma)
{
    return FormataDuasCasas(PreviaDoPedido::comoNoCabecalho(soma));
}

QStringList textosDaLinha(const LinhaDaPrevia& linha)
{
    const ValoresDaLinha& v = linha.valores;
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

}  // namespace

TFormPrevia::TFormPrevia(QWidget* parent) : Form(parent)
{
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
    LabelAviso = new Label(this);
    GradeLinhas = new StringGrid(this);
    PanelBotoes = new Panel(this);
    LabelLinhas = new Label(PanelBotoes);
    bbGerar = new BitBtn(PanelBotoes);
    bbFechar = new BitBtn(PanelBotoes);

    GroupBoxPedido->setTitle(QStringLiteral("Pedido"));
    MemoObservacao->setReadOnly(true);
    MemoObservacao->setWordWrap(true);
    MemoObservacao->setFocusPolicy(Qt::ClickFocus);
    setBackgroundColor(*MemoObservacao, clInfoBk());
    GradeSomas->setFocusPolicy(Qt::NoFocus);
    GradeSomas->setSelectionMode(QAbstractItemView::NoSelection);
    GradeSomas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GradeSomas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    LabelAviso->setWordWrap(true);
    LabelAviso->setFont(designFont(QStringLiteral("Segoe UI"), 9, true));
    // Red, as dark or as light as it must be to read on the window's background.
    setTextColor(*LabelAviso, legibleOn(QColor(176, 0, 0), palette().color(QPalette::Window)));
    LabelAviso->setContentsMargins(8, 4, 8, 4);
    LabelAviso->hide();

    bbGerar->setCaption(QStringLiteral("&Gerar"));
    bbGerar->setGlyph(Pictures::icon(Picture::NewOrder));
    bbGerar->setCursor(Qt::PointingHandCursor);
    bbGerar->OnClick = [this](QObject*) { setModalResult(mrOk); };
    bbFechar->setCaption(QStringLiteral("&Fechar"));
    bbFechar->setGlyph(Pictures::icon(Picture::Cross));
    bbFechar->setCursor(Qt::PointingHandCursor);
    bbFechar->OnClick = [this](QObject*) { setModalResult(mrCancel); };
}

void TFormPrevia::dispoeControles()
{
    GroupBoxPedido->resize(960, 150);
    aligned().addAligned(GroupBoxPedido, Align::Top, AlignLayout::defaultMargins());
    aligned().addAligned(LabelAviso, Align::Top);
    PanelBotoes->resize(960, 41);
    aligned().addAligned(PanelBotoes, Align::Bottom);
    aligned().addAligned(GradeLinhas, Align::Client, AlignLayout::defaultMargins());

    bbFechar->resize(106, 33);
    PanelBotoes->aligned().addAligned(bbFechar, Align::Right, AlignLayout::defaultMargins());
    bbGerar->resize(106, 33);
    PanelBotoes->aligned().addAligned(bbGerar, Align::Right, AlignLayout::defaultMargins());
    LabelLinhas->resize(300, 33);
    PanelBotoes->aligned().addAligned(LabelLinhas, Align::Left, QMargins(8, 3, 3, 3));

    LabelCliente->setGeometry(10, 20, 600, 18);
    LabelNotas->setGeometry(620, 20, 320, 18);
    MemoObservacao->setGeometry(10, 42, 936, 44);
    GradeSomas->setGeometry(10, 92, 6 * 102 + 4, 2 * (GradeSomas->fontMetrics().height() + 4) + 6);
}

void TFormPrevia::defineColunas()
{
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

    mostrarAviso(descreverNotasJaAgrupadas(previa.jaAgrupadas));

    std::vector<QStringList> linhas;
    linhas.reserve(previa.linhas().size());
    for (const LinhaDaPrevia& linha : previa.linhas())
        linhas.push_back(textosDaLinha(linha));
    GradeLinhas->setRows(std::move(linhas));
    const int quantas = GradeLinhas->rowCount();
    LabelLinhas->setCaption(quantas == 1 ? QStringLiteral("1 linha") : QStringLiteral("%1 linhas").arg(quantas));
    GradeLinhas->setFocus();
}

// As tall as its text needs, up to five lines; the whole text stays in its tip.
void TFormPrevia::mostrarAviso(const QString& aviso)
{
    LabelAviso->setCaption(aviso);
    LabelAviso->setToolTip(aviso);
    LabelAviso->setVisible(!aviso.isEmpty());
    const int maxima = 5 * LabelAviso->fontMetrics().lineSpacing() + 8;
    LabelAviso->resize(width(), std::min(LabelAviso->heightForWidth(width()), maxima));
    aligned().invalidate();
}

void TFormPrevia::FormKeyPress(QObject*, QChar& Key)
{
    if (Key == u'\x1b') {
        Key = QChar();
        setModalResult(mrCancel);
    }
}
