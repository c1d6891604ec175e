// Grid maps on Chart3: the fill, the level labels, the contour margins and the handlers of
// the map chart's own controls and of the "3D" menu.
#include "form1.h"

#include "charts/gridmap.h"
#include "charts/widgets/contourplot.h"
#include "charts/widgets/levellabels.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/mapsurface.h"
#include "charts/widgets/spinbar.h"
#include "data/csvfile.h"
#include "data/widgets/samplegrid.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>

// Fills the grid map on Chart3 and keeps its axes, margins and surface settings in step with the
// scroll bars and menu ticks. The small getters turn bar positions into grid size and steps. A
// size change goes through gridSizeChanged and refills the map, while a step change touches only
// margins and drawing order. FillGridMaps chooses the grid from the ticked View entry, so the tick
// must be set before it is called. Rotation, zoom and colours go straight to the surface without a
// refill.
int TForm1::gridWidth() const
{
    // The bar runs backwards: value 98 means width 3, value 95 means width 6.
    return 101 - Chart3->ScrollBar5->value();
}

int TForm1::gridLength() const
{
    return Chart3->ScrollBar6->value();
}

int TForm1::gridStepX() const
{
    return Chart3->ScrollBar8->value();
}

int TForm1::gridStepY() const
{
    // Also reversed, but from 100 rather than the 101 of gridWidth: value 99 gives a step of 1.
    return 100 - Chart3->ScrollBar9->value();
}

// Judges by the header cell, not by state.tableMode. Callers use it to avoid filling a map from
// file names and sizes.
bool TForm1::tableShowsFileList() const
{
    return StringGrid1->table().cell(0, 0) == kv::fileListHeader(0);
}

