/*
 * Turns a grid of heights into projected convex polygons sorted for painting from far to near. The
 * grid is limited to the box and divided into blocks big enough to see; a table of running sums
 * tells which blocks have missing nodes and must go out cell by cell. Each block or cell is then
 * projected whole, split in two where it folds on screen, or cut at the value limits. Every
 * polygon is stored together with a depth key at the same index, and the final sort relies on that
 * pairing.
 */
#include "charts/surfacecells.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// Counts of missing nodes over [0, x) x [0, z), so a block's holes are found at once.
class MissingCounts {
public:
    // One row and column more than the nodes: index 0 stays zero, so blocks touching the grid's
    // edge need no special case.
    explicit MissingCounts(const SurfaceGrid &g) : nz_(g.width + 2), sums_(size_t(g.length + 2) * size_t(nz_), 0)
    {
        // Ascending order matters: each sum is built from three already finished ones.
        for (int x = 0; x <= g.length; ++x)
            for (int z = 0; z <= g.width; ++z)
                sums_[idx(x + 1, z + 1)] =
                    (std::isnan(g.at(x, z)) ? 1 : 0) + sums_[idx(x, z + 1)] + sums_[idx(x + 1, z)] - sums_[idx(x, z)];
    }
    // Missing nodes among x0..x1, z0..z1 (inclusive).
    int in(int x0, int z0, int x1, int z1) const
    {
        // For in(2, 3, 4, 5): sum(5, 6) - sum(2, 6) - sum(5, 3) + sum(2, 3); the last term returns
        // the corner that was subtracted twice.
        return sums_[idx(x1 + 1, z1 + 1)] - sums_[idx(x0, z1 + 1)] - sums_[idx(x1 + 1, z0)] + sums_[idx(x0, z0)];
    }

private:
    size_t idx(int x, int z) const { return size_t(x) * size_t(nz_) + size_t(z); }
    // Must stay declared before sums_, whose initializer uses it.
    int nz_;
    std::vector<int> sums_;
};

// Keeps the part of a convex polygon on one side of the plane y = level (points on it stay).
int clipAt(const SurfacePoint *in, int n, SurfacePoint *out, double level, bool keepAbove)
{
    // A cut adds at most one corner to a convex polygon, so `out` needs room for n + 1 points and
    // must not be `in`.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const SurfacePoint &a = in[i], &b = in[(i + 1) % n];
        const bool ina = keepAbove ? a.y >= level : a.y <= level;
        const bool inb = keepAbove ? b.y >= level : b.y <= level;
        if (ina)
            out[m++] = a;
        // An end lying exactly on the level is kept as a corner itself; adding a crossing there
        // would double it.
        if (ina != inb && a.y != level && b.y != level) {
            const double t = (level - a.y) / (b.y - a.y);
            // With a.y = 2, b.y = 6 and level 5, t is 0.75. The height is set to the level itself,
            // so rounding cannot put the new corner on the wrong side.
            out[m++] = {a.x + (b.x - a.x) * t, level, a.z + (b.z - a.z) * t};
        }
    }
    return m;
}

// Whether a projected polygon turns one way only (a folded quad turns both ways).
bool convex(const QPointF *p, int n)
{
    int sign = 0;
    for (int i = 0; i < n; ++i) {
        const QPointF a = p[(i + 1) % n] - p[i], b = p[(i + 2) % n] - p[(i + 1) % n];
        const double cross = a.x() * b.y() - a.y() * b.x();
        // Nearly straight or coincident corners have no turning direction and are skipped; an
        // outline made only of such corners counts as convex.
        if (cross > 1e-9 || cross < -1e-9) {
            const int s = cross > 0 ? 1 : -1;
            if (sign && s != sign)
                return false;
            sign = s;
        }
    }
    return true;
}

// Holds references only, so the grid, the projection and both vectors must outlive it.
class CellMaker {
public:
    CellMaker(const SurfaceGrid &g, const SurfaceProjection &p, bool smooth, std::vector<SurfaceCell> &out,
              std::vector<std::pair<double, double>> &keys)
        : g_(g), p_(p), smooth_(smooth), out_(out), keys_(keys)
    {
    }

