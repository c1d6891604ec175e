/*
 * Draws up to four series over a pair of value axes and lets the mouse zoom into them. A paint
 * derives the plot rectangle from the font and the left labels, then a value-to-pixel mapping from
 * that rectangle, and grid, ticks, lines and markers all go through this mapping. Zooming works on
 * the axis ranges and leaves the series data alone: zoomTo and undoZoom apply the new range at
 * once or hand it to a timer that moves there in steps. Hover tips wait on a second timer and find
 * their point through the same mapping.
 */
#include "charts/widgets/linechart.h"

#include "charts/decimate.h"
#include "charts/widgets/chartpaint.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kTickLen = 4;
constexpr int kMinorLen = 2;
// With the 16 ms timer interval set in the constructor, six steps make a zoom last about a tenth
// of a second.
constexpr int kAnimFrames = 6;
constexpr int kDragThreshold = 4;

// A million points are reduced for each paint: on several cores where there are some.
int decimateThreads()
{
    // Worked out once, at the first paint that needs it. The clamp keeps at least one thread and
    // at most eight: 16 cores still give 8.
    static const int n = std::clamp(QThread::idealThreadCount(), 1, 8);
    return n;
}

QString tipText(double y)
{
    return chartpaint::axisLabel(y);
}
} // namespace

LineChart::LineChart(QWidget *parent) : QWidget(parent)
{
    // Without tracking, move events arrive only while a button is held, and no hover tip would
    // ever start.
    setMouseTracking(true);
    setMinimumSize(120, 100);
    // Setting the default colour again looks idle, but it fills chartpaintHalf_, which has no
    // colour of its own until then.
    setGraphColor(graph_);
    data.Series3().active = false;
    data.Series4().active = false;

    Title = new QLabel(QStringLiteral("         Br, мТл"), this);
    // The captions lie on top of the chart as child widgets; letting mouse events through keeps a
    // drag or a hover working when it starts over one of them.
    Title->setAttribute(Qt::WA_TransparentForMouseEvents);
    Title->adjustSize();
    Label1 = new QLabel(QStringLiteral(" N "), this);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label1->resize(37, 46);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2 = new QLabel(this);
    Label2->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label2->resize(107, 53);
    Label2->hide();

    anim_ = new QTimer(this);
    anim_->setInterval(16);
    connect(anim_, &QTimer::timeout, this, [this] {
        // Each tick interpolates all four ends linearly from animFrom_ to animTo_. Of six steps
        // the third gives f = 0.5, so an axis end going from 100 to 40 stands at 70.
        ++animStep_;
        const double f = double(animStep_) / kAnimFrames;
        Range r{animFrom_.x0 + (animTo_.x0 - animFrom_.x0) * f, animFrom_.x1 + (animTo_.x1 - animFrom_.x1) * f,
                animFrom_.y0 + (animTo_.y0 - animFrom_.y0) * f, animFrom_.y1 + (animTo_.y1 - animFrom_.y1) * f};
        // The last step takes animTo_ itself, so rounding in the interpolation cannot leave the
        // axes slightly off target. The timer stops before the range is applied, and the test
        // below relies on that to signal the end exactly once.
        if (animStep_ >= kAnimFrames) {
            anim_->stop();
            r = animTo_;
        }
        applyRange(r);
        if (!anim_->isActive())
            emit(animZoomIn_ ? zoomed() : undoneZoom());
    });
    tipTimer_ = new QTimer(this);
    tipTimer_->setSingleShot(true);
    tipTimer_->setInterval(250);
    connect(tipTimer_, &QTimer::timeout, this, &LineChart::showTip);
}

bool LineChart::event(QEvent *e)
{
    // A new statistics text: widen the label where this font needs more than its 107
    // pixels, keeping its right edge where it was placed.
    if (e->type() == QEvent::LayoutRequest && Label2) {
        // Qt posts LayoutRequest to the parent when a visible child's size hint changes, which is
        // how a new label text is noticed here without a layout.
        const int want = std::max(107, Label2->sizeHint().width());
        if (want != Label2->width()) {
            // QRect::right() is left + width - 1, hence the + 1 below: with right 300 and a wanted
            // width of 150 the label starts at 151 and still ends at 300.
            const int right = Label2->geometry().right();
            Label2->setGeometry(right - want + 1, Label2->y(), want, std::max(53, Label2->sizeHint().height()));
        }
    }
    return QWidget::event(e);
}

