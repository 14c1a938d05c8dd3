#include "InvoiceListFixture.h"

#include "Conversions.h"

#include <QHeaderView>
#include <QInputDialog>

namespace {

// Client 7's invoices as the host may hold them: 101 ordinary, 102 with infinite dates, 103 with a
// NaN total. Each has one item of product 500.
class OddValuesTest : public InvoiceListFixture {
protected:
    void SetUp() override
    {
        InvoiceListFixture::SetUp();
        insert({{.cod = 1, .num = 101, .extras = QStringLiteral("nfvl = 10")},
                {.cod = 2,
                 .num = 102,
                 .emissao = QStringLiteral("-infinity"),
                 .saida = QStringLiteral("infinity"),
                 .extras = QStringLiteral("nfvl = 20")},
                {.cod = 3, .num = 103, .extras = QStringLiteral("nfvl = 'NaN'")}});
        db().exec(item(1, 1, 500, QStringLiteral("1"), QStringLiteral("10")) +
                  item(2, 1, 500, QStringLiteral("2"), QStringLiteral("20")) +
                  item(3, 1, 500, QStringLiteral("3"), QStringLiteral("30")));
    }

    int rowOf(const char* number) const { return static_cast<int>(listed().indexOf(QString::fromLatin1(number))); }
    QString cell(int row, int column) const { return form->DBGrid1->model()->index(row, column).data().toString(); }

    void tick(std::initializer_list<const char*> numbers)
    {
        for (const char* number : numbers)
            doubleClickRow(rowOf(number));
    }

    void gerar() { form->bb_gerar->click(); }

    QString scalar(const QString& sql) const { return db().scalar(sql); }
    void expectNothingWritten() const
    {
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from pv")), QStringLiteral("0"));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from pvi")), QStringLiteral("0"));
    }
};

TEST_F(OddValuesTest, EveryInvoiceIsListedAndTheGridShowsTheServersText)
{
    selecionar(QStringLiteral("7"));

    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(listed().size(), 3);
    EXPECT_EQ(listed("nfdtsai").at(rowOf("102")), QStringLiteral("infinity"));
    // Columns 5 and 9 of the grid: "Dt.Emissão" and "Valor". The date that cannot be read sorts last.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("101"), QStringLiteral("103"), QStringLiteral("102")}));
    EXPECT_EQ(cell(rowOf("101"), 5), QStringLiteral("10/03/2025"));
    EXPECT_EQ(cell(rowOf("102"), 5), QStringLiteral("-infinity"));
    EXPECT_EQ(cell(rowOf("103"), 9), QStringLiteral("NaN"));
    EXPECT_EQ(cell(rowOf("101"), 9), QStringLiteral("10,00"));
    form->DBGrid1->grab();  // painting every cell raises nothing either
    QApplication::processEvents();
    EXPECT_TRUE(messages().empty());
}

