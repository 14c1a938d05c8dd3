#include "InvoiceListFixture.h"

#include "ServerLog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTimer>

#include <set>

namespace {

// The run sends its statements without waiting for each answer, and checks every line it reads back
// against the line it expects; it must write what the run that waits for every answer writes, with
// the same statements in the same order, and fall back to that run when a line is not as expected.
// Every statement of the program's links is logged.
class SentWithoutWaitingTest : public InvoiceListFixture {
protected:
    void SetUp() override
    {
        db().logStatements(true);
        InvoiceListFixture::SetUp();
    }

    void TearDown() override
    {
        InvoiceListFixture::TearDown();
        db().logStatements(false);
    }

    // The order's rows but for its number and the moments it was written: the header, then its
    // lines in key order.
    QStringList orderRows() const
    {
        return db().column(QStringLiteral("select (to_jsonb(pv) - 'pvcod' - 'pvcadhorario' - 'pvalthorario' - "
                                          "'pvbloqhorario')::text from pv")) +
               db().column(QStringLiteral("select (to_jsonb(pvi) - 'pvipvcod')::text from pvi "
                                          "order by pviprocod, pvipvempparcod"));
    }

    // The program's server processes, and the tests' own left out.
    std::set<int> programsBackends() const
    {
        std::set<int> pids;
        for (const QString& pid : db().column(QStringLiteral(
                 "select pid from pg_stat_activity where datname = current_database() and pid <> pg_backend_pid()")))
            pids.insert(pid.toInt());
        return pids;
    }

    struct Run {
        std::vector<QString> messages;
        QStringList rows;
        QStringList statements;
        QString lastNumber;
    };

    // Every listed invoice ticked and "Gerar" pressed, the run's way told; what it wrote and logged
    // is kept, and then removed with the number it drew, so that the next run draws the same.
    Run gerar(PedidoAgrupado::Envio envio)
    {
        selecionar(QStringLiteral("7"));
        for (int row = 0; row < lista().recordCount(); ++row)
            doubleClickRow(row);
        form->envioDoPedido = envio;
        const std::size_t before = messages().size();
        const ServerLog log;
        form->bb_gerar->click();
        Run run;
        const std::vector<QString> all = messages();
        run.messages.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        run.rows = orderRows();
        run.statements = upToTheCommit(log.statements(programsBackends()));
        run.lastNumber = db().scalar(QStringLiteral("select last_value from pv_pvcod_seq"));
        db().exec(QStringLiteral("delete from pvi; delete from pv; alter sequence pv_pvcod_seq restart with 1"));
        return run;
    }

    // The run's own statements: what the window reads once the run is over (the "Pedido" column, a
    // moment after the list is read again) may come before the next run or not.
    static QStringList upToTheCommit(const QStringList& statements)
    {
        const qsizetype commit = statements.lastIndexOf(QStringLiteral("COMMIT\t"));
        return commit < 0 ? statements : statements.mid(0, commit + 1);
    }

    static int counted(const QStringList& statements, const QString& text)
    {
        int n = 0;
        for (const QString& s : statements)
            n += s.section(u'\t', 0, 0) == text;
        return n;
    }
};

// Host data of one order; `gravado`: whether the run that waits writes it, or refuses it with a
// message.
struct Caso {
    const char* name;
    const char* dados;
    bool gravado = true;
};

void PrintTo(const Caso& caso, std::ostream* out)
{
    *out << caso.name;
}

// `quantos` items of invoice `nota` of company `empresa`, over `produtos` products from 500 on.
QString itens(int nota, int primeiro, int quantos, int produtos, const char* qtde, const char* valor, int empresa = 1)
{
    QString sql;
    for (int i = 0; i < quantos; ++i)
        sql += item(nota, primeiro + i, 500 + (i % produtos), QString::fromLatin1(qtde), QString::fromLatin1(valor),
                    empresa, QStringLiteral("nfivltabunit = 1.125, nficustocompra = 0.3333, nfivlfrete = 0.1"));
    return sql;
}

class OrderCaseTest : public SentWithoutWaitingTest, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override
    {
        SentWithoutWaitingTest::SetUp();
        insert({{.cod = 1, .num = 101}, {.cod = 2, .num = 102}, {.cod = 3, .num = 103, .empresa = 2}});
        db().exec(QString::fromUtf8(GetParam().dados));
    }
};

