/*
 * Tests the modal order preview (TFormPrevia) and the search for invoices that earlier orders
 * already name. Because the preview and the message boxes are modal, each test installs a
 * ModalWatcher whose callback reads the preview into a PreviaVista, leaves it through a key or
 * button, answers confirmations, and closes any other window; the fixture's messages() then tells
 * what appeared. The tests compare what the preview showed with what a later Gerar writes into pv
 * and pvi, confirm that the preview writes nothing and draws no number from pv_pvcod_seq, and
 * check its keys, its copy and PDF output, and the wording and SQL matching of the already-grouped
 * warning.
 */
#include "InvoiceListFixture.h"

#include "Contrast.h"
#include "Eventos.h"
#include "UnMens.h"
#include "UnPrevia.h"

#include <QClipboard>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <numeric>

namespace {

// What the preview window showed.
struct PreviaVista {
    // Set only by lerPrevia, so a value of false after a click means the preview never opened.
    bool mostrada = false;
    QString cliente;
    QString notas;
    QString observacao;
    QString aviso;  // empty while hidden
    // The six amounts from row 0 of GradeSomas, in the column order of the copied sums title.
    QStringList somas;
    // One entry per row of GradeLinhas, with 11 cells each; cell 0 is the company and cell 1 the
    // product.
    std::vector<QStringList> linhas;
};

// Copies the label texts and grid cells while the window is still open, since the watcher closes
// it right afterwards.
PreviaVista lerPrevia(const TFormPrevia& janela)
{
    PreviaVista vista;
    vista.mostrada = true;
    vista.cliente = janela.LabelCliente->text();
    vista.notas = janela.LabelNotas->text();
    vista.observacao = janela.MemoObservacao->text();
    // The warning label is read only while visible, so aviso stays empty when nothing was already
    // grouped.
    if (janela.LabelAviso->isVisible())
        vista.aviso = janela.LabelAviso->text();
    for (int col = 0; col < 6; ++col)
        vista.somas << janela.GradeSomas->cell(0, col);
    for (int row = 0; row < janela.GradeLinhas->rowCount(); ++row) {
        QStringList linha;
        for (int col = 0; col < 11; ++col)
            linha << janela.GradeLinhas->cell(row, col);
        vista.linhas.push_back(linha);
    }
    return vista;
}

// An amount the server wrote, shown as the preview shows amounts.
QString comoNaPrevia(const QString& textoDoServidor)
{
    // Sends the server's text, for example "1.2650", through the same two-place formatting the
    // preview uses, so both sides of a comparison agree on rounding and separators.
    return FormataDuasCasas(textoDoServidor.toDouble());
}

// The key goes where the clerk's would: to the preview's control with the focus, once the window has
// it. A preview the key leaves open fails the test instead of waiting for a user who never comes.
void teclar(TFormPrevia& previa, QKeyCombination tecla, bool fecha = true)
{
    // Both conditions are needed: a focus widget inside the preview, and the preview being the
    // active window, or the key would go elsewhere.
    const auto focoNaPrevia = [&] {
        return QApplication::focusWidget() && QApplication::focusWidget()->window() == &previa &&
               QApplication::activeWindow() == &previa;
    };
    // If the preview never gets the focus within 5 seconds, no key is sent and the close check
    // below reports the failure.
    if (QTest::qWaitFor(focoNaPrevia, 5000))
        QTest::keyClick(QApplication::focusWidget(), tecla.key(), tecla.keyboardModifiers());
    // For keys that leave the preview open, such as Ctrl+C or Alt+G on a disabled Gerar; the short
    // wait lets the key take effect.
    if (!fecha) {
        QTest::qWait(50);
        return;
    }
    // The preview is closed by hand on failure so its modal loop returns and the test does not
    // hang.
    if (!QTest::qWaitFor([&] { return !previa.isVisible(); }, 2000)) {
        ADD_FAILURE() << "the preview stayed open after its key";
        previa.close();
    }
}

class PreviewTest : public InvoiceListFixture {
protected:
    // The preview is read and then left with `tecla`; a confirmation is answered Sim or Não, any
    // other message with its escape button.
    void responder(QKeyCombination tecla = QKeyCombination(Qt::Key_Escape), bool sim = false)
    {
        // Replaces any earlier watcher; tecla and sim are captured by value because the callback
        // runs later, from the modal loop.
        watcher = std::make_unique<ModalWatcher>([this, tecla, sim](QWidget& janela) {
            if (auto* previa = qobject_cast<TFormPrevia*>(&janela)) {
                // The preview is read before the key, because the key may close it.
                vista = lerPrevia(*previa);
                teclar(*previa, tecla);
            } else if (auto* mensagem = qobject_cast<TFormMens*>(&janela)) {
                // A visible Sim button marks a yes/no question; other message boxes are simply
                // closed.
                if (mensagem->bbSim->isVisible())
                    (sim ? mensagem->bbSim : mensagem->bbNao)->click();
                else
                    mensagem->close();
            } else {
                janela.close();
            }
        });
    }

