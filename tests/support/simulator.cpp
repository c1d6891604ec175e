/*
 * Runs the instrument simulator as a child process for tests and reads back the commands it
 * logged. start() makes a fresh temporary folder for the registry file and the log, points
 * KV_REGISTRY_FILE at that registry and collects the announced ports until the child prints READY.
 * commands() parses the log anew on each call, and waitForCommands() polls it while Qt events keep
 * running. stop() ends the process but leaves the folder, so the log stays readable until the next
 * start() or the destructor.
 */
#include "support/simulator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace kvtest {

void spin(int ms)
{
    QDeadlineTimer dl(ms);
    while (!dl.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// The predicate is tested before the deadline, so a condition that already holds succeeds even
// with a timeout of 0.
bool spinUntil(const std::function<bool()> &pred, int timeoutMs)
{
    QDeadlineTimer dl(timeoutMs);
    while (!pred()) {
        if (dl.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

Simulator::Simulator() = default;

Simulator::~Simulator()
{
    stop();
    if (hadRegistryEnv_)
        qputenv("KV_REGISTRY_FILE", savedRegistryEnv_);
}

QString Simulator::executable()
{
#ifdef KV_SIM_EXE
    return QStringLiteral(KV_SIM_EXE);
#else
    return QStringLiteral("kv-sim");
#endif
}

QString Simulator::workDir() const
{
    // Empty until start() has made the folder.
    return dir_ ? dir_->path() : QString();
}

QString Simulator::registryPath() const
{
    return workDir() + QStringLiteral("/registry.reg");
}

bool Simulator::start(const QStringList &args, int timeoutMs)
{
    // The old process must end before its folder is deleted by the assignment below.
    stop();
    dir_ = std::make_unique<QTemporaryDir>();
    if (!dir_->isValid())
        return false;
    // Saved once only: a second start() would otherwise take this object's own path for the
    // original value.
    if (!hadRegistryEnv_) {
        hadRegistryEnv_ = true;
        savedRegistryEnv_ = qgetenv("KV_REGISTRY_FILE");
    }
    // Set in the test's own process, so code running here and the child, which inherits it, see
    // the same file.
    qputenv("KV_REGISTRY_FILE", registryPath().toLocal8Bit());

    // Instrument folders default to the test's own temporary directory.
    QStringList full{QStringLiteral("--registry"), registryPath(), QStringLiteral("--log"),
                     workDir() + QStringLiteral("/commands.log")};
    int n = 0;
    for (int i = 0; i < args.size(); ++i) {
        QString a = args[i];
        full << a;
        if ((a == QLatin1String("--indicator") || a == QLatin1String("--scanner")) && i + 1 < args.size()) {
            // The options are consumed together with their switch. An empty text for the first
            // instrument becomes "dir=<folder>/files0", and "a=1" for the second becomes
            // "a=1,dir=<folder>/files1".
            QString opts = args[++i];
            if (!opts.contains(QLatin1String("dir=")))
                opts += (opts.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("dir=") + workDir() +
                        QStringLiteral("/files%1").arg(n);
            full << opts;
            ++n;
        }
    }
    proc_ = std::make_unique<QProcess>();
    proc_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc_->start(executable(), full);
    if (!proc_->waitForStarted(timeoutMs))
        return false;
    QDeadlineTimer dl(timeoutMs);
    ports_.clear();
    while (!dl.hasExpired()) {
        // Buffered lines are taken first, since waiting would only report new data. A wait that
        // ends without data goes back to the deadline check.
        if (!proc_->canReadLine() && !proc_->waitForReadyRead(int(std::max<qint64>(1, dl.remainingTime()))))
            continue;
        while (proc_->canReadLine()) {
            const QString line = QString::fromLocal8Bit(proc_->readLine()).trimmed();
            if (line == QLatin1String("READY"))
                return true;
            const QStringList f = line.split(QLatin1Char(' '));
            // Fields 2 .. 6 are single words; whatever follows is joined again, so the last value
            // may contain spaces.
            if (f.size() >= 8 && f[0] == QLatin1String("PORT"))
                ports_.append({f[2], f[3], f[4], f[5], f[6], f.mid(7).join(QLatin1Char(' '))});
        }
        if (proc_->state() != QProcess::Running)
            return false;
    }
    return false;
}

void Simulator::stop()
{
    if (proc_ && proc_->state() != QProcess::NotRunning) {
        proc_->terminate();
        // A child that ignores the polite request for 3 seconds is killed.
        if (!proc_->waitForFinished(3000)) {
            proc_->kill();
            proc_->waitForFinished(1000);
        }
    }
    proc_.reset();
}

bool Simulator::running() const
{
    return proc_ && proc_->state() == QProcess::Running;
}

QList<SimCommand> Simulator::commands() const
{
    QList<SimCommand> out;
    QFile f(workDir() + QStringLiteral("/commands.log"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> p = line.split(' ');
        // Skips the empty piece after the last newline and lines with too few fields.
        if (p.size() < 7)
            continue;
        SimCommand c;
        c.instrument = p[0].toInt();
        c.ms = p[1].toLongLong();
        c.baud = p[2].toInt();
        c.cmd = char(p[3].toInt());
        c.answered = p[4] == "1";
        // "-" stands for no data. Otherwise the parameter is hex, so "0a0b" gives two bytes, and
        // the next field lists times such as "3,5".
        if (p[5] != "-")
            c.param = QByteArray::fromHex(p[5]);
        if (p[6] != "-")
            for (const QByteArray &t : p[6].split(','))
                c.paramMs << t.toInt();
        out << c;
    }
    return out;
}

// Counts all commands logged since start(), not just those that arrive during the wait.
bool Simulator::waitForCommands(int count, int timeoutMs)
{
    return spinUntil([&] { return commands().size() >= count; }, timeoutMs);
}

} // namespace kvtest
