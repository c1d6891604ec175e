/*
 * Shows a grid of values as a coloured 3D surface and names the value of the node under a resting
 * mouse. The setters only store state and ask for a repaint; frame() turns that state into walls,
 * grid lines, cells and labels already projected to pixels, and paintSurface() draws them in that
 * order. The widget's own paint and renderImage() share paintSurface(), while the hover tip builds
 * a frame too and uses its projection to find the nearest node.
 */
#include "charts/widgets/mapsurface.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace {

const QColor kGradientTop(225, 225, 225), kGradientBottom(175, 175, 175);
const QColor kGridColour(192, 192, 192); // silver
const QColor kEdgeColour(128, 128, 128);
constexpr int kWallAlpha = 128;  // the side wall and the floor: transparency 50
constexpr double kTipReach = 12; // pixels from a node within which the tip shows its value

QPolygonF polygon(const std::array<QPointF, 4> &c)
{
    return QPolygonF({c[0], c[1], c[2], c[3]});
}

} // namespace

MapSurface::MapSurface(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    // Tells Qt not to clear the widget before a paint. This holds only as long as paintSurface()
    // begins by filling the whole area with opaque colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    tipTimer_.setSingleShot(true);
    tipTimer_.setInterval(250);
    connect(&tipTimer_, &QTimer::timeout, this, &MapSurface::showTip);
}

void MapSurface::setMap(const kv::GridMapData &map)
{
    map_ = map;
    grid_.length = map_.length;
    grid_.width = map_.width;
    grid_.values = kv::denseGrid(map_);
    // The colour scale spans the values of the nodes, not the left axis. The first node sets both
    // ends; starting from 0 instead would stretch a map of 5 to 9 down to 0. An empty map leaves
    // both at 0, which scaleColour() accepts.
    lo_ = hi_ = 0;
    bool first = true;
    for (const kv::MapNode &n : map_.nodes) {
        if (first || n.y < lo_)
            lo_ = n.y;
        if (first || n.y > hi_)
            hi_ = n.y;
        first = false;
    }
    update();
}

QColor MapSurface::scaleColour(double v, double lo, double hi, const QColor &end, const QColor &mid,
                               const QColor &start)
{
    // A flat map has no span to divide by and takes the end colour throughout.
    if (!(hi > lo))
        return end;
    // The lowest value gets end, the middle mid and the highest start. For v = 5 in 0 to 20, f is
    // 0.25 and t is 0.5, so the colour lies halfway from end to mid: red values of 0 and 100 give
    // 50. Values outside the range take the nearest end's colour.
    const double f = std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
    const QColor &a = f < 0.5 ? end : mid;
    const QColor &b = f < 0.5 ? mid : start;
    const double t = f < 0.5 ? f * 2 : (f - 0.5) * 2;
    auto ch = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

QFont MapSurface::labelFont() const
{
    QFont f = font();
    // Qt wants a point size above zero, and setLabelPointSize() stores whatever it is given, so
    // the limit is applied here.
    f.setPointSize(std::max(1, labelPt_));
    return f;
}

kv::SurfaceFrame MapSurface::frame(QSize size) const
{
    // An empty size stands for the widget's present one.
    if (size.isEmpty())
        size = this->size();
    kv::SurfaceFrameInput in;
    in.box = {bottomMax_, depthMax_, leftMin_, leftMax_};
    in.camera = {rotation_, elevation_, zoom_, depth_};
    in.valueIncrement = leftInc_;
    in.smooth = smooth_;
    const QFontMetricsF fm(labelFont(), const_cast<MapSurface *>(this));
    return kv::buildSurfaceFrame(grid_, in, QSizeF(size),
                                 [&fm](const QString &t) { return QSizeF(fm.horizontalAdvance(t), fm.height()); });
}

void MapSurface::paintSurface(QPainter &p, QSize size) const
{
    const kv::SurfaceFrame f = frame(size);
    const QRectF all(QPointF(0, 0), QSizeF(size));
    // The painter may belong to a caller drawing a page or picture; save and restore give it back
    // with its clip, pen and font unchanged.
    p.save();
    p.setClipRect(all);
    if (gradient_) {
        QLinearGradient g(all.topLeft(), all.bottomLeft());
        g.setColorAt(0, kGradientTop);
        g.setColorAt(1, kGradientBottom);
        p.fillRect(all, g);
    } else {
        p.fillRect(all, Qt::white);
    }

    p.setRenderHint(QPainter::Antialiasing, false);
    // A pen of width 0 is cosmetic: one device pixel wide whatever the painter's scale.
    p.setPen(QPen(kEdgeColour, 0));
    for (const kv::SurfaceWall &w : f.walls) {
        QColor c = Qt::white;
        if (w.kind != kv::SurfaceWallKind::Back)
            c.setAlpha(kWallAlpha);
        p.setBrush(c);
        p.drawPolygon(polygon(w.corners));
    }
    QPen grid(kGridColour, 0, Qt::DotLine);
    p.setPen(grid);
    for (const kv::SurfaceLine &l : f.gridLines)
        p.drawLine(l.a, l.b);

    // Cells: a vector device (PDF) gets each cell outlined in its own colour, so that no
    // hairline seams show between neighbours where the viewer smooths edges.
    const int alpha = 255 * (100 - transparency_) / 100;
    const bool vector = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Pdf;
    // Only for opaque cells: translucent outlines would overlap the neighbouring cells and show up
    // as darker lines. A transparency of 40 gives alpha 255 * 60 / 100 = 153 and so no outline.
    const bool ownOutline = !borders_ && vector && alpha == 255;
    p.setPen(borders_ ? QPen(Qt::black, 0) : QPen(Qt::NoPen));
    QPolygonF poly;
    for (const kv::SurfaceCell &c : f.cells) {
        // Cells are painted in the order the frame lists them, with no sorting here. The alpha is
        // set afterwards because scaleColour() returns an opaque colour.
        QColor col = scaleColour(c.value, lo_, hi_, end_, mid_, start_);
        col.setAlpha(alpha);
        p.setBrush(col);
        if (ownOutline)
            p.setPen(QPen(col, 0));
        poly.resize(c.count);
        for (int i = 0; i < c.count; ++i)
            poly[i] = c.points[size_t(i)];
        p.drawConvexPolygon(poly); // every piece is convex: the painter's fast path
    }

    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(labelFont());
    p.setPen(Qt::black);
    for (const kv::SurfaceLabel &l : f.labels)
        p.drawText(l.rect, Qt::AlignCenter, l.text);
    p.restore();
}

void MapSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintSurface(p, size());
}

