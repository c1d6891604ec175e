// The surface in the main window: its axis labels at the form size and maximised, and the
// headless export of the surface views without OpenGL.
#include "charts/widgets/mapchart.h"
#include "charts/widgets/mapsurface.h"
#include "charts/widgets/spinbar.h"
#include "shell/form1.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

bool roundStep(double s)
{
    // Scales s to its leading digit: 0.05 has exponent -2 and gives 5. A step of 0 gives NaN here,
    // which fails all three comparisons, so an unset step is reported too.
    const double m = s / std::pow(10.0, std::floor(std::log10(s) + 1e-9));
    return std::abs(m - 1) < 1e-9 || std::abs(m - 2) < 1e-9 || std::abs(m - 5) < 1e-9;
}

void expectLegible(MapSurface *s, const char *what)
{
    SCOPED_TRACE(what);
    // The frame is compared with the widget's size at this moment, so callers let pending events
    // run before they call.
    const kv::SurfaceFrame f = s->frame();
    const QRectF widget(QPointF(0, 0), QSizeF(s->size()));
    // Without a minimum, a frame that dropped its labels would pass the pair checks below.
    EXPECT_GE(f.labels.size(), 7u);
    for (size_t i = 0; i < f.labels.size(); ++i) {
        EXPECT_TRUE(widget.contains(f.labels[i].rect)) << f.labels[i].text.toStdString();
        for (size_t j = i + 1; j < f.labels.size(); ++j)
            EXPECT_FALSE(f.labels[i].rect.adjusted(-1, -1, 1, 1).intersects(f.labels[j].rect))
                << f.labels[i].text.toStdString() << " touches " << f.labels[j].text.toStdString();
    }
    for (double step : {f.valueStep, f.bottomStep, f.depthStep})
        EXPECT_TRUE(roundStep(step)) << step;
}

QString run(const QString &program, const QStringList &args, const QProcessEnvironment &env = {})
{
    QProcess p;
    // An empty environment means none was given, and the child then inherits that of the test.
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, args);
    // The result is not checked: a program that cannot start or runs over a minute yields whatever
    // it printed, perhaps nothing, and the caller's checks on the text fail.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(SurfaceAxes, LegibleAtTheFormSizeAndMaximised)
{
    TForm1 form;
    // Anything the form reports while loading or switching views becomes a test failure.
    form.messageSink = [](const QString &t) { ADD_FAILURE() << t.toStdString(); };
    form.show();
    // Events are processed after each change of window or view, so that layout has settled before
    // the labels are measured.
    QApplication::processEvents();
    form.LoadCsvFile(QStringLiteral(KV_FIXTURES "/map_grid.csv"));
    MapSurface *s = form.Chart3->surface;
    for (bool maximised : {false, true}) {
        form.setMaximised(maximised);
        QApplication::processEvents();
        form.N25->trigger();
        QApplication::processEvents();
        expectLegible(s, maximised ? "3x12 maximised" : "3x12");
        form.N26->trigger();
        QApplication::processEvents();
        expectLegible(s, maximised ? "6x12 maximised" : "6x12");
        for (int length : {15, 999}) {
            // The length is set before the view is triggered, so the frame checked is built for 15
            // and then 999. N21 comes between the passes, so N28 is not triggered twice in a row.
            form.Chart3->ScrollBar6->setValue(length);
            form.N28->trigger();
            QApplication::processEvents();
            expectLegible(s, maximised ? "free maximised" : "free");
            form.N21->trigger();
        }
    }
}

TEST(SurfaceExport, HeadlessPdfOfEachSurfaceViewWithoutOpenGl)
{
    QTemporaryDir inst, out;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child gets an instance directory of its own, so nothing from the user's environment
    // takes part in the run.
    env.insert(QStringLiteral("KV_INSTANCE_DIR"), inst.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // With the offscreen platform and no display, an export that needed a window system would fail
    // here.
    env.remove(QStringLiteral("DISPLAY"));
    for (const char *view : {"5", "6", "8"}) {
        SCOPED_TRACE(view);
        const QString pdf = out.filePath(QStringLiteral("view%1.pdf").arg(QLatin1String(view)));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KV_APP_BINARY),
                {QStringLiteral("--export"), QStringLiteral("pdf"), QStringLiteral("--view"), QLatin1String(view),
                 QStringLiteral("--out"), pdf, QStringLiteral(KV_FIXTURES "/map_grid.csv")});
        // The exit code has a meaning only once the process has ended, so a timeout stops the
        // test.
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(8).startsWith("%PDF-1.4"));
        // The "-" sends the extracted text to standard output, where run collects it. Only labels
        // drawn as text come out, not ones drawn as shapes.
        const QStringList words = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                                      .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // The value axis runs 0 to 20: its ends are text, and so are the other axes' numbers.
        EXPECT_TRUE(words.contains(QStringLiteral("0")));
        EXPECT_TRUE(words.contains(QStringLiteral("20"))) << words.join(u' ').toStdString();
        // Only words made of digits alone count, so labels such as "7,5" do not help to reach
        // eight.
        EXPECT_GE(words.filter(QRegularExpression(QStringLiteral("^\\d+$"))).size(), 8)
            << words.join(u' ').toStdString();
        const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        // pdfimages prints two heading lines and then one line per image, so exactly two line ends
        // mean none. If the tool did not run there would be no lines, and this fails too.
        EXPECT_EQ(images.count(u'\n'), 2) << "no picture in the page: " << images.toStdString();
    }
}
