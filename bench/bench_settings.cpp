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

// One start and one close with a 50 MB Config.ini of many foreign sections, the program's
// own three at its end, in seconds (best of 3).
double bigFileSeconds(const QString &folder)
{
    QTemporaryDir dir(folder + QStringLiteral("/kv-bench-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    {
        QByteArray text;
        text.reserve(52 << 20);
        for (int s = 0; text.size() < (50 << 20); ++s) {
            text += "[Section" + QByteArray::number(s) + "]\r\n";
            for (int k = 0; k < 8; ++k)
                text += "Key" + QByteArray::number(k) + "=some value of section " + QByteArray::number(s) + "\r\n";
            text += "; a comment\r\n\r\n";
        }
        text += "[Polar]\r\nGeneral=255\r\n[Surface]\r\nHigh=65535\r\n[View]\r\nPage=2\r\nX=40\r\n";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        best = std::min(best, bench::seconds([&] {
                            kv::IniFile ini;
                            ini.load(path);
                            kv::AppSettings s = kv::readSettings(ini, QString());
                            s.gridLength = 10 + i;
                            kv::writeSettings(ini, s);
                            ini.save(path);
                        }));
    }
    return best;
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
    bench::figure("settings_50mb_load_save", bigFileSeconds(QDir::tempPath()), "s");
    return 0;
}
