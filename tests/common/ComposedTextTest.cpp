/*
 * Checks that characters which arrive without a key of their own go through the same path as typed
 * keys. These are composed key presses, input-method commits, and pastes by shortcut or context
 * menu. The fixture makes the window's key preview the first handler and the focused box's handler
 * the second, and records what each one sees. Each test sends its events to whichever box holds
 * the focus and compares the box's text with both records. The parameterised test crosses both
 * arrival roads with a table of characters and the forms the window's filter turns them into.
 */
#include "Edit.h"
#include "Eventos.h"
#include "EventosForm.h"
#include "Form.h"
#include "QStringPrinter.h"
#include "TypedText.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// How a character reaches the focused box besides a key of its own.
enum class Road { ComposedKeyPress, InputMethodCommit };

// One row of the character table: a name that becomes part of the test's name, the character as it
// arrives, and what the box should end up holding.
struct Composed {
    const char* name;
    QString character;
    QString filtered;  // what the text filter makes of it; empty: refused
};

// Lets gtest report a failing parameter by its row name only.
void PrintTo(const Composed& c, std::ostream* out)
{
    *out << c.name;
}

// The main window's arrangement: the program's key handler as key preview, a text box, and a code
// box that takes digits only. Both handlers note every character they see.
class ComposedTextTest : public ::testing::Test {
protected:
    // The handlers are set before the window is shown, and key preview makes the window's handler
    // run before the box's.
    void SetUp() override
    {
        text->setGeometry(10, 10, 200, 24);
        code->setGeometry(10, 40, 200, 24);
        form.resize(220, 80);
        form.setKeyPreview(true);
        form.OnKeyPress = [this](QObject* sender, QChar& key) {
            // The character is recorded before OnKeyPressDoForm may change it, so seenByWindow
            // holds what arrived, not what was let through.
            seenByWindow += key;
            // Takes the key by reference; the cases below expect it to turn "ã" into "A" and to
            // keep "ñ" from reaching the box.
            OnKeyPressDoForm(sender, key);
        };
        text->OnKeyPress = [this](QObject*, QChar& key) { seenByText += key; };
        code->OnKeyPress = [this](QObject*, QChar& key) {
            seenByCode += key;
            // The code box applies its own digit filter after the window's, so no letter in the
            // table ever lands in it.
            OnKeyPressDosNumeros(key);
        };
        form.show();
        // The window must be active for setFocus to give a box the keyboard focus that arrive
        // relies on.
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        focus(text);
    }

    // Confirms that the focus really moved, because arrive sends its event to whatever
    // QApplication reports as focused.
    static void focus(QWidget* box)
    {
        box->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), box);
    }

    // A dead-key composition or an input method hands the box its text in one of these two ways.
    static void arrive(Road road, const QString& typed)
    {
        QWidget* box = QApplication::focusWidget();
        if (road == Road::ComposedKeyPress) {
            // A press with no key code that only carries the text, which is the form a dead-key
            // composition takes.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
            QApplication::sendEvent(box, &press);
            return;
        }
        // A commit with no preedit text: the committed string is the whole of what arrives.
        QInputMethodEvent commit;
        commit.setCommitString(typed);
        QApplication::sendEvent(box, &commit);
    }

    Form form;
    // Default member initialisers run in declaration order, so form exists before both boxes are
    // parented to it, and it deletes them with itself.
    Edit* text = new Edit(&form);
    Edit* code = new Edit(&form);
    QString seenByWindow;
    QString seenByText;
    QString seenByCode;
};

class ComposedCharacter : public ComposedTextTest, public ::testing::WithParamInterface<std::tuple<Road, Composed>> {};

TEST_P(ComposedCharacter, PassesTheWindowsFilterAndTheBoxsHandlerAsATypedOne)
{
    const auto& [road, c] = GetParam();
    arrive(road, c.character);
    // For example, "é" leaves "E" in the box, while a refused "ñ" leaves it empty.
    EXPECT_EQ(text->text(), c.filtered);
    // The window sees the character first, as its 16-bit code units; the box what the window let through.
    EXPECT_EQ(seenByWindow, c.character);
    EXPECT_EQ(seenByText, c.filtered);

    // Only the window's record is reset; seenByCode has seen nothing yet, and seenByText is no
    // longer checked.
    seenByWindow.clear();
    focus(code);
    arrive(road, c.character);
    // Even an accepted letter such as "A" is refused by the code box's digit filter, so the box
    // stays empty while seenByCode still shows what the window let through.
    EXPECT_EQ(code->text(), QString());
    EXPECT_EQ(seenByWindow, c.character);
    EXPECT_EQ(seenByCode, c.filtered);
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, ComposedCharacter,
    ::testing::Combine(::testing::Values(Road::ComposedKeyPress, Road::InputMethodCommit),
                       ::testing::Values(Composed{"a_tilde", QStringLiteral("ã"), QStringLiteral("A")},
                                         Composed{"A_tilde", QStringLiteral("Ã"), QStringLiteral("A")},
                                         Composed{"e_acute", QStringLiteral("é"), QStringLiteral("E")},
                                         Composed{"e_circumflex", QStringLiteral("ê"), QStringLiteral("E")},
                                         Composed{"u_diaeresis", QStringLiteral("ü"), QStringLiteral("U")},
                                         Composed{"n_tilde", QStringLiteral("ñ"), QString()},
                                         Composed{"tilde", QStringLiteral("~"), QString()},
                                         Composed{"circumflex", QStringLiteral("^"), QString()},
                                         Composed{"emoji", QStringLiteral("😀"), QString()},
                                         Composed{"c_cedilla", QStringLiteral("ç"), QStringLiteral("C")})),
    [](const auto& caso) {
        // Names each instance after its road and row, for example "Commit_a_tilde".
        return std::string(std::get<0>(caso.param) == Road::ComposedKeyPress ? "KeyPress_" : "Commit_") +
               std::get<1>(caso.param).name;
    });

