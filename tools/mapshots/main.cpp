// kv-mapshots: opens a CSV file and saves a picture of each of the eight views, plus the free
// contour view zoomed.
//   kv-mapshots FILE.csv OUTDIR
#include "charts/widgets/contourplot.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/spinbar.h"
#include "shell/form1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QThread>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        qWarning("usage: kv-mapshots FILE.csv OUTDIR");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    TForm1 form;
    form.messageSink = [](const QString &text) { qWarning("message: %s", qPrintable(text)); };
    form.show();
    app.processEvents();
    form.LoadCsvFile(QString::fromLocal8Bit(argv[1]));
    app.processEvents();

    auto settle = [&] {
        for (int i = 0; i < 10; ++i) {
            app.processEvents();
            QThread::msleep(30);
        }
    };
    auto shot = [&](const QString &name) {
        settle();
        const QImage img = form.grab().toImage();
        img.save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    const struct {
        QAction *entry;
        const char *name;
    } views[] = {{form.N21, "view1_line"},         {form.N22, "view2_polar"},       {form.N23, "view3_contour3x12"},
                 {form.N24, "view4_contour6x12"},  {form.N25, "view5_surface3x12"}, {form.N26, "view6_surface6x12"},
                 {form.N27, "view7_contour_free"}, {form.N28, "view8_surface_free"}};
    // The free views over 24 lines of 6: grid length 24.
    form.Chart3->ScrollBar6->setValue(24);
    for (const auto &v : views) {
        v.entry->trigger();
        shot(QString::fromLatin1(v.name));
    }
    form.N27->trigger();
    settle();
    form.Chart3->contour->zoomTo(4, 14, 1, 5);
    shot(QStringLiteral("view7_contour_free_zoomed"));
    // The 6 x 12 surface with cell borders, 20 % transparency and the smooth palette.
    form.N26->trigger();
    form.N3D1->trigger();
    form.G1->trigger();
    form.N8->trigger();
    shot(QStringLiteral("view6_surface6x12_borders_transparent_smooth"));
    return 0;
}
