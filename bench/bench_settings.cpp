// Settings file: one load and one save of Config.ini as start and close do them (read,
// decode every key, write every key, replace the file atomically).
#include "benchutil.h"
#include "data/appsettings.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {

// Median of 200 load + save runs of a full Config.ini in `folder`, in milliseconds.
double roundtripMs(const QString &folder)
{
    QTemporaryDir dir(folder + QStringLiteral("/kv-bench-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    {
        // All 20 keys plus a few foreign sections and comments, as a user's file may hold.
        kv::IniFile seed = kv::IniFile::fromBytes("; settings of KV-37m\r\n[Installer]\r\nRoot=C:\\KV\r\n\r\n");
        kv::AppSettings s;
        s.dataDir = QStringLiteral("C:\\Program Files\\KV-37m\\Data");
        kv::writeSettings(seed, s);
        seed.save(path);
    }
    std::vector<double> runs;
    for (int i = 0; i < 200; ++i) {
        runs.push_back(bench::seconds([&] {
            kv::IniFile ini;
            ini.load(path);
            kv::AppSettings s = kv::readSettings(ini, QString());
            s.gridLength = 10 + i % 50; // a changed value, so every save writes
            kv::writeSettings(ini, s);
            ini.save(path);
        }));
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2] * 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // On disk, as beside the program: the save waits until the new file is on the disk before
    // it replaces the old one, so this figure is mostly the disk's flush time.
    bench::figure("settings_roundtrip", roundtripMs(QDir::tempPath()), "ms");
    // The same in memory (tmpfs): the program's own share of the work.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        bench::figure("settings_roundtrip_tmpfs", roundtripMs(QStringLiteral("/dev/shm")), "ms");
    return 0;
}
