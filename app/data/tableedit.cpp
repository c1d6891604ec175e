#include "data/tableedit.h"

#include <algorithm>

namespace kv {

bool insertTableRow(SampleTable &table, int index)
{
    if (index < 0 || index > table.rowCount())
        return false;
    table.insertRows(index, 1);
    const QString blank = QStringLiteral(" ");
    table.setCell(0, index, blank);
    table.setCell(1, index, blank);
    return true;
}

bool deleteTableRows(SampleTable &table, int index, int count)
{
    if (table.rowCount() <= 0 || index < 0 || index >= table.rowCount())
        return false;
    table.removeRows(index, std::max(1, count));
    return true;
}

int insertSeparator(SampleTable &table, int top)
{
    const int a = std::max(2, top);
    if (!insertTableRow(table, a))
        return -1;
    table.setSeparatorRow(a);
    table.renumberFrom(a);
    return a;
}

DeleteResult deleteSamples(SampleTable &table, int top, int bottom)
{
    DeleteResult res;
    res.first = std::max(2, top);
    // Row a is deleted n times over: whatever stands in a .. bottom goes. Rows past the end
    // of the table cannot be deleted; the grid's selection never reaches them.
    const int last = std::min(bottom, table.rowCount() - 1);
    if (last < res.first)
        return res;
    for (int r = res.first; r <= last; ++r)
        res.separators += table.isValueEmpty(r) ? 1 : 0;
    res.deleted = last - res.first + 1;
    deleteTableRows(table, res.first, res.deleted);
    table.renumberFrom(res.first);
    return res;
}

} // namespace kv
