#include "charts/widgets/levellabels.h"

#include "charts/widgets/contourplot.h"

#include <QLocale>
#include <QPainter>

void drawContourLevelLabels(QPainter &p, const ContourPlot &plot, int pointSize)
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setBold(true);
    f.setPointSize(pointSize);
    p.save();
    p.setFont(f);
    p.setBrush(Qt::NoBrush);
    // Only the labels with room are drawn (see ContourPlot::levelLabels), in level order,
    // measured on the device they are drawn on, so that a page or a picture keeps the
    // screen's spacing.
    const auto labels = plot.levelLabels(f, QLocale().decimalPoint().at(0), p.device());
    const int count = int(plot.map().levels.size());
    auto next = labels.begin();
    p.setPen(Qt::blue);
    for (int i = 0; i < count; ++i) {
        for (; next != labels.end() && next->level == i; ++next) {
            // A light ground under the text: no isoline runs through a label.
            p.fillRect(next->box.adjusted(-1, 0, 1, 0), QColor(255, 255, 255, 215));
            p.drawText(next->at, next->text);
        }
        if (i == count - 3)
            p.setPen(Qt::red);
        else if (i == 1)
            p.setPen(Qt::black);
    }
    p.restore();
}
