// The line and polar charts in the main window: a CSV load, record navigation, the line
// and polar views, the display switches, colours and zooms.
#include "charts/widgets/linechart.h"
#include "charts/widgets/polarchart.h"
#include "data/widgets/samplegrid.h"
#include "shell/form1.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Googletest builds a new fixture object for each test, so every test starts with its own window
// and zooms, switches and loaded tables do not carry over. Message texts collect in errors, which
// a test asserts to be empty after steps that should succeed.
class LinePolar : public ::testing::Test {
protected:
    TForm1 form;
    QStringList errors;
    void SetUp() override
    {
        form.messageSink = [this](const QString &t) { errors << t; };
        form.show();
        // Delivers the pending show and layout events, so that tests can read visibility and sizes
        // straight away.
        QApplication::processEvents();
    }
    // The fixture: 60 samples, a separator at row 62, 48 samples (rows 63..110).
    void loadTwoRecords()
    {
        form.LoadCsvFile(QStringLiteral(KV_FIXTURES "/two_records.csv"));
        // A failing ASSERT returns from this helper only; the calling test goes on with its next
        // statement.
        ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        // Rows 0 and 1 come before the samples, so 2 + 60 + 1 + 48 = 111.
        ASSERT_EQ(form.StringGrid1->RowCount(), 111);
    }
    QString label2() const { return form.Chart1->Label2->text(); }
};

TEST_F(LinePolar, LoadFillsBothChartsAndResetsRecordNavigation)
{
    loadTwoRecords();
    const kv::LineChartData &d = form.Chart1->data;
    // Series1 has one point per row from row 1 on, gaps included, with x = row - 1. Index i is
    // therefore row i + 1.
    EXPECT_EQ(d.Series1().count(), 110); // rows 1..110
    EXPECT_TRUE(d.Series1()[0].isNull());
    EXPECT_TRUE(d.Series1()[61].isNull()); // the separator at row 62
    // Series2 leaves gaps out: 60 + 48 samples, without the return row and the separator.
    EXPECT_EQ(d.Series2().count(), 108);
    // The polar count is in slots, not points: the separator keeps its place on the circle, so it
    // is 108 + 1.
    EXPECT_EQ(form.polarRowCount, 109);
    EXPECT_EQ(form.Chart2->data.PolarSeries1().count(), 108);
    EXPECT_EQ(form.Chart2->data.PolarSeries1().label(0), QStringLiteral("07,36"));
    EXPECT_TRUE(form.ScrollBar7->isEnabled());
    EXPECT_EQ(form.ScrollBar7->maximum(), 2);
    EXPECT_EQ(form.Panel21->text(), QStringLiteral(" Запись                   из 2"));
    // The escape spells the Cyrillic letter, which looks just like the Latin T in print. The
    // letter is what tells which code path wrote the label.
    EXPECT_TRUE(label2().contains(QStringLiteral(" м\u0422л"))); // written by ComputeStatistics
    EXPECT_FALSE(form.Panel21->isVisible());
}

