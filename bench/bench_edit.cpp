// Editing a table of 1,000,000 samples (records of 1,000) from the grid's popup menu:
// deleting rows 2..500,001 and inserting one separator in the middle, each with the
// refresh of the record panel and the three charts and the repaint that follows.
#include "benchutil.h"
#include "data/widgets/samplegrid.h"
#include "shell/form1.h"

#include <QApplication>

namespace {

void fill(TForm1 &form, int samples)
{
    form.gridModel->edit([&](kv::SampleTable &t) {
        t.clear();
        t.reserve(samples + samples / 1000 + 2);
        t.setRowCount(2);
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

    fill(form, 1000000);
    form.StringGrid1->selectRows(2, 500001);
    bench::figure("edit_delete_half_1m", bench::seconds([&] {
                      form.MenuItem17Click();
                      app.processEvents();
                  }),
                  "s");

    fill(form, 1000000);
    const int middle = form.StringGrid1->RowCount() / 2;
    form.StringGrid1->selectRows(middle, middle);
    bench::figure("edit_separator_1m", bench::seconds([&] {
                      form.MenuItem16Click();
                      app.processEvents();
                  }),
                  "s");
    return 0;
}
