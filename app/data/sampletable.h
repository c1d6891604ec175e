#pragma once
// The grid's texts: the single store of the file list or of the samples.
//
// Row 0 is the header row, row 1 the return row, rows 2.. sample or separator rows.
// A sample row keeps its 8-character time and 5-character value inline as Latin-1 bytes
// (24 bytes a row, no heap), and its column 0 text "n) hh:mm:ss" is formed from the row
// index on reading, so the sample number is row - 1 after any insertion or deletion.
// Every other row keeps its two texts as they were written, in a side store.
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
    ValueState valueState(int row, double *out) const;

    // Column 0 := sample number (row - 1), ") ", time; column 1 := value.
    // Time and value longer than the instrument's 8 and 5 characters are kept as plain texts.
    void setSampleRow(int row, QStringView time, QStringView value);
    // The same from Latin-1 texts (the bulk path of the readers).
    void setSampleRow(int row, QLatin1StringView time, QLatin1StringView value);
    // The same for a new row after the last one.
    void appendSampleRow(QLatin1StringView time, QLatin1StringView value);
    // Both cells empty.
    void setSeparatorRow(int row);
    // The last 8 characters of column 0 (the whole text when shorter).
    QString timeOf(int row) const;

    // Fast read for bulk writers: the inline time and value of a sample row; false for other rows.
    bool sampleParts(int row, QLatin1StringView *time, QLatin1StringView *value) const;

    // One move of the rows below in each case, whatever `count` is.
    void insertRows(int at, int count);
    void removeRows(int at, int count);
    // Rebuilds the column 0 text of every row from `from` on that keeps its texts as written
    // and has a time cell: (row - 1) + ") " + its last 8 characters. Sample rows need nothing,
    // their number is formed from the row index.
    void renumberFrom(int from);
    void clear();

private:
    struct Texts {
        QString c0, c1;
    };
    struct Row {
        // The value cell converted once when written: every chart and statistics pass reads it.
        double number = 0;
        // Sample rows: the time, then the value, Latin-1. Plain rows: their index in plain_.
        char text[kTimeChars + kValueChars] = {};
        enum Kind : unsigned char { Empty, Sample, Plain };
        unsigned char kind : 2 = Empty;
        unsigned char state : 2 = static_cast<unsigned char>(ValueState::Empty);
        unsigned char timeLen : 4 = 0;
        unsigned char valueLen : 4 = 0;
    };
    static_assert(sizeof(Row) <= 24, "a million rows must stay compact");
    static QLatin1StringView timeView(const Row &r) { return QLatin1StringView(r.text, r.timeLen); }
    static QLatin1StringView valueView(const Row &r) { return QLatin1StringView(r.text + kTimeChars, r.valueLen); }
    static std::uint32_t plainIndex(const Row &r);
    const Texts &texts(const Row &r) const { return plain_[plainIndex(r)]; }
    Texts &texts(const Row &r) { return plain_[plainIndex(r)]; }
    void convertValue(Row &r);
    void makePlain(Row &r, int row);
    void release(Row &r);
    void releaseRange(size_t from, size_t to);

    platform::LargeVector<Row> rows_;
    std::vector<Texts> plain_;             // the texts of plain rows
    std::vector<std::uint32_t> freePlain_; // slots of plain_ no row uses
};

// Sample-row texts, shared by every writer (download, CSV load, renumbering).
QString sampleTimeCell(int row, QStringView time);
QString sampleValueCell(QStringView intPart, QStringView fracPart);

} // namespace kv
