#include "charts/polarfill.h"

#include "data/numtext.h"

#include <algorithm>

namespace kv {
namespace {

// Labels a point with the value cell's text, without building a QString for sample rows (the
// instrument's rows inline: a point per sample).
void addOtherLabelled(ChartSeries &s, double x, double y, const SampleTable &table, int row);
inline void addLabelled(ChartSeries &s, double x, double y, const SampleTable &table, int row)
{
    std::uint16_t digits;
    if (table.valueDigits(row, &digits))
        s.addLabelledDigits(x, y, digits);
    else
        addOtherLabelled(s, x, y, table, row);
}

void addOtherLabelled(ChartSeries &s, double x, double y, const SampleTable &table, int row)
{
    SampleTable::SampleParts parts;
    if (table.sampleParts(row, &parts))
        s.addLabelled(x, y, parts.value());
    else
        s.addLabelled(x, y, QStringView(table.cell(1, row)));
}

// The mean circle: its radius is the same at every sample's angle, so one point per angle draws
// it (a whole degree each, at most 361 points however many samples there are).
inline void addCirclePoint(ChartSeries &circle, double angle, double meanBr)
{
    if (circle.empty() || circle[circle.count() - 1].x != float(angle))
        circle.add(angle, meanBr);
}

// Calls fn(row, angle) for each row first..last that isSample(row), at its slot's angle.
template <class IsSample, class Fn>
void forEachSampleSlot(int first, int last, long long slotCount, IsSample isSample, Fn fn)
{
    if (last < first || slotCount <= 0)
        return;
    PolarAngleSteps slot(slotCount);
    for (int r = first; r <= last; ++r, slot.next())
        if (isSample(r))
            fn(r, slot.angle());
}

// Series1's point of each row, asked in ascending rows: the point at X = row - 1, taken in turn
// (a run of rows that are not numbers shares one gap, so points are found by X, not by index).
// A row is a sample exactly when that point exists and is not null, which is when its value
// cell converts; a separator (or a row the line chart has not drawn) keeps its angle empty.
class Series1Rows {
public:
    Series1Rows(const ChartSeries &series1, int firstRow)
        : s_(series1), i_(series1.lowerBound(double(float(firstRow - 1))))
    {
    }
    const SeriesPoint *at(int r)
    {
        const float x = float(r - 1);
        while (i_ < s_.count() && s_[i_].x < x)
            ++i_;
        if (i_ >= s_.count() || s_[i_].x != x)
            return nullptr;
        const SeriesPoint *p = &s_[i_++]; // taken: rows past 2^24 share an X with their neighbour
        return p->isNull() ? nullptr : p;
    }

private:
    const ChartSeries &s_;
    int i_;
};

// Rows first..last that are numbers: the polar series take a point for each.
int numbersIn(const SampleTable &table, int first, int last)
{
    int n = 0;
    for (int r = first; r <= last; ++r)
        n += table.valueState(r, nullptr) == SampleTable::ValueState::Number;
    return n;
}

// Slots first..last with radius taken from series1 (point index row - 1).
void fillSlots(const SampleTable &table, int first, int last, long long slotCount, const ChartSeries &series1,
               double meanBr, PolarChartData &out)
{
    ChartSeries &p1 = out.PolarSeries1(), &p2 = out.PolarSeries2();
    p1.clear();
    p2.clear();
    if (last >= first) {
        const int n = numbersIn(table, first, last);
        p1.reserve(n);
        p2.reserve(std::min(n, 361));
    }
    Series1Rows drawn(series1, first);
    const SeriesPoint *point = nullptr;
    forEachSampleSlot(
        first, last, slotCount, [&](int r) { return (point = drawn.at(r)) != nullptr; },
        [&](int r, double angle) {
            addCirclePoint(p2, angle, meanBr);
            addLabelled(p1, angle, point->y, table, r);
        });
}

// Empties `s` and makes room for a point per row of the whole table's diagram (rows 2..);
// returns its slot count.
int startWholeTable(ChartSeries &s, const SampleTable &table)
{
    s.clear();
    const int n = table.rowCount() - 2;
    if (n > 0)
        s.reserve(numbersIn(table, 2, n + 1)); // room is mapped as soon as it is taken
    return n;
}

} // namespace

int polarAngle(long long i, long long slotCount)
{
    if (i < 0 || slotCount <= 0 || i > (1LL << 50))
        return int(roundHalfEven(double(i) * 360.0 / double(slotCount)));
    // i * 360 / slotCount exactly, halves to even: the same as rounding the quotient in
    // doubles, where no quotient of such sizes lands on a half it is not.
    const long long num = i * 360;
    const long long q = num / slotCount, twice = 2 * (num % slotCount);
    return int(q + (twice > slotCount || (twice == slotCount && (q & 1))));
}

int fillPolarDiagram(const SampleTable &table, const ChartSeries &series1, double meanBr, PolarChartData &out)
{
    const int n = table.rowCount() - 2;
    if (n <= 0) {
        out.PolarSeries1().clear();
        out.PolarSeries2().clear();
        return n < 0 ? 0 : n;
    }
    fillSlots(table, 2, table.rowCount() - 1, n, series1, meanBr, out);
    return n;
}

int fillPolarFromTable(const SampleTable &table, double meanBr, PolarChartData &out)
{
    ChartSeries &p1 = out.PolarSeries1(), &p2 = out.PolarSeries2();
    const int n = startWholeTable(p1, table);
    p2.clear();
    double y = 0; // the value of the row just found to be a sample
    forEachSampleSlot(
        2, n + 1, n, [&](int r) { return table.valueState(r, &y) == SampleTable::ValueState::Number; },
        [&](int r, double angle) {
            addCirclePoint(p2, angle, meanBr);
            addLabelled(p1, angle, y, table, r);
        });
    return std::max(n, 0);
}

void setPolarMeanRadius(PolarChartData &out, double meanBr)
{
    ChartSeries &p2 = out.PolarSeries2();
    for (int i = 0; i < p2.count(); ++i)
        p2.at(i).y = meanBr;
}

void fillPolarRecord(const SampleTable &table, int first, int last, const ChartSeries &series1, double meanBr,
                     PolarChartData &out)
{
    fillSlots(table, first, last, (long long)last - first + 1, series1, meanBr, out);
}

void fillPolarCells(const SampleTable &table, int first, int last, double meanBr, PolarChartData &out)
{
    ChartSeries &p1 = out.PolarSeries1(), &p2 = out.PolarSeries2();
    p1.clear();
    p2.clear();
    const long long slotCount = (long long)last - first + 1;
    for (int r = first; r <= last; ++r) {
        const auto y = table.valueNumber(r);
        if (!y)
            continue;
        const double angle = polarAngle(r - first, slotCount);
        addCirclePoint(p2, angle, meanBr);
        addLabelled(p1, angle, *y, table, r);
    }
}

} // namespace kv