void LineChart::setVerticalMargins(int top, int bottom)
{
    marginTop = top;
    marginBottom = bottom;
    update();
}

void LineChart::setGraphColor(const QColor &c)
{
    graph_ = c;
    chartpaintHalf_ = chartpaint::halfTone(c);
    update();
}

void LineChart::setMeanColor(const QColor &c)
{
    mean_ = c;
    update();
}

QRect LineChart::plotRect() const
{
    // The order matters: the height depends only on margins and font, the left ticks only on the
    // height, and the left edge on the widest tick label. So the label width can be measured
    // before the rectangle exists, and a rectangle one pixel wide is enough to ask for the ticks.
    const QFontMetrics fm(font());
    const int top = marginTop;
    // Room for a tick, a small gap and one text line under the frame. With a height of 300,
    // marginBottom 16 and a font 15 high, bottom is 300 - 16 - 15 - 4 - 2 = 263.
    const int bottom = height() - marginBottom - fm.height() - kTickLen - 2;
    const chartpaint::Ticks ty = leftTicks(QRect(0, top, 1, std::max(1, bottom - top)));
    int labelW = 0;
    for (int i = 0; i < ty.count; ++i)
        labelW = std::max(labelW, fm.horizontalAdvance(chartpaint::axisLabel(ty.at(i))));
    const int left = marginLeft + labelW + kTickLen + 3;
    const int right = width() - marginRight;
    // However small the widget gets, the right and bottom edges stay at least one pixel past left
    // and top, so the rectangle is never empty.
    return QRect(QPoint(left, top), QPoint(std::max(left + 1, right), std::max(top + 1, bottom)));
}

chartpaint::Ticks LineChart::leftTicks(const QRect &plot) const
{
    // Labels one text height apart touch but never overlap, as the chart platform allows.
    return chartpaint::ticksFor(left_, plot.height(), fontMetrics().height());
}

chartpaint::Ticks LineChart::bottomTicks(const QRect &plot) const
{
    const QFontMetrics fm = fontMetrics();
    // Both ends are measured because the lower one can be the wider text, as with -1000 to 0. The
    // 8 extra pixels keep neighbouring labels apart.
    int labelW = fm.horizontalAdvance(chartpaint::axisLabel(bottom_.max())) + 8;
    labelW = std::max(labelW, fm.horizontalAdvance(chartpaint::axisLabel(bottom_.min())) + 8);
    // The increment is adapted to the visible span on a copy; bottom_ keeps the one its owner set,
    // so undoing a zoom does not have to restore it.
    kv::ChartAxis axis = bottom_;
    axis.setIncrement(kv::sampleAxisIncrement(bottom_.increment(), bottom_.max() - bottom_.min()));
    return chartpaint::ticksFor(axis, plot.width(), labelW);
}

double LineChart::leftLabelStep() const
{
    return leftTicks(plotRect()).step;
}

double LineChart::bottomLabelStep() const
{
    return bottomTicks(plotRect()).step;
}

// Builds the linear mapping px = ax * x + bx, and likewise for y. ay is negative because pixel
// rows grow downwards: for 0 to 20 over 200 pixels with the inner bottom at 300, ay is -10 and by
// is 300, so the value 5 lands on row 250.
LineChart::Geometry LineChart::geometry() const
{
    Geometry g;
    g.plot = plotRect();
    const QRect inner = g.plot.adjusted(dataInset, dataInset, -dataInset, -dataInset);
    double x0 = bottom_.min(), x1 = bottom_.max(), y0 = left_.min(), y1 = left_.max();
    // An empty span would divide by zero below. Half a unit on each side puts the value in the
    // middle: a lone sample at 3 gets the span 2.5 to 3.5. Only the local ends change, not the
    // axis.
    if (x1 - x0 <= 0) { // a one-sample record: centre it
        x0 -= 0.5;
        x1 += 0.5;
    }
    if (y1 - y0 <= 0) {
        y0 -= 0.5;
        y1 += 0.5;
    }
    g.ax = inner.width() / (x1 - x0);
    g.bx = inner.left() - x0 * g.ax;
    g.ay = -inner.height() / (y1 - y0);
    g.by = inner.bottom() - y0 * g.ay;
    return g;
}

