#pragma once
// The line chart's four series, rebuilt from the whole table.
#include "charts/series.h"
#include "data/sampletable.h"

#include <utility>

namespace kv {

struct LineChartData {
    ChartSeries series[4] = {ChartSeries(), ChartSeries(), ChartSeries(), ChartSeries()};
    ChartSeries &Series1() { return series[0]; } // the samples as a line, gaps at non-samples
    ChartSeries &Series2() { return series[1]; } // a marker on every sample: Series1's points
    ChartSeries &Series3() { return series[2]; } // highlights
    ChartSeries &Series4() { return series[3]; } // each record's mean, dotted: its two ends
    const ChartSeries &Series1() const { return series[0]; }
    const ChartSeries &Series2() const { return series[1]; }
    const ChartSeries &Series3() const { return series[2]; }
    const ChartSeries &Series4() const { return series[3]; }

    // Series2 shows the samples of this data's own Series1, wherever the data is moved.
    LineChartData() { link(); }
    LineChartData(const LineChartData &o) : series{o.series[0], o.series[1], o.series[2], o.series[3]} { link(); }
    LineChartData(LineChartData &&o) noexcept
        : series{std::move(o.series[0]), std::move(o.series[1]), std::move(o.series[2]), std::move(o.series[3])}
    {
        link();
    }
    LineChartData &operator=(const LineChartData &o)
    {
        for (int i = 0; i < 4; ++i)
            series[i] = o.series[i];
        link();
        return *this;
    }
    LineChartData &operator=(LineChartData &&o) noexcept
    {
        for (int i = 0; i < 4; ++i)
            series[i] = std::move(o.series[i]);
        link();
        return *this;
    }

private:
    void link() { series[1].showPointsOf(&series[0]); }
};

// Walks rows 1..rowCount-1. Every row that is not a number gives null points in Series1
// and Series4 (one for a run of such rows: a gap is a gap) and starts a new run, which is
// fitted (the fit also sets meanBr to the run mean). A number y is drawn at X = row - 1,
// trend-corrected when removeTrend is on; the run mean is a level line on Series4, a point at
// the X of the run's first number and one at its last. Series3 is emptied. meanBr ends at the
// last run's mean. Only the points of the four series change; their active flags stay.
void fillLineChart(const SampleTable &table, bool removeTrend, double &meanBr, LineChartData &out);

// Whether fillLineChart's points, or the meanBr it leaves, depend on the meanBr it starts from.
// Only when row 1 holds a number (or no row follows it): every run after a row that is not a
// number takes its mean from its own rows. A table read from a file or an instrument has its
// empty return row there, so its line chart can be filled before its statistics are known.
bool lineChartUsesStartMean(const SampleTable &table);

} // namespace kv
