/*
 * Drives the Gerar button of the main window and checks what it writes to the pv header and pvi
 * line tables. Each test follows the same steps: it inserts invoices with insert() and item(),
 * lists them for a client with selecionar(), ticks rows by double click through tickRows(), then
 * clicks Gerar with gerar(). Results are read back through scalar() and rows() and compared with
 * the messages the ModalWatcher kept. The passing cases check how lines and header columns are
 * summed, rounded or copied. The failing cases check that a missing selection, a client without
 * charging, a refused insert or an integer overflow leave pv and pvi empty.
 */
#include "InvoiceListFixture.h"

#include "UnPrincipal.h"

namespace {

// Adds only shortcuts over InvoiceListFixture, so each test starts from the shared host data with
// the period switched off.
class GenerationTest : public InvoiceListFixture {
protected:
    // A real button click, so the whole handler runs, modal boxes included, and returns only after
    // they are answered.
    void gerar() { form->bb_gerar->click(); }

    // Returns query results as text, so tests compare numbers against strings such as "0" or
    // "400.0000" in the database's own formatting.
    QString scalar(const QString& sql) const { return db().scalar(sql); }
    QStringList rows(const QString& sql) const { return db().column(sql); }

    // Whether a number was ever drawn for an order.
    bool numberDrawn() const { return scalar(QStringLiteral("select is_called from pv_pvcod_seq")) == u't'; }

    // Expects both tables to be empty; the pv and pvi failure paths all end here.
    void expectNothingWritten() const
    {
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from pv")), QStringLiteral("0"));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from pvi")), QStringLiteral("0"));
    }
};

TEST_F(GenerationTest, TwoInvoicesBecomeOneOrderWithALinePerProduct)
{
    // Three invoices for client 7. Product 500 appears in both 101 and 102, product 600 in both,
    // and product 700 only in 102, so ticking 101 and 102 must merge them into three lines.
    insert({{.cod = 1, .num = 101}, {.cod = 2, .num = 102}, {.cod = 3, .num = 103}});
    db().exec(item(1, 1, 500, QStringLiteral("3"), QStringLiteral("30.00"), 1, QStringLiteral("nfivltabunit = 10")) +
              item(1, 2, 600, QStringLiteral("1"), QStringLiteral("5.00")) +
              item(2, 1, 600, QStringLiteral("2"), QStringLiteral("12.50"), 1, QStringLiteral("nfiuvedes = 'CAIXA'")) +
              item(2, 2, 700, QStringLiteral("4"), QStringLiteral("40.00")) +
              item(2, 3, 500, QStringLiteral("4"), QStringLiteral("40.00"), 1, QStringLiteral("nfivltabunit = 10")));
    selecionar(QStringLiteral("7"));
    const QStringList order = listed();
    // Ticks by the position of the invoice number in the listed order, so the test does not depend
    // on how the list is sorted.
    tickRows({static_cast<int>(order.indexOf(QStringLiteral("101"))),
              static_cast<int>(order.indexOf(QStringLiteral("102")))});

    gerar();

    EXPECT_EQ(messages(), std::vector<QString>{gravadoComSucesso()});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from pv")), QStringLiteral("1"));
    const QString pvcod = scalar(QStringLiteral("select pvcod from pv"));
    // Quantities are 3+4=7 for 500 and 1+2=3 for 600, and totals are 30+40=70 and 5+12.5=17.5.
    // Both ate columns hold 3, 1 and 4, the quantity each product has in the first ticked invoice
    // that carries it. The last field comes out as an empty string, not 'null', so the 'CAIXA'
    // unit is not carried over.
    EXPECT_EQ(
        rows(QStringLiteral("select format('%s %s %s %s %s %s %s %s', pviprocod, pvipvcod, pviqtde::int, "
                            "pviqtdeate::int, pviqtdeatecar::int, pvivltotal, pvivltab, coalesce(pviuvedes, 'null')) "
                            "from pvi order by pviprocod")),
        (QStringList{QStringLiteral("500 %1 7 3 3 70.0000 20.000000 ").arg(pvcod),
                     QStringLiteral("600 %1 3 1 1 17.5000 0.000000 ").arg(pvcod),
                     QStringLiteral("700 %1 4 4 4 40.0000 0.000000 ").arg(pvcod)}));
    // The list is read again, nothing ticked; the invoices themselves are not marked.
    EXPECT_EQ(listed().size(), 3);
    // Ticks are cleared because the list is read again, not because the invoices were changed.
    EXPECT_TRUE(ticked().isEmpty());
    EXPECT_FALSE(lista().filtered());
}

