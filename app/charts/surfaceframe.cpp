#include "charts/surfaceframe.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr double kLabelGap = 6;  // between an axis edge and its labels
constexpr double kAxesSpace = 2; // the least room between labels of two axes

struct Point3 {
    double x, y, z;
};

// An edge of the box that carries an axis: from the axis minimum at a to its maximum at b. Its
// labels stand beside it on the side away from the box, each across from its tick, so that they
// follow the edge however the box is turned.
struct Edge {
    const SurfaceProjection *p = nullptr;
    Point3 a{}, b{};
    QPointF outward;  // on screen: unit, across the edge, away from the box
    double clear = 0; // how far the box reaches past the edge along `outward` (0 on its outline)

    QPointF at(double t) const { return p->map(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t); }
};

Edge makeEdge(const SurfaceProjection &p, Point3 a, Point3 b)
{
    Edge e{&p, a, b, {}, 0};
    const QPointF s = e.at(0), d = e.at(1) - s, off = (s + e.at(1)) / 2 - p.centre();
    const double len = std::hypot(d.x(), d.y()), offLen = std::hypot(off.x(), off.y());
    if (len > 1e-6) {
        e.outward = QPointF(-d.y() / len, d.x() / len);
        if (QPointF::dotProduct(e.outward, off) < 0)
            e.outward = -e.outward;
    } else { // seen end-on: straight away from the box's centre
        e.outward = offLen > 1e-6 ? off / offLen : QPointF(1, 0);
    }
    // The projection keeps straight lines straight: the box's reach past the edge is the same
    // all along it, so the labels stand in a line parallel to the edge.
    const SurfaceBox &bx = p.box();
    for (int i = 0; i < 8; ++i) {
        const QPointF c = p.map(i & 1 ? bx.xMax : 0, i & 2 ? bx.yMax : bx.yMin, i & 4 ? bx.zMax : 0);
        e.clear = std::max(e.clear, QPointF::dotProduct(c - s, e.outward));
    }
    return e;
}

// Of the edges that can carry an axis, one on the box's outline (or, when none is, the one the
// box reaches least past); among those the one with the lowest `rank`.
template <class Rank> Edge pickEdge(const std::vector<Edge> &edges, Rank rank)
{
    double least = 1e300;
    for (const Edge &e : edges)
        least = std::min(least, e.clear);
    const Edge *best = nullptr;
    for (const Edge &e : edges)
        if (e.clear <= least + 0.5 && (!best || rank(e) < rank(*best)))
            best = &e;
    return *best;
}