    void previa()
    {
        // Cleared first, so a test can tell that no preview opened on this click.
        vista = {};
        form->bb_previa->click();
    }

    // "Prévia" pressed, and `naPrevia` run on the preview window; any other window is closed.
    void previaCom(std::function<void(TFormPrevia&)> naPrevia)
    {
        // The callback is moved into the watcher, which keeps it for the whole modal run.
        watcher = std::make_unique<ModalWatcher>([naPrevia = std::move(naPrevia)](QWidget& janela) {
            if (auto* janelaDaPrevia = qobject_cast<TFormPrevia*>(&janela))
                naPrevia(*janelaDaPrevia);
            else
                janela.close();
        });
        previa();
    }
    void gerar() { form->bb_gerar->click(); }

    QString scalar(const QString& sql) const { return db().scalar(sql); }
    int pedidos() const { return scalar(QStringLiteral("select count(*) from pv")).toInt(); }
    QString ultimoNumero() const { return scalar(QStringLiteral("select last_value from pv_pvcod_seq")); }
    // is_called turns 't' once nextval has drawn a number, so 'f' means the sequence was never
    // touched.
    bool numeroSorteado() const { return scalar(QStringLiteral("select is_called from pv_pvcod_seq")) == u't'; }

    // Groups the invoices of the given list rows into one order, answering every question Sim.
    QString agrupar(std::initializer_list<int> rows)
    {
        // Sim answers the already-grouped question, so an earlier order does not stop the run.
        responder(QKeyCombination(Qt::Key_Escape), true);
        tickRows(rows);
        gerar();
        // The newest order is the one with the highest pvcod.
        return scalar(QStringLiteral("select max(pvcod) from pv"));
    }

    PreviaVista vista;
};

// Three invoices of two companies, amounts of four decimals whose sums fall on a half cent, and
// quantities of a half: the preview shows what the run then writes, and writes nothing itself.
TEST_F(PreviewTest, ShowsLineByLineAndSumBySumWhatTheRunThenWrites)
{
    // Invoices 101 and 102 belong to company 1 and 201 to company 2; the four-place amounts make
    // the sums land on half cents.
    insert({{.cod = 1,
             .num = 101,
             .extras = QStringLiteral("nfvl = 1.0036, nfvlfrete = 0.0036, nfvldesc = 0.5, nfvlseguro = 0.1, "
                                      "nfpesoliq = 2.0036, nfpesobruto = 3.5")},
            {.cod = 2,
             .num = 102,
             .extras = QStringLiteral("nfvl = 0.2614, nfvlfrete = 0.2614, nfvldesc = 0.25, nfvlseguro = 0.2, "
                                      "nfpesoliq = 0.2614, nfpesobruto = 1.25")},
            {.cod = 3, .num = 201, .empresa = 2, .extras = QStringLiteral("nfvl = 10, nfpesoliq = 1")}});
    const QString amounts = QStringLiteral(
        "nfivltabunit = 1.123456, nficustocompra = 0.0036, nfivlfrete = 1.0036, "
        "nfivlicmsst = 0.0036, nfivlipi = 1.0036, nfiuveun = 'UN', "
        "nfiuvedes = 'UNIDADE'");
    const QString moreAmounts = QStringLiteral(
        "nfivltabunit = 0.000001, nficustocompra = 0.2614, nfivlfrete = 0.2614, "
        "nfivlicmsst = 0.2614, nfivlipi = 0.2614, nfiuveun = 'CX', "
        "nfiuvedes = 'CAIXA'");
    // Product 500 appears in both company 1 invoices, with different units, to check that the
    // first item's unit is kept.
    db().exec(item(1, 1, 500, QStringLiteral("2.5"), QStringLiteral("1.0036"), 1, amounts) +
              item(1, 2, 600, QStringLiteral("1.5"), QStringLiteral("0.3025"), 1, amounts) +
              item(2, 1, 700, QStringLiteral("0.5"), QStringLiteral("5")) +
              item(2, 2, 500, QStringLiteral("2.5"), QStringLiteral("0.2614"), 1, moreAmounts) +
              item(3, 1, 500, QStringLiteral("3.5"), QStringLiteral("2"), 2) +
              item(3, 2, 600, QStringLiteral("1"), QStringLiteral("1"), 2));
    selecionar(QStringLiteral("7"));
    ASSERT_EQ(listed(), (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("201")}));
    tickRows({0, 1, 2});
    // A current record other than the first, so the test can see the preview restore it
    // afterwards.
    lista().setRecNo(1);

