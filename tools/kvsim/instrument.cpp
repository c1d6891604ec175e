/*
 * Plays a serial instrument over a pseudo-terminal, driven by an outside poll loop that passes in
 * the current time in milliseconds. Incoming bytes go from onReadable() to onByte(), which gathers
 * one command with its parameter. execute() then works on the folder or the clock offset and
 * queues a reply, which pump() writes out when onTimer() is called. Delays, pacing and gaps are
 * not slept through but kept as due times, which nextDue() reports to the loop. start() has to
 * succeed before the descriptor can be polled.
 */
#include "instrument.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace kvsim {
namespace {

// Gives 0 for a speed outside the list, the same value lineBaud() returns when the line cannot be
// read.
int speedOf(speed_t s)
{
    switch (s) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    default:
        return 0;
    }
}

// Zero means the command runs on its first byte, a positive number is the exact count of bytes to
// collect, and -1 means read on to a terminator. Unknown commands get 0 as well and are turned
// down in execute().
int paramLength(char cmd)
{
    switch (cmd) {
    case '2':
        return 7; // day, month, year, weekday
    case '3':
        return 6; // hour, minute, second
    case '5':
    case '6':
        return -1; // a name up to the carriage return
    default:
        return 0;
    }
}

// Counted from the latest byte, so a slow sender that keeps going is not cut off.
constexpr qint64 kParamTimeoutMs = 1000;

} // namespace

Instrument::Instrument(int index, const Config &cfg, FILE *log, quint32 seed)
    : index_(index), cfg_(cfg), log_(log), seed_(seed)
{
    // Index 0 becomes "00001".
    if (cfg_.serial.isEmpty())
        cfg_.serial = QString::number(index + 1).rightJustified(5, QLatin1Char('0'));
    // Kept as an offset from the computer's time, so the simulated clock runs on from the given
    // moment.
    if (cfg_.clock.isValid())
        clockOffsetMs_ = QDateTime::currentDateTime().msecsTo(cfg_.clock);
}

Instrument::~Instrument()
{
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
}

bool Instrument::start(QString *error)
{
    // Non-blocking, so the read loop in onReadable() ends when the input is used up instead of
    // stalling every other instrument.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        *error = QStringLiteral("cannot create a pseudo-terminal");
        return false;
    }
    const char *name = ptsname(master_);
    slave_ = name ? ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK) : -1;
    if (slave_ < 0) {
        *error = QStringLiteral("cannot open the pseudo-terminal's slave");
        return false;
    }
    // Raw and at a speed no instrument uses until the application sets its own.
    termios t{};
    tcgetattr(slave_, &t);
    // Without raw mode the terminal would echo replies back to the master, where they would be
    // read as commands.
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    tcsetattr(slave_, TCSANOW, &t);
    // "/dev/pts/5" becomes "pts/5".
    port_ = QString::fromLocal8Bit(name).mid(5); // below /dev/

    if (cfg_.dir.isEmpty())
        cfg_.dir = QDir::tempPath() + QStringLiteral("/kv-sim-%1-%2").arg(qint64(getpid())).arg(index_);
    QDir dir;
    if (!dir.mkpath(cfg_.dir)) {
        *error = QStringLiteral("cannot make the folder ") + cfg_.dir;
        return false;
    }
    // Files are made only when none is listed, so a folder used again keeps its contents.
    if (listing().isEmpty()) {
        const QDate today = clock().date();
        // With files = 3 the names run from the day before yesterday to today, by the simulated
        // clock. The seed grows by one per file, and the start times go from 8:30 to 15:30 before
        // they repeat.
        for (int i = 0; i < cfg_.files; ++i) {
            const QString file = QDir(cfg_.dir).filePath(
                today.addDays(-(cfg_.files - 1 - i)).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".CSV"));
            QFile f(file);
            if (!f.open(QIODevice::WriteOnly)) {
                *error = QStringLiteral("cannot write ") + file;
                return false;
            }
            f.write(generateMeasurementFile(cfg_.bytes, cfg_.kind, seed_ + quint32(i), QTime(8 + i % 8, 30)));
        }
    }
    return true;
}

QDateTime Instrument::clock() const
{
    return QDateTime::currentDateTime().addMSecs(clockOffsetMs_);
}

QList<FileEntry> Instrument::listing() const
{
    QList<FileEntry> out;
    const QDir dir(cfg_.dir);
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.CSV"), QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    for (const QFileInfo &fi : files) {
        const QString base = fi.completeBaseName();
        // Only names of eight digits, such as 20240305, are listed; other files in the folder stay
        // out of the reply.
        if (base.size() != 8 || !std::all_of(base.begin(), base.end(), [](QChar c) { return c.isDigit(); }))
            continue;
        out.append({base + QStringLiteral(".CSV"), contentReplySize(fi.size())});
    }
    return out;
}

