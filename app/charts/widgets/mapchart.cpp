/*
 * Builds the map chart: the contour and the surface share one stacked widget, framed by four bars
 * of controls in a three-by-three grid. The constructor creates the two plots, then the bars, then
 * the layout, because the layout needs finished widgets. Nodes go to both plots, while the 2D/3D
 * switch just changes which of them is in front. Axis data lives in public members, so a change to
 * them reaches the drawing through axesChanged(). The bar controls are given ranges and starting
 * values here, but their signals are not connected to the plots.
 */
#include "charts/widgets/mapchart.h"

#include "charts/widgets/contourplot.h"
#include "charts/widgets/mapsurface.h"
#include "charts/widgets/spinbar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kBar = 17; // thickness of the bars' scroll bars
// The left bar is as wide as its longest caption.
constexpr int kLeftBarWidth = 46;

// The small pictures beside the free-grid spin bars: a grid, a horizontal and a vertical step.
QPixmap barPicture(char kind)
{
    QPixmap pm(20, 20);
    // A new pixmap has undefined contents, so it must be cleared first; transparent lets the bar's
    // own colour show behind the lines.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(40, 40, 120), 1));
    QFont f = p.font();
    // A pixel size rather than a point size, so the name still fits its 11-pixel strip when the
    // screen's DPI differs.
    f.setPixelSize(9);
    p.setFont(f);
    if (kind == 'g') {
        // Runs through 3, 10 and 17: three lines each way, which makes a grid of two by two cells.
        for (int i = 3; i <= 17; i += 7) {
            p.drawLine(3, i, 17, i);
            p.drawLine(i, 3, i, 17);
        }
    } else if (kind == 'x') {
        // A dimension line with its name above it.
        p.drawLine(2, 15, 18, 15);
        p.drawLine(2, 11, 2, 19);
        p.drawLine(18, 11, 18, 19);
        p.drawText(QRect(0, 0, 20, 11), Qt::AlignCenter, QStringLiteral("dX"));
    } else {
        // The same, upright, with its name beside it.
        p.drawLine(4, 2, 4, 18);
        p.drawLine(0, 2, 8, 2);
        p.drawLine(0, 18, 8, 18);
        p.drawText(QRect(7, 0, 13, 20), Qt::AlignCenter, QStringLiteral("dY"));
    }
    return pm;
}

// A short caption that names the number in the spin bar beside or below it.
QLabel *caption(QWidget *parent, const QString &name, const QString &text, const QString &hint)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPointSize(8);
    l->setFont(f);
    l->setToolTip(hint);
    return l;
}

// The fixed size equals that of the pixmap from barPicture(), so the layout neither crops nor pads
// it. A kind other than 'g' or 'x' gives the dY picture.
QLabel *picture(QWidget *parent, const QString &name, char kind, const QString &hint)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(barPicture(kind));
    l->setFixedSize(20, 20);
    l->setToolTip(hint);
    return l;
}

QWidget *bar(QWidget *parent, const QString &name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    // A plain child widget does not paint its palette background by itself; without this the
    // colour set below would not appear.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(212, 208, 200));
    w->setPalette(pal);
    return w;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QString &hint)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFixedSize(22, 20);
    b->setToolTip(hint);
    // A click must not take the keyboard focus away from the widget that has it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

ColourPanel::ColourPanel(const QColor &c, QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setFixedSize(20, 20);
    // The swatch is nothing but its palette's Window colour, so the frame has to fill its
    // background for setColour() to show.
    setAutoFillBackground(true);
    setColour(c);
}

// Keeps two copies in step: colour_ answers colour(), and the palette is what gets painted.
// Setting the palette also triggers the repaint.
void ColourPanel::setColour(const QColor &c)
{
    colour_ = c;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
}

// Counts as a click when the left button is let go over the swatch; sliding off before the release
// cancels it.
void ColourPanel::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

