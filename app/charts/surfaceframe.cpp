#include "charts/surfaceframe.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr double kLabelGap = 6;   // between an axis edge and its labels
constexpr double kLabelSpace = 2; // the least room between two labels

struct Edge {
    QPointF a, b; // projected ends: a at the axis minimum, b at its maximum
    QPointF outward;
};

Edge edgeAwayFrom(QPointF a, QPointF b, QPointF centre)
{
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    QPointF n = len > 1e-9 ? QPointF(-d.y() / len, d.x() / len) : QPointF(0, 1);
    const QPointF mid = (a + b) / 2;
    if (QPointF::dotProduct(n, mid - centre) < 0)
        n = -n;
    return {a, b, n};
}

QRectF labelRect(QPointF at, QPointF outward, QSizeF size)
{
    const double push =
        kLabelGap + std::abs(outward.x()) * size.width() / 2 + std::abs(outward.y()) * size.height() / 2;
    const QPointF c = at + outward * push;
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
            const QRectF r = labelRect(edge.a + (edge.b - edge.a) * t, edge.outward, textSize(text));
            if (!cand.labels.empty() && crowded(cand.labels.back().rect, r))
                apart = false;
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
    const QPointF centre = p.centre();

    // Walls: the back and the side wall are the ones away from the viewer.
    const double zb = p.depthPerZ() >= 0 ? b.zMax : 0;
    const double xs = p.depthPerX() > 1e-12 ? b.xMax : 0;
    f.walls.push_back(
        {SurfaceWallKind::Back,
         {p.map(0, b.yMin, zb), p.map(b.xMax, b.yMin, zb), p.map(b.xMax, b.yMax, zb), p.map(0, b.yMax, zb)}});
    f.walls.push_back(
        {SurfaceWallKind::Side,
         {p.map(xs, b.yMin, 0), p.map(xs, b.yMin, b.zMax), p.map(xs, b.yMax, b.zMax), p.map(xs, b.yMax, 0)}});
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
    const Edge valueEdge = edgeAwayFrom(p.map(vx, b.yMin, vz), p.map(vx, b.yMax, vz), centre);
    const double dz0 = p.depth(b.xMax / 2, b.yMin, 0), dz1 = p.depth(b.xMax / 2, b.yMin, b.zMax);
    const double ez = std::abs(dz0 - dz1) < 1e-12
                          ? (p.map(b.xMax / 2, b.yMin, 0).y() >= p.map(b.xMax / 2, b.yMin, b.zMax).y() ? 0 : b.zMax)
                          : (dz0 < dz1 ? 0 : b.zMax);
    const Edge bottomEdge = edgeAwayFrom(p.map(0, b.yMin, ez), p.map(b.xMax, b.yMin, ez), centre);
    const double ex = p.map(0, b.yMin, b.zMax / 2).x() > p.map(b.xMax, b.yMin, b.zMax / 2).x() ? 0 : b.xMax;
    const Edge depthEdge = edgeAwayFrom(p.map(ex, b.yMin, 0), p.map(ex, b.yMin, b.zMax), centre);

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

    // Grid lines at the labelled steps, on the back wall, the side wall and the floor.
    auto line = [&](double x0, double y0, double z0, double x1, double y1, double z1) {
        f.gridLines.push_back({p.map(x0, y0, z0), p.map(x1, y1, z1)});
    };
    for (double y : values.ticks) {
        line(0, y, zb, b.xMax, y, zb);
        line(xs, y, 0, xs, y, b.zMax);
    }
    for (double x : bottoms.ticks) {
        line(x, b.yMin, zb, x, b.yMax, zb);
        line(x, b.yMin, 0, x, b.yMin, b.zMax);
    }
    for (double z : depths.ticks) {
        line(xs, b.yMin, z, xs, b.yMax, z);
        line(0, b.yMin, z, b.xMax, b.yMin, z);
    }

    f.cells = surfaceCells(grid, p, {input.smooth, input.minCellPixels});
    return f;
}

} // namespace kv