// The box's outline on screen: the convex hull of its eight corners, counter-clockwise.
std::vector<QPointF> boxOutline(const SurfaceProjection &p)
{
    const SurfaceBox &b = p.box();
    std::vector<QPointF> pts;
    for (int i = 0; i < 8; ++i)
        pts.push_back(p.map(i & 1 ? b.xMax : 0, i & 2 ? b.yMax : b.yMin, i & 4 ? b.zMax : 0));
    std::sort(pts.begin(), pts.end(),
              [](QPointF u, QPointF v) { return u.x() < v.x() || (u.x() == v.x() && u.y() < v.y()); });
    auto cross = [](QPointF o, QPointF u, QPointF v) {
        return (u.x() - o.x()) * (v.y() - o.y()) - (u.y() - o.y()) * (v.x() - o.x());
    };
    std::vector<QPointF> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// How far a rectangle must move along `n` to stand at least `gap` clear of a convex outline:
// the least move that opens a gap along one of the separating directions (the outline's edge
// normals, the rectangle's sides and `n` itself).
double pushClear(const QRectF &r, QPointF n, const std::vector<QPointF> &outline, double gap)
{
    std::vector<QPointF> axes = {QPointF(1, 0), QPointF(0, 1), n};
    for (size_t i = 0; i < outline.size(); ++i) {
        const QPointF d = outline[(i + 1) % outline.size()] - outline[i];
        const double len = std::hypot(d.x(), d.y());
        if (len > 1e-9)
            axes.push_back(QPointF(-d.y() / len, d.x() / len));
    }
    double best = 1e300;
    for (const QPointF &a : axes) {
        double r0 = 1e300, r1 = -1e300, h0 = 1e300, h1 = -1e300;
        for (const QPointF &c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            r0 = std::min(r0, QPointF::dotProduct(c, a));
            r1 = std::max(r1, QPointF::dotProduct(c, a));
        }
        for (const QPointF &c : outline) {
            h0 = std::min(h0, QPointF::dotProduct(c, a));
            h1 = std::max(h1, QPointF::dotProduct(c, a));
        }
        const double k = QPointF::dotProduct(n, a);
        // Beyond the outline's far side along a, or before its near side.
        for (const auto &[need, rate] : {std::pair{h1 + gap - r0, k}, std::pair{r1 - (h0 - gap), -k}}) {
            if (need <= 0)
                best = std::min(best, 0.0);
            else if (rate > 1e-9)
                best = std::min(best, need / rate);
        }
    }
    return best < 1e300 ? best : 0;
}

// The label across from its tick, clear of its edge and of the whole box.
QRectF labelRect(const Edge &edge, double t, QSizeF size, const std::vector<QPointF> &outline, QPointF slide)
{
    const QPointF n = edge.outward;
    const double beside = kLabelGap + std::abs(n.x()) * size.width() / 2 + std::abs(n.y()) * size.height() / 2;
    const QPointF c = edge.at(t) + slide + n * beside;
    const QRectF r(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height());
    return r.translated(n * pushClear(r, n, outline, kLabelGap));
}

// Labels closer than `space` (across, down) read as one number ("10 11 12" run together).
bool crowded(const QRectF &a, const QRectF &b, QSizeF space)
{
    const double mx = space.width() / 2, my = space.height() / 2;
    return a.adjusted(-mx, -my, mx, my).intersects(b.adjusted(-mx, -my, mx, my));
}

struct AxisLabels {
    Edge edge;
    double step = 0;
    std::vector<double> ticks;
    std::vector<SurfaceLabel> labels;
};

// Unit direction of an edge on screen (none when it is seen end-on).
QPointF alongEdge(const Edge &edge)
{
    const QPointF d = edge.at(1) - edge.at(0);
    const double len = std::hypot(d.x(), d.y());
    return len > 1e-9 ? d / len : QPointF();
}

// Half a label's length along a direction.
double halfAlong(QPointF u, QSizeF size)
{
    return (std::abs(u.x()) * size.width() + std::abs(u.y()) * size.height()) / 2;
}

// The labels of one step, each across from its tick; with `slideEnds` the first and the last
// slide outwards along the edge by up to half their length, so that a short edge (the depth of a
// long grid) still carries two. `apart` tells whether neighbours keep `space` between them; on
// the first crowding the layout stops unless `complete` asks for all of it.
AxisLabels layStep(SurfaceAxis axis, double min, double max, double step, bool slideEnds, bool complete,
                   const Edge &edge, const TextSize &textSize, QSizeF space, const std::vector<QPointF> &outline,
                   bool &apart)
{
    AxisLabels cand;
    cand.edge = edge;
    cand.step = step;
    cand.ticks = ticksInside(min, max, step);
    const double span = max - min;
    const QPointF u = alongEdge(edge);
    apart = true;
    for (size_t i = 0; i < cand.ticks.size(); ++i) {
        const double v = cand.ticks[i];
        const double t = span > 0 ? (v - min) / span : 0;
        const QString text = surfaceLabelText(v);
        const QSizeF size = textSize(text);
        double slide = 0;
        if (slideEnds && cand.ticks.size() > 1 && (i == 0 || i + 1 == cand.ticks.size()))
            slide = (i == 0 ? -1 : 1) * halfAlong(u, size);
        const QRectF r = labelRect(edge, t, size, outline, u * slide);
        if (!cand.labels.empty() && crowded(cand.labels.back().rect, r, space)) {
            apart = false;
            if (!complete)
                break;
        }
        cand.labels.push_back({axis, v, text, r, edge.at(t)});
    }
    return cand;
}

// The finest round step with at least two labels that keep apart along the edge, centred on
// their ticks or else with the end labels slid; when none does, the widest step, keeping what
// fits.
AxisLabels layAxis(SurfaceAxis axis, double min, double max, double desired, const Edge &edge, const TextSize &textSize,
                   QSizeF space, const std::vector<QPointF> &outline)
{
    const std::vector<double> steps = roundSteps(desired, max - min);
    bool apart = false;
    for (bool slide : {false, true})
        for (double step : steps) {
            AxisLabels cand = layStep(axis, min, max, step, slide, false, edge, textSize, space, outline, apart);
            if (apart && cand.labels.size() >= 2)
                return cand;
        }
    AxisLabels best =
        layStep(axis, min, max, steps.empty() ? 1 : steps.back(), false, true, edge, textSize, space, outline, apart);
    // Even the widest step crowds (an edge seen end-on): keep what fits, first come first.
    std::vector<SurfaceLabel> kept;
    for (const SurfaceLabel &l : best.labels)
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const SurfaceLabel &k) { return crowded(k.rect, l.rect, space); }))
            kept.push_back(l);
    best.labels = std::move(kept);
    return best;
}

} // namespace