TEST_P(OrderCaseTest, WritesWhatTheRunThatWaitsWritesWithTheSameStatements)
{
    const Run semEsperar = gerar(PedidoAgrupado::Envio::Encadeado);
    const Run umAUm = gerar(PedidoAgrupado::Envio::UmAUm);

    ASSERT_EQ(umAUm.messages.size(), 1u);
    EXPECT_EQ(umAUm.messages[0] == gravadoComSucesso(QStringLiteral("1")), GetParam().gravado)
        << umAUm.messages[0].toStdString();
    EXPECT_EQ(semEsperar.messages, umAUm.messages);
    EXPECT_EQ(umAUm.rows.isEmpty(), !GetParam().gravado);
    EXPECT_EQ(semEsperar.rows, umAUm.rows);
    EXPECT_EQ(semEsperar.statements, umAUm.statements);
    // Nothing sent it back to waiting for each answer.
    if (GetParam().gravado) {
        EXPECT_EQ(counted(semEsperar.statements, QStringLiteral("ROLLBACK")), 0);
    }
}

const std::string kMerge =
    (itens(1, 1, 4, 2, "3", "30.10") + itens(2, 1, 5, 3, "1", "0.1") + itens(3, 1, 3, 2, "2", "7", 2)).toStdString();
const std::string kHalves = (item(1, 1, 500, QStringLiteral("2.5"), QStringLiteral("1")) +
                             item(1, 2, 500, QStringLiteral("3.5"), QStringLiteral("1")) +
                             item(2, 1, 500, QStringLiteral("0.5"), QStringLiteral("1")) +
                             item(2, 2, 600, QStringLiteral("1.5"), QStringLiteral("1")) +
                             item(3, 1, 600, QStringLiteral("2.5"), QStringLiteral("1"), 2))
                                .toStdString();
const std::string kTwoCompanies = (item(1, 1, 500, QStringLiteral("1"), QStringLiteral("10")) +
                                   item(3, 1, 500, QStringLiteral("2"), QStringLiteral("20"), 2) +
                                   item(2, 1, 500, QStringLiteral("3"), QStringLiteral("30")) +
                                   item(3, 2, 500, QStringLiteral("4"), QStringLiteral("40"), 2))
                                      .toStdString();
const std::string kUnmerged = (itens(1, 1, 30, 30, "1", "1.5") + itens(2, 31, 30, 1000, "2", "2.5")).toStdString();
// Amounts whose sums a double cannot hold exactly, negative ones, nulls, the largest the columns
// keep, and a quantity that rounds to zero.
const std::string kOddValues =
    (itens(1, 1, 10, 1, "1", "0.1") + item(2, 1, 500, QStringLiteral("1"), QStringLiteral("-0.0001")) +
     item(2, 2, 501, QStringLiteral("0.4"), QStringLiteral("99999999.9999")) +
     item(2, 3, 501, QStringLiteral("null"), QStringLiteral("null"), 1,
          QStringLiteral("nfivltabunit = 0.000001, nfivlipi = null")) +
     item(2, 4, 501, QStringLiteral("1"), QStringLiteral("0.0001"), 1, QStringLiteral("nfivlipi = 1")) +
     item(3, 1, 502, QStringLiteral("-2"), QStringLiteral("-3.3333"), 2))
        .toStdString();
// A value the program cannot read, and a sum the order's column cannot keep: refused either way, with
// the same message.
const std::string kNotANumber = (itens(1, 1, 3, 2, "1", "1") + item(2, 1, 501, QStringLiteral("1"), QStringLiteral("1"),
                                                                    1, QStringLiteral("nfivlipi = 'NaN'")))
                                    .toStdString();
const std::string kTooLarge =
    (item(1, 1, 500, QStringLiteral("1"), QStringLiteral("9999999999.9999")) +
     item(2, 1, 500, QStringLiteral("1"), QStringLiteral("9999999999.9999")) + itens(2, 2, 3, 3, "1", "1"))
        .toStdString();
