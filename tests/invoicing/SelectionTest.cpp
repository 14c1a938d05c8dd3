/*
 * Tests how the invoice window selects one client's invoices. Each test sets the any-date box, the
 * date-kind combo and the from/to pickers, then calls selecionar with the client-code text. It
 * then checks the messages shown, the statement and parameters of lista(), and the rows listed or
 * ticked. Tests that need rows seed them with insert first. The cases cover the exact statement,
 * six period modes, leading zeros, refused codes, reselection and a statement the server rejects.
 */
#include "Conversions.h"
#include "InvoiceListFixture.h"

namespace {

using SelectionTest = InvoiceListFixture;

// Midnight of the given day, as a naive date-time, so a picker gets no time of day unless a test
// adds one.
QDateTime dia(int year, int month, int day)
{
    return Conversions::naiveDateTime(QDate(year, month, day));
}

TEST_F(SelectionTest, TheStatementIsTheFixedLinesWithPeriodAndClientAsParameters)
{
    form->CBQQData->setChecked(false);
    form->cbData->setItemIndex(0);
    form->DTPDe->setValue(dia(2025, 3, 1));
    form->DTPAte->setValue(Conversions::naiveDateTime(QDate(2025, 3, 21), QTime(17, 45)));
    selecionar(QStringLiteral("123"));

    EXPECT_TRUE(messages().empty());
    const QStringList expected = {
        QStringLiteral("select "),
        QStringLiteral("0 as ativo, parcod, pardes, cast(nfobs as Character Varying(254)) as nfobs,"),
        QStringLiteral(" * "),
        QStringLiteral("from nf "),
        QStringLiteral("join par on parcod = nfparcod "),
        QStringLiteral("join opnf on nfopnfcod = opnfcod and opnfsta = 'G'"),
        QStringLiteral("and date(nfdtemi) between :0 and :1"),
        QStringLiteral("and nfparcod=:2"),
    };
    EXPECT_EQ(lista().sql().lines(), expected);
    // The statement compares date(nfdtemi), so only the date parts of the bound values matter; the
    // 17:45 in the "to" picker still binds as 21 March.
    EXPECT_EQ(lista().param(0).value().toDateTime().date(), QDate(2025, 3, 1));
    EXPECT_EQ(lista().param(1).value().toDateTime().date(), QDate(2025, 3, 21));
    EXPECT_EQ(lista().param(2).value().toInt(), 123);
    EXPECT_TRUE(lista().active());
}

// One row of the period suite. By the expected results, comboIndex 0 filters on emission date and
// 1 on exit date.
struct PeriodCase {
    const char* name;
    bool anyDate;
    int comboIndex;  // -1: the letter S typed into the combo box
    QDateTime from;
    QDateTime to;
    QStringList expected;  // invoice numbers, sorted
};

class PeriodTest : public InvoiceListFixture, public ::testing::WithParamInterface<PeriodCase> {};

// Emitted 1, 10 and 31 March and 1 April; 103 left on 20 March; 104 has no exit date; 105 is of a
// fiscal operation that is not grouped and 106 belongs to another client: neither is ever listed.
TEST_P(PeriodTest, SelectsTheClientsGroupableInvoicesOfThePeriod)
{
    // With client "7", 105 (operation 2) and 106 (client 9) are excluded by the joins and the
    // client filter. By emission from 1 March 00:00 to 31 March 23:59:59, 101, 102 and 103 are
    // listed and 104 (1 April) is not. By exit date, 102 (2 April) and 104 (no exit date) drop
    // out.
    insert({{.cod = 1, .num = 101, .emissao = QStringLiteral("2025-03-01"), .saida = QStringLiteral("2025-03-02")},
            {.cod = 2, .num = 102, .emissao = QStringLiteral("2025-03-10"), .saida = QStringLiteral("2025-04-02")},
            {.cod = 3, .num = 103, .emissao = QStringLiteral("2025-03-31"), .saida = QStringLiteral("2025-03-20")},
            {.cod = 4, .num = 104, .emissao = QStringLiteral("2025-04-01")},
            {.cod = 5, .num = 105, .operacao = 2, .emissao = QStringLiteral("2025-03-10")},
            {.cod = 6, .num = 106, .cliente = 9, .emissao = QStringLiteral("2025-03-10")}});
    const PeriodCase& c = GetParam();
    form->CBQQData->setChecked(c.anyDate);
    if (c.comboIndex >= 0) {
        form->cbData->setItemIndex(c.comboIndex);
    } else {
        // Keyboard path: the combo needs focus for the key to reach it, and the check confirms the
        // letter landed on the exit-date item.
        form->cbData->setFocus();
        QTest::keyClick(form->cbData, Qt::Key_S);
        EXPECT_EQ(form->cbData->text(), QStringLiteral("Dt.Saída"));
    }
    form->DTPDe->setValue(c.from);
    form->DTPAte->setValue(c.to);

    selecionar(QStringLiteral("7"));

    EXPECT_TRUE(messages().empty());
    QStringList numbers = listed();
    numbers.sort();
    EXPECT_EQ(numbers, c.expected);
    // The statement selects 0 as ativo, so every listed row starts unticked.
    EXPECT_EQ(listed(QStringLiteral("ativo")), QStringList(numbers.size(), QStringLiteral("0")));
}

// The last second of 31 March, so the emission cases keep 103, which was emitted that day.
const QDateTime lateOnTheLastDay = Conversions::naiveDateTime(QDate(2025, 3, 31), QTime(23, 59, 59));

// In EmissionTimeOfDayIgnored, "from" (10 March 18:00) is later than "to" (10 March 00:00), yet
// 102 is listed because only dates are compared.
INSTANTIATE_TEST_SUITE_P(
    Modes, PeriodTest,
    ::testing::Values(
        PeriodCase{"EmissionBothBoundsInclusive", false, 0, dia(2025, 3, 1), lateOnTheLastDay, {"101", "102", "103"}},
        PeriodCase{"EmissionTimeOfDayIgnored",
                   false,
                   0,
                   Conversions::naiveDateTime(QDate(2025, 3, 10), QTime(18, 0)),
                   dia(2025, 3, 10),
                   {"102"}},
        PeriodCase{"ExitDateWithoutExitDateDropsOut", false, 1, dia(2025, 3, 1), lateOnTheLastDay, {"101", "103"}},
        PeriodCase{"AnyDateIgnoresThePickers", true, 0, dia(2030, 1, 1), dia(2030, 1, 2), {"101", "102", "103", "104"}},
        PeriodCase{"ATypedLetterPicksTheExitDateAndKeepsThePeriod",
                   false,
                   -1,
                   dia(2025, 3, 1),
                   lateOnTheLastDay,
                   {"101", "103"}},
        PeriodCase{"FromAfterToListsNothing", false, 0, dia(2025, 3, 31), dia(2025, 3, 1), {}}),
    [](const auto& row) { return std::string(row.param.name); });

// "007" is read as client 7, so only 101 is listed and 102 (client 9) is not.
TEST_F(SelectionTest, LeadingZerosInTheClientCodeAreAccepted)
{
    insert({{.cod = 1, .num = 101}, {.cod = 2, .num = 102, .cliente = 9}});
    selecionar(QStringLiteral("007"));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(listed(), QStringList{QStringLiteral("101")});
}

class BadClientCodeTest : public InvoiceListFixture, public ::testing::WithParamInterface<const char*> {};

// Whatever else is in the box, nothing is listed and the clerk is put back into it.
TEST_P(BadClientCodeTest, IsRefusedWithTheFocusOnTheBoxAndTheListKept)
{
    insert({{.cod = 1, .num = 101}, {.cod = 2, .num = 102, .cliente = 9}});
    // A valid selection with 101 ticked and focus on Gerar comes first, so the test can see that a
    // refusal keeps both and moves focus back.
    selecionar(QStringLiteral("7"));
    doubleClickRow(0);
    ASSERT_EQ(ticked(), QStringList{QStringLiteral("101")});
    form->bb_gerar->setFocus();

    selecionar(QString::fromUtf8(GetParam()));

    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("Informe o cliente.")});
    // The window's focus, where the keyboard goes once the error box is gone.
    EXPECT_EQ(form->focusWidget(), form->EditCli);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("101")});
    EXPECT_EQ(ticked(), QStringList{QStringLiteral("101")});
}

