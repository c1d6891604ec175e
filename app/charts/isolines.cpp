#include "charts/isolines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kv {

namespace {

// Cell edges: 0 bottom (a-b), 1 right (b-c), 2 top (d-c), 3 left (a-d), with corners
// a = (i, k), b = (i + 1, k), c = (i + 1, k + 1), d = (i, k + 1).
// Segments per corner code (bit 0 a, 1 b, 2 c, 3 d set when above); -1 ends the list.
// Saddles (5, 10) have two variants, chosen by the centre value.
constexpr std::int8_t kCases[16][4] = {{-1, -1, -1, -1}, {3, 0, -1, -1}, {0, 1, -1, -1}, {3, 1, -1, -1},
                                       {1, 2, -1, -1},   {3, 0, 1, 2},   {0, 2, -1, -1}, {2, 3, -1, -1},
                                       {2, 3, -1, -1},   {0, 2, -1, -1}, {0, 1, 2, 3},   {1, 2, -1, -1},
                                       {1, 3, -1, -1},   {0, 1, -1, -1}, {3, 0, -1, -1}, {-1, -1, -1, -1}};

struct Segment {
    long long edge[2];
    IsoPoint pt[2];
};

} // namespace

std::vector<IsoPolyline> traceIsolines(const std::vector<double> &g, int nx, int nz, double level)
{
    std::vector<IsoPolyline> result;
    if (nx < 2 || nz < 2 || g.size() < size_t(nx) * size_t(nz))
        return result;
    auto at = [&](int i, int k) { return g[size_t(i) * size_t(nz) + size_t(k)]; };
    // Global edge ids: horizontal edge from node (i, k) along x, vertical edge along z.
    auto hEdge = [&](int i, int k) { return 2 * ((long long)i * nz + k); };
    auto vEdge = [&](int i, int k) { return 2 * ((long long)i * nz + k) + 1; };
    auto cross = [&](double v0, double v1, double x0, double z0, double x1, double z1) {
        const double t = v1 == v0 ? 0.5 : (level - v0) / (v1 - v0);
        return IsoPoint{x0 + (x1 - x0) * t, z0 + (z1 - z0) * t};
    };

    std::vector<Segment> segs;
    for (int i = 0; i + 1 < nx; ++i) {
        for (int k = 0; k + 1 < nz; ++k) {
            const double a = at(i, k), b = at(i + 1, k), c = at(i + 1, k + 1), d = at(i, k + 1);
            if (std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d))
                continue;
            int code = (a >= level) | (b >= level) << 1 | (c >= level) << 2 | (d >= level) << 3;
            if (code == 0 || code == 15)
                continue;
            const std::int8_t *cs = kCases[code];
            std::int8_t alt[4];
            if (code == 5 || code == 10) {
                // Centre above: the above corners join, so the lines cut off the other two.
                const bool centreAbove = (a + b + c + d) / 4 >= level;
                const bool aroundA = (code == 5) != centreAbove;
                const std::int8_t aroundAC[4] = {3, 0, 1, 2}, aroundBD[4] = {0, 1, 2, 3};
                std::copy_n(aroundA ? aroundAC : aroundBD, 4, alt);
                cs = alt;
            }
            for (int s = 0; s < 4 && cs[s] >= 0; s += 2) {
                Segment seg;
                for (int e = 0; e < 2; ++e) {
                    switch (cs[s + e]) {
                    case 0:
                        seg.edge[e] = hEdge(i, k);
                        seg.pt[e] = cross(a, b, i, k, i + 1, k);
                        break;
                    case 1:
                        seg.edge[e] = vEdge(i + 1, k);
                        seg.pt[e] = cross(b, c, i + 1, k, i + 1, k + 1);
                        break;
                    case 2:
                        seg.edge[e] = hEdge(i, k + 1);
                        seg.pt[e] = cross(d, c, i, k + 1, i + 1, k + 1);
                        break;
                    default:
                        seg.edge[e] = vEdge(i, k);
                        seg.pt[e] = cross(a, d, i, k, i, k + 1);
                        break;
                    }
                }
                segs.push_back(seg);
            }
        }
    }
    if (segs.empty())
        return result;

    // Every edge holds at most two segments (one cell on each side): a flat table joins them.
    const size_t edgeCount = 2 * size_t(nx) * size_t(nz);
    std::vector<std::int32_t> slot(edgeCount * 2, -1);
    for (size_t s = 0; s < segs.size(); ++s)
        for (long long e : segs[s].edge) {
            std::int32_t *p = &slot[size_t(e) * 2];
            (p[0] < 0 ? p[0] : p[1]) = std::int32_t(s);
        }
    auto other = [&](long long edge, size_t from) -> long long {
        const std::int32_t *p = &slot[size_t(edge) * 2];
        const std::int32_t o = p[0] == std::int32_t(from) ? p[1] : p[0];
        return o;
    };

    std::vector<char> used(segs.size(), 0);
    // Follows unused neighbours from segment `cur` across `edge`, appending the far ends to `out`;
    // returns the edge where the walk stopped.
    auto walk = [&](long long edge, size_t cur, std::vector<IsoPoint> &out) {
        for (;;) {
            const long long n = other(edge, cur);
            if (n < 0 || used[size_t(n)])
                return edge;
            const Segment &sg = segs[size_t(n)];
            const int inEnd = sg.edge[0] == edge ? 0 : 1;
            used[size_t(n)] = 1;
            out.push_back(sg.pt[1 - inEnd]);
            edge = sg.edge[1 - inEnd];
            cur = size_t(n);
        }
    };
    std::vector<IsoPoint> back;
    for (size_t s0 = 0; s0 < segs.size(); ++s0) {
        if (used[s0])
            continue;
        used[s0] = 1;
        IsoPolyline line;
        line.points = {segs[s0].pt[0], segs[s0].pt[1]};
        const long long startEdge = segs[s0].edge[0];
        const long long endEdge = walk(segs[s0].edge[1], s0, line.points); // forward from the second end
        if (endEdge == startEdge && line.points.size() > 2) {
            line.closed = true;
            line.points.back() = line.points.front();
        } else {
            // Backward from the first end, then put those points in front.
            back.clear();
            walk(startEdge, s0, back);
            if (!back.empty())
                line.points.insert(line.points.begin(), back.rbegin(), back.rend());
        }
        // The label goes on the third vertex: start the line from the end whose third vertex
        // lies farther inside the grid.
        const size_t n = line.points.size();
        if (!line.closed && n >= 5) {
            auto inside = [&](const IsoPoint &p) { return std::min({p.x, p.z, nx - 1 - p.x, nz - 1 - p.z}); };
            if (inside(line.points[n - 3]) > inside(line.points[2]))
                std::reverse(line.points.begin(), line.points.end());
        }
        result.push_back(std::move(line));
    }
    return result;
}