int Instrument::lineBaud() const
{
    // One set of terminal settings serves every opener of the slave, so our own descriptor shows
    // the speed the application chose.
    termios t{};
    if (slave_ < 0 || tcgetattr(slave_, &t) != 0)
        return 0;
    return speedOf(cfgetospeed(&t));
}

void Instrument::onReadable(qint64 now)
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i)
            onByte(buf[i], now);
        if (master_ < 0)
            break;
    }
}

void Instrument::onByte(char b, qint64 now)
{
    if (cmd_ == 0) {
        cmd_ = b;
        cmdBaud_ = lineBaud();
        cmdAt_ = lastByteAt_ = now;
        param_.clear();
        paramAt_.clear();
        // Behind a UART a wrong speed gives garbage: the instrument stays silent.
        if (cmdBaud_ != baudOf(cfg_.kind)) {
            // finish() returns to the idle state, so the next byte is taken as a new command.
            finish(now, false);
            return;
        }
        if (paramLength(b) == 0)
            execute(now);
        return;
    }
    param_ += b;
    paramAt_ << now;
    lastByteAt_ = now;
    // Every byte is judged at the speed in force as it comes in: one that came over a speed
    // change is garbage, and the command with it.
    if (const int baud = lineBaud(); baud != cmdBaud_) {
        // The log line then shows the speed that spoiled the command, not the one it began at.
        cmdBaud_ = baud;
        finish(now, false);
        return;
    }
    const int want = paramLength(cmd_);
    // The carriage return is already in param_ here; execute() cuts it off.
    if ((want < 0 && b == '\r') || (want > 0 && param_.size() == want))
        execute(now);
    else if (param_.size() > 64)
        finish(now, false);
}

void Instrument::onTimer(qint64 now)
{
    if (cmd_ != 0 && now - lastByteAt_ > kParamTimeoutMs)
        finish(now, false); // an incomplete parameter is forgotten
    pump(now);
}

void Instrument::finish(qint64 now, bool answered)
{
    Q_UNUSED(now);
    if (log_) {
        // Arrival times are logged relative to the command byte: parameter bytes 5 and 12 ms after
        // it give "5,12".
        QByteArray times;
        for (qint64 t : paramAt_)
            times += (times.isEmpty() ? "" : ",") + QByteArray::number(t - cmdAt_);
        std::fprintf(log_, "%d %lld %d %d %d %s %s\n", index_, static_cast<long long>(cmdAt_), cmdBaud_,
                     int(uchar(cmd_)), answered ? 1 : 0, param_.isEmpty() ? "-" : param_.toHex().constData(),
                     times.isEmpty() ? "-" : times.constData());
        std::fflush(log_);
    }
    cmd_ = 0;
}

void Instrument::execute(qint64 now)
{
    const QByteArray p = param_;
    const QString name = QString::fromLatin1(p.endsWith('\r') ? p.chopped(1) : p);
    bool answered = true;
    switch (cmd_) {
    // Counts as answered in the log although nothing is sent.
    case '0':
        break;
    case '1':
        queue(clockReply(clock()), now);
        break;
    case '2': {
        // "0503247" means 5 March 2024; the seventh byte is not used. Only the offset changes and
        // the time of day is kept.
        const QDate d(2000 + p.mid(4, 2).toInt(), p.mid(2, 2).toInt(), p.mid(0, 2).toInt());
        if (d.isValid())
            clockOffsetMs_ = QDateTime::currentDateTime().msecsTo(QDateTime(d, clock().time()));
        else
            answered = false;
        break;
    }
    case '3': {
        const QTime t(p.mid(0, 2).toInt(), p.mid(2, 2).toInt(), p.mid(4, 2).toInt());
        if (t.isValid())
            clockOffsetMs_ = QDateTime::currentDateTime().msecsTo(QDateTime(clock().date(), t));
        else
            answered = false;
        break;
    }
    case '4':
        queue(fileListReply(listing()), now);
        break;
    case '5': {
        // A name with a slash gets the not-found reply even if such a file exists; deletion below
        // follows the same rule.
        QFile f(QDir(cfg_.dir).filePath(name));
        if (!name.contains(QLatin1Char('/')) && f.open(QIODevice::ReadOnly))
            queue(contentReply(name, f.readAll()), now);
        else
            queue(notFoundReply(), now);
        break;
    }
    case '6':
        if (!name.contains(QLatin1Char('/')) && QFile::remove(QDir(cfg_.dir).filePath(name)))
            queue(deletedReply(), now);
        else
            queue(notFoundReply(), now);
        break;
    case '7':
        queue(identificationReply(cfg_.kind, cfg_.serial), now);
        break;
    default:
        answered = false;
        break;
    }
    finish(now, answered);
}

