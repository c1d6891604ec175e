#include "data/csvfile.h"
#include "data/sampletable.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

TEST(SampleTable, SampleRowTextsFollowTheRowIndex)
{
    SampleTable t;
    t.setRowCount(4);
    t.setSampleRow(2, u"10:00:01", u"12,34");
    t.setSeparatorRow(3);
    t.setSampleRow(7, u"10:00:02", u" 5,60"); // grows the table
    EXPECT_EQ(t.rowCount(), 8);
    EXPECT_EQ(t.cell(0, 2), QStringLiteral("1) 10:00:01"));
    EXPECT_EQ(t.cell(1, 2), QStringLiteral("12,34"));
    EXPECT_EQ(t.cell(0, 7), QStringLiteral("6) 10:00:02"));
    EXPECT_TRUE(t.isTimeEmpty(3));
    EXPECT_TRUE(t.isValueEmpty(3));
    EXPECT_EQ(t.cell(0, 99), QString()); // past the end reads empty
    EXPECT_TRUE(t.isValueEmpty(99));

    // Inserting above renumbers every sample row below, as the invariant demands.
    t.insertRows(2, 1);
    // The sample moved from row 2 to row 3, and the number shown is the row index less one.
    EXPECT_EQ(t.cell(0, 3), QStringLiteral("2) 10:00:01"));
    t.removeRows(2, 2);
    // The sample from row 7 went to row 8 with the insertion and to row 6 with the removal, so its
    // number is 5.
    EXPECT_EQ(t.cell(0, 6), QStringLiteral("5) 10:00:02"));
}

TEST(SampleTable, PlainCellsKeepTheirTexts)
{
    SampleTable t;
    t.setCell(0, 1, QStringLiteral("Возврат"));
    t.setCell(1, 3, QStringLiteral("   12,345"));
    EXPECT_EQ(t.rowCount(), 4);
    EXPECT_EQ(t.cell(0, 1), QStringLiteral("Возврат"));
    EXPECT_TRUE(t.isValueEmpty(1));
    EXPECT_EQ(t.timeOf(1), QStringLiteral("Возврат"));
    EXPECT_EQ(t.cell(1, 3), QStringLiteral("   12,345"));
    // A sample row rewritten as plain text becomes plain; emptied, a separator.
    t.setSampleRow(2, u"10:00:00", u"01,00");
    // Clearing the value leaves the time text, number included, so a second call is needed to
    // empty the row.
    t.setCell(1, 2, QString());
    EXPECT_EQ(t.cell(0, 2), QStringLiteral("1) 10:00:00"));
    EXPECT_TRUE(t.isValueEmpty(2));
    t.setCell(0, 2, QString());
    EXPECT_TRUE(t.isTimeEmpty(2));
}

TEST(SampleTable, ValueStatesTellEmptyFromNotANumber)
{
    SampleTable t;
    t.setSampleRow(2, u"10:00:00", u"12,50");
    t.setSampleRow(3, u"10:00:01", u"ab,cd");
    t.setSeparatorRow(4);
    double v = 0;
    EXPECT_EQ(t.valueState(2, &v), SampleTable::ValueState::Number);
    EXPECT_DOUBLE_EQ(v, 12.5);
    EXPECT_EQ(t.valueState(3, &v), SampleTable::ValueState::NotNumber);
    EXPECT_EQ(t.valueState(4, &v), SampleTable::ValueState::Empty);
    EXPECT_FALSE(t.valueNumber(3).has_value());
}

TEST(SampleTable, ShortAndLongPartsAreKeptAsDelivered)
{
    SampleTable t;
    t.setSampleRow(2, u"10:0", u"1,5");            // short line from a CSV file
    t.setSampleRow(3, u"10:00:00:00", u"123,456"); // longer than the instrument writes
    EXPECT_EQ(t.cell(0, 2), QStringLiteral("1) 10:0"));
    // This cell has seven characters, fewer than the eight timeOf takes, so all of it comes back,
    // prefix included.
    EXPECT_EQ(t.timeOf(2), QStringLiteral("1) 10:0")); // last 8 characters of the cell
    EXPECT_EQ(t.cell(0, 3), QStringLiteral("2) 10:00:00:00"));
    EXPECT_EQ(t.cell(1, 3), QStringLiteral("123,456"));
}

