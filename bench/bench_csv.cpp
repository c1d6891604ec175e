// CSV load (with the refresh that follows it) and save of 1,000,000 samples in records of 1,000.
#include "benchutil.h"
#include "data/csvsave.h"
#include "data/widgets/samplegrid.h"
#include "shell/form1.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {
struct FixedFile : kv::CsvSaveUi {
    QString path;
    std::optional<QString> chooseFile(const QString &) override { return path; }
    Answer askOverwrite(const QString &, const QString &) override { return Answer::No; }
    void showMessage(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};
// The same file read by pandas (its C reader, ';' separated, no header line), best of 3, in
// seconds; negative when python3 with pandas is not there.
struct PandasTimes {
    double wall = -1, cpu = -1;
};
PandasTimes pandasSeconds(const QString &path)
{
    QProcess p;
    // Debian's own python3, where python3-pandas installs (a python3 earlier on PATH may lack it).
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import sys, time, pandas\n"
                                    "best, cpu = 1e9, 1e9\n"
                                    "for _ in range(3):\n"
                                    "    t, c = time.perf_counter(), time.process_time()\n"
                                    "    pandas.read_csv(sys.argv[1], sep=';', header=None)\n"
                                    "    best = min(best, time.perf_counter() - t)\n"
                                    "    cpu = min(cpu, time.process_time() - c)\n"
                                    "print(best, cpu)\n"),
                     path});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    const QList<QByteArray> parts = p.readAllStandardOutput().simplified().split(' ');
    if (parts.size() != 2)
        return {};
    return {parts[0].toDouble(), parts[1].toDouble()};
}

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
            std::snprintf(line, sizeof line, "%02d:%02d:%02d;%02d,%02d\r\n", s / 3600, s / 60 % 60, s % 60,
                          (i / 7) % 20, (i * 37) % 100);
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

    const double cpu0 = bench::cpuSeconds();
    const double load = bench::seconds([&] {
        form.LoadCsvFile(in);
        app.processEvents();
    });
    const double cpu = bench::cpuSeconds() - cpu0;
    bench::figure("csv_load_1m", load, "s");
    bench::figure("csv_load_1m_cpu", cpu, "s");
    // Side by side with the reader a user would otherwise pick: our load over pandas' load of
    // the same file in the same run (below 1: faster than pandas).
    if (const PandasTimes pandas = pandasSeconds(in); pandas.wall > 0) {
        bench::figure("csv_load_1m_pandas", pandas.wall, "s");
        bench::figure("csv_load_1m_vs_pandas", load / pandas.wall, "ratio");
        bench::figure("csv_load_1m_pandas_cpu", pandas.cpu, "s");
    } else {
        std::fprintf(stderr, "csv_load_1m_vs_pandas: python3 with pandas not found (deps/bench-packages.txt)\n");
    }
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
