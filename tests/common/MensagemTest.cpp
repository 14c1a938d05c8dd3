/*
 * Tests the message window that Mensagem shows. It covers the bit values of the message kinds, the
 * caption, buttons, pictures and focus that each kind sets up, the answer each key or click
 * returns, accelerators, the scroll-bar threshold, the window's fixed geometry, and release after
 * an exception. The helper mensagem runs Mensagem while a ModalWatcher calls back from inside the
 * modal loop. Each test's act works on the live window there and must end it with Escape, Enter, a
 * click or close. Afterwards the helper checks that the global FormMens is null and that no
 * TFormMens is left among the top-level widgets. layoutOf turns the visible state into a Layout
 * that can be compared and printed.
 */
#include "UnMens.h"

#include "ModalWatcher.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Each kind is one distinct bit, checked at compile time.
static_assert(Exclusao.bits() == 0x01 && Gravacao.bits() == 0x02 && Advertencia.bits() == 0x04 &&
              Informacao.bits() == 0x08 && Confirmacao.bits() == 0x10 && ResAC.bits() == 0x20 &&
              ResAEC.bits() == 0x40 && Erro.bits() == 0x80);
// "+" unites bits (0x01 with 0x02 gives 0x03), contains tests a kind by its tm enumerator, and a
// default-constructed set is empty.
static_assert((Exclusao + Gravacao).bits() == 0x03 && (Exclusao + Gravacao).contains(tmGravacao) &&
              !Informacao.contains(tmAdvertencia) && TTipoMensagens().isEmpty());

using Act = std::function<void(TFormMens& form)>;

// Runs Mensagem and, once its window is up and active, lets `act` work on it from inside the modal
// loop. Every call checks that the window shown was the global's and that it is gone afterwards.
int mensagem(const QString& text, TTipoMensagens kinds, const Act& act)
{
    // A QPointer turns null once the window is deleted, which is what the release check after
    // Mensagem relies on.
    QPointer<TFormMens> shown;
    ModalWatcher watcher([&](QWidget& window) {
        // Any other modal window fails the test and is closed, so the modal loop can go on.
        auto* form = dynamic_cast<TFormMens*>(&window);
        if (!form) {
            ADD_FAILURE() << "another modal window: " << window.windowTitle().toStdString();
            window.close();
            return;
        }
        shown = form;
        // While open, the window must be the one held by the global FormMens.
        EXPECT_EQ(form, FormMens);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        act(*form);
        // Waits up to 2000 ms for act to end the window; if it is still shown, it is closed so
        // that Mensagem can return.
        if (shown && !QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, 2000)) {
            ADD_FAILURE() << "the message window is still open";
            shown->close();
        }
    });
    // Blocks in the modal loop until the window ends; the watcher's callback runs inside this
    // call.
    const int result = Mensagem(text, kinds);
    EXPECT_NE(watcher.seen().size(), 0u) << "no message window was shown";
    EXPECT_EQ(FormMens, nullptr);
    EXPECT_TRUE(shown.isNull()) << "the window was not released";
    // Also catches a message window that was hidden but never deleted.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<TFormMens*>(window), nullptr) << "a message window was left behind";
    return result;
}