// Paints from back to front: panel, white wall, grid with ticks and labels, frame, series, and
// last the drag rectangle.
void LineChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (gradientVisible)
        chartpaint::paintPanel(p, rect());
    else
        p.fillRect(rect(), chartpaint::kButtonFace);
    const Geometry g = geometry();
    const QRect pr = g.plot;
    const QFontMetrics fm(font());
    p.fillRect(pr, Qt::white); // back wall

    // Grids and labels.
    QPen grid(chartpaint::kGridSilver, 1, Qt::DotLine);
    const chartpaint::Ticks ty = leftTicks(pr);
    const chartpaint::Ticks tx = bottomTicks(pr);
    p.setPen(Qt::black);
    for (int i = 0; i < ty.count; ++i) {
        const double v = ty.at(i);
        const int y = int(std::lround(g.py(v)));
        p.setPen(grid);
        // Grid lines that would fall on the frame are left out; the tick and its label are still
        // drawn.
        if (y > pr.top() && y < pr.bottom())
            p.drawLine(pr.left() + 1, y, pr.right() - 1, y);
        p.setPen(Qt::black);
        p.drawLine(pr.left() - kTickLen, y, pr.left(), y);
        const QString t = chartpaint::axisLabel(v);
        p.drawText(QRect(0, y - fm.height() / 2, pr.left() - kTickLen - 2, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, t);
        // Divides the step after each labelled tick: with a step of 10 and four minor ticks they
        // stand 2, 4, 6 and 8 above it. Those past the axis end are dropped.
        for (int m = 1; m <= left_.minorTicks; ++m) {
            const double mv = v + ty.step * m / (left_.minorTicks + 1);
            if (mv > left_.max())
                break;
            const int my = int(std::lround(g.py(mv)));
            p.drawLine(pr.left() - kMinorLen, my, pr.left(), my);
        }
    }
    for (int i = 0; i < tx.count; ++i) {
        const double v = tx.at(i);
        const int x = int(std::lround(g.px(v)));
        p.setPen(grid);
        if (x > pr.left() && x < pr.right())
            p.drawLine(x, pr.top() + 1, x, pr.bottom() - 1);
        p.setPen(Qt::black);
        p.drawLine(x, pr.bottom(), x, pr.bottom() + kTickLen);
        const QString t = chartpaint::axisLabel(v);
        const int w = fm.horizontalAdvance(t);
        // This drawText overload takes the baseline, so the ascent is added to bring the top of
        // the text just under the tick.
        p.drawText(x - w / 2, pr.bottom() + kTickLen + 1 + fm.ascent(), t);
        for (int m = 1; m <= bottom_.minorTicks; ++m) {
            const double mv = v + tx.step * m / (bottom_.minorTicks + 1);
            if (mv > bottom_.max())
                break;
            const int mx = int(std::lround(g.px(mv)));
            p.drawLine(mx, pr.bottom(), mx, pr.bottom() + kMinorLen);
        }
    }
    p.setPen(Qt::black);
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height;
    // taking it off keeps the frame inside the plot rectangle.
    p.drawRect(pr.adjusted(0, 0, -1, -1));

    // Series, clipped to the back wall, reduced to a few points per pixel column.
    p.save();
    // One pixel in from the edge, so that series cannot paint over the frame.
    p.setClipRect(pr.adjusted(1, 1, -1, -1));
    // The range taken from a series reaches one point past each end of the axis, so that segments
    // crossing the frame are drawn up to it instead of stopping at the last visible point. The
    // nextafter makes points lying exactly at x1 count as visible.
    const double x0 = bottom_.min(), x1 = bottom_.max();
    auto visible = [&](const kv::ChartSeries &s, int *b, int *e) {
        *b = std::max(0, s.lowerBound(x0) - 1);
        *e = std::min(s.count(), s.lowerBound(std::nextafter(x1, INFINITY)) + 1);
    };
    auto column = [&](const kv::SeriesPoint &pt) { return kv::floorBucket(g.px(pt.x)); };
    kv::Decimated dec;
    const kv::ChartSeries *decimated = nullptr; // whose points `dec` holds: the markers of the
                                                // line are its own points, reduced once for both
    auto reduce = [&](const kv::ChartSeries &s) {
        // Series are told apart by address. dec holds one result at a time, so whatever reduce()
        // produced must be drawn before it is called for another series.
        if (decimated == &s)
            return;
        int b, e;
        visible(s, &b, &e);
        kv::decimateInParts(s.points(), b, e, column, dec, decimateThreads());
        decimated = &s;
    };
    std::vector<QPointF> poly;
    auto drawLine = [&](const kv::ChartSeries &s, const QPen &pen) {
        reduce(s);
        p.setPen(pen);
        // Each entry of breaks is the position in dec.index where an unbroken run starts, and a
        // run ends where the next begins. With breaks 0 and 40 and 100 indices, the runs are 0-39
        // and 40-99, with no line between them.
        for (size_t k = 0; k < dec.breaks.size(); ++k) {
            const size_t from = size_t(dec.breaks[k]);
            const size_t to = k + 1 < dec.breaks.size() ? size_t(dec.breaks[k + 1]) : dec.index.size();
            poly.clear();
            for (size_t j = from; j < to; ++j) {
                const kv::SeriesPoint &pt = s[dec.index[j]];
                poly.emplace_back(g.px(pt.x), g.py(pt.y));
            }
            // A polyline needs two points to show anything, so a sample alone between gaps is
            // drawn as a dot.
            if (poly.size() == 1)
                p.drawPoint(poly.front());
            else
                p.drawPolyline(poly.data(), int(poly.size()));
        }
    };
    auto drawMarkers = [&](const kv::ChartSeries &shown, const QPen &pen, const QBrush &brush, int half) {
        const kv::ChartSeries &s = shown.storage(); // the markers' own points, or the line's (gaps skipped)
        reduce(s);
        p.setPen(pen);
        p.setBrush(brush);
        for (int i : dec.index)
            chartpaint::drawDiamond(p, QPointF(g.px(s[i].x), g.py(s[i].y)), half);
    };
    // Later series cover earlier ones. Series2 follows Series1 directly so that, when its markers
    // use the points of the line, the reduction still in dec serves both.
    if (data.Series1().active)
        drawLine(data.Series1(), QPen(chartpaintHalf_, 1));
    if (data.Series2().active)
        drawMarkers(data.Series2(), QPen(chartpaintHalf_, 1), QBrush(graph_), 2);
    if (data.Series3().active)
        drawMarkers(data.Series3(), QPen(Qt::black, 1), QBrush(Qt::red), 3);
    if (data.Series4().active)
        drawLine(data.Series4(), QPen(mean_, 1, Qt::DotLine));
    p.restore();

    // Drawn after restore() has lifted the clip, so the rectangle stays visible where the drag
    // leaves the plot. It is normalized because a drag may run up or left.
    if (dragging_) {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(dragStart_, dragNow_).normalized());
    }
}

