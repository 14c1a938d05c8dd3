#include "InvoiceListFixture.h"

#include "Contrast.h"

#include <QHeaderView>

namespace {

constexpr int kColunaDoPedido = 1;

// Client 7's invoices 101 to 104 of company 1, one item each; earlier orders are written by hand.
class EarlierOrdersColumnTest : public InvoiceListFixture {
protected:
    void SetUp() override
    {
        InvoiceListFixture::SetUp();
        insert({{.cod = 1, .num = 101}, {.cod = 2, .num = 102}, {.cod = 3, .num = 103}, {.cod = 4, .num = 104}});
        for (int cod = 1; cod <= 4; ++cod)
            db().exec(item(cod, 1, 500, QStringLiteral("1"), QStringLiteral("10")));
    }

    static void pedido(int numero, int cliente, const char* notas)
    {
        db().exec(QStringLiteral("insert into pv (pvcod, pvcliparcod, pvempparcod, pvobsnf) values (%1, %2, 1, "
                                 "'Notas Agrupadas - %3')")
                      .arg(numero)
                      .arg(cliente)
                      .arg(QString::fromLatin1(notas)));
    }

    // The list as the clerk sees it once its column was read, a moment after it opened.
    void listar()
    {
        selecionar(QStringLiteral("7"));
        QTest::qWait(400);
    }

    QString celula(int row, int column) const { return form->DBGrid1->model()->index(row, column).data().toString(); }
    QStringList colunaDoPedido() const
    {
        QStringList valores;
        for (int row = 0; row < form->DBGrid1->model()->rowCount(); ++row)
            valores << celula(row, kColunaDoPedido);
        return valores;
    }
    void soNaoAgrupadas(bool on) { form->CBSoNaoAgrupadas->setChecked(on); }
    QString observacaoDoUltimoPedido() const
    {
        return db().scalar(
            QStringLiteral("select pvobsnf from pv where pvcod = (select last_value from pv_pvcod_seq)"));
    }
};

// The same rule as the question before "Gerar": this program's orders of the client naming the
// number, for the invoice's company.
TEST_F(EarlierOrdersColumnTest, ShowsTheEarlierOrdersOfTheClientThatNameEachInvoice)
{
    pedido(3117, 7, "101, 102, ");
    pedido(3120, 7, "102, ");
    pedido(3130, 9, "103, ");  // another client's order naming the same number
    pedido(3140, 7, "104, ");
    db().exec(QStringLiteral("delete from pv where pvcod = 3140"));  // deleted since
    listar();
    EXPECT_EQ(listed(), (QStringList{"101", "102", "103", "104"}));
    EXPECT_EQ(colunaDoPedido(), (QStringList{"3117", "3117, 3120", "", ""}));
    EXPECT_EQ(form->DBGrid1->column(kColunaDoPedido).title(), QStringLiteral("Pedido"));
    EXPECT_TRUE(messages().empty());
}

// Grouped rows are drawn in a muted colour that still reads; a ticked one keeps the tick's colours.
TEST_F(EarlierOrdersColumnTest, AGroupedInvoiceIsMutedAndStillReadable)
{
    pedido(3117, 7, "102, ");
    listar();
    const auto textoDaCelula = [this](int row) {
        const QRect cell = form->DBGrid1->visualRect(form->DBGrid1->model()->index(row, 3));
        return form->DBGrid1->viewport()->grab().toImage().copy(cell);
    };
    const QColor fundo = form->DBGrid1->palette().color(QPalette::Base);
    const double normal = strongestContrast(textoDaCelula(3), fundo);
    const double esmaecida = strongestContrast(textoDaCelula(1), fundo);
    EXPECT_LT(esmaecida, normal);
    EXPECT_GE(esmaecida, 4.5);
}

// "Só não agrupadas" hides the grouped invoices, and unticks them: what is ticked is what is seen.
TEST_F(EarlierOrdersColumnTest, OnlyNotGroupedHidesAndUnticksTheGroupedOnes)
{
    pedido(3117, 7, "101, 103, ");
    listar();
    tickRows({0, 1, 2, 3});
    soNaoAgrupadas(true);
    EXPECT_EQ(listed(), (QStringList{"102", "104"}));
    EXPECT_EQ(ticked(), (QStringList{"102", "104"}));
    EXPECT_EQ(form->StatusBar1->panelText(0), QStringLiteral("2 notas marcadas - Valor 0,00"));

    soNaoAgrupadas(false);
    EXPECT_EQ(listed(), (QStringList{"101", "102", "103", "104"}));
    EXPECT_EQ(ticked(), (QStringList{"102", "104"}));

    // Hidden again, the run takes exactly the ticked invoices that show, and the list read again
    // after it hides what the new order names.
    soNaoAgrupadas(true);
    form->bb_gerar->click();
    EXPECT_EQ(observacaoDoUltimoPedido(), QStringLiteral("Notas Agrupadas - 102, 104, "));
    QTest::qWait(400);
    EXPECT_TRUE(listed().isEmpty());
    soNaoAgrupadas(false);
    const QString novo = db().scalar(QStringLiteral("select last_value from pv_pvcod_seq"));
    EXPECT_EQ(colunaDoPedido(), (QStringList{"3117", novo, "3117", novo}));
}

// The list is in a fixed order (emission date, number, series), and the run and the preview walk
// the ticked invoices in it.
TEST_F(EarlierOrdersColumnTest, TheListIsInAFixedOrderThatTheRunFollows)
{
    db().exec(QStringLiteral("delete from nfi; delete from nf;"));
    insert({{.cod = 1, .num = 30, .emissao = QStringLiteral("2025-03-12")},
            {.cod = 2, .num = 20, .emissao = QStringLiteral("2025-03-10"), .extras = QStringLiteral("nfserie = 'B'")},
            {.cod = 3, .num = 10, .emissao = QStringLiteral("2025-03-12")},
            {.cod = 4, .num = 20, .emissao = QStringLiteral("2025-03-10"), .extras = QStringLiteral("nfserie = 'A'")}});
    for (int cod = 1; cod <= 4; ++cod)
        db().exec(item(cod, 1, 500 + cod, QStringLiteral("1"), QStringLiteral("10")));
    listar();
    EXPECT_EQ(listed(), (QStringList{"20", "20", "10", "30"}));
    EXPECT_EQ(listed(QStringLiteral("nfserie")), (QStringList{"A", "B", "", ""}));
    tickRows({3, 0, 2});
    form->bb_gerar->click();
    EXPECT_EQ(observacaoDoUltimoPedido(), QStringLiteral("Notas Agrupadas - 20, 10, 30, "));
}

}  // namespace
