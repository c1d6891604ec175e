#pragma once
// The two-dimensional face of Chart3: Series5's isolines over the node grid, with the
// bottom axis along x and the left axis along z, mouse zoom and an after-draw hook.
#include "charts/chartaxis.h"
#include "charts/gridmap.h"
#include "charts/isolines.h"

#include <QWidget>
#include <functional>

class ContourPlot : public QWidget {
    Q_OBJECT
public:
    explicit ContourPlot(kv::ChartAxis *bottom, kv::ChartAxis *left, QWidget *parent = nullptr);

    // New nodes and levels: the isolines are traced again.
    void setMap(const kv::GridMapData &map);
    using Lines = std::array<std::vector<kv::IsoPolyline>, kv::kContourLevelCount>;
    const Lines &isolines() const { return lines_; }
    const kv::GridMapData &map() const { return map_; }

    void setMargins(const kv::Margins &m);
    kv::Margins margins() const { return margins_; }
    void setLabelPointSize(int pt);
    void setGradientVisible(bool on);
    bool gradientVisible() const { return gradient_; }
    bool zoomed() const { return zoomed_; }

    // Axis value -> pixel, for the level labels.
    QPointF toPixel(double x, double z) const;
    QRectF plotRect() const;

    // Zooms to the axis rectangle (what a drag does) and undoes it.
    void zoomTo(double x0, double x1, double z0, double z1);
    void undoZoom();

    std::function<void(QPainter &)> afterDraw; // Chart3AfterDraw

signals:
    void zoomedIn();
    void zoomUndone();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    kv::ChartAxis *bottom_, *left_;
    kv::GridMapData map_;
    Lines lines_;
    kv::Margins margins_;
    int labelPt_ = 8;
    bool gradient_ = true;
    bool zoomed_ = false;
    double saved_[4] = {0, 0, 0, 0};
    QPoint dragFrom_, dragTo_;
    bool dragging_ = false;
};
