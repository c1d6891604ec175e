/*
 * Exercises a table with a time and a value column, addressed as cell(column, row). Sample rows
 * show a number derived from their row index, while plain cells return the text they were given.
 * The tests write rows or cells, then read back texts, empty flags and parsed values.
 */
#include "data/sampletable.h"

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
