#pragma once
// One frame of the 3D surface view as plane geometry: the walls behind the surface with their
// grid lines, the cells, and the axis labels placed so that none overlaps another or leaves the
// widget. The widget and every export paint the same frame.
#include "charts/surfacecells.h"
#include "charts/surfaceprojection.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace kv {

enum class SurfaceAxis { Value, Bottom, Depth };

struct SurfaceLabel {
    SurfaceAxis axis = SurfaceAxis::Value;
    double value = 0;
    QString text;
    QRectF rect;
    QPointF tick; // the point of its edge it labels
};

enum class SurfaceWallKind { Back, Side, Floor };

struct SurfaceWall {
    SurfaceWallKind kind = SurfaceWallKind::Back;
    std::array<QPointF, 4> corners{};
};

struct SurfaceLine {
    QPointF a, b;
};

struct SurfaceFrame {
    SurfaceProjection projection;
    std::vector<SurfaceWall> walls;         // back wall, side wall, floor
    std::vector<SurfaceLine> gridLines;     // on the walls, at the labelled values
    std::vector<SurfaceCell> cells;         // back to front
    std::vector<SurfaceLabel> labels;       // value, bottom and depth axis
    std::array<SurfaceLine, 3> axisEdges{}; // the edges the axes stand on, minimum to maximum
    double valueStep = 0, bottomStep = 0, depthStep = 0;
};

struct SurfaceFrameInput {
    SurfaceBox box;
    SurfaceCamera camera;
    double valueIncrement = 2; // the left axis increment; the drawn step may be wider
    bool smooth = false;
    double minCellPixels = 2.0; // blocks of cells smaller than this are painted as one
};

// Pixel size of a label's text in the font the widget draws with.
using TextSize = std::function<QSizeF(const QString &)>;

SurfaceFrame buildSurfaceFrame(const SurfaceGrid &grid, const SurfaceFrameInput &input, const QSizeF &size,
                               const TextSize &textSize);

// Axis label text: "##0.#" with a comma as decimal mark.
QString surfaceLabelText(double value);

// The round steps (1, 2 or 5 x 10^k) from the smallest one not below `desired`, widest last.
std::vector<double> roundSteps(double desired, double span);

// The multiples of `step` inside [min, max].
std::vector<double> ticksInside(double min, double max, double step);

} // namespace kv
