// CSV load (with the refresh that follows it) and save of 1,000,000 samples in records of 1,000.
#include "benchutil.h"
#include "data/csvsave.h"
#include "data/widgets/samplegrid.h"
#include "shell/form1.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {
struct FixedFile : kv::CsvSaveUi {
    QString path;
    std::optional<QString> chooseFile(const QString &) override { return path; }
    Answer askOverwrite(const QString &, const QString &) override { return Answer::No; }
    void showMessage(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.csv"));
    {
        QFile f(in);
        f.open(QIODevice::WriteOnly);
        QByteArray chunk;
        for (int i = 0; i < 1000000; ++i) {
            if (i > 0 && i % 1000 == 0)
                chunk += "              \r\n";
            const int s = i % 86400;
            char line[32];
            std::snprintf(line, sizeof line, "%02d:%02d:%02d;%02d,%02d\r\n", s / 3600, s / 60 % 60, s % 60, (i / 7) % 20,
                          (i * 37) % 100);
            chunk += line;
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
    }

    TForm1 form;
    form.messageSink = [](const QString &t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    auto ui = std::make_unique<FixedFile>();
    ui->path = dir.filePath(QStringLiteral("out.csv"));
    form.csvSaveUi = std::move(ui);
    form.show();
    app.processEvents();

    const double load = bench::seconds([&] {
        form.LoadCsvFile(in);
        app.processEvents();
    });
    bench::figure("csv_load_1m", load, "s");
    // The grid view over a million rows: jump to the end, select everything, draw.
    const double grid = bench::seconds([&] {
        form.StringGrid1->scrollToBottom();
        form.StringGrid1->selectRows(2, form.StringGrid1->RowCount() - 1);
        form.StringGrid1->repaint();
        form.StringGrid1->scrollToTop();
        form.StringGrid1->repaint();
        app.processEvents();
    });
    bench::figure("grid_scroll_select_1m", grid * 1000, "ms");
    const double save = bench::seconds([&] { form.N131Click(); });
    bench::figure("csv_save_1m", save, "s");
    bench::figure("csv_peak_rss", bench::peakRssMb(), "MB");
    return 0;
}
