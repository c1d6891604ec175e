#pragma once
// CSV data files: one line per table row, CR LF, windows-1251.
// Sample line: 8-character time, ';', 5-character value ("12:34:56;12,34").
// Separator line: 14 spaces. Lines are read by position only.
#include "data/sampletable.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <atomic>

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

// A sample line is 14 bytes (25 with the instrument's prefix): a longer line is no line of a
// data file, and a file that holds one is refused there instead of growing the reader's buffer.
inline constexpr qsizetype kCsvMaxLineBytes = 4096;
// The instrument's own line "hh:mm:ss;dd,dd" with its CR LF: what nearly every line of a data
// file is.
inline constexpr qsizetype kCsvInstrumentLineBytes = 16;

// Writes the sample-table header, an empty row 1 and one row per line from row 2 on,
// then sets the row count to the last row written + 1. A read error keeps the rows read so far.
// Lines may end in CR LF, LF or CR. The file is opened once, without waiting, and read only
// when what was opened is a regular file (not a FIFO, a device, a folder): openCsvFile, then
// readCsvFile, which the window runs on a worker thread.
CsvLoadResult loadCsvIntoTable(const QString &path, SampleTable &table);
// Opens `path` into `file` when it is a regular file; otherwise !opened and a message naming
// the file and the reason. `size` is the file's length.
CsvLoadResult openCsvFile(const QString &path, QFile &file, qint64 *size = nullptr);
// Reads the opened file into the table; `bytesRead`, when given, follows the reading.
CsvLoadResult readCsvFile(QFile &file, const QString &path, SampleTable &table,
                          std::atomic<qint64> *bytesRead = nullptr);
// The same from an open device, read a block at a time. On a read error the rows of the lines
// read whole stay and `failed` is set; a line longer than kCsvMaxLineBytes stops the reading
// there (`longLine` is its number, from 1), as does a line past the table's last possible row.
struct CsvDeviceRead {
    int rowsRead = 0;
    bool failed = false;
    qint64 longLine = 0;
    bool tooManyLines = false;
};
CsvDeviceRead loadCsvFromDevice(QIODevice &in, SampleTable &table, std::atomic<qint64> *bytesRead = nullptr);
// The same from bytes in memory (the file's contents).
int loadCsvBytes(const QByteArray &bytes, SampleTable &table);

// The file text for rows first..last (first raised to 2): a separator line for an empty
// value cell, else the last 8 characters of the time cell, ';', the value cell; CR LF each.
QByteArray csvBytesForRows(const SampleTable &table, int first, int last);

// The header texts of the two grid modes.
QString fileListHeader(int col);
QString sampleHeader(int col);

} // namespace kv
