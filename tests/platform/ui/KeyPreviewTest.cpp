/*
 * Checks how a Form with key preview and its Edit controls pass typed characters along. The
 * window's OnKeyPress sees each character before the focused control's, either may replace it, and
 * a null QChar swallows it. The fixture shows the form with two edit boxes, makes it active and
 * focuses the first. Tests assign lambdas to the On... members, type with QTest and read back the
 * box's text and an order string that each handler appends to. Later tests follow OnEnter and
 * OnExit across modal windows, Enter on a button, the result of showModal, and the form becoming
 * active again after each modal window.
 */
#include "QStringPrinter.h"
#include "BitBtn.h"
#include "DatasetError.h"
#include "Edit.h"
#include "Form.h"
#include "InputQuery.h"
#include "ModalWatcher.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A window with key preview and two edit boxes, shown and active.
class KeyPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.setKeyPreview(true);
        first->setGeometry(10, 10, 100, 24);
        second->setGeometry(10, 40, 100, 24);
        form.resize(200, 100);
        form.show();
        QApplication::setActiveWindow(&form);
        // The form must be active before the focus is set, so that typed keys reach it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        first->setFocus();
    }

    Form form;
    // Member initialisers run in declaration order, so form exists when the boxes are created as
    // its children.
    Edit* first = new Edit(&form);
    Edit* second = new Edit(&form);
    // Each handler appends a letter or word here, so the string records which handlers ran and in
    // what order.
    QString order;
};

TEST_F(KeyPreviewTest, TheWindowSeesEachCharacterBeforeTheControlAndMayChangeIt)
{
    form.OnKeyPress = [&](QObject* sender, QChar& key) {
        EXPECT_EQ(sender, &form);
        order += u'F';
        // The box's handler then sees an upper-case letter: "ab" becomes "AB", and the order is
        // FCFC.
        key = key.toUpper();
    };
    first->OnKeyPress = [&](QObject* sender, QChar& key) {
        EXPECT_EQ(sender, first);
        order += u'C';
        EXPECT_TRUE(key.isUpper());
    };
    QTest::keyClicks(first, QStringLiteral("ab"));
    EXPECT_EQ(first->text(), QStringLiteral("AB"));
    EXPECT_EQ(order, QStringLiteral("FCFC"));
}

TEST_F(KeyPreviewTest, AZeroCharacterSwallowsTheKey)
{
    form.OnKeyPress = [](QObject*, QChar& key) {
        // The window swallows the digits and the box swallows 'x', so "a1x2b" leaves "ab".
        if (key.isDigit())
            key = QChar();
    };
    first->OnKeyPress = [](QObject*, QChar& key) {
        if (key == u'x')
            key = QChar();
    };
    QTest::keyClicks(first, QStringLiteral("a1x2b"));
    EXPECT_EQ(first->text(), QStringLiteral("ab"));
}

