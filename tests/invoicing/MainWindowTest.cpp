/*
 * Drives the main invoicing window the way a user does, through focus, keys, mouse clicks and
 * measured geometry. The fixture starts the program with goodArguments, shows the form and waits
 * until it is the active window, because every focus and accelerator check below reads
 * QApplication::focusWidget. The tests cover the Tab chain, the Alt letters of the three buttons
 * and the messages the fixture's watcher collects from them, how typed text is normalised, the
 * grid's thirteen columns, and the docked bands at the default 754 by 533 size.
 */
#include "MainWindowFixture.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

class MainWindowTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start(goodArguments());
        form->show();
        // Showing the form does not by itself make it active, and the active window is the only
        // one whose focus widget the tests can read.
        QApplication::setActiveWindow(form.get());
        // An assertion rather than an expectation, since every test would fail in confusing ways
        // without an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

TEST_F(MainWindowTest, TabSkipsTheLookupButtonAndTheClientName)
{
    // cbData starts with the focus, and it is also the last entry below, so the loop proves that
    // the Tab chain wraps back to where it began.
    EXPECT_EQ(QApplication::focusWidget(), form->cbData);
    // bbCli and EditCliDes are left out, so a Tab from EditCli has to land directly on
    // bb_selecionar.
    const std::vector<QWidget*> expected = {
        form->DTPDe,     form->DTPAte,   form->CBQQData, form->EditCli,          form->bb_selecionar,
        form->bb_previa, form->bb_gerar, form->DBGrid1,  form->CBSoNaoAgrupadas, form->cbData};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Streams the class of the widget that should have the focus, so a failure shows where the
        // chain went wrong.
        EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
    }
    // Still reachable by mouse.
    QTest::mouseClick(form->EditCliDes, Qt::LeftButton);
    // Tab passes EditCliDes by, yet it still accepts the focus from a click.
    EXPECT_EQ(QApplication::focusWidget(), form->EditCliDes);
}

TEST_F(MainWindowTest, AltSAltPAndAltGPressTheirButtons)
{
    QSignalSpy selecionar(form->bb_selecionar, &QAbstractButton::clicked);
    QSignalSpy previa(form->bb_previa, &QAbstractButton::clicked);
    QSignalSpy gerar(form->bb_gerar, &QAbstractButton::clicked);
    // EditCli is empty, so Alt+S raises the missing-client message, which is the first text
    // checked at the end.
    form->EditCli->setFocus();
    // An accelerator shows the button going down and up before it clicks.
    QTest::keyClick(form->EditCli, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return selecionar.count() == 1; }, 2000));
    // The window gets the activation back when the error box closes, so its accelerators work again.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form->EditCli, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return previa.count() == 1; }, 2000));
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form->EditCli, Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gerar.count() == 1; }, 2000));
    // The counts are checked again after the last wait, so a button clicked twice still fails the
    // test.
    EXPECT_EQ(selecionar.count(), 1);
    EXPECT_EQ(previa.count(), 1);
    // The Alt letters must not be typed into the field that had the focus.
    EXPECT_TRUE(form->EditCli->text().isEmpty());
    // Selecionar has no client to use, and Prévia and Gerar both find nothing ticked, so the last
    // two texts are the same.
    EXPECT_EQ(watcher->texts(),
              (std::vector<QString>{QStringLiteral("Informe o cliente."), QStringLiteral("Nenhuma nota selecionada."),
                                    QStringLiteral("Nenhuma nota selecionada.")}));
}