LineChart::Range LineChart::currentRange() const
{
    return {bottom_.min(), bottom_.max(), left_.min(), left_.max()};
}

void LineChart::applyRange(const Range &r)
{
    kv::setAxisRange(bottom_, r.x0, r.x1);
    kv::setAxisRange(left_, r.y0, r.y1);
    update();
}

void LineChart::animateTo(const Range &to, bool zoomIn)
{
    animFrom_ = currentRange();
    animTo_ = to;
    animStep_ = 0;
    animZoomIn_ = zoomIn;
    anim_->start();
}

void LineChart::zoomTo(double x0, double x1, double y0, double y1, bool animate)
{
    // A running animation is finished at once. Otherwise currentRange() could return a range from
    // halfway through an undo, and beforeZoom_ would keep it.
    if (anim_->isActive()) {
        anim_->stop();
        applyRange(animTo_);
    }
    // Only the first zoom saves the range; zooming further in leaves it alone, so a single undo
    // leads out of all of them.
    if (!zoomed_)
        beforeZoom_ = currentRange();
    zoomed_ = true;
    const Range to{std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)};
    if (animate) {
        animateTo(to, true);
        return;
    }
    applyRange(to);
    emit zoomed();
}

void LineChart::undoZoom(bool animate)
{
    if (anim_->isActive()) {
        anim_->stop();
        applyRange(animTo_);
    }
    if (!zoomed_)
        return;
    // Cleared before the animation starts, so isZoomed() already answers false while the axes are
    // still moving back.
    zoomed_ = false;
    if (animate) {
        animateTo(beforeZoom_, false);
        return;
    }
    applyRange(beforeZoom_);
    emit undoneZoom();
}