    responder();
    previa();

    ASSERT_TRUE(vista.mostrada);
    EXPECT_EQ(pedidos(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from pvi")), QStringLiteral("0"));
    // The preview must not draw an order number either.
    EXPECT_FALSE(numeroSorteado());
    EXPECT_EQ(ticked().size(), 3);
    EXPECT_EQ(lista().recNo(), 1);
    // Any filtering the preview applies to the list is undone before it returns.
    EXPECT_FALSE(lista().filtered());
    // In the order the run first writes them; quantities rounded item by item, halves to even.
    QStringList chaves;
    for (const QStringList& linha : vista.linhas)
        chaves << linha[0] + u'/' + linha[1] + u' ' + linha[4];
    // Worked case for company 1, product 500: 2.5 and 2.5 each round to 2, giving 4. Product 600's
    // 1.5 becomes 2, product 700's 0.5 becomes 0, and company 2's 3.5 becomes 4.
    EXPECT_EQ(chaves, (QStringList{"1/500 4", "1/600 2", "1/700 0", "2/500 4", "2/600 1"}));

    // Gerar opens no preview here, so Escape only matters for other windows, and the success
    // message is closed.
    responder(QKeyCombination(Qt::Key_Escape));
    gerar();

    ASSERT_EQ(messages(), std::vector<QString>{gravadoComSucesso()});
    // The header fields are joined with '|' so that one scalar query returns them all.
    const QStringList header =
        scalar(QStringLiteral("select concat_ws('|', pvcliparcod, pvnomecliente, pvobsnf, pvvltotal, pvvlfrete, "
                              "pvvldesc, pvvlseguro, pvpesoliq, pvpesobruto) from pv"))
            .split(u'|');
    EXPECT_EQ(vista.cliente, QStringLiteral("Cliente: %1 - %2").arg(header[0], header[1]));
    EXPECT_EQ(vista.notas, QStringLiteral("Notas: 3"));
    EXPECT_EQ(vista.observacao, header[2]);
    QStringList somasGravadas;
    // Fields 3 to 8 are the six amounts, formatted as the preview shows them.
    for (int i = 3; i < 9; ++i)
        somasGravadas << comoNaPrevia(header[i]);
    EXPECT_EQ(vista.somas, somasGravadas);

    std::map<QString, QStringList> gravadas;
    for (const QString& row : db().column(QStringLiteral(
             "select concat_ws('|', pvipvempparcod, pviprocod, pviuveun, pviuvedes, pviqtde::int, pvivltotal, "
             "pvivltab, pvicustocompra, pvivlfrete, pvivlst, pvivlipi) from pvi"))) {
        QStringList campos = row.split(u'|');
        for (int i = 5; i < campos.size(); ++i)
            campos[i] = comoNaPrevia(campos[i]);
        // Keyed by company and product, because the row order of pvi is not fixed by the query.
        gravadas[campos[0] + u'/' + campos[1]] = campos;
    }
    // There must be no extra or missing line on either side.
    ASSERT_EQ(gravadas.size(), vista.linhas.size());
    for (const QStringList& linha : vista.linhas)
        EXPECT_EQ(linha, gravadas[linha[0] + u'/' + linha[1]]);
    // The second item of a product keeps the first one's unit; 1.0036 + 0.2614 is a double just above
    // 1.265, while the column keeps 1.2650, which shows as 1,26.
    EXPECT_EQ(vista.linhas[0].mid(2, 2), (QStringList{"UN", "UNIDADE"}));
    EXPECT_EQ(vista.linhas[0][5], QStringLiteral("1,26"));
}

TEST_F(PreviewTest, ItsGerarButtonRunsTheOrderAndEscapeOrFecharLeaveEverythingAsItWas)
{
    insert({{.cod = 1, .num = 101}, {.cod = 2, .num = 102}});
    db().exec(item(1, 1, 500, QStringLiteral("1"), QStringLiteral("10")));
    selecionar(QStringLiteral("7"));
    tickRows({0, 1});

    // First round: the Fechar button, which must leave both the orders and the ticks untouched.
    watcher = std::make_unique<ModalWatcher>([](QWidget& janela) {
        if (auto* previa = qobject_cast<TFormPrevia*>(&janela))
            previa->bbFechar->click();
        else
            janela.close();
    });
    previa();
    EXPECT_EQ(pedidos(), 0);
    EXPECT_EQ(ticked().size(), 2);

    // Second round: Alt+G inside the preview runs the real generation.
    responder(QKeyCombination(Qt::AltModifier | Qt::Key_G));
    previa();

    ASSERT_TRUE(vista.mostrada);
    EXPECT_EQ(messages(), (std::vector<QString>{vista.observacao, gravadoComSucesso()}));
    EXPECT_EQ(pedidos(), 1);
    // The status bar names the number the sequence last handed out.
    EXPECT_EQ(form->StatusBar1->panelText(0), QStringLiteral("Pedido %1 gravado").arg(ultimoNumero()));
    // The ticks are cleared once the order is written.
    EXPECT_TRUE(ticked().isEmpty());
}

struct TeclasDaPrevia {
    const char* nome;
    // A function, not a pointer, because the preview's controls exist only once the window is
    // open.
    QWidget* (*foco)(TFormPrevia&);  // the control the keys are pressed on
    std::vector<QKeyCombination> teclas;
    // How many orders must exist after the keys: 1 when the keys ran Gerar, 0 otherwise.
    int pedidos;
};

// Lets gtest print a case by its name.
void PrintTo(const TeclasDaPrevia& caso, std::ostream* out)
{
    *out << caso.nome;
}

class PreviewKeyTest : public PreviewTest, public ::testing::WithParamInterface<TeclasDaPrevia> {};

// Each button of the preview answers its accelerator, and from a focused button its letter alone; a
// letter in the lines is no answer.
TEST_P(PreviewKeyTest, EachKeyDoesWhatItsButtonDoes)
{
    const TeclasDaPrevia& caso = GetParam();
    insert({{.cod = 1, .num = 101}});
    db().exec(item(1, 1, 500, QStringLiteral("1"), QStringLiteral("10")));
    selecionar(QStringLiteral("7"));
    tickRows({0});
    bool fechou = false;
    previaCom([&](TFormPrevia& previa) {
        // The keys go where the clerk's would: to the control with the focus, once the preview has it.
        QWidget* foco = caso.foco(previa);
        // setFocus is retried inside the wait because it takes effect only once the preview is the
        // active window.
        const bool focado = QTest::qWaitFor(
            [&] {
                if (QApplication::activeWindow() == &previa)
                    foco->setFocus();
                return QApplication::focusWidget() == foco;
            },
            5000);
        EXPECT_TRUE(focado);
        for (const QKeyCombination tecla : caso.teclas)
            QTest::keyClick(foco, tecla.key(), tecla.keyboardModifiers());
        // A preview still open is closed by hand so the test can report the failure instead of
        // hanging.
        fechou = QTest::qWaitFor([&] { return !previa.isVisible(); }, 2000);
        if (!fechou)
            previa.close();
    });

    EXPECT_TRUE(fechou);
    EXPECT_EQ(pedidos(), caso.pedidos);
}

QWidget* gradeDeLinhas(TFormPrevia& previa)
{
    return previa.GradeLinhas;
}
QWidget* botaoGerar(TFormPrevia& previa)
{
    return previa.bbGerar;
}
QWidget* botaoFechar(TFormPrevia& previa)
{
    return previa.bbFechar;
}

// A plain G from the Fechar button still generates, and a plain F from the Gerar button closes; in
// the lines grid, G alone does nothing, so the Escape that follows closes with no order.
INSTANTIATE_TEST_SUITE_P(Keys, PreviewKeyTest,
                         ::testing::Values(TeclasDaPrevia{"AltG", gradeDeLinhas, {Qt::AltModifier | Qt::Key_G}, 1},
                                           TeclasDaPrevia{"AltF", gradeDeLinhas, {Qt::AltModifier | Qt::Key_F}, 0},
                                           TeclasDaPrevia{
                                               "Escape", gradeDeLinhas, {QKeyCombination(Qt::Key_Escape)}, 0},
                                           TeclasDaPrevia{"GFromAButton", botaoFechar, {QKeyCombination(Qt::Key_G)}, 1},
                                           TeclasDaPrevia{"FFromAButton", botaoGerar, {QKeyCombination(Qt::Key_F)}, 0},
                                           TeclasDaPrevia{"GInTheLinesIsNoAnswer",
                                                          gradeDeLinhas,
                                                          {QKeyCombination(Qt::Key_G), QKeyCombination(Qt::Key_Escape)},
                                                          0}),
                         [](const auto& caso) { return std::string(caso.param.nome); });

// What the preview shows leaves the screen whole: Ctrl+C puts the header, the sums and the lines on
// the clipboard for a spreadsheet, and printing to a PDF file gives a page that holds the lines.
TEST_F(PreviewTest, ItsCopyAndItsPdfHoldTheHeaderTheSumsAndEveryLine)
{
    // Sum of the totals: 1234.5 + 20 + 30 = 1284.50, with a freight of 10; both values are checked
    // in the copied sums.
    insert({{.cod = 1, .num = 101, .extras = QStringLiteral("nfvl = 1234.5, nfvlfrete = 10")},
            {.cod = 2, .num = 102, .extras = QStringLiteral("nfvl = 20")},
            {.cod = 3, .num = 201, .empresa = 2, .extras = QStringLiteral("nfvl = 30")}});
    db().exec(item(1, 1, 500, QStringLiteral("2"), QStringLiteral("1234.5"), 1, QStringLiteral("nfiuveun = 'UN'")) +
              item(2, 1, 600, QStringLiteral("1"), QStringLiteral("20"), 1, QStringLiteral("nfiuveun = 'CX'")) +
              item(3, 1, 500, QStringLiteral("3"), QStringLiteral("30"), 2, QStringLiteral("nfiuveun = 'UN'")));
    selecionar(QStringLiteral("7"));
    tickRows({0, 1, 2});
    // The temporary folder, and the PDF inside it, are removed when the test ends.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("previa.pdf"));
    QString copiado;
    previaCom([&](TFormPrevia& previa) {
        vista = lerPrevia(previa);
        // Cleared first, so text left from an earlier copy cannot pass the check.
        QGuiApplication::clipboard()->clear();
        // Ctrl+C must leave the preview open, so fecha is false.
        teclar(previa, QKeyCombination(Qt::ControlModifier | Qt::Key_C), false);
        copiado = QGuiApplication::clipboard()->text();
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(pdf);
        // Prints straight to the PDF printer, with no dialog.
        previa.imprimir(impressora);
        previa.close();
    });

    ASSERT_TRUE(vista.mostrada);
    const QStringList linhas = copiado.split(u'\n');
    // Rows 0 to 13: the title, five header rows, a gap, the sums title and values, a gap, the
    // column titles and three lines.
    ASSERT_GE(linhas.size(), 14) << copiado.toStdString();
    EXPECT_EQ(linhas[0], QStringLiteral("Prévia do pedido"));
    EXPECT_EQ(linhas[1], QStringLiteral("Cliente\t7 - CLIENTE SETE LTDA"));
    EXPECT_EQ(linhas[2], QStringLiteral("Notas\t3"));
    EXPECT_EQ(linhas[3], QStringLiteral("Observação\t") + vista.observacao);
    EXPECT_EQ(linhas[4], QStringLiteral("Cobrança\t71 - BOLETO"));
    EXPECT_EQ(linhas[5], QStringLiteral("Plano de pagamento\t3 - 30 DIAS"));
    EXPECT_EQ(linhas[7], QStringLiteral("Valor\tFrete\tDesconto\tSeguro\tPeso líq.\tPeso bruto"));
    EXPECT_EQ(linhas[8].split(u'\t'), vista.somas);
    EXPECT_EQ(linhas[8].split(u'\t').mid(0, 2), (QStringList{"1.284,50", "10,00"}));
    EXPECT_EQ(linhas[10].split(u'\t').mid(0, 5), (QStringList{"Empresa", "Produto", "Un.", "Descrição", "Qtde"}));
    ASSERT_EQ(vista.linhas.size(), 3u);
    for (std::size_t i = 0; i < vista.linhas.size(); ++i)
        EXPECT_EQ(linhas[11 + static_cast<int>(i)].split(u'\t'), vista.linhas[i]);
    // The description is empty because these items set no nfiuvedes; the quantity is 2.
    EXPECT_EQ(vista.linhas[0].mid(0, 5), (QStringList{"1", "500", "UN", "", "2"}));

    QProcess paginas;
    // Needs the poppler pdfinfo tool on the PATH; 20 seconds bounds the wait.
    paginas.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(paginas.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(paginas.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")));
    QProcess texto;
    // With -layout, each line's columns stay on one text row, which the whitespace-separated
    // pattern below relies on.
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(20000));
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(lido.contains(QStringLiteral("Prévia do pedido"))) << lido.toStdString();
    EXPECT_TRUE(lido.contains(QStringLiteral("CLIENTE SETE LTDA")));
    for (const QStringList& linha : vista.linhas)
        EXPECT_TRUE(lido.contains(
            QRegularExpression(linha[0] + QStringLiteral("\\s+") + linha[1] + QStringLiteral("\\s+") + linha[2])))
            << linha.join(u' ').toStdString();
    EXPECT_TRUE(lido.contains(QStringLiteral("1.284,50")));
}

// A client without a charging configuration: the preview says what "Gerar" would, in red, and its
// "Gerar" cannot be pressed, with the mouse or the keys.
TEST_F(PreviewTest, AClientWithoutChargingIsToldAndItsGerarIsDisabled)
{
    // Client 8 has no charging configuration.
    insert({{.cod = 1, .num = 101, .cliente = 8}});
    db().exec(item(1, 1, 500, QStringLiteral("1"), QStringLiteral("10")));
    selecionar(QStringLiteral("8"));
    tickRows({0});
    QString cobranca;
    bool gerarHabilitado = true;
    previaCom([&](TFormPrevia& previa) {
        cobranca = previa.LabelCobranca->text();
        gerarHabilitado = previa.bbGerar->isEnabled();
        const QColor cor = previa.LabelCobranca->palette().color(QPalette::WindowText);
        // A red well above its green stands for "shown in red".
        EXPECT_GT(cor.red(), 2 * cor.green());
        // Alt+G on the disabled button must leave the preview open, so the window is closed
        // directly afterwards.
        teclar(previa, QKeyCombination(Qt::AltModifier | Qt::Key_G), false);
        previa.close();
    });

    EXPECT_EQ(cobranca, QStringLiteral("Esse cliente não possui Cobrança configurada"));
    EXPECT_FALSE(gerarHabilitado);
    EXPECT_EQ(pedidos(), 0);
    // The single entry is the preview itself; no error box followed the key.
    EXPECT_EQ(messages().size(), 1u);  // the preview, and no error box
}

TEST_F(PreviewTest, NothingTickedIsToldAsForGerar)
{
    insert({{.cod = 1, .num = 101}});
    selecionar(QStringLiteral("7"));
    responder();
    previa();
    // With nothing ticked, the preview never opens, and the same message as for Gerar appears.
    EXPECT_FALSE(vista.mostrada);
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("Nenhuma nota selecionada.")});
}

// Invoices an earlier order of this program already names make "Gerar" ask first.
class AlreadyGroupedTest : public PreviewTest {
protected:
    // Three one-item invoices of client 7, listed in number order, so rows 0 to 2 are 101 to 103.
    void SetUp() override
    {
        PreviewTest::SetUp();
        insert({{.cod = 1, .num = 101}, {.cod = 2, .num = 102}, {.cod = 3, .num = 103}});
        db().exec(item(1, 1, 500, QStringLiteral("1"), QStringLiteral("10")) +
                  item(2, 1, 500, QStringLiteral("1"), QStringLiteral("10")) +
                  item(3, 1, 500, QStringLiteral("1"), QStringLiteral("10")));
        selecionar(QStringLiteral("7"));
        ASSERT_EQ(listed(), (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}));
    }
};

