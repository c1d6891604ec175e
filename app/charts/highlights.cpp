/*
 * Adds and deletes highlight points for a range of table rows, where row r belongs to X = r - 1.
 * Both functions rely on X ascending in the series, find their place with lowerBound, and build a
 * new series that replaces the old one. The `active` flag has to be carried over separately, since
 * only points are copied in the loops.
 */
#include "charts/highlights.h"

#include <algorithm>

namespace kv {

int highlightRows(const SampleTable &table, int top, int bottom, ChartSeries &series3)
{
    const int first = std::max(2, top);
    const int last = std::min(bottom, table.rowCount() - 1);
    if (last < first)
        return 0;
    // Merge the selection's points into the existing ones in one pass over both.
    ChartSeries merged;
    merged.active = series3.active;
    merged.reserve(series3.count() + (last - first + 1));
    const int begin = series3.lowerBound(first - 1);
    int i = 0;
    for (; i < begin; ++i)
        merged.add(series3[i].x, series3[i].y);
    int added = 0;
    for (int r = first; r <= last; ++r) {
        const double x = r - 1;
        while (i < series3.count() && series3[i].x < x) {
            merged.add(series3[i].x, series3[i].y);
            ++i;
        }
        if (i < series3.count() && series3[i].x == x)
            continue; // already highlighted: taken over by the loop above or below
        // Only rows without a point are read here; cells that are not numbers add nothing.
        double y = 0;
        if (table.valueState(r, &y) == SampleTable::ValueState::Number) {
            merged.add(x, y);
            ++added;
        }
    }
    for (; i < series3.count(); ++i)
        merged.add(series3[i].x, series3[i].y);
    // With nothing added, series3 keeps its own data and the copy is dropped.
    if (added)
        series3 = std::move(merged);
    return added;
}

int removeHighlights(ChartSeries &series3, int first, int last)
{
    first = std::max(2, first);
    if (last < first)
        return 0;
    // Rows 4 to 6 have X 3 to 5, so the points to delete run from the first X >= 3 up to, but not
    // including, the first X >= 6.
    const int from = series3.lowerBound(first - 1);
    const int to = series3.lowerBound(last); // first point with X >= last, i.e. past row `last`
    if (to <= from)
        return 0;
    ChartSeries kept;
    kept.active = series3.active;
    kept.reserve(series3.count() - (to - from));
    for (int i = 0; i < series3.count(); ++i)
        if (i < from || i >= to)
            kept.add(series3[i].x, series3[i].y);
    series3 = std::move(kept);
    return to - from;
}

} // namespace kv