void TForm1::connectMapControls()
{
    MapChart *c = Chart3;
    connect(c->ScrollBar1, &QScrollBar::valueChanged, this, &TForm1::ScrollBar1Change);
    connect(c->ScrollBar2, &QScrollBar::valueChanged, this, &TForm1::ScrollBar2Change);
    connect(c->ScrollBar3, &QScrollBar::valueChanged, this, &TForm1::ScrollBar3Change);
    connect(c->ScrollBar5, &QScrollBar::valueChanged, this, &TForm1::ScrollBar5Change);
    connect(c->ScrollBar6, &QScrollBar::valueChanged, this, &TForm1::ScrollBar6Change);
    connect(c->ScrollBar8, &QScrollBar::valueChanged, this, &TForm1::ScrollBar8Change);
    connect(c->ScrollBar9, &QScrollBar::valueChanged, this, &TForm1::ScrollBar9Change);
    connect(c->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(c->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(c->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(c->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(c->Panel5, &ColourPanel::clicked, this, &TForm1::Panel5Click);
    connect(c->Panel15, &ColourPanel::clicked, this, &TForm1::Panel15Click);
    connect(c->Panel6, &ColourPanel::clicked, this, &TForm1::Panel6Click);
    connect(c->contour, &ContourPlot::zoomedIn, this, &TForm1::Chart3Zoom);
    connect(c->contour, &ContourPlot::zoomUndone, this, &TForm1::Chart3UndoZoom);
    // A plain callback, not a signal: assigning another one replaces it. It captures the form, so
    // the plot must not draw after the form is gone.
    c->contour->afterDraw = [this](QPainter &p) { Chart3AfterDraw(p); };
    connect(N23, &QAction::triggered, this, &TForm1::N23Click);
    connect(N24, &QAction::triggered, this, &TForm1::N24Click);
    connect(N25, &QAction::triggered, this, &TForm1::N25Click);
    connect(N26, &QAction::triggered, this, &TForm1::N26Click);
    connect(N27, &QAction::triggered, this, &TForm1::N27Click);
    connect(N28, &QAction::triggered, this, &TForm1::N28Click);
    connect(N34, &QAction::triggered, this, &TForm1::N34Click);
    connect(N3D1, &QAction::triggered, this, &TForm1::N3D1Click);
    connect(N8, &QAction::triggered, this, &TForm1::N8Click);
    connect(G1, &QAction::triggered, this, &TForm1::G1Click);
}

// Contour and surface views of the same size share one layout. With no map view ticked, length and
// width keep the defaults of GridMapLayout.
void TForm1::FillGridMaps()
{
    kv::GridMapLayout layout;
    if (N23->isChecked() || N25->isChecked()) {
        layout.length = 12;
        layout.width = 3;
    } else if (N24->isChecked() || N26->isChecked()) {
        layout.length = 12;
        layout.width = 6;
    } else if (N27->isChecked() || N28->isChecked()) {
        layout.length = gridLength();
        layout.width = gridWidth();
    }
    // Both ticks are read at each fill and apply to fixed and free grids alike; a changed tick
    // shows only after another fill.
    layout.transpose = N34->isChecked();
    layout.trendRemoval = N33->isChecked();
    Chart3->setMap(kv::fillGridMap(StringGrid1->table(), layout, state.br.mean));
}

void TForm1::SetContourMargins()
{
    // The margins follow the whole chart's size, bars included, as the chart's own panels lie
    // on it; measured after any pending layout of the chart area.
    if (chartArea->layout())
        chartArea->layout()->activate();
    const QSize sz = Chart3->size();
    // Only the free contour view uses the step bars; the other views get 1 by 1, wherever the bars
    // stand.
    const bool free = N27->isChecked();
    Chart3->setMargins(kv::contourMargins(sz.width(), sz.height(), Chart3->bottomAxis.max(), Chart3->leftAxis.max(),
                                          free ? gridStepX() : 1, free ? gridStepY() : 1));
}

// ShowContourView turns series 5 on and ShowSurfaceView turns it off, so the labels are drawn over
// contours only.
void TForm1::Chart3AfterDraw(QPainter &p)
{
    if (Chart3->series5Active())
        DrawLevelLabels(p);
}

void TForm1::DrawLevelLabels(QPainter &p)
{
    const ContourPlot *plot = Chart3->contour;
    // The || binds tighter than ?:, so 15 is used when the plot is zoomed or has no gradient, and
    // 9 only for an unzoomed plot with its gradient.
    drawContourLevelLabels(p, *plot, plot->zoomed() || !plot->gradientVisible() ? 15 : 9);
}

void TForm1::Chart3Zoom()
{
    Chart3->leftAxis.setIncrement(Chart3->series6Active() ? 0.02 : 1);
    Chart3->axesChanged();
}

void TForm1::Chart3UndoZoom()
{
    Chart3->leftAxis.setIncrement(Chart3->series6Active() ? 0.02 : 1);
    Chart3->axesChanged();
}

// ---- rotation, 3D zoom and colours ---------------------------------------------------

void TForm1::ScrollBar1Change()
{
    Chart3->surface->setRotation(Chart3->ScrollBar1->value());
}

void TForm1::ScrollBar2Change()
{
    // The bar is mirrored: position 45 gives an elevation of 315.
    Chart3->surface->setElevation(360 - Chart3->ScrollBar2->value());
}

void TForm1::Button1Click()
{
    // Moves the bars instead of the surface: their valueChanged handlers turn the surface, and
    // bars and picture stay in agreement. The second bar's 45 ends as elevation 315.
    Chart3->ScrollBar1->setValue(0);
    Chart3->ScrollBar2->setValue(45);
    StatusBar1->setFocus();
}

void TForm1::Button2Click()
{
    // The zoom must stay positive: the last step down stops at 5 %.
    const int z = Chart3->surface->zoomPercent();
    if (z - 5 > 0)
        Chart3->surface->setZoomPercent(z - 5);
    StatusBar1->setFocus();
}

void TForm1::Button3Click()
{
    // Sets the percentage directly; the two neighbouring buttons then step from 70 by 5.
    Chart3->surface->setZoomPercent(70);
    StatusBar1->setFocus();
}

void TForm1::Button4Click()
{
    Chart3->surface->setZoomPercent(Chart3->surface->zoomPercent() + 5);
    StatusBar1->setFocus();
}

// Shared by the three colour panels. Without a picker, or when the choice is cancelled, panel and
// surface keep their colour.
void TForm1::pickSurfaceColour(ColourPanel *panel)
{
    if (!chooseColor)
        return;
    const QColor c = chooseColor(panel->colour());
    if (!c.isValid())
        return; // cancelled
    applySurfaceColour(panel, c);
}

// setColours takes all three colours at once, so the two that stay are read back from the surface.
// Panel5 stands for the end colour and Panel15 for the middle; any other panel passed in changes
// the start colour.
void TForm1::applySurfaceColour(ColourPanel *panel, const QColor &c)
{
    panel->setColour(c);
    MapSurface *s = Chart3->surface;
    if (panel == Chart3->Panel5)
        s->setColours(s->startColour(), s->midColour(), c);
    else if (panel == Chart3->Panel15)
        s->setColours(s->startColour(), c, s->endColour());
    else
        s->setColours(c, s->midColour(), s->endColour());
}

void TForm1::Panel5Click()
{
    pickSurfaceColour(Chart3->Panel5);
}

void TForm1::Panel15Click()
{
    pickSurfaceColour(Chart3->Panel15);
}

void TForm1::Panel6Click()
{
    pickSurfaceColour(Chart3->Panel6);
}

// ---- grid size and steps ---------------------------------------------------------------

void TForm1::applyDepthPercentRule()
{
    MapSurface *s = Chart3->surface;
    // Reads the axis maxima, so callers must set them first. The present percentage goes in as the
    // rule's third input.
    s->setDepthPercent(
        kv::depthPercentFor(int(Chart3->depthAxis.max()), int(Chart3->bottomAxis.max()), s->depthPercent()));
}

void TForm1::ScrollBar5Change()
{
    const int w = gridWidth();
    Chart3->Panel18->setText(QString::number(w));
    // The grid width lies along a different axis in each free view: the left one for contours, the
    // depth one for the surface. In a fixed view neither changes.
    if (N27->isChecked())
        Chart3->leftAxis.setMax(w);
    if (N28->isChecked())
        Chart3->depthAxis.setMax(w);
    gridSizeChanged();
}

// Common end of a width or length change. The caller has already set the new axis maxima, from
// which both the depth rule and the margins are worked out.
void TForm1::gridSizeChanged()
{
    Chart3->axesChanged();
    applyDepthPercentRule();
    if (!tableShowsFileList())
        FillGridMaps();
    if (N27->isChecked())
        SetContourMargins();
}

void TForm1::ScrollBar6Change()
{
    const int l = gridLength();
    Chart3->Panel20->setText(QString::number(l));
    Chart3->bottomAxis.setMax(l);
    gridSizeChanged();
    // The two length bars set each other without looping: moving ScrollBar6 to 20 moves ScrollBar3
    // to 20, whose handler sets ScrollBar6 to the 20 it already has, and an unchanged value emits
    // no signal.
    Chart3->ScrollBar3->setValue(Chart3->ScrollBar6->value());
}

void TForm1::ScrollBar3Change()
{
    Chart3->ScrollBar6->setValue(Chart3->ScrollBar3->value());
}

void TForm1::ScrollBar8Change()
{
    Chart3->Panel25->setText(QString::number(gridStepX()));
    if (N27->isChecked())
        SetContourMargins();
    // The order depends on both steps, so either step handler works it out again from the pair.
    // The map values do not depend on the steps and need no refill.
    Chart3->surface->setTimesZOrder(kv::timesZOrderFor(gridStepX(), gridStepY()));
}

void TForm1::ScrollBar9Change()
{
    Chart3->Panel26->setText(QString::number(gridStepY()));
    if (N27->isChecked())
        SetContourMargins();
    Chart3->surface->setTimesZOrder(kv::timesZOrderFor(gridStepX(), gridStepY()));
}

// ---- "3D" menu ---------------------------------------------------------------------------
// The entries tick themselves when chosen; each handler applies the new tick.

void TForm1::N34Click()
{
    // Outside table mode the tick is merely kept; the next fill reads it.
    if (state.tableMode)
        FillGridMaps();
}

void TForm1::N3D1Click()
{
    Chart3->surface->setCellBorders(N3D1->isChecked());
}

void TForm1::N8Click()
{
    Chart3->surface->setSmoothPalette(N8->isChecked());
}

void TForm1::G1Click()
{
    // Ticked means 20 % transparent, unticked fully opaque.
    Chart3->surface->setTransparencyPercent(G1->isChecked() ? 20 : 0);
}