// Typed one character at a time, as a keyboard sends them (accented letters included).
void type(QWidget* widget, const QString& text)
{
    // Each character goes out as Key_unknown carrying its text, so the widget's own key handling
    // sees it, which setText would bypass.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

TEST_F(MainWindowTest, TypedTextIsUpperCasedWithoutAccentsAndEnterMovesOn)
{
    form->EditCliDes->setFocus();
    type(form->EditCliDes, QStringLiteral("joão d'ávila ñ~ü§"));
    // Worked case: "joão" becomes JOAO, "d'ávila" loses its apostrophe and becomes DAVILA, ñ and ~
    // vanish, ü becomes U, and § is kept.
    EXPECT_EQ(form->EditCliDes->text(), QStringLiteral("JOAO DAVILA U§"));

    form->EditCli->setFocus();
    QTest::keyClick(form->EditCli, Qt::Key_Return);
    // Return acts like Tab here: focus moves on to the next control in the chain.
    EXPECT_EQ(QApplication::focusWidget(), form->bb_selecionar);

    form->DBGrid1->setFocus();
    QTest::keyClick(form->DBGrid1, Qt::Key_Return);
    // In the grid, Return does not move the focus on.
    EXPECT_EQ(QApplication::focusWidget(), form->DBGrid1);
}

// The tick column, the earlier orders that name the invoice, then what the list reads. "Cliente"
// gives up what the columns up to "Valor" need to show at the window's size, down to 120.
TEST_F(MainWindowTest, TheGridHasItsColumnsWithTheirTitlesAndWidths)
{
    struct Expected {
        const char* field;
        const char* title;
        // A zero width skips the exact comparison; the bounds checked after the loop cover that
        // column instead.
        int width;  // -1: the default width for the field; 0: what is left for it
    };
    const Expected columns[] = {
        {"ativo", " ", 18},           {"pedido", "Pedido", 70},    {"nfempparcod", "Empresa", -1},
        {"nfnum", "Número", -1},      {"nfserie", "Série", 32},    {"nfdtemi", "Dt.Emissão", 120},
        {"parcod", "Cód", 30},        {"pardes", "Cliente", 0},    {"nfopnfcod", "Operação", -1},
        {"nfvl", "Valor", -1},        {"nfvldesc", "Vl.Desc", 64}, {"nfvlfrete", "Vl.Frete", 64},
        {"nfobs", "Observação", 500},
    };
    DBGrid& grid = *form->DBGrid1;
    ASSERT_EQ(grid.columnCount(), 13);
    for (int i = 0; i < 13; ++i) {
        // Adds the field name to any failure inside the loop.
        SCOPED_TRACE(columns[i].field);
        const GridColumn& column = grid.column(i);
        EXPECT_EQ(column.fieldName(), QString::fromUtf8(columns[i].field));
        EXPECT_EQ(column.title(), QString::fromUtf8(columns[i].title));
        // The model's header must show the same title, not only the column object.
        EXPECT_EQ(grid.model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(), column.title());
        if (columns[i].width != 0) {
            const int width = columns[i].width > 0 ? columns[i].width : grid.defaultColumnWidth(column);
            EXPECT_EQ(grid.columnWidth(i), width);
        }
        // Each column must resolve to a field of the grid's dataset.
        EXPECT_NE(column.fieldIn(grid.dataSet()), nullptr);
    }
    // At 754 pixels wide, column 7 ("Cliente") shrinks but stays between 120 and its full 300.
    EXPECT_GE(grid.columnWidth(7), 120);
    EXPECT_LT(grid.columnWidth(7), 300);
    // The end of column 9 ("Valor") must still fall inside the viewport, which is what the
    // shrinking buys.
    EXPECT_LE(grid.columnViewportPosition(9) + grid.columnWidth(9), grid.viewport()->width());
    EXPECT_EQ(grid.dataSource(), &DM->DsNF);

    // With room to spare it has its full width again.
    form->resize(1200, 533);
    // At 1200 pixels there is room, so column 7 returns to its full 300.
    EXPECT_EQ(grid.columnWidth(7), 300);
}

TEST_F(MainWindowTest, TheWindowIsLaidOutInDockedBands)
{
    EXPECT_EQ(form->caption(), QStringLiteral("Quelvar"));
    // The project's version, the package's too.
    EXPECT_EQ(form->PanelTitulo->caption(), QStringLiteral("Quelvar [v" QUELVAR_PROJECT_VERSION "]"));
    EXPECT_TRUE(form->keyPreview());
    EXPECT_EQ(form->size(), QSize(754, 533));

    // Top bands: a 33-pixel title band, then the 104-pixel group box from y 33 to 137.
    EXPECT_EQ(form->PanelTitulo->geometry(), QRect(0, 0, 754, 33));
    EXPECT_EQ(form->GroupBox1->geometry(), QRect(0, 33, 754, 104));
    // Bottom bands: the 19-pixel status bar at y 514, with the 47-pixel Panel3 above it at y 467.
    EXPECT_EQ(form->StatusBar1->geometry(), QRect(0, 533 - 19, 754, 19));
    EXPECT_EQ(form->Panel3->geometry(), QRect(0, 533 - 19 - 47, 754, 47));
    EXPECT_FALSE(form->ProgressBar1->isVisible());
    // The grid fills what is left: 533 − 19 − 47 − 137 = 330 pixels, starting at y 137.
    EXPECT_EQ(form->DBGrid1->geometry(), QRect(0, 137, 754, 533 - 19 - 47 - 137));

    // The progress bar takes its band from the grid while it shows.
    form->ProgressBar1->show();
    // Re-runs the docking, so the new band is in place before the checks read the geometry.
    form->aligned().activate();
    // The 17-pixel bar sits at y 450, directly above Panel3, and the grid shrinks to 313 pixels.
    EXPECT_EQ(form->ProgressBar1->geometry(), QRect(0, 533 - 19 - 47 - 17, 754, 17));
    EXPECT_EQ(form->DBGrid1->height(), 533 - 19 - 47 - 17 - 137);

    const QRect gerar = form->bb_gerar->geometry();
    EXPECT_EQ(gerar.width(), 106);
    // Gerar ends 3 pixels inside Panel1's contents.
    EXPECT_EQ(gerar.right(), form->Panel1->contentsRect().right() - 3);
    // "Prévia" stands just left of "Gerar", in the same band and of the same size.
    const QRect previa = form->bb_previa->geometry();
    EXPECT_EQ(previa.size(), gerar.size());
    EXPECT_EQ(previa.top(), gerar.top());
    // QRect::right() is inclusive, so this leaves six free pixels between the two buttons: a
    // 3-pixel margin on each side.
    EXPECT_EQ(previa.right(), gerar.left() - 1 - 3 - 3);
    EXPECT_EQ(form->bb_selecionar->width(), 81);
    EXPECT_EQ(form->bb_selecionar->geometry().right(), form->GroupBox2->contentsRect().right() - 3);
    EXPECT_EQ(form->EditCli->geometry().topLeft(), QPoint(9, 65));
    // The lookup button sits between EditCli at x 9 and EditCliDes at x 118.
    EXPECT_EQ(form->bbCli->geometry(), QRect(86, 66, 30, 21));
    EXPECT_EQ(form->EditCliDes->geometry().topLeft(), QPoint(118, 65));
    EXPECT_EQ(form->EditCliDes->width(), 335);

    // Two date types; the first is the emission date.
    EXPECT_EQ(form->cbData->count(), 2);
    EXPECT_EQ(form->cbData->text(), QStringLiteral("Dt.Emissão"));
    EXPECT_FALSE(form->CBQQData->isChecked());
    EXPECT_EQ(form->CBQQData->text(), QStringLiteral("Qualquer data"));
    EXPECT_EQ(form->StatusBar1->panelCount(), 2);
    // The status bar's two panels are 250 and 50 pixels wide.
    EXPECT_EQ(form->StatusBar1->panelWidth(0), 250);
    EXPECT_EQ(form->StatusBar1->panelWidth(1), 50);
    EXPECT_EQ(form->bb_selecionar->text(), QStringLiteral("&Selecionar"));
    EXPECT_EQ(form->bb_gerar->text(), QStringLiteral("&Gerar"));
    EXPECT_FALSE(form->bb_gerar->icon().isNull());
    EXPECT_EQ(form->bb_previa->text(), QStringLiteral("&Prévia"));
    EXPECT_FALSE(form->bb_previa->icon().isNull());
    EXPECT_FALSE(form->bb_selecionar->icon().isNull());
}

}  // namespace
