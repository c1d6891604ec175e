// The contour map of the largest free grid (999 x 99) as a PDF: the whole command-line export
// (start, load, fill, isolines, level labels, write, exit) from a copy of the program with its
// own settings file, in wall and processor time, and the write alone in the main window.
// Best of three runs each.
#include "benchutil.h"
#include "charts/exportnames.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/spinbar.h"
#include "shell/form1.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <random>
#include <sys/resource.h>

namespace {

constexpr int kLength = 999, kWidth = 99;

// A noisy scan: records of 1,000 samples with a line of 14 spaces between them.
void writeCsv(const QString &path, int samples)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0, 0.8);
    QByteArray out;
    char line[32];
    for (int i = 0; i < samples; ++i) {
        if (i > 0 && i % 1000 == 0)
            out.append("              \r\n");
        const int s = i % 86400;
        const double v = std::clamp(9 + 4 * std::sin(i * 0.013) + 2 * std::sin(i * 0.41) + noise(rng), 0.0, 19.99);
        const int c = int(v * 100);
        std::snprintf(line, sizeof line, "%02d:%02d:%02d;%02d,%02d\r\n", s / 3600, s / 60 % 60, s % 60, c / 100,
                      c % 100);
        out.append(line);
    }
    f.write(out);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("scan.csv"));
    writeCsv(csv, kLength * kWidth);

    // The program reads Config.ini beside itself: a copy in the scratch folder gets its own.
    const QString program = dir.filePath(QStringLiteral("KV-37m"));
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/KV-37m"), program);
    QFile ini(dir.filePath(QStringLiteral("Config.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[View]\r\nX=999\r\nY=99\r\ndX=1\r\ndY=1\r\n");
    ini.close();
    const QStringList args = {QStringLiteral("--export"),
                              QStringLiteral("pdf"),
                              QStringLiteral("--view"),
                              QStringLiteral("7"),
                              QStringLiteral("--out"),
                              dir.filePath(QStringLiteral("cli.pdf")),
                              csv};
    // Wall time, and the program's own processor time (user + system), which a busy machine
    // does not inflate.
    double cpu = 1e9;
    const double wall = bench::best([&] {
        rusage before{}, after{};
        getrusage(RUSAGE_CHILDREN, &before);
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        if (p.exitCode() != 0)
            std::fprintf(stderr, "%s", p.readAllStandardError().constData());
        getrusage(RUSAGE_CHILDREN, &after);
        const auto secs = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        cpu =
            std::min(cpu, secs(after.ru_utime) - secs(before.ru_utime) + secs(after.ru_stime) - secs(before.ru_stime));
    });
    bench::figure("export_pdf_contour_999x99", wall, "s");
    bench::figure("export_pdf_contour_999x99_cpu", cpu, "s");

    TForm1 form;
    form.messageSink = [](const QString &t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    form.show();
    QApplication::processEvents();
    form.N27->trigger();
    form.Chart3->ScrollBar6->setValue(kLength);
    form.Chart3->ScrollBar5->setValue(101 - kWidth);
    form.LoadCsvFile(csv);
    QApplication::processEvents();
    QString error;
    auto write = [&](kv::ExportFormat f, const char *name) {
        if (!form.writeChartExport(form.Chart3, int(f), dir.filePath(QString::fromLatin1(name)), &error))
            std::fprintf(stderr, "%s\n", qPrintable(error));
    };
    bench::figure("export_pdf_contour_999x99_write", bench::best([&] { write(kv::ExportFormat::Pdf, "contour.pdf"); }),
                  "s");
    bench::figure("export_bmp_contour_999x99", bench::best([&] { write(kv::ExportFormat::Bmp, "contour.bmp"); }), "s");
    return 0;
}
