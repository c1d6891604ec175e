// The report's content without drawing: every record found in one pass as record navigation
// finds it, its statistics as the record display shows them, and the page plan.
#include "charts/reportaxes.h"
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
    EXPECT_EQ(rep::tableRow(s.records[3]).mid(4), (QStringList{"21,50", "22,30", "23,00"}))
        << "a record all above 20 mT: its true minimum, as the label shows it";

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
    // Page 1 holds the title data, a table of up to 8 records and the file's chart; record
    // charts (each with its polar diagram) follow three to a page.
    struct Case {
        int records, charted;
        bool maps;
        int pages;
        int tableOnTitle;
    } cases[] = {
        {1, 1, false, 2, 1},                    // title with table and chart, one record page
        {3, 3, false, 2, 3},                    // a 3-record file: two pages
        {3, 3, true, 3, 3},                     // + maps
        {8, 8, false, 1 + 3, 8},                // the longest table that shares page 1
        {9, 9, false, 1 + 1 + 3, 0},            // a table of its own
        {100, 100, false, 1 + 3 + 20, 0},       // 40 rows a page; 60 charts at most
        {5000, 4000, true, 1 + 50 + 20 + 1, 0}, // table capped at 2000 rows
        {3, 0, false, 1, 3},                    // no record with samples: no record page
    };
    for (const Case &c : cases) {
        const auto pages = rep::planPages(c.records, std::min(c.charted, rep::kMaxRecordCharts), c.maps);
        EXPECT_EQ(int(pages.size()), c.pages) << c.records;
        EXPECT_EQ(pages.front().kind, rep::PageKind::Title);
        EXPECT_EQ(pages.front().count, c.tableOnTitle) << c.records;
        if (c.maps)
            EXPECT_EQ(pages.back().kind, rep::PageKind::Maps);
        int rows = 0, charts = 0;
        for (const rep::Page &p : pages) {
            if (p.kind == rep::PageKind::RecordTable || p.kind == rep::PageKind::Title)
                rows += p.count;
            if (p.kind == rep::PageKind::RecordCharts)
                charts += p.count;
        }
        EXPECT_EQ(rows, std::min(c.records, rep::kMaxTableRows)) << c.records;
        EXPECT_EQ(charts, std::min(c.charted, rep::kMaxRecordCharts)) << c.records;
    }
    EXPECT_TRUE(rep::tableCapNote(2000).isEmpty());
    EXPECT_EQ(rep::tableCapNote(5000), QStringLiteral("В таблице первые 2000 записей из 5000."));
}

TEST(ReportDates, TheNamesDateWinsOverTheFilesTime)
{
    using Src = rep::MeasurementDate::Source;
    const QDateTime mtime(QDate(2026, 11, 5), QTime(17, 30));
    struct Case {
        const char *name;
        bool onDisk;
        QDate date;
        Src source;
    } cases[] = {
        {"02012027.csv", true, QDate(2027, 1, 2), Src::FileName},  // the save dialog's ddMMyyyy
        {"20270102.CSV", false, QDate(2027, 1, 2), Src::FileName}, // the instrument's yyyyMMdd
        {"obj7_15032026_b.csv", true, QDate(2026, 3, 15), Src::FileName},
        {"31022027.csv", true, mtime.date(), Src::FileTime},  // no 31 February
        {"123456789.csv", true, mtime.date(), Src::FileTime}, // nine digits are no date
        {"12345678.csv", true, mtime.date(), Src::FileTime},  // digits, but no date
        {"bridge.csv", true, mtime.date(), Src::FileTime},
        {"bridge.csv", false, QDate(), Src::Unknown}, // a download without a date name
    };
    for (const Case &c : cases) {
        const rep::MeasurementDate d = rep::measurementDate(QString::fromUtf8(c.name), c.onDisk ? mtime : QDateTime());
        EXPECT_EQ(d.source, c.source) << c.name;
        EXPECT_EQ(d.date, c.date) << c.name;
    }
    EXPECT_EQ(rep::measurementDateText({QDate(2027, 1, 2), Src::FileName}),
              QStringLiteral("02.01.2027 (по имени файла)"));
    EXPECT_EQ(rep::measurementDateText({QDate(2026, 11, 5), Src::FileTime}),
              QStringLiteral("05.11.2026 (по времени изменения файла)"));
    EXPECT_EQ(rep::measurementDateText({}), QStringLiteral("не известна"));
    EXPECT_EQ(rep::footerText(QStringLiteral("a.csv"), QDate(2027, 1, 3)),
              QStringLiteral("a.csv · отчёт от 03.01.2027"));
}

TEST(ReportAxes, EveryValueFitsAndTheWindowsRangeStaysWhereItDoes)
{
    struct Case {
        const char *what;
        kv::AxisSpan got, want;
    } cases[] = {
        {"file within 0..20", rep::fileValueAxis(1.0, 19.9), {0, 20}},
        {"file up to 45", rep::fileValueAxis(5.0, 45.0), {0, 45}},
        {"file up to 23", rep::fileValueAxis(0.0, 23.0), {0, 25}},
        {"file up to 99,99", rep::fileValueAxis(0.0, 99.99), {0, 100}},
        {"file up to 51", rep::fileValueAxis(0.0, 51.0), {0, 60}},
        {"trend-corrected below 0", rep::fileValueAxis(-2.0, 10.0), {-5, 20}},
        {"record 3,2..7,9", rep::recordValueAxis(3.2, 7.9), {2, 9}},
        {"record reaching 19,6", rep::recordValueAxis(10.0, 19.6), {9, 20}},
        {"record 21,5..45", rep::recordValueAxis(21.5, 45.0), {20, 46}},
        {"record at 0,3", rep::recordValueAxis(0.3, 2.0), {0, 3}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.got.min, c.want.min) << c.what;
        EXPECT_EQ(c.got.max, c.want.max) << c.what;
    }
    EXPECT_EQ(rep::radiusMax(45, 20), 45);
    EXPECT_EQ(rep::radiusMax(12, 20), 20) << "the window's radius when every value fits";
    EXPECT_EQ(rep::radiusMax(12, 10), 15) << "a zoomed-in radius widened";
}

TEST(ReportMaps, TheGridIsNamedAsTheMenuNamesItAndTheSamplesAreSaid)
{
    EXPECT_EQ(rep::mapCaption(false, 12, 6), QStringLiteral("Контурная диаграмма 6х12"));
    EXPECT_EQ(rep::mapCaption(true, 12, 3), QStringLiteral("3D-поверхность 3х12"));
    EXPECT_TRUE(rep::mapSamplesNote(72, 100000).contains(QStringLiteral("№ 1–72 из 1–100000")));
    EXPECT_TRUE(rep::mapSamplesNote(72, 72).contains(QStringLiteral("всем 72")));
    EXPECT_EQ(rep::mapAxisTitles(false).bottom, QStringLiteral("Номер линии"));
    EXPECT_EQ(rep::mapAxisTitles(true).left, QStringLiteral("Номер линии"));
}
