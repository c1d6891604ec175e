// Table edits and highlight merges on small tables, one table of cases per operation.
#include "charts/highlights.h"
#include "data/tableedit.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Header, empty return row, then one row per entry: a value "vv,00" at time "10:00:ss",
// or a separator for an empty string.
kv::SampleTable makeTable(const std::vector<QString> &values)
{
    kv::SampleTable t;
    t.setRowCount(2);
    t.setCell(0, 0, QStringLiteral(" Время"));
    int row = 2;
    for (const QString &v : values) {
        if (v.isEmpty())
            t.setSeparatorRow(row);
        else
            t.setSampleRow(row, QStringLiteral("10:00:%1").arg(row, 2, 10, QChar(u'0')), v);
        ++row;
    }
    return t;
}

std::vector<QString> samples(int n)
{
    std::vector<QString> v;
    for (int i = 0; i < n; ++i)
        v.push_back(QStringLiteral("%1,00").arg(10 + i));
    return v;
}

// Column 0 of rows 2.. joined by '|', separators as "".
QString times(const kv::SampleTable &t)
{
    QStringList l;
    for (int r = 2; r < t.rowCount(); ++r)
        l << t.cell(0, r);
    return l.join(u'|');
}

TEST(TableEdit, SeparatorsAndDeletions)
{
    auto withSep = samples(8);
    withSep[3] = QString(); // row 5 a separator
    struct Case {
        const char *name;
        std::vector<QString> values;
        bool insert;
        int top, bottom;
        int rows, deleted, separators;
        QString times;
    } cases[] = {
        {"separator at row 6 of one record", samples(6), true, 6, 7, 9, 0, 0,
         "1) 10:00:02|2) 10:00:03|3) 10:00:04|4) 10:00:05||6) 10:00:06|7) 10:00:07"},
        {"separator at row 2 starts with an empty record", samples(3), true, 2, 4, 6, 0, 0,
         "|2) 10:00:02|3) 10:00:03|4) 10:00:04"},
        {"selection in the header rows puts it at row 2", samples(2), true, 0, 1, 5, 0, 0, "|2) 10:00:02|3) 10:00:03"},
        {"delete rows 4-6 across a separator", withSep, false, 4, 6, 7, 3, 1,
         "1) 10:00:02|2) 10:00:03|3) 10:00:07|4) 10:00:08|5) 10:00:09"},
        {"delete the only separator", withSep, false, 5, 5, 9, 1, 1,
         "1) 10:00:02|2) 10:00:03|3) 10:00:04|4) 10:00:06|5) 10:00:07|6) 10:00:08|7) 10:00:09"},
        {"delete everything from row 2", samples(3), false, 1, 4, 2, 3, 0, ""},
        {"delete within the header rows only", samples(2), false, 0, 1, 4, 0, 0, "1) 10:00:02|2) 10:00:03"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kv::SampleTable t = makeTable(c.values);
        if (c.insert) {
            EXPECT_EQ(kv::insertSeparator(t, c.top), std::max(2, c.top));
        } else {
            const kv::DeleteResult d = kv::deleteSamples(t, c.top, c.bottom);
            EXPECT_EQ(d.deleted, c.deleted);
            EXPECT_EQ(d.separators, c.separators);
        }
        EXPECT_EQ(t.rowCount(), c.rows);
        EXPECT_EQ(times(t), c.times);
        for (int r = 2; r < t.rowCount(); ++r)
            EXPECT_EQ(t.isTimeEmpty(r), t.isValueEmpty(r)) << r;
    }
}

TEST(TableEdit, RowHelpersRefuseIndexesOutsideTheGrid)
{
    kv::SampleTable t = makeTable(samples(2)); // 4 rows
    EXPECT_FALSE(kv::insertTableRow(t, -1));
    EXPECT_FALSE(kv::insertTableRow(t, 5));
    EXPECT_FALSE(kv::deleteTableRows(t, 4));
    EXPECT_FALSE(kv::deleteTableRows(t, -1));
    EXPECT_EQ(t.rowCount(), 4);
    EXPECT_TRUE(kv::insertTableRow(t, 4)); // at RowCount: a new last row
    EXPECT_EQ(t.cell(0, 4), QStringLiteral(" "));
    EXPECT_EQ(t.cell(1, 4), QStringLiteral(" "));
    EXPECT_TRUE(kv::insertTableRow(t, 2));
    EXPECT_EQ(t.cell(0, 2), QStringLiteral(" "));
    EXPECT_EQ(t.cell(0, 3), QStringLiteral("2) 10:00:02"));
    EXPECT_TRUE(kv::deleteTableRows(t, 2));
    EXPECT_EQ(t.cell(0, 2), QStringLiteral("1) 10:00:02"));
    EXPECT_EQ(t.rowCount(), 5);
}

TEST(TableEdit, RenumberingRebuildsRowsKeptAsWritten)
{
    // A row whose texts were written cell by cell keeps them as written; renumbering
    // rebuilds its number from its last 8 characters.
    kv::SampleTable t = makeTable(samples(3));
    t.setCell(0, 4, QStringLiteral("3) 10:00:04"));
    t.setCell(1, 4, QStringLiteral("12,345"));
    kv::insertSeparator(t, 3);
    EXPECT_EQ(t.cell(0, 5), QStringLiteral("4) 10:00:04"));
    EXPECT_EQ(t.cell(1, 5), QStringLiteral("12,345"));
    kv::deleteSamples(t, 2, 3);
    EXPECT_EQ(t.cell(0, 3), QStringLiteral("2) 10:00:04"));
}

TEST(Highlights, OnePointPerRowAscending)
{
    auto values = samples(10);
    values[4] = QStringLiteral("ab,cd"); // row 6 not a number
    values[6] = QString();               // row 8 a separator
    const kv::SampleTable t = makeTable(values);
    kv::ChartSeries s3;
    s3.active = false;
    EXPECT_EQ(kv::highlightRows(t, 3, 5, s3), 3);
    EXPECT_EQ(kv::highlightRows(t, 3, 5, s3), 0); // twice: still three points
    EXPECT_EQ(kv::highlightRows(t, 0, 9, s3), 3); // rows 2, 7 and 9; nothing for 6 and 8
    EXPECT_FALSE(s3.active);                      // the merge leaves the flag to the caller
    std::vector<double> xs;
    for (const kv::SeriesPoint &p : s3.points())
        xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<double>{1, 2, 3, 4, 6, 8}));
    EXPECT_EQ(s3[0].y, 10);
    EXPECT_EQ(s3[5].y, 17);

    EXPECT_EQ(kv::removeHighlights(s3, 4, 7), 3); // X 3, 4 and 6
    EXPECT_EQ(kv::removeHighlights(s3, 0, 1), 0);
    EXPECT_EQ(kv::removeHighlights(s3, 0, 2), 1); // raised to row 2: X 1
    ASSERT_EQ(s3.count(), 2);
    EXPECT_EQ(s3[0].x, 2);
    EXPECT_EQ(s3[1].x, 8);
    EXPECT_EQ(kv::removeHighlights(s3, 2, t.rowCount() - 1), 2);
    EXPECT_TRUE(s3.empty());
}

} // namespace
