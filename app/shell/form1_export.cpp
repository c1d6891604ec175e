// Export of the charts: the twelve glyph buttons, the save dialogs, and what the chart looks
// like while it is written.
#include "form1.h"

#include "appfolders.h"
#include "charts/exportnames.h"
#include "charts/widgets/chartexport.h"
#include "charts/widgets/contourplot.h"
#include "charts/widgets/linechart.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/mapsurface.h"
#include "charts/widgets/polarchart.h"
#include "charts/xlsworkbook.h"
#include "filedialoglayout.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>

using kv::ExportFormat;

namespace {

// A 17 x 17 glyph: a small sheet with a coloured band and the format's letter.
QIcon exportGlyph(ExportFormat f)
{
    // The row is picked by casting the format to an index, so the rows must keep the enum's order
    // of Xls, Bmp, Jpeg, Pdf. Report has no row here and must not be passed in.
    static const struct {
        QColor colour;
        const char *letter;
    } looks[] = {
        {QColor(0, 128, 0), "X"}, {QColor(0, 96, 160), "B"}, {QColor(200, 110, 0), "J"}, {QColor(190, 0, 0), "P"}};
    const auto &look = looks[int(f)];
    // Fifteen pixels square is the icon size buttonPanel sets, which leaves one pixel on each side
    // within the 17-pixel button.
    QPixmap pm(15, 15);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    // With a one-pixel pen this outline covers x 1 to 13 and y 0 to 14, the full height of the
    // pixmap. The band below fills x 2 to 12 and y 7 to 13, so it stays inside the frame.
    p.drawRect(1, 0, 12, 14);
    p.fillRect(2, 7, 11, 7, look.colour);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(2, 7, 11, 7), Qt::AlignCenter, QLatin1String(look.letter));
    p.setPen(look.colour);
    for (int y = 2; y <= 5; y += 3) // two lines of "text" on the sheet
        p.drawLine(3, y, 11, y);
    // Painting has to end before the pixmap is handed to the icon, because a pixmap should not be
    // copied while a painter is still active on it.
    p.end();
    return QIcon(pm);
}

QString hintOf(ExportFormat f)
{
    switch (f) {
    case ExportFormat::Xls:
        return QStringLiteral("Export to Excel file (XLS)");
    case ExportFormat::Bmp:
        return QStringLiteral("Export to BMP image");
    case ExportFormat::Jpeg:
        return QStringLiteral("Export to JPEG image");
    case ExportFormat::Pdf:
    case ExportFormat::Report: // the report has a menu item, no button
        break;
    }
    return QStringLiteral("Export to PDF file");
}

// A panel of four buttons, XLS, BMP, JPEG, PDF, 68 x 17.
QWidget *buttonPanel(QWidget *parent, const QString &name, QPushButton **out)
{
    // The parent owns the panel and the panel owns its buttons. The caller gets plain pointers
    // through `out`, which must have room for four.
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setFixedSize(68, 17);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(panel);
        b->setFixedSize(17, 17);
        // The loop index is cast to the format, so the button order relies on Xls, Bmp, Jpeg and
        // Pdf having the values 0 to 3.
        b->setIcon(exportGlyph(ExportFormat(i)));
        b->setIconSize(QSize(15, 15));
        b->setToolTip(hintOf(ExportFormat(i)));
        b->setFocusPolicy(Qt::ClickFocus); // not in the tab order
        b->setFlat(false);
        row->addWidget(b);
        out[i] = b;
    }
    return panel;
}

