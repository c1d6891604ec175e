// "Отчёт (PDF)...": the inspection report of the whole table, A4 pages drawn by the charts'
// own painting. What goes on which page is kv::report's; this file draws it.
#include "form1.h"

#include "charts/exportnames.h"
#include "charts/gridmap.h"
#include "charts/linefill.h"
#include "charts/polarfill.h"
#include "charts/reportplan.h"
#include "charts/widgets/chartexport.h"
#include "charts/widgets/contourplot.h"
#include "charts/widgets/levellabels.h"
#include "charts/widgets/linechart.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/mapsurface.h"
#include "charts/widgets/polarchart.h"
#include "charts/widgets/reportdocument.h"
#include "data/recordlist.h"
#include "data/widgets/samplegrid.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace rep = kv::report;

namespace {

const std::vector<double> kColumnWidths = {0.8, 1.0, 1.1, 1.1, 1.2, 1.2, 1.2};

// A chart drawn off screen at the size of its box on the page.
template <class Chart> void prepareOffscreen(Chart &c, const QSize &size)
{
    // The attribute has to be set before show(): the widget then gets its size and layout as a
    // shown one would, with no window appearing.
    c.setAttribute(Qt::WA_DontShowOnScreen);
    c.resize(size);
    c.show();
}

// The captions over the line chart, where the window places them.
void placeOverlays(LineChart &c)
{
    c.Title->move(c.marginLeft - 15, c.marginTop - 20);
    c.Label1->move(c.width() - c.marginRight + 4, c.height() - c.marginBottom - 28);
    c.Label2->adjustSize();
    // The box grows with its text but is at least 107 by 53; its final width is needed on the next
    // line, which aligns it to the right margin.
    c.Label2->resize(std::max(107, c.Label2->width()), std::max(53, c.Label2->height()));
    c.Label2->move(c.width() - c.marginRight - c.Label2->width(), c.marginTop + 1);
}

QString labelText(const kv::BrStats &br, kv::StatsUnit unit)
{
    return kv::statisticsText(br, unit).replace(QChar(u'\r'), QChar(u'\n'));
}

} // namespace

