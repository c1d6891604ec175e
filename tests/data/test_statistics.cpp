#include "data/statistics.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {
SampleTable tableOf(std::initializer_list<const char16_t *> values)
{
    SampleTable t;
    t.setRowCount(2);
    int r = 2;
    for (const char16_t *v : values) {
        if (*v == 0)
            t.setSeparatorRow(r);
        else
            t.setSampleRow(r, u"10:00:00", QStringView(v));
        ++r;
    }
    t.setRowCount(r);
    return t;
}
} // namespace

TEST(Statistics, OneRecord)
{
    const SampleTable t = tableOf({u"1,00", u"2,00", u"3,00"});
    BrStats s;
    const auto r = computeStatistics(t, 2, 4, s);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.count, 1);
    // The escape marks the Cyrillic letter that looks like a Latin T, the one difference between
    // the two expected texts.
    EXPECT_EQ(statisticsText(s, StatsUnit::Cyrillic),
              QStringLiteral("Br max =3,00 м\u0422л\rBr avg =2,00 м\u0422л\rBr min =1,00 м\u0422л"));
    EXPECT_EQ(statisticsText(s, StatsUnit::Latin),
              QStringLiteral("Br max =3,00 мTл\rBr avg =2,00 мTл\rBr min =1,00 мTл"));
}

TEST(Statistics, SeparatorRowsCountAsRecordsNotAsValues)
{
    // The mean is the samples' mean: 10 / 2, not the 10 / 3 a divisor of rows would give.
    const SampleTable t = tableOf({u"4,00", u"", u"6,00"});
    BrStats s;
    const auto r = computeStatistics(t, 2, 4, s);
    EXPECT_EQ(r.count, 2);
    EXPECT_DOUBLE_EQ(s.mean, 5.0);
    EXPECT_TRUE(statisticsText(s, StatsUnit::Cyrillic).contains(QStringLiteral("avg =5,00")));
    // Two adjacent separators make an empty record that counts; inserting them moves no figure.
    const SampleTable u = tableOf({u"4,00", u"", u"", u"6,00"});
    BrStats v;
    EXPECT_EQ(computeStatistics(u, 2, 5, v).count, 3);
    EXPECT_EQ(statisticsText(v, StatsUnit::Cyrillic), statisticsText(s, StatsUnit::Cyrillic));
    // A range of separators only has no mean to speak of: 0.
    computeStatistics(tableOf({u"", u""}), 2, 3, v);
    EXPECT_DOUBLE_EQ(v.mean, 0);
}

TEST(Statistics, ExtremesAreTheSamplesOwnAndTheStartValuesStandForNone)
{
    BrStats s;
    computeStatistics(tableOf({u"21,50", u"23,00"}), 2, 3, s);
    EXPECT_DOUBLE_EQ(s.minimum, 21.5); // all above 20: the true minimum, not the start value
    EXPECT_DOUBLE_EQ(s.maximum, 23);
    computeStatistics(tableOf({u"-1,00", u"-2,00"}), 2, 3, s);
    EXPECT_DOUBLE_EQ(s.maximum, -1);                 // all below 0
    computeStatistics(tableOf({u"", u""}), 2, 3, s); // separators only
    EXPECT_DOUBLE_EQ(s.maximum, 0);
    EXPECT_DOUBLE_EQ(s.minimum, 20);
    computeStatistics(tableOf({}), 2, 1, s); // empty range
    EXPECT_DOUBLE_EQ(s.maximum, 0);
    EXPECT_DOUBLE_EQ(s.mean, 0);
    EXPECT_DOUBLE_EQ(s.minimum, 20);
}

TEST(Statistics, StopsOnACellThatIsNotANumber)
{
    BrStats s;
    const auto r = computeStatistics(tableOf({u"1,00", u"x1,00", u"3,00"}), 2, 4, s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.badRow, 3);
    EXPECT_EQ(r.error, QStringLiteral("Значение «x1,00» не является числом."));
}
