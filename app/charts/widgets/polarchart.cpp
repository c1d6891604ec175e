/*
 * Paints up to two series of angle and value points as closed lines over a dotted polar grid, and
 * shows a tip for the sample near a resting mouse. pointAt() turns data into pixels for both
 * painting and hit testing, using centre() and radiusPixels(), so tips match what is drawn. That
 * geometry is worked out afresh from the widget size, margins, font and radius axis on every call.
 * Mouse moves just store a position and restart a timer, whose timeout looks up the tip.
 */
#include "charts/widgets/polarchart.h"

#include "charts/decimate.h"
#include "charts/widgets/chartpaint.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <cmath>
#include <numbers>

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
} // namespace

PolarChart::PolarChart(QWidget *parent) : QWidget(parent)
{
    // Without tracking, move events arrive only while a button is held, and no tip would follow a
    // plain hover.
    setMouseTracking(true);
    data.PolarSeries2().active = false;
    tipTimer_ = new QTimer(this);
    tipTimer_->setSingleShot(true);
    // Each move restarts the single shot, so the tip waits until the mouse has rested for 250 ms.
    tipTimer_->setInterval(250);
    connect(tipTimer_, &QTimer::timeout, this, &PolarChart::showTip);
}

double PolarChart::radiusLabelStep() const
{
    return chartpaint::ticksFor(radius_, radiusPixels(), fontMetrics().height()).step;
}

QPointF PolarChart::centre() const
{
    // With the default margins a 415 x 300 widget leaves an area of 400 x 300, centred at (200,
    // 150).
    const QRect area = rect().adjusted(marginLeft, marginTop, -marginRight, -marginBottom);
    return QPointF(area.left() + area.width() / 2.0, area.top() + area.height() / 2.0);
}

double PolarChart::radiusPixels() const
{
    const QRect area = rect().adjusted(marginLeft, marginTop, -marginRight, -marginBottom);
    // Room outside the circle for the angle labels, which run along their rays.
    const int labelRoom = fontMetrics().horizontalAdvance(QStringLiteral("000")) + 8;
    // The floor of 10 keeps the radius positive in a tiny widget, even if the circle then outgrows
    // the area.
    return std::max(10.0, std::min(area.width(), area.height()) / 2.0 - labelRoom);
}

QPointF PolarChart::pointAt(double angleDeg, double value) const
{
    const QPointF c = centre();
    const double span = radius_.max() - radius_.min();
    // On an axis of 0 to 20 with a radius of 100 pixels, the value 15 lies 75 pixels out. An axis
    // without span puts every point at the centre.
    const double r = span > 0 ? (value - radius_.min()) / span * radiusPixels() : 0;
    // The sine is subtracted because screen y grows downward while angles grow counter-clockwise.
    return QPointF(c.x() + r * std::cos(angleDeg * kDeg), c.y() - r * std::sin(angleDeg * kDeg));
}

void PolarChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (gradientVisible)
        chartpaint::paintPanel(p, rect());
    else
        p.fillRect(rect(), chartpaint::kButtonFace);
    const QRect area = rect().adjusted(marginLeft, marginTop, -marginRight, -marginBottom);
    p.fillRect(area, Qt::white); // back wall
    p.setPen(Qt::black);
    p.drawRect(area.adjusted(0, 0, -1, -1));

    const QPointF c = centre();
    const double R = radiusPixels();
    const QFontMetrics fm(font());

    // Radius grid: dotted circles at every increment; labels where they fit.
    p.setRenderHint(QPainter::Antialiasing, true);
    const double span = std::max(1e-12, radius_.max() - radius_.min());
    const chartpaint::Ticks grid = chartpaint::ticksFor(radius_, R, 3);
    const chartpaint::Ticks tr = chartpaint::ticksFor(radius_, R, fm.height()); // as radiusLabelStep()
    p.setPen(QPen(chartpaint::kGridSilver, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < grid.count; ++i) {
        const double rr = (grid.at(i) - radius_.min()) / span * R;
        // Skips a ring that shrinks to the centre or coincides with the solid outer circle drawn
        // later.
        if (rr > 0.5 && rr < R - 0.5)
            p.drawEllipse(c, rr, rr);
    }
    // Angle grid every 10 degrees; each label runs outward along its ray, turned so that
    // it never reads upside down.
    for (double a = 0; a < 360 - 1e-9; a += angleIncrement) {
        p.setPen(QPen(chartpaint::kGridSilver, 1, Qt::DotLine));
        p.drawLine(c, QPointF(c.x() + R * std::cos(a * kDeg), c.y() - R * std::sin(a * kDeg)));
        p.save();
        p.translate(c);
        p.setPen(Qt::black);
        const QString t = QString::number(int(a));
        const double baseline = fm.ascent() / 2.0 - 1;
        // On the left half the text sits at negative x and ends 4 pixels outside the circle. At
        // 180 degrees the rotation is 0, so the label reads level.
        if (a > 90 && a < 270) {
            p.rotate(180 - a);
            p.drawText(QPointF(-R - 4 - fm.horizontalAdvance(t), baseline), t);
        } else {
            p.rotate(-a);
            p.drawText(QPointF(R + 4, baseline), t);
        }
        p.restore();
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, R, R);
    // Radius labels up the vertical line from the centre.
    for (int i = 0; i < tr.count; ++i) {
        const double rr = (tr.at(i) - radius_.min()) / span * R;
        const QString t = chartpaint::axisLabel(tr.at(i));
        p.drawText(QPointF(c.x() - fm.horizontalAdvance(t) - 3, c.y() - rr + fm.ascent() / 2.0 - 1), t);
        p.drawLine(QPointF(c.x() - 2, c.y() - rr), QPointF(c.x(), c.y() - rr));
    }
    p.setRenderHint(QPainter::Antialiasing, false);

    // Series: consecutive points at the same angle step are reduced to first, min, max, last.
    // A value beyond the radius axis lies outside the circle, but never outside the frame.
    p.setClipRect(area.adjusted(1, 1, -1, -1));
    // Pixels of arc per degree at the outer circle, hence buckets about one pixel wide: a radius
    // of 172 gives about 3 per degree. Small circles keep at least one.
    const double perDegree = std::max(1.0, R * kDeg);
    auto key = [&](const kv::SeriesPoint &pt) { return kv::floorBucket(pt.x * perDegree); };
    kv::Decimated dec;
    std::vector<QPointF> poly;
    auto drawCircled = [&](const kv::ChartSeries &s, const QPen &pen) {
        kv::decimate(s.points(), 0, s.count(), key, dec);
        poly.clear();
        for (int i : dec.index)
            poly.push_back(pointAt(s[i].x, s[i].y));
        // Two points need no closing, as it would only retrace their line.
        if (poly.size() > 2)
            poly.push_back(poly.front()); // the line closes the circle
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (poly.size() > 1)
            p.drawPolyline(poly.data(), int(poly.size()));
        // Returned as a copy, so markers can be drawn at just the kept points.
        return dec.index;
    };
    // Drawn first so that the samples lie on top.
    if (data.PolarSeries2().active)
        drawCircled(data.PolarSeries2(), QPen(meanColor, 1, Qt::DotLine));
    if (data.PolarSeries1().active) {
        const std::vector<int> kept = drawCircled(data.PolarSeries1(), QPen(sampleLine, 1));
        if (markersVisible) {
            p.setPen(QPen(sampleOutline, 1));
            p.setBrush(sampleFill);
            for (int i : kept)
                chartpaint::drawDiamond(p, pointAt(data.PolarSeries1()[i].x, data.PolarSeries1()[i].y), 2);
        }
    }
}

void PolarChart::mouseMoveEvent(QMouseEvent *e)
{
    tipPos_ = e->position().toPoint();
    tipTimer_->start();
}

void PolarChart::leaveEvent(QEvent *)
{
    // Cancels a pending tip, which would otherwise appear after the mouse has left.
    tipTimer_->stop();
}

QString PolarChart::tipAt(const QPoint &pos) const
{
    const kv::ChartSeries &s = data.PolarSeries1();
    if (!s.active)
        return QString();
    int best = -1;
    // Distances are compared squared: an offset of (3, 3) gives 18, under 20.25, and hits; (4, 3)
    // gives 25 and misses. All samples are searched, including those the drawing dropped, and the
    // first wins a tie.
    double bestD = 4.5 * 4.5;
    for (int i = 0; i < s.count(); ++i) {
        const QPointF q = pointAt(s[i].x, s[i].y);
        const double dx = q.x() - pos.x(), dy = q.y() - pos.y();
        if (dx * dx + dy * dy < bestD) {
            bestD = dx * dx + dy * dy;
            best = i;
        }
    }
    return best < 0 ? QString() : s.label(best);
}

void PolarChart::showTip()
{
    lastTip_ = tipAt(tipPos_);
    if (lastTip_.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(mapToGlobal(tipPos_), lastTip_, this);
}