// Keys go to the focused widget, as real typing does, so where the focus sits decides what a key
// answers.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void clickIntoText(TFormMens& form)
{
    // A point inside the memo's viewport; clicking it puts the focus in the text, which is then
    // asserted.
    QTest::mouseClick(form.Memo1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
    ASSERT_EQ(QApplication::focusWidget(), form.Memo1);
}

// What the window shows: the visible buttons in member order with caption and left edge, the visible
// pictures, and which member has the focus.
struct Layout {
    QString caption;
    // Pairs of caption and left edge, in the order bbSim, bbNao, bbOk, bbCancel, whatever the
    // kind.
    std::vector<std::pair<QString, int>> buttons;
    std::vector<QString> pictures;
    QString focus;

    // The defaulted comparison compares all four fields, so EXPECT_EQ can compare whole layouts.
    bool operator==(const Layout&) const = default;
};

// Prints a Layout on failure, for example: "Atenção" buttons: &Alterar@216 &Cancelar@300 pictures:
// ImgResAEC focus: bbCancel.
std::ostream& operator<<(std::ostream& out, const Layout& layout)
{
    out << '"' << layout.caption.toStdString() << "\" buttons:";
    for (const auto& [caption, left] : layout.buttons)
        out << ' ' << caption.toStdString() << '@' << left;
    out << " pictures:";
    for (const QString& picture : layout.pictures)
        out << ' ' << picture.toStdString();
    return out << " focus: " << layout.focus.toStdString();
}

Layout layoutOf(const TFormMens& form)
{
    Layout layout;
    layout.caption = form.caption();
    for (BitBtn* button : {form.bbSim, form.bbNao, form.bbOk, form.bbCancel}) {
        if (button->isVisible()) {
            // Every visible button shares top 130 and size 75 x 25, so only its left edge is
            // recorded.
            EXPECT_EQ(button->geometry().top(), 130);
            EXPECT_EQ(button->size(), QSize(75, 25));
            layout.buttons.emplace_back(button->caption(), button->x());
        }
    }
    const std::pair<QLabel*, const char*> pictures[] = {
        {form.ImgExc, "ImgExc"},   {form.ImgGrav, "ImgGrav"}, {form.ImgAdv, "ImgAdv"},
        {form.ImgInfo, "ImgInfo"}, {form.ImgConf, "ImgConf"}, {form.ImgResAEC, "ImgResAEC"},
    };
    for (const auto& [label, name] : pictures) {
        if (label->isVisible()) {
            // A visible picture must also have a pixmap, not just an empty label.
            EXPECT_FALSE(label->pixmap().isNull()) << name;
            layout.pictures.push_back(QString::fromLatin1(name));
        }
    }
    const QWidget* focused = QApplication::focusWidget();
    // The focus is named after the member holding it; it stays empty if the focus is elsewhere.
    const std::pair<const QWidget*, const char*> members[] = {
        {form.bbSim, "bbSim"},       {form.bbNao, "bbNao"}, {form.bbOk, "bbOk"},
        {form.bbCancel, "bbCancel"}, {form.Memo1, "Memo1"},
    };
    for (const auto& [member, name] : members)
        if (member == focused)
            layout.focus = QString::fromLatin1(name);
    return layout;
}

TEST(MensagemTest, EachKindShowsItsCaptionButtonsPictureAndFocus)
{
    const QString ok = QStringLiteral("&OK");
    const QString cancelar = QStringLiteral("&Cancelar");
    const struct {
        const char* name;
        TTipoMensagens kinds;
        Layout expected;
    } cases[] = {
        {"Informacao", Informacao, {QStringLiteral("Mensagem de Informação"), {{ok, 300}}, {"ImgInfo"}, "bbOk"}},
        {"ResAEC",
         ResAEC,
         {QStringLiteral("Atenção"),
          {{QStringLiteral("&Alterar"), 133}, {QStringLiteral("&Excluir"), 216}, {cancelar, 300}},
          {"ImgResAEC"},
          "bbSim"}},
        {"Gravacao",
         Gravacao,
         {QStringLiteral("Mensagem Confirma Gravação"),
          {{QStringLiteral("&Sim"), 133}, {QStringLiteral("&Não"), 216}, {cancelar, 300}},
          {"ImgGrav"},
          "bbCancel"}},
        {"ResAC",
         ResAC,
         {QStringLiteral("Atenção"), {{QStringLiteral("&Alterar"), 216}, {cancelar, 300}}, {"ImgResAEC"}, "bbCancel"}},
        // Kinds apply in enumeration order, each copying the lefts the earlier one left: under
        // Gravacao "Sim" takes the left of "Não", which Exclusao had moved to 300.
        {"Exclusao+Gravacao",
         Exclusao + Gravacao,
         {QStringLiteral("Mensagem Confirma Gravação"),
          {{QStringLiteral("&Sim"), 300}, {QStringLiteral("&Não"), 216}, {cancelar, 300}},
          {"ImgExc", "ImgGrav"},
          "bbCancel"}},
        // No layout of its own: the design state, in which only the text can take the focus.
        {"Erro", Erro, {QStringLiteral("Confirmar Exclusão de Arquivos"), {}, {}, "Memo1"}},
    };
    // Escape answers mrCancel for every kind, including Informacao, which shows no Cancelar
    // button.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Layout shown;
        EXPECT_EQ(mensagem(QStringLiteral("Uma linha."), c.kinds,
                           [&](TFormMens& form) {
                               shown = layoutOf(form);
                               pressKey(Qt::Key_Escape);
                           }),
                  mrCancel);
        EXPECT_EQ(shown, c.expected);
    }
}

