// The contour views in the main window: level labels that never pile up and axes that can be
// read, at the form size and maximised, on noisy data.
#include "charts/gridmap.h"
#include "charts/levellabels.h"
#include "charts/widgets/contourplot.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/spinbar.h"
#include "shell/form1.h"
#include "support/files.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

// `count` samples of a slow wave with noise, as a scanner writes them.
QByteArray noisyCsv(int count)
{
    // The fixed seed makes the engine give the same numbers on each run, so a label layout that
    // fails can be produced again.
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0, 1.2);
    QByteArray out;
    char line[32];
    for (int i = 0; i < count; ++i) {
        // The clamp bounds the value, so the hundredths below stay within 0 to 1999 and the whole
        // part fits two digits.
        const double v = std::clamp(10 + 3 * std::sin(i * 0.05) + noise(rng), 0.0, 19.99);
        const int c = int(std::lround(v * 100));
        // A value of 7.126 becomes 713 hundredths and is written as 07,13. The clock starts at
        // 09:00:00 and gains a second per sample, so i = 3661 gives 10:01:01. After 36000 samples
        // the hour goes from 18 back to 9, which happens in the data for the largest grid.
        std::snprintf(line, sizeof line, "%02d:%02d:%02d;%02d,%02d\r\n", 9 + i / 3600 % 10, i / 60 % 60, i % 60,
                      c / 100, c % 100);
        out.append(line);
    }
    return out;
}

kv::LabelBox boxOf(const QRectF &r)
{
    return {r.left(), r.top(), r.right(), r.bottom()};
}

bool isRound(double step)
{
    // Divides out the power of ten: a step of 50 gives 50 / 10 = 5 and passes, 64 gives 6.4 and
    // fails. The added 1e-9 guards against a logarithm that lands just under a whole number, which
    // would turn 1000 into 10 instead of 1. Zero and negative steps end as NaN, which fails all
    // three comparisons.
    const double m = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    return std::fabs(m - 1) < 1e-9 || std::fabs(m - 2) < 1e-9 || std::fabs(m - 5) < 1e-9;
}

class ContourViews : public ::testing::Test {
protected:
    void load(int samples)
    {
        // The ASSERT macros leave the enclosing function without a value, so a helper that uses
        // them has to return void.
        ASSERT_TRUE(dir.isValid());
        const QString csv = dir.filePath(QStringLiteral("noisy.csv"));
        writeAll(csv, noisyCsv(samples));
        form = std::make_unique<TForm1>();
        // Set before the file is loaded, so that a message raised by the load lands in the list
        // checked below.
        form->messageSink = [this](const QString &t) { messages << t; };
        form->show();
        QApplication::processEvents();
        form->LoadCsvFile(csv);
        QApplication::processEvents();
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    }
    void freeGrid(int length, int width)
    {
        form->N27->trigger();
        c()->ScrollBar6->setValue(length);
        // This bar runs backwards: width 16 needs position 85, and the greatest width, 99, needs
        // position 2. ScrollBar6 takes the length directly.
        c()->ScrollBar5->setValue(101 - width);
        ASSERT_EQ(form->gridLength(), length);
        ASSERT_EQ(form->gridWidth(), width);
        QApplication::processEvents();
    }
    void maximise(bool on)
    {
        // The test must have stored the form's size in normal before the first call with false;
        // the initial 0 x 0 would be applied as the fixed size.
        form->setFixedSize(on ? QSize(1270, 990) : normal);
        QApplication::processEvents();
    }
    MapChart *c() { return form->Chart3; }
    ContourPlot *plot() { return form->Chart3->contour; }

    // No two drawn level labels touch, all lie in the frame, and every level that offers a
    // label in the frame under the third-vertex rule keeps at least one (unless `everyLevel` is
    // off: then only where another level's label does not take its place).
    void checkLevelLabels(int pointSize, const char *where, bool everyLevel = true)
    {
        SCOPED_TRACE(where);
        QFont f(QStringLiteral("Times New Roman"));
        f.setBold(true);
        f.setPointSize(pointSize);
        const auto labels = plot()->levelLabels(f, u',');
        const QRectF frame = plot()->plotRect();
        ASSERT_FALSE(labels.empty());
        std::set<int> labelled;
        for (size_t a = 0; a < labels.size(); ++a) {
            labelled.insert(labels[a].level);
            EXPECT_TRUE(frame.contains(labels[a].box)) << a;
            if (a > 0) {
                EXPECT_LE(labels[a - 1].level, labels[a].level) << "drawn in level order";
            }
            // Each pair is compared once. The assertion is fatal, so the first crowded pair ends
            // the check instead of filling the log.
            for (size_t b = a + 1; b < labels.size(); ++b)
                ASSERT_FALSE(kv::boxesCrowd(boxOf(labels[a].box), boxOf(labels[b].box), 1))
                    << labels[a].text.toStdString() << " and " << labels[b].text.toStdString();
        }
        const QFontMetricsF fm(f);
        const auto &lines = plot()->isolines();
        for (int level = 0; level < kv::kContourLevelCount; ++level) {
            const auto text = kv::levelLabelText(plot()->map().levels[size_t(level)].upToValue, u',');
            ASSERT_TRUE(text);
            const double w = fm.horizontalAdvance(*text);
            bool offersRoom = false, blockedByOthersOnly = true;
            for (const kv::IsoPolyline &l : lines[size_t(level)]) {
                if (l.points.empty())
                    continue;
                // Index 2 is the third vertex; a line with only two points falls back to its last
                // one.
                const kv::IsoPoint &v = l.points[std::min<size_t>(2, l.points.size() - 1)];
                const QPointF at = plot()->toPixel(v.x, v.z);
                // The text starts at the vertex with its baseline on it, so the box reaches up by
                // the ascent. This has to match the way the plot places its labels, or the check
                // looks at the wrong places.
                const QRectF box(at.x(), at.y() - fm.ascent(), w, fm.height());
                if (!frame.contains(box))
                    continue;
                offersRoom = true;
                for (const auto &d : labels)
                    if (kv::boxesCrowd(boxOf(box), boxOf(d.box), 1) && d.level == level)
                        blockedByOthersOnly = false;
            }
            if (!offersRoom || labelled.count(level))
                continue;
            // Without a label, each of its places must be taken by another level's label.
            EXPECT_FALSE(everyLevel) << "level " << level << " lost its labels";
            EXPECT_TRUE(blockedByOthersOnly) << "level " << level;
        }
    }

