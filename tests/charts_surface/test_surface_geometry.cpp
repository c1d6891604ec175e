// The surface's plane geometry: which cells are drawn (holes stay holes, cells beyond the box
// are cut flat at it), in which order, merged where they are smaller than a pixel, inside the
// box; and the axis labels.
#include "charts/gridmap.h"
#include "charts/surfaceframe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

using kv::SurfaceFrame;

// A table of `samples` rows (value 5 + k mod 10), with the rows in `gaps` as separators.
kv::SampleTable table(int samples, const std::set<int> &gaps = {}, double base = 5)
{
    kv::SampleTable t;
    // Samples start at table row 2, so k samples need k + 2 rows and sample k sits in row k + 2.
    t.setRowCount(samples + 2);
    for (int k = 0; k < samples; ++k) {
        if (gaps.count(k)) {
            t.setSeparatorRow(k + 2);
            continue;
        }
        // The modulo binds first, so with the default base sample 13 is 5 + 3 * 0.5 and is stored
        // as "6,5". The cells use a decimal comma, hence the replacement.
        const QString v = QString::number(base + k % 10 * 0.5).replace(u'.', u',');
        t.setSampleRow(k + 2, u"12:00:00", v);
    }
    return t;
}

kv::SurfaceGrid gridOf(const kv::GridMapData &m)
{
    return {m.length, m.width, kv::denseGrid(m)};
}

kv::SurfaceGrid gridOf(const kv::SampleTable &t, int length, int width)
{
    // The fill needs a variable for the mean; nothing here reads it afterwards.
    double mean = 0;
    return gridOf(kv::fillGridMap(t, {length, width, false, false}, mean));
}

// Text measured as 8 pixels a character, 19 high: about the 14-point labels of the surface.
QSizeF fakeText(const QString &t)
{
    return QSizeF(8.0 * t.size(), 19);
}

// Builds one frame with the box taken from the grid size and a value axis from 0 to yMax. Tests
// that need other merging pass minCellPixels; 0 turns merging off.
SurfaceFrame frameOf(const kv::SurfaceGrid &g, kv::SurfaceCamera cam, QSizeF size, double minCellPixels = 1.0,
                     double yMax = 20)
{
    kv::SurfaceFrameInput in;
    in.box = {double(g.length), double(g.width), 0, yMax};
    in.camera = cam;
    in.minCellPixels = minCellPixels;
    return kv::buildSurfaceFrame(g, in, size, fakeText);
}

// The first entry, rotation 360 and elevation 315, is the usual camera that the label test treats
// apart. The others turn the floor to other sides, so that a drawing order that suits only one of
// them fails.
const kv::SurfaceCamera kCameras[] = {{360, 315, 70, 50}, {30, 300, 70, 50},  {-60, 340, 85, 25},
                                      {90, 315, 70, 50},  {-90, 270, 70, 50}, {360, 360, 70, 50}};

// Both ends are included because a cell from x0 to x1 has nodes at each end. For a merged cell
// this also visits the nodes inside it, so a hole swallowed by merging is found as well.
bool touchesMissing(const kv::SurfaceGrid &g, const kv::SurfaceCell &c)
{
    for (int x = c.x0; x <= c.x1; ++x)
        for (int z = c.z0; z <= c.z1; ++z)
            if (std::isnan(g.at(x, z)))
                return true;
    return false;
}

// The cells a frame draws, each once however many pieces it is painted in.
std::set<std::array<int, 4>> drawnCells(const SurfaceFrame &f)
{
    std::set<std::array<int, 4>> cells;
    for (const kv::SurfaceCell &c : f.cells)
        cells.insert({c.x0, c.z0, c.x1, c.z1});
    return cells;
}

