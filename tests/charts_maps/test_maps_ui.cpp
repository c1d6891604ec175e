// The map views in the main window: layouts, controls and the painted surface.
#include "charts/widgets/contourplot.h"
#include "charts/widgets/linechart.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/mapsurface.h"
#include "charts/widgets/spinbar.h"
#include "shell/form1.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

class MapViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form is shown before any test runs because isVisible() is false for a child of a
        // hidden window, and many checks below rely on it. If the load reports a message, the
        // fatal assertion in SetUp keeps the test body from running.
        form = std::make_unique<TForm1>();
        form->messageSink = [this](const QString &t) { messages << t; };
        form->show();
        QApplication::processEvents();
        form->LoadCsvFile(QStringLiteral(KV_FIXTURES "/map_grid.csv"));
        QApplication::processEvents();
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    }
    MapChart *c() { return form->Chart3; }
    std::unique_ptr<TForm1> form;
    QStringList messages;
};

} // namespace

TEST_F(MapViews, ContourViewLayoutAndMargins)
{
    form->N23->trigger();
    EXPECT_TRUE(form->N23->isChecked());
    EXPECT_TRUE(c()->isVisible());
    EXPECT_FALSE(form->Chart1->isVisible());
    EXPECT_TRUE(form->Panel11->isVisible());
    EXPECT_FALSE(c()->Panel3->isVisible());
    EXPECT_FALSE(c()->Panel13->isVisible());
    EXPECT_FALSE(c()->Panel17->isVisible());
    EXPECT_TRUE(c()->series5Active());
    EXPECT_FALSE(c()->threeD());
    // The expected margins below hold for this plot size only, so it is checked first; a changed
    // form layout then shows up here and not as a puzzling margin.
    EXPECT_EQ(c()->plotSize(), QSize(646, 334));
    EXPECT_EQ(c()->margins(), (kv::Margins{31, 31, 110, 94}));
    EXPECT_EQ(c()->contour->map().nodes.size(), 52u);
    EXPECT_EQ(c()->contour->map().nodes, c()->surface->map().nodes) << "both series get the same nodes";

    // Re-choosing the shown view changes nothing: the zoom stays.
    c()->contour->zoomTo(2, 6, 0, 2);
    form->N23->trigger();
    // Triggering a checkable action normally toggles it, so the second trigger must not leave the
    // shown view unchecked.
    EXPECT_TRUE(form->N23->isChecked());
    EXPECT_TRUE(c()->zoomed());
    EXPECT_EQ(c()->leftAxis.increment(), 1) << "Chart3Zoom with Series6 inactive";

    form->N24->trigger();
    // Changing to another view does drop the zoom. The left axis then runs to 6, and the 12 x 6
    // grid with its closing nodes has 13 * 7 = 91 nodes.
    EXPECT_FALSE(c()->zoomed());
    EXPECT_EQ(c()->leftAxis.max(), 6);
    EXPECT_EQ(c()->contour->map().nodes.size(), 12u * 7 + 7);
}

TEST_F(MapViews, FreeContourMarginsFollowTheWholeChart)
{
    // Grid 10 x 5, steps 1 and 10, at the form size: the margins come from the chart's full
    // 646 x 334, bars included.
    form->N27->trigger();
    c()->ScrollBar6->setValue(10);
    // Two of the bars run backwards with different offsets: position 96 of ScrollBar5 means width
    // 101 - 96 = 5, and position 90 of ScrollBar9 means step 100 - 90 = 10. ScrollBar6 and
    // ScrollBar8 give their values directly.
    c()->ScrollBar5->setValue(96);
    c()->ScrollBar8->setValue(1);
    c()->ScrollBar9->setValue(90);
    ASSERT_EQ(form->gridLength(), 10);
    ASSERT_EQ(form->gridWidth(), 5);
    ASSERT_EQ(form->gridStepY(), 10);
    EXPECT_EQ(c()->size(), QSize(646, 334));
    EXPECT_EQ(c()->margins(), (kv::Margins{321, 321, 24, 8}));
}

