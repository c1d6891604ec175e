// Statistics, line fill and polar fill over 100,000 and 1,000,000 samples (records of
// 1,000), and one drawn frame of the line chart and of the polar diagram with 100,000
// samples all in view.
#include "benchutil.h"
#include "charts/linefill.h"
#include "charts/polarfill.h"
#include "charts/widgets/linechart.h"
#include "charts/widgets/polarchart.h"
#include "data/statistics.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

kv::SampleTable makeTable(int samples)
{
    kv::SampleTable t;
    t.reserveRows(samples + samples / 1000 + 2);
    t.setRowCount(2);
    int row = 2;
    for (int i = 0; i < samples; ++i) {
        if (i > 0 && i % 1000 == 0)
            t.setSeparatorRow(row++);
        const int s = i % 86400;
        const double v = 9 + 4 * std::sin(i * 0.013) + 2 * std::sin(i * 0.41) + (i % 1000) * 0.002;
        const int c = int(v * 100);
        const QString time = QStringLiteral("%1:%2:%3")
                                 .arg(s / 3600, 2, 10, QChar(u'0'))
                                 .arg(s / 60 % 60, 2, 10, QChar(u'0'))
                                 .arg(s % 60, 2, 10, QChar(u'0'));
        const QString value = QStringLiteral("%1,%2").arg(c / 100, 2, 10, QChar(u'0')).arg(c % 100, 2, 10, QChar(u'0'));
        t.setSampleRow(row++, time, value);
    }
    return t;
}

struct Charts {
    kv::LineChartData line;
    kv::PolarChartData polar;
    kv::BrStats br;
};

// The three passes that follow every fill of the table; best of three runs, the charts'
// memory already in place as it is for every fill after the first.
double fills(const kv::SampleTable &t, Charts &c, bool trend)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        best = std::min(best, bench::seconds([&] {
                            kv::computeStatistics(t, 2, t.rowCount() - 1, c.br);
                            kv::fillLineChart(t, trend, c.br.mean, c.line);
                            kv::fillPolarDiagram(t, c.line.Series1(), c.br.mean, c.polar);
                        }));
    }
    return best;
}

template <class W> double frameMs(W &w)
{
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        best = std::min(best, bench::seconds([&] {
                            QPainter p(&img);
                            w.render(&p);
                        }));
    }
    return best * 1000;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const kv::SampleTable t100k = makeTable(100000);
    Charts c;
    bench::figure("fills_100k", fills(t100k, c, false), "s");
    bench::figure("fills_100k_trend", fills(t100k, c, true), "s");
    {
        const kv::SampleTable t1m = makeTable(1000000);
        Charts big;
        // The first fill also pays for the series' memory; later fills reuse it.
        bench::figure("fills_1m_first", bench::seconds([&] {
                          kv::computeStatistics(t1m, 2, t1m.rowCount() - 1, big.br);
                          kv::fillLineChart(t1m, false, big.br.mean, big.line);
                          kv::fillPolarDiagram(t1m, big.line.Series1(), big.br.mean, big.polar);
                      }),
                      "s");
        bench::figure("fills_1m", fills(t1m, big, false), "s");
        bench::figure("fills_1m_trend", fills(t1m, big, true), "s");
        // The three passes one by one.
        bench::figure("stats_1m", bench::seconds([&] { kv::computeStatistics(t1m, 2, t1m.rowCount() - 1, big.br); }),
                      "s");
        bench::figure("linefill_1m", bench::seconds([&] { kv::fillLineChart(t1m, false, big.br.mean, big.line); }),
                      "s");
        bench::figure("polarfill_1m",
                      bench::seconds([&] { kv::fillPolarDiagram(t1m, big.line.Series1(), big.br.mean, big.polar); }),
                      "s");
    }

    // One frame of each chart at its size in the polar view, every point in view.
    fills(t100k, c, false);
    LineChart line;
    line.resize(646, 334);
    line.data = c.line;
    line.data.Series4().active = true;
    line.bottomAxis()->setRange(0, t100k.rowCount() - 1);
    line.show();
    QApplication::processEvents();
    bench::figure("frame_line_100k", frameMs(line), "ms");

    PolarChart polar;
    polar.resize(323, 334);
    polar.data = c.polar;
    polar.data.PolarSeries2().active = true;
    polar.show();
    QApplication::processEvents();
    bench::figure("frame_polar_100k", frameMs(polar), "ms");
    bench::figure("charts_peak_rss", bench::peakRssMb(), "MB");
    return 0;
}
