// Start of the program to its main window exposed on the screen, the 1 s splash included:
// the real KV-37m, copied into a scratch folder so that its Config.ini is the one given here.
#include "benchutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <vector>

namespace {

// Seconds from the process start to the line the program writes when its main window is first
// exposed (KV_TRACE_START); median of 3 starts. Negative when the window never came.
double startSeconds(const QByteArray &configIni)
{
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("KV-37m"));
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/KV-37m"), exe);
    QDir(dir.path()).mkdir(QStringLiteral("Data"));
    if (!configIni.isEmpty()) {
        QFile f(dir.filePath(QStringLiteral("Config.ini")));
        f.open(QIODevice::WriteOnly);
        f.write(configIni);
    }
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KV_TRACE_START"), QStringLiteral("1"));
        env.insert(QStringLiteral("KV_INSTANCE_DIR"), dir.path()); // alone, whatever else runs
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer t;
        t.start();
        p.start(exe, {});
        QByteArray err;
        double s = -1;
        while (t.elapsed() < 20000 && p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(50);
            err += p.readAll();
            if (err.contains("main window exposed")) {
                s = double(t.nsecsElapsed()) / 1e9;
                break;
            }
        }
        p.kill();
        p.waitForFinished();
        if (s < 0)
            return -1;
        runs.push_back(s);
        // The killed copy was the X server's only client, and Xvfb (run without -noreset)
        // resets itself when its last client leaves: a start right behind it waits for the
        // reset (about 60 ms here, a bare Qt window alike). A user's start has none.
        QThread::msleep(200);
    }
    std::sort(runs.begin(), runs.end());
    return runs[1];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // No settings file: the line chart view.
    bench::figure("start_to_window", startSeconds({}), "s");
    // The installer's default file: the free-size 3D surface view.
    QFile def(QStringLiteral(KV_SOURCE_DIR "/app/shell/Config.default.ini"));
    def.open(QIODevice::ReadOnly);
    bench::figure("start_to_window_surface", startSeconds(def.readAll()), "s");
    return 0;
}