TEST_F(MapViews, SurfaceViewSurvivesMaximiseAndRestore)
{
    form->N25->trigger();
    EXPECT_TRUE(c()->threeD());
    EXPECT_TRUE(c()->series6Active());
    EXPECT_FALSE(c()->series5Active());
    EXPECT_TRUE(c()->Panel3->isVisible());
    EXPECT_TRUE(c()->Panel13->isVisible());
    EXPECT_FALSE(form->Panel11->isVisible());
    EXPECT_EQ(c()->leftAxis.min(), 0);
    // In the surface view the left axis carries the sample values, 0 to 20, and the grid width
    // moves to the depth axis.
    EXPECT_EQ(c()->leftAxis.max(), 20);
    EXPECT_EQ(c()->leftAxis.increment(), 2);
    EXPECT_EQ(c()->depthAxis.max(), 3);
    // 3 * 100 / 12 is 25 percent, and the order value is 2 + 1 / 1 = 3 with both steps at 1.
    EXPECT_EQ(c()->surface->depthPercent(), 25);
    EXPECT_EQ(c()->surface->timesZOrder(), 3);
    EXPECT_EQ(c()->margins(), kv::Margins{});

    // The border is fixed; a maximised window is a larger fixed size, and back.
    const QSize normal = form->size();
    form->setFixedSize(1200, 900);
    // The events are processed so that the layout and the resize handlers have run before the view
    // is checked.
    QApplication::processEvents();
    EXPECT_TRUE(form->N25->isChecked());
    EXPECT_TRUE(c()->isVisible());
    EXPECT_FALSE(form->Chart1->isVisible());
    EXPECT_EQ(c()->margins(), kv::Margins{});
    form->setFixedSize(normal);
    QApplication::processEvents();
    EXPECT_TRUE(form->N25->isChecked());
    EXPECT_TRUE(c()->Panel3->isVisible());

    // A contour view follows the size with its margins.
    form->N23->trigger();
    form->setFixedSize(1200, 900);
    QApplication::processEvents();
    const QSize big = c()->plotSize();
    EXPECT_GT(big.width(), 646);
    // The expectation comes from contourMargins itself with the new plot size, so this tests that
    // a resize recomputes the margins. The formula has its own test with fixed numbers.
    EXPECT_EQ(c()->margins(), kv::contourMargins(big.width(), big.height(), 12, 3, 1, 1));
    form->setFixedSize(normal);
    QApplication::processEvents();
    // Back at the normal size the margins must be exactly the first ones, with nothing carried
    // over from the larger window.
    EXPECT_EQ(c()->margins(), (kv::Margins{31, 31, 110, 94}));
}

TEST_F(MapViews, FreeGridBarsAndDepthRule)
{
    form->N28->trigger();
    EXPECT_TRUE(c()->Panel17->isVisible());
    EXPECT_TRUE(c()->Panel19->isVisible());
    EXPECT_EQ(c()->depthAxis.max(), 6);
    // The free grid starts at 12 x 6 here, so the depth is half the length.
    EXPECT_EQ(c()->surface->depthPercent(), 50); // ceiling(6 * 100 / 12)

    // The coarse bar steps the grid length by ten and the fine bar follows.
    c()->ScrollBar3->setValue(22);
    EXPECT_EQ(c()->ScrollBar6->value(), 22);
    EXPECT_EQ(c()->Panel20->text(), QStringLiteral("22"));
    EXPECT_EQ(c()->bottomAxis.max(), 22);
    EXPECT_EQ(c()->surface->depthPercent(), 28); // ceiling(600 / 22)
    // The bars follow each other in both directions: here the fine bar moves the coarse one. The
    // depth of 6 is no longer below length 2, so from this step on the percentage keeps its 28.
    c()->ScrollBar6->setValue(2);
    EXPECT_EQ(c()->ScrollBar3->value(), 2);
    // Grid width 99 is not below length 2: the percentage stays.
    c()->ScrollBar5->setValue(2);
    EXPECT_EQ(form->gridWidth(), 99);
    EXPECT_EQ(c()->Panel18->text(), QStringLiteral("99"));
    EXPECT_EQ(c()->depthAxis.max(), 99);
    EXPECT_EQ(c()->surface->depthPercent(), 28) << "depth 99 is not below length 2: the percentage stays";

    // Steps: the upper arrow of the Y bar increases the step; TimesZOrder follows.
    c()->ScrollBar9->setValue(96);
    EXPECT_EQ(form->gridStepY(), 4);
    EXPECT_EQ(c()->Panel26->text(), QStringLiteral("4"));
    c()->ScrollBar8->setValue(2);
    EXPECT_EQ(c()->Panel25->text(), QStringLiteral("2"));
    EXPECT_EQ(c()->surface->timesZOrder(), 4);
}