MapChart::MapChart(QWidget *parent) : QWidget(parent)
{
    // The contour gets pointers to the axis members themselves, whereas the surface is handed
    // plain numbers by axesChanged().
    contour = new ContourPlot(&bottomAxis, &leftAxis, this);
    contour->setObjectName(QStringLiteral("Series5"));
    surface = new MapSurface(this);
    surface->setObjectName(QStringLiteral("Series6"));
    stack_ = new QStackedWidget(this);
    stack_->addWidget(contour);
    stack_->addWidget(surface);
    // Has to agree with the initial threeD_ = true, since threeD() reports the flag and not the
    // page in front.
    stack_->setCurrentWidget(surface);
    // The Panel pointers are null until this has run, and the grid below adds them.
    buildBars();

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(Panel19, 0, 0, 1, 3);
    grid->addWidget(Panel17, 1, 0);
    grid->addWidget(stack_, 1, 1);
    grid->addWidget(Panel13, 1, 2);
    grid->addWidget(Panel3, 2, 0, 1, 3);
    // Just the middle cell stretches, so extra room goes to the plot and the bars keep their fixed
    // thickness.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    // The free-grid bars start hidden. A hidden widget takes no room in the layout, and
    // setMargins() likewise counts its thickness as zero.
    Panel17->hide();
    Panel19->hide();
    // Gives the surface the default axes: 12 along the bottom, 6 in depth, values 0 to 20 in steps
    // of 2.
    axesChanged();
}

