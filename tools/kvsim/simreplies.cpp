/*
 * Builds each simulated reply as one byte string whose fields sit at fixed offsets: text is padded
 * or cut to an exact width before it is joined. Replies end with the prompt, which withoutPrompt
 * can then blank out without moving anything. The functions keep no state, and the size shown in a
 * file list agrees with the download only if the caller fills replySize from contentReplySize.
 */
#include "simreplies.h"

#include <QRandomGenerator>
#include <QStringEncoder>
#include <cmath>

namespace kvsim {
namespace {

QByteArray cp1251(const QString &s)
{
    QStringEncoder enc("windows-1251");
    // The codec may be absent from a Qt build; Latin-1 then cannot carry the Cyrillic labels.
    return enc.isValid() ? QByteArray(enc(s)) : s.toLatin1();
}

// A closing text of exactly `length` characters that ends with the prompt.
QByteArray trailer(int length, const char *text)
{
    QByteArray t = QByteArray("\r\n") + text;
    const QByteArray tail = QByteArray("\r\n") + kPrompt;
    // Text longer than length - 12 is cut, so the prompt always fills the last 8 bytes.
    t = t.leftJustified(length - tail.size(), ' ', true);
    return t + tail;
}

} // namespace

// Here and in the next two functions, a new Kind would silently count as a scanner.
int baudOf(Kind kind)
{
    return kind == Kind::Indicator ? 19200 : 115200;
}

QString modelOf(Kind kind)
{
    return kind == Kind::Indicator ? QStringLiteral("KV-37m") : QStringLiteral("KV-52");
}

QString kindName(Kind kind)
{
    return kind == Kind::Indicator ? QStringLiteral("indicator") : QStringLiteral("scanner");
}

QByteArray identificationReply(Kind kind, const QString &serial)
{
    return "7\r\n" + modelOf(kind).toLatin1() + " #" + serial.left(5).toLatin1().leftJustified(5, '0') + "\r\n" +
           kPrompt;
}

QByteArray clockReply(const QDateTime &clock)
{
    const QString text = QStringLiteral("1\r\nDate:\r\nДата:%1\r\nВремя:%2\r\n")
                             .arg(clock.date().toString(QStringLiteral("dd.MM.yyyy")),
                                  clock.time().toString(QStringLiteral("HH:mm:ss")));
    return cp1251(text) + kPrompt;
}

QString sizeField(qint64 replySize)
{
    // The remainder is zero-filled: 1165 gives "1,165" and 5 gives "0,005".
    return QStringLiteral("%1,%2").arg(replySize / 1000).arg(replySize % 1000, 3, 10, QLatin1Char('0'));
}

QByteArray fileListReply(const QList<FileEntry> &files)
{
    QByteArray out = "4\r\n";
    for (const FileEntry &f : files) {
        const QString base = f.name.section(QLatin1Char('.'), 0, 0).left(8).leftJustified(8, QLatin1Char(' '));
        const QString ext = f.name.section(QLatin1Char('.'), 1).left(3).leftJustified(3, QLatin1Char(' '));
        // Each entry takes 2 + 8 + 1 + 3 + 7 + 15 = 36 bytes, so two files make 3 + 72 + 141 =
        // 216.
        out += "\r\n" + base.toLatin1() + '.' + ext.toLatin1() + QByteArray(7, ' ') +
               sizeField(f.replySize).rightJustified(15, QLatin1Char(' '), true).toLatin1();
    }
    out += trailer(141, ("Files: " + QByteArray::number(files.size())).constData());
    return out;
}

qint64 contentReplySize(qint64 fileSize)
{
    // Must match the pieces joined in contentReply: a 1000-byte file gives 1165.
    return 27 + 2 + fileSize + 136;
}

QByteArray contentReply(const QString &name, const QByteArray &file)
{
    // "5\r\nFile " takes 8 of the 27 bytes, so a name is cut after 19.
    QByteArray out = ("5\r\nFile " + name.toLatin1()).leftJustified(27, ' ', true);
    out.reserve(contentReplySize(file.size()));
    out += "\r\n";
    out += file;
    out += trailer(136, "End of file");
    return out;
}

QByteArray deletedReply()
{
    return QByteArray("\r\nFile deleted!\r\n") + kPrompt;
}

QByteArray notFoundReply()
{
    return QByteArray("\r\nFile not found!\r\n") + kPrompt;
}

QByteArray generateMeasurementFile(qint64 targetBytes, Kind kind, quint32 seed, const QTime &start)
{
    // The same arguments repeat the same file; reordering the draws changes it.
    QRandomGenerator rng(seed);
    QByteArray out;
    out.reserve(targetBytes + 64);
    const QByteArray separator = kind == Kind::Indicator ? QByteArray("\r\n") : QByteArray(14, ' ') + "\r\n";
    int t = start.msecsSinceStartOfDay() / 1000;
    char line[32];
    while (out.size() < targetBytes) {
        if (!out.isEmpty()) {
            out += separator;
            t += 60 + int(rng.bounded(600)); // the next record starts a few minutes later
        }
        // One record: a smooth run over a weld or a stressed zone, with noise.
        const int samples = 20 + int(rng.bounded(180));
        const double base = 3.0 + rng.generateDouble() * 9.0;
        const double swing = 0.5 + rng.generateDouble() * 4.0;
        const double period = 10.0 + rng.generateDouble() * 60.0;
        // Size is checked before each 16-byte line, so the last record may stop early.
        for (int i = 0; i < samples && out.size() < targetBytes; ++i, ++t) {
            double br = base + swing * std::sin(i * 2 * M_PI / period) + (rng.generateDouble() - 0.5) * 0.6;
            // Keeps the value five characters wide; a low base with a wide swing can dip below
            // zero.
            br = std::clamp(br, 0.0, 99.99);
            // Time wraps at midnight: 86405 prints as 00:00:05.
            const int s = t % 86400;
            std::snprintf(line, sizeof line, "%02d:%02d:%02d %05.2f\r\n", s / 3600, s / 60 % 60, s % 60, br);
            out += line;
        }
    }
    return out;
}

QByteArray withoutPrompt(QByteArray reply)
{
    // sizeof counts the closing NUL, hence the minus one: 8 dashes for 8 characters.
    return reply.replace(kPrompt, QByteArray(int(sizeof kPrompt) - 1, '-'));
}

} // namespace kvsim
