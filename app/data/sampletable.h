#pragma once
// The grid's texts: the single store of the file list or of the samples.
//
// Row 0 is the header row, row 1 the return row, rows 2.. sample or separator rows.
// A row is 8 bytes. The instrument's sample row ("hh:mm:ss" of digits, "dd,dd") keeps its time
// and value as numbers, and a separator row nothing; their texts are formed when a cell is
// read, the same characters that were written. Any other sample row (shorter or odd texts of
// at most 8 and 5 characters) keeps its bytes in a side store of 16 bytes a row, so a table
// read from a file costs at most 32 bytes a row whatever the file holds. Column 0's
// "n) hh:mm:ss" is formed from the row index, so the sample number is row - 1 after any
// insertion or deletion. Only rows given other texts (the file list, the header) keep their
// two texts as strings.
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include "platform/largeallocator.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kv {

class SampleTable {
public:
    static constexpr int kTimeChars = 8;
    static constexpr int kValueChars = 5;

    SampleTable();
    SampleTable(SampleTable &&) noexcept;
    SampleTable &operator=(SampleTable &&) noexcept;
    ~SampleTable();

    int rowCount() const { return int(rows_.size()); }
    // Like the grid's RowCount: new rows are empty, surplus rows are dropped.
    void setRowCount(int count);
    // Room for `count` rows without moving the table as rows are added one by one.
    void reserveRows(int count);

    // Reading past the last row yields an empty cell, as the grid does.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);

    bool isTimeEmpty(int row) const;
    bool isValueEmpty(int row) const;
    // The value cell as a number (comma as decimal mark); nullopt when empty or not a number.
    std::optional<double> valueNumber(int row) const;
    // Distinguishes "empty" from "not a number" for readers that must stop on the latter.
    enum class ValueState : unsigned char { Empty, Number, NotNumber };
    // Inline for the instrument's rows and empty ones, which whole-table passes meet a million
    // times; the number is the one the value's text reads as (its four digits over a hundred).
    ValueState valueState(int row, double *out) const
    {
        if (row >= 0 && row < rowCount()) {
            const Row &r = rows_[size_t(row)];
            if (r.kind == Row::Sample) {
                if (out)
                    *out = double(r.value) / 100.0;
                return ValueState::Number;
            }
            if (r.kind == Row::Empty)
                return ValueState::Empty;
        }
        return otherValueState(row, out);
    }
    // The first row from `from` on whose value cell is not a number (nor empty); 0 when there
    // is none. The instrument's rows are numbers by how they are kept: only the others are read.
    int firstRowNotANumber(int from) const;

    // Column 0 := sample number (row - 1), ") ", time; column 1 := value.
    // Time and value longer than the instrument's 8 and 5 characters are kept as plain texts.
    void setSampleRow(int row, QStringView time, QStringView value);
    // The same from Latin-1 texts (the bulk path of the readers).
    void setSampleRow(int row, QLatin1StringView time, QLatin1StringView value);
    // The same for a new row after the last one.
    void appendSampleRow(QLatin1StringView time, QLatin1StringView value);
    // The readers' bulk path: a new sample row after the last one from the instrument's time
    // and value already taken apart, as instrumentLine in the CSV reader gives them:
    // hh * 10000 + mm * 100 + ss and the value's four digits, each pair of digits as written.
    void appendInstrumentRow(std::uint32_t time, std::uint16_t value)
    {
        if (rows_.size() == rows_.capacity())
            rows_.reserve(rows_.size() + rows_.size() / 2 + 16);
        Row &r = rows_.emplace_back(); // built in place, as appendSampleRow explains
        r.kind = Row::Sample;
        r.payload = time;
        r.value = value;
    }
    // Both cells empty.
    void setSeparatorRow(int row);
    // The last 8 characters of column 0 (the whole text when shorter).
    QString timeOf(int row) const;

