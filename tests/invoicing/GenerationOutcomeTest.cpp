#include "InvoiceListFixture.h"

#include "LinkCutter.h"

#include <QElapsedTimer>
#include <QHeaderView>

#include <thread>

namespace {

// Two ticked invoices of client 7, worth 1.234,50 and 10,00, with one item each; the program's link
// to the server goes through a relay the test can cut.
class GenerationOutcomeTest : public InvoiceListFixture {
protected:
    void SetUp() override
    {
        InvoiceListFixture::SetUp();
        Connection& connection = DM->FDConnection1;
        connection.close();
        connection.setParam(QStringLiteral("port"), cutter.port());
        connection.open();
        insert({{.cod = 1, .num = 101, .extras = QStringLiteral("nfvl = 1234.5")},
                {.cod = 2, .num = 102, .extras = QStringLiteral("nfvl = 10")}});
        db().exec(item(1, 1, 500, QStringLiteral("1"), QStringLiteral("1234.5")) +
                  item(2, 1, 600, QStringLiteral("2"), QStringLiteral("10")));
        selecionar(QStringLiteral("7"));
        tickRows({0, 1});
    }

    void gerar() { form->bb_gerar->click(); }
    QString status() const { return form->StatusBar1->panelText(0); }
    QString count(const char* table) const
    {
        return db().scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table)));
    }

    void clickFirstTitle()
    {
        const QHeaderView* header = form->DBGrid1->horizontalHeader();
        const int x = header->sectionViewportPosition(0) + header->sectionSize(0) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
    }

    // Ends the program's backend and waits until the program's end of the link is closed as well.
    // Behind a pooler the program's link ends at the pooler: the link itself is broken instead.
    void endProgramsBackend()
    {
        if (TestDatabase::programRoute() != TestDatabase::Route::Direct) {
            cutter.breakLinks();
            return;
        }
        db().exec(
            QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where "
                           "application_name = 'Quelvar' and datname = current_database()"));
        while (cutter.openLinks() > 0)
            std::this_thread::yield();
    }

    LinkCutter cutter{TestDatabase::programPort().toInt()};
};

TEST_F(GenerationOutcomeTest, TheStatusBarCountsTheTickedInvoicesAndTellsWhatTheRunWrote)
{
    EXPECT_EQ(status(), QStringLiteral("2 notas marcadas - Valor 1.244,50"));
    doubleClickRow(0);
    EXPECT_EQ(status(), QStringLiteral("1 nota marcada - Valor 10,00"));
    clickFirstTitle();
    EXPECT_EQ(status(), QStringLiteral("2 notas marcadas - Valor 1.244,50"));
    clickFirstTitle();
    EXPECT_EQ(status(), QStringLiteral("Nenhuma nota marcada"));

    tickRows({1});
    gerar();
    EXPECT_EQ(messages(), std::vector<QString>{gravadoComSucesso()});
    EXPECT_EQ(status(), QStringLiteral("Pedido 1 gravado"));
}

class ChangedBoxTest : public GenerationOutcomeTest, public ::testing::WithParamInterface<const char*> {};

