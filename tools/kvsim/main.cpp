// kv-sim: KV-37m indicators and KV-52 scanners on pseudo-terminals (see README.md).
#include "instrument.h"
#include "platform/registry.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>
#include <vector>

namespace {

// A signal handler may do very little, so it only sets this flag, and the main loop does the
// cleaning up.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

// Returns the exit code for bad arguments, so callers can write "return usage()".
int usage()
{
    std::fprintf(stderr,
                 "usage: kv-sim [--registry FILE] [--log FILE] [--seed N] (--indicator OPTS | --scanner OPTS)...\n"
                 "       kv-sim generate --out FILE [--bytes N] [--kind indicator|scanner] [--seed N]\n"
                 "OPTS: serial=00123,dir=PATH,files=N,bytes=N,clock=YYYY-MM-DDThh:mm:ss,paced,late=MS,\n"
                 "      chunk=N,gap=MS,no-prompt,garbage,hangup=N\n");
    return 2;
}

// Items are split at commas, so a value, a folder path included, cannot contain one. On failure
// the options before the bad item are already in cfg, and the caller has to discard it.
bool parseOptions(const QString &opts, kvsim::Config &cfg)
{
    for (const QString &item : opts.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString key = item.section(QLatin1Char('='), 0, 0).trimmed();
        // Takes everything after the first equals sign, so "dir=a=b" gives the folder "a=b".
        const QString val = item.section(QLatin1Char('='), 1);
        // Stays true for plain text and for switches; numbers, dates and unknown keys can turn it
        // false.
        bool ok = true;
        if (key == QLatin1String("serial"))
            cfg.serial = val;
        else if (key == QLatin1String("dir"))
            cfg.dir = val;
        else if (key == QLatin1String("files"))
            cfg.files = val.toInt(&ok);
        else if (key == QLatin1String("bytes"))
            cfg.bytes = val.toLongLong(&ok);
        else if (key == QLatin1String("clock"))
            ok = (cfg.clock = QDateTime::fromString(val, Qt::ISODate)).isValid();
        else if (key == QLatin1String("paced"))
            cfg.paced = true;
        else if (key == QLatin1String("late"))
            cfg.lateMs = val.toInt(&ok);
        else if (key == QLatin1String("chunk"))
            cfg.chunk = val.toInt(&ok);
        else if (key == QLatin1String("gap"))
            cfg.gapMs = val.toInt(&ok);
        else if (key == QLatin1String("no-prompt"))
            cfg.noPrompt = true;
        else if (key == QLatin1String("garbage"))
            cfg.garbage = true;
        else if (key == QLatin1String("hangup"))
            cfg.hangupAfter = val.toLongLong(&ok);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "kv-sim: bad option '%s'\n", qPrintable(item));
            return false;
        }
    }
    return true;
}

int generate(const QStringList &args)
{
    QString out;
    qint64 bytes = 6000;
    kvsim::Kind kind = kvsim::Kind::Indicator;
    quint32 seed = 1;
    // args[0] is the word "generate", so the pairs of option and value start at 1.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--out"))
            out = args[i + 1];
        else if (args[i] == QLatin1String("--bytes"))
            bytes = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--kind"))
            kind = args[i + 1] == QLatin1String("scanner") ? kvsim::Kind::Scanner : kvsim::Kind::Indicator;
        else if (args[i] == QLatin1String("--seed"))
            seed = args[i + 1].toUInt();
        else
            return usage();
    }
    QFile f(out);
    // A file that cannot be opened ends in the usage text too, with exit code 2.
    if (out.isEmpty() || !f.open(QIODevice::WriteOnly))
        return usage();
    f.write(kvsim::generateMeasurementFile(bytes, kind, seed));
    return 0;
}

