#pragma once
// The grid's texts: the single store of the file list or of the samples.
//
// Row 0 is the header row, row 1 the return row, rows 2.. sample or separator rows.
// A sample row keeps its 8-character time and 5-character value inline (no heap per
// row), and its column 0 text "n) hh:mm:ss" is formed from the row index on reading,
// so the sample number is row - 1 after any insertion or deletion. Every other row
// keeps its two texts as they were written.
#include <QString>
#include <QStringView>
#include <memory>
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
    void reserve(int count) { rows_.reserve(size_t(count)); }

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
    // Both cells empty.
    void setSeparatorRow(int row);
    // The last 8 characters of column 0 (the whole text when shorter).
    QString timeOf(int row) const;

    // Fast read for bulk writers: the inline time and value of a sample row; false for other rows.
    bool sampleParts(int row, QStringView *time, QStringView *value) const;

    // One move of the rows below in each case, whatever `count` is.
    void insertRows(int at, int count);
    void removeRows(int at, int count);
    // Rebuilds the column 0 text of every row from `from` on that keeps its texts as written
    // and has a time cell: (row - 1) + ") " + its last 8 characters. Sample rows need nothing,
    // their number is formed from the row index.
    void renumberFrom(int from);
    void clear() { rows_.clear(); }

private:
    struct Texts {
        QString c0, c1;
    };
    struct Row {
        enum Kind : unsigned char { Empty, Sample, Plain } kind = Empty;
        unsigned char timeLen = 0, valueLen = 0;
        // The value cell converted once when written: every chart and statistics pass reads it.
        ValueState state = ValueState::Empty;
        char16_t time[kTimeChars];
        char16_t value[kValueChars];
        double number = 0;
        std::unique_ptr<Texts> plain;
    };
    static_assert(sizeof(Row) <= 48, "a million rows must stay compact");
    static QStringView valueView(const Row &r);
    static void convertValue(Row &r);
    void makePlain(Row &r, int row);

    std::vector<Row> rows_;
};

// Sample-row texts, shared by every writer (download, CSV load, renumbering).
QString sampleTimeCell(int row, QStringView time);
QString sampleValueCell(QStringView intPart, QStringView fracPart);

} // namespace kv
