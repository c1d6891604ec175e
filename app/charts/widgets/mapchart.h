#pragma once
// Chart3: contour and 3D surface maps over the sample grid, with the bars docked inside it:
// Panel3 (bottom: rotation, 3D zoom, colours), Panel13 (right: elevation), Panel17 (left: grid
// width, Y step) and Panel19 (top: grid length, X step).
#include "charts/chartaxis.h"
#include "charts/gridmap.h"

#include <QFrame>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollBar;
class QStackedWidget;
class ContourPlot;
class MapSurface;
class SpinBar;

// A colour panel of the 3D bar: a flat swatch that reports clicks.
class ColourPanel : public QFrame {
    Q_OBJECT
public:
    explicit ColourPanel(const QColor &c, QWidget *parent = nullptr);
    QColor colour() const { return colour_; }
    void setColour(const QColor &c);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QColor colour_;
};

class MapChart : public QWidget {
    Q_OBJECT
public:
    explicit MapChart(QWidget *parent = nullptr);

    // Axes as plain data: bottom along x, left along z (2D) or the values (3D), depth along z (3D).
    kv::ChartAxis bottomAxis{0, 12, 1};
    kv::ChartAxis leftAxis{0, 20, 2};
    kv::ChartAxis depthAxis{0, 6, 1};

    ContourPlot *contour = nullptr; // Series5
    MapSurface *surface = nullptr;  // Series6

    // Which series is active, and the chart's 2D/3D mode (the contour needs 2D, the surface 3D).
    void setSeries5Active(bool on);
    void setSeries6Active(bool on);
    bool series5Active() const { return series5Active_; }
    bool series6Active() const { return series6Active_; }
    void setThreeD(bool on);
    bool threeD() const { return threeD_; }
    void setAxisLabelPointSize(int pt);
    int axisLabelPointSize() const { return labelPt_; }
    void setMargins(const kv::Margins &m);
    kv::Margins margins() const;
    // The chart platform's undo-zoom: also clears the zoomed state.
    void undoZoom();
    bool zoomed() const;
    // Pushes the axis data to the drawing after the owner changed it.
    void axesChanged();
    // Nodes and levels of both series.
    void setMap(const kv::GridMapData &map);
    // Size the contour margins are computed from: the plot area between the docked bars.
    QSize plotSize() const;

    // ---- bars and their controls (designer names) --------------------------------------
    QWidget *Panel3 = nullptr, *Panel13 = nullptr, *Panel17 = nullptr, *Panel19 = nullptr;
    QScrollBar *ScrollBar1 = nullptr; // rotation -90..90
    QScrollBar *ScrollBar2 = nullptr; // elevation 0..90
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr;
    ColourPanel *Panel5 = nullptr, *Panel15 = nullptr, *Panel6 = nullptr;
    SpinBar *ScrollBar5 = nullptr; // grid width := 101 - position
    SpinBar *ScrollBar6 = nullptr; // grid length := position
    SpinBar *ScrollBar3 = nullptr; // coarse steps of the grid length
    SpinBar *ScrollBar8 = nullptr; // X step := position
    SpinBar *ScrollBar9 = nullptr; // Y step := 100 - position
    QLabel *Panel18 = nullptr, *Panel20 = nullptr, *Panel25 = nullptr, *Panel26 = nullptr;
    QLabel *Image6 = nullptr, *Image7 = nullptr, *Image8 = nullptr;
    QWidget *exportSpot = nullptr; // room on Panel3 for the chart's export buttons

private:
    void buildBars();
    QStackedWidget *stack_ = nullptr;
    bool series5Active_ = false;
    bool series6Active_ = true;
    bool threeD_ = true;
    int labelPt_ = 11;
    kv::Margins margins_;
};
