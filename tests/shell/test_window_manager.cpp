// The main window under a real window manager (openbox on the test's X display): maximised
// and restored from the title bar, by its button and by a double click, with each view laid
// out again for the new size.
#include "charts/widgets/linechart.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/polarchart.h"
#include "shell/form1.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool spinUntil(const std::function<bool()> &pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
}

class UnderWindowManager : public ::testing::Test {
protected:
    static inline QProcess *wm = nullptr;

    static void SetUpTestSuite()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") ||
            QStandardPaths::findExecutable("openbox").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            return;
        wm = new QProcess;
        wm->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!wm->waitForStarted(5000)) {
            delete wm;
            wm = nullptr;
            return;
        }
        // Ready once it answers for the desktops (an EWMH window manager does).
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            QProcess p;
            p.start(QStringLiteral("xdotool"), {QStringLiteral("get_num_desktops")});
            if (p.waitForFinished(2000) && p.exitCode() == 0)
                break;
            QThread::msleep(50);
        }
    }
    static void TearDownTestSuite()
    {
        if (wm) {
            wm->terminate();
            wm->waitForFinished(5000);
            delete wm;
            wm = nullptr;
        }
    }
    void SetUp() override
    {
        if (!wm)
            GTEST_SKIP() << "needs an X display, openbox and xdotool";
    }

    static void xdotool(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        p.waitForFinished(5000);
    }
    // A point on the title bar, left of the buttons.
    static QPoint titleBar(const QWidget &w)
    {
        const QRect f = w.frameGeometry(), g = w.geometry();
        return QPoint(f.left() + f.width() / 3, f.top() + (g.top() - f.top()) / 2);
    }
    static void doubleClickAt(const QPoint &p)
    {
        xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "--repeat", "2", "--delay", "60",
                 "1"});
    }
};

} // namespace

TEST_F(UnderWindowManager, TitleBarMaximisesAndRestoresEveryView)
{
    TForm1 form;
    form.messageSink = [](const QString &) {};
    form.show();
    ASSERT_TRUE(spinUntil([&] { return form.frameGeometry().top() < form.geometry().top(); }, 5000))
        << "the window manager did not frame the window";
    const QSize normal = form.size();
    const QRect screen = form.screen()->availableGeometry();

    struct View {
        QAction *entry;
        const char *name;
    };
    const View views[] = {
        {form.N21, "line"}, {form.N22, "polar"}, {form.N25, "surface 3x12"}, {form.N23, "contour 3x12"}};
    for (const View &v : views) {
        SCOPED_TRACE(v.name);
        v.entry->trigger();
        // Double click on the title bar: maximised.
        doubleClickAt(titleBar(form));
        ASSERT_TRUE(spinUntil([&] { return form.isMaximized() && form.width() > normal.width(); }, 5000));
        spin(100);
        EXPECT_GE(form.frameGeometry().width(), screen.width() - 2);
        EXPECT_EQ(form.chartArea->width(), form.width() - form.Panel1->width());
        if (v.entry == form.N22) {
            EXPECT_EQ(form.Chart2->width(), form.chartArea->width() / 2); // half the area, as at the form size
        } else if (v.entry == form.N21) {
            EXPECT_EQ(form.Chart1->width(), form.chartArea->width());
        } else {
            EXPECT_TRUE(form.Chart3->isVisible());
            EXPECT_EQ(form.Chart3->width(), form.chartArea->width());
        }
        EXPECT_TRUE(v.entry->isChecked());
        // Again: restored to the form size.
        doubleClickAt(titleBar(form));
        ASSERT_TRUE(spinUntil([&] { return !form.isMaximized() && form.size() == normal; }, 5000));
        spin(100);
        EXPECT_EQ(form.chartArea->size(), QSize(646, 334));
        if (v.entry == form.N22) {
            EXPECT_EQ(form.Chart2->width(), 323);
        }
    }

    // The maximise button does the same. Its place depends on the theme: spots along the title
    // bar are tried from the right; what the close box or iconify did is undone.
    auto buttonAt = [&](int dx) {
        const QRect f = form.frameGeometry();
        return QPoint(f.right() - dx, f.top() + (form.geometry().top() - f.top()) / 2);
    };
    auto clickAt = [](const QPoint &p) {
        xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
    };
    int found = -1;
    for (int dx = 6; dx < 120 && found < 0; dx += 3) {
        clickAt(buttonAt(dx));
        spin(150);
        if (form.isMaximized())
            found = dx;
        else if (form.isMinimized() || !form.isVisible()) {
            form.showNormal();
            spin(200);
        }
    }
    ASSERT_GE(found, 0) << "no maximise button on the title bar";
    spin(200);
    EXPECT_GT(form.width(), normal.width());
    clickAt(buttonAt(found)); // the same button restores
    EXPECT_TRUE(spinUntil([&] { return !form.isMaximized() && form.size() == normal; }, 5000));
}
