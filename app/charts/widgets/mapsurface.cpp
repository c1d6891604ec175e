#include "charts/widgets/mapsurface.h"

#include <Q3DSurface>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QStackedLayout>
#include <QToolTip>
#include <QTouch3DInputHandler>
#include <cmath>

namespace {

// The platform's 100 % camera zoom fits the graph; the chart's 3D zoom of 70 % means that fit.
// The surface then fills the chart's area as the chart platform draws it.
constexpr double kCameraPerZoomPercent = 100.0 / 70.0 * 1.3;
// Axis labels: the graph draws label text at a fixed share of its scene, so the font is
// scaled up to come out near the chart's point size on the screen.
constexpr int kLabelFontScale = 4;
const QColor kHoleColour = Qt::white;

bool openGlAvailable()
{
    // The offscreen and minimal platforms have no windowing GL: the 3D graph would crash there.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    QOpenGLContext ctx;
    return ctx.create() && ctx.isValid();
}

// Label step widened so that at most about a dozen labels share an axis.
int segmentsFor(double span, double increment)
{
    double step = increment > 0 ? increment : 1;
    while (span / step > 12)
        step *= span / step > 60 ? 5 : 2;
    return std::max(1, int(std::ceil(span / step - 1e-9)));
}

} // namespace

MapSurface::MapSurface(QWidget *parent) : QWidget(parent)
{
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("surfaceMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setText(QStringLiteral("3D-поверхность недоступна: не удалось создать контекст OpenGL.\n"
                                     "Контурные диаграммы и остальные виды работают."));
    message_->setStyleSheet(QStringLiteral("background: white; color: black;"));
    stack_->addWidget(message_);
    tipTimer_.setSingleShot(true);
    tipTimer_.setInterval(250);
    connect(&tipTimer_, &QTimer::timeout, this, [this] {
        if (graph_)
            graph_->scene()->setSelectionQueryPosition(tipPos_);
    });
}

MapSurface::~MapSurface() = default;

QWindow *MapSurface::graphWindow() const
{
    return graph_;
}

bool MapSurface::ensureGraph()
{
    if (triedGraph_)
        return graph_ != nullptr;
    triedGraph_ = true;
    if (assumeNoOpenGl || !openGlAvailable())
        return false;
    graph_ = new Q3DSurface;
    if (!graph_->hasContext()) {
        delete graph_;
        graph_ = nullptr;
        return false;
    }
    container_ = QWidget::createWindowContainer(graph_, this);
    container_->setObjectName(QStringLiteral("surfaceContainer"));
    container_->setMinimumSize(1, 1);
    stack_->addWidget(container_);
    stack_->setCurrentWidget(container_);

    series_ = new QSurface3DSeries;
    series_->setItemLabelFormat(QStringLiteral("@yLabel"));
    series_->setMeshSmooth(false);
    series_->setFlatShadingEnabled(false);
    graph_->addSeries(series_);
    graph_->setShadowQuality(QAbstract3DGraph::ShadowQualityNone);
    graph_->setSelectionMode(QAbstract3DGraph::SelectionItem);
    graph_->setOrthoProjection(false);

    Q3DTheme *theme = graph_->activeTheme();
    theme->setType(Q3DTheme::ThemeQt);
    theme->setWindowColor(QColor(200, 200, 200));
    theme->setBackgroundColor(kHoleColour);
    theme->setLabelTextColor(Qt::black);
    theme->setLabelBackgroundEnabled(false);
    theme->setLabelBorderEnabled(false);
    theme->setGridLineColor(QColor(192, 192, 192));
    // The colour of a cell is its value's colour on the scale: full ambient light and no
    // directional light, so no shading or specular glare shifts a colour towards another value.
    theme->setAmbientLightStrength(1.0f);
    theme->setLightStrength(0.0f);
    theme->setHighlightLightStrength(0.0f);

    // Rotation and zoom belong to the bars and buttons; the mouse only picks points for the tip.
    if (auto *h = qobject_cast<Q3DInputHandler *>(graph_->activeInputHandler())) {
        h->setRotationEnabled(false);
        h->setZoomEnabled(false);
        h->setSelectionEnabled(false);
    }
    graph_->installEventFilter(this);
    connect(series_, &QSurface3DSeries::selectedPointChanged, this, [this](const QPoint &pos) {
        if (pos == QSurface3DSeries::invalidSelectionPosition() || !series_->dataProxy())
            return;
        const QSurfaceDataItem *item = series_->dataProxy()->itemAt(pos);
        if (!item || std::isnan(item->y()))
            return;
        tip_ = QString::number(double(item->y()), 'g', 4).replace(QLatin1Char('.'), QLatin1Char(','));
        QToolTip::showText(container_->mapToGlobal(tipPos_), tip_, container_);
    });
    dataDirty_ = lookDirty_ = true;
    applyData();
    applyLook();
    applyAxes();
    applyCamera();
    return true;
}

