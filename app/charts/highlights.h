#pragma once
// The highlight series (Series3): one point per highlighted row at X = sample number,
// never two points with the same X, X ascending. Both edits are one merge pass.
#include "charts/series.h"
#include "data/sampletable.h"

namespace kv {

// Rows max(2, top) .. bottom whose value cell is a number and that carry no point yet get
// the point (row - 1, cell value). Returns the number of points added.
int highlightRows(const SampleTable &table, int top, int bottom, ChartSeries &series3);

// Deletes the points of rows max(2, first) .. last (X = row - 1). Returns how many went.
int removeHighlights(ChartSeries &series3, int first, int last);

} // namespace kv