TEST_F(GenerationTest, QuantitiesAreRoundedHalfToEvenAndCompaniesKeepTheirOwnLines)
{
    insert({{.cod = 1, .num = 101}, {.cod = 1, .num = 201, .empresa = 2}});
    // nfcod 1 exists for both companies, so items are told apart by their company. Product 700 has
    // two lines of 2.5 on company 1.
    db().exec(item(1, 1, 500, QStringLiteral("2.5"), QStringLiteral("1")) +
              item(1, 2, 600, QStringLiteral("3.5"), QStringLiteral("1")) +
              item(1, 3, 700, QStringLiteral("2.5"), QStringLiteral("1")) +
              item(1, 4, 700, QStringLiteral("2.5"), QStringLiteral("1")) +
              item(1, 1, 500, QStringLiteral("1"), QStringLiteral("1"), 2));
    selecionar(QStringLiteral("7"));
    tickRows({0, 1});

    gerar();

    EXPECT_EQ(messages(), std::vector<QString>{gravadoComSucesso()});
    // Each quantity is rounded before it is summed, with halves going to the even number: 2.5
    // becomes 2 and 3.5 becomes 4. The two 2.5 lines of product 700 give 2+2=4, not 5. Company 2's
    // product 500 stays on its own line.
    EXPECT_EQ(rows(QStringLiteral("select format('%s/%s %s', pviprocod, pvipvempparcod, pviqtde::int) from pvi "
                                  "order by pviprocod, pvipvempparcod")),
              (QStringList{QStringLiteral("500/1 2"), QStringLiteral("500/2 1"), QStringLiteral("600/1 4"),
                           QStringLiteral("700/1 4")}));
}