// What the program changes on a chart for the time of a save, put back when it goes out of
// scope, whether the write succeeded or not.
class ExportLook {
public:
    // Each branch saves the present state before changing it, and the destructor picks the same
    // branch by comparing the same pointer. hideTitle has an effect for Chart1 only.
    ExportLook(TForm1 &f, QWidget *chart, bool hideTitle) : f_(f), chart_(chart)
    {
        if (chart == f.Chart1) {
            gradient_ = f.Chart1->gradientVisible;
            f.Chart1->gradientVisible = false;
            // isHidden reports whether the title itself was hidden. isVisible would also be false
            // when only a parent is hidden, and the title would then stay hidden after the save.
            titleHidden_ = f.Chart1->Title->isHidden();
            if (hideTitle)
                f.Chart1->Title->hide();
        } else if (chart == f.Chart2) {
            gradient_ = f.Chart2->gradientVisible;
            f.Chart2->gradientVisible = false;
            leftMargin_ = f.Chart2->marginLeft;
            // Equal margins on both sides centre the plot area horizontally in the written
            // picture.
            f.Chart2->marginLeft = f.Chart2->marginRight;
        } else if (chart == f.Chart3) {
            // One flag serves both map widgets: it is read from the contour and later written back
            // to contour and surface alike.
            gradient_ = f.Chart3->contour->gradientVisible();
            f.Chart3->contour->setGradientVisible(false); // level labels at 15 points
            f.Chart3->surface->setGradientVisible(false);
        }
        chart->update();
    }
    ~ExportLook()
    {
        if (chart_ == f_.Chart1) {
            f_.Chart1->Title->setHidden(titleHidden_);
            f_.Chart1->gradientVisible = gradient_;
        } else if (chart_ == f_.Chart2) {
            f_.Chart2->marginLeft = leftMargin_;
            f_.Chart2->gradientVisible = gradient_;
        } else if (chart_ == f_.Chart3) {
            f_.Chart3->contour->setGradientVisible(gradient_);
            f_.Chart3->surface->setGradientVisible(gradient_);
        }
        chart_->update();
    }
    // A copy would run the destructor a second time and could put old settings back in the middle
    // of a save.
    ExportLook(const ExportLook &) = delete;
    ExportLook &operator=(const ExportLook &) = delete;

private:
    TForm1 &f_;
    QWidget *chart_;
    bool gradient_ = true;
    bool titleHidden_ = false;
    int leftMargin_ = 0;
};

chartexport::Source sourceOf(const TForm1 &f, QWidget *chart)
{
    // Chart3 holds two drawing widgets, so the one in use is exported rather than Chart3 itself:
    // the surface while series 6 is active, otherwise the contour.
    if (chart != f.Chart3)
        return {chart};
    if (!f.Chart3->series6Active())
        return {f.Chart3->contour};
    return {f.Chart3->surface};
}

} // namespace

QString TForm1::outputDir() const
{
    // Exactly one character is cut, whatever it is, so "out/" becomes "out". The folder text must
    // not be empty, since chopped requires at least that many characters.
    return appFolders().output.chopped(1);
}

void TForm1::buildExportButtons()
{
    // Every buttonPanel call overwrites all four entries, so they have to be copied to the BitBtn
    // members before the next call.
    QPushButton *b[4];
    // Panel11 is placed over the status bar by PlaceChartOverlays.
    auto *row11 = new QHBoxLayout(Panel11);
    row11->setContentsMargins(0, 0, 0, 0);
    row11->addWidget(buttonPanel(Panel11, QStringLiteral("Panel11Buttons"), b));
    BitBtn1 = b[0], BitBtn2 = b[1], BitBtn3 = b[2], BitBtn4 = b[3];
    // Panel2 must already have a child named Panel2Export with a layout when this runs.
    auto *slot = Panel2->findChild<QWidget *>(QStringLiteral("Panel2Export"));
    slot->layout()->addWidget(buttonPanel(slot, QStringLiteral("Panel2Buttons"), b));
    BitBtn5 = b[0], BitBtn6 = b[1], BitBtn7 = b[2], BitBtn8 = b[3];
    Panel10 = buttonPanel(Chart3->exportSpot, QStringLiteral("Panel10"), b);
    Chart3->exportSpot->layout()->addWidget(Panel10);
    BitBtn9 = b[0], BitBtn10 = b[1], BitBtn11 = b[2], BitBtn12 = b[3];

    const std::pair<QPushButton *, void (TForm1::*)()> handlers[] = {
        {BitBtn1, &TForm1::BitBtn1Click},   {BitBtn2, &TForm1::BitBtn2Click},   {BitBtn3, &TForm1::BitBtn3Click},
        {BitBtn4, &TForm1::BitBtn4Click},   {BitBtn5, &TForm1::BitBtn5Click},   {BitBtn6, &TForm1::BitBtn6Click},
        {BitBtn7, &TForm1::BitBtn7Click},   {BitBtn8, &TForm1::BitBtn8Click},   {BitBtn9, &TForm1::BitBtn9Click},
        {BitBtn10, &TForm1::BitBtn10Click}, {BitBtn11, &TForm1::BitBtn11Click}, {BitBtn12, &TForm1::BitBtn12Click}};
    // The names are matched to the handlers by position only, so a button added or moved in one
    // table needs the same change in the other.
    const char *names[] = {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4",  "BitBtn5",  "BitBtn6",
                           "BitBtn7", "BitBtn8", "BitBtn9", "BitBtn10", "BitBtn11", "BitBtn12"};
    int i = 0;
    for (const auto &[button, handler] : handlers) {
        button->setObjectName(QLatin1String(names[i++]));
        connect(button, &QPushButton::clicked, this, handler);
    }
    saveDialogFilter = kv::kCsvSaveFilter;
}