QImage MapSurface::renderImage(const QSize &size) const
{
    // A new QImage holds undefined pixels; the background fill in paintSurface() covers them all,
    // so no separate clearing is needed.
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    paintSurface(p, size);
    return img;
}

void MapSurface::mouseMoveEvent(QMouseEvent *e)
{
    tipPos_ = e->position().toPoint();
    // The old tip belongs to the previous position, so it goes at once; the new one waits until
    // the mouse has rested for 250 ms.
    QToolTip::hideText();
    tipTimer_.start();
    QWidget::mouseMoveEvent(e);
}

void MapSurface::leaveEvent(QEvent *e)
{
    tipTimer_.stop();
    QWidget::leaveEvent(e);
}

void MapSurface::showTip()
{
    // The node nearest the mouse on screen; among equally near ones the one in front.
    const kv::SurfaceFrame f = frame();
    const QPointF at(tipPos_);
    // Squared pixels: 12 * 12 = 144, and a node must lie closer than that to be found.
    double best = kTipReach * kTipReach, bestDepth = 0;
    const kv::MapNode *hit = nullptr;
    for (const kv::MapNode &n : map_.nodes) {
        // Nodes past the end of the bottom or depth axis lie outside the box and get no tip.
        if (n.x > bottomMax_ || n.z > depthMax_)
            continue;
        // A node beyond the value range is drawn cut flat at the box: its tip is found there.
        const double y = std::clamp(n.y, leftMin_, std::max(leftMin_, leftMax_));
        // The inner max keeps the upper limit of the clamp from falling below the lower one, which
        // std::clamp does not allow.
        const QPointF d = f.projection.map(n.x, y, n.z) - at;
        const double dist = QPointF::dotProduct(d, d);
        const double depth = f.projection.depth(n.x, y, n.z);
        // On equal distance the smaller depth wins. bestDepth means nothing until a node has been
        // found, hence the test of hit.
        if (dist < best || (hit && dist == best && depth < bestDepth)) {
            best = dist;
            bestDepth = depth;
            hit = &n;
        }
    }
    if (!hit)
        return;
    // Four significant digits with a decimal comma whatever the locale: 12.3456 shows as 12,35.
    // The value is the node's own, not the one cut to the box.
    tip_ = QString::number(hit->y, 'g', 4).replace(QLatin1Char('.'), QLatin1Char(','));
    QToolTip::showText(mapToGlobal(tipPos_), tip_, this);
}

// start colours the highest values and end the lowest, see scaleColour().
void MapSurface::setColours(const QColor &start, const QColor &mid, const QColor &end)
{
    start_ = start;
    mid_ = mid;
    end_ = end;
    update();
}

void MapSurface::setCellBorders(bool on)
{
    borders_ = on;
    update();
}

void MapSurface::setSmoothPalette(bool on)
{
    smooth_ = on;
    update();
}

void MapSurface::setTransparencyPercent(int pct)
{
    // The limits keep the alpha computed in paintSurface() within 0 to 255.
    transparency_ = std::clamp(pct, 0, 100);
    update();
}

void MapSurface::setRotation(int degrees)
{
    rotation_ = degrees;
    update();
}

void MapSurface::setElevation(int degrees)
{
    elevation_ = degrees;
    update();
}

void MapSurface::setZoomPercent(int pct)
{
    zoom_ = pct;
    update();
}

void MapSurface::setDepthPercent(int pct)
{
    depth_ = pct;
    update();
}

// Bottom and depth pass only their upper ends. The colours do not follow the left axis, since
// their scale comes from setMap(). As update() merges requests, calling several setters in a row
// costs one repaint.
void MapSurface::setAxes(double bottomMax, double depthMax, double leftMin, double leftMax, double leftIncrement)
{
    bottomMax_ = bottomMax;
    depthMax_ = depthMax;
    leftMin_ = leftMin;
    leftMax_ = leftMax;
    leftInc_ = leftIncrement;
    update();
}

void MapSurface::setLabelPointSize(int pt)
{
    labelPt_ = pt;
    update();
}

void MapSurface::setGradientVisible(bool on)
{
    gradient_ = on;
    update();
}