TEST_F(AlreadyGroupedTest, NaoWritesNothingAndDrawsNoNumberWhileSimWritesASecondOrder)
{
    // The first order takes invoices 101 and 102, so its observation names them.
    const QString primeiro = agrupar({0, 1});
    ASSERT_EQ(pedidos(), 1);
    tickRows({0, 1, 2});

    // This time the question is answered Não.
    responder(QKeyCombination(Qt::Key_Escape), false);
    gerar();
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("Gerar outro pedido com as 2 notas que já constam de "
                                                              "um pedido anterior?\n\nPedido %1: notas 101, 102.")
                                                   .arg(primeiro)});
    EXPECT_EQ(pedidos(), 1);
    // After Não, the sequence still ends at the first order's number: nothing was drawn.
    EXPECT_EQ(ultimoNumero(), primeiro);
    // The ticks stay as they were, so the user can decide again.
    EXPECT_EQ(ticked(), (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}));

    // The preview lists the same finding.
    previa();
    EXPECT_EQ(vista.aviso,
              QStringLiteral("Notas que já constam de pedidos anteriores:\nPedido %1: notas 101, 102.").arg(primeiro));
    EXPECT_EQ(ultimoNumero(), primeiro);

    // Answered Sim, the same ticked invoices go into a second order.
    responder(QKeyCombination(Qt::Key_Escape), true);
    gerar();
    EXPECT_EQ(messages().back(), gravadoComSucesso());
    EXPECT_EQ(pedidos(), 2);
}