TEST_F(LinePolar, SteppingThroughRecords)
{
    loadTwoRecords();
    form.N35->trigger();
    EXPECT_TRUE(form.N35->isChecked());
    EXPECT_TRUE(form.Panel21->isVisible());
    EXPECT_EQ(form.ScrollBar7->value(), 1);
    // Captions number rows from the return row, so they are one less than the table rows: rows
    // 2..61 read as 1..60, and L = 61 - 2 + 1.
    EXPECT_EQ(form.Panel23->text(), QStringLiteral("Диапазон [1..60]  L=60"));
    EXPECT_EQ(form.Chart1->bottomAxis()->min(), 1);
    EXPECT_EQ(form.Chart1->bottomAxis()->max(), 60);
    EXPECT_TRUE(label2().contains(QStringLiteral(" мTл"))); // the Latin T of the record display
    EXPECT_FALSE(label2().contains(QStringLiteral(" м\u0422л")));
    EXPECT_EQ(form.Chart2->data.PolarSeries1().count(), 60);

    // QScrollBar::setValue emits valueChanged when the value differs, so this takes the same path
    // as a drag and updates the captions, axes and both charts.
    form.ScrollBar7->setValue(2); // as the user moves it
    EXPECT_EQ(form.Panel22->text(), QStringLiteral("2"));
    EXPECT_EQ(form.Panel23->text(), QStringLiteral("Диапазон [62..109]  L=48"));
    EXPECT_EQ(form.Chart1->bottomAxis()->min(), 62);
    EXPECT_EQ(form.Chart1->bottomAxis()->max(), 109);
    const kv::ChartSeries &p1 = form.Chart2->data.PolarSeries1();
    // The angles are spread over the record's own 48 rows, not the table's 109 slots, so the step
    // is 7.5 degrees. Halves go to the even neighbour, which is why 7.5 goes up and 22.5 goes
    // down.
    ASSERT_EQ(p1.count(), 48);
    EXPECT_EQ(p1[1].x, 8);  // R(360 / 48) = R(7,5) = 8
    EXPECT_EQ(p1[3].x, 22); // R(22,5) = 22
    // The left axis follows the record: R(max + 1) .. R(min - 1) within 0..20.
    EXPECT_EQ(form.Chart1->leftAxis()->max(), std::min(20.0, double(std::nearbyint(form.state.br.maximum + 1))));
    // In the default rounding mode std::nearbyint also takes halves to even. The expectation is
    // recomputed from form.state.br, which by now holds the statistics of record 2.
    EXPECT_EQ(form.Chart1->leftAxis()->min(), std::max(0.0, double(std::nearbyint(form.state.br.minimum - 1))));
    EXPECT_EQ(form.Chart2->data.PolarSeries2()[0].y, form.state.br.mean);

    // Set from the program, the scroll bar only moves its caption.
    form.setScrollBar7(2, 1);
    // Panel22 follows the new value while Panel23 still gives the range of record 2, which shows
    // that the record display did not run.
    EXPECT_EQ(form.Panel22->text(), QStringLiteral("1"));
    EXPECT_EQ(form.Panel23->text(), QStringLiteral("Диапазон [62..109]  L=48"));

    // Switching off: whole table, statistics over all rows, charts rebuilt.
    form.N35->trigger();
    EXPECT_FALSE(form.Panel21->isVisible());
    // The whole-table axis begins at 0, the x of the return row, and ends at 110, one past the
    // last sample at 109.
    EXPECT_EQ(form.Chart1->bottomAxis()->min(), 0);
    EXPECT_EQ(form.Chart1->bottomAxis()->max(), 110);
    EXPECT_EQ(form.Chart1->leftAxis()->min(), 0);
    EXPECT_EQ(form.Chart1->leftAxis()->max(), 20);
    EXPECT_EQ(form.Chart2->data.PolarSeries1().count(), 108);
    // Leaving record navigation writes the whole-table statistics with the Latin T, unlike a load,
    // which writes the Cyrillic one.
    EXPECT_TRUE(label2().contains(QStringLiteral(" мTл")));
    EXPECT_TRUE(errors.isEmpty());
}