bool convexOnScreen(const kv::SurfaceCell &c)
{
    int sign = 0;
    for (int i = 0; i < c.count; ++i) {
        const QPointF a = c.points[size_t((i + 1) % c.count)] - c.points[size_t(i)];
        const QPointF b = c.points[size_t((i + 2) % c.count)] - c.points[size_t((i + 1) % c.count)];
        const double cross = a.x() * b.y() - a.y() * b.x();
        if (std::abs(cross) > 1e-6) {
            if (sign && (cross > 0) != (sign > 0))
                return false;
            sign = cross > 0 ? 1 : -1;
        }
    }
    return true;
}

// Counts the single cells whose four corner nodes all have values. Nodes run from 0 to length and
// 0 to width, one more than the cells each way, so x + 1 and z + 1 stay in the grid.
int completeCells(const kv::SurfaceGrid &g)
{
    int n = 0;
    for (int x = 0; x < g.length; ++x)
        for (int z = 0; z < g.width; ++z)
            n += !std::isnan(g.at(x, z)) && !std::isnan(g.at(x + 1, z)) && !std::isnan(g.at(x, z + 1)) &&
                 !std::isnan(g.at(x + 1, z + 1));
    return n;
}

QRectF boxBounds(const kv::SurfaceProjection &p)
{
    // The limits start inverted, so the first corner mapped replaces all four.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    const kv::SurfaceBox &b = p.box();
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose an end on each axis, so 0 to 7 visit all eight corners: i = 5
        // gives xMax, yMin, zMax. The half pixel added to the result allows for rounding in the
        // projection.
        const QPointF q = p.map(i & 1 ? b.xMax : 0, i & 2 ? b.yMax : b.yMin, i & 4 ? b.zMax : 0);
        x0 = std::min(x0, q.x());
        y0 = std::min(y0, q.y());
        x1 = std::max(x1, q.x());
        y1 = std::max(y1, q.y());
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1)).adjusted(-0.5, -0.5, 0.5, 0.5);
}

} // namespace