// Each character goes all the way (window, then box) before the next one starts, as typed keys do.
TEST_F(ComposedTextTest, ACommitOfSeveralCharactersIsTypedOneCharacterAtATime)
{
    // Records both handlers in one string, tagged W for the window and T for the text box, to
    // prove how the two interleave.
    QString order;
    form.OnKeyPress = [&](QObject* sender, QChar& key) {
        order += QStringLiteral("W") + key;
        OnKeyPressDoForm(sender, key);
    };
    text->OnKeyPress = [&](QObject*, QChar& key) { order += QStringLiteral("T") + key; };
    arrive(Road::InputMethodCommit, QStringLiteral("são~"));
    EXPECT_EQ(text->text(), QStringLiteral("SAO"));
    // Traced for "são~": W s then T S, W ã then T A, W o then T O, and W ~ with no T, because the
    // window refuses the tilde.
    EXPECT_EQ(order, QStringLiteral("WsTSWãTAWoTOW~"));
}

TEST_F(ComposedTextTest, TheCompositionShownWhileTypingGivesWayToTheFilteredCommit)
{
    // A preedit string with no attributes: the composition shown while typing, which is not yet a
    // character.
    QInputMethodEvent composing(QStringLiteral("´"), {});
    QApplication::sendEvent(text, &composing);
    // The preedit reaches no key handler; only the commit does.
    EXPECT_TRUE(seenByWindow.isEmpty());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("é"));
    QApplication::sendEvent(text, &commit);
    EXPECT_EQ(text->text(), QStringLiteral("E"));
    // The input method's view of the box must also hold the filtered text, not the "´" it showed
    // while composing.
    EXPECT_EQ(text->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("E"));
    EXPECT_EQ(seenByWindow, QStringLiteral("é"));
}

TEST_F(ComposedTextTest, APasteIsTypedThroughTheFiltersOfEachBox)
{
    // Expected "JOAO DAVILA12": the apostrophe, CR, LF and emoji are dropped, accents fall away,
    // letters go upper case, and the space and digits stay.
    QGuiApplication::clipboard()->setText(QStringLiteral("joão d'ávila\r\n😀12"));
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text->text(), QStringLiteral("JOAO DAVILA12"));

    text->clear();
    // Shift+Insert must paste through the same filters as Ctrl+V.
    QTest::keyClick(text, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(text->text(), QStringLiteral("JOAO DAVILA12"));

    // The code box takes the digits of what is pasted.
    QGuiApplication::clipboard()->setText(QStringLiteral("1a2-3"));
    focus(code);
    QTest::keyClick(code, Qt::Key_V, Qt::ControlModifier);
    // "1a2-3" keeps only its digits under the code box's filter.
    EXPECT_EQ(code->text(), QStringLiteral("123"));
}

TEST_F(ComposedTextTest, ThePasteOfTheBoxsContextMenuIsTypedThroughTheFiltersToo)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("são'1"));
    // The caller owns the menu that createStandardContextMenu returns, so the unique_ptr deletes
    // it at the end of the test.
    const std::unique_ptr<QMenu> menu(text->createStandardContextMenu());
    // After routePaste, the menu's Paste action is expected to type the clipboard through the
    // filters instead of inserting it directly.
    TypedText::routePaste(*menu, *text);
    bool triggered = false;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QLineEdit::tr("&Paste"))) {  // as the toolkit's translation words it
            action->trigger();
            triggered = true;
        }
    // Fails if no action matched the translated caption, so the check cannot pass without a paste.
    ASSERT_TRUE(triggered);
    // Lets any events posted by the paste be handled before the box is read.
    QApplication::processEvents();
    EXPECT_EQ(text->text(), QStringLiteral("SAO1"));
    // The box's handler saw exactly the filtered characters, with the apostrophe gone and "ã"
    // turned into "A".
    EXPECT_EQ(seenByText, QStringLiteral("SAO1"));
}

}  // namespace
