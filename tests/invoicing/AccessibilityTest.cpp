#include "AccessibleWalk.h"
#include "InvoiceListFixture.h"

#include "UnLAvanc.h"
#include "UnMens.h"

#include <QTest>

#include <functional>
#include <set>

namespace {

// What a screen reader met in one window.
struct WindowWalk {
    QString caption;
    QString name;
    QAccessible::Role role = QAccessible::NoRole;
    std::vector<AccessibleControl> controls;
};

// The table of windows below opens each one through what it reaches here.
class AccessibilityTest : public InvoiceListFixture {
public:
    using InvoiceListFixture::tickRows;
    using MainWindowFixture::form;

    void SetUp() override
    {
        InvoiceListFixture::SetUp();
        insert({{.cod = 1, .num = 101}, {.cod = 2, .num = 102}});
        db().exec(item(1, 1, 500, QStringLiteral("2"), QStringLiteral("10")) +
                  item(2, 1, 600, QStringLiteral("1"), QStringLiteral("5")));
        // Every window that opens is walked as it shows, then closed.
        watcher = std::make_unique<ModalWatcher>([this](QWidget& window) {
            walk(window);
            window.close();
        });
    }

    void walk(QWidget& window)
    {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&window);
        walks.push_back(
            {window.windowTitle(), reader->text(QAccessible::Name), reader->role(), focusableControls(window)});
    }

