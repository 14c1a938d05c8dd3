/*
 * Tests the TFormL search window through SearchWindowFixture's helpers, which prepare it with a
 * statement and titles, press keys and click, and read back the statement, the bound pattern, the
 * typed text and column values. SetUp builds a fresh form and points the global FormL at it; a
 * test that builds a second form repoints FormL before preparing it. Typing rebuilds the pattern
 * bound to :0, and the first key in a new column also rewrites the statement's filtered column and
 * ORDER BY. The globals ColAntDBGridBL and UnL::TipoCampo hold the remembered sort column and the
 * kind of the selected column.
 */
#include "SearchWindowFixture.h"
#include "UnL.h"

#include <QApplication>
#include <QInputMethodEvent>

namespace {

// The client search as the client lookup prepares it.
const QString kClientes = QStringLiteral(
    "select parcod as Código, pardes as Descrição, parfan as Fantasia, parcnpjcpf as CNPJ from par where "
    "cast(pardes as varchar(254)) like :0 and parsit = 'A' order by pardes limit 50;");
// Grid titles in the order of the select's columns; the k constants below index both.
const QStringList kTitulos{QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Fantasia"),
                           QStringLiteral("CNPJ")};
constexpr int kCodigo = 0;
constexpr int kDescricao = 1;
constexpr int kFantasia = 2;

class TFormLTest : public SearchWindowFixture {
protected:
    void SetUp() override
    {
        SearchWindowFixture::SetUp();
        // Reset before each test so a column kind left by an earlier test cannot change how this
        // one searches.
        UnL::TipoCampo = 0;
        form = std::make_unique<TFormL>();
        // Code that reaches the window through the global FormL finds this instance.
        FormL = form.get();
    }

    void TearDown() override
    {
        // The global is cleared before the form is destroyed, so it never points at a deleted
        // window.
        FormL = nullptr;
        form.reset();
        SearchWindowFixture::TearDown();
    }

    void abre(const QString& statement = kClientes) { prepara(*form, statement, kTitulos); }
    // The shown values of the "código" column, top row first.
    QStringList codigos() { return coluna(*form, QStringLiteral("código")); }

