// The two clips are drawn here frame by frame, so no third-party animation is shipped.
#include "animate.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace setup {
namespace {

// Draws both clips into memory when a name is set, then plays them by stepping an index through
// the finished images. clipNamed() picks size, length and direction, makeClip() spreads the frames
// over the flight, and frame() paints one moment of it. The player's timer advances frame_ and
// requests a repaint, and paintEvent() copies the current image. frame_ must stay a valid index
// into the clip, so changing the clip resets it.
const QColor kBack(0xDD, 0xDD, 0xDD);

void drawFolder(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(0x80, 0x60, 0x10), 1));
    p.setBrush(QColor(0xF0, 0xC8, 0x50));
    QPainterPath tab;
    tab.addRoundedRect(QRectF(r.left(), r.top(), r.width() * 0.4, r.height() * 0.3), 2, 2);
    p.drawPath(tab);
    p.setBrush(QColor(0xF8, 0xD8, 0x68));
    // Drawn after the tab to cover its lower part: the tab is 30% of the height, but the body
    // starts at 18%.
    p.drawRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.18, r.width(), r.height() * 0.82), 2, 2);
}

void drawBox(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(0x30, 0x40, 0x70), 1));
    p.setBrush(QColor(0x50, 0x70, 0xB0));
    p.drawRect(r);
    p.setBrush(QColor(0x70, 0x90, 0xD0));
    p.drawRect(QRectF(r.left() - 2, r.top() - 5, r.width() + 4, 6));
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("КВ"));
}

void drawBin(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(QColor(0xB0, 0xB8, 0xC0));
    QPolygonF body;
    body << QPointF(r.left() + 3, r.top() + 6) << QPointF(r.right() - 3, r.top() + 6)
         << QPointF(r.right() - 6, r.bottom()) << QPointF(r.left() + 6, r.bottom());
    p.drawPolygon(body);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 5));
    for (int i = 1; i < 4; ++i) {
        const qreal x = r.left() + r.width() * i / 4.0;
        p.drawLine(QPointF(x, r.top() + 10), QPointF(x, r.bottom() - 4));
    }
}

void drawSheet(QPainter &p, QPointF centre, qreal angle)
{
    p.save();
    // Moving the origin before rotating makes the sheet spin about its own centre, which is why
    // the shapes below use coordinates around 0,0.
    p.translate(centre);
    p.rotate(angle);
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(-7, -9, 14, 18));
    p.setPen(QColor(0x40, 0x60, 0xC0));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(-4, -5 + i * 3.5), QPointF(4, -5 + i * 3.5));
    p.restore();
}

// One frame: a sheet on an arc from `from` to `to`, t running 0..1.
QImage frame(QSize size, qreal t, bool install)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(kBack);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF left(12, 18, 48, 36), right(size.width() - 60, 18, 48, 36);
    if (install) {
        drawBox(p, left);
        drawFolder(p, right);
    } else {
        drawFolder(p, left);
        drawBin(p, right.adjusted(8, -4, -8, 0));
    }
    const QPointF a = left.center() + QPointF(0, -10), b = right.center() + QPointF(0, -6);
    // A straight line from a to b, lifted by a half sine of up to 22 pixels; y grows downwards,
    // hence the minus. At width 272, a is (36,26) and b is (236,30), so t = 0.5 gives (136,6).
    const QPointF pos(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t - qSin(t * M_PI) * 22);
    // One full turn over the flight, clockwise for installing and anticlockwise for removing.
    drawSheet(p, pos, t * 360.0 * (install ? 1 : -1));
    return img;
}

Clip makeClip(QSize size, int frames, bool install)
{
    Clip c;
    // Dividing by frames - 1 makes the last frame land exactly on t = 1; with 31 frames the step
    // is 1/30. At least two frames are needed.
    for (int i = 0; i < frames; ++i)
        c.frames.push_back(frame(size, qreal(i) / (frames - 1), install));
    return c;
}

} // namespace

Clip clipNamed(const QString &name)
{
    if (name.compare(QLatin1String("INSTALL"), Qt::CaseInsensitive) == 0)
        return makeClip(QSize(272, 60), 31, true);
    if (name.compare(QLatin1String("REMOVE"), Qt::CaseInsensitive) == 0)
        return makeClip(QSize(304, 60), 24, false);
    return {};
}

AnimatePlayer::AnimatePlayer(QWidget *parent) : QWidget(parent)
{
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Also keeps the modulo below from dividing by zero.
        if (clip_.frames.empty())
            return;
        frame_ = (frame_ + 1) % int(clip_.frames.size());
        update();
    });
}

void AnimatePlayer::setResName(const QString &name)
{
    stop();
    name_ = name;
    clip_ = clipNamed(name);
    frame_ = 0;
    update();
}

void AnimatePlayer::play()
{
    if (clip_.frames.empty())
        return;
    frame_ = 0;
    // 10 frames per second give a 100 ms interval.
    timer_.start(1000 / clip_.fps);
    update();
}

void AnimatePlayer::stop()
{
    // frame_ is kept, so the picture freezes where it was; play() starts again from the first
    // frame.
    timer_.stop();
}

void AnimatePlayer::paintEvent(QPaintEvent *)
{
    if (clip_.frames.empty() || (!isPlaying() && name_.isEmpty()))
        return;
    QPainter p(this);
    const QImage &img = clip_.frames[size_t(frame_)];
    // Clip centred in the player.
    p.drawImage(QPoint((width() - img.width()) / 2, (height() - img.height()) / 2), img);
}

} // namespace setup
