#include "charts/widgets/contourplot.h"

#include "data/numtext.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
// Catmull-Rom points per grid segment of an isoline (the series' smoothing).
constexpr int kSmoothSteps = 4;

QColor levelColor(kv::LevelColor c)
{
    switch (c) {
    case kv::LevelColor::Blue:
        return Qt::blue;
    case kv::LevelColor::Red:
        return Qt::red;
    default:
        return Qt::black;
    }
}

QString tickText(double v)
{
    // "##0.#": at most one decimal, comma as decimal mark.
    const double r = std::round(v * 10) / 10;
    QString s = QString::number(r, 'f', r == std::floor(r) ? 0 : 1);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Labels every `inc`, widened so that neighbouring labels stay `minGap` pixels apart.
double tickStep(double inc, double span, double pixels, double minGap)
{
    if (inc <= 0 || span <= 0 || pixels <= 0)
        return 0;
    double step = inc;
    while (span / step * minGap > pixels && step < span * 1e6)
        step *= 2;
    return step;
}
} // namespace

ContourPlot::ContourPlot(kv::ChartAxis *bottom, kv::ChartAxis *left, QWidget *parent)
    : QWidget(parent), bottom_(bottom), left_(left)
{
    setMouseTracking(false);
}

void ContourPlot::setMap(const kv::GridMapData &map)
{
    map_ = map;
    std::array<double, kv::kContourLevelCount> values{};
    for (int i = 0; i < kv::kContourLevelCount; ++i)
        values[size_t(i)] = map.levels[size_t(i)].upToValue;
    lines_ = kv::traceLevels(kv::denseGrid(map_), map_.length + 1, map_.width + 1, values, kSmoothSteps);
    update();
}

void ContourPlot::setMargins(const kv::Margins &m)
{
    margins_ = m;
    update();
}

void ContourPlot::setLabelPointSize(int pt)
{
    labelPt_ = pt;
    update();
}

void ContourPlot::setGradientVisible(bool on)
{
    gradient_ = on;
    update();
}

QRectF ContourPlot::plotRect() const
{
    // Like the chart platform, the axis labels take their room inside the margins' rectangle.
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(labelPt_);
    const QFontMetrics fm(f);
    const int leftLabels = fm.horizontalAdvance(QStringLiteral("999")) + 6;
    const int bottomLabels = fm.height() + 4;
    QRectF r(margins_.left + leftLabels, margins_.top, width() - margins_.left - margins_.right - leftLabels,
             height() - margins_.top - margins_.bottom - bottomLabels);
    if (r.width() < 1)
        r.setWidth(1);
    if (r.height() < 1)
        r.setHeight(1);
    return r;
}

QPointF ContourPlot::toPixel(double x, double z) const
{
    const QRectF r = plotRect();
    const double sx = bottom_->max() > bottom_->min() ? r.width() / (bottom_->max() - bottom_->min()) : 0;
    const double sz = left_->max() > left_->min() ? r.height() / (left_->max() - left_->min()) : 0;
    return {r.left() + (x - bottom_->min()) * sx, r.bottom() - (z - left_->min()) * sz};
}

void ContourPlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (gradient_) {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(225, 225, 225));
        g.setColorAt(1, QColor(175, 175, 175));
        p.fillRect(rect(), g);
    } else {
        p.fillRect(rect(), Qt::white);
    }
    const QRectF r = plotRect();
    p.fillRect(r, Qt::white); // back wall
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(labelPt_);
    p.setFont(f);
    const QFontMetrics fm(f);

    // Grid and labels.
    QPen grid(QColor(192, 192, 192), 1, Qt::DotLine);
    const double bs = tickStep(bottom_->increment(), bottom_->max() - bottom_->min(), r.width(),
                               fm.horizontalAdvance(QStringLiteral("9999")));
    const double ls = tickStep(left_->increment(), left_->max() - left_->min(), r.height(), fm.height());
    auto ticks = [](double lo, double hi, double step, auto &&fn) {
        if (step <= 0)
            return;
        for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + step * 1e-9; v += step)
            fn(v);
    };
    ticks(bottom_->min(), bottom_->max(), bs, [&](double v) {
        const double px = toPixel(v, 0).x();
        p.setPen(grid);
        p.drawLine(QPointF(px, r.top()), QPointF(px, r.bottom()));
        p.setPen(Qt::black);
        const QString t = tickText(v);
        p.drawText(QPointF(px - fm.horizontalAdvance(t) / 2.0, r.bottom() + 3 + fm.ascent()), t);
    });
    ticks(left_->min(), left_->max(), ls, [&](double v) {
        const double py = toPixel(0, v).y();
        p.setPen(grid);
        p.drawLine(QPointF(r.left(), py), QPointF(r.right(), py));
        p.setPen(Qt::black);
        const QString t = tickText(v);
        p.drawText(QPointF(r.left() - 4 - fm.horizontalAdvance(t), py + fm.ascent() / 2.0 - 1), t);
    });
    p.setPen(Qt::black);
    p.drawRect(r);

    // Isolines, clipped to the plot (a zoomed view shows part of the grid).
    p.save();
    p.setClipRect(r.adjusted(-1, -1, 1, 1));
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < kv::kContourLevelCount; ++i) {
        p.setPen(QPen(levelColor(map_.levels[size_t(i)].color), 1));
        for (const kv::IsoPolyline &line : lines_[size_t(i)]) {
            QPolygonF poly;
            poly.reserve(qsizetype(line.points.size()));
            for (const kv::IsoPoint &pt : line.points)
                poly.append(toPixel(pt.x, pt.z));
            p.drawPolyline(poly);
        }
    }
    p.restore();

    if (dragging_) {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(dragFrom_, dragTo_).normalized());
    }
    if (afterDraw)
        afterDraw(p);
}

void ContourPlot::zoomTo(double x0, double x1, double z0, double z1)
{
    if (!(x1 > x0) || !(z1 > z0))
        return;
    if (!zoomed_) {
        saved_[0] = bottom_->min();
        saved_[1] = bottom_->max();
        saved_[2] = left_->min();
        saved_[3] = left_->max();
    }
    kv::setAxisRange(*bottom_, x0, x1);
    kv::setAxisRange(*left_, z0, z1);
    zoomed_ = true;
    update();
    emit zoomedIn();
}

void ContourPlot::undoZoom()
{
    if (zoomed_) {
        kv::setAxisRange(*bottom_, saved_[0], saved_[1]);
        kv::setAxisRange(*left_, saved_[2], saved_[3]);
    }
    zoomed_ = false;
    update();
    emit zoomUndone();
}

void ContourPlot::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    dragFrom_ = dragTo_ = e->position().toPoint();
}

void ContourPlot::mouseMoveEvent(QMouseEvent *e)
{
    if (!dragging_)
        return;
    dragTo_ = e->position().toPoint();
    update();
}

void ContourPlot::mouseReleaseEvent(QMouseEvent *e)
{
    if (!dragging_ || e->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    dragTo_ = e->position().toPoint();
    update();
    // As on the line chart: a drag to the lower right zooms in, a drag to the upper left undoes.
    const QPoint d = dragTo_ - dragFrom_;
    if (d.x() < -3 || d.y() < -3) {
        undoZoom();
        return;
    }
    if (d.x() < 4 || d.y() < 4)
        return;
    const QRectF r = plotRect();
    auto toX = [&](double px) {
        return bottom_->min() + (px - r.left()) / r.width() * (bottom_->max() - bottom_->min());
    };
    auto toZ = [&](double py) { return left_->min() + (r.bottom() - py) / r.height() * (left_->max() - left_->min()); };
    zoomTo(toX(dragFrom_.x()), toX(dragTo_.x()), toZ(dragTo_.y()), toZ(dragFrom_.y()));
}
