// Exports from the main window with a 1,000,000-sample table loaded: the XLS of Series2, the
// PDF and the BMP of the line chart, the PDF of the free surface at 999 x 99; and a whole headless export run from the
// command line (start to exit) on a 100,000-sample file. Best of three runs each.
#include "benchutil.h"
#include "charts/exportnames.h"
#include "charts/widgets/linechart.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/spinbar.h"
#include "shell/form1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

namespace {

// Records of 1,000 samples with a line of 14 spaces between them.
void writeCsv(const QString &path, int samples)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QByteArray out;
    out.reserve(qsizetype(samples) * 16 + samples / 1000 * 16);
    char line[32];
    for (int i = 0; i < samples; ++i) {
        if (i > 0 && i % 1000 == 0)
            out.append("              \r\n");
        const int s = i % 86400;
        const double v = 9 + 4 * std::sin(i * 0.013) + 2 * std::sin(i * 0.41) + (i % 1000) * 0.002;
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
    const QString big = dir.filePath(QStringLiteral("big.csv")), small = dir.filePath(QStringLiteral("small.csv"));
    writeCsv(big, 1000000);
    writeCsv(small, 100000);

    TForm1 form;
    form.messageSink = [](const QString &t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    form.show();
    QApplication::processEvents();
    form.LoadCsvFile(big);
    QApplication::processEvents();

    QString error;
    auto writeOf = [&](QWidget *chart, kv::ExportFormat f, const char *name) {
        if (!form.writeChartExport(chart, int(f), dir.filePath(QString::fromLatin1(name)), &error))
            std::fprintf(stderr, "%s\n", qPrintable(error));
    };
    auto write = [&](kv::ExportFormat f, const char *name) { writeOf(form.Chart1, f, name); };
    bench::figure("export_xls_1m", bench::best([&] { write(kv::ExportFormat::Xls, "series2.xls"); }), "s");
    bench::figure("export_pdf_line_1m", bench::best([&] { write(kv::ExportFormat::Pdf, "line.pdf"); }), "s");
    bench::figure("export_bmp_line", bench::best([&] { write(kv::ExportFormat::Bmp, "line.bmp"); }), "s");

    // The free surface over the largest grid, 999 x 99, filled from the same table.
    form.Chart3->ScrollBar6->setValue(999);
    form.Chart3->ScrollBar5->setValue(101 - 99);
    form.N28->trigger();
    QApplication::processEvents();
    bench::figure("export_pdf_surface_999x99",
                  bench::best([&] { writeOf(form.Chart3, kv::ExportFormat::Pdf, "surface.pdf"); }), "s");

    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/KV-37m");
    const QStringList args = {QStringLiteral("--export"),
                              QStringLiteral("pdf"),
                              QStringLiteral("--view"),
                              QStringLiteral("1"),
                              QStringLiteral("--out"),
                              dir.filePath(QStringLiteral("cli.pdf")),
                              small};
    bench::figure("export_cli_pdf_100k", bench::best([&] {
                      QProcess p;
                      p.start(program, args);
                      p.waitForFinished(60000);
                      if (p.exitCode() != 0)
                          std::fprintf(stderr, "%s", p.readAllStandardError().constData());
                  }),
                  "s");
    return 0;
}
