#pragma once
// Chart2: the samples of the table laid around a circle, and the dotted mean circle.
// Angle 0 lies to the right and angles grow counter-clockwise. The series are plain data
// (kv::PolarChartData); the drawing keeps a few points per angle step.
#include "charts/chartaxis.h"
#include "charts/polarfill.h"

#include <QColor>
#include <QWidget>

class QTimer;

class PolarChart : public QWidget {
    Q_OBJECT
public:
    explicit PolarChart(QWidget *parent = nullptr);

    kv::ChartAxis *radiusAxis() { return &radius_; } // the left axis
    const kv::ChartAxis *radiusAxis() const { return &radius_; }
    kv::ChartAxis *bottomAxis() { return &bottom_; } // hidden

    kv::PolarChartData data;
    void refresh() { update(); }
    // The background gradient; hidden, the panel is plain button face (exports hide it).
    bool gradientVisible = true;

    int marginLeft = 0, marginTop = 0, marginRight = 15, marginBottom = 0;
    double angleIncrement = 10;

    // Samples: line colour, marker fill and outline; the mean circle's colour.
    QColor sampleLine = QColor(0, 0, 128), sampleFill = Qt::blue, sampleOutline = QColor(0, 0, 128);
    QColor meanColor = Qt::red;
    bool markersVisible = true;

    // Mouse zoom is off on this chart: there is never a zoom to undo.
    void undoZoom() {}

    QPointF centre() const;
    double radiusPixels() const;
    // The radius label step drawn at the present size and font.
    double radiusLabelStep() const;
    QString tipAt(const QPoint &pos) const;
    QString lastTip() const { return lastTip_; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    QPointF pointAt(double angleDeg, double value) const;
    void showTip();

    kv::ChartAxis radius_{0, 20, 2};
    kv::ChartAxis bottom_{0, 100, 10};
    QTimer *tipTimer_ = nullptr;
    QPoint tipPos_;
    QString lastTip_;
};
