#pragma once
// The cells of the 3D surface, ready to paint: projected, in back-to-front order, clipped to
// the value range of the box. A cell whose corner node is missing (a separator row, a row past
// the end of the table, a text that is no number) is left out, so holes show as holes. Where
// cells come out smaller than two pixels, blocks of them are drawn as one.
#include "charts/surfaceprojection.h"

#include <QPointF>

#include <array>
#include <vector>

namespace kv {

// The nodes of a map as a dense array: (length + 1) x (width + 1) values, x-major, NaN where
// a node is missing.
struct SurfaceGrid {
    int length = 0; // cells along x
    int width = 0;  // cells along z
    std::vector<double> values;
    double at(int x, int z) const { return values[size_t(x) * size_t(width + 1) + size_t(z)]; }
};

struct SurfaceCell {
    int x0 = 0, z0 = 0, x1 = 0, z1 = 0; // the nodes it spans (a merged block spans several)
    double value = 0;                   // the value its colour stands for
    std::array<QPointF, 8> points{};    // the projected outline (a clipped cell has more corners)
    int count = 0;
};

struct SurfaceCellOptions {
    bool smooth = false;        // colour by the mean of the four corners, else by corner (x0, z0)
    double minCellPixels = 2.0; // cells smaller than this on screen are merged into blocks
};

// The cells in painting order: every cell comes after the cells behind it.
std::vector<SurfaceCell> surfaceCells(const SurfaceGrid &grid, const SurfaceProjection &projection,
                                      const SurfaceCellOptions &options);

} // namespace kv
