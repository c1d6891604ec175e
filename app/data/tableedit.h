#pragma once
// Edits of the sample table from the grid's popup menu. Each is one move of the rows below
// the edit, however many rows it inserts or deletes, so a table of a million samples edits
// at once. Rows 0 and 1 (header and return row) are never touched by the commands.
#include "data/sampletable.h"

namespace kv {

// The grid's row helpers. insertTableRow: for 0 <= index <= rowCount a row with " " in both
// cells stands at `index` and the rows from there on move down by one. deleteTableRows:
// rows index .. index + count - 1 go (clipped to the table), the rows after move up.
// Both return false and change nothing for an index outside those bounds.
bool insertTableRow(SampleTable &table, int index);
bool deleteTableRows(SampleTable &table, int index, int count = 1);

// "Вставить разделитель": a separator row at max(2, top), above the first selected row.
// Returns the row it stands in; the record count grows by one. Rows below are renumbered.
int insertSeparator(SampleTable &table, int top);

// "Удалить отсчеты": rows max(2, top) .. bottom go, whatever they hold, and the rows below
// are renumbered. `separators` counts the deleted rows whose value cell was empty: the
// record count drops by that many.
struct DeleteResult {
    int first = 2;      // the first deleted row, where renumbering starts
    int deleted = 0;    // rows deleted (0 when bottom < first)
    int separators = 0; // of them, rows with an empty value cell
};
DeleteResult deleteSamples(SampleTable &table, int top, int bottom);

} // namespace kv
