/*
 * Drives the client code box of the invoice list window with Qt key and mouse events and checks
 * what the lookup does: the name it fills in, the search list it opens for unknown or inactive
 * codes, the empty-list and conversion messages, and the focus and colours when the form is active
 * again. The fixture puts the cursor in the code box and installs a modal watcher whose callback,
 * `responde`, picks the row named by `escolha` in a search list or closes any other window. Tests
 * then read the two boxes, the focus and the watcher's record of captions and texts. The last
 * tests call the SQL supplier directly and restart the program with bad arguments.
 */
#include "Colors.h"
#include "InvoiceListFixture.h"
#include "UnL.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

const QString kNenhuma = QStringLiteral("<nenhuma>");

// The main window with the clients of the host data, the cursor in the client code box. Search
// windows are answered by `escolha`: the code of the row to choose, or none to close the window.
class ClientLookupTest : public InvoiceListFixture {
protected:
    void SetUp() override
    {
        InvoiceListFixture::SetUp();
        // Each party gets a fantasia name built from its code, so party 9 reads 'FANTASIA 9', and
        // party 50 is added as inactive ('I') to serve as a not-found code.
        db().exec(
            QStringLiteral("update par set parfan = 'FANTASIA ' || parcod; "
                           "insert into par (parcod, pardes, parsit) values (50, 'CLIENTE INATIVO', 'I');"));
        // Installed before the cursor enters the box, so any window opened from then on is
        // answered here. A test may replace it with its own callback.
        watcher = std::make_unique<ModalWatcher>([this](QWidget& janela) { responde(janela); });
        entraNoCodigo();
    }

    void responde(QWidget& janela)
    {
        // Only a search form has a list to choose from. Any other window, such as a message, is
        // closed so that the modal call returns.
        auto* busca = dynamic_cast<TFormL*>(&janela);
        if (!busca) {
            janela.close();
            return;
        }
        // Recorded before choosing or closing, so a test can count the rows even when nothing is
        // chosen.
        linhasDaLista = busca->QueryLoc.recordCount();
        // The default of -1 closes the list without a choice.
        if (escolha < 0) {
            janela.close();
            return;
        }
        // Moves the list's cursor to the row whose código is `escolha`, and Return on the grid
        // confirms it as the clerk would.
        busca->QueryLoc.locate(QStringLiteral("código"), Value(escolha));
        QTest::keyClick(busca->DBGridB, Qt::Key_Return);
    }

    void reativa()
    {
        QApplication::setActiveWindow(form.get());
        // An ASSERT inside a helper ends only the helper. The test itself goes on after a failed
        // activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void entraNoCodigo()
    {
        reativa();
        form->EditCli->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), form->EditCli);
    }

    // Types into the client code box and leaves it with Tab, as the clerk does.
    void digitaESai(const QString& teclas)
    {
        // Typed keys go through the box's own key handling, so filtering and the clearing of the
        // name both run.
        QTest::keyClicks(form->EditCli, teclas);
        QTest::keyClick(form->EditCli, Qt::Key_Tab);
        // Lets posted work from the focus change run before the test reads the boxes.
        QApplication::processEvents();
    }

    std::vector<QString> captions() const
    {
        std::vector<QString> result;
        // Captions in the order the windows were seen, across the whole test.
        for (const ModalWatcher::Seen& seen : watcher->seen())
            result.push_back(seen.caption);
        return result;
    }

    int escolha = -1;
    int linhasDaLista = -1;
};