// Records of four samples: their sample numbers label the bottom axis, and PgUp / PgDn step
// through the records while they are shown one at a time (and only then).
TEST_F(LinePolar, ShortRecordsAreLabelledAndPageKeysStepThroughThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.csv"));
    {
        // The inner block ends the life of f, which closes the file and flushes it before the load
        // reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int rec = 0; rec < 3; ++rec) {
            // For rec = 1 and i = 2 the line reads 10:01:02;06,50. The values of each record are
            // 4.5, 5.5, 6.5 and 7.5.
            for (int i = 0; i < 4; ++i)
                f.write(QStringLiteral("10:0%1:0%2;0%3,50\r\n").arg(rec).arg(i).arg(i + 4).toLatin1());
            // The blank line goes between records only: two separators make three records.
            if (rec < 2)
                f.write("              \r\n");
        }
    }
    form.LoadCsvFile(path);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The keys reach the window's shortcuts only while it is the active window.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.StringGrid1->setFocus();
    form.StringGrid1->setRow(2);
    QTest::keyClick(form.StringGrid1, Qt::Key_PageDown); // record navigation off: the grid's own key
    EXPECT_EQ(form.ScrollBar7->value(), 1);

    form.N35->trigger();
    EXPECT_EQ(form.Panel23->text(), QStringLiteral("Диапазон [1..4]  L=4"));
    EXPECT_EQ(form.Chart1->bottomLabelStep(), 1); // labels 1, 2, 3, 4
    // The steps build on each other, each key starting from the record the previous one left, so
    // their order matters. Records lie in rows 2..5, 7..10 and 12..15, which the captions show one
    // lower.
    const struct {
        Qt::Key key;
        int record;
        const char *range;
    } steps[] = {{Qt::Key_PageDown, 2, "Диапазон [6..9]  L=4"},
                 {Qt::Key_PageDown, 3, "Диапазон [11..14]  L=4"},
                 {Qt::Key_PageDown, 3, "Диапазон [11..14]  L=4"}, // the last record stays
                 {Qt::Key_PageUp, 2, "Диапазон [6..9]  L=4"}};
    for (const auto &s : steps) {
        QTest::keyClick(form.StringGrid1, s.key);
        EXPECT_EQ(form.ScrollBar7->value(), s.record);
        EXPECT_EQ(form.Panel23->text(), QString::fromUtf8(s.range));
        // Four samples and a separator make a period of five: records 1, 2 and 3 start at x = 1, 6
        // and 11.
        EXPECT_EQ(form.Chart1->bottomAxis()->min(), s.record * 5 - 4);
        EXPECT_EQ(form.Chart1->bottomLabelStep(), 1);
    }
    EXPECT_TRUE(errors.isEmpty());
}