    // A row written as a sample row (setSampleRow, appendSampleRow): its column 0 is numbered
    // from the row index and its time cell is never empty.
    bool isSampleRow(int row) const;
    // Fast read for bulk writers: the time and value texts of a sample row whose characters are
    // all Latin-1 (every instrument's row), written into `out`; false for other rows.
    struct SampleParts {
        char timeBytes[8];
        char valueBytes[5];
        unsigned char timeLen = 0, valueLen = 0;
        QLatin1StringView time() const { return QLatin1StringView(timeBytes, timeLen); }
        QLatin1StringView value() const { return QLatin1StringView(valueBytes, valueLen); }
    };
    bool sampleParts(int row, SampleParts *out) const;
    // The value of an instrument's sample row ("dd,dd") as its four digits, dddd; false for
    // any other row. For the fills that label a point per row.
    bool valueDigits(int row, std::uint16_t *digits) const
    {
        if (row < 0 || row >= rowCount() || rows_[size_t(row)].kind != Row::Sample)
            return false;
        *digits = rows_[size_t(row)].value;
        return true;
    }

    // One move of the rows below in each case, whatever `count` is.
    void insertRows(int at, int count);
    void removeRows(int at, int count);
    // Rebuilds the column 0 text of every row from `from` on that keeps its texts as written
    // and has a time cell: (row - 1) + ") " + its last 8 characters. Sample rows need nothing,
    // their number is formed from the row index.
    void renumberFrom(int from);
    void clear();

    // The memory the rows hold (their room included), for the checks on a row's cost.
    std::size_t bytesUsed() const;

private:
    struct Texts {
        QString c0, c1;
        double number = 0; // the value cell converted once when written
        ValueState state = ValueState::Empty;
    };
    // A sample row whose texts are not the instrument's: its bytes, Latin-1 or windows-1251.
    // Its value is converted when read (such rows are rare: 16 bytes here, not 24 with it).
    struct SideRow {
        char text[kTimeChars + kValueChars] = {};
        unsigned char timeLen : 4 = 0;
        unsigned char valueLen : 4 = 0;
        unsigned char cp1251 = 0; // else Latin-1
        unsigned char unused = 0;
    };
    static_assert(sizeof(SideRow) == 16, "a row with a side entry must stay within 32 bytes");
    struct Row {
        // Sample: the time as hh * 10000 + mm * 100 + ss (each two digits as written);
        // Side and Plain: the index of the row's entry.
        std::uint32_t payload = 0;
        std::uint16_t value = 0; // Sample: the value's four digits as a number
        enum Kind : unsigned char { Empty, Sample, Side, Plain };
        Kind kind = Empty;
        unsigned char unused = 0;
    };
    static_assert(sizeof(Row) == 8, "millions of rows must stay compact");

    SideRow &side(const Row &r) { return side_[r.payload]; }
    const SideRow &side(const Row &r) const { return side_[r.payload]; }
    const Texts &texts(const Row &r) const { return plain_[r.payload]; }
    Texts &texts(const Row &r) { return plain_[r.payload]; }
    QString sideText(const SideRow &s, int col) const;
    ValueState otherValueState(int row, double *out) const;
    static ValueState sideValue(const SideRow &s, double *out);
    void makePlain(Row &r, int row);
    void makeSide(Row &r, int row, QStringView time, QStringView value);
    std::uint32_t takePlain(Texts t);
    static void setNumber(Texts &t);
    void release(Row &r);
    void releaseRange(size_t from, size_t to);
    bool hasEntries() const { return plain_.size() != freePlain_.size() || side_.size() != freeSide_.size(); }

    platform::LargeVector<Row> rows_;
    platform::LargeVector<SideRow> side_;  // the bytes of side rows
    std::vector<std::uint32_t> freeSide_;  // slots of side_ no row uses
    std::vector<Texts> plain_;             // the texts of plain rows
    std::vector<std::uint32_t> freePlain_; // slots of plain_ no row uses
};

// Sample-row texts, shared by every writer (download, CSV load, renumbering).
QString sampleTimeCell(int row, QStringView time);
QString sampleValueCell(QStringView intPart, QStringView fracPart);

} // namespace kv