// In the line view the status-bar buttons export Chart1; in the contour views they pass the
// click on to the map chart's buttons.
void TForm1::BitBtn1Click()
{
    // The click gave the button the focus; this passes it on to the status bar. When the click is
    // forwarded, the called handler does it again without further effect.
    StatusBar1->setFocus();
    N21->isChecked() ? ExportSeriesData(Chart1, 1, false) : BitBtn9Click();
}

void TForm1::BitBtn2Click()
{
    StatusBar1->setFocus();
    N21->isChecked() ? ExportBitmap(Chart1) : BitBtn10Click();
}

void TForm1::BitBtn3Click()
{
    StatusBar1->setFocus();
    N21->isChecked() ? ExportWithFormat(Chart1, int(ExportFormat::Jpeg)) : BitBtn11Click();
}

void TForm1::BitBtn4Click()
{
    StatusBar1->setFocus();
    N21->isChecked() ? ExportWithFormat(Chart1, int(ExportFormat::Pdf)) : BitBtn12Click();
}

void TForm1::BitBtn5Click()
{
    StatusBar1->setFocus();
    // Series 0 is the polar series to write, the same index writeChartExport chooses for Chart2.
    ExportSeriesData(Chart2, 0, false);
}

void TForm1::BitBtn6Click()
{
    StatusBar1->setFocus();
    ExportBitmap(Chart2);
}

void TForm1::BitBtn7Click()
{
    StatusBar1->setFocus();
    ExportWithFormat(Chart2, int(ExportFormat::Jpeg));
}

void TForm1::BitBtn8Click()
{
    StatusBar1->setFocus();
    ExportWithFormat(Chart2, int(ExportFormat::Pdf));
}

void TForm1::BitBtn9Click()
{
    StatusBar1->setFocus();
    ExportSeriesData(Chart3, 1, true);
}

void TForm1::BitBtn10Click()
{
    StatusBar1->setFocus();
    ExportBitmap(Chart3);
}

void TForm1::BitBtn11Click()
{
    StatusBar1->setFocus();
    ExportWithFormat(Chart3, int(ExportFormat::Jpeg));
}

void TForm1::BitBtn12Click()
{
    StatusBar1->setFocus();
    ExportWithFormat(Chart3, int(ExportFormat::Pdf));
}

