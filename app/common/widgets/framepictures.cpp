/*
 * Paints its pictures into pixmaps at run time, so the Qt application object must exist first; a
 * frame bar comes either bare or wrapped in a label that stretches it.
 */
#include "common/widgets/framepictures.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace frameart {

QPixmap frameBar(int length, int thickness, Qt::Orientation orientation)
{
    const QSize size = orientation == Qt::Horizontal ? QSize(length, thickness) : QSize(thickness, length);
    QPixmap pm(size);
    QPainter p(&pm);
    // The colours change across the bar and stay constant along it, which lets frameBarLabel
    // stretch a short bar without visible change.
    QLinearGradient g(0, 0, orientation == Qt::Horizontal ? 0 : thickness,
                      orientation == Qt::Horizontal ? thickness : 0);
    g.setColorAt(0.0, QColor(96, 104, 116));
    g.setColorAt(0.35, QColor(214, 220, 228));
    g.setColorAt(0.6, QColor(150, 158, 170));
    g.setColorAt(1.0, QColor(70, 76, 86));
    p.fillRect(pm.rect(), g);
    return pm;
}

QLabel *frameBarLabel(Qt::Orientation orientation, int thickness)
{
    // Created without a parent: the caller has to give it one or delete it.
    auto *l = new QLabel;
    l->setScaledContents(true);
    l->setPixmap(frameBar(64, thickness, orientation));
    if (orientation == Qt::Horizontal)
        l->setFixedHeight(thickness);
    else
        l->setFixedWidth(thickness);
    return l;
}

QPixmap aboutPicture()
{
    QPixmap pm(350, 175);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 350, 175);
    g.setColorAt(0.0, QColor(236, 239, 244));
    g.setColorAt(1.0, QColor(168, 178, 192));
    p.fillRect(pm.rect(), g);
    // Field lines of a bar magnet on the left: the instruments measure what stays in the steel.
    const QPointF n(40, 88), s(110, 88);
    p.setPen(QPen(QColor(70, 90, 130, 150), 1.2));
    for (int k = 1; k <= 6; ++k) {
        QPainterPath up, down;
        // Control points at height h lift the curve to three quarters of it: k = 6 gives h = 72
        // and a peak 54 above the axis, at y = 34.
        const double h = 12.0 * k;
        up.moveTo(n);
        up.cubicTo(n + QPointF(-10 * k, -h), s + QPointF(10 * k, -h), s);
        down.moveTo(n);
        down.cubicTo(n + QPointF(-10 * k, h), s + QPointF(10 * k, h), s);
        p.drawPath(up);
        p.drawPath(down);
    }
    // Painted after the lines so that the magnet covers their ends.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(40, 82, 35, 12));
    p.setBrush(QColor(40, 70, 170));
    p.drawRect(QRectF(75, 82, 35, 12));
    p.setPen(QPen(QColor(120, 130, 145), 1));
    p.setBrush(Qt::NoBrush);
    // A rectangle's outline falls one pixel past its width and height; unshrunk, the right and
    // bottom edges would leave the pixmap.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return pm;
}

} // namespace frameart
