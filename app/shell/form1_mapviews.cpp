// The map views of the View menu (contour and surface over the 3 x 12, 6 x 12 and free
// grids), their two layouts and the layout that follows the window size.
#include "form1.h"

#include "charts/gridmap.h"
#include "charts/widgets/linechart.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/mapsurface.h"
#include "charts/widgets/polarchart.h"

#include <QAction>
#include <QLayout>
#include <QResizeEvent>

// Switches the chart area to a contour or surface view and lays it out again when the window
// changes size. The menu handlers stop if chooseView refuses; otherwise they set the axes, let
// ShowContourView or ShowSurfaceView arrange the widgets, and fill the map last, unless the table
// holds the file list. Both layouts start from ShowLineView and change what differs. FormResize
// picks the layout from the ticked View entry without refilling the map.
void TForm1::showFixedMapView(QAction *entry, bool surface, int width)
{
    if (!chooseView(entry))
        return;
    // The zoom is undone before the new maxima are set, so a range left from the former view
    // cannot replace them afterwards.
    Chart3->undoZoom();
    if (surface)
        Chart3->depthAxis.setMax(width);
    else
        Chart3->leftAxis.setMax(width);
    Chart3->bottomAxis.setMax(12);
    Chart3->axesChanged();
    // The depth keeps the grid's proportion to its length of 12: 3 / 12 is 25 %, 6 / 12 is 50 %.
    if (surface)
        Chart3->surface->setDepthPercent(width == 3 ? 25 : 50);
    Chart3->Panel17->hide();
    Chart3->Panel19->hide();
    if (surface) {
        ShowSurfaceView();
        Chart3->surface->setTimesZOrder(3);
    } else {
        ShowContourView();
    }
    if (!tableShowsFileList())
        FillGridMaps();
}

void TForm1::N23Click()
{
    showFixedMapView(N23, false, 3);
}

void TForm1::N24Click()
{
    showFixedMapView(N24, false, 6);
}

void TForm1::N25Click()
{
    showFixedMapView(N25, true, 3);
}

void TForm1::N26Click()
{
    showFixedMapView(N26, true, 6);
}

void TForm1::N27Click()
{
    if (!chooseView(N27))
        return;
    Chart3->undoZoom();
    Chart3->leftAxis.setMax(gridWidth());
    Chart3->bottomAxis.setMax(gridLength());
    Chart3->axesChanged();
    Chart3->Panel17->show();
    Chart3->Panel19->show();
    ShowContourView();
    if (!tableShowsFileList())
        FillGridMaps();
}

void TForm1::N28Click()
{
    if (!chooseView(N28))
        return;
    Chart3->undoZoom();
    Chart3->depthAxis.setMax(gridWidth());
    Chart3->bottomAxis.setMax(gridLength());
    Chart3->axesChanged();
    Chart3->Panel17->show();
    Chart3->Panel19->show();
    // Has to follow the two setMax calls, since the rule reads both axes.
    applyDepthPercentRule();
    ShowSurfaceView();
    Chart3->surface->setTimesZOrder(kv::timesZOrderFor(gridStepX(), gridStepY()));
    if (!tableShowsFileList())
        FillGridMaps();
}

void TForm1::ShowContourView()
{
    ShowLineView();
    // Guarded: an error here leaves the remaining steps undone, as the layout allows.
    try {
        Chart1->hide();
        Chart3->Panel3->hide();
        Chart3->Panel13->hide();
        Chart3->setSeries5Active(true);
        Chart3->setSeries6Active(false);
        Chart3->leftAxis.setIncrement(1);
        Chart3->setAxisLabelPointSize(8);
        Chart3->setThreeD(false);
        Chart3->axesChanged();
        Chart3->show();
        Panel11->show();
        // Comes last because the margins are measured from the chart's size, which settles only
        // once the panels are shown or hidden.
        SetContourMargins();
    } catch (...) {
    }
}

void TForm1::ShowSurfaceView()
{
    ShowLineView();
    Chart1->hide();
    Panel11->hide();
    Chart3->Panel3->show();
    Chart3->Panel13->show();
    Chart3->setSeries5Active(false);
    Chart3->setSeries6Active(true);
    Chart3->setThreeD(true);
    // The left axis carries the height here, not the grid width; this is why the contour handlers
    // set its maximum again.
    kv::setAxisRange(Chart3->leftAxis, 0, 20);
    Chart3->leftAxis.setIncrement(2);
    Chart3->axesChanged();
    Chart3->show();
    Chart3->setAxisLabelPointSize(14);
    Chart3->setMargins({});
}

void TForm1::FormResize()
{
    // A resize can arrive while the window is still being built, before the chart and the menu
    // entries exist.
    if (!Chart3 || !N21)
        return;
    if (N21->isChecked()) {
        ShowLineView();
    } else if (N22->isChecked()) {
        // With Chart2 hidden, the layout gives Chart1 the full width, and half of that becomes
        // Chart2's: 1000 px gives 500. The second activate() brings Chart1's height up to date
        // before its margins are taken.
        Chart2->hide();
        chartArea->layout()->activate();
        Chart2->setFixedWidth(Chart1->width() / 2);
        Chart2->show();
        chartArea->layout()->activate();
        // A quarter above and below leaves the middle half: 400 px gives margins of 100 and a plot
        // 200 high.
        Chart1->setVerticalMargins(Chart1->height() / 4, Chart1->height() / 4);
    } else if (N23->isChecked() || N24->isChecked() || N27->isChecked()) {
        ShowContourView();
    } else {
        ShowSurfaceView();
    }
    // Placed after the layout, which may have moved or resized the charts.
    PlaceChartOverlays();
}

void TForm1::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // The chart area takes its new size before the layouts are measured.
    if (centralWidget() && centralWidget()->layout())
        centralWidget()->layout()->activate();
    FormResize();
}
