#include "charts/surfacecells.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

struct P3 {
    double x, y, z;
};

// Counts of missing nodes over [0, x) x [0, z), so a block's holes are found at once.
class MissingCounts {
public:
    explicit MissingCounts(const SurfaceGrid &g) : nz_(g.width + 2), sums_(size_t(g.length + 2) * size_t(nz_), 0)
    {
        for (int x = 0; x <= g.length; ++x)
            for (int z = 0; z <= g.width; ++z)
                sums_[idx(x + 1, z + 1)] =
                    (std::isnan(g.at(x, z)) ? 1 : 0) + sums_[idx(x, z + 1)] + sums_[idx(x + 1, z)] - sums_[idx(x, z)];
    }
    // Missing nodes among x0..x1, z0..z1 (inclusive).
    int in(int x0, int z0, int x1, int z1) const
    {
        return sums_[idx(x1 + 1, z1 + 1)] - sums_[idx(x0, z1 + 1)] - sums_[idx(x1 + 1, z0)] + sums_[idx(x0, z0)];
    }

private:
    size_t idx(int x, int z) const { return size_t(x) * size_t(nz_) + size_t(z); }
    int nz_;
    std::vector<int> sums_;
};

// Keeps the part of a polygon on one side of a horizontal plane y = level.
int clipAt(const P3 *in, int n, P3 *out, double level, bool keepAbove)
{
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const P3 &a = in[i], &b = in[(i + 1) % n];
        const bool ina = keepAbove ? a.y >= level : a.y <= level;
        const bool inb = keepAbove ? b.y >= level : b.y <= level;
        if (ina)
            out[m++] = a;
        if (ina != inb) {
            const double t = (level - a.y) / (b.y - a.y);
            out[m++] = {a.x + (b.x - a.x) * t, level, a.z + (b.z - a.z) * t};
        }
    }
    return m;
}

class CellMaker {
public:
    CellMaker(const SurfaceGrid &g, const SurfaceProjection &p, bool smooth) : g_(g), p_(p), smooth_(smooth) {}

    void add(int x0, int z0, int x1, int z1, std::vector<SurfaceCell> &out) const
    {
        const double a = g_.at(x0, z0), b = g_.at(x1, z0), c = g_.at(x1, z1), d = g_.at(x0, z1);
        SurfaceCell cell{x0, z0, x1, z1, smooth_ ? (a + b + c + d) / 4 : a, {}, 0};
        P3 poly[8] = {{double(x0), a, double(z0)},
                      {double(x1), b, double(z0)},
                      {double(x1), c, double(z1)},
                      {double(x0), d, double(z1)}};
        int n = 4;
        const double lo = p_.box().yMin, hi = p_.box().yMax;
        if (std::min({a, b, c, d}) < lo || std::max({a, b, c, d}) > hi) {
            P3 tmp[8];
            n = clipAt(poly, n, tmp, lo, true);
            n = clipAt(tmp, n, poly, hi, false);
            if (n < 3)
                return; // wholly above or below the box
        }
        for (int i = 0; i < n; ++i)
            cell.points[size_t(i)] = p_.map(poly[i].x, poly[i].y, poly[i].z);
        cell.count = n;
        out.push_back(cell);
    }

private:
    const SurfaceGrid &g_;
    const SurfaceProjection &p_;
    bool smooth_;
};

// Block edges along one axis: 0, step, 2 step, ..., n.
std::vector<int> cuts(int n, int step)
{
    std::vector<int> c;
    for (int i = 0; i < n; i += step)
        c.push_back(i);
    c.push_back(n);
    return c;
}

int blockSize(double pixelsPerCell, double minPixels)
{
    if (!(pixelsPerCell > 0) || pixelsPerCell >= minPixels)
        return 1;
    return std::max(1, int(std::ceil(minPixels / pixelsPerCell)));
}

} // namespace

std::vector<SurfaceCell> surfaceCells(const SurfaceGrid &grid, const SurfaceProjection &projection,
                                      const SurfaceCellOptions &options)
{
    std::vector<SurfaceCell> out;
    // Only the cells inside the box: the axes may be shorter than the grid.
    const int nx = std::min(grid.length, int(std::floor(projection.box().xMax + 1e-9)));
    const int nz = std::min(grid.width, int(std::floor(projection.box().zMax + 1e-9)));
    if (nx <= 0 || nz <= 0 || grid.values.size() < size_t(grid.length + 1) * size_t(grid.width + 1))
        return out;
    const MissingCounts missing(grid);
    const CellMaker maker(grid, projection, options.smooth);
    const std::vector<int> xs = cuts(nx, blockSize(projection.pixelsPerX(), options.minCellPixels));
    const std::vector<int> zs = cuts(nz, blockSize(projection.pixelsPerZ(), options.minCellPixels));
    out.reserve(xs.size() * zs.size());

    auto emitBlock = [&](int i, int k) {
        const int x0 = xs[size_t(i)], x1 = xs[size_t(i) + 1], z0 = zs[size_t(k)], z1 = zs[size_t(k) + 1];
        if (missing.in(x0, z0, x1, z1) == 0) {
            maker.add(x0, z0, x1, z1, out);
            return;
        }
        // A block with a hole: its own cells, each left out when a corner is missing.
        for (int x = x0; x < x1; ++x)
            for (int z = z0; z < z1; ++z)
                if (missing.in(x, z, x + 1, z + 1) == 0)
                    maker.add(x, z, x + 1, z + 1, out);
    };
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t k = 0; k + 1 < zs.size(); ++k)
            emitBlock(int(i), int(k));

    // Back to front for a height field seen from above: the cells farthest from the eye
    // along the floor first.
    std::vector<std::pair<double, size_t>> keys(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const SurfaceCell &c = out[i];
        keys[i] = {-projection.floorDistance((c.x0 + c.x1) / 2.0, (c.z0 + c.z1) / 2.0), i};
    }
    std::sort(keys.begin(), keys.end());
    std::vector<SurfaceCell> sorted;
    sorted.reserve(out.size());
    for (const auto &k : keys)
        sorted.push_back(out[k.second]);
    out = std::move(sorted);
    return out;
}

} // namespace kv
