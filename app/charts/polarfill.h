#pragma once
// The polar diagram's two series: the samples around the circle and the mean circle.
#include "charts/series.h"
#include "data/sampletable.h"

namespace kv {

struct PolarChartData {
    ChartSeries series[2] = {ChartSeries(true), ChartSeries()};
    ChartSeries &PolarSeries1() { return series[0]; } // samples, labelled with the value text
    ChartSeries &PolarSeries2() { return series[1]; } // the mean, one point per angle of a sample
    const ChartSeries &PolarSeries1() const { return series[0]; }
    const ChartSeries &PolarSeries2() const { return series[1]; }
};

// R(i * 360 / slotCount) for slot i of `slotCount`: nearest integer degree, halves to even.
int polarAngle(long long i, long long slotCount);

// polarAngle(i, slotCount) for i = 0, 1, 2, ... in turn: a table's rows step through their
// angles with an addition each instead of two divisions. slotCount must be positive.
class PolarAngleSteps {
public:
    explicit PolarAngleSteps(long long slotCount) : n_(slotCount), qStep_(360 / slotCount), rStep_(360 % slotCount) {}
    int angle() const
    {
        const long long twice = 2 * r_;
        return int(q_ + (twice > n_ || (twice == n_ && (q_ & 1))));
    }
    void next()
    {
        q_ += qStep_;
        r_ += rStep_;
        if (r_ >= n_) {
            r_ -= n_;
            ++q_;
        }
    }

private:
    long long n_, qStep_, rStep_;
    long long q_ = 0, r_ = 0; // i * 360 = q_ * n_ + r_
};

// Rows 2.. of the table, N = rowCount - 2 slotCount: every row whose value converts gets a point
// at its slot's angle, radius = Y of series1's point for that row (its point at X = row - 1),
// and the mean circle a point at meanBr at each angle that has a sample. Returns N, the polar
// row count.
int fillPolarDiagram(const SampleTable &table, const ChartSeries &series1, double meanBr, PolarChartData &out);

// fillPolarDiagram from the table alone, radius = the cell's value: the same points as
// fillPolarDiagram's when series1 holds the values themselves (no trend removed), so that the
// diagram can be filled beside the line chart. Returns the polar row count.
int fillPolarFromTable(const SampleTable &table, double meanBr, PolarChartData &out);
// The mean circle moved to another radius (the mean is known once the line chart is filled).
void setPolarMeanRadius(PolarChartData &out, double meanBr);

// Rows first..last only (one record of record navigation), L = last - first + 1 slotCount;
// radius from series1 as above.
void fillPolarRecord(const SampleTable &table, int first, int last, const ChartSeries &series1, double meanBr,
                     PolarChartData &out);

// Rows first..last with the cell values themselves as radius (the stretched selection).
void fillPolarCells(const SampleTable &table, int first, int last, double meanBr, PolarChartData &out);

} // namespace kv