// Called once, from the constructor. Each control is a child of its bar, so Qt deletes it along
// with the bar.
void MapChart::buildBars()
{
    // Panel3, bottom: rotation, back to start, 3D zoom, the three colours.
    Panel3 = bar(this, QStringLiteral("Panel3"));
    // The 20-pixel buttons and swatches plus the layout's margins of 3 above and below make 26.
    Panel3->setFixedHeight(26);
    auto *bottom = new QHBoxLayout(Panel3);
    bottom->setContentsMargins(4, 3, 4, 3);
    bottom->setSpacing(3);
    ScrollBar1 = new QScrollBar(Qt::Horizontal, Panel3);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setRange(-90, 90);
    ScrollBar1->setValue(0);
    ScrollBar1->setFixedSize(160, kBar);
    ScrollBar1->setToolTip(QStringLiteral("Horizontal rotation"));
    ScrollBar1->setFocusPolicy(Qt::NoFocus);
    Button1 =
        button(Panel3, QStringLiteral("Button1"), QStringLiteral("0"), QStringLiteral("Rotate to initial position"));
    Button2 = button(Panel3, QStringLiteral("Button2"), QStringLiteral("-"), QStringLiteral("Zoom out"));
    Button3 = button(Panel3, QStringLiteral("Button3"), QStringLiteral("x1"), QString());
    Button4 = button(Panel3, QStringLiteral("Button4"), QStringLiteral("+"), QStringLiteral("Zoom in"));
    Panel5 = new ColourPanel(Qt::blue, Panel3);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setToolTip(QStringLiteral("Minimum level color"));
    Panel15 = new ColourPanel(Qt::red, Panel3);
    Panel15->setObjectName(QStringLiteral("Panel15"));
    Panel15->setToolTip(QStringLiteral("Middle level color"));
    Panel6 = new ColourPanel(Qt::yellow, Panel3);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setToolTip(QStringLiteral("Maximum level color"));
    exportSpot = new QWidget(Panel3);
    exportSpot->setObjectName(QStringLiteral("mapExportSpot"));
    auto *exportRow = new QHBoxLayout(exportSpot);
    exportRow->setContentsMargins(0, 0, 0, 0);
    exportRow->setSpacing(1);
    bottom->addWidget(ScrollBar1);
    bottom->addWidget(Button1);
    bottom->addSpacing(8);
    bottom->addWidget(Button2);
    bottom->addWidget(Button3);
    bottom->addWidget(Button4);
    bottom->addSpacing(8);
    bottom->addWidget(Panel5);
    bottom->addWidget(Panel15);
    bottom->addWidget(Panel6);
    // The stretch takes up the spare width and so pushes exportSpot to the right end of the bar.
    bottom->addStretch(1);
    bottom->addWidget(exportSpot);

    // Panel13, right: elevation.
    Panel13 = bar(this, QStringLiteral("Panel13"));
    Panel13->setFixedWidth(kBar + 4);
    auto *right = new QVBoxLayout(Panel13);
    right->setContentsMargins(2, 4, 2, 4);
    ScrollBar2 = new QScrollBar(Qt::Vertical, Panel13);
    ScrollBar2->setObjectName(QStringLiteral("ScrollBar2"));
    ScrollBar2->setRange(0, 90);
    ScrollBar2->setValue(45);
    ScrollBar2->setFixedWidth(kBar);
    ScrollBar2->setToolTip(QStringLiteral("Vertical rotation"));
    ScrollBar2->setFocusPolicy(Qt::NoFocus);
    right->addWidget(ScrollBar2, 1);

    // Panel19, top: grid length (fine bar inside the coarse one) and X step.
    Panel19 = bar(this, QStringLiteral("Panel19"));
    Panel19->setFixedHeight(26);
    auto *top = new QHBoxLayout(Panel19);
    top->setContentsMargins(4, 3, 4, 3);
    top->setSpacing(4);
    Image8 = picture(Panel19, QStringLiteral("Image8"), 'g', QStringLiteral("Grid size"));
    ScrollBar3 = new SpinBar(Qt::Horizontal, 2, 999, 12, Panel19);
    ScrollBar3->setObjectName(QStringLiteral("ScrollBar3"));
    ScrollBar3->setSingleStep(10);
    ScrollBar3->setPageStep(10);
    ScrollBar3->setFixedSize(112, kBar);
    ScrollBar3->setToolTip(QStringLiteral("Grid size"));
    // Its parent is ScrollBar3 and no layout manages it, so it needs an explicit geometry.
    ScrollBar6 = new SpinBar(Qt::Horizontal, 2, 999, 12, ScrollBar3);
    ScrollBar6->setObjectName(QStringLiteral("ScrollBar6"));
    // Leaves kBar + 1 = 18 pixels of the coarse bar free at each end, so that its ends can still
    // be clicked. The fine bar gets 112 - 36 = 76 pixels, the same length as the other spin bars.
    ScrollBar6->setGeometry(kBar + 1, 0, 112 - 2 * (kBar + 1), kBar);
    ScrollBar6->setToolTip(QStringLiteral("Grid length"));
    Panel20 = ScrollBar6->addValueBox(QStringLiteral("Panel20"));
    Panel20->setText(QStringLiteral("12"));
    Image7 = picture(Panel19, QStringLiteral("Image7"), 'x', QStringLiteral("X-axis grid step"));
    ScrollBar8 = new SpinBar(Qt::Horizontal, 1, 99, 1, Panel19);
    ScrollBar8->setObjectName(QStringLiteral("ScrollBar8"));
    ScrollBar8->setFixedSize(76, kBar);
    ScrollBar8->setToolTip(QStringLiteral("X-axis grid step"));
    Panel25 = ScrollBar8->addValueBox(QStringLiteral("Panel25"));
    Panel25->setText(QStringLiteral("1"));
    // With the layout's left margin of 4 this starts the controls at x = 46, where the plot begins
    // when the left bar is shown.
    top->addSpacing(kLeftBarWidth - 4);
    top->addWidget(Image8);
    top->addWidget(
        caption(Panel19, QStringLiteral("lengthCaption"), QStringLiteral("Длина"), QStringLiteral("Grid length")));
    top->addWidget(ScrollBar3);
    top->addSpacing(12);
    top->addWidget(Image7);
    top->addWidget(
        caption(Panel19, QStringLiteral("stepXCaption"), QStringLiteral("Шаг X"), QStringLiteral("X-axis grid step")));
    top->addWidget(ScrollBar8);
    top->addStretch(1);

    // Panel17, left: grid width and Y step.
    Panel17 = bar(this, QStringLiteral("Panel17"));
    Panel17->setFixedWidth(kLeftBarWidth);
    auto *left = new QVBoxLayout(Panel17);
    left->setContentsMargins(2, 6, 2, 6);
    left->setSpacing(2);
    // The grid width is 101 minus the position, so the start at 95 means a width of 6, the text
    // set below. The range 2 to 99 maps to widths 99 down to 2.
    ScrollBar5 = new SpinBar(Qt::Vertical, 2, 99, 95, Panel17);
    ScrollBar5->setObjectName(QStringLiteral("ScrollBar5"));
    ScrollBar5->setFixedSize(kBar, 76);
    ScrollBar5->setToolTip(QStringLiteral("Grid width"));
    Panel18 = ScrollBar5->addValueBox(QStringLiteral("Panel18"));
    Panel18->setText(QStringLiteral("6"));
    Image6 = picture(Panel17, QStringLiteral("Image6"), 'y', QStringLiteral("Y-axis grid step"));
    // The Y step is 100 minus the position: 99 stands for step 1, and 1 for step 99. The text
    // below must match the starting position.
    ScrollBar9 = new SpinBar(Qt::Vertical, 1, 99, 99, Panel17);
    ScrollBar9->setObjectName(QStringLiteral("ScrollBar9"));
    ScrollBar9->setFixedSize(kBar, 76);
    ScrollBar9->setToolTip(QStringLiteral("Y-axis grid step"));
    Panel26 = ScrollBar9->addValueBox(QStringLiteral("Panel26"));
    Panel26->setText(QStringLiteral("1"));
    left->addWidget(
        caption(Panel17, QStringLiteral("widthCaption"), QStringLiteral("Ширина"), QStringLiteral("Grid width")), 0,
        Qt::AlignHCenter);
    left->addWidget(ScrollBar5, 0, Qt::AlignHCenter);
    left->addSpacing(10);
    left->addWidget(Image6, 0, Qt::AlignHCenter);
    left->addWidget(
        caption(Panel17, QStringLiteral("stepYCaption"), QStringLiteral("Шаг Y"), QStringLiteral("Y-axis grid step")),
        0, Qt::AlignHCenter);
    left->addWidget(ScrollBar9, 0, Qt::AlignHCenter);
    left->addStretch(1);
}