    void add(int x0, int z0, int x1, int z1) const
    {
        const double a = g_.at(x0, z0), b = g_.at(x1, z0), c = g_.at(x1, z1), d = g_.at(x0, z1);
        // Corners 1, 2, 4, 5 give 3 when smooth, else 1. For a merged block only its four outer
        // corners count, not the nodes within.
        const double value = smooth_ ? (a + b + c + d) / 4 : a;
        const std::array<SurfacePoint, 4> corners{{{double(x0), a, double(z0)},
                                                   {double(x1), b, double(z0)},
                                                   {double(x1), c, double(z1)},
                                                   {double(x0), d, double(z1)}}};
        const double lo = p_.box().yMin, hi = p_.box().yMax;
        // Callers pass only cells without NaN corners, as these comparisons could not be relied on
        // otherwise.
        if (std::min({a, b, c, d}) < lo || std::max({a, b, c, d}) > hi) {
            SurfacePiece pieces[kMaxCellPieces];
            const int n = cutCellToBox(corners, lo, hi, pieces);
            for (int i = 0; i < n; ++i)
                push(x0, z0, x1, z1, value, pieces[i].points.data(), pieces[i].count);
            return;
        }
        QPointF q[4];
        for (int i = 0; i < 4; ++i)
            q[i] = p_.map(corners[size_t(i)].x, corners[size_t(i)].y, corners[size_t(i)].z);
        if (convex(q, 4)) {
            push(x0, z0, x1, z1, value, corners.data(), 4, q);
            return;
        }
        // Folded on screen (a steep, twisted cell seen low): its two triangles, each flat.
        const SurfacePoint t0[3] = {corners[0], corners[1], corners[2]}, t1[3] = {corners[0], corners[2], corners[3]};
        push(x0, z0, x1, z1, value, t0, 3);
        push(x0, z0, x1, z1, value, t1, 3);
    }

private:
    void push(int x0, int z0, int x1, int z1, double value, const SurfacePoint *pts, int n,
              const QPointF *projected = nullptr) const
    {
        // `n` is at most 5 here, within the eight points a cell can hold.
        SurfaceCell cell{x0, z0, x1, z1, value, {}, n};
        double cx = 0, cz = 0;
        for (int i = 0; i < n; ++i) {
            cell.points[size_t(i)] = projected ? projected[i] : p_.map(pts[i].x, pts[i].y, pts[i].z);
            cx += pts[i].x;
            cz += pts[i].z;
        }
        // Both vectors grow together. Distances are negated so that an ascending sort puts the
        // farthest first: 7 and 3 become -7 and -3.
        out_.push_back(cell);
        // Cell by cell, then the pieces of one cell among themselves.
        keys_.push_back({-p_.floorDistance((x0 + x1) / 2.0, (z0 + z1) / 2.0), -p_.floorDistance(cx / n, cz / n)});
    }

    const SurfaceGrid &g_;
    const SurfaceProjection &p_;
    bool smooth_;
    std::vector<SurfaceCell> &out_;
    std::vector<std::pair<double, double>> &keys_;
};

// Block edges along one axis: 0, step, 2 step, ..., n.
std::vector<int> cuts(int n, int step)
{
    // cuts(7, 3) gives 0, 3, 6, 7: the last block may be narrower than the others.
    std::vector<int> c;
    for (int i = 0; i < n; i += step)
        c.push_back(i);
    c.push_back(n);
    return c;
}

int blockSize(double pixelsPerCell, double minPixels)
{
    // Written as a negation so that NaN also ends up with unmerged cells.
    if (!(pixelsPerCell > 0) || pixelsPerCell >= minPixels)
        return 1;
    // At 0.6 pixels a cell and a minimum of 2, the ratio 3.33 rounds up to blocks of 4.
    return std::max(1, int(std::ceil(minPixels / pixelsPerCell)));
}

} // namespace

