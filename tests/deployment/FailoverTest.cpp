#include "LinkCutter.h"
#include "MainWindowFixture.h"
#include "ServerPair.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The program started with two servers in SERVER and PORT, a primary and its standby, as a site
// that fails over does; client 101's three invoices are listed and ticked.
class FailoverTest : public MainWindowFixture {
protected:
    // The standby comes first: only a server that takes writes is accepted.
    void startWith(const QString& primaryPort)
    {
        start({QStringLiteral("quelvar"), QStringLiteral("127.0.0.1,127.0.0.1"), pair.standbyPort + u',' + primaryPort,
               QStringLiteral("quelvar"), pair.password, pair.database, QStringLiteral("1"), QStringLiteral("10"),
               QStringLiteral("joana")});
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->CBQQData->setChecked(true);
        ASSERT_EQ(serverOfTheProgram(), QStringLiteral("primary ") + pair.primaryPort);
    }

    QString serverOfTheProgram() const
    {
        Query query(QString(), &DM->FDConnection1);
        query.sql().add(QStringLiteral(
            "select case when pg_is_in_recovery() then 'standby ' else 'primary ' end || current_setting('port')"));
        query.open();
        return query.field(0).asString();
    }

    void listAndTick()
    {
        form->EditCli->setText(QStringLiteral("101"));
        form->bb_selecionar->click();
        ASSERT_EQ(DM->FDQueryNF.active() ? DM->FDQueryNF.recordCount() : 0, 3);
        const QHeaderView* header = form->DBGrid1->horizontalHeader();
        const int x = header->sectionViewportPosition(0) + header->sectionSize(0) / 2;
        // The title remembers the last pass: a list read again after a tick-all starts with "ticked".
        for (int click = 0; click < 2 && !form->StatusBar1->panelText(0).startsWith(u'3'); ++click)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
        ASSERT_EQ(form->StatusBar1->panelText(0).left(17), QStringLiteral("3 notas marcadas "));
    }

    QString ordersOnTheNewPrimary() const
    {
        return pair.scalar(pair.standbyPort, QStringLiteral("select count(*) from pv"));
    }

    ServerPair pair;
};

// The standby is promoted and the old primary stopped between two actions: the next "Selecionar"
// and "Gerar" work against the new primary, without a restart.
TEST_F(FailoverTest, BetweenTwoActionsTheNextOnesWorkAgainstTheNewPrimary)
{
    startWith(pair.primaryPort);
    listAndTick();

    pair.promoteStandbyAndStopPrimary();
    listAndTick();
    form->bb_gerar->click();

    EXPECT_EQ(watcher->texts(), std::vector<QString>{QStringLiteral("Documento gravado com sucesso!\nPedido 1.")});
    EXPECT_EQ(ordersOnTheNewPrimary(), QStringLiteral("1"));
    EXPECT_EQ(serverOfTheProgram(), QStringLiteral("primary ") + pair.standbyPort);
}

struct Promotion {
    const char* name;
    LinkCutter::When when;
    const char* message;
    const char* orders;
};

class PromotionDuringGerarTest : public FailoverTest, public ::testing::WithParamInterface<Promotion> {};

// The link to the primary breaks under the COMMIT while the standby is promoted and the primary
// stopped: on the new primary the program asks what became of the transaction and tells the truth.
TEST_P(PromotionDuringGerarTest, TellsTheTrueOutcome)
{
    LinkCutter cutter(pair.primaryPort.toInt());
    startWith(cutter.port());
    listAndTick();
    cutter.cutOn("COMMIT", GetParam().when, true);
    cutter.atTheCut([this] { pair.promoteStandbyAndStopPrimary(); });

    form->bb_gerar->click();

    ASSERT_TRUE(cutter.hasCut());
    ASSERT_FALSE(watcher->texts().empty());
    EXPECT_TRUE(watcher->texts()[0].startsWith(QString::fromUtf8(GetParam().message)))
        << watcher->texts()[0].toStdString();
    EXPECT_EQ(ordersOnTheNewPrimary(), QString::fromLatin1(GetParam().orders));
    EXPECT_EQ(serverOfTheProgram(), QStringLiteral("primary ") + pair.standbyPort);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, PromotionDuringGerarTest,
    ::testing::Values(Promotion{"AfterThePrimaryCommitted", LinkCutter::When::AfterTheServerAnswered,
                                "Documento gravado com sucesso!\nPedido 1.\n\nA conexão com o banco de dados caiu enquanto o "
                                "pedido 1 era confirmado; ela foi restabelecida e o servidor confirma que o pedido "
                                "foi gravado.",
                                "1"},
                      Promotion{"BeforeThePrimarySawTheCommit", LinkCutter::When::BeforeTheServerSeesIt,
                                "Nada foi gravado: a conexão com o banco de dados caiu enquanto o pedido 1 era "
                                "confirmado, e o servidor informa que ele não foi gravado.",
                                "0"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