TEST(SurfaceHoles, NoDrawnCellTouchesAMissingNode)
{
    const struct {
        const char *name;
        kv::SampleTable table;
        int length, width;
        int missingNodes; // how many nodes the fill leaves out, so the case shows what it claims
    } cases[] = {
        {"separator row", table(36, {7}), 12, 3, 1},
        {"nodes past the end", table(20), 12, 3, 52 - 20 - 7},
        {"first node", table(36, {0}), 12, 3, 4},                     // (0,0), its closing node, (12,0), the corner
        {"whole missing grid row", table(36, {9, 10, 11}), 12, 3, 4}, // and its closing node
        {"grid larger than the data", table(100), 40, 16, 41 * 17 - 100 - 7},
        {"missing rows in a merged grid", table(99 * 999, {5000, 5001, 5002, 70000}), 999, 99, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const kv::SurfaceGrid g = gridOf(c.table, c.length, c.width);
        int missing = 0;
        for (double v : g.values)
            missing += std::isnan(v);
        EXPECT_EQ(missing, c.missingNodes);
        for (const kv::SurfaceCamera &cam : kCameras)
            for (double minPx : {0.0, 1.0, 40.0}) {
                const SurfaceFrame f = frameOf(g, cam, {625, 282}, minPx);
                for (const kv::SurfaceCell &cell : f.cells)
                    ASSERT_FALSE(touchesMissing(g, cell))
                        << "cell " << cell.x0 << "," << cell.z0 << " to " << cell.x1 << "," << cell.z1;
                if (minPx == 0.0) { // unmerged: every complete cell is there, so holes are only holes
                    EXPECT_EQ(int(drawnCells(f).size()), completeCells(g));
                }
            }
    }
}

TEST(SurfaceHoles, CellsBeyondTheBoxAreCutFlatAtItsTopOrFloor)
{
    // One cell over (0,0)-(1,1) in a box from 0 to 20. Areas are on the floor plane: the pieces
    // cover the whole cell, and those beyond the box lie flat on its top or floor.
    const double nan = std::nan("");
    const struct {
        const char *name;
        std::array<double, 4> corners; // (0,0), (1,0), (1,1), (0,1)
        int pieces;                    // -1: any number of pieces
        double top, floor;             // floor area of the pieces flat at 20 and at 0
    } cases[] = {
        {"inside the box", {5, 10, 15, 8}, 1, 0, 0},
        {"on the top", {20, 20, 20, 20}, 1, 1, 0},
        {"all above the top", {45, 30, 45, 99}, -1, 1, 0},
        {"one half above", {10, 30, 30, 10}, -1, 0.5, 0},
        {"all below the floor", {-5, -5, -1, -9}, -1, 0, 1},
        {"a peak and a pit in one plane", {40, 10, -20, 10}, -1, 2.0 / 9, 2.0 / 9},
        {"a missing corner among peaks", {nan, 45, 45, 45}, 0, 0, 0},
    };
    auto area = [](const kv::SurfacePiece &p) {
        double a = 0;
        for (int i = 0; i < p.count; ++i) {
            const kv::SurfacePoint &u = p.points[size_t(i)], &v = p.points[size_t((i + 1) % p.count)];
            a += u.x * v.z - v.x * u.z;
        }
        return std::abs(a) / 2;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::array<kv::SurfacePoint, 4> corners{
            {{0, c.corners[0], 0}, {1, c.corners[1], 0}, {1, c.corners[2], 1}, {0, c.corners[3], 1}}};
        kv::SurfacePiece pieces[kv::kMaxCellPieces];
        const int n = kv::cutCellToBox(corners, 0, 20, pieces);
        if (c.pieces >= 0) {
            EXPECT_EQ(n, c.pieces);
        }
        ASSERT_LE(n, kv::kMaxCellPieces);
        double total = 0, top = 0, floor = 0;
        for (int i = 0; i < n; ++i) {
            const kv::SurfacePiece &p = pieces[i];
            ASSERT_GE(p.count, 3);
            bool atTop = true, atFloor = true;
            for (int k = 0; k < p.count; ++k) {
                const kv::SurfacePoint &q = p.points[size_t(k)];
                EXPECT_GE(q.y, 0);
                EXPECT_LE(q.y, 20);
                EXPECT_TRUE(q.x >= 0 && q.x <= 1 && q.z >= 0 && q.z <= 1);
                atTop = atTop && q.y == 20;
                atFloor = atFloor && q.y == 0;
            }
            total += area(p);
            top += atTop ? area(p) : 0;
            floor += atFloor ? area(p) : 0;
        }
        EXPECT_NEAR(total, n ? 1 : 0, 1e-9);
        EXPECT_NEAR(top, c.top, 1e-9);
        EXPECT_NEAR(floor, c.floor, 1e-9);
    }
}

TEST(SurfaceCells, NothingLeavesTheBox)
{
    // Values far above and below the value axis are cut at its ends, not drawn over the labels,
    // and not left out: only a missing node makes a hole. A peak keeps its own colour.
    kv::SampleTable t = table(36, {}, -20);
    for (int k = 0; k < 36; k += 3)
        t.setSampleRow(k + 2, u"12:00:00", u"45,5");
    const kv::SurfaceGrid g = gridOf(t, 12, 3);
    for (const kv::SurfaceCamera &cam : kCameras) {
        const SurfaceFrame f = frameOf(g, cam, {625, 282});
        const QRectF box = boxBounds(f.projection);
        EXPECT_EQ(int(drawnCells(f).size()), completeCells(g));
        EXPECT_TRUE(
            std::any_of(f.cells.begin(), f.cells.end(), [](const kv::SurfaceCell &c) { return c.value == 45.5; }));
        for (const kv::SurfaceCell &c : f.cells) {
            ASSERT_GE(c.count, 3);
            EXPECT_TRUE(convexOnScreen(c)) << "a folded piece at " << c.x0 << "," << c.z0;
            for (int i = 0; i < c.count; ++i)
                ASSERT_TRUE(box.contains(c.points[size_t(i)]))
                    << cam.rotation << " " << c.points[size_t(i)].x() << "," << c.points[size_t(i)].y();
        }
    }
}

TEST(SurfaceCells, BackToFrontAndMergedBelowAPixel)
{
    const kv::SurfaceGrid small = gridOf(table(36), 12, 3);
    for (const kv::SurfaceCamera &cam : kCameras) {
        const SurfaceFrame f = frameOf(small, cam, {625, 282});
        // Of two neighbours, the one farther from the eye along the floor is painted first, all
        // its pieces before any of the other's.
        std::map<std::pair<int, int>, std::pair<size_t, size_t>> order; // first and last piece
        for (size_t i = 0; i < f.cells.size(); ++i) {
            auto [it, fresh] = order.try_emplace({f.cells[i].x0, f.cells[i].z0}, i, i);
            it->second.second = i;
        }
        for (const auto &[xz, span] : order)
            for (const auto &[dx, dz] : {std::pair{1, 0}, std::pair{0, 1}}) {
                auto it = order.find({xz.first + dx, xz.second + dz});
                if (it == order.end())
                    continue;
                const double d0 = f.projection.floorDistance(xz.first + 0.5, xz.second + 0.5);
                const double d1 = f.projection.floorDistance(it->first.first + 0.5, it->first.second + 0.5);
                if (std::abs(d0 - d1) < 1e-12)
                    continue;
                const size_t farLast = d0 > d1 ? span.second : it->second.second;
                const size_t nearFirst = d0 > d1 ? it->second.first : span.first;
                EXPECT_LT(farLast, nearFirst)
                    << "rotation " << cam.rotation << " cell " << xz.first << "," << xz.second;
            }
    }

    // The largest grid at the form size: blocks of cells, each at least a pixel, covering it all.
    const kv::SurfaceGrid big = gridOf(table(999 * 99), 999, 99);
    kv::SurfaceCamera cam;
    cam.depthPercent = kv::depthPercentFor(99, 999, 50);
    const SurfaceFrame f = frameOf(big, cam, {625, 282});
    EXPECT_LT(f.cells.size(), size_t(999 * 99 / 4));
    long covered = 0;
    for (const auto &c : drawnCells(f))
        covered += long(c[2] - c[0]) * (c[3] - c[1]);
    EXPECT_EQ(covered, 999L * 99);
    // The blocks (but the last, shorter one of a row or column) are at least a pixel on screen.
    int bx = 0, bz = 0;
    for (const kv::SurfaceCell &c : f.cells) {
        bx = std::max(bx, c.x1 - c.x0);
        bz = std::max(bz, c.z1 - c.z0);
    }
    EXPECT_GT(bx, 1);
    EXPECT_GE(f.projection.pixelsPerX() * bx, 1.0);
    EXPECT_GE(f.projection.pixelsPerZ() * bz, 1.0);
}

TEST(SurfaceAxes, RoundStepsInsideTheRange)
{
    // The series goes on to the first step that reaches the second argument: 12 ends at 20, and 20
    // ends at 20 itself.
    EXPECT_EQ(kv::roundSteps(1, 12), (std::vector<double>{1, 2, 5, 10, 20}));
    EXPECT_EQ(kv::roundSteps(2, 20), (std::vector<double>{2, 5, 10, 20}));
    EXPECT_EQ(kv::roundSteps(0.02, 0.05), (std::vector<double>{0.02, 0.05}));
    EXPECT_EQ(kv::ticksInside(0, 999, 200), (std::vector<double>{0, 200, 400, 600, 800}));
    // Ticks are multiples of the step, not counted from the low end: -3 to 7 by 5 gives 0 and 5,
    // not -3, 2 and 7.
    EXPECT_EQ(kv::ticksInside(-3, 7, 5), (std::vector<double>{0, 5}));
    EXPECT_EQ(kv::surfaceLabelText(7.5), QStringLiteral("7,5"));
    EXPECT_EQ(kv::surfaceLabelText(20), QStringLiteral("20"));
}

TEST(SurfaceAxes, LabelsKeepApartInsideTheWidgetWithRoundSteps)
{
    auto round = [](double s) {
        // Divides by the power of ten below s, so 200 becomes 2. The 1e-9 helps when the logarithm
        // of an exact power falls just short of a whole number, which would give 10 instead of 1.
        const double m = s / std::pow(10.0, std::floor(std::log10(s) + 1e-9));
        return std::abs(m - 1) < 1e-9 || std::abs(m - 2) < 1e-9 || std::abs(m - 5) < 1e-9;
    };
    const struct {
        int length, width, depth;
    } grids[] = {{12, 3, 25}, {12, 6, 50}, {15, 6, 40}, {40, 16, 40}, {999, 99, 10}, {2, 99, 50}};
    for (const auto &gr : grids)
        for (QSizeF size : {QSizeF(625, 282), QSizeF(1259, 880)})
            for (kv::SurfaceCamera cam : kCameras) {
                cam.depthPercent = gr.depth;
                // A flat surface is enough here, with one value for each of the (length + 1) *
                // (width + 1) nodes.
                const kv::SurfaceGrid g{gr.length, gr.width,
                                        std::vector<double>(size_t(gr.length + 1) * size_t(gr.width + 1), 10.0)};
                const SurfaceFrame f = frameOf(g, cam, size, 1.0);
                SCOPED_TRACE(testing::Message() << gr.length << "x" << gr.width << " at " << size.width() << " rot "
                                                << cam.rotation << " elev " << cam.elevation);
                const QRectF widget(QPointF(0, 0), size);
                for (size_t i = 0; i < f.labels.size(); ++i) {
                    const kv::SurfaceLabel &a = f.labels[i];
                    EXPECT_TRUE(widget.contains(a.rect)) << a.text.toStdString();
                    // Growing one rectangle by a pixel demands a visible gap, not just labels that
                    // do not overlap.
                    for (size_t j = i + 1; j < f.labels.size(); ++j)
                        EXPECT_FALSE(a.rect.adjusted(-1, -1, 1, 1).intersects(f.labels[j].rect))
                            << a.text.toStdString() << " and " << f.labels[j].text.toStdString();
                }
                for (double s : {f.valueStep, f.bottomStep, f.depthStep})
                    EXPECT_TRUE(round(s)) << s;
                std::map<kv::SurfaceAxis, int> perAxis;
                for (const kv::SurfaceLabel &l : f.labels) {
                    ++perAxis[l.axis];
                    const double max = l.axis == kv::SurfaceAxis::Value    ? 20
                                       : l.axis == kv::SurfaceAxis::Bottom ? gr.length
                                                                           : gr.width;
                    EXPECT_GE(l.value, 0);
                    EXPECT_LE(l.value, max);
                }
                // From the usual camera every axis long enough for three labels keeps at least two.
                if (cam.rotation == 360 && cam.elevation == 315) {
                    // Indexing the map gives 0 for an axis without labels, so such an axis fails
                    // here as a count.
                    EXPECT_GE(perAxis[kv::SurfaceAxis::Value], 3);
                    EXPECT_GE(perAxis[kv::SurfaceAxis::Bottom], 2);
                    // 19 is the label height from fakeText, so the depth axis must be longer than
                    // three labels, 57 pixels, before two are demanded.
                    if (f.projection.pixelsPerZ() * gr.width > 3 * 19)
                        EXPECT_GE(perAxis[kv::SurfaceAxis::Depth], 2);
                    else
                        EXPECT_GE(perAxis[kv::SurfaceAxis::Depth], 1);
                }
            }
}

namespace {

// Whether a rectangle and the box's outline on screen (the hull of its corners) overlap: they
// do unless some edge normal of either separates them.
bool overlapsBox(const QRectF &r, const kv::SurfaceProjection &p)
{
    const kv::SurfaceBox &b = p.box();
    std::vector<QPointF> c;
    for (int i = 0; i < 8; ++i)
        c.push_back(p.map(i & 1 ? b.xMax : 0, i & 2 ? b.yMax : b.yMin, i & 4 ? b.zMax : 0));
    std::vector<QPointF> axes = {{1, 0}, {0, 1}};
    for (size_t i = 0; i < c.size(); ++i)
        for (size_t j = i + 1; j < c.size(); ++j)
            axes.push_back({c[j].y() - c[i].y(), c[i].x() - c[j].x()}); // every pair holds the hull's edges
    const QPointF rc[] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
    for (const QPointF &a : axes) {
        const double len = std::hypot(a.x(), a.y());
        if (len < 1e-9)
            continue;
        double r0 = 1e300, r1 = -1e300, h0 = 1e300, h1 = -1e300;
        for (const QPointF &q : rc) {
            r0 = std::min(r0, QPointF::dotProduct(q, a) / len);
            r1 = std::max(r1, QPointF::dotProduct(q, a) / len);
        }
        for (const QPointF &q : c) {
            h0 = std::min(h0, QPointF::dotProduct(q, a) / len);
            h1 = std::max(h1, QPointF::dotProduct(q, a) / len);
        }
        if (r0 >= h1 - 0.5 || r1 <= h0 + 0.5)
            return false;
    }
    return true;
}

// The box's outline on screen: the convex hull of its corners.
std::vector<QPointF> outlineOf(const kv::SurfaceProjection &p)
{
    const kv::SurfaceBox &b = p.box();
    std::vector<QPointF> c;
    for (int i = 0; i < 8; ++i)
        c.push_back(p.map(i & 1 ? b.xMax : 0, i & 2 ? b.yMax : b.yMin, i & 4 ? b.zMax : 0));
    // Gift wrapping from the leftmost corner.
    std::vector<QPointF> hull;
    size_t start = 0;
    for (size_t i = 1; i < c.size(); ++i)
        if (c[i].x() < c[start].x())
            start = i;
    size_t cur = start;
    do {
        hull.push_back(c[cur]);
        size_t next = (cur + 1) % c.size();
        for (size_t i = 0; i < c.size(); ++i) {
            const QPointF u = c[next] - c[cur], v = c[i] - c[cur];
            const double cross = u.x() * v.y() - u.y() * v.x();
            if (cross < 0 || (cross == 0 && QPointF::dotProduct(v, v) > QPointF::dotProduct(u, u)))
                next = i;
        }
        cur = next;
    } while (cur != start && hull.size() <= c.size());
    return hull;
}

double pointToSegment(QPointF q, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = QPointF::dotProduct(d, d);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(q - a, d) / len2, 0.0, 1.0) : 0;
    const QPointF e = a + d * t - q;
    return std::hypot(e.x(), e.y());
}

// Distance between a rectangle and a convex outline that it does not overlap.
double rectToOutline(const QRectF &r, const std::vector<QPointF> &hull)
{
    const QPointF rc[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    double best = 1e300;
    for (size_t i = 0; i < hull.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            best = std::min(best, pointToSegment(rc[k], hull[i], hull[(i + 1) % hull.size()]));
            best = std::min(best, pointToSegment(hull[i], rc[k], rc[(k + 1) % 4]));
        }
    return best;
}

} // namespace

TEST(SurfaceAxes, LabelsFollowTheirEdgesTurnedAndZoomed)
{
    // The six cameras and turned, tilted and zoomed ones: every label stands beside the point of
    // the edge it labels, off the box, in the order of its axis; labels of one axis side by side
    // keep a digit's width (8) apart; an axis whose edge shows long on screen keeps two labels.
    std::vector<kv::SurfaceCamera> cameras(std::begin(kCameras), std::end(kCameras));
    for (kv::SurfaceCamera c : {kv::SurfaceCamera{45, 315, 70, 50},
                                {45, 315, 50, 50},
                                {-45, 330, 40, 50},
                                {30, 300, 100, 50},
                                {-75, 290, 60, 50},
                                {60, 345, 35, 50},
                                {20, 355, 55, 50}})
        cameras.push_back(c);
    const struct {
        int length, width, depth;
    } grids[] = {{12, 3, 25}, {12, 6, 50}, {40, 16, 40}, {999, 99, 10}};
    for (const auto &gr : grids)
        for (QSizeF size : {QSizeF(625, 282), QSizeF(1259, 880)})
            for (kv::SurfaceCamera cam : cameras) {
                cam.depthPercent = gr.depth;
                const kv::SurfaceGrid g{gr.length, gr.width,
                                        std::vector<double>(size_t(gr.length + 1) * size_t(gr.width + 1), 10.0)};
                const SurfaceFrame f = frameOf(g, cam, size, 1.0);
                SCOPED_TRACE(testing::Message()
                             << gr.length << "x" << gr.width << " at " << size.width() << " rot " << cam.rotation
                             << " elev " << cam.elevation << " zoom " << cam.zoomPercent);
                const QRectF widget(QPointF(0, 0), size);
                const std::vector<QPointF> outline = outlineOf(f.projection);
                std::map<kv::SurfaceAxis, int> perAxis;
                for (size_t i = 0; i < f.labels.size(); ++i) {
                    const kv::SurfaceLabel &a = f.labels[i];
                    ++perAxis[a.axis];
                    EXPECT_TRUE(widget.contains(a.rect)) << a.text.toStdString();
                    EXPECT_FALSE(overlapsBox(a.rect, f.projection)) << a.text.toStdString();
                    // Close to the box and across from its tick along the edge (slid at most a
                    // label's length), not in a row or column of its own.
                    const kv::SurfaceLine &edge = f.axisEdges[size_t(a.axis)];
                    const double dist = rectToOutline(a.rect, outline);
                    EXPECT_LE(dist, 16) << a.text.toStdString();
                    const QPointF d = edge.b - edge.a;
                    const double len = std::hypot(d.x(), d.y());
                    if (len > 1) {
                        const QPointF u = d / len;
                        const double along = std::abs(QPointF::dotProduct(a.rect.center() - a.tick, u));
                        EXPECT_LE(along, std::abs(u.x()) * a.rect.width() + std::abs(u.y()) * a.rect.height() + 1)
                            << a.text.toStdString();
                    }
                    for (size_t j = i + 1; j < f.labels.size(); ++j) {
                        const kv::SurfaceLabel &b = f.labels[j];
                        if (b.axis != a.axis)
                            continue;
                        EXPECT_FALSE(a.rect.adjusted(-4, -1, 4, 1).intersects(b.rect.adjusted(-4, -1, 4, 1)))
                            << a.text.toStdString() << " touches " << b.text.toStdString();
                        const QPointF u = edge.b - edge.a;
                        EXPECT_EQ(a.value < b.value, QPointF::dotProduct(a.rect.center() - b.rect.center(), u) < 0)
                            << a.text.toStdString() << " and " << b.text.toStdString() << " out of order";
                    }
                }
                for (size_t k = 0; k < 3; ++k) {
                    const kv::SurfaceLine &e = f.axisEdges[k];
                    const QPointF d = e.b - e.a;
                    const QRectF roomy = widget.adjusted(30, 30, -30, -30); // room for labels on every side
                    if (std::hypot(d.x(), d.y()) >= 60 && roomy.contains(e.a) && roomy.contains(e.b)) {
                        EXPECT_GE(perAxis[kv::SurfaceAxis(k)], 2) << "axis " << k;
                    }
                }
            }
}
