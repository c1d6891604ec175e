#include "charts/surfaceframe.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr double kLabelGap = 6;   // between an axis edge and its labels
constexpr double kLabelSpace = 2; // the least room between two labels

struct Point3 {
    double x, y, z;
};

// An edge of the box that carries an axis: from the axis minimum at a to its maximum at b.
struct Edge {
    const SurfaceProjection *p;
    Point3 a, b;
    QPointF outward; // on screen, away from the box

    QPointF at(double t) const { return p->map(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t); }
};

// Labels stand in a column beside an edge that runs up the screen, in a row under or over one
// that runs across it, on the side away from the box's centre.
Edge edgeAwayFrom(const SurfaceProjection &p, Point3 a, Point3 b)
{
    Edge e{&p, a, b, {}};
    const QPointF d = e.at(1) - e.at(0), off = e.at(0.5) - p.centre();
    if (std::abs(d.y()) > std::abs(d.x()))
        e.outward = QPointF(off.x() > 0 ? 1 : -1, 0);
    else
        e.outward = QPointF(0, off.y() < 0 ? -1 : 1);
    return e;
}

// The label beside its tick, moved out along `outward` past the whole box, so that no label
// lies over the surface where it bulges beyond the edge.
QRectF labelRect(const Edge &edge, double t, QSizeF size)
{
    const QPointF at = edge.at(t), n = edge.outward;
    const SurfaceBox &b = edge.p->box();
    double clear = 0;
    for (int i = 0; i < 8; ++i) {
        const QPointF c = edge.p->map(i & 1 ? b.xMax : 0, i & 2 ? b.yMax : b.yMin, i & 4 ? b.zMax : 0);
        clear = std::max(clear, QPointF::dotProduct(c - at, n));
    }
    const double push = clear + kLabelGap + std::abs(n.x()) * size.width() / 2 + std::abs(n.y()) * size.height() / 2;
    const QPointF c = at + n * push;
    return {c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height()};
}

bool crowded(const QRectF &a, const QRectF &b)
{
    const double m = kLabelSpace / 2;
    return a.adjusted(-m, -m, m, m).intersects(b.adjusted(-m, -m, m, m));
}

struct AxisLabels {
    double step = 0;
    std::vector<double> ticks;
    std::vector<SurfaceLabel> labels;
};

// The finest round step whose labels along the edge keep apart; the widest one when none does.
AxisLabels layAxis(SurfaceAxis axis, double min, double max, double desired, const Edge &edge, const TextSize &textSize)
{
    AxisLabels best;
    const double span = max - min;
    for (double step : roundSteps(desired, span)) {
        AxisLabels cand;
        cand.step = step;
        cand.ticks = ticksInside(min, max, step);
        bool apart = true;
        for (double v : cand.ticks) {
            const double t = span > 0 ? (v - min) / span : 0;
            const QString text = surfaceLabelText(v);
            const QRectF r = labelRect(edge, t, textSize(text));
            if (!cand.labels.empty() && crowded(cand.labels.back().rect, r)) {
                apart = false;
                if (step < span) // a wider step is still to come: no need to lay this one out
                    break;
            }
            cand.labels.push_back({axis, v, text, r});
        }
        best = std::move(cand);
        if (apart)
            return best;
    }
    // Even the widest step crowds (an edge seen end-on): keep what fits, first come first.
    std::vector<SurfaceLabel> kept;
    for (const SurfaceLabel &l : best.labels)
        if (std::none_of(kept.begin(), kept.end(), [&](const SurfaceLabel &k) { return crowded(k.rect, l.rect); }))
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

    // Value axis on the leftmost vertical edge (the farther one of a tie), bottom axis on the
    // nearer floor edge along x, depth axis on the floor edge along z that lies to the right.
    double vx = 0, vz = 0;
    {
        double bestX = 1e300, bestDepth = -1e300;
        for (double x : {0.0, b.xMax})
            for (double z : {0.0, b.zMax}) {
                const double sx = p.map(x, b.yMin, z).x(), d = p.depth(x, b.yMin, z);
                if (sx < bestX - 0.5 || (std::abs(sx - bestX) <= 0.5 && d > bestDepth)) {
                    bestX = std::min(bestX, sx);
                    bestDepth = d;
                    vx = x;
                    vz = z;
                }
            }
    }
    const Edge valueEdge = edgeAwayFrom(p, {vx, b.yMin, vz}, {vx, b.yMax, vz});
    const double ez = p.floorDistance(b.xMax / 2, 0) <= p.floorDistance(b.xMax / 2, b.zMax) ? 0 : b.zMax;
    const Edge bottomEdge = edgeAwayFrom(p, {0, b.yMin, ez}, {b.xMax, b.yMin, ez});
    const double ex = p.map(0, b.yMin, b.zMax / 2).x() > p.map(b.xMax, b.yMin, b.zMax / 2).x() ? 0 : b.xMax;
    const Edge depthEdge = edgeAwayFrom(p, {ex, b.yMin, 0}, {ex, b.yMin, b.zMax});

    const AxisLabels values = layAxis(SurfaceAxis::Value, b.yMin, b.yMax, input.valueIncrement, valueEdge, textSize);
    const AxisLabels bottoms = layAxis(SurfaceAxis::Bottom, 0, b.xMax, 1, bottomEdge, textSize);
    const AxisLabels depths = layAxis(SurfaceAxis::Depth, 0, b.zMax, 1, depthEdge, textSize);
    f.valueStep = values.step;
    f.bottomStep = bottoms.step;
    f.depthStep = depths.step;

    // One label set: a label that would cover one of another axis, or leave the widget, goes.
    const QRectF inside(QPointF(0, 0), size);
    for (const AxisLabels *axis : {&values, &bottoms, &depths})
        for (const SurfaceLabel &l : axis->labels) {
            if (!inside.contains(l.rect))
                continue;
            if (std::any_of(f.labels.begin(), f.labels.end(),
                            [&](const SurfaceLabel &k) { return crowded(k.rect, l.rect); }))
                continue;
            f.labels.push_back(l);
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
