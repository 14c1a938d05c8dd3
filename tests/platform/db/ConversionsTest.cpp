/*
 * Pins the conversions of Conversions and Value. It covers which strings read as 32-bit integers,
 * how halves are rounded, and how numbers with a comma decimal are read. It also covers how NaN
 * and the infinities are written, and how a Value keeps null, empty, zero and unrepresentable
 * values apart. No test uses a database: each calls a conversion directly and compares either its
 * result or the exact ConversionError message.
 */
#include "QStringPrinter.h"
#include "ConversionError.h"
#include "Conversions.h"
#include "Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

struct IntCase {
    const char* text;
    std::optional<int> expected;  // nothing: a conversion error
};

class StrToIntTest : public ::testing::TestWithParam<IntCase> {};

// For a refused case, the message must quote the input exactly as it was given.
TEST_P(StrToIntTest, ReadsOnlyPlainDecimalIntegersWithin32Bits)
{
    const IntCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    if (c.expected) {
        EXPECT_EQ(Conversions::strToInt(text), *c.expected);
    } else {
        try {
            Conversions::strToInt(text);
            FAIL() << "accepted " << c.text;
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }
}

// Accepted: a sign, leading zeros, and both ends of the int range, the lower written as
// -2147483647 - 1 so the literal stays an int. Refused: spaces at either end, one past each limit,
// hex, a currency sign, a comma, a bare sign, trailing text and digits of another script.
INSTANTIATE_TEST_SUITE_P(Cases, StrToIntTest,
                         ::testing::Values(IntCase{"12", 12}, IntCase{"-5", -5}, IntCase{"+7", 7}, IntCase{"007", 7},
                                           IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", -2147483647 - 1},
                                           IntCase{"12a", {}}, IntCase{"", {}}, IntCase{" 1", {}}, IntCase{"1 ", {}},
                                           IntCase{"2147483648", {}}, IntCase{"-2147483649", {}}, IntCase{"0x10", {}},
                                           IntCase{"$10", {}}, IntCase{"1,5", {}}, IntCase{"-", {}},
                                           IntCase{"1 or 1=1", {}}, IntCase{"١٢", {}}));

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, while 2.4999 and
// 2.5001 go to the nearer integer.
TEST(RoundToIntTest, RoundsHalvesToTheEvenNeighbourAndRefusesWhatDoesNotFit)
{
    EXPECT_EQ(Conversions::roundToInt(2.5), 2);
    EXPECT_EQ(Conversions::roundToInt(3.5), 4);
    EXPECT_EQ(Conversions::roundToInt(-2.5), -2);
    EXPECT_EQ(Conversions::roundToInt(2.4999), 2);
    EXPECT_EQ(Conversions::roundToInt(2.5001), 3);
    EXPECT_EQ(Conversions::roundToInt(2147483647.4), 2147483647);
    // 2147483647.5 would round to 2147483648, one past the largest int, so it throws; 2147483647.4
    // rounds down into range.
    EXPECT_THROW(Conversions::roundToInt(2147483647.5), ConversionError);
    EXPECT_THROW(Conversions::roundToInt(std::nan("")), ConversionError);
    // 2^31 is one past the largest int, so checkedInt refuses it.
    EXPECT_THROW(Conversions::checkedInt(std::int64_t{1} << 31), ConversionError);
}

// One text to read. An empty expected value with beyondRange false means "no number"; beyondRange
// true means a number too large for a double.
struct FloatCase {
    QString text;
    std::optional<double> expected;  // nothing: no number
    bool beyondRange = false;        // a number all the same, which no double can hold
};

class StrToFloatTest : public ::testing::TestWithParam<FloatCase> {};

// A number too large for a double is an error of its own: it must never pass for "no number", which
// readers of typed text take as 0.
TEST_P(StrToFloatTest, ReadsLocaleNumbersAndRefusesWhatNoDoubleHolds)
{
    const FloatCase& c = GetParam();
    if (c.beyondRange) {
        // The message shows only the first 20 characters and the full length, e.g. 400 nines give
        // twenty nines then "... (400 caracteres)".
        const QString message =
            QStringLiteral("O número '%1... (%2 caracteres)' está fora da faixa de valores que o programa aceita")
                .arg(c.text.left(20))
                .arg(c.text.size());
        // Both readers must throw the range error; if readFloat returned nothing here, the text
        // would be read as 0.
        for (const auto& read : {std::function([&] { Conversions::readFloat(c.text); }),
                                 std::function([&] { Conversions::strToFloat(c.text); })}) {
            try {
                read();
                ADD_FAILURE() << "read " << c.text.toStdString();
            } catch (const ConversionError& e) {
                EXPECT_EQ(e.message(), message);
            }
        }
        return;
    }
    // readFloat returns an empty optional for text that is no number and does not throw;
    // strToFloat throws for the same text.
    EXPECT_EQ(Conversions::readFloat(c.text), c.expected);
    if (c.expected) {
        EXPECT_EQ(Conversions::strToFloat(c.text), *c.expected);
    } else {
        try {
            Conversions::strToFloat(c.text);
            ADD_FAILURE() << "read " << c.text.toStdString();
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid floating point value").arg(c.text));
        }
    }
}

// A comma decimal is read, surrounding spaces are trimmed (" -0,25 " gives -0.25), and a dot
// decimal is no number. nan and inf are refused whatever their case. Four hundred nines, their
// negative with a fraction, and 1 followed by 309 zeros all exceed the largest double.
INSTANTIATE_TEST_SUITE_P(Cases, StrToFloatTest,
                         ::testing::Values(FloatCase{QStringLiteral("1234,5"), 1234.5},
                                           FloatCase{QStringLiteral(" -0,25 "), -0.25},
                                           FloatCase{QStringLiteral("1.5"), {}}, FloatCase{QStringLiteral("abc"), {}},
                                           FloatCase{QStringLiteral("nan"), {}}, FloatCase{QStringLiteral("NaN"), {}},
                                           FloatCase{QStringLiteral("inf"), {}},
                                           FloatCase{QStringLiteral("Infinity"), {}},
                                           FloatCase{QString(400, u'9'), {}, true},
                                           FloatCase{u'-' + QString(400, u'9') + QStringLiteral(",5"), {}, true},
                                           FloatCase{QStringLiteral("1") + QString(309, u'0'), {}, true}));

TEST(FloatToStrTest, NaNAndTheInfinitiesReadAsTheServerWritesThem)
{
    EXPECT_EQ(Conversions::floatToStr(std::nan("")), QStringLiteral("NaN"));
    EXPECT_EQ(Conversions::floatToStr(HUGE_VAL), QStringLiteral("Infinity"));
    EXPECT_EQ(Conversions::floatToStr(-HUGE_VAL), QStringLiteral("-Infinity"));
    // A Value holding NaN shows the same text.
    EXPECT_EQ(Value(std::nan("")).toString(), QStringLiteral("NaN"));
}

TEST(ValueTest, AnUnrepresentableValueShowsItsTextAndRefusesEveryConversion)
{
    // Holds the server's text for display and, as a separate string, the reason every conversion
    // reports.
    const Value odd = Value::unrepresentable(QStringLiteral("infinity"), QStringLiteral("motivo"));
    EXPECT_TRUE(odd.isUnrepresentable());
    EXPECT_FALSE(odd.isNull());
    EXPECT_FALSE(odd.isNumeric());
    EXPECT_EQ(odd.toString(), QStringLiteral("infinity"));
    EXPECT_EQ(odd.unrepresentableReason(), QStringLiteral("motivo"));
    // Differs from a plain string Value with the same text.
    EXPECT_NE(odd, Value(QStringLiteral("infinity")));
    const std::function<void()> conversions[] = {
        [&] { odd.toInt(); },  [&] { odd.toInt64(); },    [&] { odd.toDouble(); }, [&] { odd.toCurrency(); },
        [&] { odd.toBool(); }, [&] { odd.toDateTime(); }, [&] { odd.elements(); },
    };
    // Every conversion, elements() included, throws with the stored reason as its whole message.
    for (const auto& convert : conversions) {
        try {
            convert();
            ADD_FAILURE() << "converted";
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("motivo"));
        }
    }
}