TEST_F(ClientLookupTest, AnActiveClientsCodeFillsTheNameWithoutAWindowAndLeadingZerosAreDropped)
{
    // Code 9 is found and active, so the name is filled in, no window opens and the focus moves on
    // to bb_selecionar.
    digitaESai(QStringLiteral("9"));
    EXPECT_EQ(form->EditCliDes->text(), QStringLiteral("CLIENTE NOVE SILVA"));
    EXPECT_TRUE(watcher->seen().empty());
    EXPECT_EQ(QApplication::focusWidget(), form->bb_selecionar);

    entraNoCodigo();
    // The box still holds "9" from the first step. Without clearing it, typing would make "9007".
    form->EditCli->clear();
    digitaESai(QStringLiteral("007"));
    EXPECT_EQ(form->EditCli->text(), QStringLiteral("007"));
    EXPECT_EQ(form->EditCliDes->text(), QStringLiteral("CLIENTE SETE LTDA"));
    EXPECT_TRUE(watcher->seen().empty());
}

// A renamed client shows whether the name was read again.
TEST_F(ClientLookupTest, AnUnchangedCodeIsReadAgainOnlyWhenTheNameIsEmpty)
{
    digitaESai(QStringLiteral("9"));
    // Renaming after the first look means a second read would show 'NOVE RENOMEADO'.
    db().exec(QStringLiteral("update par set pardes = 'NOVE RENOMEADO' where parcod = 9"));
    entraNoCodigo();
    // Tab with the code unchanged and a name present keeps the old name: no second read.
    QTest::keyClick(form->EditCli, Qt::Key_Tab);
    EXPECT_EQ(form->EditCliDes->text(), QStringLiteral("CLIENTE NOVE SILVA"));

    entraNoCodigo();
    // An empty name makes the same unchanged code be read again.
    form->EditCliDes->clear();
    QTest::keyClick(form->EditCli, Qt::Key_Tab);
    EXPECT_EQ(form->EditCliDes->text(), QStringLiteral("NOVE RENOMEADO"));
    EXPECT_TRUE(watcher->seen().empty());
}

struct CodigoNaoEncontrado {
    const char* nome;
    QString codigo;
};

class ClientLookupNotFound : public ClientLookupTest, public ::testing::WithParamInterface<CodigoNaoEncontrado> {};

TEST_P(ClientLookupNotFound, OpensTheListAndTheChosenRowWritesCodeAndName)
{
    // Both cases, 77 (no such party) and 50 (inactive), open the list, where row 30 is chosen.
    escolha = 30;
    digitaESai(GetParam().codigo);
    EXPECT_EQ(captions(), std::vector<QString>{QStringLiteral("Buscar")});
    EXPECT_EQ(form->EditCli->text(), QStringLiteral("30"));
    EXPECT_EQ(form->EditCliDes->text(), QStringLiteral("TRANSPORTADORA A"));
    // Once the list has closed, FormL is null again and BotaoAtivo is false.
    EXPECT_EQ(FormL, nullptr);
    EXPECT_FALSE(BotaoAtivo);
}

// Each case's `nome` becomes the test suffix, as in
// Codes/ClientLookupNotFound.OpensTheListAndTheChosenRowWritesCodeAndName/Inactive.
INSTANTIATE_TEST_SUITE_P(Codes, ClientLookupNotFound,
                         ::testing::Values(CodigoNaoEncontrado{"Unknown", QStringLiteral("77")},
                                           CodigoNaoEncontrado{"Inactive", QStringLiteral("50")}),
                         [](const auto& caso) { return std::string(caso.param.nome); });

TEST_F(ClientLookupTest, TheListShowsAtMostFiftyActiveParties)
{
    // Sixty more parties, 100 to 159, so that the list has more candidates than the 50 it may
    // show.
    db().exec(
        QStringLiteral("insert into par (parcod, pardes) select g, 'PARTE ' || g from generate_series(100, 159) g"));
    digitaESai(QStringLiteral("77"));
    EXPECT_EQ(linhasDaLista, 50);
}

TEST_F(ClientLookupTest, ClosingTheListWithoutAChoiceLeavesTheBoxesAndReturnsToTheCode)
{
    // Set before typing, so the test shows whether typing or the closed list emptied it.
    form->EditCliDes->setText(QStringLiteral("NOME ANTERIOR"));
    digitaESai(QStringLiteral("77"));
    EXPECT_EQ(captions(), std::vector<QString>{QStringLiteral("Buscar")});
    EXPECT_EQ(form->EditCli->text(), QStringLiteral("77"));
    // Typing had already emptied the stale name.
    EXPECT_EQ(form->EditCliDes->text(), QString());
    EXPECT_EQ(form->focusWidget(), form->EditCli);
}

