/*
 * Checks that a query sorts, filters and formats rows on the client after reading them from a
 * fixed six-row statement. The fixture declares the five read fields and one calculated field
 * before each test opens the query. A helper then reads a whole column for every visible row, so
 * each expectation is that column in the order the query shows it. Sorting comes from
 * setIndexFieldNames and filtering from setFilter with setFiltered. The calculated field takes
 * values by row index, and a new open drops them.
 */
#include "DatabaseTest.h"
#include "DatasetError.h"
#include "Query.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Invoices as the list reads them: emitted on a date (some without), a number and a series.
const char* const kNotas =
    "select cod, emissao, num, serie, vl from (values "
    "(1, date '2025-03-10', 20, '1', 1234.5), (2, null::date, 30, '1', 10), (3, date '2025-03-01', 50, '2', -0.5), "
    "(4, date '2025-03-10', 20, '0', null), (5, date '2025-03-10', 3, '1', 99999.999), "
    "(6, date '2025-03-01', 50, '2', 0)) as t(cod, emissao, num, serie, vl)";

class RowOrderTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        query.addField(QStringLiteral("cod"), FieldType::ftInteger);
        query.addField(QStringLiteral("emissao"), FieldType::ftDate);
        query.addField(QStringLiteral("num"), FieldType::ftInteger);
        query.addField(QStringLiteral("serie"), FieldType::ftWideString, 4);
        query.addField(QStringLiteral("vl"), FieldType::ftFMTBcd);
        // The field stays owned by the query; the tests keep this pointer to set and read its
        // values by row.
        pedido = &query.addCalculatedField(QStringLiteral("pedido"), FieldType::ftWideString, 60);
        query.sql().setText(QString::fromUtf8(kNotas));
    }

    QStringList column(const char* name) const
    {
        QStringList values;
        // recordCount and textAt follow the current order and filter, so a filtered query yields
        // fewer entries, in the order shown.
        for (int row = 0; row < query.recordCount(); ++row)
            values << query.fieldByName(QString::fromLatin1(name)).textAt(row);
        return values;
    }

    Query query{QStringLiteral("QueryNF"), &connection};
    Field* pedido = nullptr;
};

// Sorted after the read, whatever order the statement gives: a missing date first, ties broken by the
// next field, rows equal in every key in the statement's order.
TEST_F(RowOrderTest, ShowsTheRowsInTheOrderOfTheIndexFields)
{
    query.setIndexFieldNames(QStringLiteral("emissao;num;serie"));
    query.open();
    // Cod 2 has no date, so it leads. Cods 3 and 6 tie on every key and keep statement order. On
    // 2025-03-10, num 3 puts cod 5 first, then serie '0' puts cod 4 before cod 1.
    EXPECT_EQ(column("cod"), (QStringList{"2", "3", "6", "5", "4", "1"}));
    EXPECT_EQ(query.recNo(), 0);

    query.setIndexFieldNames(QString());
    EXPECT_EQ(column("cod"), (QStringList{"1", "2", "3", "4", "5", "6"}));
    query.setIndexFieldNames(QStringLiteral("vl"));
    // The null vl of cod 4 comes first, then -0.5, 0, 10, 1234.5 and 99999.999.
    EXPECT_EQ(column("cod"), (QStringList{"4", "3", "6", "2", "1", "5"}));
    EXPECT_THROW(query.setIndexFieldNames(QStringLiteral("desconhecido")), DatasetError);
}

// The order and the filter work together, and edits stay with their row.
TEST_F(RowOrderTest, TheFilterKeepsTheOrderAndEditsStayWithTheirRow)
{
    query.setIndexFieldNames(QStringLiteral("emissao;num;serie"));
    query.open();
    query.setRecNo(3);  // cod 5
    query.edit();
    query.fieldByName(QStringLiteral("num")).setAsInteger(60);
    query.post();
    query.setFilter(QStringLiteral("num >= 30"));
    query.setFiltered(true);
    // Cod 5 now has num 60 and passes the filter, yet stays last because its date still sorts
    // after the others. Cods 1 and 4, with num 20, are hidden.
    EXPECT_EQ(column("cod"), (QStringList{"2", "3", "6", "5"}));
    EXPECT_EQ(column("num"), (QStringList{"30", "50", "50", "60"}));
}

TEST_F(RowOrderTest, ACalculatedFieldIsSetRowByRowReadAndFilteredLikeAnyOther)
{
    query.setIndexFieldNames(QStringLiteral("cod"));
    query.open();
    EXPECT_TRUE(pedido->calculated());
    EXPECT_TRUE(pedido->valueAt(0).isNull());
    // With the order on cod, row 1 is cod 2 and row 4 is cod 5.
    pedido->setValueAt(1, Value(QStringLiteral("3117")));
    pedido->setValueAt(4, Value(QStringLiteral("3117, 3120")));
    EXPECT_EQ(column("pedido"), (QStringList{"", "3117", "", "", "3117, 3120", ""}));
    EXPECT_EQ(query.state(), Query::State::Browse);

    query.setFilter(QStringLiteral("pedido is null"));
    query.setFiltered(true);
    EXPECT_EQ(column("cod"), (QStringList{"1", "3", "4", "6"}));
    query.setFiltered(false);

    // Only a calculated field takes values by row, and only for rows 0 to 5.
    EXPECT_THROW(query.fieldByName(QStringLiteral("num")).setValueAt(0, Value(1)), DatasetError);
    EXPECT_THROW(pedido->setValueAt(6, Value(QStringLiteral("1"))), DatasetError);
    // A fresh read knows nothing of the values the program gave the last one.
    query.close();
    query.open();
    EXPECT_EQ(column("pedido"), QStringList(6, QString()));
}

TEST_F(RowOrderTest, ANumberShowsInItsFieldsDisplayFormat)
{
    query.setIndexFieldNames(QStringLiteral("cod"));
    query.open();
    EXPECT_EQ(column("vl"), (QStringList{"1234,5", "10", "-0,5", "", "99999,999", "0"}));
    Field& vl = query.fieldByName(QStringLiteral("vl"));
    vl.setDisplayFormat(QStringLiteral("#,##0.00"));
    // The two-decimal format rounds 99999.999 up to 100.000,00. The expected texts use a comma for
    // decimals and a dot for thousands.
    EXPECT_EQ(column("vl"), (QStringList{"1.234,50", "10,00", "-0,50", "", "100.000,00", "0,00"}));
    vl.setDisplayFormat(QStringLiteral("#0.0"));
    EXPECT_EQ(column("vl"), (QStringList{"1234,5", "10,0", "-0,5", "", "100000,0", "0,0"}));
    // The value itself is untouched.
    EXPECT_DOUBLE_EQ(vl.valueAt(4).toDouble(), 99999.999);
}

}  // namespace