TEST_F(MapViews, ZoomButtonsAndColours)
{
    form->N26->trigger();
    MapSurface *s = c()->surface;
    EXPECT_EQ(s->zoomPercent(), 70);
    // In steps of 5, the amount Button4 adds, 13 clicks would bring 70 down to 5. The other clicks
    // press against the lower limit, which has to hold.
    for (int i = 1; i <= 20; ++i)
        c()->Button2->click();
    EXPECT_EQ(s->zoomPercent(), 5) << "never zero or below";
    c()->Button3->click();
    EXPECT_EQ(s->zoomPercent(), 70);
    c()->Button4->click();
    EXPECT_EQ(s->zoomPercent(), 75);
    // After a click the focus belongs on the status bar. A window that the platform has not
    // activated has no focus widget at all, so that case is accepted too.
    EXPECT_TRUE(form->StatusBar1->hasFocus() || !QApplication::focusWidget());

    c()->ScrollBar1->setValue(30);
    c()->ScrollBar2->setValue(10);
    EXPECT_EQ(s->rotation(), 30);
    // The elevation is stored as 360 minus the bar position, so 10 gives 350. The reset to 315
    // below corresponds to position 45 by the same rule.
    EXPECT_EQ(s->elevation(), 350);
    c()->Button1->click();
    EXPECT_EQ(s->rotation(), 0);
    EXPECT_EQ(s->elevation(), 315);

    // chooseColor stands in for the colour dialog, which would block the test. A default QColor is
    // invalid and plays the part of a cancelled dialog, so the start colour has to stay yellow.
    form->chooseColor = [](const QColor &) { return QColor(); };
    form->Panel6Click();
    EXPECT_EQ(s->startColour(), QColor(Qt::yellow));
    form->chooseColor = [](const QColor &) { return QColor(0, 128, 0); };
    form->Panel6Click();
    EXPECT_EQ(s->startColour(), QColor(0, 128, 0));
    EXPECT_EQ(c()->Panel6->colour(), QColor(0, 128, 0));
    // Panel5 sets the end of the scale for low values. The middle colour must not follow when
    // either end is changed.
    form->Panel5Click();
    EXPECT_EQ(s->endColour(), QColor(0, 128, 0));
    EXPECT_EQ(s->midColour(), QColor(Qt::red));

    // Three independent switches: N3D1 for the cell borders, G1 for the transparency and N8 for
    // the smooth palette. The second trigger of G1 must take the transparency back to 0.
    form->N3D1->trigger();
    form->G1->trigger();
    form->N8->trigger();
    EXPECT_TRUE(s->cellBorders());
    EXPECT_EQ(s->transparencyPercent(), 20);
    EXPECT_TRUE(s->smoothPalette());
    form->G1->trigger();
    EXPECT_EQ(s->transparencyPercent(), 0);
}

