// Grid maps over the largest free grid (999 x 99) from a table of 1,000,000 samples:
// the node fill, the isolines of the ten levels (traced, joined and smoothed) and one drawn
// frame of the surface (painted into an image, as the widget and the exports paint it).
#include "benchutil.h"
#include "charts/gridmap.h"
#include "charts/isolines.h"
#include "charts/widgets/mapsurface.h"

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

kv::SampleTable bigTable(int samples)
{
    // Row 0 holds the heading and samples start at row 2, hence two rows more than there are
    // samples.
    kv::SampleTable t;
    t.setRowCount(samples + 2);
    t.setCell(0, 0, QStringLiteral(" Время"));
    // One buffer serves every row: only the four digits change, and the comma at index 2 stays.
    char16_t value[5] = {u'0', u'0', u',', u'0', u'0'};
    for (int k = 0; k < samples; ++k) {
        // The wave stays within 600 of 1000 and the remainder adds 0 to 96, so cents run from 400
        // to 1696 and fit four digits. For k = 1 this is 1000 + 7.8 + 62, cut to 1069 and written
        // "10,69". The LL matters: k * 7919 passes the 32-bit range from about k = 271,000.
        const int cents = int(1000 + 600 * std::sin(k * 0.013) * std::cos(k * 0.0007) + int((k * 7919LL) % 97));
        value[0] = char16_t(u'0' + cents / 1000 % 10);
        value[1] = char16_t(u'0' + cents / 100 % 10);
        value[3] = char16_t(u'0' + cents / 10 % 10);
        value[4] = char16_t(u'0' + cents % 10);
        t.setSampleRow(k + 2, u"12:00:00", QStringView(value, 5));
    }
    return t;
}

// Runs fn `runs` times and takes the middle time, so a single slow run does not move the figure.
// `runs` must be at least 1; the odd counts used here give a true middle, such as index 3 of 7.
template <class Fn> double medianMs(int runs, Fn &&fn)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i)
        ms.push_back(bench::seconds(fn) * 1000);
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const kv::SampleTable table = bigTable(1000000);
    const kv::GridMapLayout layout{999, 99, false, false};
    double mean = 0;
    // Keeps the result of the last fill; the isolines and the surface below both work from it, so
    // the fill has to come first.
    kv::GridMapData map;
    bench::figure("gridmap_fill_999x99", medianMs(7, [&] { map = kv::fillGridMap(table, layout, mean); }), "ms");

    std::array<double, kv::kContourLevelCount> levels{};
    for (int i = 0; i < kv::kContourLevelCount; ++i)
        levels[size_t(i)] = map.levels[size_t(i)].upToValue;
    size_t polylines = 0;
    bench::figure("isolines_999x99",
                  medianMs(5,
                           [&] {
                               // denseGrid is called inside the timed part, so its cost counts
                               // too. The sizes are one more than the cells each way: 1,000 x 100
                               // for this layout.
                               const auto lines =
                                   kv::traceLevels(kv::denseGrid(map), map.length + 1, map.width + 1, levels, 4);
                               // Reset in each run, so the printed count is that of one trace and
                               // not the sum of five.
                               polylines = 0;
                               for (const auto &l : lines)
                                   polylines += l.size();
                           }),
                  "ms");
    bench::figure("isolines_999x99_polylines", double(polylines), "count");

    MapSurface surface;
    surface.resize(646, 308);
    surface.setAxes(999, 99, 0, 20, 2);
    surface.setDepthPercent(kv::depthPercentFor(99, 999, 50));
    surface.setMap(map);
    // Timed on its own, since the median of the later frames would hide any work done only once
    // after setMap.
    const double first = bench::seconds([&] { surface.renderImage(QSize(646, 308)); }) * 1000;
    bench::figure("surface_first_frame_999x99", first, "ms");
    bench::figure("surface_frame_999x99", medianMs(5, [&] { surface.renderImage(QSize(646, 308)); }), "ms");
    size_t cells = 0;
    // Calls frame() without painting an image, to set the geometry apart from the full frame time
    // above.
    bench::figure("surface_geometry_999x99", medianMs(5, [&] { cells = surface.frame(QSize(646, 308)).cells.size(); }),
                  "ms");
    bench::figure("surface_cells_999x99", double(cells), "count");
    return 0;
}