    // Axis labels: round steps inside the range, no two touching, none past the widget's edge.
    void checkAxes(const char *where)
    {
        SCOPED_TRACE(where);
        const ContourPlot::AxisLayout &axes = plot()->axisLayout();
        const QRectF widget(0, 0, plot()->width(), plot()->height());
        std::vector<QRectF> boxes;
        for (const auto *side : {&axes.bottom, &axes.left}) {
            std::vector<double> values;
            for (const ContourPlot::AxisLabel &l : *side) {
                boxes.push_back(l.box);
                bool ok = false;
                values.push_back(QString(l.text).replace(u',', u'.').toDouble(&ok));
                EXPECT_TRUE(ok) << l.text.toStdString();
            }
            // With fewer than two labels there would be no values[1] to take the step from.
            ASSERT_GE(values.size(), 2u);
            const double step = values[1] - values[0];
            EXPECT_TRUE(isRound(step)) << step;
            for (size_t i = 1; i < values.size(); ++i)
                EXPECT_NEAR(values[i] - values[i - 1], step, 1e-9);
            const kv::ChartAxis &axis = side == &axes.bottom ? c()->bottomAxis : c()->leftAxis;
            // The steps are equal and positive by the checks above, so testing the first and last
            // label covers those between.
            EXPECT_GE(values.front(), axis.min());
            EXPECT_LE(values.back(), axis.max());
        }
        // Labels of both axes share one list, so a clash between the two axes near the corner is
        // caught as well.
        for (size_t a = 0; a < boxes.size(); ++a) {
            EXPECT_TRUE(widget.contains(boxes[a])) << a;
            for (size_t b = a + 1; b < boxes.size(); ++b)
                EXPECT_FALSE(kv::boxesCrowd(boxOf(boxes[a]), boxOf(boxes[b]), 1)) << a << " and " << b;
        }
    }

    // Declared before the form, so the directory with the CSV file is removed only after the form
    // is destroyed.
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
    QStringList messages;
    QSize normal{0, 0};
};

} // namespace

TEST_F(ContourViews, NoisyFortyBySixteenMap)
{
    // The grid takes 40 * 16 = 640 samples, so 1000 leave no node without data.
    load(1000);
    normal = form->size();
    freeGrid(40, 16);
    for (bool max : {false, true}) {
        maximise(max);
        const char *where = max ? "maximised" : "form size";
        checkLevelLabels(9, where);
        checkLevelLabels(15, where); // zoomed, and every export
        checkAxes(where);
    }
}

TEST_F(ContourViews, LargestGrid)
{
    // One sample for each position of the 999 x 99 grid, 98901 in all.
    load(999 * 99);
    normal = form->size();
    freeGrid(999, 99);
    for (bool max : {false, true}) {
        maximise(max);
        const char *where = max ? "maximised" : "form size";
        checkLevelLabels(9, where);
        checkLevelLabels(15, where);
        checkAxes(where);
    }
}

TEST_F(ContourViews, FixedViewsAxes)
{
    load(1000);
    normal = form->size();
    for (QAction *view : {form->N23, form->N24}) {
        view->trigger();
        for (bool max : {false, true}) {
            maximise(max);
            checkAxes(max ? "maximised" : "form size");
            checkLevelLabels(9, max ? "maximised" : "form size", false);
        }
    }
    // Zoomed, the frame shows part of the grid and its labels stay inside it.
    form->N24->trigger();
    // The loop above ended with the maximised size, so the zoom is checked at that size. All four
    // bounds lie halfway between whole numbers, so no grid node falls on the edge of the frame.
    plot()->zoomTo(2.5, 7.5, 1.5, 4.5);
    checkAxes("zoomed");
    checkLevelLabels(15, "zoomed", false);
}
