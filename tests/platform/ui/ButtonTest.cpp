#include "BitBtn.h"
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

}  // namespace
