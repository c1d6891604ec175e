// The report's content without drawing: every record found in one pass as record navigation
// finds it, its statistics as the record display shows them, and the page plan.
#include "charts/reportplan.h"
#include "charts/tablemaker.h"
#include "data/recordlist.h"
#include "data/records.h"

#include <gtest/gtest.h>

namespace rep = kv::report;

TEST(ReportContent, RecordsAreThoseRecordNavigationShowsWithItsStatistics)
{
    // Records: 3 samples, one sample, none (two separators in a row), 2 samples, and an empty
    // last record after a trailing separator.
    const kv::SampleTable t = makeTable({1.0, 2.0, 3.0, SEP, 4.5, SEP, SEP, 21.5, 23.0, SEP});
    const kv::TableSummary s = kv::summariseTable(t);
    ASSERT_TRUE(s.ok);
    kv::BrStats whole;
    EXPECT_EQ(s.recordCount, kv::computeStatistics(t, 2, t.rowCount() - 1, whole).count);
    EXPECT_EQ(s.stats.mean, whole.mean) << "as the label shows it";
    EXPECT_DOUBLE_EQ(s.stats.mean, (1.0 + 2.0 + 3.0 + 4.5 + 21.5 + 23.0) / 6) << "the samples' mean";
    ASSERT_EQ(int(s.records.size()), s.recordCount);
    ASSERT_EQ(s.recordCount, 5);
    for (int k = 1; k <= s.recordCount; ++k) {
        const kv::RecordSummary &r = s.records[size_t(k - 1)];
        const kv::RecordRange nav = kv::locateRecord(t, k);
        EXPECT_EQ(r.range.first, nav.first) << k;
        EXPECT_EQ(r.range.last, nav.last) << k;
        kv::BrStats shown;
        kv::recordStatistics(t, nav, shown);
        EXPECT_EQ(kv::statisticsText(r.stats, kv::StatsUnit::Latin), kv::statisticsText(shown, kv::StatsUnit::Latin));
    }
    EXPECT_EQ(s.samples, 6);
    EXPECT_EQ(s.records[0].samples, 3);
    EXPECT_EQ(s.records[2].samples, 0);
    EXPECT_EQ(s.firstTime, QStringLiteral("10:00:00"));
    EXPECT_EQ(s.lastTime, QStringLiteral("10:00:08"));

    // The printed rows: the label's rounding; a record without samples shows dashes, not
    // the statistics pass's start values.
    EXPECT_EQ(rep::tableRow(s.records[0]), (QStringList{"1", "3", "10:00:00", "10:00:02", "1,00", "2,00", "3,00"}));
    EXPECT_EQ(rep::tableRow(s.records[1]), (QStringList{"2", "1", "10:00:04", "10:00:04", "4,50", "4,50", "4,50"}));
    EXPECT_EQ(rep::tableRow(s.records[2]), (QStringList{"3", "0", "—", "—", "—", "—", "—"}));
    EXPECT_EQ(rep::tableRow(s.records[3]).mid(4), (QStringList{"20,00", "22,30", "23,00"}))
        << "min keeps the pass's start value 20, as the label shows it";

    const std::vector<int> charted = rep::chartedRecords(s);
    EXPECT_EQ(charted, (std::vector<int>{0, 1, 3}));
}

TEST(ReportContent, ABadCellStopsTheSummaryWithTheConversionError)
{
    kv::SampleTable t = makeTable({1.0, 2.0});
    t.setCell(1, 3, QStringLiteral("x,yz"));
    const kv::TableSummary s = kv::summariseTable(t);
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(s.error.contains(QStringLiteral("x,yz"))) << s.error.toStdString();
}

TEST(ReportContent, ManyRecordsAreListedInOnePass)
{
    // 200,000 one-sample records: a search per record would take minutes.
    Rows rows;
    for (int i = 0; i < 200000; ++i) {
        rows.push_back(5.0 + i % 7);
        rows.push_back(SEP);
    }
    const kv::SampleTable t = makeTable(rows);
    const std::vector<kv::RecordRange> r = kv::recordRanges(t, 200001);
    ASSERT_EQ(r.size(), 200001u);
    EXPECT_EQ(r[199999].first, 2 + 2 * 199999);
    EXPECT_TRUE(r[200000].empty());
}

TEST(ReportPlan, PagesFollowTheRecordCountAndTheCaps)
{
    struct Case {
        int records, charted;
        bool maps;
        int pages;
    } cases[] = {
        {1, 1, false, 5},                            // title, table, file chart, 1 record page, polar
        {2, 2, true, 6},                             // + maps
        {40, 40, false, 1 + 1 + 1 + 14 + 1},         // a full table page
        {41, 41, false, 1 + 2 + 1 + 14 + 1},         // 41 rows on two pages; 60 charts at most
        {5000, 4000, true, 1 + 50 + 1 + 20 + 1 + 1}, // table capped at 2000 rows
        {3, 0, false, 1 + 1 + 1 + 0 + 1},            // no record with samples: no record page
    };
    for (const Case &c : cases) {
        const auto pages = rep::planPages(c.records, std::min(c.charted, rep::kMaxRecordCharts), c.maps);
        EXPECT_EQ(int(pages.size()), c.pages) << c.records;
        EXPECT_EQ(pages.front().kind, rep::PageKind::Title);
        EXPECT_EQ(pages.back().kind, c.maps ? rep::PageKind::Maps : rep::PageKind::Polar);
        int rows = 0;
        for (const rep::Page &p : pages)
            if (p.kind == rep::PageKind::RecordTable)
                rows += p.count;
        EXPECT_EQ(rows, std::min(c.records, rep::kMaxTableRows));
    }
    EXPECT_TRUE(rep::tableCapNote(2000).isEmpty());
    EXPECT_EQ(rep::tableCapNote(5000), QStringLiteral("В таблице первые 2000 записей из 5000."));
}
