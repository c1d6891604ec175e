/*
 * Checks number conversions: two parsers for comma-decimal text, a rounding to whole numbers and a
 * formatter. The first parser takes signs and exponents, the second refuses both, and each answers
 * bad text with an empty optional. Three of the tests loop over tables of input and expected
 * result, so a new case is one more row.
 */
#include "data/numtext.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace kv;

TEST(CommaNumber, ParsesTheTableNotation)
{
    struct Case {
        const char16_t *text;
        std::optional<double> value;
    } cases[] = {
        {u"12,34", 12.34}, {u" 5,60", 5.6}, {u"7", 7.0},  {u"-1,5", -1.5}, {u"0,05 ", 0.05},
        {u"1,5E2", 150.0}, {u"12.34", {}},  {u",", {}},   {u"", {}},       {u"   ", {}},
        {u"ab,cd", {}},    {u"1,2,3", {}},  {u"1 2", {}}, {u"1,5E", {}},   {u"+3,", 3.0},
    };
    for (const Case &c : cases) {
        const auto got = parseCommaNumber(QStringView(c.text));
        // Ends the test when just one side holds a number, so *c.value below is never read while
        // empty.
        ASSERT_EQ(got.has_value(), c.value.has_value()) << QString::fromUtf16(c.text).toStdString();
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.value) << QString::fromUtf16(c.text).toStdString();
        }
    }
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(roundHalfEven(0.5), 0);
    EXPECT_EQ(roundHalfEven(1.5), 2);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    // Just past the half, so it rounds up although 2.5 goes down to 2.
    EXPECT_EQ(roundHalfEven(2.51), 3);
    EXPECT_EQ(roundHalfEven(20.6), 21);
    // Out of range saturates instead of converting undefined.
    EXPECT_EQ(roundHalfEven(1e23), std::numeric_limits<long long>::max());
    EXPECT_EQ(roundHalfEven(-1e23), std::numeric_limits<long long>::min());
    EXPECT_EQ(roundHalfEven(std::nan("")), 0);
}

TEST(SizeField, DigitsAndOneCommaOnly)
{
    struct Case {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"   12,345", 12.345}, {"4", 4.0},
        {"0,5 ", 0.5},         {"12,", 12.0},
        {",5", 0.5},           {"1e20", std::nullopt},
        {"1E3", std::nullopt}, {"-4", std::nullopt},
        {"+4", std::nullopt},  {"1,2,3", std::nullopt},
        {",", std::nullopt},   {"", std::nullopt},
        {"   ", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseSizeField(QString::fromLatin1(c.text)), c.value);
    }
}

// Three significant digits come first, then two decimals: 12.34 becomes 12.3 and prints as 12,30.
// A value that rounds up to 1000, as 999.6 does, switches to the exponent form.
TEST(FormatFixed, ThreeSignificantDigitsTwoDecimals)
{
    struct Case {
        double v;
        const char *text;
    } cases[] = {
        {5.678, "5,68"},       {12.34, "12,30"}, {0.126, "0,13"},   {0.0, "0,00"},     {10.0 / 3, "3,33"},
        {20.0, "20,00"},       {19.96, "20,00"}, {99.96, "100,00"}, {123.4, "123,00"}, {999.6, "1,00E+003"},
        {1234.0, "1,23E+003"}, {0.005, "0,01"},  {0.004, "0,00"},   {-1.234, "-1,23"}, {-0.001, "0,00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatFixed(c.v, 3, 2).toStdString(), c.text) << c.v;
}