// More statements in one invoice than are left unanswered at once.
const std::string kLongInvoice = (itens(1, 1, 400, 70, "1", "0.35") + itens(2, 1, 3, 3, "1", "1")).toStdString();

INSTANTIATE_TEST_SUITE_P(Orders, OrderCaseTest,
                         ::testing::Values(Caso{"Merge", kMerge.c_str()}, Caso{"Halves", kHalves.c_str()},
                                           Caso{"TwoCompanies", kTwoCompanies.c_str()},
                                           Caso{"Unmerged", kUnmerged.c_str()}, Caso{"OddValues", kOddValues.c_str()},
                                           Caso{"LongInvoice", kLongInvoice.c_str()},
                                           Caso{"NotANumber", kNotANumber.c_str(), false},
                                           Caso{"TooLarge", kTooLarge.c_str(), false}),
                         [](const auto& row) { return std::string(row.param.name); });

// A host trigger that changes every new line: the lines read back are not those the program
// expects, the run is rolled back and written again one statement at a time, with the same number.
TEST_F(SentWithoutWaitingTest, ALineChangedOnInsertSendsTheRunBackToWaitingForEachAnswer)
{
    insert({{.cod = 1, .num = 101}, {.cod = 2, .num = 102}});
    db().exec(
        itens(1, 1, 3, 2, "1", "10") + itens(2, 1, 3, 2, "1", "10") +
        QStringLiteral("create or replace function acrescenta() returns trigger language plpgsql as $$ "
                       "begin new.pvivltotal := new.pvivltotal + 0.5; return new; end $$; "
                       "create trigger acrescenta before insert on pvi for each row execute function acrescenta();"));

    const Run semEsperar = gerar(PedidoAgrupado::Envio::Encadeado);
    const Run umAUm = gerar(PedidoAgrupado::Envio::UmAUm);
    db().exec(QStringLiteral("drop trigger acrescenta on pvi; drop function acrescenta()"));

    ASSERT_EQ(semEsperar.messages, std::vector<QString>{gravadoComSucesso(QStringLiteral("1"))});
    EXPECT_EQ(semEsperar.rows, umAUm.rows);
    // Product 500: four items of 10, the first line's insert raised by 0,50.
    EXPECT_TRUE(semEsperar.rows.join(QString()).contains(QStringLiteral("\"pvivltotal\": 40.5000")))
        << semEsperar.rows.join(u'\n').toStdString();
    EXPECT_EQ(semEsperar.lastNumber, QStringLiteral("1"));  // one number drawn
    EXPECT_EQ(counted(semEsperar.statements, QStringLiteral("ROLLBACK")), 1);
    // After the way back, the statements are those of the run that waits, but for the number drawn.
    QStringList depois = semEsperar.statements.mid(semEsperar.statements.lastIndexOf(QStringLiteral("ROLLBACK\t")) + 1);
    QStringList esperadas = umAUm.statements;
    esperadas.removeIf([](const QString& s) { return s.startsWith(QLatin1String("select nextval")); });
    EXPECT_EQ(depois, esperadas.mid(esperadas.size() - depois.size()));
}

// A row the database refuses is named by its invoice and product, whichever way the run sent it.
TEST_F(SentWithoutWaitingTest, ARefusedRowIsNamedAsTheRunThatWaitsNamesIt)
{
    insert({{.cod = 1, .num = 101}, {.cod = 2, .num = 102}});
    db().exec(itens(1, 1, 4, 2, "1", "10") + itens(2, 1, 4, 4, "1", "10") +
              QStringLiteral("create or replace function recusa() returns trigger language plpgsql as $$ begin "
                             "if new.pviprocod = 503 then raise exception 'produto 503 bloqueado'; end if; "
                             "return new; end $$; "
                             "create trigger recusa before insert on pvi for each row execute function recusa();"));

    const Run semEsperar = gerar(PedidoAgrupado::Envio::Encadeado);
    const Run umAUm = gerar(PedidoAgrupado::Envio::UmAUm);
    db().exec(QStringLiteral("drop trigger recusa on pvi; drop function recusa()"));

    ASSERT_EQ(umAUm.messages.size(), 1u);
    EXPECT_TRUE(umAUm.messages[0].startsWith(QStringLiteral("Erro no item da nota 102, produto 503:\n")))
        << umAUm.messages[0].toStdString();
    EXPECT_EQ(semEsperar.messages, umAUm.messages);
    EXPECT_TRUE(semEsperar.rows.isEmpty());
    EXPECT_TRUE(umAUm.rows.isEmpty());
}

