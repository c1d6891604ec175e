#include "charts/widgets/contourplot.h"

#include "charts/levellabels.h"
#include "data/numtext.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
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

// Pixels kept clear between neighbouring axis labels, between a label and the frame, and
// between level labels.
constexpr double kAxisLabelGap = 4;
constexpr double kTickGap = 3;
constexpr double kLevelLabelGap = 1;

// Drops points closer than a pixel to the last one kept: a large grid has many vertices
// per pixel, which only slow the drawing (and bloat a PDF) without changing the picture.
void appendThinned(QPolygonF &poly, const QPointF &pt)
{
    if (!poly.isEmpty()) {
        const QPointF d = pt - poly.back();
        if (d.x() * d.x() + d.y() * d.y() < 1.0)
            return;
    }
    poly.append(pt);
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

QFont ContourPlot::axisFont() const
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(labelPt_);
    return f;
}

QRectF ContourPlot::plotRect() const
{
    return axisLayout().plot;
}

const ContourPlot::AxisLayout &ContourPlot::axisLayout() const
{
    // Every pixel conversion needs the frame: the layout is kept until what it depends on changes.
    const LayoutKey key{size(),         margins_,       labelPt_,
                        bottom_->min(), bottom_->max(), bottom_->increment(),
                        left_->min(),   left_->max(),   left_->increment()};
    if (!(layoutKey_ && *layoutKey_ == key)) {
        layout_ = computeAxisLayout();
        layoutKey_ = key;
    }
    return layout_;
}

ContourPlot::AxisLayout ContourPlot::computeAxisLayout() const
{
    // Like the chart platform, the axis labels take their room inside the margins' rectangle;
    // the frame gives way further where a label would otherwise cross the widget's edge.
    const QFontMetricsF fm(axisFont());
    const double h = fm.height();
    AxisLayout out;
    // A grid far longer than wide (999 x 99) would leave a frame a few pixels high at its true
    // proportions: the frame keeps room for two axis labels, centred where the margins put it.
    const double minSide = 4 * h;
    const double highest = std::ceil(h / 2) + 1, lowest = height() - h - kTickGap - 1;
    double top = std::max<double>(margins_.top, highest);
    double bottom = height() - margins_.bottom - h - kTickGap - 1;
    if (bottom - top < minSide) {
        const double want = std::max(1.0, std::min(minSide, lowest - highest));
        top = std::clamp((top + bottom - want) / 2, highest, std::max(highest, lowest - want));
        bottom = top + want;
    }
    const double plotH = bottom - top;
    const double zMin = left_->min(), zMax = left_->max(), xMin = bottom_->min(), xMax = bottom_->max();
    const kv::AxisLabels lz = kv::roundAxisLabels(
        zMin, zMax, left_->increment(), plotH, [h](double) { return h; }, kAxisLabelGap);
    double leftWidth = 0;
    for (int i = 0; i < lz.count; ++i)
        leftWidth = std::max(leftWidth, fm.horizontalAdvance(tickText(lz.at(i))));
    const double leftmost = std::ceil(leftWidth) + kTickGap + 2, rightmost = width() - 1;
    double left = margins_.left + leftmost;
    double right = width() - margins_.right;
    if (right - left < minSide) {
        const double want = std::max(1.0, std::min(minSide, rightmost - leftmost));
        left = std::clamp((left + right - want) / 2, leftmost, std::max(leftmost, rightmost - want));
        right = left + want;
    }
    const auto width = [&](double v) { return fm.horizontalAdvance(tickText(v)); };
    kv::AxisLabels lx;
    for (int pass = 0; pass < 4; ++pass) {
        lx = kv::roundAxisLabels(xMin, xMax, bottom_->increment(), std::max(1.0, right - left), width, kAxisLabelGap);
        // The labels are centred on their values: move the frame in where one would be cut off.
        double overLeft = 0, overRight = 0;
        const double sx = xMax > xMin ? std::max(1.0, right - left) / (xMax - xMin) : 0;
        for (int i = 0; i < lx.count; ++i) {
            const double px = left + (lx.at(i) - xMin) * sx, half = width(lx.at(i)) / 2;
            overLeft = std::max(overLeft, 1 - (px - half));
            overRight = std::max(overRight, px + half - (this->width() - 1));
        }
        if (overLeft <= 0 && overRight <= 0)
            break;
        left += std::max(0.0, std::ceil(overLeft));
        right -= std::max(0.0, std::ceil(overRight));
    }
    out.plot = QRectF(left, top, std::max(1.0, right - left), plotH);

    const QRectF &r = out.plot;
    const double sx = xMax > xMin ? r.width() / (xMax - xMin) : 0;
    const double sz = zMax > zMin ? r.height() / (zMax - zMin) : 0;
    for (int i = 0; i < lx.count; ++i) {
        const double v = lx.at(i), px = r.left() + (v - xMin) * sx;
        const QString t = tickText(v);
        const double w = fm.horizontalAdvance(t);
        out.bottom.push_back({t, QRectF(px - w / 2, r.bottom() + kTickGap, w, h)});
        out.bottomAt.push_back(px);
    }
    for (int i = 0; i < lz.count; ++i) {
        const double v = lz.at(i), py = r.bottom() - (v - zMin) * sz;
        const QString t = tickText(v);
        const double w = fm.horizontalAdvance(t);
        out.left.push_back({t, QRectF(r.left() - kTickGap - w, py - h / 2, w, h)});
        out.leftAt.push_back(py);
    }
    // In the corner the lowest left label meets the first bottom label: it moves up clear of
    // it, or gives way when that would crowd the next label up.
    const auto crowd = [](const QRectF &a, const QRectF &b) {
        return kv::boxesCrowd({a.left(), a.top(), a.right(), a.bottom()}, {b.left(), b.top(), b.right(), b.bottom()},
                              1);
    };
    if (!out.left.empty() && !out.bottom.empty()) {
        QRectF &corner = out.left.front().box;
        const QRectF &first = out.bottom.front().box;
        if (crowd(corner, first)) {
            corner.moveBottom(first.top() - 1.5);
            if (crowd(corner, first) || (out.left.size() > 1 && crowd(corner, out.left[1].box)))
                out.left.erase(out.left.begin());
        }
    }
    return out;
}

