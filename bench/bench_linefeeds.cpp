// 20 MiB of line feeds (20,971,520 empty lines, each a separator row): loaded into the real main
// window (refresh and line view included) in a process of its own, so that its peak memory is
// its own. A file of nothing but line ends costs what its rows cost, nothing more.
#include "benchutil.h"
#include "windowload.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr qint64 kBytes = qint64(20) << 20;

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--load")
        return bench::loadInWindow(argc, argv, QString::fromLocal8Bit(argv[2]), "csv_linefeeds_20mib",
                                   "csv_linefeeds_20mib_peak_rss");

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("linefeeds.csv"));
    {
        QFile f(csv);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray chunk(1 << 20, '\n');
        for (qint64 n = 0; n < kBytes; n += chunk.size())
            f.write(chunk);
    }
    QProcess load;
    load.setProcessChannelMode(QProcess::ForwardedChannels);
    load.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--load"), csv});
    load.waitForFinished(-1);
    return load.exitCode();
}