void MapSurface::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    ensureGraph();
    applyData();
    applyLook();
}

bool MapSurface::eventFilter(QObject *o, QEvent *e)
{
    if (o == graph_ && e->type() == QEvent::MouseMove) {
        tipPos_ = static_cast<QMouseEvent *>(e)->position().toPoint();
        QToolTip::hideText();
        tipTimer_.start();
    }
    return QWidget::eventFilter(o, e);
}

void MapSurface::setMap(const kv::GridMapData &map)
{
    map_ = map;
    lo_ = hi_ = 0;
    bool first = true;
    for (const kv::MapNode &n : map_.nodes) {
        if (first || n.y < lo_)
            lo_ = n.y;
        if (first || n.y > hi_)
            hi_ = n.y;
        first = false;
    }
    dataDirty_ = lookDirty_ = true;
    if (isVisible()) {
        applyData();
        applyLook();
    }
}

QColor MapSurface::scaleColour(double v, double lo, double hi, const QColor &end, const QColor &mid,
                               const QColor &start)
{
    if (!(hi > lo))
        return end;
    const double f = std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
    const QColor &a = f < 0.5 ? end : mid;
    const QColor &b = f < 0.5 ? mid : start;
    const double t = f < 0.5 ? f * 2 : (f - 0.5) * 2;
    auto ch = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

QImage MapSurface::cellTexture() const
{
    // One flat colour per cell: the mean of its four corners (smooth palette) or its corner
    // nearest the origin; cells with a missing corner stay transparent.
    const int nx = map_.length, nz = map_.width;
    const int px = std::clamp(2048 / std::max(1, nx), 1, 16);
    const int pz = std::clamp(2048 / std::max(1, nz), 1, 16);
    const std::vector<double> g = kv::denseGrid(map_);
    // The graph ignores the texture's alpha: a cell with a missing corner takes the colour of
    // the floor behind it (the theme's background), so the hole reads as one.
    QImage img(nx * px, nz * pz, QImage::Format_ARGB32);
    img.fill(kHoleColour);
    const int alpha = 255 * (100 - transparency_) / 100;
    auto at = [&](int x, int z) { return g[size_t(x) * size_t(nz + 1) + size_t(z)]; };
    for (int x = 0; x < nx; ++x) {
        for (int z = 0; z < nz; ++z) {
            const double a = at(x, z), b = at(x + 1, z), c = at(x + 1, z + 1), d = at(x, z + 1);
            if (std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d))
                continue;
            QColor col = scaleColour(smooth_ ? (a + b + c + d) / 4 : a, lo_, hi_, end_, mid_, start_);
            col.setAlpha(alpha);
            const QRgb rgb = col.rgba();
            // Image row 0 lies along z = 0.
            for (int yy = 0; yy < pz; ++yy) {
                QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(z * pz + yy));
                std::fill(line + x * px, line + (x + 1) * px, rgb);
            }
        }
    }
    return img;
}

void MapSurface::applyData(bool force)
{
    if (!graph_ || !dataDirty_ || (!force && !isVisible()))
        return;
    dataDirty_ = false;
    const int nx = map_.length + 1, nz = map_.width + 1;
    const std::vector<double> g = kv::denseGrid(map_);
    auto *arr = new QSurfaceDataArray;
    arr->reserve(nz);
    for (int z = 0; z < nz; ++z) {
        auto *row = new QSurfaceDataRow(nx);
        for (int x = 0; x < nx; ++x) {
            // A missing node gets the height of its known neighbours: the graph has no holes
            // of its own and draws NaN as black triangles. The cells around it are transparent
            // in the texture, so the hole shows clean.
            const double v = kv::fillHole(g, nx, nz, x, z, lo_);
            (*row)[x].setPosition(QVector3D(float(x), float(v), float(z)));
        }
        arr->append(row);
    }
    series_->dataProxy()->resetArray(arr);
    lookDirty_ = true;
}

