// Record navigation: locating records, captions, record statistics and the left-axis clamp.
#include "data/records.h"
#include "data/statistics.h"
#include "tablemaker.h"

#include <gtest/gtest.h>

namespace {

TEST(Records, LocateAndCaptions)
{
    const kv::SampleTable one = makeTable({1, 2, 3});
    // Records are numbered from 1, and a range holds table rows with both ends included. The first
    // sample is in row 2.
    const kv::RecordRange r1 = kv::locateRecord(one, 1);
    EXPECT_EQ(r1.first, 2);
    EXPECT_EQ(r1.last, 4);
    EXPECT_EQ(kv::recordRangeCaption(r1), QStringLiteral("Диапазон [1..3]  L=3"));

    const kv::SampleTable two = makeTable({4, SEP, 6});
    // The samples lie in rows 2 and 4 around the separator in row 3, so the second record is the
    // single row 4.
    const kv::RecordRange r2 = kv::locateRecord(two, 2);
    EXPECT_EQ(r2.first, 4);
    EXPECT_EQ(r2.last, 4);
    EXPECT_EQ(kv::recordRangeCaption(r2), QStringLiteral("Диапазон [3..3]  L=1"));

    EXPECT_EQ(kv::recordPanelCaption(2), QStringLiteral(" Запись                   из 2"));
    EXPECT_EQ(kv::recordPanelCaption(1), QStringLiteral(" Запись                   из 1"));
    EXPECT_EQ(kv::recordRangeResetCaption(), QStringLiteral("Диапазон [0000..0000]  L=0000"));
}

TEST(Records, ReturnRowIsABoundaryAndEmptyRecordsHaveNoRows)
{
    kv::SampleTable t = makeTable({5, SEP, SEP, 7, 8});
    // Text in the return row must not make row 1 part of the first record.
    t.setCell(0, 1, QStringLiteral("Возврат"));
    EXPECT_EQ(kv::locateRecord(t, 1).first, 2);
    // The separators in rows 3 and 4 have nothing between them, so first is 4 and last is 3. An
    // empty record thus has last = first - 1, and L = last - first + 1 gives 0.
    const kv::RecordRange empty = kv::locateRecord(t, 2);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(kv::recordRangeCaption(empty), QStringLiteral("Диапазон [3..2]  L=0"));
    const kv::RecordRange third = kv::locateRecord(t, 3);
    EXPECT_EQ(third.first, 5);
    EXPECT_EQ(third.last, 6);
}

TEST(Records, StatisticsOfARecord)
{
    const kv::SampleTable t = makeTable({4, SEP, 6});
    kv::BrStats br;
    // Whole table: the mean of its two samples; the separator row is no value.
    ASSERT_TRUE(kv::computeStatistics(t, 2, 4, br).ok);
    EXPECT_EQ(kv::statisticsText(br, kv::StatsUnit::Cyrillic),
              QStringLiteral("Br max =6,00 м\u0422л\rBr avg =5,00 м\u0422л\rBr min =4,00 м\u0422л"));
    ASSERT_TRUE(kv::recordStatistics(t, kv::locateRecord(t, 2), br).ok);
    EXPECT_EQ(kv::statisticsText(br, kv::StatsUnit::Latin),
              QStringLiteral("Br max =6,00 мTл\rBr avg =6,00 мTл\rBr min =6,00 мTл"));
    const kv::SampleTable three = makeTable({1, 2, 3});
    ASSERT_TRUE(kv::recordStatistics(three, kv::locateRecord(three, 1), br).ok);
    EXPECT_EQ(kv::statisticsText(br, kv::StatsUnit::Latin),
              QStringLiteral("Br max =3,00 мTл\rBr avg =2,00 мTл\rBr min =1,00 мTл"));
    // An empty record: 0, 0 and 20.
    ASSERT_TRUE(kv::recordStatistics(t, kv::RecordRange{3, 2}, br).ok);
    EXPECT_EQ(br.maximum, 0);
    EXPECT_EQ(br.mean, 0);
    EXPECT_EQ(br.minimum, 20);
}

TEST(Records, ValueAxisClamp)
{
    struct Case {
        Rows rows;
        double min, max;
    } cases[] = {
        {{3.2, 5.5, 7.9}, 2, 9}, {{10, 19.6}, 9, 20}, // R(20,6) = 21, limited to 20
        {{21.5, 23.0}, 19, 20},                       // all above the axis: as for 20
        {{-1.0, -2.0}, 0, 1},                         // all below it: as for 0
        {{0.3, 1.5}, 0, 2},                           // R(-0,7) = -1, limited to 0
        {{4.5, 6.5}, 4, 8},                           // R(3,5) = 4 and R(7,5) = 8: halves to even
    };
    for (const Case &c : cases) {
        const kv::SampleTable t = makeTable(c.rows);
        kv::BrStats br;
        kv::recordStatistics(t, kv::locateRecord(t, 1), br);
        const kv::AxisSpan s = kv::recordValueAxis(br);
        EXPECT_EQ(s.min, c.min) << c.rows.size();
        EXPECT_EQ(s.max, c.max) << c.rows.size();
    }
    // A record without samples would give 19 .. 1: the whole range is shown instead.
    const kv::AxisSpan e = kv::recordValueAxis(kv::BrStats{0, 0, 20});
    EXPECT_EQ(e.min, 0);
    EXPECT_EQ(e.max, 20);
}

TEST(Records, SampleAxis)
{
    // Axis positions are one less than table rows, the same x that the line chart gives its
    // points.
    const kv::AxisSpan s = kv::recordSampleAxis(kv::RecordRange{63, 110});
    EXPECT_EQ(s.min, 62);
    EXPECT_EQ(s.max, 109);
    // Empty record between separators at rows 3 and 4: the step between them, 2 .. 3.
    const kv::AxisSpan e = kv::recordSampleAxis(kv::RecordRange{4, 3});
    // For an empty record first - 1 is 3 and last - 1 is 2, so the ends have to change places to
    // give a rising axis.
    EXPECT_EQ(e.min, 2);
    EXPECT_EQ(e.max, 3);
}

} // namespace
