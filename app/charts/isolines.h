#pragma once
// Isolines of a node grid: marching squares over the grid cells, segments joined into
// polylines, optional Catmull-Rom smoothing. Cells with a missing (NaN) corner are skipped,
// so the lines stop at holes in the grid.
#include <array>
#include <cstddef>
#include <vector>

namespace kv {

struct IsoPoint {
    double x = 0;
    double z = 0;
};

struct IsoPolyline {
    std::vector<IsoPoint> points;
    bool closed = false; // the last point repeats the first
};

// Traces one level over a dense grid of nx x nz nodes, x-major (index x * nz + z).
// A node is "above" when its value is >= level; saddle cells are split by the cell centre.
std::vector<IsoPolyline> traceIsolines(const std::vector<double> &grid, int nx, int nz, double level);

// Catmull-Rom through every vertex, `steps` points per original segment; open ends are kept.
IsoPolyline smoothPolyline(const IsoPolyline &line, int steps);

// Smoothing for the contour series. A level's label sits on the third vertex of each of its
// polylines, and open lines begin on the grid's border or at a hole: the first two segments
// stay as traced, so that vertex lies a cell or two inside rather than a fraction of a cell
// from the line's end, where the labels of every level would pile up along the border.
IsoPolyline smoothForLabels(const IsoPolyline &line, int steps);

// All levels at once (smoothed when steps > 1): result[i] holds the polylines of levels[i].
template <std::size_t N>
std::array<std::vector<IsoPolyline>, N> traceLevels(const std::vector<double> &grid, int nx, int nz,
                                                    const std::array<double, N> &levels, int steps)
{
    std::array<std::vector<IsoPolyline>, N> out;
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = traceIsolines(grid, nx, nz, levels[i]);
        if (steps > 1)
            for (IsoPolyline &p : out[i])
                p = smoothForLabels(p, steps);
    }
    return out;
}

} // namespace kv