void MapSurface::applyLook(bool force)
{
    if (!graph_ || !lookDirty_ || (!force && !isVisible()))
        return;
    lookDirty_ = false;
    series_->setDrawMode(borders_ ? QSurface3DSeries::DrawSurfaceAndWireframe : QSurface3DSeries::DrawSurface);
    series_->setWireframeColor(Qt::black);
    series_->setTexture(cellTexture());
}

void MapSurface::applyCamera()
{
    if (!graph_)
        return;
    Q3DCamera *cam = graph_->scene()->activeCamera();
    cam->setMinZoomLevel(1.0f);
    cam->setMaxZoomLevel(5000.0f);
    float x = float(rotation_ % 360);
    if (x > 180)
        x -= 360;
    cam->setCameraPosition(x, float(360 - elevation_), float(zoom_ * kCameraPerZoomPercent));
}

void MapSurface::applyAxes()
{
    if (!graph_)
        return;
    graph_->axisX()->setRange(0, float(bottomMax_));
    graph_->axisX()->setSegmentCount(segmentsFor(bottomMax_, 1));
    graph_->axisX()->setLabelFormat(QStringLiteral("%.0f")); // rounds: 7 may come as 6.99999
    graph_->axisZ()->setRange(0, float(depthMax_));
    graph_->axisZ()->setSegmentCount(segmentsFor(depthMax_, 1));
    graph_->axisZ()->setLabelFormat(QStringLiteral("%.0f")); // rounds: 7 may come as 6.99999
    graph_->axisY()->setRange(float(leftMin_), float(leftMax_));
    graph_->axisY()->setSegmentCount(segmentsFor(leftMax_ - leftMin_, leftInc_));
    graph_->axisY()->setLabelFormat(QStringLiteral("%.4g"));
    // Labels turn towards the viewer instead of lying flat along their axis.
    for (QAbstract3DAxis *a :
         {static_cast<QAbstract3DAxis *>(graph_->axisX()), static_cast<QAbstract3DAxis *>(graph_->axisY()),
          static_cast<QAbstract3DAxis *>(graph_->axisZ())})
        a->setLabelAutoRotation(90);
    graph_->setHorizontalAspectRatio(depth_ > 0 ? 100.0f / float(depth_) : 0.0f);
    QFont f = graph_->activeTheme()->font();
    f.setPointSize(labelPt_ * kLabelFontScale);
    graph_->activeTheme()->setFont(f);
}

void MapSurface::setColours(const QColor &start, const QColor &mid, const QColor &end)
{
    start_ = start;
    mid_ = mid;
    end_ = end;
    lookDirty_ = true;
    applyLook();
}

void MapSurface::setCellBorders(bool on)
{
    borders_ = on;
    lookDirty_ = true;
    applyLook();
}

void MapSurface::setSmoothPalette(bool on)
{
    smooth_ = on;
    lookDirty_ = true;
    applyLook();
}

void MapSurface::setTransparencyPercent(int pct)
{
    transparency_ = std::clamp(pct, 0, 100);
    lookDirty_ = true;
    applyLook();
}

void MapSurface::setRotation(int degrees)
{
    rotation_ = degrees;
    applyCamera();
}

void MapSurface::setElevation(int degrees)
{
    elevation_ = degrees;
    applyCamera();
}

void MapSurface::setZoomPercent(int pct)
{
    zoom_ = pct;
    applyCamera();
}

void MapSurface::setDepthPercent(int pct)
{
    depth_ = pct;
    applyAxes();
}

void MapSurface::setAxes(double bottomMax, double depthMax, double leftMin, double leftMax, double leftIncrement)
{
    bottomMax_ = bottomMax;
    depthMax_ = depthMax;
    leftMin_ = leftMin;
    leftMax_ = leftMax;
    leftInc_ = leftIncrement;
    applyAxes();
}

void MapSurface::setLabelPointSize(int pt)
{
    labelPt_ = pt;
    applyAxes();
}

QImage MapSurface::renderImage(const QSize &size)
{
    if (!ensureGraph())
        return {};
    // Drawing an image does not wait for the widget to be shown.
    applyData(true);
    applyLook(true);
    return graph_->renderToImage(0, size);
}