// What the box holds after the selection is no business of a run that already wrote the order.
TEST_P(ChangedBoxTest, AWrittenOrderIsReportedAsWrittenAndItsListIsReadAgain)
{
    form->EditCli->setText(QString::fromUtf8(GetParam()));

    gerar();

    EXPECT_EQ(messages(), std::vector<QString>{gravadoComSucesso()});
    EXPECT_EQ(count("pv"), QStringLiteral("1"));
    EXPECT_EQ(count("pvi"), QStringLiteral("2"));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_EQ(status(), QStringLiteral("Pedido 1 gravado"));

    gerar();  // nothing is ticked any more: no second order
    EXPECT_EQ(messages().back(), QStringLiteral("Nenhuma nota selecionada."));
    EXPECT_EQ(count("pv"), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Boxes, ChangedBoxTest, ::testing::Values("", "0", "ABC", "99999999999", "8"));

struct Cut {
    const char* name;
    const char* marker;  // the statement under which the link breaks
    LinkCutter::When when;
    bool serverGone;
    const char* messageStart;
    const char* orders;
    const char* status;
};

void PrintTo(const Cut& cut, std::ostream* out)
{
    *out << cut.name;
}

class CutLinkTest : public GenerationOutcomeTest, public ::testing::WithParamInterface<Cut> {};

// Whatever broke the link, the clerk is told the truth about the order, checked against the table.
TEST_P(CutLinkTest, TellsWhatBecameOfTheOrder)
{
    cutter.cutOn(GetParam().marker, GetParam().when, GetParam().serverGone);

    gerar();

    ASSERT_TRUE(cutter.hasCut());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith(QString::fromUtf8(GetParam().messageStart))) << messages()[0].toStdString();
    EXPECT_EQ(count("pv"), QString::fromLatin1(GetParam().orders));
    EXPECT_EQ(count("pvi"), GetParam().orders == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("0"));
    EXPECT_EQ(status(), QString::fromUtf8(GetParam().status));
    // A written order clears the ticks; nothing written keeps them, for Gerar again.
    if (GetParam().serverGone)
        EXPECT_TRUE(messages()[0].contains(QStringLiteral("Além disso, a lista de notas não pôde ser lida de novo")));
    else if (GetParam().orders == QLatin1String("1"))
        EXPECT_TRUE(ticked().isEmpty());
    else
        EXPECT_EQ(ticked(), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));

    // The window goes on without a restart.
    cutter.acceptLinks();
    selecionar(QStringLiteral("7"));
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(listed().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Links, CutLinkTest,
    ::testing::Values(
        Cut{"BeforeTheServerSawTheCommit", "COMMIT", LinkCutter::When::BeforeTheServerSeesIt, false,
            "Nada foi gravado: a conexão com o banco de dados caiu enquanto o pedido 1 era confirmado, e o servidor "
            "informa que ele não foi gravado.",
            "0", "Nenhum pedido gravado"},
        Cut{"AfterTheServerCommitted", "COMMIT", LinkCutter::When::AfterTheServerAnswered, false,
            "Documento gravado com sucesso!\nPedido 1.\n\nA conexão com o banco de dados caiu enquanto o pedido 1 era "
            "confirmado; ela foi restabelecida e o servidor confirma que o pedido foi gravado.",
            "1", "Pedido 1 gravado"},
        Cut{"AfterTheServerCommittedAndWentAway", "COMMIT", LinkCutter::When::AfterTheServerAnswered, true,
            "O pedido 1 pode ter sido gravado: a conexão com o banco de dados caiu enquanto ele era confirmado", "1",
            "Pedido 1: gravação não confirmada"},
        Cut{"UnderTheHeader", "INSERT INTO public.pv (", LinkCutter::When::BeforeTheServerSeesIt, false,
            "Erro ao gravar o cabeçalho do pedido 1:\nA conexão com o banco de dados foi perdida.\nEla foi "
            "restabelecida, mas a operação em andamento não foi concluída.",
            "0", "Nenhum pedido gravado"},
        // The run's item statements travel without waiting for each answer: the first invoice's item
        // list alone, then its lines sent together with the next invoice's item list.
        Cut{"UnderTheFirstItemList", "from nfi", LinkCutter::When::BeforeTheServerSeesIt, false,
            "Erro ao ler os itens da nota 101:\nA conexão com o banco de dados foi perdida.\nEla foi "
            "restabelecida, mas a operação em andamento não foi concluída.",
            "0", "Nenhum pedido gravado"},
        Cut{"UnderTheLinesSentWithoutWaiting", "INSERT INTO public.pvi", LinkCutter::When::BeforeTheServerSeesIt, false,
            "Erro no item da nota 101, produto 500:\nA conexão com o banco de dados foi perdida.\nEla foi "
            "restabelecida, mas a operação em andamento não foi concluída.",
            "0", "Nenhum pedido gravado"},
        Cut{"AfterTheServerAnsweredTheLines", "INSERT INTO public.pvi", LinkCutter::When::AfterTheServerAnswered, false,
            "Erro no item da nota 101, produto 500:\nA conexão com o banco de dados foi perdida.\nEla foi "
            "restabelecida, mas a operação em andamento não foi concluída.",
            "0", "Nenhum pedido gravado"}),
    [](const auto& row) { return std::string(row.param.name); });