// The warning keeps its red, as light as it must be to read on a dark window.
TEST_F(AlreadyGroupedTest, TheWarningReadsUnderADarkPalette)
{
    agrupar({0});
    tickRows({0});
    const QPalette clara = QApplication::palette();
    QPalette escura = clara;
    escura.setColor(QPalette::Window, QColor(45, 45, 45));
    escura.setColor(QPalette::WindowText, QColor(230, 230, 230));
    // A dark palette is applied globally before the preview opens, so the label picks it up.
    QApplication::setPalette(escura);
    double contraste = 0;
    previaCom([&](TFormPrevia& previa) {
        // Measures the contrast between the label's rendered pixels and the window colour.
        contraste = strongestContrast(previa.LabelAviso->grab().toImage(), previa.palette().color(QPalette::Window));
        const QColor texto = previa.LabelAviso->palette().color(QPalette::WindowText);
        EXPECT_GT(texto.red(), 2 * texto.green()) << "still a red";
        previa.close();
    });
    // Restored before the checks, so the dark palette cannot carry over into later tests.
    QApplication::setPalette(clara);
    // 4.5 to 1 is the WCAG AA contrast threshold for normal text.
    EXPECT_GE(contraste, 4.5);
}

TEST_F(AlreadyGroupedTest, AnOrderDeletedSinceAsksNothing)
{
    const QString primeiro = agrupar({0});
    // Deletes both the lines and the header of the first order, leaving no remark that names the
    // invoice.
    db().exec(QStringLiteral("delete from pvi where pvipvcod = %1; delete from pv where pvcod = %1").arg(primeiro));
    tickRows({0});
    responder();
    previa();
    EXPECT_TRUE(vista.mostrada);
    EXPECT_TRUE(vista.aviso.isEmpty());
    gerar();
    EXPECT_EQ(messages().back(), gravadoComSucesso());
    EXPECT_EQ(pedidos(), 1);
}