TEST_F(KeyPreviewTest, ControlKeysArriveAsCharactersAndOthersDoNot)
{
    QString seen;
    form.OnKeyPress = [&](QObject*, QChar& key) { seen += key; };
    QTest::keyClick(first, Qt::Key_Return);
    QTest::keyClick(first, Qt::Key_Backspace);
    QTest::keyClick(first, Qt::Key_Escape);
    QTest::keyClick(first, Qt::Key_Left);
    QTest::keyClick(first, Qt::Key_F5);
    // Return, Backspace and Escape arrive as their control characters; Left and F5 produce none.
    EXPECT_EQ(seen, QStringLiteral("\r\b\x1b"));
    // Tab moves on without being seen as a character.
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(seen.size(), 3);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST_F(KeyPreviewTest, AReplacementCanDeliverEnterOrBackspace)
{
    form.OnKeyPress = [](QObject*, QChar& key) {
        // The backspace deletes the 'c' just typed, so "abc#" leaves "ab".
        if (key == u'#')
            key = u'\b';
    };
    QTest::keyClicks(first, QStringLiteral("abc#"));
    EXPECT_EQ(first->text(), QStringLiteral("ab"));
}

TEST_F(KeyPreviewTest, AHandlerThatFailsShowsTheErrorAndTheKeyIsLost)
{
    ModalWatcher watcher;
    form.OnKeyPress = [](QObject*, QChar& key) {
        if (key == u'!')
            throw DatasetError(QStringLiteral("Tecla recusada"));
    };
    QTest::keyClicks(first, QStringLiteral("a!b"));
    EXPECT_EQ(first->text(), QStringLiteral("ab"));
    EXPECT_EQ(watcher.texts(), std::vector<QString>{QStringLiteral("Tecla recusada.")});
}

TEST_F(KeyPreviewTest, WithoutPreviewOnlyTheControlSeesTheKey)
{
    form.setKeyPreview(false);
    form.OnKeyPress = [&](QObject*, QChar&) { order += u'F'; };
    first->OnKeyPress = [&](QObject*, QChar&) { order += u'C'; };
    QTest::keyClicks(first, QStringLiteral("a"));
    EXPECT_EQ(order, QStringLiteral("C"));
}

TEST_F(KeyPreviewTest, EnterAndExitFollowTheFocusBetweenControls)
{
    first->OnExit = [&](QObject*) { order += QStringLiteral("exit1 "); };
    second->OnEnter = [&](QObject*) { order += QStringLiteral("enter2 "); };
    // One Tab leaves the first box before the second is entered.
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(order, QStringLiteral("exit1 enter2 "));
}

// A modal window that sets the focus back into the window underneath (a cancelled search list does)
// moves it while that window is inactive: the control gets it with the activation, and is entered
// all the same; the control still entered is left first.
TEST_F(KeyPreviewTest, AControlGivenTheFocusWhileItsWindowWasInactiveIsEnteredOnActivation)
{
    first->OnEnter = [&](QObject*) { order += QStringLiteral("enter1 "); };
    first->OnExit = [&](QObject*) { order += QStringLiteral("exit1 "); };
    second->OnEnter = [&](QObject*) { order += QStringLiteral("enter2 "); };
    second->OnExit = [&](QObject*) { order += QStringLiteral("exit2 "); };
    Form dialog;
    // The zero timer runs inside showModal's loop, so the focus moves while the form underneath is
    // inactive.
    QTimer::singleShot(0, &dialog, [&] {
        second->setFocus();
        dialog.close();
    });
    dialog.showModal();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::focusWidget(), second);
    // The first box's exit comes before the second's enter, and the first box is not entered
    // again.
    EXPECT_EQ(order, QStringLiteral("exit1 enter2 "));

    // A window opened and closed over it leaves the control entered: no second enter.
    QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
    dialog.showModal();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(order, QStringLiteral("exit1 enter2 "));
}

TEST_F(KeyPreviewTest, EnterOnAFocusedButtonPressesItUnseenByTheWindow)
{
    // The button is added after the form was shown, so it must be shown itself.
    auto* button = new BitBtn(&form);
    button->setGeometry(10, 70, 80, 24);
    button->show();
    int clicks = 0;
    button->OnClick = [&](QObject*) { ++clicks; };
    form.OnKeyPress = [&](QObject*, QChar& key) { order += key; };
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 2);
    // Return and keypad Enter each press the button, and the window's OnKeyPress sees neither.
    EXPECT_TRUE(order.isEmpty());
}

TEST(ModalFormTest, ClosingAModalWindowGivesCancelAndAResultClosesIt)
{
    Form dialog;
    QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
    // Closing the window without a result gives mrCancel and hides it.
    EXPECT_EQ(dialog.showModal(), mrCancel);
    EXPECT_FALSE(dialog.isVisible());

    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        // Setting a result while the window is modal closes it, and showModal returns that result.
        dialog.setModalResult(mrYes);
    });
    EXPECT_EQ(dialog.showModal(), mrYes);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Without a window manager nobody else gives the activation back, and the window's accelerators
// would be dead after every message.
TEST_F(KeyPreviewTest, TheWindowIsActiveAgainWhenAModalWindowCloses)
{
    ModalWatcher watcher;
    Form dialog;
    dialog.showModal();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));

    Application::showErrorMessage(QStringLiteral("Falhou"));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));

    QString typed;
    InputQuery(QStringLiteral("Busca"), QStringLiteral("Informe"), typed);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    // The plain form, the error message and the one-line question each counted as a modal window.
    EXPECT_EQ(watcher.seen().size(), 3u);
}

}  // namespace
