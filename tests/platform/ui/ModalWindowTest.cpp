#include "Form.h"
#include "ModalWatcher.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A question answered and a message shown right after it, as "Gerar" does: the message opens before
// the display server has given the window underneath its activation back, and that window must
// still get it back once the message is gone, or its accelerators go nowhere.
TEST(ModalWindowTest, TheWindowUnderneathIsActiveAgainAfterAQuestionAndTheMessageThatFollows)
{
    Form main;
    main.resize(200, 100);
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ModalWatcher watcher;

    {
        Form question;
        question.resize(100, 50);
        question.showModal();
    }
    {
        Form message;
        message.resize(100, 50);
        message.showModal();
    }

    EXPECT_EQ(watcher.seen().size(), 2u);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
}

}  // namespace