// A long file of many records: each step shows the record's first row at the top of the table
// and makes it the current row, so that what the table shows and what the popup operations act
// on is the record on the chart, not the rows the table stood at before.
TEST_F(LinePolar, SteppingMovesTheTableToTheRecord)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.csv"));
    constexpr int kRecords = 20, kSamples = 150;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int rec = 0; rec < kRecords; ++rec) {
            for (int i = 0; i < kSamples; ++i)
                f.write(QStringLiteral("10:%1:%2;%3,25\r\n")
                            .arg(rec, 2, 10, QChar(u'0'))
                            .arg(i % 60, 2, 10, QChar(u'0'))
                            .arg(5 + (i + rec) % 10, 2, 10, QChar(u'0'))
                            .toLatin1());
            if (rec + 1 < kRecords)
                f.write("              \r\n");
        }
    }
    form.LoadCsvFile(path);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    SampleGrid *grid = form.StringGrid1;
    auto firstRowOf = [](int record) { return 2 + (record - 1) * (kSamples + 1); };
    auto topRow = [&] {
        QApplication::processEvents();
        return kv::SampleGridModel::gridRow(grid->indexAt(QPoint(1, 1)).row());
    };
    // Where the user left the table before switching the view on.
    grid->setRow(900);
    form.N35->trigger();
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(topRow(), 2);

    grid->setFocus();
    const struct {
        Qt::Key key;
        int record;
    } steps[] = {{Qt::Key_PageDown, 2},
                 {Qt::Key_PageDown, 3},
                 {Qt::Key_PageDown, 4},
                 {Qt::Key_PageDown, 5},
                 {Qt::Key_PageUp, 4}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.record);
        QTest::keyClick(grid, s.key);
        ASSERT_EQ(form.ScrollBar7->value(), s.record);
        EXPECT_EQ(grid->Row(), firstRowOf(s.record));
        EXPECT_EQ(grid->selectionTop(), firstRowOf(s.record));
        EXPECT_EQ(grid->selectionBottom(), firstRowOf(s.record));
        EXPECT_EQ(topRow(), firstRowOf(s.record));
        EXPECT_EQ(form.Chart1->bottomAxis()->min(), firstRowOf(s.record) - 1);
    }
    // The scroll bar moved by the user, to the last record: its first row as near the top as
    // the table's end allows, and current.
    form.ScrollBar7->setValue(kRecords);
    EXPECT_EQ(grid->Row(), firstRowOf(kRecords));
    EXPECT_GE(topRow(), firstRowOf(kRecords) - grid->viewport()->height() / 16);
    EXPECT_LE(topRow(), firstRowOf(kRecords));
    form.ScrollBar7->setValue(4);

    // Redrawing the record (here for the trend removal) leaves the user's own choice of rows.
    grid->selectRows(firstRowOf(4) + 20, firstRowOf(4) + 30);
    grid->scrollTo(grid->model()->index(kv::SampleGridModel::viewRow(firstRowOf(4) + 10), 0),
                   QAbstractItemView::PositionAtTop);
    form.N33->trigger();
    EXPECT_EQ(grid->selectionTop(), firstRowOf(4) + 20);
    EXPECT_EQ(grid->selectionBottom(), firstRowOf(4) + 30);
    EXPECT_EQ(topRow(), firstRowOf(4) + 10);
    form.N33->trigger();

    const QString shots = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        form.ScrollBar7->setValue(1);
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(grid, Qt::Key_PageDown);
        QApplication::processEvents();
        QTest::qWait(300);
        const QRect r = form.frameGeometry();
        QGuiApplication::primaryScreen()
            ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
            .save(shots + QStringLiteral("/record_view_after_pgdn.png"));
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(LinePolar, RecordNavigationOnBeforeALoadShowsRecordOne)
{
    form.N35->trigger(); // a single record: only the panel shows
    EXPECT_TRUE(form.Panel21->isVisible());
    EXPECT_EQ(form.Panel23->text(), QStringLiteral("Диапазон [0000..0000]  L=0000"));
    loadTwoRecords();
    // With navigation already on, a load goes straight to the first record instead of showing the
    // whole table.
    EXPECT_EQ(form.Panel23->text(), QStringLiteral("Диапазон [1..60]  L=60"));
    form.resetLineAndPolar();
    EXPECT_FALSE(form.ScrollBar7->isEnabled());
    EXPECT_EQ(form.Panel21->text(), QStringLiteral(" Запись                   из 1"));
    EXPECT_EQ(form.Panel23->text(), QStringLiteral("Диапазон [0000..0000]  L=0000"));
    EXPECT_TRUE(form.Chart1->data.Series1().empty());
    EXPECT_TRUE(form.Chart2->data.PolarSeries1().empty());
}

TEST_F(LinePolar, ViewsAreARadioGroupAndLayOutTheCharts)
{
    // The pixel values below depend on this size, so the test stops here if it differs; Chart2,
    // for example, takes half of 646, which is 323.
    ASSERT_EQ(form.chartArea->size(), QSize(646, 334));
    form.N22->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(form.N22->isChecked());
    EXPECT_FALSE(form.N21->isChecked());
    EXPECT_TRUE(form.Chart2->isVisible());
    EXPECT_EQ(form.Chart2->width(), 323);
    EXPECT_EQ(form.Chart1->marginTop, 83);
    EXPECT_EQ(form.Chart1->marginBottom, 83);
    EXPECT_TRUE(form.Panel2->isVisible());
    EXPECT_TRUE(form.Panel24->isVisible());
    EXPECT_FALSE(form.Panel11->isVisible());
    // The panel is centred across Chart1 and sits 10 pixels below the top of the bottom margin.
    // For a chart of 323 by 334 pixels that is x = 17, y = 261.
    EXPECT_EQ(form.Panel2->pos(), QPoint((form.Chart1->width() - 289) / 2, form.Chart1->height() - 83 + 10));

    // Re-choosing the shown view changes nothing, not even an undone zoom.
    form.Chart1->zoomTo(10, 20, 5, 6);
    // The zoom serves as a probe: a real change of view undoes it, as the switch to N21 below
    // shows, so its survival proves that nothing was laid out again.
    form.N22->trigger();
    EXPECT_TRUE(form.N22->isChecked());
    EXPECT_TRUE(form.Chart1->isZoomed());

    form.N21->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(form.N21->isChecked());
    EXPECT_FALSE(form.Chart2->isVisible());
    EXPECT_FALSE(form.Chart1->isZoomed());
    EXPECT_EQ(form.Chart1->marginTop, 28);
    EXPECT_EQ(form.Chart1->marginBottom, 16);
    EXPECT_FALSE(form.Panel2->isVisible());
    EXPECT_TRUE(form.Panel11->isVisible());
    EXPECT_EQ(form.Chart1->Title->pos(), QPoint(24 - 15, 28 - 20));
    EXPECT_EQ(form.Chart1->Label2->pos(), QPoint(form.Chart1->width() - 40 - 107, 29));
    // Triggering the checked entry of the group must not uncheck it, or no view would be chosen.
    form.N21->trigger();
    EXPECT_TRUE(form.N21->isChecked());
}

