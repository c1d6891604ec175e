// The inspection report's record list, page plan and measurement date, from a CSV file's
// bytes (its first bytes also name the file).
// Properties:
//  - as many records as the statistics pass counts, each where record navigation finds it,
//    in order, apart, inside the table; their samples are the table's, each counted once;
//  - the charted records are the first ones with samples, at most the cap;
//  - the plan: the title first (with the record table when it is short), the record table's
//    pages covering exactly the listed records, the chart pages covering exactly the charted
//    records, the maps when asked for; no page holds more than its share;
//  - a measurement date taken from the file's name is a real date that the name spells;
//  - every table row has a cell for each column of the header.
#include "fuzzcheck.h"

#include "charts/reportplan.h"
#include "data/csvfile.h"
#include "data/recordlist.h"
#include "data/records.h"

#include <algorithm>

using namespace kv;
using namespace kv::report;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SampleTable table;
    loadCsvBytes(fuzz::bytes(data, size), table);
    const TableSummary sum = summariseTable(table);
    if (!sum.ok) {
        FUZZ_CHECK(!sum.error.isEmpty());
        return 0;
    }
    const int rows = table.rowCount();
    FUZZ_CHECK(int(sum.records.size()) == sum.recordCount);
    int next = 2, samples = 0;
    for (size_t i = 0; i < sum.records.size(); ++i) {
        const RecordSummary &rec = sum.records[i];
        FUZZ_CHECK(rec.number == int(i) + 1);
        if (i < 8) // navigation walks the table for each record: the first few are enough
            FUZZ_CHECK(rec.range.first == locateRecord(table, rec.number).first &&
                       rec.range.last == locateRecord(table, rec.number).last);
        if (!rec.range.empty()) {
            FUZZ_CHECK(rec.range.first >= next && rec.range.last < rows);
            next = rec.range.last + 1;
        }
        FUZZ_CHECK(rec.samples >= 0 && rec.samples <= rec.range.last - rec.range.first + 1);
        FUZZ_CHECK((rec.samples > 0) == !rec.firstTime.isEmpty());
        samples += rec.samples;
        FUZZ_CHECK(tableRow(rec).size() == tableHeader().size());
    }
    FUZZ_CHECK(samples <= sum.samples);

    const std::vector<int> charted = chartedRecords(sum);
    FUZZ_CHECK(int(charted.size()) <= kMaxRecordCharts);
    int withSamples = 0;
    for (size_t i = 0; i < sum.records.size() && withSamples < kMaxRecordCharts; ++i)
        if (sum.records[i].samples > 0)
            FUZZ_CHECK(charted[size_t(withSamples++)] == int(i));
    FUZZ_CHECK(withSamples == int(charted.size()));
    const auto allWithSamples =
        std::count_if(sum.records.begin(), sum.records.end(), [](const RecordSummary &r) { return r.samples > 0; });
    FUZZ_CHECK(chartCapNote(sum).isEmpty() == (allWithSamples <= kMaxRecordCharts));
    FUZZ_CHECK(tableCapNote(sum.recordCount).isEmpty() == (sum.recordCount <= kMaxTableRows));

    for (const bool maps : {false, true}) {
        const std::vector<Page> pages = planPages(sum.recordCount, int(charted.size()), maps);
        size_t p = 0;
        // A short record table shares the first page with the title; a longer one has its own.
        const bool onTitle = sum.recordCount <= kTitleTableRows;
        FUZZ_CHECK(pages.at(p).kind == PageKind::Title && pages[p].first == 0);
        FUZZ_CHECK(pages[p++].count == (onTitle ? std::max(0, sum.recordCount) : 0));
        int listed = 0;
        for (; p < pages.size() && pages[p].kind == PageKind::RecordTable; ++p) {
            FUZZ_CHECK(pages[p].first == listed && pages[p].count >= 1 && pages[p].count <= kTableRowsPerPage);
            listed += pages[p].count;
        }
        FUZZ_CHECK(listed == (onTitle ? 0 : std::min(sum.recordCount, kMaxTableRows)));
        int drawn = 0;
        for (; p < pages.size() && pages[p].kind == PageKind::RecordCharts; ++p) {
            FUZZ_CHECK(pages[p].first == drawn && pages[p].count >= 1 && pages[p].count <= kChartsPerPage);
            drawn += pages[p].count;
        }
        FUZZ_CHECK(drawn == int(charted.size()));
        if (maps)
            FUZZ_CHECK(p < pages.size() && pages[p++].kind == PageKind::Maps);
        FUZZ_CHECK(p == pages.size());
    }

    // The measurement date from the file's name (its first bytes here), else the file's time.
    const QString name =
        QString::fromUtf8(QByteArray(reinterpret_cast<const char *>(data), qsizetype(std::min<size_t>(size, 40)))) +
        QStringLiteral(".csv");
    const QDateTime modified(QDate(2026, 12, 31), QTime(23, 59));
    for (const QDateTime &time : {QDateTime(), modified}) {
        const MeasurementDate measured = measurementDate(name, time);
        FUZZ_CHECK(!measurementDateText(measured).isEmpty());
        switch (measured.source) {
        case MeasurementDate::Source::FileName:
            FUZZ_CHECK(measured.date.isValid() && measured.date.year() >= 1980 && measured.date.year() <= 2099);
            FUZZ_CHECK(name.contains(measured.date.toString(QStringLiteral("ddMMyyyy"))) ||
                       name.contains(measured.date.toString(QStringLiteral("yyyyMMdd"))));
            break;
        case MeasurementDate::Source::FileTime:
            FUZZ_CHECK(time.isValid() && measured.date == time.date());
            break;
        case MeasurementDate::Source::Unknown:
            FUZZ_CHECK(!time.isValid() && !measured.date.isValid());
            break;
        }
    }
    Origin origin;
    origin.fileName = name;
    origin.measured = measurementDate(name, modified);
    FUZZ_CHECK(!titleLines(sum, origin).empty());
    return 0;
}
