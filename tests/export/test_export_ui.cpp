// The export buttons in the main window, answered through the real file dialogs and message
// boxes with real keys: directories and filters of SaveDialog1, names, what the chart looks
// like during and after a save, the files written, and a write that fails.
#include "charts/exportnames.h"
#include "charts/widgets/contourplot.h"
#include "charts/widgets/linechart.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/mapsurface.h"
#include "charts/widgets/polarchart.h"
#include "modals.h"
#include "shell/form1.h"
#include "xlsread.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Presses the main form's export buttons with synthetic mouse clicks and compares the files they
// leave on disk with the chart data and widgets still in memory. Each test starts from a new form
// with map_grid.csv loaded, and the form's messages are collected in errors. A modal dialog keeps
// the click from returning until it is closed, so its answer has to be queued before the button is
// pressed; click() keeps that order. The files are then read back through QImage, the xls reader
// or the PDF command line tools.
class Export : public ::testing::Test {
protected:
    TForm1 form;
    // Filled by messageSink. An empty list means the form reported nothing.
    QStringList errors;
    // Deleted with its contents after each test, so tests can reuse names and count the files in
    // it.
    QTemporaryDir out;
    void SetUp() override
    {
        // mkpath also succeeds when the folder is already there, so earlier runs do not matter.
        QDir().mkpath(form.outputDir());
        QDir().mkpath(form.dataDir());
        // Set before the load, so that a message about the fixture file lands in errors and the
        // assertion below stops the test before its body runs.
        form.messageSink = [this](const QString &t) { errors << t; };
        form.show();
        // Lets the pending show and layout events run; later tests compare picture sizes with
        // widget sizes.
        QApplication::processEvents();
        form.LoadCsvFile(QStringLiteral(KV_FIXTURES "/map_grid.csv"));
        QApplication::processEvents();
        ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
    QString path(const char *name) const { return out.filePath(QString::fromUtf8(name)); }
    // Clicks a button the way a user does and answers its file dialog.
    DialogSeen click(QPushButton *b, const QString &typed)
    {
        DialogSeen seen;
        // Queued first because the dialog runs its own event loop inside mouseClick. An empty
        // typed text cancels the dialog.
        answerFileDialog(typed, &seen);
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
        // Without this a button that opens nothing would only show up as odd values in the
        // returned record.
        EXPECT_TRUE(seen.shown);
        return seen;
    }
    // An export borrows these two fields for its own dialog. They must hold the CSV values again
    // whether it saved, was cancelled or failed.
    void expectBackToCsvSave()
    {
        EXPECT_EQ(form.saveDialogDir, form.dataDir());
        EXPECT_EQ(form.saveDialogFilter, kv::kCsvSaveFilter);
    }
    // Returns standard output only. A program that is missing or prints nothing gives an empty
    // string, so the failure appears in the caller's checks and not here.
    static QString run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

} // namespace

TEST_F(Export, TwelveButtonsOnTheirPanelsInTheirViews)
{
    // The order carries meaning: i / 4 picks the panel and i % 4 the format. For i = 6, BitBtn7,
    // that is Panel2 and the JPEG hint.
    QPushButton *const b[] = {form.BitBtn1, form.BitBtn2, form.BitBtn3, form.BitBtn4,  form.BitBtn5,  form.BitBtn6,
                              form.BitBtn7, form.BitBtn8, form.BitBtn9, form.BitBtn10, form.BitBtn11, form.BitBtn12};
    const QString hints[] = {QStringLiteral("Export to Excel file (XLS)"), QStringLiteral("Export to BMP image"),
                             QStringLiteral("Export to JPEG image"), QStringLiteral("Export to PDF file")};
    QWidget *const panels[] = {form.Panel11, form.Panel2, form.Panel10};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(b[i]->objectName(), QStringLiteral("BitBtn%1").arg(i + 1));
        EXPECT_EQ(b[i]->toolTip(), hints[i % 4]);
        EXPECT_EQ(b[i]->size(), QSize(17, 17));
        EXPECT_TRUE(b[i]->text().isEmpty());
        // The TabFocus bit is also part of StrongFocus and WheelFocus, so the mask rules those out
        // too.
        EXPECT_FALSE(b[i]->focusPolicy() & Qt::TabFocus);
        EXPECT_TRUE(panels[i / 4]->isAncestorOf(b[i]));
    }
    // 68 is four buttons of 17 pixels, which leaves no room for gaps in a row.
    EXPECT_EQ(form.Panel11->size(), QSize(68, 17));

