// Editing a table of 1,000,000 samples (records of 1,000) from the grid's popup menu:
// deleting rows 2..500,001 and inserting one separator in the middle, each with the
// refresh of the record panel and the three charts and the repaint that follows.
#include "benchutil.h"
#include "data/widgets/samplegrid.h"
#include "shell/form1.h"

#include <QApplication>
#include <algorithm>

namespace {

void fill(TForm1 &form, int samples)
{
    form.gridModel->edit([&](kv::SampleTable &t) {
        // Sized once up front, as the loaders do.
        t.clear();
        t.setRowCount(samples + (samples - 1) / 1000 + 2);
        t.setCell(0, 0, QStringLiteral(" Время"));
        t.setCell(1, 0, QStringLiteral(" Вr, мТл"));
        int row = 2;
        for (int i = 0; i < samples; ++i) {
            if (i > 0 && i % 1000 == 0)
                t.setSeparatorRow(row++);
            const int s = i % 86400;
            const int c = 500 + (i * 37) % 900;
            const QString time = QStringLiteral("%1:%2:%3")
                                     .arg(s / 3600, 2, 10, QChar(u'0'))
                                     .arg(s / 60 % 60, 2, 10, QChar(u'0'))
                                     .arg(s % 60, 2, 10, QChar(u'0'));
            const QString value =
                QStringLiteral("%1,%2").arg(c / 100, 2, 10, QChar(u'0')).arg(c % 100, 2, 10, QChar(u'0'));
            t.setSampleRow(row++, time, value);
        }
    });
    form.RefreshAfterFill(TForm1::FillSource::Csv, QStringLiteral("bench.csv"));
    // Let the window settle (deferred layouts and repaints of the fill) before an edit is timed.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TForm1 form;
    form.messageSink = [](const QString &t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    form.show();
    app.processEvents();

    // Best of three, as for the chart fills; the first run, which also finds the memory of
    // a table and charts just filled, is printed as well.
    double first = 0, best = 1e9;
    for (int k = 0; k < 3; ++k) {
        fill(form, 1000000);
        form.StringGrid1->selectRows(2, 500001);
        const double s = bench::seconds([&] {
            form.MenuItem17Click();
            app.processEvents();
        });
        first = k == 0 ? s : first;
        best = std::min(best, s);
    }
    bench::figure("edit_delete_half_1m", best, "s");
    bench::figure("edit_delete_half_1m_first", first, "s");

    fill(form, 1000000);
    best = 1e9;
    for (int k = 0; k < 3; ++k) {
        const int middle = form.StringGrid1->RowCount() / 2;
        form.StringGrid1->selectRows(middle, middle);
        const double s = bench::seconds([&] {
            form.MenuItem16Click();
            app.processEvents();
        });
        first = k == 0 ? s : first;
        best = std::min(best, s);
    }
    bench::figure("edit_separator_1m", best, "s");
    bench::figure("edit_separator_1m_first", first, "s");
    return 0;
}
