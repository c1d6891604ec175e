#pragma once
// The three-dimensional face of Chart3: Series6 painted with QPainter. The frame (projection,
// cells, walls, labels) comes from kvcore; this widget holds the look and paints it, on the
// screen and into every export alike, on any platform (no OpenGL).
#include "charts/gridmap.h"
#include "charts/surfaceframe.h"

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

class QPainter;

class MapSurface : public QWidget {
    Q_OBJECT
public:
    explicit MapSurface(QWidget *parent = nullptr);

    // Series6's nodes.
    void setMap(const kv::GridMapData &map);
    const kv::GridMapData &map() const { return map_; }

    // Three-colour scale: end colour at the lowest value, mid at the middle, start at the highest.
    void setColours(const QColor &start, const QColor &mid, const QColor &end);
    QColor startColour() const { return start_; }
    QColor midColour() const { return mid_; }
    QColor endColour() const { return end_; }

    void setCellBorders(bool on);
    void setSmoothPalette(bool on);
    void setTransparencyPercent(int pct);
    void setRotation(int degrees);  // the chart's 3D rotation (bar position)
    void setElevation(int degrees); // the chart's 3D elevation (360 - bar position)
    void setZoomPercent(int pct);
    void setDepthPercent(int pct);
    void setTimesZOrder(int v) { timesZOrder_ = v; } // kept; the drawing does not use it
    void setAxes(double bottomMax, double depthMax, double leftMin, double leftMax, double leftIncrement);
    void setLabelPointSize(int pt);
    // The panel's background gradient; the exports hide it and paint white instead.
    void setGradientVisible(bool on);
    bool gradientVisible() const { return gradient_; }

    bool cellBorders() const { return borders_; }
    bool smoothPalette() const { return smooth_; }
    int transparencyPercent() const { return transparency_; }
    int rotation() const { return rotation_; }
    int elevation() const { return elevation_; }
    int zoomPercent() const { return zoom_; }
    int depthPercent() const { return depth_; }
    int timesZOrder() const { return timesZOrder_; }
    int labelPointSize() const { return labelPt_; }

    // Colour of a value on the scale between the series' lowest and highest value.
    static QColor scaleColour(double v, double lo, double hi, const QColor &end, const QColor &mid,
                              const QColor &start);

    // The frame as it is painted at `size` (the widget's size when empty).
    kv::SurfaceFrame frame(QSize size = QSize()) const;
    // Paints the frame at `size` onto any painter: the widget, an image, a PDF page.
    void paintSurface(QPainter &p, QSize size) const;
    // One frame as an image of `size`.
    QImage renderImage(const QSize &size) const;
    // The value tip (ChartTool4): text of the last node picked under the mouse.
    QString lastTip() const { return tip_; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    void showTip();
    QFont labelFont() const;

    kv::GridMapData map_;
    kv::SurfaceGrid grid_;
    double lo_ = 0, hi_ = 0; // lowest and highest value of the series
    QColor start_ = Qt::yellow, mid_ = Qt::red, end_ = Qt::blue;
    bool borders_ = false, smooth_ = false, gradient_ = true;
    int transparency_ = 0;
    int rotation_ = 360, elevation_ = 315, zoom_ = 70, depth_ = 50, timesZOrder_ = 3;
    double bottomMax_ = 12, depthMax_ = 6, leftMin_ = 0, leftMax_ = 20, leftInc_ = 2;
    int labelPt_ = 14;
    QTimer tipTimer_;
    QPoint tipPos_;
    QString tip_;
};
