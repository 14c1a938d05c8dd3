/*
 * Tests the program's query and value helpers against a test database. EncontraValor is checked
 * for the empty result of a missing row, odd server values, bound parameters, a failed open and a
 * cut link. FormataValorEmString and ValorNull are checked across value kinds, followed by
 * ConverterValoresString, NumeroSemMascara and SomenteNumeros, field labels and widths, and
 * OnShowDoFormL's replay of the sort column. EncontraValorTest registers its connection as the
 * program's connection in SetUp and removes it in TearDown. This lets the helpers, which take no
 * connection, run against the test rows.
 */
#include "QStringPrinter.h"
#include "ConnectionLostError.h"
#include "ConexaoDoPrograma.h"
#include "ConversionError.h"
#include "DBGrid.h"
#include "DataSource.h"
#include "DatabaseTest.h"
#include "Eventos.h"
#include "Exception.h"
#include "LinkCutter.h"
#include "Query.h"
#include "RangeError.h"

#include <QApplication>

#include <cmath>

#include <gtest/gtest.h>

namespace {

class EncontraValorTest : public DatabaseTest {
protected:
    // The base SetUp runs first, so the connection and database exist before the registration and
    // the insert.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ConexaoDoPrograma::registra(&connection);
        // Row 7 has situation 'A' and row 8 has 'I'; the parameter tests pick between them.
        db().exec(
            QStringLiteral("INSERT INTO par (parcod, pardes, parsit) VALUES (7, 'MERCADO SETE', 'A'), "
                           "(8, 'OITO', 'I')"));
    }
    void TearDown() override { ConexaoDoPrograma::retira(&connection); }
};

TEST_F(EncontraValorTest, NoRowGivesTheEmptyValueOfEachColumnsKind)
{
    // Code 999 matches no row, so each of the two integer columns comes back as 0 inside an array.
    const Value pair = EncontraValor(QStringLiteral("select parcod, 1 + parcod from par where parcod = :0"), 999);
    ASSERT_TRUE(pair.isArray());
    EXPECT_EQ(pair.elements(), (std::vector<Value>{Value(0), Value(0)}));

    EXPECT_EQ(EncontraValor(QStringLiteral("select cast(null as varchar(10))")), Value(QString()));
    const Value date = EncontraValor(QStringLiteral("select cast(null as date)"));
    // A NULL date becomes 1500-01-01, which is formatted with its time part.
    EXPECT_EQ(date.toDateTime().date(), QDate(1500, 1, 1));
    EXPECT_EQ(FormataValorEmString(date), QStringLiteral("01/01/1500 00:00:00"));
    EXPECT_EQ(EncontraValor(QStringLiteral("select cast(null as timestamp)")).toDateTime(),
              QDateTime(QDate(1500, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(EncontraValor(QStringLiteral("select cast(null as boolean)")), Value(false));
    // A numeric column is of the kind that gets no value at all.
    EXPECT_TRUE(EncontraValor(QStringLiteral("select cast(null as numeric(15,2))")).isEmpty());
    // The empty value is chosen per column: none for the numeric one, an empty string for the text
    // one.
    const Value mixed = EncontraValor(QStringLiteral("select cast(null as numeric(15,2)), cast(null as text)"));
    EXPECT_TRUE(mixed.elements()[0].isEmpty());
    EXPECT_EQ(mixed.elements()[1], Value(QString()));
}

// An odd value is neither a NULL (no default takes its place) nor an error until it is used.
TEST_F(EncontraValorTest, AnOddValueComesBackWithTheServersText)
{
    // These values are neither NULL nor an error when read; each keeps the server's text, and the
    // plain 1 becomes "1".
    const Value row = EncontraValor(QStringLiteral("select 'infinity'::date as dia, 'NaN'::float8 as valor, 1"));
    EXPECT_EQ(ConverterValoresString(row).elements(),
              (std::vector<Value>{Value(QStringLiteral("infinity")), Value(QStringLiteral("NaN")), Value("1")}));
    EXPECT_FALSE(ValorNull(row.elements()[0]));
    try {
        // The error names the value, the column's alias "valor" and row 1.
        row.elements()[1].toDouble();
        ADD_FAILURE() << "NaN read as a number";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("O valor 'NaN' do campo valor, na linha 1, não pode ser lido como número"));
    }
}

TEST_F(EncontraValorTest, ParametersBindByPositionAndOnlyTheFirstRowCounts)
{
    // ":0" binds the single value 7.
    EXPECT_EQ(EncontraValor(QStringLiteral("select pardes from par where parcod = :0"), 7),
              Value(QStringLiteral("MERCADO SETE")));
    // Without a marker the single value is not sent.
    EXPECT_EQ(EncontraValor(QStringLiteral("select pardes from par order by parcod"), 8),
              Value(QStringLiteral("MERCADO SETE")));
    // An array binds its elements by position: ":0" gets "I" and ":1" gets 0, which selects row 8.
    const Value row = EncontraValor(QStringLiteral("select parcod, pardes from par where parsit = :0 and parcod > :1"),
                                    Value(std::vector<Value>{Value("I"), Value(0)}));
    EXPECT_EQ(row.elements(), (std::vector<Value>{Value(8), Value(QStringLiteral("OITO"))}));
    // A typed text stays a value: it never becomes part of the statement.
    EXPECT_EQ(EncontraValor(QStringLiteral("select count(*) from par where pardes = :0"),
                            Value(QStringLiteral("x' or '1'='1")))
                  .toInt(),
              0);
}

TEST_F(EncontraValorTest, AnOpenFailureNamesTheReasonAndTheStatement)
{
    try {
        // "nada" is not a column of par, so the open fails.
        EncontraValor(QStringLiteral("select nada from par"));
        FAIL() << "no error";
    } catch (const Exception& error) {
        const QString message = error.message();
        // The message is the heading, two CRs, the server's reason, two CRs, then the statement
        // and a CRLF.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Erro na abertura da tabela\r\r"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("nada")));
        EXPECT_TRUE(message.endsWith(QStringLiteral("\r\rselect nada from par\r\n")));
    }
    // The failure leaves no override cursor set.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Two values for a single marker are refused.
    EXPECT_THROW(EncontraValor(QStringLiteral("select :0"), Value(std::vector<Value>{Value(1), Value(2)})), Exception);
}

// A broken link is not a table that failed to open: it reads as it does everywhere else.
TEST_F(EncontraValorTest, ABrokenLinkReadsAsTheLostConnection)
{
    // The connection is reopened through the cutter's port, and the cut is set to match the
    // statement as the server would receive it, with ":0" sent as "$1".
    LinkCutter cutter(TestDatabase::port().toInt());
    connection.close();
    connection.setParam(QStringLiteral("port"), cutter.port());
    connection.open();
    cutter.cutOn("parcod = $1", LinkCutter::When::BeforeTheServerSeesIt);
    try {
        EncontraValor(QStringLiteral("select pardes from par where parcod = :0"), 7);
        FAIL() << "a cut link answered";
    } catch (const ConnectionLostError& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("A conexão com o banco de dados foi perdida.\n")));
    }
    // The same call succeeds again right after the lost connection.
    EXPECT_EQ(EncontraValor(QStringLiteral("select pardes from par where parcod = :0"), 7).toString(),
              QStringLiteral("MERCADO SETE"));
}