    // Exactly one flag is true per menu entry, and neighbouring entries differ in which one. Each
    // step therefore has to hide one panel's buttons as well as show another's.
    struct Case {
        QAction *entry;
        bool status, polar, map;
    } cases[] = {{form.N22, false, true, false}, {form.N23, true, false, false}, {form.N25, false, false, true},
                 {form.N27, true, false, false}, {form.N28, false, false, true}, {form.N21, true, false, false}};
    for (const Case &c : cases) {
        c.entry->trigger();
        QApplication::processEvents();
        // The first button of each group stands for its panel: isVisible() is false as soon as a
        // parent is hidden.
        EXPECT_EQ(form.BitBtn1->isVisible(), c.status) << c.entry->text().toStdString();
        EXPECT_EQ(form.BitBtn5->isVisible(), c.polar) << c.entry->text().toStdString();
        EXPECT_EQ(form.BitBtn9->isVisible(), c.map) << c.entry->text().toStdString();
    }

    // A click leaves the keyboard focus on the status bar.
    form.N23->trigger();
    QApplication::processEvents();
    answerFileDialog(QString(), new DialogSeen);
    QTest::mouseClick(form.BitBtn3, Qt::LeftButton);
    QApplication::processEvents();
    // focusWidget() is null while no window is active, as can happen on a test display. hasFocus()
    // is then false for every widget, so null is accepted too.
    EXPECT_TRUE(form.StatusBar1->hasFocus() || !QApplication::focusWidget());
    EXPECT_FALSE(form.BitBtn3->hasFocus());
}