void MapChart::setSeries5Active(bool on)
{
    series5Active_ = on;
    contour->setVisible(on);
}

// Just records the flag; unlike the contour's setter it does not touch the widget. Which plot is
// in front is up to setThreeD().
void MapChart::setSeries6Active(bool on)
{
    series6Active_ = on;
}

void MapChart::setThreeD(bool on)
{
    threeD_ = on;
    // The cast gives both branches a common type, as the two plot classes are unrelated apart from
    // their QWidget base. The series flags are left alone, so the caller has to keep them in line
    // with the mode.
    stack_->setCurrentWidget(on ? static_cast<QWidget *>(surface) : contour);
}

void MapChart::setAxisLabelPointSize(int pt)
{
    labelPt_ = pt;
    contour->setLabelPointSize(pt);
    surface->setLabelPointSize(pt);
}

// Works out the contour's margins from the bars as they are at this moment. After showing or
// hiding a bar it has to be called again; margins() returns the whole-chart values needed for
// that.
void MapChart::setMargins(const kv::Margins &m)
{
    margins_ = m;
    // The margins are the whole chart's, as if the bars lay on top of the plot; the plot widget
    // sits between the bars, so each margin is measured from the bar's inner edge.
    const auto inner = [](int margin, const QWidget *bar, int thickness) {
        // A left margin of 60 becomes 14 beside the visible 46-pixel bar and stays 60 when the bar
        // is hidden. A margin thinner than its bar gives 0, never a negative value. isHidden() is
        // used because isVisible() would also be false while the window is not yet shown.
        return std::max(0, margin - (bar->isHidden() ? 0 : thickness));
    };
    // The values are matched by position, in the order left, right, top, bottom.
    contour->setMargins({inner(m.left, Panel17, Panel17->width()), inner(m.right, Panel13, Panel13->width()),
                         inner(m.top, Panel19, Panel19->height()), inner(m.bottom, Panel3, Panel3->height())});
}

kv::Margins MapChart::margins() const
{
    return margins_;
}

void MapChart::undoZoom()
{
    contour->undoZoom();
}

bool MapChart::zoomed() const
{
    return contour->zoomed();
}

// The contour needs just a repaint, as it was given pointers to its axes. The surface must receive
// the new numbers; for the bottom and depth axes these are the maxima alone.
void MapChart::axesChanged()
{
    contour->update();
    surface->setAxes(bottomAxis.max(), depthAxis.max(), leftAxis.min(), leftAxis.max(), leftAxis.increment());
}

// Both plots are filled whichever is in front, so switching between 2D and 3D needs no reload.
void MapChart::setMap(const kv::GridMapData &map)
{
    contour->setMap(map);
    surface->setMap(map);
}

QSize MapChart::plotSize() const
{
    // The stack's size already excludes the visible bars, but it is up to date only once the
    // layout has run.
    return stack_->size();
}