// `out` must have room for kMaxCellPieces: two triangles with up to three parts each.
int cutCellToBox(const std::array<SurfacePoint, 4> &c, double lo, double hi, SurfacePiece *out)
{
    double ymin = c[0].y, ymax = c[0].y;
    for (const SurfacePoint &p : c) {
        if (std::isnan(p.y))
            return 0; // a hole, not a cut
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    if (ymin >= lo && ymax <= hi) {
        out[0].count = 4;
        std::copy(c.begin(), c.end(), out[0].points.begin());
        return 1;
    }
    int n = 0;
    auto keep = [&](const SurfacePoint *pts, int m, bool flatten, double level) {
        // Fewer than three corners means the triangle misses this range or only touches it.
        if (m < 3)
            return;
        SurfacePiece &piece = out[n++];
        piece.count = m;
        for (int i = 0; i < m; ++i)
            piece.points[size_t(i)] = {pts[i].x, flatten ? level : pts[i].y, pts[i].z};
    };
    const SurfacePoint tris[2][3] = {{c[0], c[1], c[2]}, {c[0], c[2], c[3]}};
    for (const auto &t : tris) {
        SurfacePoint below[5], above[5], middle[5], rest[5];
        // A triangle with heights 0, 4, 12 and limits 2 and 10 gives a floor piece of 3 corners, a
        // middle of 5 and a top of 3.
        keep(below, clipAt(t, 3, below, lo, false), true, lo);
        const int r = clipAt(t, 3, rest, lo, true);
        keep(middle, clipAt(rest, r, middle, hi, false), false, hi);
        keep(above, clipAt(t, 3, above, hi, true), true, hi);
    }
    return n;
}

std::vector<SurfaceCell> surfaceCells(const SurfaceGrid &grid, const SurfaceProjection &projection,
                                      const SurfaceCellOptions &options)
{
    std::vector<SurfaceCell> out;
    // Only the cells inside the box: the axes may be shorter than the grid.
    const int nx = std::min(grid.length, int(std::floor(projection.box().xMax + 1e-9)));
    const int nz = std::min(grid.width, int(std::floor(projection.box().zMax + 1e-9)));
    // Must precede the counting below, which reads every node of the grid without a bounds check.
    if (nx <= 0 || nz <= 0 || grid.values.size() < size_t(grid.length + 1) * size_t(grid.width + 1))
        return out;
    const MissingCounts missing(grid);
    // Each axis has its own block size, so cells may be merged along one and not the other.
    const std::vector<int> xs = cuts(nx, blockSize(projection.pixelsPerX(), options.minCellPixels));
    const std::vector<int> zs = cuts(nz, blockSize(projection.pixelsPerZ(), options.minCellPixels));
    std::vector<std::pair<double, double>> keys;
    out.reserve(xs.size() * zs.size());
    keys.reserve(xs.size() * zs.size());
    const CellMaker maker(grid, projection, options.smooth, out, keys);

    auto emitBlock = [&](int i, int k) {
        const int x0 = xs[size_t(i)], x1 = xs[size_t(i) + 1], z0 = zs[size_t(k)], z1 = zs[size_t(k) + 1];
        // Nodes inside and on the border count too, so one missing node can break up all the
        // blocks that share it.
        if (missing.in(x0, z0, x1, z1) == 0) {
            maker.add(x0, z0, x1, z1);
            return;
        }
        // A block with a hole: its own cells, each left out when a corner is missing.
        for (int x = x0; x < x1; ++x)
            for (int z = z0; z < z1; ++z)
                if (missing.in(x, z, x + 1, z + 1) == 0)
                    maker.add(x, z, x + 1, z + 1);
    };
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t k = 0; k + 1 < zs.size(); ++k)
            emitBlock(int(i), int(k));

    // Back to front for a height field seen from above: the pieces farthest from the eye
    // along the floor first.
    std::vector<std::pair<std::pair<double, double>, size_t>> order(out.size());
    for (size_t i = 0; i < out.size(); ++i)
        order[i] = {keys[i], i};
    // Ties in both distances fall back to the index, which keeps the order of emission and makes
    // the result repeatable.
    std::sort(order.begin(), order.end());
    std::vector<SurfaceCell> sorted;
    sorted.reserve(out.size());
    for (const auto &k : order)
        sorted.push_back(out[k.second]);
    return sorted;
}

} // namespace kv