TEST_F(Export, XlsNamesDirectoriesAndTheLineChartsPoints)
{
    // The extension is matched by case, so report.XLS gets a second one. same.xls has to stay
    // last, because the cancelled dialog further down must propose it.
    struct Case {
        const char *typed, *written;
    } cases[] = {{"report", "report.xls"}, {"report.XLS", "report.XLS.xls"}, {"same.xls", "same.xls"}};
    for (const Case &c : cases) {
        const DialogSeen seen = click(form.BitBtn1, path(c.typed));
        EXPECT_EQ(seen.dir, QDir(form.outputDir()).absolutePath());
        EXPECT_EQ(seen.filter, QStringLiteral("MS Excel Workbooks (*.xls)"));
        // This dialog does not ask before overwriting; the JPEG dialog is expected to.
        EXPECT_FALSE(seen.confirmsOverwrite);
        EXPECT_TRUE(QFile::exists(path(c.written))) << c.typed;
        expectBackToCsvSave();
    }
    // One file per case: a stray copy under the bare typed name would make it more.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 3);

    // The sheet holds Series2: one row per sample, sample number and Br.
    const kv::ChartSeries &s2 = form.Chart1->data.Series2();
    const QJsonArray sheets = readXlsSheets(path("report.xls"));
    ASSERT_EQ(sheets.size(), 1);
    const QJsonArray rows = sheets[0][QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), s2.count());
    // Keeps the loop below from passing on an empty or tiny table.
    ASSERT_GT(s2.count(), 100);
    for (int i = 0; i < s2.count(); ++i) {
        ASSERT_EQ(rows[i].toArray().size(), 2);
        // Compared without tolerance: the values must survive the file bit for bit.
        EXPECT_EQ(rows[i][0].toDouble(), s2[i].x);
        EXPECT_EQ(rows[i][1].toDouble(), s2[i].y);
    }

    // SaveDialog1 proposes the name last chosen; a cancel writes nothing and still leaves
    // the dialog set up for the CSV save.
    const DialogSeen cancelled = click(form.BitBtn2, QString());
    // The old name comes up unchanged, with its .xls, although the filter is now the bitmap one.
    EXPECT_EQ(cancelled.proposed, QStringLiteral("same.xls"));
    EXPECT_EQ(cancelled.filter, QStringLiteral("Bitmap files (*.bmp)"));
    expectBackToCsvSave();
    click(form.BitBtn1, QString());
    expectBackToCsvSave();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(Export, InAContourViewTheStatusBarExportsTheMapNodes)
{
    form.N23->trigger();
    QApplication::processEvents();
    // The same button wrote Series2 in the line view; here the view on show decides which data
    // goes into the sheet.
    click(form.BitBtn1, path("map"));
    const auto &nodes = form.Chart3->surface->map().nodes;
    const QJsonArray rows = readXlsSheets(path("map.xls"))[0][QStringLiteral("rows")].toArray();
    // Checked before the loop, which indexes rows by node number.
    ASSERT_EQ(rows.size(), qsizetype(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Rows follow the map's own node order, with x, y and z as the columns.
        const QJsonArray r = rows[qsizetype(i)].toArray();
        EXPECT_EQ(r[0].toDouble(), nodes[i].x);
        EXPECT_EQ(r[1].toDouble(), nodes[i].y);
        EXPECT_EQ(r[2].toDouble(), nodes[i].z);
    }
}

TEST_F(Export, PolarBitmapHasEqualMarginsAndTheChartKeepsItsOwn)
{
    form.N22->trigger();
    QApplication::processEvents();
    // The value on screen before the save. The picture has margins of 15, so finding 0 again at
    // the end shows that they were put back.
    ASSERT_EQ(form.Chart2->marginLeft, 0);
    click(form.BitBtn6, path("polar"));
    QFile f(path("polar.bmp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Covers the 14-byte file header and the start of the info header. The bit count is a
    // little-endian 16-bit field at offset 28, so its low byte is enough for 24.
    const QByteArray head = f.read(30);
    EXPECT_EQ(head.left(2), "BM");
    EXPECT_EQ(quint8(head[28]), 24) << "bits per pixel";
    const QImage img(path("polar.bmp"));
    // Equal sizes let the pixel positions below be read as widget positions.
    ASSERT_EQ(img.size(), form.Chart2->size());
    // The back wall's frame: 15 pixels in from both edges, plain panel colour outside it.
    const int y = img.height() / 2;
    EXPECT_EQ(img.pixelColor(15, y), QColor(Qt::black));
    // The mirror of x = 15: in a picture 400 wide this is 384, 15 pixels from the last column,
    // 399.
    EXPECT_EQ(img.pixelColor(img.width() - 16, y), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(14, y), QColor(212, 208, 200));
    // Two points of the left margin, near the top and near the bottom; a vertical gradient would
    // colour them differently.
    EXPECT_EQ(img.pixelColor(14, 2), img.pixelColor(14, img.height() - 3)) << "no gradient";
    EXPECT_EQ(form.Chart2->marginLeft, 0);
    EXPECT_TRUE(form.Chart2->gradientVisible);
}

TEST_F(Export, JpegAndPdfOfTheLineChart)
{
    // After "Открыть" has shown another folder, the JPEG and PDF dialogs still start in Output.
    DialogSeen opened;
    answerFileDialog(QStringLiteral(KV_FIXTURES "/map_grid.csv"), &opened);
    form.N12->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(opened.shown);
    // If the open dialog had started in the output folder as well, the directory checks below
    // would prove nothing.
    ASSERT_NE(opened.dir, QDir(form.outputDir()).absolutePath());

    DialogSeen jpeg = click(form.BitBtn3, path("line"));
    EXPECT_EQ(jpeg.dir, QDir(form.outputDir()).absolutePath());
    EXPECT_EQ(jpeg.suffix, QStringLiteral("jpg"));
    EXPECT_EQ(jpeg.filter, QStringLiteral("JPEG files (*.jpg)"));
    EXPECT_TRUE(jpeg.confirmsOverwrite);
    const QImage img(path("line.jpg"), "JPEG");
    EXPECT_EQ(img.size(), form.Chart1->size());
    // A grey picture of the right size would pass the check above.
    EXPECT_FALSE(img.isGrayscale());

    DialogSeen pdf = click(form.BitBtn4, path("line"));
    EXPECT_EQ(pdf.dir, QDir(form.outputDir()).absolutePath());
    EXPECT_EQ(pdf.suffix, QStringLiteral("pdf"));
    const QString info = run(QStringLiteral("pdfinfo"), {path("line.pdf")});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("PDF version:\\s+1\\.4")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1"))));
    const QString text = run(QStringLiteral("pdftotext"), {path("line.pdf"), QStringLiteral("-")});
    // The axis caption and the axis labels are text in the page.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(^|\\s)N(\\s|$)")))) << text.toStdString();
    // Counts numbers with an optional decimal comma. The lookahead leaves the space after a number
    // unread, so it can also begin the next match: "10 20 30" gives 3, where consuming it would
    // give 2.
    EXPECT_GE(text.count(QRegularExpression(QStringLiteral("(^|\\s)\\d+(,\\d+)?(?=\\s|$)"))), 8) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Br, мТл"))) << "the title stays out of the PDF";
    // isHidden() looks at the widget's own flag, not its parents', so it tells whether the title
    // itself was shown again after the PDF left it out.
    EXPECT_FALSE(form.Chart1->Title->isHidden());
    EXPECT_TRUE(form.Chart1->gradientVisible);
}

TEST_F(Export, ContourPdfCarriesLevelLabelsAt15Points)
{
    form.N23->trigger();
    QApplication::processEvents();
    // Must be on beforehand, or the check after the save could not show that it was restored.
    ASSERT_TRUE(form.Chart3->contour->gradientVisible());
    click(form.BitBtn4, path("contour"));
    EXPECT_TRUE(form.Chart3->contour->gradientVisible());
    // Word boxes: the level labels are the only words taller than 14 points.
    run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path("contour.pdf"), path("contour.html")});
    QFile f(path("contour.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // Captures yMin, yMax and the word itself; xMax is only skipped over.
    static const QRegularExpression word(
        QStringLiteral("yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)<"));
    int tall = 0, words = 0;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        ++words;
        // Height in points is yMax minus yMin: 100.0 and 116.5 give 16.5, which counts as tall.
        if (m.captured(2).toDouble() - m.captured(1).toDouble() > 14)
            ++tall;
    }
    // Shows that the pattern matched the tool's output at all.
    EXPECT_GT(words, 10);
    EXPECT_GE(tall, 3) << html.toStdString();
}

TEST_F(Export, JpegOverwriteIsAskedAndNoKeepsTheFile)
{
    {
        // The inner scope closes the file, so "old" is on disk before the export looks at it.
        QFile f(path("keep.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    bool asked = false;
    DialogSeen seen;
    // This answers the file dialog. The handler below waits for the message box that accepting an
    // existing name brings up.
    answerFileDialog(path("keep.jpg"), &seen);
    onNextModal<QMessageBox>([&](QMessageBox *box) {
        asked = true;
        EXPECT_FALSE(form.Chart1->gradientVisible) << "the look is changed while the dialog runs";
        QTest::keyClick(box, Qt::Key_Escape); // "No": back to the file dialog
        // The first answer is used up by now. Without a second one the file dialog would stay open
        // and the click would not return.
        answerFileDialog(QString(), &seen);   // which is cancelled
    });
    QTest::mouseClick(form.BitBtn3, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(asked);
    QFile f(path("keep.jpg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    // The gradient was already off while the dialog ran, so cancelling has to restore it just as
    // saving does.
    EXPECT_TRUE(form.Chart1->gradientVisible);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Export, AFailedWriteShowsTheErrorAndLeavesTheChartAsItWas)
{
    // A folder that is a file fails for everyone; a folder without write rights for users.
    {
        // Opening for writing is enough to create the empty file.
        QFile f(path("plain"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList folders = {path("plain")};
    // Root ignores permission bits, so the locked folder would not make a write fail there.
    if (geteuid() != 0) {
        QDir().mkdir(path("locked"));
        // Read and execute without write: the folder can be entered, but no file can be created in
        // it.
        QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        folders << path("locked");
    }
    form.N22->trigger();
    QApplication::processEvents();
    // One button per format, all from the polar panel, so each failure can be checked against
    // Chart2.
    struct Case {
        QPushButton *button;
        const char *file;
    } cases[] = {
        {form.BitBtn5, "/r.xls"}, {form.BitBtn6, "/r.bmp"}, {form.BitBtn7, "/r.jpg"}, {form.BitBtn8, "/r.pdf"}};
    for (const QString &folder : folders) {
        for (const Case &c : cases) {
            // Emptied for each case, so that one failed write must give exactly one message.
            errors.clear();
            click(c.button, folder + QString::fromUtf8(c.file));
            // Fatal, because errors[0] is read next.
            ASSERT_EQ(errors.size(), 1) << c.file;
            EXPECT_TRUE(errors[0].contains(folder + QString::fromUtf8(c.file))) << errors[0].toStdString();
            EXPECT_EQ(form.Chart2->marginLeft, 0);
            EXPECT_TRUE(form.Chart2->gradientVisible);
            expectBackToCsvSave();
        }
    }
}

TEST_F(Export, AFileFromOutsideOpensAsOpenWouldAndAMissingOneIsNamed)
{
    // Set to something else first, so that the reset to kNoPortSelected can be seen.
    form.state.selectedPort = QStringLiteral("COM5");
    form.openCsvFromOutside(QStringLiteral(KV_FIXTURES "/two_records.csv"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(form.state.selectedPort, kNoPortSelected);
    EXPECT_EQ(form.Chart1->data.Series2().count(), 108);

    // A failed open must leave the 108 points loaded above in place.
    form.openCsvFromOutside(path("missing.csv"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("missing.csv")));
    EXPECT_EQ(form.Chart1->data.Series2().count(), 108) << "the table keeps what it showed";
}

TEST_F(Export, SurfaceBitmapIsTheScreenPictureOnWhite)
{
    form.N25->trigger();
    QApplication::processEvents();
    MapSurface *s = form.Chart3->surface;
    click(form.BitBtn10, path("surface"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    const QImage img(path("surface.bmp"));
    ASSERT_EQ(img.size(), s->size());
    // A point close to the corner, outside the drawn surface.
    EXPECT_EQ(QColor(img.pixel(1, 1)), QColor(Qt::white)) << "the gradient is hidden while saving";
    EXPECT_TRUE(s->gradientVisible()) << "and shown again afterwards";
    // The surface itself is in the picture: its highest values are yellow.
    int yellow = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Yellow needs high red and green with low blue, so the white background with its blue
            // of 255 does not count. The bool adds 0 or 1.
            const QColor c(img.pixel(x, y));
            yellow += c.red() > 200 && c.green() > 200 && c.blue() < 60;
        }
    EXPECT_GT(yellow, 20);
}

TEST_F(Export, SurfacePdfHasVectorCellsAndTextLabelsOnAPageOfItsSize)
{
    form.N26->trigger();
    QApplication::processEvents();
    MapSurface *s = form.Chart3->surface;
    click(form.BitBtn12, path("surface"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path("surface.pdf")});
    // The list has one more line per picture after its two header lines. Empty output from a tool
    // that did not run counts 0 and fails as well.
    EXPECT_EQ(images.count(u'\n'), 2) << "the header lines only, no picture: " << images.toStdString();
    const QString info = run(QStringLiteral("pdfinfo"), {path("surface.pdf")});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("PDF version:\\s+1\\.4")))) << info.toStdString();
    // Points per pixel: at 96 dpi this is 0.75, so a widget 400 pixels wide needs a page 300
    // points wide.
    const double pt = 72.0 / s->logicalDpiX();
    const QRegularExpressionMatch page =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    ASSERT_TRUE(page.hasMatch()) << info.toStdString();
    // One point of tolerance for rounding in the page size and in the printed figures.
    EXPECT_NEAR(page.captured(1).toDouble(), s->width() * pt, 1);
    EXPECT_NEAR(page.captured(2).toDouble(), s->height() * pt, 1);
    // Every axis label the screen shows is a word of the page.
    const QStringList words = run(QStringLiteral("pdftotext"), {path("surface.pdf"), QStringLiteral("-")})
                                  .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const kv::SurfaceFrame frame = s->frame();
    // Keeps the loop from passing with few or no labels. It compares whole words, so "120" does
    // not stand in for "12".
    ASSERT_GE(frame.labels.size(), 8u);
    for (const kv::SurfaceLabel &l : frame.labels)
        EXPECT_TRUE(words.contains(l.text)) << l.text.toStdString();
    EXPECT_GT(QFileInfo(path("surface.pdf")).size(), 3000) << "the cells are in the page as shapes";
}
