#pragma once
// The 3D box of the surface view seen through the chart's camera: rotation about the vertical
// axis, elevation, zoom and the depth of the box. The projection has a mild perspective (the
// eye three box lengths away), so the walls show even from straight ahead, and it is fitted
// into a pixel rectangle, so the box with its labels fills the widget at the 70 % zoom.
#include <QPointF>
#include <QRectF>

namespace kv {

struct SurfaceCamera {
    int rotation = 360;    // the chart's 3D rotation in degrees: 0 and 360 look at the front
    int elevation = 315;   // 360 - the elevation bar's position: 315 looks down at 45 degrees
    int zoomPercent = 70;  // 70 fits the box into the area; 35 is half its size
    int depthPercent = 50; // depth of the box in percent of its length along x
};

struct SurfaceBox {
    double xMax = 12, zMax = 6; // bottom and depth axis maxima (their minima are 0)
    double yMin = 0, yMax = 20; // value axis range
};

class SurfaceProjection {
public:
    SurfaceProjection() = default;
    SurfaceProjection(const SurfaceBox &box, const SurfaceCamera &camera, const QRectF &area);

    // Axis values (x along the bottom axis, y the value, z along the depth axis) to pixels.
    QPointF map(double x, double y, double z) const;
    // Distance from the viewer along the line of sight: larger is farther.
    double depth(double x, double y, double z) const;
    // Squared distance on the floor plane from the eye to the point (x, z): cells farther
    // away are painted first.
    double floorDistance(double x, double z) const;
    // Whether the eye lies inside the box's half-space of each wall, so that the wall is seen
    // from within the box and lies behind everything in it.
    enum class Wall { Left, Right, Front, Back, Floor };
    bool seenFromInside(Wall w) const;
    // Projected length in pixels of one unit along x and along z on the floor, where shortest.
    double pixelsPerX() const;
    double pixelsPerZ() const;
    // Projected centre of the box.
    QPointF centre() const;
    const SurfaceBox &box() const { return box_; }

private:
    void world(double x, double y, double z, double &wx, double &wy, double &wz) const;
    SurfaceBox box_;
    double w_ = 1, h_ = 0.5, d_ = 0.5; // world size of the box
    double cosA_ = 1, sinA_ = 0, cosE_ = 1, sinE_ = 0;
    double scale_ = 1, ox_ = 0, oy_ = 0;
    double eyeX_ = 0, eyeY_ = 0, eyeZ_ = 0; // the eye in world units
};

} // namespace kv