TEST_F(MapViews, ValueTipAfterRestingOnTheSurface)
{
    form->N26->trigger();
    MapSurface *s = c()->surface;
    QApplication::processEvents();
    // The mouse rests on the node (6, 3): its value shows after 250 ms.
    const kv::MapNode *node = nullptr;
    for (const kv::MapNode &n : s->map().nodes)
        if (n.x == 6 && n.z == 3)
            node = &n;
    ASSERT_TRUE(node);
    // The node is projected to widget coordinates with the same projection the frame was built
    // with, so the pointer lands right on it whatever the rotation or zoom.
    const QPointF at = s->frame().projection.map(node->x, node->y, node->z);
    QMouseEvent move(QEvent::MouseMove, at, s->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the move at once without running the event loop, so the delayed tip
    // cannot have appeared by the next check.
    QApplication::sendEvent(s, &move);
    EXPECT_TRUE(s->lastTip().isEmpty()) << "no tip before 250 ms";
    // The timer fires only while events are processed, hence the polling. It waits up to 40 * 25
    // ms = 1 s, well beyond the delay, and stops as soon as a tip is there.
    for (int i = 0; i < 40 && s->lastTip().isEmpty(); ++i) {
        QApplication::processEvents();
        QThread::msleep(25);
    }
    // The tip has four significant digits and a decimal comma: 12.345678 would read 12,35.
    EXPECT_EQ(s->lastTip(), QString::number(node->y, 'g', 4).replace(u'.', u','));
}

TEST_F(MapViews, TransposeRefillsInSampleMode)
{
    form->N23->trigger();
    // Held by value, so the nodes from before the change survive the refill and can be compared.
    const auto before = c()->contour->map().nodes;
    form->N34->trigger();
    const auto after = c()->contour->map().nodes;
    ASSERT_EQ(after.size(), 52u);
    EXPECT_NE(before, after);
    EXPECT_EQ(after[1].x, 1) << "transposed: sample 1 lies at x = 1";
}

TEST(MapFileList, MapViewsDoNotFillWhileAFileListShows)
{
    // The form is made here and not by the fixture, because the fixture loads a CSV file and this
    // case needs a form without one.
    TForm1 form;
    form.show();
    QApplication::processEvents();
    form.N27->trigger();
    EXPECT_TRUE(form.Chart3->contour->map().nodes.empty());
    form.N21->trigger();
    EXPECT_TRUE(form.Chart1->isVisible());
    EXPECT_FALSE(form.Chart3->isVisible());
}

TEST(MapSurfaceColour, ThreeColourScale)
{
    const QColor end(0, 0, 255), mid(255, 0, 0), start(255, 255, 0);
    EXPECT_EQ(MapSurface::scaleColour(0, 0, 10, end, mid, start), end);
    EXPECT_EQ(MapSurface::scaleColour(5, 0, 10, end, mid, start), mid);
    EXPECT_EQ(MapSurface::scaleColour(10, 0, 10, end, mid, start), start);
    // The lower half of the range blends end into mid and the upper half mid into start. A value
    // of 2.5 is halfway through the lower half: 127.5 for red and for blue, rounded up to 128.
    EXPECT_EQ(MapSurface::scaleColour(2.5, 0, 10, end, mid, start), QColor(128, 0, 128));
    EXPECT_EQ(MapSurface::scaleColour(7.5, 0, 10, end, mid, start), QColor(255, 128, 0));
    // Values outside the range take the colour of the nearer end instead of running past it.
    EXPECT_EQ(MapSurface::scaleColour(-3, 0, 10, end, mid, start), end);
    EXPECT_EQ(MapSurface::scaleColour(12, 0, 10, end, mid, start), start);
    // Equal limits leave no range to divide by, so this case has to give a fixed colour.
    EXPECT_EQ(MapSurface::scaleColour(4, 4, 4, end, mid, start), end) << "zero range";
}

TEST(MapSurfacePainting, TheSurfaceIsPaintedOnAnyPlatformWithItsColoursAndLook)
{
    TForm1 form;
    form.show();
    QApplication::processEvents();
    form.LoadCsvFile(QStringLiteral(KV_FIXTURES "/map_grid.csv"));
    form.N26->trigger();
    QApplication::processEvents();
    MapSurface *s = form.Chart3->surface;
    ASSERT_TRUE(s->isVisible());
    // Yellow (highest) and blue (lowest) ends of the scale both show; the corners show the gradient.
    auto has = [](const QImage &img, auto pred) {
        // Stops at the first pixel that satisfies the predicate; the tests ask only whether a
        // colour occurs, not where or how often.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (pred(QColor(img.pixel(x, y))))
                    return true;
        return false;
    };
    const QImage img = s->grab().toImage();
    // The limits are loose, so shades near yellow and blue count as well as the pure colours of
    // the scale.
    EXPECT_TRUE(has(img, [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() < 60; }));
    EXPECT_TRUE(has(img, [](QColor c) { return c.red() < 90 && c.green() < 60 && c.blue() > 150; }));
    // Read two pixels in from the left edge near the top and the bottom, where the background
    // should show and not the surface.
    EXPECT_GE(QColor(img.pixel(2, 2)).red(), 222) << "gradient top";
    EXPECT_LT(QColor(img.pixel(2, img.height() - 3)).red(), 180) << "gradient bottom";

    // Transparency blends the cells with what lies behind them: some pixel changes, none stays pure.
    form.G1->trigger();
    const QImage blended = s->grab().toImage();
    EXPECT_NE(img, blended);
    // Stricter than the yellow test above: it looks for nearly pure yellow, which must vanish once
    // part of the background is mixed into each cell.
    EXPECT_FALSE(has(blended, [](QColor c) { return c.red() > 250 && c.green() > 250 && c.blue() < 5; }));
    // Transparency is switched off again so that the border lines below are looked for on an
    // opaque surface.
    form.G1->trigger();
    // Cell borders draw black lines.
    form.N3D1->trigger();
    // Pure blue or red already has a channel sum of 255, so a sum under 30 points to a black line
    // and not to a colour of the scale.
    EXPECT_TRUE(has(s->grab().toImage(), [](QColor c) { return c.red() + c.green() + c.blue() < 30; }));
    form.Chart3->Button4->click();
    EXPECT_EQ(s->zoomPercent(), 75);
    // The other views keep working.
    form.N24->trigger();
    EXPECT_TRUE(form.Chart3->contour->isVisible());
    form.N21->trigger();
    EXPECT_TRUE(form.Chart1->isVisible());
}
