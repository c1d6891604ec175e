#include "charts/widgets/levellabels.h"

#include "charts/widgets/contourplot.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>

void drawContourLevelLabels(QPainter &p, const ContourPlot &plot, int pointSize)
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setBold(true);
    f.setPointSize(pointSize);
    p.save();
    p.setFont(f);
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::blue);
    const QChar sep = QLocale().decimalPoint().at(0);
    const auto &levels = plot.map().levels;
    const int count = int(levels.size());
    const QRectF area = plot.plotRect().adjusted(-0.5, -0.5, 0.5, 0.5);
    QString text;
    for (int i = 0; i < count; ++i) {
        if (const auto t = kv::levelLabelText(levels[size_t(i)].upToValue, sep))
            text = *t; // an overflowing value repeats the previous label
        for (const kv::IsoPolyline &line : plot.isolines()[size_t(i)]) {
            if (line.points.empty())
                continue;
            // The third vertex; a shorter line is labelled at its last one.
            const kv::IsoPoint &v = line.points[std::min<size_t>(2, line.points.size() - 1)];
            const QPointF at = plot.toPixel(v.x, v.z);
            // While zoomed, lines outside the shown part keep their labels out of the frame.
            if (!area.contains(at))
                continue;
            p.drawText(at, text);
        }
        if (i == count - 3)
            p.setPen(Qt::red);
        else if (i == 1)
            p.setPen(Qt::black);
    }
    p.restore();
}
