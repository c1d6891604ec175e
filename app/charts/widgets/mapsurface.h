#pragma once
// The three-dimensional face of Chart3: Series6 as a Q3DSurface in a window container.
// The surface is made on first use; where no OpenGL context can be made it shows a message
// in its place instead, and every setter keeps working on the stored state.
#include "charts/gridmap.h"

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

class QLabel;
class QWindow;
class QStackedLayout;
class Q3DSurface;
class QSurface3DSeries;

class MapSurface : public QWidget {
    Q_OBJECT
public:
    explicit MapSurface(QWidget *parent = nullptr);
    ~MapSurface() override;

    // Series6's nodes; the drawing catches up when the surface is shown.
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

    bool cellBorders() const { return borders_; }
    bool smoothPalette() const { return smooth_; }
    int transparencyPercent() const { return transparency_; }
    int rotation() const { return rotation_; }
    int elevation() const { return elevation_; }
    int zoomPercent() const { return zoom_; }
    int depthPercent() const { return depth_; }
    int timesZOrder() const { return timesZOrder_; }

    // Colour of a value on the scale between the series' lowest and highest value.
    static QColor scaleColour(double v, double lo, double hi, const QColor &end, const QColor &mid,
                              const QColor &start);

    // Treats OpenGL as missing (for checking the fallback where a context can be made).
    static inline bool assumeNoOpenGl = false;

    // True once the 3D graph exists; false where OpenGL is missing (the message shows then).
    bool ensureGraph();
    bool graphAvailable() const { return graph_ != nullptr; }
    // One frame of the surface as an image (empty without OpenGL).
    QImage renderImage(const QSize &size);
    // The value tip (ChartTool4): text of the last point picked under the mouse.
    QString lastTip() const { return tip_; }
    QWindow *graphWindow() const;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Catch up with the stored state; hidden surfaces wait until shown unless forced.
    void applyData(bool force = false);
    void applyLook(bool force = false);
    void applyCamera();
    void applyAxes();
    QImage cellTexture() const;

    Q3DSurface *graph_ = nullptr;
    QSurface3DSeries *series_ = nullptr;
    QWidget *container_ = nullptr;
    QLabel *message_ = nullptr;
    QStackedLayout *stack_ = nullptr;
    bool triedGraph_ = false;
    bool dataDirty_ = true;
    bool lookDirty_ = true;

    kv::GridMapData map_;
    double lo_ = 0, hi_ = 0; // lowest and highest value of the series
    QColor start_ = Qt::yellow, mid_ = Qt::red, end_ = Qt::blue;
    bool borders_ = false, smooth_ = false;
    int transparency_ = 0;
    int rotation_ = 360, elevation_ = 315, zoom_ = 70, depth_ = 50, timesZOrder_ = 3;
    double bottomMax_ = 12, depthMax_ = 6, leftMin_ = 0, leftMax_ = 20, leftInc_ = 2;
    int labelPt_ = 14;
    QTimer tipTimer_;
    QPoint tipPos_;
    QString tip_;
};
