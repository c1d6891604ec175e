#include "charts/linefill.h"

#include "data/trendfit.h"

#include <vector>

namespace kv {

void fillLineChart(const SampleTable &table, bool removeTrend, double &meanBr, LineChartData &out)
{
    for (ChartSeries &s : out.series)
        s.clear();
    const int rows = table.rowCount();
    if (rows <= 1)
        return;

    // Read every value cell once: the walk, the fits and the run ends all use these.
    // nextEmpty[i] is the first row >= i whose value cell is empty (past the end counts).
    std::vector<double> value(size_t(rows) + 2, 0.0); // rows past the end read as 0
    std::vector<char> isNumber(size_t(rows), 0);
    std::vector<int> nextEmpty(size_t(rows) + 2);
    nextEmpty[size_t(rows)] = rows; // reading past the last row gives an empty cell
    nextEmpty[size_t(rows) + 1] = rows + 1;
    for (int r = 1; r < rows; ++r) {
        double v = 0;
        if (table.valueState(r, &v) == SampleTable::ValueState::Number) {
            value[size_t(r)] = v;
            isNumber[size_t(r)] = 1;
        }
    }
    for (int r = rows - 1; r >= 1; --r)
        nextEmpty[size_t(r)] = table.isValueEmpty(r) ? r : nextEmpty[size_t(r) + 1];
    // Prefix sums give each run's mean in O(1) when no fit is needed for the drawing.
    std::vector<long double> prefix(size_t(rows) + 2, 0.0L);
    for (int r = 1; r <= rows; ++r)
        prefix[size_t(r) + 1] = prefix[size_t(r)] + value[size_t(r)];

    ChartSeries &s1 = out.Series1(), &s2 = out.Series2(), &s4 = out.Series4();
    s1.reserve(rows - 1);
    s2.reserve(rows - 1);
    s4.reserve(rows - 1);

    CubicFit fit;
    fit.c0 = meanBr;
    int runStart = 1;
    for (int r = 1; r < rows; ++r) {
        const double x = r - 1;
        if (isNumber[size_t(r)]) {
            double y = value[size_t(r)];
            if (removeTrend)
                y = detrend(y, fit, r - runStart + 1, meanBr);
            s1.add(x, y);
            s2.add(x, y);
            s4.add(x, meanBr);
            continue;
        }
        s1.addNull(x);
        s4.addNull(x);
        // The run that follows: from r + 1 to the row before the first empty value cell
        // at or after r + 2. After a separator in the last row it is the one row past the
        // end, which reads as 0.
        runStart = r + 1;
        const int end = nextEmpty[size_t(r) + 2] - 1;
        const long long n = (long long)end - runStart + 1;
        if (removeTrend) {
            fit = cubicTrendFit(value.data() + runStart, n, meanBr);
        } else if (n > 0) {
            meanBr = double((prefix[size_t(end) + 1] - prefix[size_t(runStart)]) / (long double)n);
        }
    }
}

} // namespace kv