void LineChart::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        dragging_ = true;
        dragStart_ = dragNow_ = e->position().toPoint();
    }
}

void LineChart::mouseMoveEvent(QMouseEvent *e)
{
    if (dragging_) {
        dragNow_ = e->position().toPoint();
        update();
        return;
    }
    // Each move restarts the single-shot timer, so the tip is looked up only after the mouse has
    // rested for 250 ms.
    tipPos_ = e->position().toPoint();
    tipTimer_->start();
}

void LineChart::mouseReleaseEvent(QMouseEvent *e)
{
    if (!dragging_ || e->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    dragNow_ = e->position().toPoint();
    update();
    const QPoint d = dragNow_ - dragStart_;
    // More than 4 pixels up or left is enough, whatever the other direction does: a drag by (30,
    // -6) undoes the zoom. Zooming in needs more than 4 pixels both right and down, so (20, 3)
    // does nothing, and neither does a plain click.
    if (d.x() < -kDragThreshold || d.y() < -kDragThreshold) {
        undoZoom(true);
        return;
    }
    if (d.x() <= kDragThreshold || d.y() <= kDragThreshold)
        return;
    const QRect pr = plotRect();
    auto xAt = [&](int px) {
        return bottom_.min() + (px - pr.left()) * (bottom_.max() - bottom_.min()) / std::max(1, pr.width());
    };
    auto yAt = [&](int py) {
        return left_.min() + (pr.bottom() - py) * (left_.max() - left_.min()) / std::max(1, pr.height());
    };
    // The drag ran downwards, so the pixel where it ended gives the lower value of the left axis
    // and the one where it began the upper.
    zoomTo(xAt(dragStart_.x()), xAt(dragNow_.x()), yAt(dragNow_.y()), yAt(dragStart_.y()), true);
}

void LineChart::leaveEvent(QEvent *)
{
    tipTimer_->stop();
}

QString LineChart::tipAt(const QPoint &pos) const
{
    const kv::ChartSeries &s = data.Series2();
    if (!s.active || s.empty() || !plotRect().contains(pos))
        return QString();
    const Geometry g = geometry();
    // The width of one pixel in axis units, to turn the search reach of 4 pixels into a range of x
    // values. This lets lowerBound skip straight to the first candidate instead of walking the
    // whole series.
    const double perPx = 1.0 / g.ax;
    const double xc = (pos.x() - g.bx) / g.ax;
    int best = -1;
    // Distances are compared squared, which saves the root; a point must lie closer than 4.5
    // pixels. The loop looks at no more than 4096 points, which bounds the cost when many samples
    // share a few pixel columns.
    double bestD = 4.5 * 4.5;
    const int from = s.lowerBound(xc - 4 * perPx);
    for (int i = from; i < s.count() && s[i].x <= xc + 4 * perPx && i - from < 4096; ++i) {
        const double dx = g.px(s[i].x) - pos.x(), dy = g.py(s[i].y) - pos.y();
        if (dx * dx + dy * dy < bestD) {
            bestD = dx * dx + dy * dy;
            best = i;
        }
    }
    return best < 0 ? QString() : tipText(s[best].y);
}

void LineChart::showTip()
{
    const QString t = tipAt(tipPos_);
    lastTip_ = t;
    if (t.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(mapToGlobal(tipPos_), t, this);
}
