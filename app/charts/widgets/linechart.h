#pragma once
// Chart1: Br over sample number. The four series are plain data (kv::LineChartData); this
// widget draws them, reduced to a few points per pixel column, and handles the mouse zoom.
//
// Mouse: drag with the left button towards the lower right to zoom into the dragged
// rectangle; drag towards the upper left to undo the zoom. Both animate briefly.
#include "charts/chartaxis.h"
#include "charts/linefill.h"
#include "charts/widgets/chartpaint.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QTimer;

class LineChart : public QWidget {
    Q_OBJECT
public:
    explicit LineChart(QWidget *parent = nullptr);

    kv::ChartAxis *bottomAxis() { return &bottom_; }
    kv::ChartAxis *leftAxis() { return &left_; }
    const kv::ChartAxis *bottomAxis() const { return &bottom_; }
    const kv::ChartAxis *leftAxis() const { return &left_; }

    kv::LineChartData data;
    // Call after the series data or the axes changed from outside.
    void refresh() { update(); }
    // The background gradient; hidden, the panel is plain button face (exports hide it).
    bool gradientVisible = true;

    QLabel *Title = nullptr;  // "         Br, мТл": the caption of the value axis
    QLabel *Label1 = nullptr; // " N ", caption of the sample-number axis
    QLabel *Label2 = nullptr; // statistics label

    int marginLeft = 24, marginRight = 40, marginTop = 28, marginBottom = 16;
    // Pixels between the frame and the axis ends, so that a marker on an axis end shows whole
    // (the report sets it; the window draws its axis ends on the frame).
    int dataInset = 0;
    void setVerticalMargins(int top, int bottom);

    // Graph colour: Series2 fill; Series2 outline and Series1 line take its half-tone.
    void setGraphColor(const QColor &c);
    QColor graphColor() const { return graph_; }
    QColor series1Color() const { return chartpaintHalf_; }
    void setMeanColor(const QColor &c);
    QColor meanColor() const { return mean_; }

    // Zoom into a value rectangle (as a finished mouse zoom does) and undo it.
    void zoomTo(double x0, double x1, double y0, double y1, bool animate = false);
    void undoZoom(bool animate = false);
    bool isZoomed() const { return zoomed_; }

    // The area inside the axes where the series are drawn.
    QRect plotRect() const;
    // The label steps drawn at the present size and font (labels never overlap).
    double leftLabelStep() const;
    double bottomLabelStep() const;
    // The text of the hover tip last shown (for tests) and the tip for a widget position.
    QString tipAt(const QPoint &pos) const;
    QString lastTip() const { return lastTip_; }

signals:
    void zoomed();     // after a mouse zoom has been applied
    void undoneZoom(); // after a mouse undo-zoom has been applied

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    chartpaint::Ticks leftTicks(const QRect &plot) const;
    chartpaint::Ticks bottomTicks(const QRect &plot) const;
    struct Range {
        double x0, x1, y0, y1;
    };
    Range currentRange() const;
    void applyRange(const Range &r);
    void animateTo(const Range &to, bool zoomIn);
    // Value -> pixel mapping of the current axes, computed once per use.
    struct Geometry {
        QRect plot;
        double ax = 1, bx = 0, ay = 1, by = 0;
        double px(double x) const { return ax * x + bx; }
        double py(double y) const { return ay * y + by; }
    };
    Geometry geometry() const;
    void showTip();

    kv::ChartAxis bottom_{0, 100, 5};
    kv::ChartAxis left_{0, 20, 1};
    QColor graph_ = Qt::blue;
    QColor chartpaintHalf_;
    QColor mean_ = Qt::red;

    bool zoomed_ = false;
    Range beforeZoom_{0, 100, 0, 20};
    QTimer *anim_ = nullptr;
    Range animFrom_{}, animTo_{};
    int animStep_ = 0;
    bool animZoomIn_ = false;

    bool dragging_ = false;
    QPoint dragStart_, dragNow_;
    QTimer *tipTimer_ = nullptr;
    QPoint tipPos_;
    QString lastTip_;
};
