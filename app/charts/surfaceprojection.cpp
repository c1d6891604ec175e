#include "charts/surfaceprojection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kv {

namespace {

// Height of the box relative to its length: about the proportions of the chart area.
constexpr double kBoxHeight = 0.4;
constexpr double kFitZoom = 70.0;
constexpr double kEye = 4.0; // distance of the eye from the box's centre, in box lengths

} // namespace

SurfaceProjection::SurfaceProjection(const SurfaceBox &box, const SurfaceCamera &camera, const QRectF &area) : box_(box)
{
    if (!(box_.xMax > 0))
        box_.xMax = 1;
    if (!(box_.zMax > 0))
        box_.zMax = 1;
    if (!(box_.yMax > box_.yMin))
        box_.yMax = box_.yMin + 1;
    w_ = 1;
    h_ = kBoxHeight;
    d_ = std::clamp(camera.depthPercent, 1, 1000) / 100.0;
    // The longer of the two floor sides keeps the length 1, so a deep box does not outgrow the area.
    if (d_ > 1) {
        w_ /= d_;
        d_ = 1;
    }
    const double rad = std::numbers::pi / 180;
    const double a = double(camera.rotation % 360) * rad;
    const double e = std::clamp(360 - camera.elevation, 0, 90) * rad;
    cosA_ = std::cos(a);
    sinA_ = std::sin(a);
    cosE_ = std::cos(e);
    sinE_ = std::sin(e);
    // The eye on the line of sight through the centre, behind the screen: (0, sin e, -cos e)
    // turned back into the box's axes.
    const double ry = kEye * sinE_, rz = -kEye * cosE_;
    eyeX_ = -rz * sinA_;
    eyeZ_ = rz * cosA_;
    eyeY_ = ry;

    // Fit the eight corners at scale 1 into the area, then apply the zoom about its centre.
    scale_ = 1;
    ox_ = oy_ = 0;
    double minX = std::numeric_limits<double>::max(), maxX = -minX, minY = minX, maxY = -minX;
    for (int i = 0; i < 8; ++i) {
        const QPointF p = map(i & 1 ? box_.xMax : 0, i & 2 ? box_.yMax : box_.yMin, i & 4 ? box_.zMax : 0);
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    const double bw = std::max(maxX - minX, 1e-9), bh = std::max(maxY - minY, 1e-9);
    const double fit = std::max(1e-6, std::min(area.width() / bw, area.height() / bh));
    scale_ = fit * std::max(1, camera.zoomPercent) / kFitZoom;
    ox_ = area.center().x() - (minX + maxX) / 2 * scale_;
    oy_ = area.center().y() - (minY + maxY) / 2 * scale_;
}

void SurfaceProjection::world(double x, double y, double z, double &wx, double &wy, double &wz) const
{
    // Centred on the box, so that turning keeps it in place.
    wx = (x / box_.xMax - 0.5) * w_;
    wy = ((y - box_.yMin) / (box_.yMax - box_.yMin) - 0.5) * h_;
    wz = (z / box_.zMax - 0.5) * d_;
}

QPointF SurfaceProjection::map(double x, double y, double z) const
{
    double wx, wy, wz;
    world(x, y, z, wx, wy, wz);
    // Turn about the vertical axis, then tilt towards the viewer: farther points rise on screen.
    const double rx = wx * cosA_ + wz * sinA_;
    const double rz = -wx * sinA_ + wz * cosA_;
    const double sy = wy * cosE_ + rz * sinE_;
    const double f = kEye / (kEye + rz * cosE_ - wy * sinE_);
    return {ox_ + rx * f * scale_, oy_ - sy * f * scale_};
}

double SurfaceProjection::depth(double x, double y, double z) const
{
    double wx, wy, wz;
    world(x, y, z, wx, wy, wz);
    const double rz = -wx * sinA_ + wz * cosA_;
    return rz * cosE_ - wy * sinE_;
}

double SurfaceProjection::floorDistance(double x, double z) const
{
    double wx, wy, wz;
    world(x, box_.yMin, z, wx, wy, wz);
    return (wx - eyeX_) * (wx - eyeX_) + (wz - eyeZ_) * (wz - eyeZ_);
}

bool SurfaceProjection::seenFromInside(Wall w) const
{
    switch (w) {
    case Wall::Left:
        return eyeX_ > -w_ / 2;
    case Wall::Right:
        return eyeX_ < w_ / 2;
    case Wall::Front:
        return eyeZ_ > -d_ / 2;
    case Wall::Back:
        return eyeZ_ < d_ / 2;
    case Wall::Floor:
        return eyeY_ > -h_ / 2;
    }
    return false;
}

double SurfaceProjection::pixelsPerX() const
{
    double best = std::numeric_limits<double>::max();
    for (double z : {0.0, box_.zMax - 1})
        for (double x : {0.0, box_.xMax - 1}) {
            const QPointF d = map(x + 1, box_.yMin, z) - map(x, box_.yMin, z);
            best = std::min(best, std::hypot(d.x(), d.y()));
        }
    return best;
}

double SurfaceProjection::pixelsPerZ() const
{
    double best = std::numeric_limits<double>::max();
    for (double z : {0.0, box_.zMax - 1})
        for (double x : {0.0, box_.xMax - 1}) {
            const QPointF d = map(x, box_.yMin, z + 1) - map(x, box_.yMin, z);
            best = std::min(best, std::hypot(d.x(), d.y()));
        }
    return best;
}

QPointF SurfaceProjection::centre() const
{
    return map(box_.xMax / 2, (box_.yMin + box_.yMax) / 2, box_.zMax / 2);
}

} // namespace kv
