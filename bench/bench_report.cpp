// The inspection report from the command line, start to exit, on 100,000 and 1,000,000
// samples in records of 1,000, and on 1,000,000 samples in 100,000 records of 10 (the table
// and the record charts are capped). Best of three runs each; the page counts as read back.
#include "benchutil.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

namespace {

// Writes `samples` lines with a blank line between records, none before the first or after the
// last. `perRecord` must not be zero, as it is used as a divisor.
void writeCsv(const QString &path, int samples, int perRecord)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QByteArray out;
    // Sample lines and separator lines are both 16 bytes with their line ends, so a million
    // samples in records of 10 reserve 17.6 MB and the buffer need not grow.
    out.reserve(qsizetype(samples) * 16 + samples / perRecord * 16);
    char line[32];
    for (int i = 0; i < samples; ++i) {
        if (i > 0 && i % perRecord == 0)
            out.append("              \r\n");
        // The clock wraps after a day: sample 86,400 is 00:00:00 again.
        const int s = i % 86400;
        // The two waves keep the value between 3 and 15 and the ramp adds less than 2, so two
        // whole digits are enough. Dividing by perRecord gives the ramp the same height for
        // records of 10 and of 1,000.
        const double v = 9 + 4 * std::sin(i * 0.013) + 2 * std::sin(i * 0.41) + (i % perRecord) * 2.0 / perRecord;
        const int c = int(v * 100);
        std::snprintf(line, sizeof line, "%02d:%02d:%02d;%02d,%02d\r\n", s / 3600, s / 60 % 60, s % 60, c / 100,
                      c % 100);
        out.append(line);
    }
    f.write(out);
}

// Reads the count from the output of pdfinfo; without that tool or a readable PDF nothing matches
// and the result is -1.
int pages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const auto m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/KV-37m");
    struct Case {
        const char *name;
        int samples, perRecord;
    } cases[] = {{"export_report_100k", 100000, 1000},
                 {"export_report_1m", 1000000, 1000},
                 {"export_report_1m_100k_records", 1000000, 10}};
    for (const Case &c : cases) {
        const QString csv = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".csv"));
        const QString pdf = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        writeCsv(csv, c.samples, c.perRecord);
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            QProcess p;
            // start() does not wait for the program to end, so the wait belongs inside the timing;
            // the CSV is written before it and stays out of the figure.
            const double s = bench::seconds([&] {
                p.start(program,
                        {QStringLiteral("--export"), QStringLiteral("report"), QStringLiteral("--out"), pdf, csv});
                p.waitForFinished(120000);
            });
            if (p.exitCode() != 0)
                std::fprintf(stderr, "%s", p.readAllStandardError().constData());
            best = std::min(best, s);
        }
        bench::figure(c.name, best, "s");
        // Counts the pages of the PDF left by the last of the three runs, which share one output
        // path.
        bench::figure((std::string(c.name) + "_pages").c_str(), pages(pdf), "pages");
    }
    return 0;
}