void Instrument::queue(QByteArray reply, qint64 now)
{
    if (cfg_.garbage) {
        QRandomGenerator rng(seed_ + quint32(totalSent_) + quint32(now));
        // The real reply is dropped for 1 to 300 random bytes, and about half the time a prompt
        // follows them.
        QByteArray junk(1 + int(rng.bounded(300)), '\0');
        for (char &c : junk)
            c = char(rng.bounded(256));
        if (rng.bounded(2))
            junk += kPrompt;
        reply = junk;
    }
    if (cfg_.noPrompt)
        reply = withoutPrompt(reply);
    // Idle time must not earn bytes, so the pacing budget starts from zero when a reply enters an
    // empty queue.
    if (out_.empty()) {
        credit_ = 0;
        creditAt_ = now + cfg_.lateMs;
    }
    out_.push_back(Reply{reply, 0, now + cfg_.lateMs});
}

qint64 Instrument::nextDue(qint64 now) const
{
    if (out_.empty() || master_ < 0)
        return -1;
    qint64 due = std::max(out_.front().startAt, nextChunkAt_);
    if (cfg_.paced && due <= now) {
        // A byte takes ten bits on the line: 115200 baud is 11.52 bytes per ms.
        const double rate = baudOf(cfg_.kind) / 10000.0; // bytes per ms
        const double have = credit_ + (now - creditAt_) * rate;
        // With less than one whole byte earned, the loop is told to come back in 1 ms; a due time
        // of now would make it spin.
        if (have < 1)
            due = now + 1;
    }
    return due;
}

bool Instrument::wantsWrite(qint64 now) const
{
    const qint64 due = nextDue(now);
    return due >= 0 && due <= now;
}

void Instrument::pump(qint64 now)
{
    while (!out_.empty() && master_ >= 0) {
        Reply &r = out_.front();
        if (now < r.startAt || now < nextChunkAt_)
            return;
        if (lineBaud() != baudOf(cfg_.kind)) {
            out_.clear(); // nobody listens at this speed any more
            return;
        }
        qint64 n = r.bytes.size() - r.sent;
        if (cfg_.paced) {
            const double rate = baudOf(cfg_.kind) / 10000.0;
            creditAt_ = std::max(creditAt_, r.startAt);
            // The budget is capped at 20 ms of line time, 230.4 bytes at 115200, so a late call
            // does not release a long burst.
            credit_ = std::min(credit_ + (now - creditAt_) * rate, 20 * rate);
            creditAt_ = now;
            // Only whole bytes go out; the fraction stays in credit_ for the next call.
            n = std::min<qint64>(n, qint64(credit_));
            if (n <= 0)
                return;
        }
        if (cfg_.chunk > 0)
            n = std::min<qint64>(n, cfg_.chunk);
        // The limit counts bytes over all replies: at 1000 with 990 sent, 10 more may go. A limit
        // of 0 writes nothing and drops the line when the first reply is due.
        if (cfg_.hangupAfter >= 0)
            n = std::min<qint64>(n, cfg_.hangupAfter - totalSent_);
        const ssize_t w = n > 0 ? ::write(master_, r.bytes.constData() + r.sent, size_t(n)) : 0;
        if (w < 0 && errno != EAGAIN)
            return;
        if (w > 0) {
            r.sent += w;
            totalSent_ += w;
            if (cfg_.paced)
                credit_ -= double(w);
        }
        if (cfg_.hangupAfter >= 0 && totalSent_ >= cfg_.hangupAfter) {
            unplugWanted_ = true;
            out_.clear();
            return;
        }
        if (w <= 0)
            return; // the terminal is full; poll says when it drains
        // r refers to the front element, so it must not be used after the pop.
        if (r.sent == r.bytes.size())
            out_.pop_front();
        if (cfg_.chunk > 0) {
            nextChunkAt_ = now + cfg_.gapMs;
            return;
        }
    }
}

void Instrument::hangUp()
{
    ::close(master_);
    ::close(slave_);
    // The -1 makes alive() false and keeps the destructor from closing the descriptors a second
    // time.
    master_ = slave_ = -1;
    out_.clear();
}

} // namespace kvsim
