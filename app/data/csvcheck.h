#pragma once
// What a file read from disk must hold before it replaces the table: every value cell empty or a
// number. A file that is no data file fails here with a message that names the file, the line
// and the text found there, and the window keeps what it showed.
#include "data/sampletable.h"

#include <QString>
#include <QStringView>

namespace kv {

// The first row from `first` on whose value cell is not a number; 0 when there is none.
int firstRowNotANumber(const SampleTable &table, int first = 2);

// The message for such a row: `line` is the line of the file (row 2 holds line 1), `value` the
// value cell's text as the reader built it from that line.
QString csvNotANumberText(const QString &fileName, int line, QStringView value);

} // namespace kv