// The list is read again after the order was committed; the link breaks under that read.
TEST_F(GenerationOutcomeTest, AnOrderCommittedBeforeTheLinkBrokeIsStillReportedAsWritten)
{
    TestDatabase::Session holder(db());
    holder.exec(QStringLiteral("begin; lock table nf in access exclusive mode"));
    TestDatabase::Session killer(db());
    killer.start(QStringLiteral(
        "do $$ begin for i in 1..400 loop perform pg_terminate_backend(pid) from pg_stat_activity "
        "where application_name = 'Quelvar' and datname = current_database() and wait_event_type = 'Lock'; "
        "exit when found; perform pg_sleep(0.05); perform pg_stat_clear_snapshot(); end loop; end $$"));

    gerar();
    killer.finish();
    holder.exec(QStringLiteral("commit"));

    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0], gravadoComSucesso());
    // Right after "saved", the failure says that only the list is missing, not the order.
    EXPECT_TRUE(messages()[1].startsWith(
        QStringLiteral("O pedido 1 foi gravado; apenas a lista de notas não pôde ser lida de novo:\n"
                       "A conexão com o banco de dados foi perdida.")))
        << messages()[1].toStdString();
    EXPECT_EQ(count("pv"), QStringLiteral("1"));
    EXPECT_EQ(status(), QStringLiteral("Pedido 1 gravado"));
}

// The server ends the program's backend while the COMMIT runs (a deferred check keeps it busy): the
// server, asked on a new link, says nothing was written, and nothing was.
TEST_F(GenerationOutcomeTest, ABackendEndedDuringTheCommitIsReportedAsNothingWritten)
{
    db().exec(
        QStringLiteral("create or replace function dorme() returns trigger language plpgsql as $$ "
                       "begin perform pg_sleep(2); return null; end $$; "
                       "create constraint trigger dorme after insert on pv deferrable initially deferred "
                       "for each row execute function dorme()"));
    TestDatabase::Session killer(db());
    killer.start(QStringLiteral(
        "do $$ begin for i in 1..400 loop perform pg_terminate_backend(pid) from pg_stat_activity "
        "where application_name = 'Quelvar' and datname = current_database() and state = 'active' "
        "and query = 'COMMIT'; exit when found; perform pg_sleep(0.02); perform pg_stat_clear_snapshot(); "
        "end loop; end $$"));

    gerar();
    killer.finish();
    db().exec(QStringLiteral("drop trigger dorme on pv"));

    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Nada foi gravado: a conexão com o banco de dados caiu")))
        << messages()[0].toStdString();
    EXPECT_EQ(count("pv"), QStringLiteral("0"));
    EXPECT_EQ(count("pvi"), QStringLiteral("0"));
    EXPECT_EQ(status(), QStringLiteral("Nenhum pedido gravado"));
}

TEST_F(GenerationOutcomeTest, AfterALostLinkTheNextSelectionWorksAndSaysTheLinkWasRestored)
{
    endProgramsBackend();

    selecionar(QStringLiteral("7"));

    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(listed().size(), 2);
    EXPECT_EQ(status(), QStringLiteral("Conexão perdida e restabelecida"));
    // The notice gives way to the next change of the ticks.
    tickRows({0});
    EXPECT_EQ(status(), QStringLiteral("1 nota marcada - Valor 1.234,50"));
}

