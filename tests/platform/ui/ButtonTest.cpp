#include "BitBtn.h"
#include "Colors.h"
#include "DatasetError.h"
#include "Edit.h"
#include "Form.h"
#include "ModalWatcher.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A window with an edit box and a button captioned "&Selecionar", shown and active, the box focused.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit->setGeometry(10, 10, 100, 24);
        button->setGeometry(10, 40, 100, 24);
        button->setCaption(QStringLiteral("&Selecionar"));
        button->OnClick = [this](QObject*) { ++clicks; };
        form.resize(200, 80);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        edit->setFocus();
    }

    void pressAltS() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier); }
    // The click of an accelerator comes right after its key press has been handled.
    bool clickedTimes(int expected)
    {
        return QTest::qWaitFor([&] { return clicks == expected; }, 1000) && !button->isDown();
    }

    Form form;
    Edit* edit = new Edit(&form);
    BitBtn* button = new BitBtn(&form);
    int clicks = 0;
};

TEST_F(ButtonTest, EveryPressOfTheAcceleratorClicksOnceEvenInQuickSuccession)
{
    pressAltS();
    pressAltS();
    EXPECT_TRUE(clickedTimes(2));
    pressAltS();
    EXPECT_TRUE(clickedTimes(3));
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST_F(ButtonTest, TheAcceleratorStillClicksAfterItsHandlerShowedAWindowOrAnError)
{
    ModalWatcher watcher;
    button->OnClick = [this](QObject*) {
        ++clicks;
        if (clicks == 1) {
            Form dialog;
            dialog.showModal();
        } else if (clicks == 2) {
            throw DatasetError(QStringLiteral("Informe o cliente"));
        }
    };
    for (int expected = 1; expected <= 4; ++expected) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        pressAltS();
        EXPECT_TRUE(clickedTimes(expected)) << "press " << expected;
    }
    EXPECT_EQ(watcher.seen().size(), 2u);
}

// A clerk who holds Alt+S a little long gets one selection, not one per repeat of the held key.
TEST_F(ButtonTest, AHeldAcceleratorClicksOnce)
{
    QWidget* focused = QApplication::focusWidget();
    const QString s = QStringLiteral("s");
    QTest::simulateEvent(focused, true, Qt::Key_S, Qt::AltModifier, s, false);
    for (int repeat = 0; repeat < 3; ++repeat)
        QTest::simulateEvent(focused, true, Qt::Key_S, Qt::AltModifier, s, true);
    QTest::simulateEvent(focused, false, Qt::Key_S, Qt::AltModifier, s, false);

    EXPECT_TRUE(clickedTimes(1));
    QTest::qWait(50);
    EXPECT_EQ(clicks, 1);
    pressAltS();
    EXPECT_TRUE(clickedTimes(2));
}

TEST_F(ButtonTest, ADisabledButtonIgnoresItsAccelerator)
{
    button->setEnabled(false);
    pressAltS();
    QTest::qWait(50);
    EXPECT_EQ(clicks, 0);
}

// Taking the focus can run a window before the press reaches the button (leaving a code box opens its
// search list); that window gets the release, and the button must not wait for it drawn down.
TEST_F(ButtonTest, APressWhoseReleaseWentToAnotherWindowLeavesTheButtonUpAndUnclicked)
{
    Form other;
    other.resize(100, 40);
    edit->OnExit = [&](QObject*) { QTest::mouseRelease(&other, Qt::LeftButton); };
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(clicks, 0);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isDown());
}

// The captions a button is given one after the other; its accelerator is the last one's.
struct Captions {
    const char* name;
    std::vector<QString> given;
    Qt::Key pressed;
    int clicks;
};

void PrintTo(const Captions& c, std::ostream* out)
{
    *out << c.name;
}

class CaptionTest : public ButtonTest, public ::testing::WithParamInterface<Captions> {};

// A caption given again, unchanged or after another, keeps its accelerator; a replaced one loses it.
TEST_P(CaptionTest, TheAcceleratorIsTheLastCaptionsEveryTime)
{
    for (const QString& caption : GetParam().given)
        button->setCaption(caption);
    QTest::keyClick(edit, GetParam().pressed, Qt::AltModifier);
    QTest::qWait(50);
    EXPECT_EQ(clicks, GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, CaptionTest,
    ::testing::Values(
        Captions{"SameCaptionTwice", {QStringLiteral("&Selecionar")}, Qt::Key_S, 1},
        Captions{"SameCaptionThreeTimes", {QStringLiteral("&Selecionar"), QStringLiteral("&Selecionar")}, Qt::Key_S, 1},
        Captions{"BackToAnEarlierCaption", {QStringLiteral("&Alterar"), QStringLiteral("&Selecionar")}, Qt::Key_S, 1},
        Captions{"ReplacedCaptionLosesItsLetter", {QStringLiteral("&Alterar")}, Qt::Key_S, 0},
        Captions{"ReplacingCaptionGetsItsLetter", {QStringLiteral("&Alterar")}, Qt::Key_A, 1},
        Captions{"AccentedCaption", {QStringLiteral("&Não"), QStringLiteral("&Não")}, Qt::Key_N, 1},
        Captions{"CaptionWithoutAccelerator", {QStringLiteral("Fechar")}, Qt::Key_F, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// A window that asks a question takes the letter alone while a button has the focus; elsewhere, or
// in a box that takes text, a letter is only a letter.
TEST_F(ButtonTest, ALetterPressesItsButtonOnlyInAWindowOfLetterAnswersAndFromAButton)
{
    auto* other = new BitBtn(&form);
    other->setGeometry(120, 40, 70, 24);
    other->setCaption(QStringLiteral("&Não"));
    int others = 0;
    other->OnClick = [&](QObject*) { ++others; };
    other->show();

    other->setFocus();
    QTest::keyClick(other, Qt::Key_S);
    QTest::qWait(50);
    EXPECT_EQ(clicks, 0) << "a window without letter answers";

    form.setLetterAccelerators(true);
    QTest::keyClick(other, Qt::Key_S);
    EXPECT_TRUE(clickedTimes(1));
    QTest::keyClick(other, Qt::Key_N, Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return others == 1; }, 1000));
    QTest::keyClick(other, Qt::Key_X);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_S);
    QTest::qWait(50);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("s"));
}

// The keyboard's place is seen: a focused button has a frame that stands out from its face.
TEST_F(ButtonTest, AFocusedButtonShowsAFrameThatStandsOut)
{
    for (const bool dark : {false, true}) {
        QPalette palette;
        if (dark) {
            palette.setColor(QPalette::Button, QColor(53, 53, 53));
            palette.setColor(QPalette::ButtonText, Qt::white);
            palette.setColor(QPalette::Highlight, QColor(42, 60, 80));
        }
        button->setPalette(palette);
        edit->setFocus();
        const QImage unfocused = button->grab().toImage();
        button->setFocus();
        const QImage focused = button->grab().toImage();
        const QColor face = button->palette().color(QPalette::Button);
        int framePixels = 0;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                if (focused.pixel(x, y) != unfocused.pixel(x, y) &&
                    contrastRatio(focused.pixelColor(x, y), face) >= 3.0)
                    ++framePixels;
        EXPECT_GT(framePixels, 2 * (focused.width() + focused.height())) << (dark ? "dark" : "light");
    }
}

}  // namespace