// Every column of the header of a three-invoice order, the copied ones from the last ticked invoice
// in list order.
TEST_F(GenerationTest, TheHeaderSumsTheInvoicesAndCopiesTheLastOne)
{
    // Only invoices 101 and 115 get these columns, so summed values such as pvvlseguro
    // 1.25+1.25=2.5 show that 102's missing values count as zero.
    const QString common = QStringLiteral("nfvlseguro = 1.25, nfpesoliq = 10, nfpesobruto = 11, nfcarcod = 77, ");
    insert({{.cod = 1,
             .num = 101,
             .extras = common + QStringLiteral("nfvl = 100.00, nfvlfrete = 5, nfvldesc = 1, "
                                               "nfvol = 3, nftranspcod = 30, nfpvcod = 501")},
            {.cod = 2, .num = 102, .extras = QStringLiteral("nfvl = 250.50, nfvlfrete = 7, nfvldesc = 2, nfvol = 5")},
            {.cod = 3,
             .num = 115,
             .extras = common + QStringLiteral("nfvl = 49.50, nfvlfrete = 8, nfvldesc = 3, nfvol = 5, "
                                               "nftranspcod = 31, nfpvcod = 503, nfrcaparcod = 20, "
                                               "nfrcaauxparcod = 21, nfrefpvcod = 9, nfrefnfcod = 8")}});
    db().exec(item(1, 1, 500, QStringLiteral("1"), QStringLiteral("1")));
    selecionar(QStringLiteral("7"));
    // Guards the list order, because the copied columns come from the last ticked invoice in this
    // order, 115.
    ASSERT_EQ(listed(), (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("115")}));
    tickRows({0, 1, 2});

    gerar();

    ASSERT_EQ(messages(), std::vector<QString>{gravadoComSucesso()});
    const QString columns = QStringLiteral(
        "pvcod, pvcadusuparcod, pvaltusuparcod, pvacao, pvnumped, pvempparcod, pvcanal, pvsta, pvcliparcod, "
        "pvopnfcod, pvplpgcod, pvvltotal, pvvlfrete, pvvlseguro, pvindice, pvrcaparcod, pvrcaauxparcod, pvobsped, "
        "pvobsmapa, pvobsnf, pvpedcli, pvdtprog = current_date, pvcarcod is null, pvnomecliente, pvecfnumserie, "
        "pvecfcpf, pvfvcodrem, pvfvenvio, pvfvresposta, pvtmecod, pvusuparcodalterando, pvcbopcod, "
        "pvdtpalm = current_date, pvrefpvcod, pvcupomecf, pvpdv, pvnumserieecf, pvdescpvcod, pvbloq, "
        "pvbloqusuparcod, pvbloqobs, pv_conf_cega_liberado, pvtipofrete, pvcarcodorig, pvvol, pvcliendcod, "
        "pvpdvnum, pvcupnum, pvpesoliq, pvpesobruto, pvtranspparcod, pvvlfreteentrega, pvdtentrega = current_date, "
        "pvsit, pvimpresso, pvpropcod, pvmetrocubico, pvobscx, pvnumautorizacao, pvrefnfcod, pvvldesc, "
        "pvvltotalate, pvvltotalatecar, pvcol, pvtccod, "
        "abs(extract(epoch from pvcadhorario - localtimestamp)) < 60, pvalthorario = pvcadhorario, "
        "abs(extract(epoch from pvbloqhorario - localtimestamp)) < 60");
    const QStringList values =
        db().scalar(QStringLiteral("select concat_ws('|', %1) from pv").arg(columns)).split(u'|');
    // Sums: 100+250.5+49.5=400 total, 5+7+8=20 freight, 1+2+3=6 discount, 10+10=20 net weight and
    // 11+11=22 gross weight. Copied from 115: 503, 5 volumes, carrier 31, 9 and 8. Charging entry
    // 71 is used because its sequence 1 beats entry 70.
    const QStringList expected = {"1",        "10",
                                  "10",       "quelvar",
                                  "503",      "1",
                                  "TL",       "AP",
                                  "7",        "1",
                                  "3",        "400.0000",
                                  "20.0000",  "2.5000",
                                  "0",        "20",
                                  "20",       "Notas Agrupadas - 101, 102, 115, ",
                                  "",         "Notas Agrupadas - 101, 102, 115, ",
                                  "",         "t",
                                  "t",        "CLIENTE SETE LTDA",
                                  "",         "",
                                  "0",        "",
                                  "",         "0",
                                  "0",        "0",
                                  "t",        "9",
                                  "0",        "0",
                                  "",         "0",
                                  "N",        "0",
                                  "",         "N",
                                  "0",        "0",
                                  "5.0000",   "0",
                                  "",         "",
                                  "20.0000",  "22.0000",
                                  "31",       "0.0000",
                                  "t",        "APROVADO",
                                  "N",        "0",
                                  "0.0000",   "",
                                  "",         "8",
                                  "6.0000",   "400.0000",
                                  "400.0000", "0",
                                  "71",       "t",
                                  "t",        "t"};
    ASSERT_EQ(values.size(), expected.size());
    // Pairs each value with its column name, so a failing comparison names the column.
    const QStringList names = columns.split(QStringLiteral(", "));
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(values[i], expected[i]) << names[i].toStdString();
    // codTc and codPlpg are left holding what the generation used.
    EXPECT_EQ(codTc, 71);
    EXPECT_EQ(codPlpg, 3);
}

TEST_F(GenerationTest, NothingTickedOrNothingListedSaysSoAndTouchesNothing)
{
    // Before any selection the list is not active, so this covers the empty case.
    gerar();
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("Nenhuma nota selecionada.")});
    EXPECT_FALSE(lista().active());

    insert({{.cod = 1, .num = 101}});
    selecionar(QStringLiteral("7"));
    // Putting the cursor on a row does not tick it; generation still reports that nothing is
    // selected.
    lista().setRecNo(0);
    gerar();
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1], QStringLiteral("Nenhuma nota selecionada."));
    EXPECT_FALSE(numberDrawn());
    expectNothingWritten();
}

TEST_F(GenerationTest, AClientWithoutChargingStopsBeforeANumberIsDrawn)
{
    // Client 8 has plan 4 with an average term of 45, but its only charging type accepts 31 to 40,
    // so no charging applies.
    insert({{.cod = 1, .num = 101, .cliente = 8}});
    db().exec(item(1, 1, 500, QStringLiteral("1"), QStringLiteral("1")));
    selecionar(QStringLiteral("8"));
    tickRows({0});
    // Set beforehand to prove the refused generation does not overwrite codTc.
    codTc = 123;

    gerar();

    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral("Esse cliente não possui Cobrança configurada.")});
    EXPECT_FALSE(numberDrawn());
    expectNothingWritten();
    EXPECT_EQ(ticked(), QStringList{QStringLiteral("101")});
    EXPECT_EQ(codTc, 123);
}

