/*
 * Stateless helpers for painting a chart. A caller asks for an axis's tick values, turns each one
 * into text and does the placing itself.
 */
#include "charts/widgets/chartpaint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

namespace chartpaint {

QColor halfTone(const QColor &c)
{
    return QColor(c.red() / 2, c.green() / 2, c.blue() / 2);
}

void paintPanel(QPainter &p, const QRect &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, kButtonFace);
    g.setColorAt(1, kGradientEnd);
    p.fillRect(r, g);
}

QString axisLabel(double v)
{
    const double r = std::round(v * 1000.0) / 1000.0;
    // A value such as -0.0004 rounds to minus zero, which equals 0 and is replaced so that no
    // label reads "-0".
    QString s = QString::number(r == 0 ? 0.0 : r, 'f', 3);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

Ticks ticksFor(const kv::ChartAxis &axis, double pixels, double minSpacing)
{
    Ticks t;
    const double span = axis.max() - axis.min();
    if (!(span > 0) || !(pixels > 0)) {
        t.first = axis.min();
        t.count = 1;
        return t;
    }
    t.step = kv::effectiveIncrement(axis.increment(), span, pixels, minSpacing);
    // The first multiple of the step inside the axis. The 1e-9 absorbs rounding error where an end
    // lies on a multiple. For 0.3 to 2 with step 0.5, first is 0.5 and count is 4.
    t.first = std::ceil(axis.min() / t.step - 1e-9) * t.step;
    t.count = int(std::floor((axis.max() - t.first) / t.step + 1e-9)) + 1;
    if (t.count < 0)
        t.count = 0;
    if (t.count > 10000)
        t.count = 10000;
    return t;
}

void drawDiamond(QPainter &p, const QPointF &c, int half)
{
    const QPointF pts[4] = {{c.x(), c.y() - half}, {c.x() + half, c.y()}, {c.x(), c.y() + half}, {c.x() - half, c.y()}};
    p.drawPolygon(pts, 4);
}

} // namespace chartpaint