std::vector<ContourPlot::LevelLabel> ContourPlot::levelLabels(const QFont &font, QChar decimalPoint,
                                                              const QPaintDevice *device) const
{
    std::vector<LevelLabel> out;
    const QFontMetricsF fm = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    const QRectF area = plotRect();
    std::array<QString, kv::kContourLevelCount> texts;
    QString text;
    for (int i = 0; i < kv::kContourLevelCount; ++i) {
        if (const auto t = kv::levelLabelText(map_.levels[size_t(i)].upToValue, decimalPoint))
            text = *t; // an overflowing value repeats the previous label
        texts[size_t(i)] = text;
    }
    std::vector<kv::LabelOffer> offers;
    std::vector<QPointF> anchors;
    for (int i = 0; i < kv::kContourLevelCount; ++i) {
        if (texts[size_t(i)].isEmpty())
            continue;
        const double w = fm.horizontalAdvance(texts[size_t(i)]);
        for (const kv::IsoPolyline &line : lines_[size_t(i)]) {
            if (line.points.empty())
                continue;
            // The third vertex; a shorter line is labelled at its last one.
            const kv::IsoPoint &v = line.points[std::min<size_t>(2, line.points.size() - 1)];
            const QPointF at = pixelIn(area, v.x, v.z);
            offers.push_back({i, {at.x(), at.y() - fm.ascent(), at.x() + w, at.y() + fm.descent()}});
            anchors.push_back(at);
        }
    }
    const kv::LabelBox frame{area.left(), area.top(), area.right(), area.bottom()};
    for (size_t k : kv::placeLevelLabels(offers, frame, kLevelLabelGap)) {
        const kv::LabelBox &b = offers[k].box;
        out.push_back({offers[k].level, texts[size_t(offers[k].level)], anchors[k],
                       QRectF(QPointF(b.left, b.top), QPointF(b.right, b.bottom))});
    }
    return out;
}

QPointF ContourPlot::toPixel(double x, double z) const
{
    return pixelIn(plotRect(), x, z);
}

QPointF ContourPlot::pixelIn(const QRectF &r, double x, double z) const
{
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
    const AxisLayout &axes = axisLayout();
    const QRectF r = axes.plot;
    p.fillRect(r, Qt::white); // back wall
    p.setFont(axisFont());

    // Grid lines at the labels, then the labels.
    p.setPen(QPen(QColor(192, 192, 192), 1, Qt::DotLine));
    for (double px : axes.bottomAt)
        p.drawLine(QPointF(px, r.top()), QPointF(px, r.bottom()));
    for (double py : axes.leftAt)
        p.drawLine(QPointF(r.left(), py), QPointF(r.right(), py));
    p.setPen(Qt::black);
    for (const auto *labels : {&axes.bottom, &axes.left})
        for (const AxisLabel &l : *labels)
            p.drawText(l.box, Qt::AlignCenter | Qt::TextDontClip, l.text);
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
                appendThinned(poly, pixelIn(r, pt.x, pt.z));
            if (poly.size() > 1) // a line within one pixel shows as a dot at most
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
