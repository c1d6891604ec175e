// kv-chartshots: pictures of the line and polar views for looking at them.
//   kv-chartshots FILE.csv OUTDIR
// Writes OUTDIR/line_view.png (points, mean line, one highlight, trend removal on),
// OUTDIR/polar_view.png (mean on) and OUTDIR/record_view.png (record 2 of the file).
#include "charts/widgets/linechart.h"
#include "shell/form1.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        qWarning("usage: kv-chartshots FILE.csv OUTDIR");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
    TForm1 form;
    form.messageSink = [](const QString &text) { qWarning("message: %s", qPrintable(text)); };
    form.show();
    app.processEvents();
    form.LoadCsvFile(QString::fromLocal8Bit(argv[1]));
    form.N32->trigger();        // mean line and statistics label
    form.N33->setChecked(true); // trend removal, as its switch leaves it
    form.FillLineChart();
    form.FillPolarDiagram();
    // One highlight, as "Выделить на графике" adds it: the cell value at X = row - 1.
    form.Chart1->data.Series3().active = true;
    form.Chart1->data.Series3().insertSorted(20, 9.01);
    form.Chart1->refresh();
    app.processEvents();
    bool ok = form.grab().save(out + QStringLiteral("line_view.png"));

    form.N33->setChecked(false);
    form.FillLineChart();
    form.FillPolarDiagram();
    form.N22->trigger();
    app.processEvents();
    ok = form.grab().save(out + QStringLiteral("polar_view.png")) && ok;

    form.N35->trigger();
    form.ScrollBar7->setValue(2);
    app.processEvents();
    ok = form.grab().save(out + QStringLiteral("record_view.png")) && ok;
    return ok ? 0 : 1;
}
