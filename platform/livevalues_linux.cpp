// Live registry keys off Windows: programs, desktop and menu folders, and the processors.
#include "livevalues.h"

#ifndef Q_OS_WIN

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <unistd.h>

namespace platform::live {
namespace {

// Builds the answers from the running system at the time of the call: keys() lists the paths,
// values() produces the contents of one key. Nothing is cached, so the processor list is read
// again each time it is needed and both functions derive their processor keys from that one
// source. Listing keys leaves the disk alone, while asking for the values of a folder key can
// create that folder. Paths match without regard to case.
const QString kCurrentVersion = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
// Must stay below kCurrentVersion: statics in one source file are initialised in order, and this
// one is built from the other.
const QString kShellFolders = kCurrentVersion + QStringLiteral("\\Explorer\\Shell Folders");

struct Cpu {
    QString name;
    // Zero means no clock was found; it triggers the cpufreq lookup, and is reported as it is if
    // that fails too.
    quint32 mhz = 0;
};

// One entry per "processor" block of /proc/cpuinfo.
std::vector<Cpu> processors()
{
    std::vector<Cpu> cpus;
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return cpus;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString key = line.section(QLatin1Char(':'), 0, 0).trimmed();
        // Takes everything after the first colon, so a model name that holds colons itself stays
        // whole.
        const QString value = line.section(QLatin1Char(':'), 1).trimmed();
        // The case of the key matters: "processor" opens a new entry, "Processor" only fills in a
        // missing name. The clock is rounded to the nearest MHz: 2399.998 + 0.5 is cut to 2400.
        if (key == QLatin1String("processor"))
            cpus.push_back({});
        else if (cpus.empty())
            continue;
        else if (key == QLatin1String("model name") ||
                 (key == QLatin1String("Processor") && cpus.back().name.isEmpty()))
            cpus.back().name = value;
        else if (key == QLatin1String("cpu MHz"))
            cpus.back().mhz = quint32(value.toDouble() + 0.5);
    }
    // Kernels that give no clock in cpuinfo still have the cpufreq limit.
    for (size_t i = 0; i < cpus.size(); ++i) {
        if (cpus[i].mhz)
            continue;
        // cpufreq states kHz, hence the division: 3600000 becomes 3600.
        QFile freq(QStringLiteral("/sys/devices/system/cpu/cpu%1/cpufreq/cpuinfo_max_freq").arg(i));
        if (freq.open(QIODevice::ReadOnly))
            cpus[i].mhz = quint32(freq.readAll().trimmed().toULongLong() / 1000);
    }
    return cpus;
}

QString programsFolder()
{
    const QString dir = geteuid() == 0 ? QStringLiteral("/opt") : QDir::homePath() + QStringLiteral("/.local/opt");
    QDir().mkpath(dir);
    return QDir::toNativeSeparators(dir);
}

QString processorKey(int n)
{
    return QLatin1String(kProcessorRoot) + QLatin1Char('\\') + QString::number(n);
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList keys()
{
    QStringList out{QStringLiteral("SOFTWARE"),
                    QStringLiteral("SOFTWARE\\Microsoft"),
                    QStringLiteral("SOFTWARE\\Microsoft\\Windows"),
                    kCurrentVersion,
                    kCurrentVersion + QStringLiteral("\\Explorer"),
                    kShellFolders};
    const int n = int(processors().size());
    // With no processor read, the whole HARDWARE branch is left out, parents included.
    if (n > 0)
        out << QStringLiteral("HARDWARE") << QStringLiteral("HARDWARE\\DESCRIPTION")
            << QStringLiteral("HARDWARE\\DESCRIPTION\\System") << QLatin1String(kProcessorRoot);
    for (int i = 0; i < n; ++i)
        out << processorKey(i);
    return out;
}

std::optional<std::vector<LiveValue>> values(const QString &key)
{
    if (same(key, kCurrentVersion))
        return std::vector<LiveValue>{{QStringLiteral("ProgramFilesDir"), false, programsFolder(), 0}};
    if (same(key, kShellFolders)) {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        // The menu folder is made when first asked for, as the programs folder is: a fresh account
        // may not have it yet, and the installer creates only its own group inside it.
        const QString menu = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        QDir().mkpath(menu);
        return std::vector<LiveValue>{{QStringLiteral("Common Desktop"), false, desktop, 0},
                                      {QStringLiteral("Common Programs"), false, menu, 0}};
    }
    // The trailing backslash keeps the root key itself out of this branch; it is answered by the
    // list below.
    const QString prefix = QLatin1String(kProcessorRoot) + QLatin1Char('\\');
    if (key.startsWith(prefix, Qt::CaseInsensitive)) {
        bool ok = false;
        const int n = key.mid(prefix.size()).toInt(&ok);
        const std::vector<Cpu> cpus = processors();
        // With four processors, "3" is accepted, while "4" or "0\x" gives nullopt.
        if (!ok || n < 0 || n >= int(cpus.size()))
            return std::nullopt;
        return std::vector<LiveValue>{{QStringLiteral("ProcessorNameString"), false, cpus[size_t(n)].name, 0},
                                      {QStringLiteral("~MHz"), true, {}, cpus[size_t(n)].mhz}};
    }
    // A parent key exists but holds nothing, so it yields an empty vector, distinct from the
    // nullopt of an unknown key.
    for (const QString &k : keys())
        if (same(k, key))
            return std::vector<LiveValue>{};
    return std::nullopt;
}

} // namespace platform::live

#endif
