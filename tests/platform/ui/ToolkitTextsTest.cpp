#include "QStringPrinter.h"
#include "DateTimePicker.h"
#include "Edit.h"
#include "InputQuery.h"
#include "Memo.h"
#include "ModalWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The texts of the context menu that a right click on `target` opens, read while it is open; the
// menu is closed again. Some widgets open theirs in a loop of its own, others leave it open.
QStringList contextMenuOf(QWidget& target)
{
    QStringList texts;
    bool seen = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || seen)
            return;
        seen = true;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        menu->close();
    });
    look.start(10);
    const QPoint inside = target.rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, target.mapToGlobal(inside));
    QApplication::sendEvent(&target, &event);
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen; }, 5000)) << "no context menu opened";
    return texts;
}

struct MenuCase {
    const char* name;
    // The widget (the test shows it).
    std::function<std::unique_ptr<QWidget>()> make;
    // The widget whose context menu is opened.
    std::function<QWidget&(QWidget&)> target;
    QStringList expected;
};

void PrintTo(const MenuCase& row, std::ostream* out)
{
    *out << row.name;
}

class ToolkitMenuTest : public ::testing::TestWithParam<MenuCase> {};

// The toolkit's own menus speak the program's Portuguese, whatever the machine's language.
TEST_P(ToolkitMenuTest, TheContextMenuIsInPortuguese)
{
    const MenuCase& row = GetParam();
    const std::unique_ptr<QWidget> widget = row.make();
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget->window()));
    EXPECT_EQ(contextMenuOf(row.target(*widget)), row.expected);
}

template <typename W>
std::function<std::unique_ptr<QWidget>()> made()
{
    return [] {
        auto widget = std::make_unique<W>();
        widget->resize(200, 80);
        return widget;
    };
}

QWidget& itself(QWidget& widget)
{
    return widget;
}

// A text box's menu; a text area's differs in an accelerator.
const QStringList kEditMenu = {QStringLiteral("&Desfazer\tCtrl+Z"),      QStringLiteral("&Refazer\tCtrl+Y"),
                               QStringLiteral("Recor&tar\tCtrl+X"),      QStringLiteral("&Copiar\tCtrl+C"),
                               QStringLiteral("C&olar\tCtrl+V"),         QStringLiteral("Excluir"),
                               QStringLiteral("Selecionar tudo\tCtrl+A")};

QStringList menuWith(QStringList menu, int position, const QString& text)
{
    menu[position] = text;
    return menu;
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, ToolkitMenuTest,
    ::testing::Values(MenuCase{"a_text_box", made<Edit>(), itself, kEditMenu},
                      MenuCase{"a_text_area", made<Memo>(),
                               [](QWidget& widget) -> QWidget& { return *static_cast<Memo&>(widget).viewport(); },
                               menuWith(kEditMenu, 4, QStringLiteral("Co&lar\tCtrl+V"))},
                      // The box of the date, and the steps of the day, month or year under the cursor.
                      MenuCase{"a_date_picker", made<DateTimePicker>(), itself,
                               menuWith(kEditMenu, 6, QStringLiteral("&Selecionar tudo")) +
                                   QStringList{QStringLiteral("Pa&sso acima"), QStringLiteral("&Passo &abaixo")}},
                      MenuCase{
                          "a_scroll_bar",
                          [] {
                              auto memo = std::make_unique<Memo>();
                              memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                              memo->resize(200, 80);
                              return memo;
                          },
                          [](QWidget& widget) -> QWidget& { return *static_cast<Memo&>(widget).verticalScrollBar(); },
                          {QStringLiteral("Rolar aqui"), QStringLiteral("Superior"), QStringLiteral("Inferior"),
                           QStringLiteral("Página acima"), QStringLiteral("Página abaixo"),
                           QStringLiteral("Rolar para cima"), QStringLiteral("Rolar para baixo")}}),
    [](const ::testing::TestParamInfo<MenuCase>& row) { return std::string(row.param.name); });

// The one-line question of the program (the grid's column search) answers with the toolkit's
// buttons, in Portuguese.
TEST(ToolkitDialogTest, TheOneLineQuestionHasPortugueseButtons)
{
    QStringList buttons;
    ModalWatcher watcher([&](QWidget& window) {
        if (auto* box = window.findChild<QDialogButtonBox*>())
            for (const QAbstractButton* button : box->buttons())
                buttons << button->text();
        window.close();
    });
    QString value;
    EXPECT_FALSE(InputQuery(QStringLiteral("Busca de Documentos"), QStringLiteral("Informe (o/a) Número."), value));
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancelar")}));
}

// The date pickers' calendar shows its buttons as arrows and values: each has a Portuguese name, for
// the mouse's tip and for screen readers.
TEST(ToolkitDialogTest, TheCalendarOfADatePickerNamesItsButtonsInPortuguese)
{
    DateTimePicker picker;
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    // A click on the picker's arrow pops the calendar up.
    QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(picker.width() - 6, picker.height() / 2));
    ASSERT_NE(picker.calendarWidget(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker.calendarWidget()->isVisible(); }, 5000));
    QStringList names;
    for (const QToolButton* button : picker.calendarWidget()->findChildren<QToolButton*>())
        names << button->toolTip() + u'|' + button->accessibleName();
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Mês anterior|Mês anterior"), QStringLiteral("Próximo mês|Próximo mês"),
                           QStringLiteral("Mês|Mês"), QStringLiteral("Ano|Ano")}));
}

}  // namespace
