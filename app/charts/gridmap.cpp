/*
 * Turns table samples into the closed node grid of a map and computes the geometry and text for
 * drawing it. fillGridMap collects nodes and their value range together, then derives the levels
 * from that range. Values that do not convert leave no node; denseGrid shows these gaps as NaN and
 * fillHole estimates them from neighbours. The remaining functions are independent calculations on
 * their arguments.
 */
#include "charts/gridmap.h"

#include "data/numtext.h"
#include "data/trendfit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace kv {

// Levels sit at the middle of ten equal bands: a range of 0 to 20 gives 1, 3, ... 19.
std::array<ContourLevel, kContourLevelCount> contourLevels(double min, double max)
{
    std::array<ContourLevel, kContourLevelCount> levels{};
    for (int i = 0; i < kContourLevelCount; ++i) {
        levels[i].upToValue = min + (max - min) * (2 * i + 1) / 20;
        levels[i].color = i < 2 ? LevelColor::Blue : i >= kContourLevelCount - 2 ? LevelColor::Red : LevelColor::Black;
    }
    return levels;
}

GridMapData fillGridMap(const SampleTable &table, const GridMapLayout &layout, double &meanBr)
{
    GridMapData map;
    map.length = std::max(1, layout.length);
    map.width = std::max(1, layout.width);
    // Swapping the counts here and the coordinates in addNode together keeps x within 0..length
    // and z within 0..width in either orientation.
    const int L = layout.transpose ? map.width : map.length;
    const int P = layout.transpose ? map.length : map.width;
    const long long R = std::max(0, table.rowCount() - 2);
    const bool trend = layout.trendRemoval;

    auto addNode = [&](int line, int pos, double v) {
        if (layout.transpose)
            map.nodes.push_back({pos, v, line});
        else
            map.nodes.push_back({line, v, pos});
    };
    auto widen = [&](double v) {
        // The two tests are separate because the range starts inverted, at 20 and 0: a first value
        // of 10 has to move both ends.
        if (v < map.min)
            map.min = v;
        if (v > map.max)
            map.max = v;
    };

    // The values plotted on line 0, repeated by the closing line and the corner.
    std::vector<double> firstLine(size_t(P), std::numeric_limits<double>::quiet_NaN());
    map.nodes.reserve(size_t(std::min<long long>(R, (long long)L * P)) + size_t(L) + size_t(P) + 1);

    for (int g = 0; g < L; ++g) {
        const long long base = (long long)g * P;
        CubicFit fit;
        if (trend)
            fit = cubicTrendFit(table, int(base + 2), int(base + P + 1), meanBr);
        double lineFirst = std::numeric_limits<double>::quiet_NaN();
        for (int j = 0; j < P; ++j) {
            const long long k = base + j;
            if (k >= R)
                break;
            const std::optional<double> raw = table.valueNumber(int(k + 2));
            if (!raw)
                continue;
            double v = *raw;
            if (trend)
                v = detrend(v, fit, j + 1, meanBr);
            addNode(g, j, v);
            widen(v);
            // Taken after trend removal, so the closing node matches the plotted first node.
            if (j == 0)
                lineFirst = v;
            if (g == 0)
                firstLine[size_t(j)] = v;
        }
        // The closing node repeats the line's first value (present exactly when that row converts).
        if (base < R && !std::isnan(lineFirst)) {
            addNode(g, P, lineFirst);
            widen(lineFirst);
        }
    }

    // Closing line and corner repeat line 0; they do not count for the level range.
    const long long lastBase = (long long)(L - 1) * P;
    // A partly filled last line is closed only as far as it reaches: with L = 3, P = 4 and R = 10,
    // lastBase is 8, so only j = 0 and 1 can get closing nodes.
    for (int j = 0; j < P; ++j)
        if (lastBase + j < R && !std::isnan(firstLine[size_t(j)]))
            addNode(L, j, firstLine[size_t(j)]);
    if (lastBase < R && !std::isnan(firstLine[0]))
        addNode(L, P, firstLine[0]);

    map.levels = contourLevels(map.min, map.max);
    return map;
}

std::vector<double> denseGrid(const GridMapData &map)
{
    const int nz = map.width + 1;
    std::vector<double> grid(size_t(map.length + 1) * size_t(nz), std::numeric_limits<double>::quiet_NaN());
    for (const MapNode &n : map.nodes)
        if (n.x >= 0 && n.x <= map.length && n.z >= 0 && n.z <= map.width)
            grid[size_t(n.x) * size_t(nz) + size_t(n.z)] = n.y;
    return grid;
}

// The grid is not changed, so results do not depend on the order in which holes are visited. x and
// z must lie inside the grid; only the neighbours are range-checked.
double fillHole(const std::vector<double> &grid, int nx, int nz, int x, int z, double fallback)
{
    const double v = grid[size_t(x) * size_t(nz) + size_t(z)];
    if (!std::isnan(v))
        return v;
    double sum = 0;
    int n = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) {
            const int i = x + dx, k = z + dz;
            if (i < 0 || k < 0 || i >= nx || k >= nz)
                continue;
            const double w = grid[size_t(i) * size_t(nz) + size_t(k)];
            if (!std::isnan(w)) {
                sum += w;
                ++n;
            }
        }
    return n > 0 ? sum / n : fallback;
}

Margins contourMargins(double W, double H, double Lx, double Lz, double sx, double sz)
{
    // A chart without area (not laid out yet) or a degenerate axis keeps zero margins.
    if (W <= 0 || H <= 0 || Lx * sx <= 0 || Lz * sz <= 0)
        return {};
    auto r = [](double v) { return int(roundHalfEven(v)); };
    const double side = 16 * W / H;
    // d is half the height left over when the plot takes the full width; a negative d means the
    // height is the limit. For W = H = 400 and physical sides 2 by 1, d is 100 and the margins are
    // 16, 16, 124, 108.
    const double d = H / 2 - (W / 2) * (Lz * sz) / (Lx * sx);
    if (d >= 0)
        return {r(side), r(side), r(d + 24), r(d + 8)};
    const double e = W / 2 - (H / 2) * (Lx * sx) / (Lz * sz);
    return {r(side + e), r(side + e), 24, 8};
}

std::optional<QString> levelLabelText(double value, QChar decimalPoint)
{
    const double scaled = value * 100;
    // Written as a negated test so that NaN is refused too.
    if (!(std::fabs(scaled) <= double(INT_MAX)))
        return std::nullopt;
    const double rounded = double(roundHalfEven(scaled)) * 0.01;
    // Comparing with 0 also catches negative zero, which would print as -0.
    QString text = QString::number(rounded == 0 ? 0.0 : rounded, 'g', 15);
    text.replace(QLatin1Char('.'), decimalPoint);
    return text;
}

int depthPercentFor(int depthMax, int bottomMax, int currentPercent)
{
    if (depthMax >= bottomMax || bottomMax <= 0)
        return currentPercent;
    const long long num = (long long)depthMax * 100;
    // 3 of 8 gives (300 + 7) / 8 = 38, the ceiling of 37.5.
    return int((num + bottomMax - 1) / bottomMax); // ceiling for non-negative maxima
}

int timesZOrderFor(int stepX, int stepY)
{
    if (stepX <= 0)
        return 3;
    // stepX 2 with stepY 1 gives 2.5, rounded to 2; with stepY 3 it gives 3.5, rounded to 4.
    return int(roundHalfEven(double(stepY) / stepX + 2));
}

} // namespace kv