    std::unique_ptr<TFormL> form;
};

TEST_F(TFormLTest, OpensSortedDescendingByTheRememberedFirstColumnOrAsPreparedWhenToldNotTo)
{
    // Opened with the rewrite on show, so the statement is reordered by the first column,
    // descending.
    abre();
    EXPECT_EQ(form->caption(), QStringLiteral("Buscar"));
    // The rewrite writes a double space before LIMIT and ends with CR LF.
    EXPECT_TRUE(sql(*form).endsWith(QStringLiteral("ORDER BY PARCOD DESC  LIMIT 50;\r\n"))) << sql(*form).toStdString();
    EXPECT_EQ(codigos(), (QStringList{"105", "103", "102", "101"}));
    // Nothing typed yet: the pattern matches every row.
    EXPECT_EQ(padrao(*form), QStringLiteral("%"));
    EXPECT_EQ(form->DBGridB->selectedIndex(), kCodigo);
    EXPECT_EQ(form->ColAntDBGridBL, kCodigo);
    EXPECT_EQ(form->StatusBar1->panelText(0), QStringLiteral("Busca por CÓDIGO:"));
    // 0 is the kind of the code column; the text columns in the next tests give 1.
    EXPECT_EQ(UnL::TipoCampo, 0);

    auto asPrepared = std::make_unique<TFormL>();
    FormL = asPrepared.get();
    // With the rewrite on show turned off, the statement runs as prepared, only CR LF appended, so
    // rows come in pardes order.
    asPrepared->buscaNovamenteOnShow = false;
    prepara(*asPrepared, kClientes, kTitulos);
    EXPECT_EQ(sql(*asPrepared), kClientes + QStringLiteral("\r\n"));
    EXPECT_EQ(coluna(*asPrepared, QStringLiteral("descrição")),
              (QStringList{"ANA RITA", "BRUNO", "JOSE MARIANO", "MARIA DA SILVA"}));
}

TEST_F(TFormLTest, ASharedRememberedColumnIsReplayedAscending)
{
    // A remembered column set before opening is replayed, sorted ascending rather than descending.
    ColAntDBGridBL = kFantasia;
    abre();
    EXPECT_TRUE(sql(*form).endsWith(QStringLiteral("ORDER BY PARFAN LIMIT 50;\r\n"))) << sql(*form).toStdString();
    EXPECT_EQ(form->DBGridB->selectedIndex(), kFantasia);
    EXPECT_EQ(form->StatusBar1->panelText(0), QStringLiteral("Busca por FANTASIA:"));
    EXPECT_EQ(UnL::TipoCampo, 1);
}

struct Digitacao {
    const char* nome;
    int coluna;
    // Keys typed one by one, with '\b' standing for Backspace.
    QString teclas;
    QString mostrado;
    // The pattern bound to :0; mostrado is the text the window shows.
    QString enviado;
};

void PrintTo(const Digitacao& caso, std::ostream* out)
{
    *out << caso.nome;
}

class TFormLTyping : public TFormLTest, public ::testing::WithParamInterface<Digitacao> {};

TEST_P(TFormLTyping, ShowsTheTypedTextAndSendsItsPattern)
{
    const Digitacao& caso = GetParam();
    abre();
    form->DBGridB->setSelectedIndex(caso.coluna);
    for (const QChar c : caso.teclas) {
        if (c == u'\b')
            QTest::keyClick(form->DBGridB, Qt::Key_Backspace);
        else
            digita(form->DBGridB, QString(c));
    }
    EXPECT_EQ(digitado(*form), caso.mostrado);
    EXPECT_EQ(padrao(*form), caso.enviado);
    EXPECT_TRUE(form->QueryLoc.active());
    // No message box may appear while typing.
    EXPECT_TRUE(watcher->texts().empty()) << watcher->texts().front().toStdString();
}

// In a text column each blank becomes % and the text is wrapped in %: "ma ri" shows "MA RI" and
// sends "%MA%RI%". A numeric column only appends %, and a comma becomes a point: "12,5" sends
// "12.5%". With nothing typed, Backspace leaves "%%" in a text column and "%" in a numeric one.
INSTANTIATE_TEST_SUITE_P(
    Busca, TFormLTyping,
    ::testing::Values(
        Digitacao{"TextoComEspacos", kDescricao, QStringLiteral("ma ri"), QStringLiteral("MA RI"),
                  QStringLiteral("%MA%RI%")},
        Digitacao{"TextoRecusaPorcentoApostrofoEAcentosForaDoFiltro", kDescricao, QStringLiteral("a%'ñä"),
                  QStringLiteral("A"), QStringLiteral("%A%")},
        Digitacao{"TextoAcentuadoBuscaAMaiusculaSemAcento", kDescricao, QStringLiteral("joão ÉÇ"),
                  QStringLiteral("JOAO EC"), QStringLiteral("%JOAO%EC%")},
        Digitacao{"TextoAceitaSinais", kDescricao, QStringLiteral("a&b-c/d_e\\f\""), QStringLiteral("A&B-C/D_E\\F\""),
                  QStringLiteral("%A&B-C/D_E\\F\"%")},
        Digitacao{"EspacoPrimeiroNaoAparece", kDescricao, QStringLiteral(" "), QString(), QStringLiteral("%%")},
        Digitacao{"BackspaceSemTexto", kDescricao, QStringLiteral("\b"), QString(), QStringLiteral("%%")},
        Digitacao{"BackspaceApagaOUltimo", kDescricao, QStringLiteral("ab\b"), QStringLiteral("A"),
                  QStringLiteral("%A%")},
        Digitacao{"NumeroTrocaVirgulaPorPonto", kCodigo, QStringLiteral("12,5"), QStringLiteral("12.5"),
                  QStringLiteral("12.5%")},
        Digitacao{"NumeroAceitaLetrasERecusaEspaco", kCodigo, QStringLiteral("1 aéñ"), QStringLiteral("1AE"),
                  QStringLiteral("1AE%")},
        Digitacao{"BackspaceNumaColunaNumerica", kCodigo, QStringLiteral("\b"), QString(), QStringLiteral("%")}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// A dead key composes in the grid as in a text box (the toolkit composes only for a control that
// says it takes text), and what it composes passes the filter a typed character passes: an accented
// letter searches as the plain capital, "ñ", "ä" and a bare "~" are refused.
TEST_F(TFormLTest, AComposedCharacterPassesTheFilterOfATypedOne)
{
    abre();
    form->DBGridB->setSelectedIndex(kDescricao);
    // The grid must declare that it takes input-method text, or no composed character would reach
    // it.
    QInputMethodQueryEvent takesText(Qt::ImEnabled);
    QApplication::sendEvent(form->DBGridB, &takesText);
    EXPECT_TRUE(takesText.value(Qt::ImEnabled).toBool());

    const QString caracteres = QStringLiteral("sãoñä~ é");
    // Typed first as keys, to record what the filter keeps; then erased with Backspace until
    // empty.
    digita(form->DBGridB, caracteres);
    const QString digitados = digitado(*form);
    while (!digitado(*form).isEmpty())
        QTest::keyClick(form->DBGridB, Qt::Key_Backspace);

    // The same characters sent again as committed input-method text, one at a time.
    for (const QChar c : caracteres) {
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(form->DBGridB, &commit);
    }
    EXPECT_EQ(digitado(*form), digitados);
    // ã becomes A and é becomes E; ñ, ä and ~ are dropped; the blank is kept.
    EXPECT_EQ(digitados, QStringLiteral("SAO E"));
    EXPECT_EQ(padrao(*form), QStringLiteral("%SAO%E%"));
}

TEST_F(TFormLTest, TheFirstKeyInAnotherColumnRewritesTheStatementForIt)
{
    abre();
    const QString antes = sql(*form);
    // Only the selection changes here; the statement waits for the first key.
    form->DBGridB->setSelectedIndex(kDescricao);
    // Entering the column only resets the status bar.
    EXPECT_EQ(form->StatusBar1->panelText(0), QStringLiteral("Busca por DESCRIÇÃO:"));
    EXPECT_EQ(sql(*form), antes);
    EXPECT_EQ(UnL::TipoCampo, 1);

    QTest::keyClicks(form->DBGridB, QStringLiteral("ma ri"));
    // Keywords are upper-cased, the filtered column is wrapped in UPPER, and DESC carries over
    // from the old sort column.
    EXPECT_EQ(sql(*form),
              QStringLiteral("SELECT PARCOD AS CÓDIGO, PARDES AS DESCRIÇÃO, PARFAN AS FANTASIA, PARCNPJCPF AS CNPJ "
                             "FROM PAR WHERE UPPER(cast(PARDES as varchar(254))) LIKE :0 AND PARSIT = 'A' ORDER BY "
                             "PARDES DESC  LIMIT 50;\r\n"));
    EXPECT_EQ(form->ColAntDBGridBL, kDescricao);
    // "%MA%RI%" matches these two descriptions, shown descending.
    EXPECT_EQ(coluna(*form, QStringLiteral("descrição")), (QStringList{"MARIA DA SILVA", "JOSE MARIANO"}));
    // The grid stays in the column being typed in while the list is read again.
    EXPECT_EQ(form->DBGridB->selectedIndex(), kDescricao);
    // The typed-text panel widens for a long column without the window growing with it.
    EXPECT_EQ(form->width(), 674);

    form->DBGridB->setSelectedIndex(kCodigo);
    // Moving to another column drops the text typed in the previous one.
    EXPECT_EQ(digitado(*form), QString());
    QTest::keyClicks(form->DBGridB, QStringLiteral("10"));
    EXPECT_EQ(padrao(*form), QStringLiteral("10%"));
    // The direction written after the old sort column is carried over to the new one.
    EXPECT_TRUE(
        sql(*form).endsWith(QStringLiteral("UPPER(cast(PARCOD as varchar(254))) LIKE :0 AND PARSIT = 'A' "
                                           "ORDER BY PARCOD DESC  LIMIT 50;\r\n")))
        << sql(*form).toStdString();
    // All four codes begin with "10", so "10%" keeps every row, still descending.
    EXPECT_EQ(codigos(), (QStringList{"105", "103", "102", "101"}));
}

TEST_F(TFormLTest, TheMonthColumnIsSearchedFromTheBeginning)
{
    prepara(*form,
            QStringLiteral("select parcod as código, pardes as mundes from par where cast(pardes as varchar(254)) "
                           "like :0 order by pardes"),
            {QStringLiteral("Código"), QStringLiteral("Mês")});
    form->DBGridB->setSelectedIndex(1);
    QTest::keyClicks(form->DBGridB, QStringLiteral("a r"));
    // In this column the pattern has no leading %, so only descriptions starting with A and later
    // containing R match.
    EXPECT_EQ(padrao(*form), QStringLiteral("A%R%"));
    EXPECT_EQ(coluna(*form, QStringLiteral("mundes")), (QStringList{"ANA RITA"}));
}

TEST_F(TFormLTest, EnterOrADoubleClickChoosesTheCurrentRow)
{
    abre();
    form->DBGridB->setSelectedIndex(kDescricao);
    QTest::keyClicks(form->DBGridB, QStringLiteral("jose"));
    // "jose" leaves JOSE MARIANO as the current row.
    QTest::keyClick(form->DBGridB, Qt::Key_Return);
    EXPECT_TRUE(form->Escolheu);
    EXPECT_FALSE(form->isVisible());
    ASSERT_TRUE(form->QueryLoc.active());
    // The query stays open after a choice so the caller can read the chosen row.
    EXPECT_EQ(form->QueryLoc.fieldByName(QStringLiteral("código")).asInteger(), 102);

    auto other = std::make_unique<TFormL>();
    FormL = other.get();
    prepara(*other, kClientes, kTitulos);
    // In the default order 105, 103, 102, 101, row 2 holds code 102.
    clicaDuasVezes(*other, 2, kFantasia);
    EXPECT_TRUE(other->Escolheu);
    ASSERT_TRUE(other->QueryLoc.active());
    EXPECT_EQ(other->QueryLoc.fieldByName(QStringLiteral("código")).asInteger(), 102);
}

TEST_F(TFormLTest, EnterOnAnEmptyListDoesNothingAndEscapeCancels)
{
    abre();
    // No code starts with 999, so the list is empty.
    QTest::keyClicks(form->DBGridB, QStringLiteral("999"));
    ASSERT_TRUE(form->QueryLoc.isEmpty());
    QTest::keyClick(form->DBGridB, Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Escolheu);

    form->Decrescente = true;
    QTest::keyClick(form->DBGridB, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->QueryLoc.active());
    // Escape also resets the sort direction.
    EXPECT_FALSE(form->Decrescente);
}

TEST_F(TFormLTest, TheCloseBoxCancelsAndTheModalShowReturnsCancelEitherWay)
{
    abre();
    // A row moved but not chosen: closing still cancels.
    QTest::keyClick(form->DBGridB, Qt::Key_Down);
    form->close();
    EXPECT_FALSE(form->QueryLoc.active());

    // A chosen row: the modal run ends as a plain close too; only the query tells the outcome.
    auto chosen = std::make_unique<TFormL>();
    FormL = chosen.get();
    prepara(*chosen, kClientes, kTitulos, false);
    // Presses Return once the chosen form is shown modally.
    watcher = std::make_unique<ModalWatcher>([&](QWidget& window) {
        if (&window == chosen.get())
            QTest::keyClick(chosen->DBGridB, Qt::Key_Return);
    });
    // showModal returns mrCancel even after a choice; only the open query reports it.
    EXPECT_EQ(chosen->showModal(), mrCancel);
    EXPECT_TRUE(chosen->QueryLoc.active());
    EXPECT_EQ(chosen->QueryLoc.fieldByName(QStringLiteral("código")).asInteger(), 105);
}

TEST_F(TFormLTest, TitleClicksSortAscendingThenDescendingAndShowEveryRowAgain)
{
    abre();
    form->DBGridB->setSelectedIndex(kDescricao);
    QTest::keyClicks(form->DBGridB, QStringLiteral("maria"));
    ASSERT_EQ(codigos().size(), 2);

    clicaNoTitulo(*form, kFantasia);
    // The title click drops the typed filter, so every row comes back.
    EXPECT_EQ(padrao(*form), QStringLiteral("%"));
    EXPECT_EQ(coluna(*form, QStringLiteral("fantasia")),
              (QStringList{"ANA MODAS", "BAR DO BRUNO", "MERCADO MARIA", "PADARIA ZE"}));
    EXPECT_EQ(form->DBGridB->selectedIndex(), kFantasia);
    EXPECT_EQ(form->ColAntDBGridBL, kFantasia);
    EXPECT_EQ(form->StatusBar1->panelText(0), QStringLiteral("Busca por FANTASIA:"));
    EXPECT_EQ(digitado(*form), QString());

    clicaNoTitulo(*form, kFantasia);
    EXPECT_EQ(coluna(*form, QStringLiteral("fantasia")),
              (QStringList{"PADARIA ZE", "MERCADO MARIA", "BAR DO BRUNO", "ANA MODAS"}));
}

TEST_F(TFormLTest, AStatementTheSearchCannotRewriteIsRefusedAndEscapeStillCancels)
{
    // A statement without ORDER BY gives the rewrite nothing to replace, so a message naming ORDER
    // BY is shown and the list stays open as prepared.
    abre(QStringLiteral("select parcod as código, pardes as descrição from par where pardes like :0"));
    ASSERT_EQ(watcher->texts().size(), 1u);
    EXPECT_TRUE(watcher->texts().front().contains(QStringLiteral("ORDER BY")))
        << watcher->texts().front().toStdString();
    EXPECT_TRUE(form->QueryLoc.active());

    // Typing in another column asks for the same rewrite: refused again, the list stays as it was.
    form->DBGridB->setSelectedIndex(kDescricao);
    QTest::keyClicks(form->DBGridB, QStringLiteral("a"));
    EXPECT_EQ(watcher->texts().size(), 2u);
    // All five rows are still listed: the refused rewrite left the query as it was.
    EXPECT_EQ(form->QueryLoc.recordCount(), 5);

    QTest::keyClick(form->DBGridB, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->QueryLoc.active());
}

TEST_F(TFormLTest, TheDirectRewritePointsTheSearchAtAColumnAndLeavesTheQueryClosed)
{
    prepara(*form, kClientes, kTitulos, false);
    // The rewrite filters on parcod and leaves opening to the caller, who binds the pattern first.
    form->TrocaTextoDaSQL(QStringLiteral("parcod"));
    EXPECT_FALSE(form->QueryLoc.active());
    form->QueryLoc.param(0).setText(QStringLiteral("10%"));
    form->QueryLoc.open();
    EXPECT_EQ(codigos(), (QStringList{"101", "102", "103", "105"}));
}

// The pixels of a cell's text drawn in a bluish colour, against the light background of the grid.
struct Tinta {
    // Start values that any matching pixel replaces; pontos 0 means none was found.
    int esquerda = INT_MAX;
    int direita = -1;
    int pontos = 0;
};

// Scans the rectangle's pixels, edges included. A pixel counts when its blue exceeds both red and
// green by more than 60: pure blue (0, 0, 255) counts, a light grey like (200, 200, 210) does not.
Tinta tintaAzul(const QImage& imagem, const QRect& celula)
{
    Tinta tinta;
    for (int y = celula.top(); y <= celula.bottom(); ++y)
        for (int x = celula.left(); x <= celula.right(); ++x) {
            const QColor c = imagem.pixelColor(x, y);
            if (c.blue() - c.red() > 60 && c.blue() - c.green() > 60) {
                tinta.esquerda = std::min(tinta.esquerda, x);
                tinta.direita = std::max(tinta.direita, x);
                ++tinta.pontos;
            }
        }
    return tinta;
}

TEST_F(TFormLTest, HighlightedRowsAreDrawnInTheirColourWithNumbersRightAligned)
{
    form->campo = QStringLiteral("código");
    form->condicaoCampo = QStringLiteral("102");
    form->corDeDestaque = QColor(0, 0, 255);
    // Rows whose código equals 102 are drawn in pure blue.
    form->usaDestaque = true;
    form->buscaNovamenteOnShow = false;
    abre();
    // Rows by description: ANA RITA 103, BRUNO 105, JOSE MARIANO 102, MARIA DA SILVA 101; row 0 is current.
    DBGrid& grade = *form->DBGridB;
    const QImage imagem = grade.grab().toImage();
    // At a ratio of 1 the image's pixels map one to one onto the grid's coordinates.
    ASSERT_EQ(imagem.devicePixelRatio(), 1.0);
    auto celula = [&](int linha, int coluna) {
        const QRect r = grade.visualRect(grade.model()->index(linha, coluna));
        // The image covers the whole grid, headers included, so viewport rectangles are moved into
        // grid coordinates.
        return QRect(grade.viewport()->mapTo(&grade, r.topLeft()), r.size());
    };
    const QRect numero = celula(2, kCodigo);
    const Tinta noNumero = tintaAzul(imagem, numero);
    ASSERT_GT(noNumero.pontos, 0);
    // The number's ink ends 2 to 6 pixels from the cell's right edge: right aligned.
    EXPECT_LE(noNumero.direita, numero.left() + numero.width() - 2);
    EXPECT_GE(noNumero.direita, numero.left() + numero.width() - 6);
    const QRect texto = celula(2, kDescricao);
    const Tinta noTexto = tintaAzul(imagem, texto);
    ASSERT_GT(noTexto.pontos, 0);
    // The text's ink starts 2 to 5 pixels from the cell's left edge: left aligned.
    EXPECT_GE(noTexto.esquerda, texto.left() + 2);
    EXPECT_LE(noTexto.esquerda, texto.left() + 5);
    // Rows 1 and 3 are not highlighted and hold no blue ink.
    for (const int outra : {1, 3})
        for (const int col : {kCodigo, kDescricao})
            EXPECT_EQ(tintaAzul(imagem, celula(outra, col)).pontos, 0) << outra << "," << col;
}

// A number the program cannot read (a NaN of the host's data) in a highlighted row is drawn as the
// server writes it; painting the list raises nothing.
TEST_F(TFormLTest, AHighlightedNumberThatCannotBeReadIsDrawnAsTheServerWritesIt)
{
    form->campo = QStringLiteral("código");
    form->condicaoCampo = QStringLiteral("102");
    form->usaDestaque = true;
    form->buscaNovamenteOnShow = false;
    abre(
        QStringLiteral("select parcod as Código, pardes as Descrição, cast('NaN' as float8) as Valor from par "
                       "where pardes like :0 order by pardes"));

    // Forces the grid to paint its highlighted row at once.
    form->DBGridB->grab();
    QTest::qWait(100);  // a drawing error is reported once painting is over

    EXPECT_TRUE(watcher->texts().empty()) << watcher->texts().front().toStdString();
    // Row 2 is the highlighted JOSE MARIANO row; its value shows as the server's text "NaN".
    EXPECT_EQ(coluna(*form, QStringLiteral("valor")).value(2), QStringLiteral("NaN"));
}

}  // namespace