TEST_F(AlreadyGroupedTest, AnotherClientsOrderNamingTheSameNumberAsksNothing)
{
    // Invoice 101 again, this time for client 9, so the same number appears in two clients'
    // orders.
    insert({{.cod = 9, .num = 101, .cliente = 9}});
    db().exec(item(9, 1, 500, QStringLiteral("1"), QStringLiteral("10")));
    selecionar(QStringLiteral("9"));
    agrupar({0});
    ASSERT_EQ(pedidos(), 1);

    selecionar(QStringLiteral("7"));
    agrupar({0});
    // Only the success message appears: client 9's order raised no question.
    EXPECT_EQ(messages(), std::vector<QString>{gravadoComSucesso()});
    EXPECT_EQ(pedidos(), 2);
}

// The statement that finds them, against orders written by hand: which remarks, clients and
// companies name invoice 101 of company 1 for client 7.
struct OrderCase {
    const char* name;
    // The order's pvobsnf remark, which is where the invoice numbers are searched.
    const char* obs;
    int cliente;
    // The company in the order's header.
    int empresa;       // the header's
    int empresaLinha;  // a line's; 0: no line
    // Whether invoice 101 of company 1 must be reported.
    bool achada;
};

class EarlierOrderTest : public PreviewTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(EarlierOrderTest, FindsOnlyThisProgramsOrdersOfTheClientAndCompanyNamingTheNumber)
{
    const OrderCase& c = GetParam();
    // Order 3117 is written straight into pv, with only the columns the search reads.
    db().exec(QStringLiteral("insert into pv (pvcod, pvcliparcod, pvempparcod, pvobsnf) values (3117, %1, %2, '%3');")
                  .arg(c.cliente)
                  .arg(c.empresa)
                  .arg(QString::fromUtf8(c.obs)));
    if (c.empresaLinha != 0)
        db().exec(QStringLiteral("insert into pvi (pvipvcod, pvipvempparcod, pviprocod) values (3117, %1, 500)")
                      .arg(c.empresaLinha));
    // Searches client 7 for the pairs of invoice number and company (101, 1) and (102, 1).
    const std::vector<NotaJaAgrupada> achadas = buscarNotasJaAgrupadas(DM->FDConnection1, 7, {{101, 1}, {102, 1}});
    const std::vector<NotaJaAgrupada> esperadas =
        c.achada ? std::vector<NotaJaAgrupada>{{101, 3117, 1}} : std::vector<NotaJaAgrupada>{};
    EXPECT_EQ(achadas, esperadas);
}

