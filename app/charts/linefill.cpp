#include "charts/linefill.h"

#include "data/trendfit.h"

namespace kv {
namespace {

// First row at or after `from` whose value cell is empty; rows past the end read as empty.
int firstEmptyFrom(const SampleTable &table, int from)
{
    int r = from;
    while (r < table.rowCount() && !table.isValueEmpty(r))
        ++r;
    return r;
}

// The points the line series take for rows 1..rows-1: a point per number, and a gap per run
// of rows that are not numbers (one gap breaks the line as well as many).
struct PointCounts {
    int numbers = 0, gaps = 0, runs = 0; // runs: of numbers one after another
};
PointCounts countPoints(const SampleTable &table)
{
    PointCounts c;
    bool inGap = false;
    for (int r = 1; r < table.rowCount(); ++r) {
        const bool number = table.valueState(r, nullptr) == SampleTable::ValueState::Number;
        c.numbers += number;
        c.gaps += !number && !inGap;
        c.runs += number && (inGap || r == 1);
        inGap = !number;
    }
    return c;
}

} // namespace

void fillLineChart(const SampleTable &table, bool removeTrend, double &meanBr, LineChartData &out)
{
    for (ChartSeries &s : out.series)
        s.clear();
    const int rows = table.rowCount();
    if (rows <= 1)
        return;
    // Series2 shows Series1's samples: it is filled with it.
    ChartSeries &s1 = out.Series1(), &s4 = out.Series4();
    // Room for exactly the points to come: it is mapped as soon as it is taken.
    const PointCounts counts = countPoints(table);
    s1.reserve(counts.numbers + counts.gaps);
    s4.reserve(2 * counts.runs + counts.gaps);

    // The points of a run are added with their raw values while the run's sums are taken;
    // when the run ends, its fit corrects them in place (trend removal) and its mean goes
    // onto the mean line. No second pass over the table and no copy of the values.
    int runStart = 1;
    bool inRun = false;     // false before the first row that is not a number
    int seg1 = 0, seg4 = 0; // where the current run's points begin in each series
    // The mean line is level over each run of numbers: its first and its last point draw it.
    double meanLineEnd = -1; // X of the run's last number while it has more than one

    // `T` holds the run's sums, handed over when it ends: while its rows are walked they stay
    // in locals, out of the memory this lambda's captures live in.
    auto finishRun = [&](int stopRow, bool stopEmpty, const long double(&T)[4]) {
        if (meanLineEnd >= 0)
            s4.add(meanLineEnd, meanBr);
        meanLineEnd = -1;
        if (!inRun)
            return;
        CubicFit fit;
        if (stopEmpty && stopRow > runStart) {
            // The run is exactly the rows drawn since it began: fit from the sums taken.
            fit = cubicTrendFitFromSums(stopRow - runStart, T, meanBr);
        } else {
            // The run starts at a row that is not a number, or a non-number cell that is not
            // empty cut it short: it reaches to the row before the next empty value cell.
            const int end = firstEmptyFrom(table, runStart + 1) - 1;
            fit = cubicTrendFit(table, runStart, end, meanBr);
        }
        for (int i = seg4; i < s4.count(); ++i)
            s4.at(i).y = meanBr;
        if (!removeTrend)
            return;
        for (int i = seg1; i < s1.count(); ++i) {
            SeriesPoint &p = s1.at(i);
            p.y = detrend(p.y, fit, (long long)p.x + 1 - runStart + 1, meanBr);
        }
    };

    long double t0 = 0, t1 = 0, t2 = 0, t3 = 0; // the current run's sums
    for (int r = 1; r < rows; ++r) {
        const double x = r - 1;
        double y = 0;
        const SampleTable::ValueState st = table.valueState(r, &y);
        if (st == SampleTable::ValueState::Number) {
            s1.add(x, y);
            if (s4.empty() || s4[s4.count() - 1].isNull())
                s4.add(x, meanBr);
            else
                meanLineEnd = x;
            const long double v = y;
            t0 += v;
            if (removeTrend) { // without trend removal only the run's mean is drawn
                const long double t = r - runStart + 1;
                t1 += t * v;
                t2 += t * t * v;
                t3 += t * t * t * v;
            }
            continue;
        }
        finishRun(r, st == SampleTable::ValueState::Empty, {t0, t1, t2, t3});
        // Rows that are not numbers one after another (a file of empty lines) share one gap.
        if (s1.empty() || !s1[s1.count() - 1].isNull()) {
            s1.addNull(x);
            s4.addNull(x);
        }
        runStart = r + 1;
        inRun = true;
        t0 = t1 = t2 = t3 = 0;
        seg1 = s1.count();
        seg4 = s4.count();
    }
    finishRun(rows, true, {t0, t1, t2, t3}); // past the last row the cells read as empty
}

bool lineChartUsesStartMean(const SampleTable &table)
{
    return table.rowCount() <= 1 || table.valueState(1, nullptr) == SampleTable::ValueState::Number;
}

} // namespace kv
