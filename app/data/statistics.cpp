#include "data/statistics.h"

#include "data/numtext.h"

namespace kv {

StatisticsResult computeStatistics(const SampleTable &table, int first, int last, BrStats &stats)
{
    StatisticsResult res;
    stats.maximum = 0;
    stats.minimum = 20;
    double sum = 0, low = 0, high = 0;
    int samples = 0;
    stats.mean = 0;
    for (int r = first; r <= last; ++r) {
        double v = 0;
        switch (table.valueState(r, &v)) {
        case SampleTable::ValueState::Empty:
            ++res.count;
            break;
        case SampleTable::ValueState::NotNumber:
            stats.mean = sum;
            res.ok = false;
            res.badRow = r;
            res.error = conversionErrorText(table.cell(1, r));
            return res;
        case SampleTable::ValueState::Number:
            if (samples == 0 || v < low)
                low = v;
            if (samples == 0 || v > high)
                high = v;
            sum += v;
            ++samples;
            break;
        }
    }
    // A mean of samples: separator rows count as records, never as values. The extremes are the
    // samples' own; the start values 0 and 20 stand only for a range without samples (a record all
    // above 20 mT has its true minimum, not 20).
    stats.mean = samples > 0 ? sum / double(samples) : 0;
    if (samples > 0) {
        stats.minimum = low;
        stats.maximum = high;
    }
    return res;
}

QString brValueText(double value)
{
    return formatFixed(value, 3, 2);
}

QString statisticsText(const BrStats &stats, StatsUnit unit)
{
    const QString u = unit == StatsUnit::Cyrillic ? QStringLiteral(" м\u0422л") : QStringLiteral(" мTл");
    return QStringLiteral("Br max =") + brValueText(stats.maximum) + u + QChar(u'\r') + QStringLiteral("Br avg =") +
           brValueText(stats.mean) + u + QChar(u'\r') + QStringLiteral("Br min =") + brValueText(stats.minimum) + u;
}

} // namespace kv