IsoPolyline smoothPolyline(const IsoPolyline &line, int steps)
{
    const std::vector<IsoPoint> &p = line.points;
    const size_t n = p.size();
    if (steps <= 1 || n < 3)
        return line;
    IsoPolyline out;
    out.closed = line.closed;
    // For a closed line the last point repeats the first: the spline wraps around.
    const size_t m = line.closed ? n - 1 : n;
    auto pt = [&](long long i) -> const IsoPoint & {
        if (line.closed)
            return p[size_t(((i % (long long)m) + (long long)m) % (long long)m)];
        return p[size_t(std::clamp<long long>(i, 0, (long long)n - 1))];
    };
    const size_t segCount = line.closed ? m : n - 1;
    out.points.reserve(segCount * size_t(steps) + 1);
    for (size_t i = 0; i < segCount; ++i) {
        const IsoPoint &p0 = pt((long long)i - 1), &p1 = pt((long long)i), &p2 = pt((long long)i + 1),
                       &p3 = pt((long long)i + 2);
        for (int s = 0; s < steps; ++s) {
            const double t = double(s) / steps, t2 = t * t, t3 = t2 * t;
            auto cr = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
            };
            out.points.push_back({cr(p0.x, p1.x, p2.x, p3.x), cr(p0.z, p1.z, p2.z, p3.z)});
        }
    }
    out.points.push_back(line.closed ? out.points.front() : p.back());
    return out;
}

IsoPolyline smoothForLabels(const IsoPolyline &line, int steps)
{
    IsoPolyline out = smoothPolyline(line, steps);
    if (line.closed || line.points.size() < 3 || steps <= 1)
        return out;
    // smoothPolyline puts original vertex i at index i * steps.
    std::vector<IsoPoint> &p = out.points;
    p.erase(p.begin() + steps + 1, p.begin() + 2 * steps);
    p.erase(p.begin() + 1, p.begin() + steps);
    return out;
}

} // namespace kv
