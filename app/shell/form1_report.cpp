// "Отчёт (PDF)...": the inspection report of the whole table, A4 pages drawn by the charts'
// own painting. What goes on which page is kv::report's; this file draws it.
#include "form1.h"

#include "charts/reportaxes.h"
#include "filedialoglayout.h"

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
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>
#include <cmath>

namespace rep = kv::report;

namespace {

// One width for each of the seven columns, shared by the header and the record rows so that they
// line up on every page.
const std::vector<double> kColumnWidths = {0.8, 1.0, 1.1, 1.1, 1.2, 1.2, 1.2};
// Pixels between a chart's frame and its axis ends: the largest marker (the highlight's,
// 3 pixels around its point, and its pen) shows whole on an axis end.
constexpr int kDataInset = 5;

// A chart drawn off screen at the size of its box on the page.
template <class Chart> void prepareOffscreen(Chart &c, const QSize &size)
{
    // The attribute must be set before show(), which then lays the widget out and polishes it
    // without a window appearing. The line chart passes through here again for each of its
    // drawings, with a new size each time.
    c.setAttribute(Qt::WA_DontShowOnScreen);
    c.resize(size);
    c.show();
}

// The captions over the line chart, where the window places them.
void placeOverlays(LineChart &c)
{
    // Every position is computed from the chart's present size and margins, so this runs after the
    // chart is resized and after Label2 has its text. Label2 grows with its text but stays at
    // least 107 by 53, and its right edge is kept on the plot's right edge.
    c.Title->move(c.marginLeft - 15, c.marginTop - 20);
    c.Label1->move(c.width() - c.marginRight + 4, c.height() - c.marginBottom - 28);
    c.Label2->adjustSize();
    c.Label2->resize(std::max(107, c.Label2->width()), std::max(53, c.Label2->height()));
    c.Label2->move(c.width() - c.marginRight - c.Label2->width(), c.marginTop + 1);
}

QString labelText(const kv::BrStats &br, kv::StatsUnit unit)
{
    return kv::statisticsText(br, unit).replace(QChar(u'\r'), QChar(u'\n'));
}

// The lowest and highest value of the points with x in [x0, x1]; {0, 0} without any.
std::pair<double, double> valueSpan(const kv::ChartSeries &s, double x0, double x1)
{
    // The infinities are replaced by the first point that counts. If none does, lo stays above hi
    // and the last line turns that into {0, 0}. The loop stops at the first x beyond x1, so the
    // points must be in ascending x.
    double lo = INFINITY, hi = -INFINITY;
    for (int i = std::max(0, s.lowerBound(x0)); i < s.count() && s[i].x <= x1; ++i)
        if (!s[i].isNull()) {
            lo = std::min(lo, s[i].y);
            hi = std::max(hi, s[i].y);
        }
    return lo <= hi ? std::pair{lo, hi} : std::pair{0.0, 0.0};
}

// "Label: ____" lines to be filled in by hand.
int drawFillInLines(ReportDocument &doc, int y, const QFont &f)
{
    QPainter &p = doc.painter();
    const QRect b = doc.body();
    // Measured against the painter's own device, so the height fits the page's resolution and not
    // the screen's. The extra 14 leave space for handwriting.
    const int h = QFontMetrics(f, p.device()).height() + 14;
    const int labelW = b.width() * 2 / 5;
    p.setFont(f);
    for (const QString &label : rep::fillInLabels()) {
        p.setPen(Qt::black);
        p.drawText(QRect(b.left(), y, labelW, h), Qt::AlignLeft | Qt::AlignBottom, label);
        p.setPen(QPen(Qt::black, 0.8));
        // The rule starts where the label's two fifths of the width end and runs to the right
        // edge, 3 units above the bottom of its row. The y returned is the top of the free space
        // under the last row.
        p.drawLine(b.left() + labelW, y + h - 3, b.right(), y + h - 3);
        y += h;
    }
    return y;
}

// The level of each isoline colour and value, in one row under the contour map.
int drawContourLegend(ReportDocument &doc, int y, const kv::GridMapData &map, const QFont &f)
{
    QPainter &p = doc.painter();
    const QRect b = doc.body();
    p.setFont(f);
    const QFontMetrics fm(f, p.device());
    const int h = fm.height() + 4;
    QString caption = QStringLiteral("Изолинии, Br, мТл:");
    p.setPen(Qt::black);
    p.drawText(QRect(b.left(), y, b.width(), h), Qt::AlignLeft | Qt::AlignVCenter, caption);
    double x = b.left() + fm.horizontalAdvance(caption) + 10;
    // What the caption leaves of the row is shared equally among the levels, so the legend stays
    // on one line whatever the values are.
    const double cell = (b.right() - x) / kv::kContourLevelCount;
    // Declared outside the loop: a level for which levelLabelText gives nothing shows the text of
    // the level before it.
    QString text;
    for (const kv::ContourLevel &level : map.levels) {
        // Written as the labels on the map write them.
        if (const auto t = kv::levelLabelText(level.upToValue, QLocale().decimalPoint().at(0)))
            text = *t;
        const QColor c = level.color == kv::LevelColor::Blue  ? QColor(Qt::blue)
                         : level.color == kv::LevelColor::Red ? QColor(Qt::red)
                                                              : QColor(Qt::black);
        p.setPen(QPen(c, 1.5));
        p.drawLine(QPointF(x, y + h / 2.0), QPointF(x + 14, y + h / 2.0));
        p.setPen(Qt::black);
        p.drawText(QRectF(x + 17, y, cell - 17, h), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += cell;
    }
    return y + h;
}

// The surface's colour scale: the three colours of the 3D bar at the lowest, middle and
// highest value, blended between them as the surface blends them.
int drawSurfaceLegend(ReportDocument &doc, int y, const MapSurface &surface, double lo, double hi, const QFont &f)
{
    // Draws one row with the caption and the colour bar and a second row with the three values,
    // hence the two heights in the result. The caller passes lo and hi only when the map has
    // nodes, so lo is not above hi here.
    QPainter &p = doc.painter();
    const QRect b = doc.body();
    p.setFont(f);
    const QFontMetrics fm(f, p.device());
    const int h = fm.height() + 4;
    const QString caption = QStringLiteral("Цвет поверхности, Br, мТл:");
    p.setPen(Qt::black);
    p.drawText(QRect(b.left(), y, b.width(), h), Qt::AlignLeft | Qt::AlignVCenter, caption);
    // The 30 units kept free on the right give room to the last value, which is centred on the
    // bar's end and so reaches past it.
    const int x0 = b.left() + fm.horizontalAdvance(caption) + 10, x1 = b.right() - 30;
    QLinearGradient g(x0, 0, x1, 0);
    // The scale runs from low to high, so the surface's end colour stands on the left and its
    // start colour on the right.
    g.setColorAt(0, surface.endColour());
    g.setColorAt(0.5, surface.midColour());
    g.setColorAt(1, surface.startColour());
    const QRect bar(x0, y + 2, x1 - x0, h - 4);
    p.fillRect(bar, g);
    p.setPen(QPen(Qt::black, 0.5));
    p.drawRect(bar);
    // Values and tick positions go in pairs: with lo 10, hi 30 and a bar from 200 to 600, the
    // ticks are 10 at 200, 20 at 400 and 30 at 600.
    const double values[] = {lo, (lo + hi) / 2, hi};
    const int at[] = {x0, (x0 + x1) / 2, x1};
    for (int i = 0; i < 3; ++i) {
        const QString t = kv::brValueText(values[i]);
        const int w = fm.horizontalAdvance(t);
        p.drawLine(at[i], bar.bottom(), at[i], bar.bottom() + 3);
        p.drawText(QRect(at[i] - w / 2 - 2, bar.bottom() + 3, w + 4, h), Qt::AlignCenter, t);
    }
    return y + 2 * h + 2;
}

// Axis titles outside a chart box: under it, and turned up its left side.
void drawAxisTitles(QPainter &p, const QRect &box, const rep::AxisTitles &t, const QFont &f)
{
    // The shift and the turn below would move everything drawn later, so the painter's state is
    // saved here and restored at the end.
    p.save();
    p.setFont(f);
    p.setPen(Qt::black);
    const int h = QFontMetrics(f, p.device()).height();
    p.drawText(QRect(box.left(), box.bottom() + 2, box.width(), h), Qt::AlignHCenter | Qt::AlignTop, t.bottom);
    p.translate(box.left() - 4, box.center().y());
    p.rotate(-90);
    // After the quarter turn the text runs up the page and negative y points left, so this
    // rectangle lies outside the box. It is centred on the box's middle: a box 200 high gives a
    // text span from -100 to 100.
    p.drawText(QRect(-box.height() / 2, -h, box.height(), h), Qt::AlignHCenter | Qt::AlignBottom, t.left);
    p.restore();
}

} // namespace

// Asks for a file name and hands it to writeReport. The save dialog's folder and filter are
// members shared with other saves, so they are set for PDF before the dialog and put back for CSV
// before the report is written, whatever becomes of it.
void TForm1::N15Click()
{
    StatusBar1->setFocus();
    saveDialogDir = outputDir();
    saveDialogFilter = kv::kPdfFilter;
    QFileDialog dlg(this, QString(), saveDialogDir, kv::dialogNameFilter(saveDialogFilter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(QStringLiteral("pdf"));
    // Only the last extension is replaced: "run.2.csv" suggests "run.2.pdf". A table without a
    // file name gets no suggestion.
    if (!state.tableFileName.isEmpty())
        dlg.selectFile(QFileInfo(state.tableFileName).completeBaseName() + QStringLiteral(".pdf"));
    giveFileDialogRoom(dlg); // the size of every other file dialog
    QString chosen;
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        chosen = kv::withDefaultExtension(dlg.selectedFiles().first(), QStringLiteral(".pdf"));
    // Confirmed or not, the dialog is left set up for the CSV save, as after every export.
    saveDialogDir = dataDir();
    saveDialogFilter = kv::kCsvSaveFilter;
    QString error;
    // An empty name means the dialog was cancelled, which is not an error and shows no message.
    if (!chosen.isEmpty() && !writeReport(chosen, &error))
        showError(error);
}

// Plans all pages first, then draws them in order on one painter. The table is checked before the
// ReportDocument is built, so a table that cannot be reported ends the call before any document
// exists. Returns false on failure; `error` may be null in the checks made here.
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
    // These are indexes into summary.records, not record numbers; the chart pages go through them
    // to find their records.
    const std::vector<int> charted = rep::chartedRecords(summary);

    // The grid of the map view shown; line and polar views have none.
    kv::GridMapLayout grid;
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
    // Rows 0 and 1 hold no samples, so they are not counted. A 12 by 6 grid needs 72 samples, that
    // is 74 rows; with fewer the report has no map page.
    const bool withMaps = mapView && table.rowCount() - 2 >= grid.length * grid.width;

    // The plan must be complete before the document starts, because ReportDocument is given the
    // total number of pages.
    const std::vector<rep::Page> pages = rep::planPages(summary.recordCount, int(charted.size()), withMaps);
    const QFileInfo onDisk(state.tablePath);
    rep::Origin origin;
    origin.fileName = state.tableFileName;
    origin.instrument = state.tableInstrument;
    origin.serial = state.tableSerial;
    // The file's modification time is passed only for a file that still exists; otherwise an
    // invalid QDateTime tells measurementDate that there is none.
    origin.measured = rep::measurementDate(
        state.tableFileName, !state.tablePath.isEmpty() && onDisk.exists() ? onDisk.lastModified() : QDateTime());
    origin.reportDate = today();
    origin.edited = state.tableEdited;
    ReportDocument doc(path, int(pages.size()), rep::footerText(state.tableFileName, origin.reportDate));
    if (!doc.begin(error))
        return false;
    QPainter &p = doc.painter();
    const QRect body = doc.body();

    // The line chart as the window draws it, with the window's options and colours.
    LineChart line;
    double lastRunMean = 0;
    // Filled once for the whole report. Every line drawing uses this one widget and changes only
    // its size, axes and label, and the polar diagrams read its Series1, so the fill must come
    // before both.
    kv::fillLineChart(table, N33->isChecked(), lastRunMean, line.data);
    // Series switched off in the window stay off on paper.
    for (int i = 0; i < 4; ++i)
        line.data.series[i].active = Chart1->data.series[i].active;
    line.data.Series3() = Chart1->data.Series3(); // the highlights
    line.setGraphColor(Chart1->graphColor());
    line.setMeanColor(Chart1->meanColor());
    line.gradientVisible = false;
    line.dataInset = kDataInset;

    const QFont titleFont = ReportDocument::font(18, true);
    const QFont headFont = ReportDocument::font(13, true);
    const QFont textFont = ReportDocument::font(10);
    const QFont smallFont = ReportDocument::font(9);
    const QFont captionFont = ReportDocument::font(10, true);
    const QString trendNote = N33->isChecked() ? rep::trendNote() : QString();

    // Size, axes and label text are set before placeOverlays, which measures them, and painting
    // comes last. Nothing carries over from the drawing before, since each call sets all of these
    // again.
    auto drawLine = [&](const QRect &box, double x0, double x1, const kv::AxisSpan &ys, const QString &stats,
                        bool withLabel) {
        prepareOffscreen(line, box.size());
        kv::setAxisRange(*line.bottomAxis(), x0, x1);
        kv::setAxisRange(*line.leftAxis(), ys.min, ys.max);
        line.leftAxis()->setIncrement(rep::axisStep(ys.max - ys.min, 1));
        line.Label2->setText(stats);
        line.Label2->setVisible(withLabel);
        placeOverlays(line);
        chartexport::paintInto(p, {&line}, box);
    };
    // One record's polar diagram, as record navigation fills it, its radius holding every value.
    auto drawPolar = [&](const QRect &box, const kv::RecordSummary &rec, double high) {
        // A fresh chart for each record, so no points remain from the one before. Its look is
        // copied from Chart2; its points come from the table and from the line chart's Series1.
        PolarChart polar;
        kv::fillPolarRecord(table, rec.range.first, rec.range.last, line.data.Series1(), rec.stats.mean, polar.data);
        polar.data.PolarSeries2().active = Chart2->data.PolarSeries2().active;
        polar.sampleLine = Chart2->sampleLine;
        polar.sampleFill = Chart2->sampleFill;
        polar.sampleOutline = Chart2->sampleOutline;
        polar.meanColor = Chart2->meanColor;
        polar.markersVisible = Chart2->markersVisible;
        const double top = rep::radiusMax(high, Chart2->radiusAxis()->max());
        kv::setAxisRange(*polar.radiusAxis(), Chart2->radiusAxis()->min(), top);
        // While the radius ends where the window's does, the window's own step is kept. A radius
        // with another end gets a step worked out for it.
        polar.radiusAxis()->setIncrement(top == Chart2->radiusAxis()->max() ? Chart2->radiusAxis()->increment()
                                                                            : rep::axisStep(top, 2));
        polar.gradientVisible = false;
        // Equal margins on both sides keep the circle in the middle of its box.
        polar.marginLeft = polar.marginRight;
        prepareOffscreen(polar, box.size());
        chartexport::paintInto(p, {&polar}, box);
    };

    for (size_t pi = 0; pi < pages.size(); ++pi) {
        // The document begins on its first page, so a new one is started only between pages.
        if (pi > 0)
            doc.nextPage();
        const rep::Page &page = pages[pi];
        int y = body.top();
        switch (page.kind) {
        case rep::PageKind::Title: {
            // Each drawing call returns the y under what it drew, and the next one starts there.
            // The order of the calls is therefore the order on the page, and the chart at the end
            // gets what is left.
            y = doc.drawText(y, rep::reportTitle(), titleFont, Qt::AlignHCenter) + 16;
            std::vector<std::pair<QString, QString>> pairs;
            for (const rep::Line &l : rep::titleLines(summary, origin))
                pairs.emplace_back(l.label, l.value);
            y = doc.drawPairs(y, pairs, textFont) + 8;
            // Notes that do not apply are empty strings; they are skipped and take up no space.
            for (const QString &note : {rep::editedNote(origin), trendNote, rep::tableCapNote(summary.recordCount),
                                        rep::chartCapNote(summary), charted.empty() ? QString() : rep::polarNote()})
                if (!note.isEmpty())
                    y = doc.drawText(y, note, smallFont) + 2;
            y = drawFillInLines(doc, y, textFont) + 14;
            // A count of zero means the plan put no record rows on the title page, so the heading
            // is left out with them.
            if (page.count > 0) {
                y = doc.drawText(y, QStringLiteral("Записи"), headFont) + 4;
                y = doc.drawTableRow(y, rep::tableHeader(), kColumnWidths, smallFont, true);
                for (int i = page.first; i < page.first + page.count; ++i)
                    y = doc.drawTableRow(y, rep::tableRow(summary.records[size_t(i)]), kColumnWidths, smallFont, false);
                y += 14;
            }
            y = doc.drawText(y, QStringLiteral("Линейный график файла"), headFont) + 4;
            const int rows = table.rowCount();
            // The same axis end as in the window after N35Click: 80 rows give 100, 502 rows give
            // 501.
            const double x1 = rows - 1 <= 100 ? 100 : rows - 1;
            const auto [lo, hi] = valueSpan(line.data.Series1(), 0, x1);
            const QRect box(body.left(), y, body.width(), body.bottom() - y);
            drawLine(box, 0, x1, rep::fileValueAxis(lo, hi), labelText(summary.stats, kv::StatsUnit::Cyrillic),
                     N32->isChecked());
            break;
        }
        case rep::PageKind::RecordTable: {
            // The heading stands only where the table starts; later pages repeat just the column
            // header.
            if (page.first == 0)
                y = doc.drawText(y, QStringLiteral("Записи"), headFont) + 8;
            y = doc.drawTableRow(y, rep::tableHeader(), kColumnWidths, smallFont, true);
            for (int i = page.first; i < page.first + page.count; ++i)
                y = doc.drawTableRow(y, rep::tableRow(summary.records[size_t(i)]), kColumnWidths, smallFont, false);
            // True on the page that holds the last listed row, whether the records or
            // kMaxTableRows ended the list. The note is empty when there is nothing to say.
            if (page.first + page.count >= std::min(summary.recordCount, rep::kMaxTableRows)) {
                const QString note = rep::tableCapNote(summary.recordCount);
                if (!note.isEmpty())
                    doc.drawText(y + 8, note, textFont);
            }
            break;
        }
        case rep::PageKind::RecordCharts: {
            const int blockH = body.height() / rep::kChartsPerPage;
            for (int k = 0; k < page.count; ++k) {
                // Two steps: the page counts within the charted list, and that list gives the
                // index in summary.records.
                const kv::RecordSummary &rec = summary.records[size_t(charted[size_t(page.first + k)])];
                int by = body.top() + k * blockH;
                // The statistics once, in the heading; the chart carries no label of its own.
                doc.drawText(by, rep::statisticsLine(rec.stats), smallFont, Qt::AlignRight);
                by = doc.drawText(by, rep::recordChartCaption(rec), captionFont) + 2;
                // What the caption leaves of this block, less a gap of 10. With the body at 50,
                // blocks of 300 and k = 1, the block ends at 650; a caption ending at 370 leaves
                // 270.
                const int h = body.top() + (k + 1) * blockH - by - 10;
                // The polar diagram is a square as high as the block allows, but at most two
                // fifths of the page wide. For a body 700 wide and h = 270 the limit is 280, so
                // the side is 270 and the line chart gets 424.
                const int side = std::min(h, body.width() * 2 / 5);
                const QRect box(body.left(), by, body.width() - side - 6, h);
                const kv::AxisSpan xs = kv::recordSampleAxis(rec.range);
                // A row's point has x one less than its row number, so a record in rows 2 to 11 is
                // looked up at x from 1 to 10.
                const auto [lo, hi] = valueSpan(line.data.Series1(), rec.range.first - 1, rec.range.last - 1);
                drawLine(box, xs.min, xs.max, rep::recordValueAxis(lo, hi), QString(), false);
                // The + 1 is needed because QRect's right() is the last column inside it; with it
                // the square ends flush with the body. The record's highest value goes along so
                // that the radius can hold it.
                drawPolar(QRect(body.right() - side + 1, by, side, h), rec, hi);
            }
            break;
        }
        case rep::PageKind::Maps: {
            double mean = 0;
            // Built from the table for this page, with the mean kept in a local, so state.br is
            // not touched.
            const kv::GridMapData map = kv::fillGridMap(table, grid, mean);
            const QFontMetrics tm(smallFont, p.device());
            y = doc.drawText(y, rep::mapCaption(false, grid.length, grid.width), headFont);
            y = doc.drawText(y, rep::mapSamplesNote(grid.length * grid.width, table.rowCount() - 2), smallFont) + 4;
            const rep::AxisTitles titles = rep::mapAxisTitles(grid.transpose);
            const int legendH = 2 * tm.height() + 12;
            // The contour map's share after an allowance for headings and legends. It need not be
            // exact: the surface below takes the space that is really left.
            const int half = (body.height() - 2 * headFont.pointSize() * 2 - 3 * legendH) / 2;
            // The plot keeps pointers to these axes, so they are declared before it and are
            // destroyed after it.
            kv::ChartAxis bottom(0, grid.length, 1), left(0, grid.width, 1);
            ContourPlot contour(&bottom, &left);
            const QRect cbox(body.left() + tm.height() + 6, y, body.width() - tm.height() - 6, half - tm.height() - 4);
            contour.setGradientVisible(false);
            contour.setMap(map);
            const bool free = N27->isChecked() || N28->isChecked();
            // The margins give the grid its proportions inside the box. Only the free grid of N27
            // and N28 has steps of its own; the fixed grids count as 1 by 1.
            contour.setMargins(kv::contourMargins(cbox.width(), cbox.height(), grid.length, grid.width,
                                                  free ? gridStepX() : 1, free ? gridStepY() : 1));
            contour.afterDraw = [&contour](QPainter &cp) { drawContourLevelLabels(cp, contour, 9); };
            prepareOffscreen(contour, cbox.size());
            chartexport::paintInto(p, {&contour}, cbox);
            // The titles beside the plot itself, which the margins keep in the grid's proportions.
            const QRect plot = contour.plotRect().toRect().translated(cbox.topLeft());
            // The plot's rectangle is widened by 22 on the left and 14 at the bottom first, which
            // keeps the titles that far away from the plot's edges.
            drawAxisTitles(p, plot.adjusted(-22, 0, 0, 14), titles, smallFont);
            y = cbox.bottom() + tm.height() + 8;
            y = drawContourLegend(doc, y, map, smallFont) + 12;
            y = doc.drawText(y, rep::mapCaption(true, grid.length, grid.width), headFont) + 4;
            const QRect sbox(body.left(), y, body.width(), body.bottom() - y - 2 * legendH);
            // The window's surface with its colours and angles, given this grid for the drawing.
            double lo = INFINITY, hi = -INFINITY;
            for (const kv::MapNode &n : map.nodes) {
                lo = std::min(lo, n.y);
                hi = std::max(hi, n.y);
            }
            MapSurface *surface = Chart3->surface;
            // A copy, not a reference: setMap on the next line replaces the surface's map, and
            // this copy is what brings the window's map back afterwards.
            const kv::GridMapData shown = surface->map();
            surface->setMap(map);
            // Its value axis widened, as every chart of the report, to hold the highest node.
            const kv::AxisSpan zs = rep::fileValueAxis(std::min(lo, 0.0), hi);
            surface->setAxes(grid.length, grid.width, zs.min, zs.max, rep::axisStep(zs.max - zs.min, 2));
            // Painted at the box's size, as vectors, on the page's white, inside its box.
            const bool gradient = surface->gradientVisible();
            surface->setGradientVisible(false);
            p.save();
            // The clip is set before the shift, while coordinates are still the page's; after the
            // shift the surface draws from its own origin.
            p.setClipRect(sbox);
            p.translate(sbox.topLeft());
            surface->paintSurface(p, sbox.size());
            p.restore();
            surface->setGradientVisible(gradient);
            y = sbox.bottom() + 4;
            y = doc.drawText(y,
                             QStringLiteral("Оси поверхности: вдоль — %1, вглубь — %2, высота — Br, мТл.")
                                 .arg(titles.bottom.toLower(), titles.left.toLower()),
                             smallFont) +
                2;
            // Without nodes lo is still above hi, and there is no range to draw a scale for.
            if (lo <= hi)
                drawSurfaceLegend(doc, y, *surface, lo, hi, smallFont);
            // The surface belongs to the window, so its map and axes are put back before leaving.
            // No return may be added between the first setMap and here.
            surface->setMap(shown);
            Chart3->axesChanged();
            break;
        }
        }
    }
    // The result is known only now: an error while finishing the document is returned like those
    // at the start.
    return doc.finish(error);
}
