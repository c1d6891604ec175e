#pragma once
// CSV data files: one line per table row, CR LF, windows-1251.
// Sample line: 8-character time, ';', 5-character value ("12:34:56;12,34").
// Separator line: 14 spaces. Lines are read by position only.
#include "data/sampletable.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace kv {

inline constexpr char kCsvSeparatorLine[] = "              "; // 14 spaces

// One line of a CSV file, already split by the positional rules.
struct CsvLine {
    bool separator = false;
    QString time;  // characters 1-8
    QString value; // characters 10-11, ",", characters 13-14
};
CsvLine parseCsvLine(QStringView line);

struct CsvLoadResult {
    bool ok = true;
    bool opened = true; // false: the file could not be opened and the table is untouched
    QString error;      // a message naming the file when !ok
    int rowsRead = 0;   // sample and separator rows written from row 2 on
};

// Writes the sample-table header, an empty row 1 and one row per line from row 2 on,
// then sets the row count to the last row written + 1. A read error keeps the rows read so far.
// Lines may end in CR LF, LF or CR.
CsvLoadResult loadCsvIntoTable(const QString &path, SampleTable &table);
// The same from an open device, read a block at a time. On a read error the rows of the lines
// read whole stay and `failed` is set.
struct CsvDeviceRead {
    int rowsRead = 0;
    bool failed = false;
};
CsvDeviceRead loadCsvFromDevice(QIODevice &in, SampleTable &table);
// The same from bytes in memory (the file's contents).
int loadCsvBytes(const QByteArray &bytes, SampleTable &table);

// The file text for rows first..last (first raised to 2): a separator line for an empty
// value cell, else the last 8 characters of the time cell, ';', the value cell; CR LF each.
QByteArray csvBytesForRows(const SampleTable &table, int first, int last);

// The header texts of the two grid modes.
QString fileListHeader(int col);
QString sampleHeader(int col);

} // namespace kv
