// The .xls writer, read back by xlrd: exact values, numbers as numbers, empty cells for null
// points, further sheets past 65,536 rows; the export names' extension rules.
#include "charts/exportnames.h"
#include "charts/xlsworkbook.h"
#include "xlsread.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Values of every kind the writer encodes differently: integers, hundredths, other doubles.
double valueAt(int i)
{
    static const double kinds[] = {5.25, 7.36, 0.0, -7.5, 1.0 / 3.0, 1e10, 12.0, 99.99, 536870912.0, -0.01};
    // The ten values repeat, and every seventh i gets 0.005 more, which takes it off whole
    // hundredths: i = 0 gives 5.25, i = 10 gives 5.255. The same i gives the same double again, so
    // tests recompute the expected value instead of storing it.
    return kinds[i % 10] + (i % 7 == 3 ? 0.005 : 0.0);
}

} // namespace

TEST(XlsWorkbook, SeriesReadsBackExactlyWithNullsEmpty)
{
    kv::ChartSeries s;
    for (int i = 0; i < 40; ++i) {
        // The null sits in the middle, so a writer that dropped the point would shift the rows
        // after it.
        if (i == 17)
            s.addNull(i);
        else
            s.add(i, valueAt(i));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("series.xls"));
    QString error;
    ASSERT_TRUE(kv::writeXlsFile(path, kv::seriesTable(s), &error)) << error.toStdString();

    const QJsonArray sheets = readXlsSheets(path, &error);
    ASSERT_EQ(sheets.size(), 1) << error.toStdString();
    const QJsonArray rows = sheets[0][QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 40);
    for (int i = 0; i < 40; ++i) {
        const QJsonArray row = rows[i].toArray();
        ASSERT_EQ(row.size(), 2);
        EXPECT_EQ(row[0].toVariant(), QVariant(double(i))) << "row " << i;
        if (i == 17)
            EXPECT_TRUE(row[1].isNull());
        else
            EXPECT_EQ(row[1].toDouble(), valueAt(i)) << "row " << i;
    }
}

TEST(XlsWorkbook, LongTablesGoOnInFurtherSheetsWithNothingCut)
{
    // Five rows more than one sheet holds, so the second sheet must have exactly 5.
    constexpr int kRows = kv::kXlsRowsPerSheet + 5;
    std::vector<kv::MapNode> nodes;
    nodes.reserve(kRows);
    // The first column is the running number, so a lost, repeated or swapped row shows up.
    for (int i = 0; i < kRows; ++i)
        nodes.push_back({i, valueAt(i), i % 13});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nodes.xls"));
    QString error;
    ASSERT_TRUE(kv::writeXlsFile(path, kv::mapNodesTable(nodes), &error)) << error.toStdString();

    const QJsonArray sheets = readXlsSheets(path, &error);
    ASSERT_EQ(sheets.size(), 2) << error.toStdString();
    const int expectRows[] = {kv::kXlsRowsPerSheet, 5};
    // Not reset between sheets: the second must go on with the point after the last one of the
    // first.
    int i = 0;
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(sheets[s][QStringLiteral("name")].toString(), QStringLiteral("Sheet%1").arg(s + 1));
        const QJsonArray rows = sheets[s][QStringLiteral("rows")].toArray();
        ASSERT_EQ(rows.size(), expectRows[s]);
        for (const QJsonValue &r : rows) {
            const QJsonArray row = r.toArray();
            ASSERT_EQ(row.size(), 3);
            // Fatal checks, since one shifted row would otherwise report tens of thousands of
            // failures.
            ASSERT_EQ(row[0].toDouble(), double(i));
            ASSERT_EQ(row[1].toDouble(), valueAt(i)) << "point " << i;
            ASSERT_EQ(row[2].toDouble(), double(i % 13));
            ++i;
        }
    }
    EXPECT_EQ(i, kRows);
}

TEST(XlsWorkbook, EmptySeriesGivesAnEmptySheet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.xls"));
    kv::ChartSeries s;
    // Passes null for the error text, which a successful write has to accept.
    ASSERT_TRUE(kv::writeXlsFile(path, kv::seriesTable(s), nullptr));
    const QJsonArray sheets = readXlsSheets(path);
    // A table without rows still gets one sheet, in line with xlsSheetCount(0) being 1.
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(sheets[0][QStringLiteral("rows")].toArray().isEmpty());
}

TEST(XlsWorkbook, AFailedWriteNamesTheFileAndKeepsAnOldOne)
{
    QTemporaryDir dir;
    // A "folder" that is a file: no user, not even root, can write under it.
    const QString notAFolder = dir.filePath(QStringLiteral("plain"));
    {
        // Closed at the end of this scope, so "old" is on disk before the write is tried.
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    kv::ChartSeries s;
    s.add(1, 2);
    QString error;
    const QString path = notAFolder + QStringLiteral("/report.xls");
    EXPECT_FALSE(kv::writeXlsFile(path, kv::seriesTable(s), &error));
    // The message has to carry the full path asked for.
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
}

TEST(ExportNames, ExtensionRules)
{
    // exact adds the extension unless the name already ends in it, case included. byDefault adds
    // it only when the last path part has no dot: the dot in a.b/report belongs to the folder and
    // does not count, while the bare one ending "report." does.
    struct Case {
        const char *name, *ext, *exact, *byDefault;
    } cases[] = {
        {"report", ".xls", "report.xls", "report.xls"},
        {"report.XLS", ".xls", "report.XLS.xls", "report.XLS"},
        {"report.xls", ".xls", "report.xls", "report.xls"},
        {"a.b/report", ".bmp", "a.b/report.bmp", "a.b/report.bmp"},
        {"report.bmp.txt", ".bmp", "report.bmp.txt.bmp", "report.bmp.txt"},
        {"report.", ".pdf", "report..pdf", "report."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(kv::withExactExtension(QString::fromUtf8(c.name), QString::fromUtf8(c.ext)),
                  QString::fromUtf8(c.exact))
            << c.name;
        EXPECT_EQ(kv::withDefaultExtension(QString::fromUtf8(c.name), QString::fromUtf8(c.ext)),
                  QString::fromUtf8(c.byDefault))
            << c.name;
    }
    EXPECT_EQ(kv::dialogNameFilter(kv::kXlsFilter), QStringLiteral("MS Excel Workbooks (*.xls)"));
    EXPECT_EQ(kv::dialogNameFilter(kv::kJpegFilter), QStringLiteral("JPEG files (*.jpg)"));
}

// Rounded up without overflow, up to the largest row count a table can give.
TEST(XlsWorkbook, SheetCountHoldsUpToTheLargestTable)
{
    // The cases sit on both sides of the sheet limits: 65536 rows fill one sheet and 65537 need
    // two. 2147418112 is 32767 full sheets; from one row more, the usual rows + 65535 before
    // dividing would exceed an int.
    const struct {
        int rows, sheets;
    } cases[] = {{0, 1},
                 {1, 1},
                 {65536, 1},
                 {65537, 2},
                 {131072, 2},
                 {2147418112, 32767},
                 {2147418113, 32768},
                 {2147483647, 32768}};
    for (const auto &c : cases)
        EXPECT_EQ(kv::xlsSheetCount(c.rows), c.sheets) << c.rows;
}