namespace {

// SaveDialog1: starts in `dir` with the last name chosen in it; no overwrite question.
QString runSaveDialog1(QWidget *parent, const QString &dir, const QString &filter, QString *fileName)
{
    // An empty result means the dialog was cancelled, and `fileName` then keeps its old value. On
    // acceptance it takes the full chosen path, before the caller adjusts the extension.
    QFileDialog dlg(parent, QString(), dir, kv::dialogNameFilter(filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!fileName->isEmpty())
        dlg.selectFile(QFileInfo(*fileName).fileName());
    giveFileDialogRoom(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    *fileName = dlg.selectedFiles().first();
    return *fileName;
}

} // namespace

void TForm1::ExportSeriesData(QWidget *chart, int seriesIndex, bool labels)
{
    // Chart1 and Chart2 leave their point labels out; the map nodes carry none to keep.
    Q_UNUSED(labels);
    // The dialog's folder, filter and file name are members shared with the CSV save, so the first
    // two are switched for this export and put back below.
    saveDialogDir = outputDir();
    saveDialogFilter = kv::kXlsFilter;
    const QString chosen = runSaveDialog1(this, saveDialogDir, saveDialogFilter, &saveDialogFileName);
    QString error;
    // A cancelled dialog short-circuits to false, so nothing is written and no error is shown.
    const bool failed =
        !chosen.isEmpty() &&
        !writeSeriesData(chart, seriesIndex, kv::withExactExtension(chosen, QStringLiteral(".xls")), &error);
    // Whether or not the dialog was confirmed or the write went through: back to the CSV save.
    saveDialogDir = dataDir();
    saveDialogFilter = kv::kCsvSaveFilter;
    if (failed)
        showError(error);
}

void TForm1::ExportBitmap(QWidget *chart)
{
    // Unlike ExportWithFormat, the chart keeps its normal look while this dialog is open;
    // writeChartExport changes it only for the write.
    saveDialogDir = outputDir();
    saveDialogFilter = kv::kBmpFilter;
    const QString chosen = runSaveDialog1(this, saveDialogDir, saveDialogFilter, &saveDialogFileName);
    QString error;
    const bool failed =
        !chosen.isEmpty() && !writeChartExport(chart, int(ExportFormat::Bmp),
                                               kv::withExactExtension(chosen, QStringLiteral(".bmp")), &error);
    saveDialogDir = dataDir();
    saveDialogFilter = kv::kCsvSaveFilter;
    if (failed)
        showError(error);
}

void TForm1::ExportWithFormat(QWidget *chart, int format)
{
    const auto f = ExportFormat(format);
    QString error;
    bool failed = false;
    {
        ExportLook look(*this, chart, f == ExportFormat::Pdf);
        // A fresh dialog, asking before it overwrites a file. It starts in Output, where the
        // other exports go: given no folder, Qt's dialog would open wherever the last file
        // dialog was (Data after an "Открыть"), and the pictures would land among the CSV files.
        QFileDialog dlg(this, QString(), outputDir(),
                        kv::dialogNameFilter(f == ExportFormat::Pdf ? kv::kPdfFilter : kv::kJpegFilter));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setDefaultSuffix(f == ExportFormat::Pdf ? QStringLiteral("pdf") : QStringLiteral("jpg"));
        giveFileDialogRoom(dlg);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
            const QString name = kv::withDefaultExtension(dlg.selectedFiles().first(), kv::exportExtension(f));
            failed = !writeChartExport(chart, format, name, &error);
        }
    }
    if (failed)
        showError(error);
}

bool TForm1::writeChartExport(QWidget *chart, int format, const QString &path, QString *error)
{
    // Report and Xls return before the look is changed. The report does not use `chart` at all,
    // and the XLS path writes numbers rather than a picture.
    const auto f = ExportFormat(format);
    if (f == ExportFormat::Report)
        return writeReport(path, error);
    if (f == ExportFormat::Xls) // the series the XLS buttons write: Series2, PolarSeries1, Series6
        return writeSeriesData(chart, chart == Chart2 ? 0 : 1, path, error);
    // When called from ExportWithFormat this is a second, nested look: it saves the already
    // changed state and restores just that, and the outer one then brings back the original.
    ExportLook look(*this, chart, f == ExportFormat::Pdf && chart == Chart1);
    const chartexport::Source src = sourceOf(*this, chart);
    switch (f) {
    case ExportFormat::Bmp:
        return chartexport::saveBitmap(src, path, error);
    case ExportFormat::Jpeg:
        return chartexport::saveJpeg(src, path, error);
    // Only Pdf is left for this branch, as Report and Xls have returned above.
    default:
        return chartexport::savePdf(src, path, error);
    }
}

bool TForm1::writeSeriesData(QWidget *chart, int seriesIndex, const QString &path, QString *error)
{
    // seriesIndex is used directly as an index for Chart1 and Chart2, so it must name an existing
    // series. For the map it plays no part.
    if (chart == Chart1)
        return kv::writeXlsFile(path, kv::seriesTable(Chart1->data.series[seriesIndex]), error);
    if (chart == Chart2)
        return kv::writeXlsFile(path, kv::seriesTable(Chart2->data.series[seriesIndex]), error);
    // Both map series hold the same nodes.
    return kv::writeXlsFile(path, kv::mapNodesTable(Chart3->surface->map().nodes), error);
}

QWidget *TForm1::exportChartOfView() const
{
    // N21 is tested first, and Chart3 is the answer whenever neither action is checked. The result
    // can be passed straight to writeChartExport as its chart.
    if (N21->isChecked())
        return Chart1;
    if (N22->isChecked())
        return Chart2;
    return Chart3;
}