TEST(MensagemTest, TheAnswerFollowsTheButtonNotItsCaption)
{
    // Return goes to the focused button, so its answer depends on where each kind puts the focus.
    const Act enter = [](TFormMens&) { pressKey(Qt::Key_Return); };
    const Act escape = [](TFormMens&) { pressKey(Qt::Key_Escape); };
    // Clicking into the text first makes Return start from the memo rather than from a button.
    const Act enterInText = [](TFormMens& form) {
        clickIntoText(form);
        pressKey(Qt::Key_Return);
    };
    const struct {
        const char* name;
        TTipoMensagens kinds;
        Act act;
        int expected;
    } cases[] = {
        {"Informacao, Enter", Informacao, enter, mrOk},
        {"Informacao, Escape", Informacao, escape, mrCancel},
        {"Informacao, close box", Informacao, [](TFormMens& form) { form.close(); }, mrCancel},
        {"Informacao, Enter in the text", Informacao, enterInText, mrOk},
        {"Gravacao, Enter", Gravacao, enter, mrCancel},
        {"Gravacao, Enter in the text", Gravacao, enterInText, mrYes},
        {"Gravacao+Informacao, Enter in the text: Sim before OK", Gravacao + Informacao, enterInText, mrYes},
        {"ResAC, Enter in the text", ResAC, enterInText, mrYes},
        {"ResAEC, Enter", ResAEC, enter, mrYes},
        {"ResAEC, click Excluir", ResAEC, [](TFormMens& form) { QTest::mouseClick(form.bbNao, Qt::LeftButton); }, mrNo},
        // An accelerator animates the click: the answer comes a moment later.
        {"ResAEC, Alt+E", ResAEC, [](TFormMens&) { pressKey(Qt::Key_E, Qt::AltModifier); }, mrNo},
        // The design state: Enter in the text has no button to press, only Escape ends it.
        {"Erro, Enter then Escape", Erro,
         [&](TFormMens& form) {
             // The window must still be open after Enter before Escape closes it.
             enterInText(form);
             EXPECT_TRUE(form.isVisible());
             escape(form);
         },
         mrCancel},
    };
    // For example, "Gravacao, Enter" gives mrCancel because that kind focuses bbCancel, while
    // Enter from the text gives mrYes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mensagem(QStringLiteral("Pergunta?"), c.kinds, c.act), c.expected);
    }
}

// Every button of every kind answers its accelerator, with Alt and, from the focused button, alone;
// the captions are given twice (at creation and by the kind), which once lost the accelerators.
TEST(MensagemTest, EveryButtonAnswersItsLetterWithAndWithoutAlt)
{
    // The letter is the one marked by "&" in the caption the kind gives the button, for example A
    // for "&Alterar".
    const struct {
        const char* name;
        TTipoMensagens kind;
        Qt::Key letter;
        int expected;
    } cases[] = {
        {"Confirmacao Sim", Confirmacao, Qt::Key_S, mrYes},    {"Confirmacao Nao", Confirmacao, Qt::Key_N, mrNo},
        {"Exclusao Sim", Exclusao, Qt::Key_S, mrYes},          {"Exclusao Nao", Exclusao, Qt::Key_N, mrNo},
        {"Gravacao Sim", Gravacao, Qt::Key_S, mrYes},          {"Gravacao Nao", Gravacao, Qt::Key_N, mrNo},
        {"Gravacao Cancelar", Gravacao, Qt::Key_C, mrCancel},  {"Informacao OK", Informacao, Qt::Key_O, mrOk},
        {"Advertencia OK", Advertencia, Qt::Key_O, mrOk},      {"ResAC Alterar", ResAC, Qt::Key_A, mrYes},
        {"ResAC Cancelar", ResAC, Qt::Key_C, mrCancel},        {"ResAEC Alterar", ResAEC, Qt::Key_A, mrYes},
        {"ResAEC Excluir", ResAEC, Qt::Key_E, mrNo},           {"ResAEC Cancelar", ResAEC, Qt::Key_C, mrCancel},
    };
    for (const auto& c : cases) {
        // Each letter is sent once with Alt and once with no modifier.
        for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers()}) {
            SCOPED_TRACE(std::string(c.name) + (modifiers ? " with Alt" : " alone"));
            EXPECT_EQ(mensagem(QStringLiteral("Pergunta?"), c.kind,
                               [&](TFormMens&) { pressKey(c.letter, modifiers); }),
                      c.expected);
        }
    }
}

// A letter no button has answers nothing, and a letter typed into the text is only a letter.
TEST(MensagemTest, OnlyAButtonsLetterFromAButtonAnswers)
{
    // X belongs to no button, and S typed into the read-only text must not trigger Sim.
    EXPECT_EQ(mensagem(QStringLiteral("Pergunta?"), Confirmacao,
                       [](TFormMens& form) {
                           pressKey(Qt::Key_X);
                           clickIntoText(form);
                           pressKey(Qt::Key_S);
                           // Leaves time for an animated accelerator click to land, so the
                           // visibility check would catch it.
                           QTest::qWait(50);
                           EXPECT_TRUE(form.isVisible());
                           pressKey(Qt::Key_Escape);
                       }),
              mrCancel);
}

