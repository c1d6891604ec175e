#pragma once
// The cells of the 3D surface, ready to paint: projected, in back-to-front order, inside the
// box. A cell whose corner node is missing (a separator row, a row past the end of the table,
// a text that is no number) is left out, so holes show as holes and mean nothing else. A cell
// that reaches beyond the value range of the box is cut flat at its top or floor and keeps the
// colour of its own value, so peaks stay visible. Where cells come out smaller than two pixels,
// blocks of them are drawn as one.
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

// One convex piece of a cell on screen. A cell is one piece, or, where it is cut at the box or
// folds on screen, a few pieces that share its nodes and its value.
struct SurfaceCell {
    int x0 = 0, z0 = 0, x1 = 0, z1 = 0; // the nodes it spans (a merged block spans several)
    double value = 0;                   // the value its colour stands for
    std::array<QPointF, 8> points{};    // the projected outline, convex
    int count = 0;
};

struct SurfaceCellOptions {
    bool smooth = false;        // colour by the mean of the four corners, else by corner (x0, z0)
    double minCellPixels = 2.0; // cells smaller than this on screen are merged into blocks
};

// The pieces in painting order: every piece comes after the pieces behind it.
std::vector<SurfaceCell> surfaceCells(const SurfaceGrid &grid, const SurfaceProjection &projection,
                                      const SurfaceCellOptions &options);

// A point of a cell in axis values: x along the bottom axis, y the value, z along the depth axis.
struct SurfacePoint {
    double x = 0, y = 0, z = 0;
};

// A planar convex piece of a cell, at most 5 corners.
struct SurfacePiece {
    std::array<SurfacePoint, 5> points{};
    int count = 0;
};

// The rule for a cell that reaches beyond the value range [lo, hi]: its two triangles (split
// along the corner0-corner2 diagonal), each cut at lo and hi, with the parts outside laid flat
// on the box's floor or top. A cell inside the range is returned whole; a cell with a missing
// (NaN) corner gives no piece at all. Corners in outline order (x0,z0), (x1,z0), (x1,z1), (x0,z1).
int cutCellToBox(const std::array<SurfacePoint, 4> &corners, double lo, double hi, SurfacePiece *out);
inline constexpr int kMaxCellPieces = 6;

} // namespace kv