// The window underneath gets the focus back with its activation: the code box has it, and shows it.
TEST_F(ClientLookupTest, TheCodeBoxTheFocusComesBackToIsPaintedFocused)
{
    const auto focadaEPintada = [this] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        EXPECT_EQ(QApplication::focusWidget(), form->EditCli);
        // The focused box is drawn with base (0, 128, 192) and white text.
        EXPECT_EQ(form->EditCli->palette().color(QPalette::Base), QColor(0, 128, 192));
        EXPECT_EQ(form->EditCli->palette().color(QPalette::Text), QColor(Qt::white));
    };
    digitaESai(QStringLiteral("77"));
    ASSERT_EQ(captions(), std::vector<QString>{QStringLiteral("Buscar")});
    focadaEPintada();

    // With every party inactive, Backspace turns "77" into "7" and the typed 6 makes "76", which
    // finds an empty list.
    db().exec(QStringLiteral("update par set parsit = 'I'"));
    QTest::keyClick(form->EditCli, Qt::Key_Backspace);
    digitaESai(QStringLiteral("6"));
    ASSERT_EQ(watcher->texts().back(), QStringLiteral("Listagem vazia!"));
    focadaEPintada();
}

TEST_F(ClientLookupTest, TheButtonAndTheSpaceBarOpenTheListWhateverIsTyped)
{
    digitaESai(QStringLiteral("9"));
    ASSERT_EQ(form->EditCliDes->text(), QStringLiteral("CLIENTE NOVE SILVA"));

    escolha = 8;
    // The button opens the list even though code 9 was already found. Row 8 is chosen.
    form->bbCli->click();
    EXPECT_EQ(captions(), std::vector<QString>{QStringLiteral("Buscar")});
    EXPECT_EQ(form->EditCli->text(), QStringLiteral("8"));
    EXPECT_EQ(form->EditCliDes->text(), QStringLiteral("CLIENTE OITO SEM COBRANCA"));

    entraNoCodigo();
    escolha = -1;
    // Space opens the list as well. With `escolha` at -1 it closes unchosen, the code stays 8, and
    // the watcher's record now holds two captions.
    QTest::keyClick(form->EditCli, Qt::Key_Space);
    EXPECT_EQ(captions().size(), 2u);
    EXPECT_EQ(form->EditCli->text(), QStringLiteral("8"));
}

struct EscolhaPeloEspaco {
    const char* nome;
    int codigo;
    QString descricao;  // what the list shows, and the box must keep
};

// gtest prints the parameter by its name in failure messages instead of its bytes.
void PrintTo(const EscolhaPeloEspaco& c, std::ostream* out)
{
    *out << c.nome;
}

class ClientLookupChoice : public ClientLookupTest, public ::testing::WithParamInterface<EscolhaPeloEspaco> {};

// A code chosen in the list is not looked up again when the window underneath gets its activation
// back, however late: the name the list wrote stays (the party is renamed meanwhile, so a second
// look would show), and a party whose name reads as not found opens no second list.
TEST_P(ClientLookupChoice, AChoiceMadeInTheListIsNotLookedUpAgainLater)
{
    const EscolhaPeloEspaco& c = GetParam();
    // Party 60 has an empty name, the case whose name reads as not found.
    db().exec(QStringLiteral("insert into par (parcod, pardes) values (60, '')"));
    // Renames party 9 while the list is open, so any lookup after the choice would show
    // 'RENOMEADO'.
    watcher = std::make_unique<ModalWatcher>([this, c](QWidget& janela) {
        db().exec(QStringLiteral("update par set pardes = 'RENOMEADO' where parcod = 9"));
        escolha = c.codigo;
        responde(janela);
    });
    entraNoCodigo();

    QTest::keyClick(form->EditCli, Qt::Key_Space);
    // The form getting its activation back is the moment a second lookup must not happen.
    reativa();
    QApplication::processEvents();

    EXPECT_EQ(captions(), std::vector<QString>{QStringLiteral("Buscar")});
    EXPECT_EQ(form->EditCli->text(), QString::number(c.codigo));
    EXPECT_EQ(form->EditCliDes->text(), c.descricao);
    EXPECT_EQ(QApplication::focusWidget(), form->bb_selecionar);
    EXPECT_FALSE(form->EditCli->entered());
}

