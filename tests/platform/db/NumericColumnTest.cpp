#include "Conversions.h"
#include "DatabaseTest.h"
#include "Query.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// What a numeric column keeps of a double, told by the program without asking the server, against
// what the server keeps: the amounts of an order shown before it is written must be those written.
class NumericColumnTest : public DatabaseTest, public ::testing::WithParamInterface<double> {};

TEST_P(NumericColumnTest, KeepsWhatTheServerKeepsOfADoubleParameter)
{
    const double value = GetParam();
    Query query(QStringLiteral("Q"), &connection);
    query.sql().setText(QStringLiteral("select :0::numeric(30,2) as c2, :0::numeric(30,4) as c4, "
                                       ":0::numeric(30,6) as c6, :0::numeric(30,0) as c0"));
    query.param(0).setFloat(value);
    query.open();
    for (const int scale : {0, 2, 4, 6}) {
        const double kept = query.fieldByName(QStringLiteral("c%1").arg(scale)).asFloat();
        EXPECT_EQ(Conversions::asKeptInNumeric(value, scale), kept)
            << "value " << value << " at scale " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, NumericColumnTest,
    ::testing::Values(
        // below a half in binary, a half in the 15 digits the server reads
        1.00005, 0.125, -0.125, 2.675, 1.0049999999999999, 0.5,
        // sums that are not quite the decimal they stand for
        0.1 + 0.2, 0.3025 + 0.7025, 1234.5678 + 0.0001 + 0.0001,
        // long and short, large and small
        1.0 / 3, -2.0 / 3, 123456.78905, 9999999.99995, 12345678.123456789, 1e-7, -2.5e-5, 0.0, 42.0,
        99999999.9999995));

}  // namespace