    void listClient7()
    {
        selecionar(QStringLiteral("7"));
        ASSERT_EQ(listed(), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    }

    std::vector<WindowWalk> walks;
};

struct WindowCase {
    const char* name;
    std::function<void(AccessibilityTest&)> open;
    // The program's own windows describe every control; the toolkit's dialogs name theirs only.
    bool described = true;
    // A window waiting modally for an answer is a dialog; the toolkit's error box is an alert.
    QAccessible::Role windowRole = QAccessible::Dialog;
};

void PrintTo(const WindowCase& row, std::ostream* out)
{
    *out << row.name;
}

class EveryWindowTest : public AccessibilityTest, public ::testing::WithParamInterface<WindowCase> {};

// A screen reader is told a window opened, by its caption, and what kind of window it is.
// Walking it, the reader finds every control that takes the focus with a name it can say, one no
// other control of the window has, and a role that tells what the control is.
TEST_P(EveryWindowTest, EveryFocusableControlHasANameAndARole)
{
    const WindowCase& row = GetParam();
    row.open(*this);
    ASSERT_FALSE(walks.empty()) << "no window was walked";
    for (const WindowWalk& window : walks) {
        SCOPED_TRACE(window.caption.toStdString());
        EXPECT_EQ(window.name, window.caption);
        EXPECT_EQ(window.role, row.windowRole);
        EXPECT_FALSE(window.controls.empty());
        std::set<QString> names;
        for (const AccessibleControl& control : window.controls) {
            SCOPED_TRACE((control.className + u' ' + control.name).toStdString());
            EXPECT_TRUE(sayable(control.name));
            EXPECT_TRUE(telling(control.role)) << control.role;
            EXPECT_TRUE(names.insert(control.name).second) << "a second control of this name";
            if (row.described) {
                EXPECT_FALSE(control.description.isEmpty());
            }
        }
    }
}

void messageOf(TTipoMensagens kinds)
{
    Mensagem(QStringLiteral("Documento gravado com sucesso!"), kinds);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EveryWindowTest,
    ::testing::Values(
        WindowCase{"main_window_at_start", [](AccessibilityTest& test) { test.walk(*test.form); }, true,
                   QAccessible::Window},
        WindowCase{"main_window_with_a_list",
                   [](AccessibilityTest& test) {
                       test.listClient7();
                       test.walk(*test.form);
                   },
                   true, QAccessible::Window},
        WindowCase{"preview",
                   [](AccessibilityTest& test) {
                       test.listClient7();
                       test.tickRows({0, 1});
                       test.form->bb_previa->click();
                   }},
        WindowCase{"client_search",
                   [](AccessibilityTest& test) {
                       test.form->EditCli->setFocus();
                       test.form->bbCli->click();
                   }},
        WindowCase{"multi_select_search",
                   [](AccessibilityTest& test) {
                       TFormLAvanc search;
                       FormLAvanc = &search;
                       search.QueryLoc.sql().add(
                           QStringLiteral("select cast('' as varchar(1)) as check, parcod as Código, pardes as "
                                          "Descrição from par where cast(pardes as varchar(254)) like :0 order by "
                                          "pardes limit 50;"));
                       search.QueryLoc.param(0).setText(QStringLiteral("%"));
                       search.QueryLoc.open();
                       for (const char* field : {"check", "Código", "Descrição"})
                           search.DBGridB->addColumn(QString::fromUtf8(field), QString::fromUtf8(field), 100);
                       search.show();
                       if (QTest::qWaitForWindowExposed(&search))
                           test.walk(search);
                       FormLAvanc = nullptr;
                   },
                   true, QAccessible::Window},
        WindowCase{"column_search_question",
                   [](AccessibilityTest& test) {
                       test.listClient7();
                       test.form->DBGrid1TitleClick(test.form->DBGrid1->column(2));
                   },
                   false},
        WindowCase{"error_box", [](AccessibilityTest&) { Application::showErrorMessage(QStringLiteral("Erro")); },
                   false, QAccessible::AlertMessage},
        WindowCase{"message_exclusao", [](AccessibilityTest&) { messageOf(Exclusao); }},
        WindowCase{"message_gravacao", [](AccessibilityTest&) { messageOf(Gravacao); }},
        WindowCase{"message_advertencia", [](AccessibilityTest&) { messageOf(Advertencia); }},
        WindowCase{"message_informacao", [](AccessibilityTest&) { messageOf(Informacao); }},
        WindowCase{"message_confirmacao", [](AccessibilityTest&) { messageOf(Confirmacao); }},
        WindowCase{"message_resac", [](AccessibilityTest&) { messageOf(ResAC); }},
        WindowCase{"message_resaec", [](AccessibilityTest&) { messageOf(ResAEC); }},
        WindowCase{"message_every_kind", [](AccessibilityTest&) { messageOf(TTipoMensagens::fromBits(0xff)); }}),
    [](const ::testing::TestParamInfo<WindowCase>& row) { return std::string(row.param.name); });

// The tick column is drawn as boxes under a blank title or an "X": a screen reader says what they
// mean instead, and follows the ticks.
TEST_F(AccessibilityTest, TheTickColumnSaysWhetherAnInvoiceIsTicked)
{
    listClient7();
    DBGrid& grid = *form->DBGrid1;
    EXPECT_EQ(columnTitleNames(grid).value(0), QStringLiteral("Marcada"));
    EXPECT_EQ(columnTitleNames(grid).value(1), QStringLiteral("Pedido"));
    EXPECT_EQ(columnTitleNames(grid).value(3), QStringLiteral("Número"));
    EXPECT_EQ(cellName(grid, 0, 0), QStringLiteral("não marcada"));
    tickRows({0});
    EXPECT_EQ(cellName(grid, 0, 0), QStringLiteral("marcada"));
    EXPECT_EQ(cellName(grid, 1, 0), QStringLiteral("não marcada"));
    EXPECT_EQ(cellName(grid, 0, 3), QStringLiteral("101"));

    form->DBGrid1TitleClick(grid.column(0));
    EXPECT_EQ(grid.column(0).title(), QStringLiteral("X"));
    EXPECT_EQ(columnTitleNames(grid).value(0), QStringLiteral("Marcada"));
    EXPECT_EQ(cellName(grid, 1, 0), QStringLiteral("marcada"));
}

// The message window's description is its text, which a screen reader reads as the window opens.
TEST_F(AccessibilityTest, TheMessageWindowIsDescribedByItsText)
{
    QString description;
    watcher = std::make_unique<ModalWatcher>([&](QWidget& window) {
        description = QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Description);
        window.close();
    });
    Mensagem(QStringLiteral("Esse cliente não possui Cobrança configurada"), Informacao);
    EXPECT_EQ(description, QStringLiteral("Esse cliente não possui Cobrança configurada"));
}

}  // namespace