INSTANTIATE_TEST_SUITE_P(Codes, BadClientCodeTest,
                         ::testing::Values("", "0", "000", "-7", "1,5", "7 or 1=1", "$10", " 7", "99999999999"));

TEST_F(SelectionTest, ASecondSelectionComesBackUnticked)
{
    insert({{.cod = 1, .num = 101}, {.cod = 2, .num = 102}});
    selecionar(QStringLiteral("7"));
    tickRows({0, 1});
    ASSERT_EQ(ticked().size(), 2);

    // Selecting again re-reads the rows, so ticks from the first selection do not survive.
    selecionar(QStringLiteral("7"));

    EXPECT_EQ(listed().size(), 2);
    EXPECT_TRUE(ticked().isEmpty());
}

TEST_F(SelectionTest, AStatementTheServerRefusesLeavesTheListClosed)
{
    insert({{.cod = 1, .num = 101}});
    selecionar(QStringLiteral("7"));
    ASSERT_TRUE(lista().active());
    // With opnfsta renamed, the next statement's join on it fails on the server. The column is
    // renamed back before any assertion, so a failed assertion cannot leave the schema changed for
    // later tests.
    db().exec(QStringLiteral("alter table opnf rename column opnfsta to opnfsituacao"));

    selecionar(QStringLiteral("7"));
    db().exec(QStringLiteral("alter table opnf rename column opnfsituacao to opnfsta"));

    // Exactly one message, which names the missing column, and the list and grid end up empty.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("opnfsta"))) << messages()[0].toStdString();
    EXPECT_FALSE(lista().active());
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 0);
}

}  // namespace