// The button the window starts on shows that it has the focus, under a dark palette too.
TEST(MensagemTest, TheFocusButtonShowsItsFocus)
{
    mensagem(QStringLiteral("Pergunta?"), Confirmacao, [](TFormMens& form) {
        // Confirmacao starts with the focus on bbNao.
        ASSERT_EQ(QApplication::focusWidget(), form.bbNao);
        const QImage focused = form.bbNao->grab().toImage();
        // The same button is grabbed again after the focus moves away; the two images must differ.
        form.bbSim->setFocus();
        const QImage unfocused = form.bbNao->grab().toImage();
        EXPECT_NE(focused, unfocused);
        pressKey(Qt::Key_Escape);
    });
}

TEST(MensagemTest, MoreThanSevenShownLinesGetAScrollBar)
{
    // One block of 150 words joined by spaces, long enough to wrap past eight shown lines.
    const QString paragraph = QStringLiteral("palavra ").repeated(150).trimmed();
    const struct {
        const char* name;
        QString text;
        bool scrollBar;
    } cases[] = {
        {"one line", QStringLiteral("Documento gravado com sucesso!"), false},
        {"7 lines", QStringLiteral("1\n2\n3\n4\n5\n6\n7"), false},
        {"7 lines and an empty last one", QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n"), false},
        {"8 lines", QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"), true},
        {"one paragraph wrapped", paragraph, true},
    };
    // Seven lines show with no bar, and so do seven with a trailing CRLF; an eighth line brings
    // the scroll bar.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mensagem(c.text, Informacao, [&](TFormMens& form) {
            if (c.text == paragraph) {
                EXPECT_EQ(form.Memo1->document()->blockCount(), 1);
                EXPECT_GE(form.Memo1->displayedLineCount(), 8);
            }
            EXPECT_EQ(form.Memo1->verticalScrollBar()->isVisible(), c.scrollBar);
            // The memo stores CRLF line breaks as plain LF.
            EXPECT_EQ(form.Memo1->text(), QString(c.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            pressKey(Qt::Key_Escape);
        });
    }
}

TEST(MensagemTest, TheWindowIsAFixedToolWindowInTheMiddleOfTheScreen)
{
    mensagem(QStringLiteral("Listagem vazia!"), Informacao, [](TFormMens& form) {
        EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
        EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // The size is fixed, since minimum equals maximum.
        EXPECT_EQ(form.size(), QSize(377, 158));
        EXPECT_EQ(form.minimumSize(), form.maximumSize());
        EXPECT_TRUE(form.keyPreview());
        const QPoint middle = form.screen()->availableGeometry().center();
        // The frame's centre is within 2 pixels (Manhattan) of the centre of the screen's
        // available area.
        EXPECT_LE((form.frameGeometry().center() - middle).manhattanLength(), 2);

        // Starting at x 48, the memo runs 329 pixels to the window's right edge at 377 and ends at
        // y 126, above the buttons at 130.
        EXPECT_EQ(form.Memo1->geometry(), QRect(48, 8, 329, 118));
        EXPECT_TRUE(form.Memo1->readOnly());
        EXPECT_EQ(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(form.Memo1->frameShape(), QFrame::NoFrame);
        EXPECT_TRUE(form.Timer1->isActive());
        EXPECT_EQ(form.Timer1->interval(), 1000);
        EXPECT_FALSE(form.bbOk->isHidden());
        EXPECT_TRUE(form.bbSim->isHidden());
        // Clicking OK ends the modal loop so that mensagem can check the release.
        form.bbOk->click();
    });
}

// An error that leaves the modal loop (thrown by code that no event handler guards) still releases
// the window before it travels on.
TEST(MensagemTest, AnErrorInsideTheModalLoopStillReleasesTheWindow)
{
    QPointer<TFormMens> shown;
    // The watcher throws from inside the modal loop, so the exception travels out through
    // Mensagem.
    ModalWatcher watcher([&](QWidget& window) {
        shown = dynamic_cast<TFormMens*>(&window);
        throw std::runtime_error("falhou durante a mensagem");
    });
    EXPECT_THROW(Mensagem(QStringLiteral("Erro"), Informacao), std::runtime_error);
    EXPECT_FALSE(watcher.seen().empty());
    EXPECT_EQ(FormMens, nullptr);
    EXPECT_TRUE(shown.isNull());
    // No modal window may remain active once the exception has left.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
