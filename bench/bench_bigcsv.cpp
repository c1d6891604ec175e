// A 200 MB CSV file (13 million samples in records of 1,000): loaded into the real main window
// (refresh and line view included) and exported to PDF from the command line, each in a process
// of its own so that its peak memory is its own.
#include "benchutil.h"
#include "windowload.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

constexpr int kSamples = 13000000;

void writeCsv(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QByteArray chunk;
    char line[32];
    for (int i = 0; i < kSamples; ++i) {
        if (i > 0 && i % 1000 == 0)
            chunk.append("              \r\n");
        const int s = i % 86400;
        std::snprintf(line, sizeof line, "%02d:%02d:%02d;%02d,%02d\r\n", s / 3600, s / 60 % 60, s % 60, (i / 7) % 20,
                      (i * 37) % 100);
        chunk.append(line);
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--load")
        return bench::loadInWindow(argc, argv, QString::fromLocal8Bit(argv[2]), "csv_load_200mb",
                                   "csv_load_200mb_peak_rss");

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("big.csv"));
    writeCsv(csv);

    QProcess load;
    load.setProcessChannelMode(QProcess::ForwardedChannels);
    load.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--load"), csv});
    load.waitForFinished(-1);

    // The export run from the command line; its peak memory from wait4.
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/KV-37m"));
    const QByteArray out = QFile::encodeName(dir.filePath(QStringLiteral("big.pdf")));
    const QByteArray in = QFile::encodeName(csv);
    const char *args[] = {program.constData(), "--export",     "pdf",  "--view", "1", "--out",
                          out.constData(),     in.constData(), nullptr};
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, const_cast<char **>(args), environ) != 0)
        return 1;
    int status = 0;
    rusage use{};
    wait4(pid, &status, 0, &use);
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "export failed\n");
        return 1;
    }
    bench::figure("export_pdf_200mb", seconds, "s");
    bench::figure("export_pdf_200mb_peak_rss", double(use.ru_maxrss) / 1024.0, "MB");
    return 0;
}
