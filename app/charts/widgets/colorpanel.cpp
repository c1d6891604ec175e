/*
 * A framed colour swatch that keeps its colour only in the palette's Window role: setting it
 * repaints the auto-filled background, reading it returns that entry, and a left press emits the
 * click signal.
 */
#include "charts/widgets/colorpanel.h"

#include <QMouseEvent>

ColorPanel::ColorPanel(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
}

void ColorPanel::setColor(const QColor &c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
}

QColor ColorPanel::color() const
{
    return palette().color(QPalette::Window);
}

void ColorPanel::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
    QFrame::mousePressEvent(e);
}