QString surfaceLabelText(double value)
{
    const double r = std::round(value * 10) / 10;
    QString s = QString::number(r == 0 ? 0.0 : r, 'f', r == std::floor(r) ? 0 : 1);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

std::vector<double> roundSteps(double desired, double span)
{
    std::vector<double> steps;
    if (!(desired > 0))
        desired = 1;
    double decade = std::pow(10.0, std::floor(std::log10(desired)));
    const double mult[] = {1, 2, 5};
    for (int guard = 0; guard < 40; ++guard, decade *= 10)
        for (double m : mult) {
            const double s = m * decade;
            if (s < desired * (1 - 1e-9))
                continue;
            steps.push_back(s);
            if (!(s < span))
                return steps;
        }
    return steps;
}

std::vector<double> ticksInside(double min, double max, double step)
{
    std::vector<double> t;
    if (!(step > 0) || !(max >= min))
        return t;
    const double eps = step * 1e-9;
    for (long long i = (long long)std::ceil(min / step - 1e-9); i * step <= max + eps; ++i) {
        double v = double(i) * step;
        if (std::abs(v) < eps)
            v = 0;
        t.push_back(v);
    }
    return t;
}

SurfaceFrame buildSurfaceFrame(const SurfaceGrid &grid, const SurfaceFrameInput &input, const QSizeF &size,
                               const TextSize &textSize)
{
    SurfaceFrame f;
    const SurfaceBox &bx = input.box;
    // Room for the labels around the box: values on the left, the depth axis on the right,
    // the bottom axis below (or beside, when the box is turned far).
    const double h = textSize(QStringLiteral("0")).height();
    double valueW = 0;
    for (double v : {bx.yMin, bx.yMax, (bx.yMin + bx.yMax) / 2})
        valueW = std::max(valueW, textSize(surfaceLabelText(v)).width());
    const double bottomW = textSize(surfaceLabelText(bx.xMax)).width();
    const double depthW = textSize(surfaceLabelText(bx.zMax)).width();
    const double left = std::max(valueW, bottomW) + 2 * kLabelGap, right = std::max(depthW, bottomW) + 2 * kLabelGap;
    const QRectF area(left, h / 2 + kLabelGap, std::max(1.0, size.width() - left - right),
                      std::max(1.0, size.height() - 1.5 * h - 3 * kLabelGap));
    f.projection = SurfaceProjection(bx, input.camera, area);
    const SurfaceProjection &p = f.projection;
    const SurfaceBox &b = p.box();

    // Walls: those seen from inside the box lie behind all that is in it. The far wall across
    // the depth is the opaque back wall; the side walls and the floor are half transparent.
    using W = SurfaceProjection::Wall;
    const bool backFar = p.seenFromInside(W::Back), frontFar = !backFar && p.seenFromInside(W::Front);
    const double zb = backFar ? b.zMax : 0;
    if (backFar || frontFar)
        f.walls.push_back(
            {SurfaceWallKind::Back,
             {p.map(0, b.yMin, zb), p.map(b.xMax, b.yMin, zb), p.map(b.xMax, b.yMax, zb), p.map(0, b.yMax, zb)}});
    std::vector<double> sides;
    if (p.seenFromInside(W::Left))
        sides.push_back(0);
    if (p.seenFromInside(W::Right))
        sides.push_back(b.xMax);
    for (double xs : sides)
        f.walls.push_back(
            {SurfaceWallKind::Side,
             {p.map(xs, b.yMin, 0), p.map(xs, b.yMin, b.zMax), p.map(xs, b.yMax, b.zMax), p.map(xs, b.yMax, 0)}});
    if (p.seenFromInside(W::Floor))
        f.walls.push_back(
            {SurfaceWallKind::Floor,
             {p.map(0, b.yMin, 0), p.map(b.xMax, b.yMin, 0), p.map(b.xMax, b.yMin, b.zMax), p.map(0, b.yMin, b.zMax)}});

    // Each axis on an edge of the box's outline: the value axis on the leftmost vertical edge,
    // the bottom axis on the nearer floor edge along x, the depth axis on the floor edge along z
    // that lies to the right.
    std::vector<Edge> verticals, alongX, alongZ;
    for (double x : {0.0, b.xMax})
        for (double z : {0.0, b.zMax})
            verticals.push_back(makeEdge(p, {x, b.yMin, z}, {x, b.yMax, z}));
    for (double z : {0.0, b.zMax})
        alongX.push_back(makeEdge(p, {0, b.yMin, z}, {b.xMax, b.yMin, z}));
    for (double x : {0.0, b.xMax})
        alongZ.push_back(makeEdge(p, {x, b.yMin, 0}, {x, b.yMin, b.zMax}));
    const Edge valueEdge = pickEdge(verticals, [](const Edge &e) { return (e.at(0).x() + e.at(1).x()) / 2; });
    const Edge bottomEdge = pickEdge(alongX, [&](const Edge &e) { return p.floorDistance(b.xMax / 2, e.a.z); });
    const Edge depthEdge = pickEdge(alongZ, [](const Edge &e) { return -(e.at(0).x() + e.at(1).x()) / 2; });

    // Labels of one axis keep a digit's width apart side by side, so that neighbours never read
    // as one number (one above the other, the line's own leading keeps them apart); labels of
    // two axes, which stand in other directions, keep a little room.
    const QSizeF space(std::max(kAxesSpace, textSize(QStringLiteral("0")).width()), kAxesSpace);
    const QSizeF axesSpace(kAxesSpace, kAxesSpace);
    const std::vector<QPointF> outline = boxOutline(p);
    const AxisLabels values =
        layAxis(SurfaceAxis::Value, b.yMin, b.yMax, input.valueIncrement, valueEdge, textSize, space, outline);
    const AxisLabels bottoms = layAxis(SurfaceAxis::Bottom, 0, b.xMax, 1, bottomEdge, textSize, space, outline);
    const AxisLabels depths = layAxis(SurfaceAxis::Depth, 0, b.zMax, 1, depthEdge, textSize, space, outline);
    f.axisEdges = {SurfaceLine{valueEdge.at(0), valueEdge.at(1)}, SurfaceLine{bottomEdge.at(0), bottomEdge.at(1)},
                   SurfaceLine{depthEdge.at(0), depthEdge.at(1)}};
    f.valueStep = values.step;
    f.bottomStep = bottoms.step;
    f.depthStep = depths.step;

    // One label set. A label that would cover one of another axis (at the corner two axes share)
    // slides along its edge by half its length, towards the middle of the edge first, or by its
    // whole length inwards; one that still covers another, or leaves the widget, goes.
    const QRectF inside(QPointF(0, 0), size);
    for (const AxisLabels *axis : {&values, &bottoms, &depths}) {
        const QPointF u = alongEdge(axis->edge), mid = (axis->edge.at(0) + axis->edge.at(1)) / 2;
        for (const SurfaceLabel &l : axis->labels) {
            const double half = halfAlong(u, l.rect.size());
            const double inwards = QPointF::dotProduct(mid - l.tick, u) >= 0 ? 1 : -1;
            for (double slide : {0.0, inwards * half, -inwards * half, inwards * 2 * half}) {
                QRectF r = l.rect.translated(u * slide);
                if (slide != 0)
                    r.translate(axis->edge.outward * pushClear(r, axis->edge.outward, outline, kLabelGap));
                const bool free =
                    inside.contains(r) && std::none_of(f.labels.begin(), f.labels.end(), [&](const SurfaceLabel &k) {
                        return crowded(k.rect, r, k.axis == l.axis ? space : axesSpace);
                    });
                if (free) {
                    f.labels.push_back(l);
                    f.labels.back().rect = r;
                    break;
                }
            }
        }
    }

    // Grid lines at the labelled steps, on the walls that are drawn.
    auto line = [&](double x0, double y0, double z0, double x1, double y1, double z1) {
        f.gridLines.push_back({p.map(x0, y0, z0), p.map(x1, y1, z1)});
    };
    const bool backWall = backFar || frontFar, floor = p.seenFromInside(W::Floor);
    for (double y : values.ticks) {
        if (backWall)
            line(0, y, zb, b.xMax, y, zb);
        for (double xs : sides)
            line(xs, y, 0, xs, y, b.zMax);
    }
    for (double x : bottoms.ticks) {
        if (backWall)
            line(x, b.yMin, zb, x, b.yMax, zb);
        if (floor)
            line(x, b.yMin, 0, x, b.yMin, b.zMax);
    }
    for (double z : depths.ticks) {
        for (double xs : sides)
            line(xs, b.yMin, z, xs, b.yMax, z);
        if (floor)
            line(0, b.yMin, z, b.xMax, b.yMin, z);
    }

    f.cells = surfaceCells(grid, p, {input.smooth, input.minCellPixels});
    return f;
}

} // namespace kv