TEST_F(GenerationTest, TheChargingComesFromTheInvoicesClientNotFromTheBox)
{
    insert({{.cod = 1, .num = 101, .cliente = 9}});
    selecionar(QStringLiteral("9"));
    tickRows({0});
    // Changing the box after listing must not matter: the header below takes client 9's plan 3 and
    // entry 90.
    form->EditCli->setText(QStringLiteral("8"));

    gerar();

    ASSERT_EQ(messages(), std::vector<QString>{gravadoComSucesso()});
    EXPECT_EQ(scalar(QStringLiteral("select format('%s %s %s', pvcliparcod, pvtccod, pvplpgcod) from pv")),
              QStringLiteral("9 90 3"));
}

// One way of refusing an order, plus the first line of the error the user should see.
struct FailureCase {
    const char* name;
    const char* trigger;  // the table that refuses the order
    const char* where;    // the first line: which part of the order was refused
};

class GenerationFailureTest : public GenerationTest, public ::testing::WithParamInterface<FailureCase> {};

// An order is written whole or not at all; the list is read again before the error is shown.
TEST_P(GenerationFailureTest, LeavesNoRowOfTheOrderAndReReadsTheList)
{
    insert({{.cod = 1, .num = 101}, {.cod = 2, .num = 102, .extras = QStringLiteral("nfserie = 'U'")}});
    db().exec(item(1, 1, 500, QStringLiteral("1"), QStringLiteral("1")) +
              item(1, 2, 600, QStringLiteral("1"), QStringLiteral("1")) +
              item(2, 1, 700, QStringLiteral("1"), QStringLiteral("1")));
    db().exec(QStringLiteral("create or replace function recusa() returns trigger language plpgsql as $$ "
                             "begin if tg_table_name = 'pv' then raise exception 'recusado pelo servidor'; end if; "
                             "if new.pviprocod = 700 then raise exception 'recusado pelo servidor'; end if; "
                             "return new; end $$; "
                             "create trigger recusa before insert on %1 for each row execute function recusa()")
                  .arg(QString::fromLatin1(GetParam().trigger)));
    selecionar(QStringLiteral("7"));
    tickRows({0, 1});
    int listedAtError = -1;
    // Replaces the fixture's watcher so the list size is read while the error box is open, then
    // closes the box.
    watcher = std::make_unique<ModalWatcher>([&](QWidget& window) {
        listedAtError = lista().recordCount();
        window.close();
    });

    gerar();

    ASSERT_EQ(watcher->texts().size(), 1u);
    EXPECT_EQ(watcher->texts()[0], QString::fromUtf8(GetParam().where) +
                                       QStringLiteral("\nO banco de dados recusou o registro por uma de suas regras."
                                                      "\nrecusado pelo servidor."));
    // Two rows at that moment show the list was read again before the error appeared.
    EXPECT_EQ(listedAtError, 2);
    // Nothing was written: the list read again has the same invoices ticked, for Gerar once the
    // cause is mended.
    EXPECT_EQ(ticked(), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    expectNothingWritten();
    // The sequence was advanced even though nothing was kept, since sequence values are not rolled
    // back in PostgreSQL.
    EXPECT_TRUE(numberDrawn());
    // The refused order must not leave an open transaction behind.
    EXPECT_FALSE(DM->FDConnection1.inTransaction());
}

// The param's name becomes the test name, so each case shows up as Failures/…/Header or
// …/ThirdItem.
INSTANTIATE_TEST_SUITE_P(Failures, GenerationFailureTest,
                         ::testing::Values(FailureCase{"Header", "pv", "Erro ao gravar o cabeçalho do pedido 1:"},
                                           FailureCase{"ThirdItem", "pvi",
                                                       "Erro no item da nota 102, série U, produto 700:"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(GenerationTest, AQuantityBeyond32BitsIsAnOverflowAndWritesNothing)
{
    insert({{.cod = 1, .num = 101}, {.cod = 2, .num = 102}});
    // 2000000000+2000000000 = 4000000000 is more than 2147483647, so merging the second invoice's
    // line overflows a 32-bit quantity.
    db().exec(item(1, 1, 500, QStringLiteral("2000000000"), QStringLiteral("1")) +
              item(2, 1, 500, QStringLiteral("2000000000"), QStringLiteral("1")));
    selecionar(QStringLiteral("7"));
    tickRows({0, 1});

    gerar();

    EXPECT_EQ(messages(),
              std::vector<QString>{QStringLiteral("Erro no item da nota 102, produto 500:\nInteger overflow.")});
    expectNothingWritten();
    EXPECT_EQ(ticked(), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
}

}  // namespace