// The network goes dead in the middle of the run, with the order's lines on their way: the clerk is
// told within the bound that nothing was written, and once the network is back the list is read and
// the order written.
TEST_F(GenerationOutcomeTest, ANetworkThatGoesDeadMidRunIsReportedWithinTheBoundAndTheNextRunWrites)
{
    cutter.cutOn("INSERT INTO public.pvi", LinkCutter::When::NetworkGoesDead);
    QElapsedTimer clock;
    clock.start();
    gerar();
    const qint64 ms = clock.elapsed();

    ASSERT_TRUE(cutter.hasCut());
    EXPECT_LT(ms, 35000);
    ASSERT_FALSE(messages().empty());
    EXPECT_TRUE(messages().front().startsWith(
        QStringLiteral("Erro no item da nota 101, produto 500:\nA conexão com o banco de dados foi perdida.")))
        << messages().front().toStdString();
    EXPECT_EQ(count("pv"), QStringLiteral("0"));
    EXPECT_EQ(count("pvi"), QStringLiteral("0"));

    // The list could not be read again either, and says so.
    EXPECT_TRUE(messages().front().contains(QStringLiteral("a lista de notas não pôde ser lida de novo")));

    cutter.restore();
    selecionar(QStringLiteral("7"));
    tickRows({0, 1});
    const std::size_t before = messages().size();
    gerar();
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_EQ(messages().back(), gravadoComSucesso());
    EXPECT_EQ(count("pv"), QStringLiteral("1"));
    EXPECT_EQ(count("pvi"), QStringLiteral("2"));
}

struct LockHeld {
    const char* name;
    const char* lock;  // what another session holds
    const char* step;  // the first line of the message
    const char* status;
};

void PrintTo(const LockHeld& c, std::ostream* out)
{
    *out << c.name;
}

class LockHeldTest : public GenerationOutcomeTest, public ::testing::WithParamInterface<LockHeld> {};

// Another user's lock makes the run give up within the bound, writing nothing, and the message
// names the step that waited; once the lock is gone the same invoices are grouped.
TEST_P(LockHeldTest, EndsTheRunWithinTheBoundAndNamesTheStep)
{
    // The list's "Pedido" column is read a moment after the list opens: before the lock is taken.
    QTest::qWait(400);
    TestDatabase::Session holder(db());
    holder.exec(QStringLiteral("begin; ") + QString::fromLatin1(GetParam().lock));

    gerar();

    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith(
        QString::fromUtf8(GetParam().step) +
        QStringLiteral("\nOutra operação está usando estes dados e não os liberou em 15 segundos; a operação foi "
                       "cancelada e nada dela foi gravado.\n")))
        << messages()[0].toStdString();
    EXPECT_EQ(status(), QString::fromUtf8(GetParam().status));
    holder.exec(QStringLiteral("commit"));
    EXPECT_EQ(count("pv"), QStringLiteral("0"));
    EXPECT_EQ(count("pvi"), QStringLiteral("0"));

    if (ticked().isEmpty())
        tickRows({0, 1});
    gerar();
    EXPECT_EQ(messages().back(), gravadoComSucesso());
    EXPECT_EQ(count("pv"), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Locks, LockHeldTest,
                         ::testing::Values(
                             // Looked for before the run: the list and its ticks stay as they were.
                             LockHeld{"OnTheEarlierOrders", "lock table pv in access exclusive mode",
                                      "Erro ao procurar as notas em pedidos anteriores:",
                                      "2 notas marcadas - Valor 1.244,50"},
                             LockHeld{"OnTheOrderNumber", "alter sequence pv_pvcod_seq restart",
                                      "Erro ao sortear o número do pedido:", "Nenhum pedido gravado"},
                             LockHeld{"OnTheHeader", "lock table pv in share mode",
                                      "Erro ao gravar o cabeçalho do pedido 1:", "Nenhum pedido gravado"}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
