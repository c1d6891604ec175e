#pragma once
// The 3D box of the surface view seen through the chart's camera: rotation about the vertical
// axis, elevation, zoom and the depth of the box. The projection is orthographic and fitted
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
    // Change of depth for one unit along x and along z (the sign says which way is back).
    double depthPerX() const { return dDepthX_; }
    double depthPerZ() const { return dDepthZ_; }
    // Projected length in pixels of one unit along x and along z, at the floor.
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
    double dDepthX_ = 0, dDepthZ_ = 0;
};

} // namespace kv