// How the clerk stops a long run: Esc, or the waiting panel's "Cancelar".
struct Desistencia {
    const char* name;
    bool esc;
};

void PrintTo(const Desistencia& d, std::ostream* out)
{
    *out << d.name;
}

class LongRunTest : public SentWithoutWaitingTest, public ::testing::WithParamInterface<Desistencia> {
protected:
    static constexpr int kNotas = 40;

    // 40 invoices of one item each, and a host trigger that makes each order line take 50 ms.
    void SetUp() override
    {
        SentWithoutWaitingTest::SetUp();
        QString sql;
        for (int nota = 1; nota <= kNotas; ++nota) {
            sql += Nota{.cod = nota, .num = 100 + nota}.sql();
            sql += item(nota, 1, 500 + nota, QStringLiteral("1"), QStringLiteral("1"));
        }
        db().exec(sql +
                  QStringLiteral("create or replace function demora() returns trigger language plpgsql as $$ "
                                 "begin perform pg_sleep(0.05); return new; end $$; "
                                 "create trigger demora before insert on pvi for each row execute function demora();"));
        selecionar(QStringLiteral("7"));
        for (int row = 0; row < lista().recordCount(); ++row)
            doubleClickRow(row);
    }

    void TearDown() override
    {
        db().exec(QStringLiteral("drop trigger if exists demora on pvi; drop function if exists demora()"));
        SentWithoutWaitingTest::TearDown();
    }

    // The waiting panel's button, while it shows.
    QAbstractButton* cancelar() const
    {
        for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
            if (button->text() == QStringLiteral("Cancelar") && button->isVisible())
                return button;
        return nullptr;
    }
};

// Past its first second the run says how far it is, in invoices, and the panel offers a way out while
// the rest of the window takes no keys or clicks; taking it rolls the run back, says nothing was written, and leaves
// the invoices ticked, so that the next Gerar writes the order.
TEST_P(LongRunTest, ShowsHowFarItIsAndTheClerkCanStopItWithNothingWritten)
{
    QStringList progress;
    bool stopped = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (form->ProgressBar1->isVisible() && !progress.contains(form->ProgressBar1->text()))
            progress << form->ProgressBar1->text();
        if (stopped || progress.size() < 2 || !cancelar())
            return;
        stopped = true;
        // What the clerk does meanwhile elsewhere in the window is held off, not kept for later.
        QTest::keyClick(form->EditCli, Qt::Key_9);
        QTest::mouseClick(form->bb_gerar, Qt::LeftButton);
        if (GetParam().esc)
            QTest::keyClick(form->DBGrid1, Qt::Key_Escape);
        else
            cancelar()->click();
    });
    look.start(20);
    form->bb_gerar->click();
    look.stop();

    ASSERT_TRUE(stopped) << "the run ended before it could be stopped";
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(progress.first().endsWith(QStringLiteral(" de 40 notas"))) << progress.join(u'|').toStdString();
    EXPECT_FALSE(form->ProgressBar1->isVisible());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith(
        QStringLiteral("A geração do pedido foi cancelada a pedido do usuário; nada foi gravado.")))
        << messages()[0].toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from pv")), QStringLiteral("0"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from pvi")), QStringLiteral("0"));
    EXPECT_EQ(ticked().size(), kNotas);
    EXPECT_EQ(form->EditCli->text(), QStringLiteral("7"));

    db().exec(QStringLiteral("drop trigger demora on pvi"));
    form->bb_gerar->click();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1], gravadoComSucesso(db().scalar(QStringLiteral("select max(pvcod) from pv"))));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from pvi")), QStringLiteral("40"));
}

INSTANTIATE_TEST_SUITE_P(Ways, LongRunTest, ::testing::Values(Desistencia{"Esc", true}, Desistencia{"Cancelar", false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