// Asks for a file name and hands it to writeReport(). The form's dialog fields are changed for the
// time of the dialog and set for CSV afterwards, so an early return in between would leave them on
// PDF.
void TForm1::N15Click()
{
    StatusBar1->setFocus();
    saveDialogDir = outputDir();
    saveDialogFilter = kv::kPdfFilter;
    QFileDialog dlg(this, QString(), saveDialogDir, kv::dialogNameFilter(saveDialogFilter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(QStringLiteral("pdf"));
    // A table from "plate.v2.csv" is offered as "plate.v2.pdf", since completeBaseName() drops
    // just the last suffix.
    if (!state.tableFileName.isEmpty())
        dlg.selectFile(QFileInfo(state.tableFileName).completeBaseName() + QStringLiteral(".pdf"));
    QString chosen;
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        chosen = kv::withDefaultExtension(dlg.selectedFiles().first(), QStringLiteral(".pdf"));
    // Confirmed or not, the dialog is left set up for the CSV save, as after every export.
    saveDialogDir = dataDir();
    saveDialogFilter = kv::kCsvSaveFilter;
    QString error;
    if (!chosen.isEmpty() && !writeReport(chosen, &error))
        showError(error);
}

// Checks the table, summarises it, plans the pages and then draws them in order with one painter.
// Returns false with the reason in error, which may be null in the checks made here.
bool TForm1::writeReport(const QString &path, QString *error)
{
    const kv::SampleTable &table = StringGrid1->table();
    if (!state.tableMode) {
        if (error)
            *error = chartexport::cannotCreateText(path, QStringLiteral("The table holds no samples."));
        return false;
    }
    const kv::TableSummary summary = kv::summariseTable(table);
    if (!summary.ok) {
        if (error)
            *error = summary.error;
        return false;
    }
    // Holds indexes into summary.records, not record numbers; the chart pages go through it to
    // reach their records.
    const std::vector<int> charted = rep::chartedRecords(summary);

    // The grid of the map view shown; line and polar views have none.
    kv::GridMapLayout grid;
    // N23 to N28 decide the cell layout: two fixed sizes, 12 by 3 and 12 by 6, or the form's own
    // length and width for N27 and N28.
    bool mapView = true;
    if (N23->isChecked() || N25->isChecked())
        grid.length = 12, grid.width = 3;
    else if (N24->isChecked() || N26->isChecked())
        grid.length = 12, grid.width = 6;
    else if (N27->isChecked() || N28->isChecked())
        grid.length = gridLength(), grid.width = gridWidth();
    else
        mapView = false;
    grid.transpose = N34->isChecked();
    grid.trendRemoval = N33->isChecked();
    // The table's first two rows are not counted as samples, so a 12 by 3 grid needs 36 + 2 = 38
    // rows before map pages are planned.
    const bool withMaps = mapView && table.rowCount() - 2 >= grid.length * grid.width;

    // The page count goes to the document's constructor, so the whole plan must exist before
    // anything is drawn.
    const std::vector<rep::Page> pages = rep::planPages(summary.recordCount, int(charted.size()), withMaps);
    ReportDocument doc(path, int(pages.size()), state.tableFileName);
    if (!doc.begin(error))
        return false;
    QPainter &p = doc.painter();
    const QRect body = doc.body();

    // The line chart as the window draws it, with the window's options and colours.
    LineChart line;
    // Filled along with the line series and read again by the polar page, so this fill has to stay
    // ahead of the page loop.
    double lastRunMean = 0;
    kv::fillLineChart(table, N33->isChecked(), lastRunMean, line.data);
    for (int i = 0; i < 4; ++i)
        line.data.series[i].active = Chart1->data.series[i].active;
    line.data.Series3() = Chart1->data.Series3(); // the highlights
    line.setGraphColor(Chart1->graphColor());
    line.setMeanColor(Chart1->meanColor());
    line.gradientVisible = false;
    line.Label2->setVisible(N32->isChecked());

    const QFont titleFont = ReportDocument::font(18, true);
    const QFont headFont = ReportDocument::font(13, true);
    const QFont textFont = ReportDocument::font(10);
    const QFont smallFont = ReportDocument::font(9);
    const QFont captionFont = ReportDocument::font(10, true);
    const QString trendNote = N33->isChecked() ? rep::trendNote() : QString();

    // One LineChart serves the file chart and the record charts; a call changes its size, axes and
    // label and paints at once. The size and the text come before placeOverlays(), which works out
    // positions from both.
    auto drawLine = [&](const QRect &box, double x0, double x1, double y0, double y1, const QString &stats) {
        prepareOffscreen(line, box.size());
        kv::setAxisRange(*line.bottomAxis(), x0, x1);
        kv::setAxisRange(*line.leftAxis(), y0, y1);
        line.Label2->setText(stats);
        placeOverlays(line);
        chartexport::paintInto(p, {&line}, box);
    };

    for (size_t pi = 0; pi < pages.size(); ++pi) {
        if (pi > 0)
            doc.nextPage();
        const rep::Page &page = pages[pi];
        int y = body.top();
        switch (page.kind) {
        case rep::PageKind::Title: {
            y = doc.drawText(y, rep::reportTitle(), titleFont, Qt::AlignHCenter) + 24;
            std::vector<std::pair<QString, QString>> pairs;
            for (const rep::Line &l :
                 rep::titleLines(summary, {state.tableFileName, state.tableInstrument, state.tableSerial}))
                pairs.emplace_back(l.label, l.value);
            y = doc.drawPairs(y, pairs, textFont) + 12;
            for (const QString &note : {rep::tableCapNote(summary.recordCount), rep::chartCapNote(summary), trendNote})
                if (!note.isEmpty())
                    y = doc.drawText(y, note, textFont) + 4;
            break;
        }
        case rep::PageKind::RecordTable: {
            if (page.first == 0)
                y = doc.drawText(y, QStringLiteral("Записи"), headFont) + 8;
            y = doc.drawTableRow(y, rep::tableHeader(), kColumnWidths, smallFont, true);
            for (int i = page.first; i < page.first + page.count; ++i)
                y = doc.drawTableRow(y, rep::tableRow(summary.records[size_t(i)]), kColumnWidths, smallFont, false);
            // True on the last table page: the rows drawn so far reach either the record count or
            // kMaxTableRows, whichever is smaller. The note is skipped when tableCapNote() returns
            // an empty text.
            if (page.first + page.count >= std::min(summary.recordCount, rep::kMaxTableRows)) {
                const QString note = rep::tableCapNote(summary.recordCount);
                if (!note.isEmpty())
                    doc.drawText(y + 8, note, textFont);
            }
            break;
        }
        case rep::PageKind::FileChart: {
            y = doc.drawText(y, QStringLiteral("Линейный график файла"), headFont) + 8;
            const int rows = table.rowCount();
            const QRect box(body.left(), y, body.width(), body.height() / 2);
            drawLine(box, 0, rows - 1 <= 100 ? 100 : rows - 1, 0, 20,
                     labelText(summary.stats, kv::StatsUnit::Cyrillic));
            y = box.bottom() + 8;
            if (!trendNote.isEmpty())
                doc.drawText(y, trendNote, smallFont);
            break;
        }
        case rep::PageKind::RecordCharts: {
            const int blockH = body.height() / rep::kChartsPerPage;
            for (int k = 0; k < page.count; ++k) {
                // page.first + k is a place in charted, and the value found there is the place in
                // summary.records.
                const kv::RecordSummary &rec = summary.records[size_t(charted[size_t(page.first + k)])];
                int by = body.top() + k * blockH;
                // The returned y is not taken, so the statistics on the right and the caption on
                // the left start at the same height.
                doc.drawText(by, rep::statisticsLine(rec.stats), smallFont, Qt::AlignRight);
                by = doc.drawText(by, rep::recordChartCaption(rec), captionFont) + 2;
                // The chart gets what the caption leaves of its block, less a gap of 10. With
                // body.top() at 0, blocks of 300, k = 1 and by at 320, the height is 600 - 320 -
                // 10 = 270.
                const QRect box(body.left(), by, body.width(), body.top() + (k + 1) * blockH - by - 10);
                const kv::AxisSpan xs = kv::recordSampleAxis(rec.range);
                const kv::AxisSpan ys = kv::recordValueAxis(rec.stats);
                drawLine(box, xs.min, xs.max, ys.min, ys.max, labelText(rec.stats, kv::StatsUnit::Latin));
            }
            break;
        }
        case rep::PageKind::Polar: {
            y = doc.drawText(y, QStringLiteral("Круговая диаграмма"), headFont) + 8;
            PolarChart polar;
            // Works from the first series of the line chart filled above, not the window's, so the
            // picture covers the whole table even while the window shows a single record.
            kv::fillPolarDiagram(table, line.data.Series1(), lastRunMean, polar.data);
            polar.data.PolarSeries2().active = Chart2->data.PolarSeries2().active;
            polar.sampleLine = Chart2->sampleLine;
            polar.sampleFill = Chart2->sampleFill;
            polar.sampleOutline = Chart2->sampleOutline;
            polar.meanColor = Chart2->meanColor;
            polar.markersVisible = Chart2->markersVisible;
            // The radius range and its step are taken from the window, so a zoomed diagram prints
            // zoomed.
            kv::setAxisRange(*polar.radiusAxis(), Chart2->radiusAxis()->min(), Chart2->radiusAxis()->max());
            polar.radiusAxis()->setIncrement(Chart2->radiusAxis()->increment());
            polar.gradientVisible = false;
            polar.marginLeft = polar.marginRight;
            const QRect box(body.left(), y, body.width(), body.width());
            prepareOffscreen(polar, box.size());
            chartexport::paintInto(p, {&polar}, box);
            break;
        }
        case rep::PageKind::Maps: {
            double mean = 0;
            const kv::GridMapData map = kv::fillGridMap(table, grid, mean);
            const int half = (body.height() - 60) / 2;
            y = doc.drawText(y, rep::mapCaption(false, grid.length, grid.width), headFont) + 4;
            // Declared ahead of the plot, which is given their addresses: locals are destroyed in
            // reverse order, so the axes outlive it.
            kv::ChartAxis bottom(0, grid.length, 1), left(0, grid.width, 1);
            ContourPlot contour(&bottom, &left);
            const QRect cbox(body.left(), y, body.width(), half);
            contour.setGradientVisible(false);
            contour.setMap(map);
            const bool free = N27->isChecked() || N28->isChecked();
            contour.setMargins(kv::contourMargins(cbox.width(), cbox.height(), grid.length, grid.width,
                                                  free ? gridStepX() : 1, free ? gridStepY() : 1));
            // The lambda refers to the local plot and runs while it is painted, so the painting
            // must stay inside this block.
            contour.afterDraw = [&contour](QPainter &cp) { drawContourLevelLabels(cp, contour, 9); };
            prepareOffscreen(contour, cbox.size());
            chartexport::paintInto(p, {&contour}, cbox);
            y = cbox.bottom() + 12;
            y = doc.drawText(y, rep::mapCaption(true, grid.length, grid.width), headFont) + 4;
            const QRect sbox(body.left(), y, body.width(), body.bottom() - y);
            // The window's surface with its colours and angles, given this grid for the drawing.
            MapSurface *surface = Chart3->surface;
            // The window's own surface does the drawing, so its map and gradient flag are copied
            // first and put back below. A return added between these points would leave the
            // report's grid in the window.
            const kv::GridMapData shown = surface->map();
            surface->setMap(map);
            surface->setAxes(grid.length, grid.width, 0, 20, 2);
            // Painted at the box's size, as vectors, on the page's white.
            const bool gradient = surface->gradientVisible();
            surface->setGradientVisible(false);
            // Moves the origin to the box's corner, as paintSurface() is given a size but no
            // position; restore() undoes this for whatever is drawn next.
            p.save();
            p.translate(sbox.topLeft());
            surface->paintSurface(p, sbox.size());
            p.restore();
            surface->setGradientVisible(gradient);
            surface->setMap(shown);
            // setAxes() above gave the surface the report grid's axes, so Chart3 is notified once
            // the old map is back in place.
            Chart3->axesChanged();
            break;
        }
        }
    }
    return doc.finish(error);
}