INSTANTIATE_TEST_SUITE_P(Parties, ClientLookupChoice,
                         ::testing::Values(EscolhaPeloEspaco{"Named", 9, QStringLiteral("CLIENTE NOVE SILVA")},
                                           EscolhaPeloEspaco{"NameReadAsNotFound", 60, QString()}),
                         [](const auto& caso) { return std::string(caso.param.nome); });

// The editing keys reach the code box: a new code typed over the old one lists the new client.
TEST_F(ClientLookupTest, TheEditingKeysReachTheCodeBox)
{
    // Trace: "157" is selected and copied, and "9" replaces the selection. Undo restores "157".
    // End then Shift+Home selects all and cut empties the box. The paste is selected with Home
    // then Shift+End, and "9" replaces it again.
    QTest::keyClicks(form->EditCli, QStringLiteral("157"));
    QTest::keyClick(form->EditCli, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form->EditCli->selectedText(), QStringLiteral("157"));
    QTest::keyClick(form->EditCli, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("157"));
    QTest::keyClicks(form->EditCli, QStringLiteral("9"));
    EXPECT_EQ(form->EditCli->text(), QStringLiteral("9"));
    QTest::keyClick(form->EditCli, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->EditCli->text(), QStringLiteral("157"));
    QTest::keyClick(form->EditCli, Qt::Key_End);
    QTest::keyClick(form->EditCli, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(form->EditCli, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(form->EditCli->text(), QString());
    QTest::keyClick(form->EditCli, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(form->EditCli, Qt::Key_Home);
    QTest::keyClick(form->EditCli, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(form->EditCli->selectedText(), QStringLiteral("157"));
    QTest::keyClicks(form->EditCli, QStringLiteral("9"));
    // An empty string only sends Tab, so the code "9" is looked up.
    digitaESai(QString());
    EXPECT_EQ(form->EditCliDes->text(), QStringLiteral("CLIENTE NOVE SILVA"));
    EXPECT_TRUE(watcher->seen().empty());
}

// Selected text is told apart from a box that merely has the focus colour.
TEST_F(ClientLookupTest, SelectedTextInTheFocusedCodeBoxIsShownDistinctly)
{
    // Read while the box has the focus, which the fixture gave it.
    const QPalette focado = form->EditCli->palette();
    EXPECT_NE(focado.color(QPalette::Highlight), focado.color(QPalette::Base));
    EXPECT_GE(contrastRatio(focado.color(QPalette::Highlight), focado.color(QPalette::Base)), 3.0);
    EXPECT_GE(contrastRatio(focado.color(QPalette::HighlightedText), focado.color(QPalette::Highlight)), 4.5);
}

TEST_F(ClientLookupTest, OnlyDigitsAndTheCommaReachTheCodeBox)
{
    // Letters, the minus and the dot are dropped while the comma stays. No window opens because
    // the box was never left.
    QTest::keyClicks(form->EditCli, QStringLiteral("1a-b2.,x3"));
    EXPECT_EQ(form->EditCli->text(), QStringLiteral("12,3"));
    EXPECT_TRUE(watcher->seen().empty());
}

TEST_F(ClientLookupTest, AnEmptyListIsReportedOnceAndEmptiesTheBoxes)
{
    // Every party is made inactive, so any code gives an empty list.
    db().exec(QStringLiteral("update par set parsit = 'I'"));
    form->EditCliDes->setText(QStringLiteral("NOME"));
    QTest::keyClicks(form->EditCli, QStringLiteral("7"));
    // Typing had emptied the name, so it is set again right before Tab to check that the empty
    // list empties it.
    form->EditCliDes->setText(QStringLiteral("NOME"));
    QTest::keyClick(form->EditCli, Qt::Key_Tab);
    EXPECT_EQ(watcher->texts(), std::vector<QString>{QStringLiteral("Listagem vazia!")});
    EXPECT_EQ(form->EditCli->text(), QString());
    EXPECT_EQ(form->EditCliDes->text(), QString());
    EXPECT_FALSE(BotaoAtivo);
}

class ClientLookupBadCode : public ClientLookupTest, public ::testing::WithParamInterface<const char*> {};

// A code the database could not take is refused in the error box, and nothing is looked up.
TEST_P(ClientLookupBadCode, EmptiesTheCodeAndShowsTheConversionError)
{
    form->EditCliDes->setText(QStringLiteral("NOME"));
    // Each code reaches the database's conversion: "1,5" is not an integer, 2147483648 is one
    // above the 32-bit maximum, and the twenty-digit value exceeds even 64 bits.
    digitaESai(QString::fromLatin1(GetParam()));
    ASSERT_EQ(watcher->seen().size(), 1u);
    EXPECT_EQ(watcher->seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(watcher->seen()[0].text,
              QStringLiteral("O código \"%1\" não é um número inteiro válido.").arg(QString::fromLatin1(GetParam())));
    EXPECT_EQ(form->EditCli->text(), QString());
    EXPECT_EQ(form->EditCliDes->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(Codes, ClientLookupBadCode, ::testing::Values("1,5", "2147483648", "99999999999999999999"));

TEST_F(ClientLookupTest, TheSqlSupplierAnswersOnlyForTheClientCodeAndEvents1And2)
{
    // Event 1 gives the query for one active code, and event 2 the active-party search by
    // description ordered by name.
    EXPECT_EQ(form->ELookUP(form->EditCli, 1),
              QStringLiteral("select pardes as Descrição, parfan as Fantasia from par where parcod =:0 and parsit = "
                             "'A' "));
    EXPECT_EQ(form->ELookUP(form->EditCli, 2),
              QStringLiteral("select parcod as Código, pardes as Descrição, parfan as Fantasia, parcnpjcpf as CNPJ "
                             "from par where cast(pardes as varchar(254)) like :0 and parsit = 'A' order by pardes"));
    // Events outside 1 and 2, up to the largest std::uint8_t, and any other control or none give
    // an empty string.
    for (std::uint8_t evento : {0, 3, 255})
        EXPECT_EQ(form->ELookUP(form->EditCli, evento), QString());
    EXPECT_EQ(form->ELookUP(form->EditCliDes, 1), QString());
    EXPECT_EQ(form->ELookUP(nullptr, 2), QString());
}

class ClientLookupStartup : public MainWindowFixture {};

TEST_F(ClientLookupStartup, AFailedStartLeavesTheClientControlsUnbound)
{
    QStringList arguments = goodArguments();
    // Replacing argument 6 with "x" makes the start fail.
    arguments[6] = QStringLiteral("x");
    start(arguments);
    EXPECT_FALSE(form->EditCli->OnExit);
    EXPECT_FALSE(form->EditCli->OnKeyPress);
    EXPECT_FALSE(form->bbCli->OnClick);

    // The global and the fixture's form are both reset before the second start.
    FormPrincipal = nullptr;
    form.reset();
    start(goodArguments());
    EXPECT_TRUE(form->EditCli->OnExit);
    EXPECT_TRUE(form->EditCli->OnChange);
    EXPECT_TRUE(form->bbCli->OnClick);
}

}  // namespace