// Every kind of sample row a file or an instrument gives reads back as it was written and is
// saved byte for byte as before: the instrument's rows (kept as numbers), odd short texts,
// windows-1251 letters, a "." decimal mark, a 25-character line, a line too short for its parts.
TEST(SampleTable, EveryRowKindReadsAndSavesAsWritten)
{
    const QByteArray file = "12:34:56;01,23\r\n"
                            "00:00:00;00,00\r\n"
                            "99:99:99;99,99\r\n"
                            "12:34:56;01.23\r\n"
                            "              \r\n"
                            "ab\r\n"
                            "12:34:5x;01,23\r\n"
                            "\xc2\xf0\xe5\xec\xff:00;\xb8\xe6,\xe7\xe8\r\n" // windows-1251 letters
                            "prefix 11ch10:00:00;05,55\r\n"
                            "10:00:00;05,5\r\n"
                            "\r\n"
                            "10:00:00; 5,60\r\n";
    SampleTable t;
    loadCsvBytes(file, t);
    ASSERT_EQ(t.rowCount(), 14);
    struct Row {
        int row;
        const char16_t *c0, *c1;
        SampleTable::ValueState state;
        double value;
    } rows[] = {
        {2, u"1) 12:34:56", u"01,23", SampleTable::ValueState::Number, 1.23},
        {3, u"2) 00:00:00", u"00,00", SampleTable::ValueState::Number, 0},
        {4, u"3) 99:99:99", u"99,99", SampleTable::ValueState::Number, 99.99},
        {5, u"4) 12:34:56", u"01,23", SampleTable::ValueState::Number, 1.23},
        {6, u"", u"", SampleTable::ValueState::Empty, 0},
        {7, u"6) ab", u",", SampleTable::ValueState::NotNumber, 0},
        {8, u"7) 12:34:5x", u"01,23", SampleTable::ValueState::Number, 1.23},
        {9, u"8) Время:00", u"ёж,зи", SampleTable::ValueState::NotNumber, 0},
        {10, u"9) 10:00:00", u"05,55", SampleTable::ValueState::Number, 5.55},
        {11, u"10) 10:00:00", u"05,5", SampleTable::ValueState::Number, 5.5},
        {12, u"", u"", SampleTable::ValueState::Empty, 0},
        {13, u"12) 10:00:00", u" 5,60", SampleTable::ValueState::Number, 5.6},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(t.cell(0, r.row), QString::fromUtf16(r.c0)) << r.row;
        EXPECT_EQ(t.cell(1, r.row), QString::fromUtf16(r.c1)) << r.row;
        double v = -1;
        EXPECT_EQ(t.valueState(r.row, &v), r.state) << r.row;
        if (r.state == SampleTable::ValueState::Number) {
            EXPECT_DOUBLE_EQ(v, r.value) << r.row;
        }
        EXPECT_EQ(t.isSampleRow(r.row), r.c0[0] != 0) << r.row;
    }
    // Saved as the rows read: the same bytes (the short line's time is the last 8 characters of
    // its cell, as always).
    const QByteArray saved = csvBytesForRows(t, 2, t.rowCount() - 1);
    EXPECT_EQ(saved, QByteArray("12:34:56;01,23\r\n"
                                "00:00:00;00,00\r\n"
                                "99:99:99;99,99\r\n"
                                "12:34:56;01,23\r\n"
                                "              \r\n"
                                "6) ab;,\r\n"
                                "12:34:5x;01,23\r\n"
                                "\xc2\xf0\xe5\xec\xff:00;\xb8\xe6,\xe7\xe8\r\n"
                                "10:00:00;05,55\r\n"
                                "10:00:00;05,5\r\n"
                                "              \r\n"
                                "10:00:00; 5,60\r\n"));

    // Rows move, and their texts with them; a freed entry serves a new row.
    t.removeRows(2, 6);
    EXPECT_EQ(t.cell(0, 2), QStringLiteral("1) 12:34:5x"));
    EXPECT_EQ(t.cell(0, 3), QStringLiteral("2) Время:00"));
    t.insertRows(2, 1);
    EXPECT_EQ(t.cell(0, 4), QStringLiteral("3) Время:00"));
    t.setSampleRow(2, u"x", u"1,");
    EXPECT_EQ(t.cell(0, 2), QStringLiteral("1) x"));
    EXPECT_EQ(t.cell(1, 4), QStringLiteral("ёж,зи"));
}

// A table read from a file costs at most 32 bytes a row whatever its lines hold: the
// instrument's lines, empty lines, odd short lines, windows-1251 letters.
TEST(SampleTable, ARowCostsAtMost32BytesWhateverItsText)
{
    const struct {
        const char *what;
        QByteArray line;
        std::size_t most; // bytes a row
    } cases[] = {
        {"instrument lines", "10:00:00;01,23\r\n", 8},
        {"line feeds", "\n", 8},
        {"CR LF", "\r\n", 8},
        {"odd short lines", "ab\n", 32},
        {"windows-1251 letters", "\xc2\xf0\xe5\xec\xff:00;\xb8\xe6,\xe7\xe8\r\n", 32},
    };
    constexpr int kLines = 200000;
    for (const auto &c : cases) {
        QByteArray bytes;
        bytes.reserve(c.line.size() * kLines);
        for (int i = 0; i < kLines; ++i)
            bytes += c.line;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        SampleTable t;
        ASSERT_TRUE(loadCsvIntoTable(path, t).ok);
        ASSERT_EQ(t.rowCount(), kLines + 2) << c.what;
        EXPECT_LE(double(t.bytesUsed()) / kLines, double(c.most) * 1.01 + 0.5) << c.what;
    }
}