TEST_F(LinePolar, DisplaySwitchesAndColours)
{
    loadTwoRecords();
    form.MenuItem13->setEnabled(true);
    // Highlights are switched on by hand, so that the points switch has something to hide and, on
    // the second trigger, to bring back.
    form.Chart1->data.Series3().active = true;
    form.N31->trigger(); // points off: markers and highlights hidden
    EXPECT_FALSE(form.N31->isChecked());
    EXPECT_FALSE(form.Chart1->data.Series2().active);
    EXPECT_FALSE(form.Chart1->data.Series3().active);
    EXPECT_FALSE(form.Chart2->markersVisible);
    form.N31->trigger();
    EXPECT_TRUE(form.Chart1->data.Series3().active);

    EXPECT_FALSE(form.Chart1->Label2->isVisible());
    form.N32->trigger(); // mean on: mean line, mean circle and statistics label
    EXPECT_TRUE(form.N32->isChecked());
    EXPECT_TRUE(form.Chart1->data.Series4().active);
    EXPECT_TRUE(form.Chart2->data.PolarSeries2().active);
    EXPECT_TRUE(form.Chart1->Label2->isVisible());

    // Replacing the hook gives the click handler a fixed colour without a modal dialog, which
    // would block the test.
    form.chooseColor = [](const QColor &) { return QColor(200, 101, 51); };
    form.Panel8Click();
    EXPECT_EQ(form.Chart1->graphColor(), QColor(200, 101, 51));
    // The outline is the graph colour with each channel halved in whole numbers: 200, 101, 51
    // become 100, 50, 25. The odd channels show that the halves are cut off, not rounded up.
    EXPECT_EQ(form.Chart1->series1Color(), QColor(100, 50, 25));
    EXPECT_EQ(form.Chart2->sampleOutline, QColor(100, 50, 25));
    // A default QColor is invalid, which is also what QColorDialog returns on cancel; the handler
    // must then keep the old colour.
    form.chooseColor = [](const QColor &) { return QColor(); }; // cancelled
    form.Panel9Click();
    EXPECT_EQ(form.Chart1->meanColor(), QColor(Qt::red));
}

