#include "InvoiceListFixture.h"

#include "ReservaDoCliente.h"
#include "UnMens.h"

namespace {

// Two invoices of client 7 and one of client 9 listed and ticked in the window; another session of
// the same database stands for another clerk's program.
class ConcurrentRunsTest : public InvoiceListFixture {
protected:
    void SetUp() override
    {
        InvoiceListFixture::SetUp();
        insert({{.cod = 1, .num = 101}, {.cod = 2, .num = 102}, {.cod = 3, .num = 901, .cliente = 9}});
        db().exec(item(1, 1, 500, QStringLiteral("1"), QStringLiteral("10")) +
                  item(2, 1, 600, QStringLiteral("2"), QStringLiteral("20")) +
                  item(3, 1, 500, QStringLiteral("3"), QStringLiteral("30")));
    }

    void listAndTick(const QString& cliente, std::initializer_list<int> rows)
    {
        selecionar(cliente);
        tickRows(rows);
    }

    // A question is answered Sim or Não; any other message with its escape button.
    void answer(bool sim)
    {
        watcher = std::make_unique<ModalWatcher>([sim](QWidget& janela) {
            auto* mensagem = qobject_cast<TFormMens*>(&janela);
            if (mensagem && mensagem->bbSim->isVisible())
                (sim ? mensagem->bbSim : mensagem->bbNao)->click();
            else
                janela.close();
        });
    }

    // The other clerk's run: it holds client `cliente`'s lock in an open transaction.
    void otherClerkHoldsTheLockOf(int cliente) const
    {
        other.exec(QStringLiteral("begin; select pg_advisory_xact_lock(%1, %2)").arg(kPedidosAgrupados).arg(cliente));
    }

    QString scalar(const QString& sql) const { return db().scalar(sql); }
    QString orders() const { return scalar(QStringLiteral("select count(*) from pv")); }
    QString sequence() const
    {
        return scalar(QStringLiteral("select last_value || ' ' || is_called from pv_pvcod_seq"));
    }

    TestDatabase::Session other{db()};
};

class AnOrderWrittenMeanwhileTest : public ConcurrentRunsTest, public ::testing::WithParamInterface<bool> {};

// The other clerk's order of the same invoices commits only once this run waits for the client's lock:
// the look before the run found nothing, the look under the lock finds it, and the same question is
// asked. "Não" writes nothing and draws no number; "Sim" writes the second order.
TEST_P(AnOrderWrittenMeanwhileTest, IsAskedAboutUnderTheClientsLock)
{
    const bool sim = GetParam();
    listAndTick(QStringLiteral("7"), {0, 1});
    otherClerkHoldsTheLockOf(7);
    other.exec(
        QStringLiteral("insert into pv (pvcod, pvcliparcod, pvempparcod, pvobsnf) "
                       "values (3117, 7, 1, 'Notas Agrupadas - 101, 102, ')"));
    // Commits as soon as a run waits for client 7's lock (20 s at most).
    other.start(QStringLiteral("do $$ begin for i in 1..2000 loop exit when exists (select 1 from pg_locks "
                               "where locktype = 'advisory' and not granted and classid = %1 and objid = 7); "
                               "perform pg_sleep(0.01); end loop; end $$; commit")
                    .arg(kPedidosAgrupados));
    answer(sim);
    const QString before = sequence();

    form->bb_gerar->click();
    other.finish();

    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages()[0],
              QStringLiteral("Gerar outro pedido com as 2 notas que já constam de um pedido anterior?\n\n"
                             "Pedido 3117: notas 101, 102."));
    if (sim) {
        EXPECT_EQ(messages(), (std::vector<QString>{messages()[0], gravadoComSucesso(QStringLiteral("1"))}));
        EXPECT_EQ(orders(), QStringLiteral("2"));
        EXPECT_EQ(sequence(), QStringLiteral("1 true"));
    } else {
        EXPECT_EQ(messages().size(), 1u);
        EXPECT_EQ(orders(), QStringLiteral("1"));
        EXPECT_EQ(sequence(), before);
        EXPECT_EQ(ticked(), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, AnOrderWrittenMeanwhileTest, ::testing::Values(false, true),
                         [](const auto& row) { return std::string(row.param ? "Sim" : "Nao"); });

// A run of another client takes another lock: it never waits for client 7's, or it would end with
// the lock message after the bound instead of writing.
TEST_F(ConcurrentRunsTest, ARunOfAnotherClientDoesNotWaitForTheLock)
{
    otherClerkHoldsTheLockOf(7);
    listAndTick(QStringLiteral("9"), {0});

    form->bb_gerar->click();
    other.exec(QStringLiteral("rollback"));

    EXPECT_EQ(messages(), std::vector<QString>{gravadoComSucesso()});
    EXPECT_EQ(scalar(QStringLiteral("select pvcliparcod from pv")), QStringLiteral("9"));
}

// A run of the same client waits for the other's transaction at most the bound, and then gives up
// before drawing a number.
TEST_F(ConcurrentRunsTest, ARunOfTheSameClientWaitsAtMostTheBound)
{
    otherClerkHoldsTheLockOf(7);
    listAndTick(QStringLiteral("7"), {0, 1});
    const QString before = sequence();

    form->bb_gerar->click();
    other.exec(QStringLiteral("rollback"));

    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith(
        QStringLiteral("Erro ao reservar o cliente 7 para o pedido:\nOutra operação está usando estes dados e não "
                       "os liberou em 15 segundos; a operação foi cancelada e nada dela foi gravado.\n")))
        << messages()[0].toStdString();
    EXPECT_EQ(orders(), QStringLiteral("0"));
    EXPECT_EQ(sequence(), before);
}

}  // namespace