// The remark must start with the "Notas Agrupadas - " prefix and list the number as a whole entry.
// The company can match through the header or through one of the order's lines, as in
// AnotherCompanyWithALineOfThisOne.
INSTANTIATE_TEST_SUITE_P(
    Orders, EarlierOrderTest,
    ::testing::Values(OrderCase{"Named", "Notas Agrupadas - 100, 101, ", 7, 1, 0, true},
                      OrderCase{"NamedFirst", "Notas Agrupadas - 101, ", 7, 1, 1, true},
                      OrderCase{"OnlyAsPartOfANumber", "Notas Agrupadas - 1101, 1010, 10, ", 7, 1, 0, false},
                      OrderCase{"AnotherClient", "Notas Agrupadas - 101, ", 9, 1, 0, false},
                      OrderCase{"AnotherCompany", "Notas Agrupadas - 101, ", 7, 2, 2, false},
                      OrderCase{"AnotherCompanyWithALineOfThisOne", "Notas Agrupadas - 201, 101, ", 7, 2, 1, true},
                      OrderCase{"NotWrittenByThisProgram", "Pedido 101, ", 7, 1, 0, false},
                      OrderCase{"PrefixNotAtTheStart", "Ver Notas Agrupadas - 101, ", 7, 1, 0, false}),
    [](const ::testing::TestParamInfo<OrderCase>& caso) { return std::string(caso.param.name); });