TEST_F(LinePolar, ZoomsAndRadiusZoom)
{
    form.Chart1->zoomTo(10, 30, 4, 9);
    EXPECT_DOUBLE_EQ(form.Chart1->leftAxis()->increment(), 0.02);
    EXPECT_EQ(form.Chart1->bottomAxis()->min(), 10);
    form.Chart1->undoZoom();
    // With no table loaded the full bottom axis ends at 100; after loading two records it ends at
    // 110.
    EXPECT_EQ(form.Chart1->bottomAxis()->max(), 100);
    EXPECT_EQ(form.Chart1->leftAxis()->max(), 20);

    // Each click halves the radius range: 20, 10, 5, 2.5. The increment stays a tenth of the
    // maximum, and Button5 doubles the range again.
    for (int i = 0; i < 3; ++i)
        form.Button7->click();
    EXPECT_DOUBLE_EQ(form.Chart2->radiusAxis()->max(), 2.5);
    EXPECT_DOUBLE_EQ(form.Chart2->radiusAxis()->increment(), 0.25);
    form.Button5->click();
    EXPECT_DOUBLE_EQ(form.Chart2->radiusAxis()->max(), 5);
    // Button6 returns to the full radius of 20 in one click, whatever the current zoom.
    form.Button6->click();
    EXPECT_DOUBLE_EQ(form.Chart2->radiusAxis()->max(), 20);
    EXPECT_DOUBLE_EQ(form.Chart2->radiusAxis()->increment(), 2);
}

TEST_F(LinePolar, MouseZoomAndItsUndo)
{
    loadTwoRecords();
    QApplication::processEvents();
    const QRect pr = form.Chart1->plotRect();
    // The axes span 0..110 and 0..20, with 20 at the top. A quarter in from the left and top is x
    // = 27.5, y = 15, and the centre is x = 55, y = 10.
    const QPoint from = pr.topLeft() + QPoint(pr.width() / 4, pr.height() / 4);
    const QPoint to = pr.center();
    QTest::mousePress(form.Chart1, Qt::LeftButton, {}, from);
    QTest::mouseRelease(form.Chart1, Qt::LeftButton, {}, to);
    QTest::qWait(300); // the zoom animates
    EXPECT_TRUE(form.Chart1->isZoomed());
    // Mouse positions are whole pixels, so the limits can only be compared within a tolerance.
    EXPECT_NEAR(form.Chart1->bottomAxis()->min(), 110 / 4.0, 1);
    EXPECT_NEAR(form.Chart1->bottomAxis()->max(), 55, 1);
    EXPECT_NEAR(form.Chart1->leftAxis()->max(), 15, 0.2);
    EXPECT_DOUBLE_EQ(form.Chart1->leftAxis()->increment(), 0.02); // Chart1Zoom ran

    // Dragging towards the upper left undoes it.
    QTest::mousePress(form.Chart1, Qt::LeftButton, {}, to);
    QTest::mouseRelease(form.Chart1, Qt::LeftButton, {}, from);
    QTest::qWait(300);
    EXPECT_FALSE(form.Chart1->isZoomed());
    // The undo returns to the range of the loaded table, not to the 0..100 of an empty chart.
    EXPECT_EQ(form.Chart1->bottomAxis()->min(), 0);
    EXPECT_EQ(form.Chart1->bottomAxis()->max(), 110);
    EXPECT_EQ(form.Chart1->leftAxis()->max(), 20);
}

TEST_F(LinePolar, HoverTips)
{
    loadTwoRecords();
    QApplication::processEvents();
    const kv::SeriesPoint &p = form.Chart1->data.Series2()[0];
    const QRect pr = form.Chart1->plotRect();
    // Maps the sample to the pixel where it is drawn. The y part is subtracted from the bottom
    // because screen y grows downwards.
    const QPoint at(int(std::lround(pr.left() + p.x * pr.width() / 110.0)),
                    int(std::lround(pr.bottom() - p.y * pr.height() / 20.0)));
    EXPECT_EQ(form.Chart1->tipAt(at), QStringLiteral("7,36"));
    form.N22->trigger();
    // Chart2 has just become visible; its layout must be done before the centre and radius are
    // read.
    QApplication::processEvents();
    const kv::SeriesPoint &q = form.Chart2->data.PolarSeries1()[0];
    const QPointF c = form.Chart2->centre();
    // The first sample has angle 0, which points right from the centre, so only x moves. A value
    // of 20 would lie at the full radius.
    const QPoint on(int(std::lround(c.x() + q.y / 20 * form.Chart2->radiusPixels())), int(std::lround(c.y())));
    EXPECT_EQ(form.Chart2->tipAt(on), QStringLiteral("07,36"));
}

} // namespace
