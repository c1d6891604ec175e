#pragma once
// The two-dimensional face of Chart3: Series5's isolines over the node grid, with the
// bottom axis along x and the left axis along z, mouse zoom and an after-draw hook.
#include "charts/chartaxis.h"
#include "charts/gridmap.h"
#include "charts/isolines.h"

#include <QFont>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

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

    // The frame and the axis labels as drawn: round steps, no two labels closer than a few
    // pixels, none past the widget's edge.
    struct AxisLabel {
        QString text;
        QRectF box;
    };
    struct AxisLayout {
        QRectF plot;
        std::vector<AxisLabel> bottom, left;
        std::vector<double> bottomAt, leftAt; // label positions in pixels, for the grid lines
    };
    const AxisLayout &axisLayout() const;
    QFont axisFont() const;

    // The level labels that fit: each isoline offers its third vertex, a label is drawn where
    // its box stays inside the frame and clear of those drawn before it (in level order).
    struct LevelLabel {
        int level = 0;
        QString text;
        QPointF at; // the text's baseline start
        QRectF box;
    };
    // `device` measures the text as it will be drawn (a PDF page, a picture); the screen's
    // measure when null.
    std::vector<LevelLabel> levelLabels(const QFont &font, QChar decimalPoint,
                                        const QPaintDevice *device = nullptr) const;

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
    AxisLayout computeAxisLayout() const;
    QPointF pixelIn(const QRectF &plot, double x, double z) const;
    struct LayoutKey {
        QSize size;
        kv::Margins margins;
        int labelPt;
        double xMin, xMax, xInc, zMin, zMax, zInc;
        bool operator==(const LayoutKey &) const = default;
    };
    mutable std::optional<LayoutKey> layoutKey_;
    mutable AxisLayout layout_;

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