// One formatting case: a value, its expected text, and whether ValorNull counts it as empty.
struct Formatted {
    const char* name;
    Value value;
    const char* text;
    bool empty;  // what ValorNull says
};

void PrintTo(const Formatted& f, std::ostream* out)
{
    *out << f.name;
}

class ValueTextTest : public ::testing::TestWithParam<Formatted> {};

TEST_P(ValueTextTest, FormatsUnderTheLocaleAndKnowsWhatCountsAsEmpty)
{
    // Expected texts use a dot for thousands and a comma for decimals, with two places for
    // doubles; Currency{123450000} shows as "12.345,00", i.e. 12345 once divided by 10000.
    EXPECT_EQ(FormataValorEmString(GetParam().value), QString::fromUtf8(GetParam().text));
    // Zero, empty text, null and the 1500-01-01 and 1899-12-30 dates count as empty; NaN,
    // infinities and an array do not.
    EXPECT_EQ(ValorNull(GetParam().value), GetParam().empty);
}

QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    // Builds the UTC date-times of the table; a value at midnight (such as 2025-03-05) is shown as
    // a date only.
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValueTextTest,
    ::testing::Values(Formatted{"Double", Value(1234.5), "1.234,50", false},
                      Formatted{"NegativeDouble", Value(-1234567.891), "-1.234.567,89", false},
                      Formatted{"ZeroDouble", Value(0.0), "0,00", true},
                      Formatted{"Currency", Value(Currency{123450000}), "12.345,00", false},
                      Formatted{"Integer", Value(1234), "1234", false}, Formatted{"ZeroInteger", Value(0), "0", true},
                      Formatted{"LargeInt", Value(9876543210LL), "9876543210", false},
                      Formatted{"Text", Value("abc"), "abc", false}, Formatted{"EmptyText", Value(""), "", true},
                      Formatted{"Null", Value::null(), "", true}, Formatted{"Empty", Value(), "", true},
                      Formatted{"True", Value(true), "Verdadeiro", false},
                      Formatted{"False", Value(false), "Falso", false},
                      Formatted{"DateTime", Value(at(2025, 3, 5, 10, 30)), "05/03/2025 10:30:00", false},
                      Formatted{"DateOnly", Value(at(2025, 3, 5)), "05/03/2025", false},
                      Formatted{"MissingDate", Value(at(1500, 1, 1)), "01/01/1500 00:00:00", true},
                      Formatted{"ZeroDateTime", Value(at(1899, 12, 30)), "30/12/1899 00:00:00", true},
                      Formatted{"Array", Value(std::vector<Value>{Value(1)}), "", false},
                      Formatted{"NaN", Value(std::nan("")), "NaN", false},
                      Formatted{"MinusInfinity", Value(-HUGE_VAL), "-Infinity", false},
                      Formatted{"Unrepresentable", Value::unrepresentable("infinity", "motivo"), "infinity", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ConverterValoresStringTest, KeepsTheShapeOfWhatItIsGiven)
{
    // A scalar stays a scalar; an array is converted element by element, with 2.5 giving "2,50"
    // and null giving an empty string.
    EXPECT_EQ(ConverterValoresString(Value(12)), Value(QStringLiteral("12")));
    const Value texts = ConverterValoresString(Value(std::vector<Value>{Value(7), Value(2.5), Value::null()}));
    EXPECT_EQ(texts.elements(),
              (std::vector<Value>{Value(QStringLiteral("7")), Value(QStringLiteral("2,50")), Value(QString())}));
}

TEST(TypedNumberTest, MasksAreDroppedAndWhatIsLeftReadsWithADecimalComma)
{
    // "R$ -1.234,56" drops its currency sign and dots and reads the comma as the decimal point,
    // giving -1234.56; a text with a minus inside or a doubled minus gives 0.
    const std::pair<const char*, double> cases[] = {
        {"R$ -1.234,56", -1234.56},
        {"1.234,50", 1234.5},
        {"12", 12},
        {"1-2", 0},
        {"", 0},
        {"abc", 0},
        {"0,5", 0.5},
        {"--5", 0},
        {" 7 ", 7},
    };
    for (const auto& [text, number] : cases) {
        SCOPED_TRACE(text);
        EXPECT_DOUBLE_EQ(NumeroSemMascara(QString::fromUtf8(text)), number);
    }
    // Too large for a double is not "no number": read as 0 it would pass for a zero.
    EXPECT_THROW(NumeroSemMascara(QString(400, u'9')), ConversionError);
    EXPECT_THROW(NumeroSemMascara(QStringLiteral("R$ -") + QString(400, u'9') + QStringLiteral(",00")),
                 ConversionError);
    // Keeps only the digits, so a formatted document number becomes eleven digits.
    EXPECT_EQ(SomenteNumeros(QStringLiteral("123.456.789-09")), QStringLiteral("12345678909"));
    EXPECT_EQ(SomenteNumeros(QString()), QString());
}

TEST(FieldLabelTest, LabelsAndWidthsComeFromTheFieldOrFromTheName)
{
    Query query(QStringLiteral("q"));
    Field& named = query.addField(QStringLiteral("parcod"), FieldType::ftInteger);
    named.setDisplayLabel(QStringLiteral("Código"));
    named.setDisplayWidth(6);
    DataSource source;
    source.setDataSet(&query);

    // The label and width come from the dataset's field when one exists with that name.
    EXPECT_EQ(BuscaDisplayLabel(&source, QStringLiteral("parcod")), QStringLiteral("Código"));
    EXPECT_EQ(BuscaDisplayWidth(&source, QStringLiteral("parcod")), 6);
    // With no such field, the label comes from the name itself: "cli_nome" becomes "Cli nome".
    EXPECT_EQ(BuscaDisplayLabel(&source, QStringLiteral("cli_nome")), QStringLiteral("Cli nome"));
    EXPECT_EQ(BuscaDisplayLabel(nullptr, QStringLiteral("ávila_x")), QStringLiteral("ávila x"));
    // With no source, the width is 0.
    EXPECT_EQ(BuscaDisplayWidth(nullptr, QStringLiteral("parcod")), 0);
    // An empty name throws RangeError.
    EXPECT_THROW(BuscaDisplayLabel(nullptr, QString()), RangeError);
}

TEST(FieldLabelTest, DefaultWidthsFollowTheFieldsCategory)
{
    using enum FieldType;
    // The default width for each field type, for example 35 for text, 5 for boolean and 22 for
    // date-time.
    const std::pair<FieldType, int> cases[] = {
        {ftWideString, 35}, {ftMemo, 35},      {ftInteger, 15}, {ftLargeint, 15}, {ftBytes, 15},
        {ftBoolean, 5},     {ftDate, 15},      {ftTime, 8},     {ftDateTime, 22}, {ftFMTBcd, 10},
        {ftBCD, 10},        {ftTimeStamp, 10}, {ftUnknown, 10},
    };
    for (const auto& [type, width] : cases) {
        SCOPED_TRACE(fieldTypeName(type).toStdString());
        EXPECT_EQ(RetornaWidthDefault(type), width);
    }
}

TEST(OnShowDoFormLTest, ReplaysTheLastSortColumnOrTheFirstWhenItIsGone)
{
    DBGrid grid;
    for (int i = 0; i < 5; ++i)
        grid.addColumn(QStringLiteral("c%1").arg(i), QStringLiteral("C%1").arg(i));
    std::vector<int> clicked;
    grid.OnTitleClick = [&](GridColumn& column) { clicked.push_back(column.index()); };

    // The global holds the last sorted column: 3 replays a title click on column 3.
    ColAntDBGridBL = 3;
    OnShowDoFormL(&grid);
    // Column 7 does not exist among the five, so the click goes to column 0 and the global is
    // reset to 0.
    ColAntDBGridBL = 7;
    OnShowDoFormL(&grid);
    EXPECT_EQ(clicked, (std::vector<int>{3, 0}));
    EXPECT_EQ(ColAntDBGridBL, 0);
}

}  // namespace