// An invoice whose exit date is infinite is still found by its emission date, and the other way round.
TEST_F(OddValuesTest, APeriodOnOneDateListsInvoicesWhoseOtherDateIsOdd)
{
    db().exec(
        Nota{.cod = 4, .num = 104, .emissao = QStringLiteral("infinity"), .saida = QStringLiteral("2025-03-12")}.sql());
    form->CBQQData->setChecked(false);
    form->DTPDe->setValue(Conversions::naiveDateTime(QDate(2025, 3, 1)));
    form->DTPAte->setValue(Conversions::naiveDateTime(QDate(2025, 3, 31)));

    form->cbData->setItemIndex(0);
    selecionar(QStringLiteral("7"));
    EXPECT_EQ(listed().size(), 2);
    EXPECT_TRUE(listed().contains(QStringLiteral("101")) && listed().contains(QStringLiteral("103")));

    form->cbData->setItemIndex(1);
    selecionar(QStringLiteral("7"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("104")});
    EXPECT_EQ(cell(0, 5), QStringLiteral("infinity"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(OddValuesTest, TickAllAndTheSearchPassTheOddRowsBy)
{
    selecionar(QStringLiteral("7"));
    const QHeaderView* header = form->DBGrid1->horizontalHeader();
    const auto clickTitle = [&](int column) {
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
    };

    clickTitle(0);
    EXPECT_EQ(ticked().size(), 3);

    // The search on "Dt.Emissão" compares dates: the infinite one matches no typed date.
    lista().setRecNo(2);
    watcher = std::make_unique<ModalWatcher>([](QWidget& window) {
        if (auto* dialog = qobject_cast<QInputDialog*>(&window)) {
            dialog->setTextValue(QStringLiteral("10/03/2025"));
            dialog->accept();
        } else {
            window.close();
        }
    });
    clickTitle(5);
    EXPECT_EQ(lista().fieldByName(QStringLiteral("nfnum")).asInteger(), 101);
    EXPECT_EQ(messages(), std::vector<QString>{QString()});  // the search dialog, no message
}

// The run reads neither date of an invoice: infinite dates do not keep it out of an order.
TEST_F(OddValuesTest, AnInvoiceWithInfiniteDatesIsGroupedLikeAnyOther)
{
    selecionar(QStringLiteral("7"));
    tick({"101", "102"});

    gerar();

    EXPECT_EQ(messages(), std::vector<QString>{gravadoComSucesso()});
    EXPECT_EQ(scalar(QStringLiteral("select pvvltotal from pv")), QStringLiteral("30.0000"));
    EXPECT_EQ(listed().size(), 3);
}

struct OddInvoiceCase {
    const char* name;
    const char* setUp;  // what makes the ticked invoice 103 odd, beyond its NaN total
    QString message;    // %1: the row of invoice 103 in the list
};

void PrintTo(const OddInvoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

// Ticking an invoice whose total cannot be read is no error; the ticked sum is only unknown.
TEST_F(OddValuesTest, TickingAnUnreadableTotalLeavesTheSumUnknown)
{
    selecionar(QStringLiteral("7"));
    tick({"101"});
    EXPECT_EQ(form->StatusBar1->panelText(0), QStringLiteral("1 nota marcada - Valor 10,00"));
    tick({"103"});
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(form->StatusBar1->panelText(0), QStringLiteral("2 notas marcadas - Valor desconhecido"));
}

class OddInvoiceGenerationTest : public OddValuesTest, public ::testing::WithParamInterface<OddInvoiceCase> {};

// The run stops at the first value it cannot use, naming it, and its transaction leaves nothing.
TEST_P(OddInvoiceGenerationTest, StopsWithAMessageNamingTheFieldAndWritesNothing)
{
    const OddInvoiceCase& c = GetParam();
    db().exec(QString::fromUtf8(c.setUp));
    selecionar(QStringLiteral("7"));
    const QString row = QString::number(rowOf("103") + 1);
    tick({"101", "103"});

    gerar();

    EXPECT_EQ(messages(), std::vector<QString>{c.message.arg(row)});
    expectNothingWritten();
    EXPECT_FALSE(DM->FDConnection1.inTransaction());
    EXPECT_EQ(listed().size(), 3);
    EXPECT_EQ(ticked(), (QStringList{QStringLiteral("101"), QStringLiteral("103")}));
}

// The preview reads the same values and stops at the same one, with the same message; the list is
// left as it was.
TEST_P(OddInvoiceGenerationTest, ThePreviewStopsWithTheSameMessageAndKeepsTheTicks)
{
    const OddInvoiceCase& c = GetParam();
    db().exec(QString::fromUtf8(c.setUp));
    selecionar(QStringLiteral("7"));
    const QString row = QString::number(rowOf("103") + 1);
    tick({"101", "103"});

    form->bb_previa->click();

    EXPECT_EQ(messages(), std::vector<QString>{c.message.arg(row)});
    expectNothingWritten();
    EXPECT_EQ(scalar(QStringLiteral("select is_called from pv_pvcod_seq")), QStringLiteral("f"));
    EXPECT_FALSE(lista().filtered());
    EXPECT_EQ(ticked(), (QStringList{QStringLiteral("101"), QStringLiteral("103")}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OddInvoiceGenerationTest,
    ::testing::Values(
        OddInvoiceCase{
            "NaNTotal", "select 1",
            QStringLiteral(
                "Erro na nota 103:\nO valor 'NaN' do campo nfvl, na linha %1, não pode ser lido como número.")},
        OddInvoiceCase{
            "NaNGrossWeight", "update nf set nfvl = 30, nfpesobruto = 'NaN' where nfcod = 3",
            QStringLiteral(
                "Erro na nota 103:\nO valor 'NaN' do campo nfpesobruto, na linha %1, não pode ser lido como número.")},
        // Of a product of its own, so the item opens an order line, which copies its dates.
        OddInvoiceCase{"ItemWithInfiniteDate",
                       "update nf set nfvl = 30 where nfcod = 3; "
                       "update nfi set nficadhorario = 'infinity', nfiprocod = 600 where nfinfcod = 3",
                       QStringLiteral("Erro no item da nota 103, produto 600:\nO valor 'infinity' do campo "
                                      "nficadhorario, na linha 1, não pode ser lido como "
                                      "data e hora.")},
        OddInvoiceCase{"ItemWithNaNQuantity",
                       "update nf set nfvl = 30 where nfcod = 3; update nfi set nfiqtde = 'NaN' where nfinfcod = 3",
                       QStringLiteral("Erro no item da nota 103, produto 500:\nO valor 'NaN' do campo nfiqtde, na "
                                      "linha 1, não pode ser lido como número.")}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