// The simulator's ports in the registry store, as the FTDI driver lists its own.
class PortValues {
public:
    // Returns the value name it chose, or an empty string if the key does not open. Passing that
    // empty string to remove() later does nothing.
    QString add(const QString &port)
    {
        platform::RegistryKey key;
        if (!key.open(QString::fromUtf16(platform::kSerialCommKey), true))
            return {};
        const QStringList names = key.valueNames();
        // Takes the first free number from 100 up: if VCP100 is in the list, the port becomes
        // VCP101. Entries that are already there are never overwritten.
        for (int n = 100;; ++n) {
            const QString name = QStringLiteral("\\Device\\VCP%1").arg(n);
            if (!names.contains(name, Qt::CaseInsensitive)) {
                key.writeString(name, port);
                // Remembering our own names is what lets remove() leave the entries of others
                // alone.
                added_ << name;
                return name;
            }
        }
    }
    void remove(const QString &name)
    {
        platform::RegistryKey key;
        // removeAll() returns how many names it took out. Zero, for a foreign name or a second
        // call, stops here before the key is opened.
        if (added_.removeAll(name) && key.open(QString::fromUtf16(platform::kSerialCommKey)))
            key.deleteValue(name);
    }
    ~PortValues()
    {
        // Walks a copy, because remove() changes added_ during the loop.
        for (const QString &n : QStringList(added_))
            remove(n);
    }

private:
    QStringList added_;
};

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() > 1 && args[1] == QLatin1String("generate"))
        return generate(args.mid(1));

    FILE *log = nullptr;
    quint32 seed = 1;
    std::vector<kvsim::Config> configs;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // Every option here needs a value; one standing last fails its bounds check and falls
        // through to usage().
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--registry") && i + 1 < args.size()) {
            qputenv("KV_REGISTRY_FILE", next.toLocal8Bit());
            ++i;
        } else if (a == QLatin1String("--log") && i + 1 < args.size()) {
            // Opened for appending, so several runs can share one log. If it fails, log stays null
            // and the instruments run without logging.
            log = std::fopen(next.toLocal8Bit().constData(), "a");
            ++i;
        } else if (a == QLatin1String("--seed") && i + 1 < args.size()) {
            seed = next.toUInt();
            ++i;
        } else if ((a == QLatin1String("--indicator") || a == QLatin1String("--scanner")) && i + 1 < args.size()) {
            kvsim::Config cfg;
            cfg.kind = a == QLatin1String("--indicator") ? kvsim::Kind::Indicator : kvsim::Kind::Scanner;
            if (!parseOptions(next, cfg))
                return usage();
            configs.push_back(cfg);
            ++i;
        } else {
            return usage();
        }
    }
    if (configs.empty())
        return usage();

    // These signals end the loop instead of the process, so main() returns normally and the
    // PortValues destructor takes the ports out of the registry.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);
    prctl(PR_SET_PDEATHSIG, SIGTERM); // never outlive the test or script that started us

    std::vector<std::unique_ptr<kvsim::Instrument>> instruments;
    std::vector<QString> values;
    // Declared after the instruments and so destroyed before them: the ports leave the registry
    // while their terminals are still open.
    PortValues registry;
    for (size_t i = 0; i < configs.size(); ++i) {
        // Each instrument adds its file number to its seed, so steps of 1000 keep the generated
        // files of two instruments different: with seed 1 they start at 1 and 1001.
        auto inst = std::make_unique<kvsim::Instrument>(int(i), configs[i], log, seed + quint32(i) * 1000);
        QString error;
        if (!inst->start(&error)) {
            std::fprintf(stderr, "kv-sim: %s\n", qPrintable(error));
            return 1;
        }
        values.push_back(registry.add(inst->portName()));
        // Read back from the instrument, since the serial number and the folder may have been
        // filled in with defaults.
        const kvsim::Config &c = inst->config();
        std::printf("PORT %zu %s %s %s %s %s %s\n", i, qPrintable(kvsim::kindName(c.kind)), qPrintable(c.serial),
                    qPrintable(inst->portName()), qPrintable(inst->devicePath()), qPrintable(values.back()),
                    qPrintable(c.dir));
        instruments.push_back(std::move(inst));
    }
    std::printf("READY\n");
    // Output to a pipe is buffered, so without the flush a script waiting for READY would see
    // nothing.
    std::fflush(stdout);

    QElapsedTimer clock;
    clock.start();
    while (!g_stop) {
        qint64 now = clock.elapsed();
        std::vector<pollfd> fds;
        std::vector<kvsim::Instrument *> owners;
        // At most 50 ms, so that the stop flag and half-received commands are looked at even when
        // no line is busy.
        int timeout = 50;
        for (auto &inst : instruments) {
            // Hung-up instruments are left out, so fds and owners share an index that need not
            // match the one in instruments. With none left, poll() just sleeps until its timeout.
            if (!inst->alive())
                continue;
            const qint64 due = inst->nextDue(now);
            if (due >= 0)
                timeout = int(std::min<qint64>(timeout, std::max<qint64>(0, due - now)));
            // POLLOUT is asked for only when output is due; a terminal with room is always
            // writable and would wake the loop at once.
            fds.push_back({inst->fd(), short(POLLIN | (inst->wantsWrite(now) ? POLLOUT : 0)), 0});
            owners.push_back(inst.get());
        }
        ::poll(fds.data(), nfds_t(fds.size()), timeout);
        // Read again because poll() may have slept, and due times are compared with this value.
        now = clock.elapsed();
        for (size_t k = 0; k < fds.size(); ++k) {
            // Reading comes before the timer call, so a command that has just arrived can be
            // answered in the same round.
            if (fds[k].revents & POLLIN)
                owners[k]->onReadable(now);
            if (owners[k]->alive())
                owners[k]->onTimer(now);
        }
        for (size_t i = 0; i < instruments.size(); ++i)
            if (instruments[i]->unplugWanted()) {
                registry.remove(values[i]);
                // Emptied rather than erased, because values and instruments must keep the same
                // indexes.
                values[i].clear();
                instruments[i]->hangUp();
            }
    }
    // The instruments outlive this call but write to the log only while handling commands, not in
    // their destructor.
    if (log)
        std::fclose(log);
    return 0;
}