// The question first, in one short line; then each order with its invoices, a run of numbers as a
// range, and what is past a limit counted.
TEST(AlreadyGroupedTextTest, AsksFirstThenNamesEveryOrderCompactly)
{
    // One order's entries, all for company 1.
    const auto pedido = [](std::int32_t numero, std::vector<std::int32_t> notas) {
        std::vector<NotaJaAgrupada> achadas;
        for (std::int32_t nota : notas)
            achadas.push_back({nota, numero, 1});
        return achadas;
    };
    // Puts several orders' entries into one list, in order.
    const auto juntos = [](std::vector<std::vector<NotaJaAgrupada>> partes) {
        std::vector<NotaJaAgrupada> todas;
        for (const auto& parte : partes)
            todas.insert(todas.end(), parte.begin(), parte.end());
        return todas;
    };
    std::vector<std::int32_t> cinquenta(50);
    // Invoices 101 to 150, followed by 152, 160, 161 and 162: 54 in all, which print as "101 a
    // 150, 152, 160 a 162".
    std::iota(cinquenta.begin(), cinquenta.end(), 101);
    cinquenta.insert(cinquenta.end(), {152, 160, 161, 162});
    std::vector<std::int32_t> impares;
    // Sixteen odd numbers with no runs between them: ten are printed, then "e mais 6".
    for (std::int32_t n = 1; n <= 31; n += 2)
        impares.push_back(n);
    std::vector<std::vector<NotaJaAgrupada>> dezPedidos;
    // Ten orders, 3100 to 3109, with one invoice each.
    for (std::int32_t p = 0; p < 10; ++p)
        dezPedidos.push_back(pedido(3100 + p, {200 + p}));

    EXPECT_EQ(perguntaDeNotasJaAgrupadas(pedido(3117, {101})),
              QStringLiteral("Gerar outro pedido com a nota que já consta de um pedido anterior?\n\n"
                             "Pedido 3117: nota 101."));
    // The same invoice in two orders counts as one invoice ("a nota") but as several earlier
    // orders ("pedidos anteriores").
    EXPECT_EQ(perguntaDeNotasJaAgrupadas(juntos({pedido(3117, {101}), pedido(3120, {101})})),
              QStringLiteral("Gerar outro pedido com a nota que já consta de pedidos anteriores?\n\n"
                             "Pedido 3117: nota 101.\nPedido 3120: nota 101."));
    EXPECT_EQ(perguntaDeNotasJaAgrupadas(juntos({pedido(3117, {101, 102}), pedido(3120, {103})})),
              QStringLiteral("Gerar outro pedido com as 3 notas que já constam de pedidos anteriores?\n\n"
                             "Pedido 3117: notas 101, 102.\nPedido 3120: nota 103."));
    EXPECT_EQ(perguntaDeNotasJaAgrupadas(pedido(3117, cinquenta)),
              QStringLiteral("Gerar outro pedido com as 54 notas que já constam de um pedido anterior?\n\n"
                             "Pedido 3117: notas 101 a 150, 152, 160 a 162."));
    EXPECT_EQ(descreverNotasJaAgrupadas(pedido(3117, impares)),
              QStringLiteral("Pedido 3117: notas 1, 3, 5, 7, 9, 11, 13, 15, 17, 19 e mais 6."));
    const QString muitos = perguntaDeNotasJaAgrupadas(juntos(dezPedidos));
    EXPECT_TRUE(
        muitos.startsWith(QStringLiteral("Gerar outro pedido com as 10 notas que já constam de pedidos "
                                         "anteriores?\n\nPedido 3100: nota 200.\n")));
    // Eight orders are named, 3100 to 3107, and the other two are counted.
    EXPECT_TRUE(muitos.endsWith(QStringLiteral("Pedido 3107: nota 207.\nE mais 2 pedidos.")));
}

}  // namespace
