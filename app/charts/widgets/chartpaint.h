#pragma once
// Drawing pieces shared by the line and polar charts: the panel gradient, axis labels and
// the diamond point markers.
#include "charts/chartaxis.h"

#include <QColor>
#include <QString>

class QPainter;
class QRect;
class QPointF;

namespace chartpaint {

inline const QColor kButtonFace(212, 208, 200);
inline const QColor kGradientEnd(175, 175, 175);
inline const QColor kGridSilver(192, 192, 192);

// Each of red, green and blue halved, rounded down.
QColor halfTone(const QColor &c);

// Top-to-bottom gradient from the button face colour to grey.
void paintPanel(QPainter &p, const QRect &r);

// Axis label text: up to three decimals, comma as decimal mark, no trailing zeros.
QString axisLabel(double v);

// The label values of an axis drawn over `pixels` pixels, with labels at least
// `minSpacing` pixels apart (the desired increment widened as needed).
struct Ticks {
    double first = 0;
    double step = 1;
    int count = 0;
    double at(int i) const { return first + step * i; }
};
Ticks ticksFor(const kv::ChartAxis &axis, double pixels, double minSpacing);

// Diamond marker of half-size `half` pixels around the point.
void drawDiamond(QPainter &p, const QPointF &c, int half);

} // namespace chartpaint