TEST(ValueTest, KeepsNullEmptyZeroAndEmptyTextApart)
{
    // An empty Value converts to 0, while Value::null() refuses toInt and shows as an empty
    // string; the two never compare equal.
    EXPECT_TRUE(Value().isEmpty());
    EXPECT_TRUE(Value::null().isNull());
    EXPECT_NE(Value::null(), Value(0));
    EXPECT_NE(Value::null(), Value(QString()));
    EXPECT_NE(Value(0), Value(QString()));
    EXPECT_NE(Value(), Value::null());
    EXPECT_THROW(Value::null().toInt(), ConversionError);
    EXPECT_EQ(Value().toInt(), 0);
    EXPECT_EQ(Value::null().toString(), QString());
}

TEST(ValueTest, ConvertsBetweenKindsUnderTheBrazilianLocale)
{
    EXPECT_EQ(Value(QStringLiteral("1234,5")).toDouble(), 1234.5);
    // The comma decimal is used in both directions.
    EXPECT_EQ(Value(1234.5).toString(), QStringLiteral("1234,5"));
    // Uses the same half-to-even rounding, so 2.5 gives 2.
    EXPECT_EQ(Value(2.5).toInt(), 2);
    EXPECT_EQ(Value(QDate(2025, 3, 1)).toString(), QStringLiteral("01/03/2025"));
    EXPECT_EQ(Value(QDateTime(QDate(2025, 3, 5), QTime(10, 30))).toString(), QStringLiteral("05/03/2025 10:30:00"));
    // Text without seconds is read as a UTC date and time.
    EXPECT_EQ(Value(QStringLiteral("05/03/2025 10:30")).toDateTime(),
              QDateTime(QDate(2025, 3, 5), QTime(10, 30), Qt::UTC));
    EXPECT_EQ(Value(QStringLiteral("01/01/1500")).toDateTime().date(), QDate(1500, 1, 1));
    EXPECT_EQ(Value(std::int64_t{5000000000}).toString(), QStringLiteral("5000000000"));
    // Five billion shows as text but does not fit an int.
    EXPECT_THROW(Value(std::int64_t{5000000000}).toInt(), ConversionError);
    EXPECT_THROW(Value(QStringLiteral("abc")).toDouble(), ConversionError);
    // February 31 does not exist, so it is refused, not adjusted.
    EXPECT_THROW(Value(QStringLiteral("31/02/2025")).toDateTime(), ConversionError);
    EXPECT_THROW(Value(QDate(2025, 1, 1)).toDouble(), ConversionError);
    // A list Value gives its elements; a plain number has none and throws.
    EXPECT_EQ(Value(std::vector<Value>{1, QStringLiteral("a")}).elements().size(), 2u);
    EXPECT_THROW(Value(1).elements(), ConversionError);
}

}  // namespace
