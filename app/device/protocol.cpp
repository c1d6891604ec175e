// Command senders: the exact writes and pauses of each command.
#include "device/protocol.h"

#include "device/comport.h"

#include "data/codepage.h"

namespace kv::proto {
namespace {

QString decode(const QByteArray &bytes)
{
    // Callers cut the reply by byte offset before decoding; windows-1251 has one byte per
    // character, so the offsets also count characters.
    return fromCp1251(bytes);
}

QByteArray encode(const QString &text)
{
    return toCp1251(text);
}

// Characters from (1-based) position `from`, at most `count`, clipped at the end.
QString chars(const QByteArray &reply, int from, int count)
{
    return decode(reply.mid(from - 1, count));
}

QString after(const QByteArray &reply, const QString &mark, int count)
{
    // The mark is encoded first because the reply holds windows-1251 bytes; a Cyrillic label in
    // any other encoding would not match.
    const QByteArray m = encode(mark);
    const qsizetype at = reply.indexOf(m);
    return at < 0 ? QString() : decode(reply.mid(at + m.size(), count));
}

} // namespace

QByteArray twoDigits(int v)
{
    // Pads but does not shorten: 7 gives "07", while 123 would go out as three digits, so values
    // must stay within 0..99.
    return QByteArray::number(v).rightJustified(2, '0');
}

int weekdayFromSunday(const QDate &date)
{
    // Sunday, 7 in Qt, wraps to 0; Monday to Saturday keep 1 to 6.
    return date.dayOfWeek() % 7; // Qt: Monday 1 .. Sunday 7
}

void sendExit(ComPort &port)
{
    port.write("0");
}

QByteArray queryClock(ComPort &port)
{
    port.write("1");
    // Bytes arriving after this wait are not in the returned reply.
    port.pause(kProbeWaitClock);
    return port.read(ComPort::kInputBuffer);
}

void setDate(ComPort &port, const QDate &date)
{
    port.write("2");
    port.pause(40);
    port.write(twoDigits(date.day()));
    port.write(twoDigits(date.month()));
    // The remainder keeps the year at two digits: 2025 goes out as "25".
    port.write(twoDigits(date.year() % 100));
    port.pause(40);
    port.write(QByteArray::number(weekdayFromSunday(date)));
    port.pause(80);
}

void setTime(ComPort &port, const QTime &time)
{
    port.write("3");
    port.pause(40);
    port.write(twoDigits(time.hour()));
    port.write(twoDigits(time.minute()));
    port.write(twoDigits(time.second()));
}

void listFiles(ComPort &port)
{
    port.write("4");
}

void beginDownload(ComPort &port)
{
    port.write("5");
    port.pause(20);
}

void sendFileName(ComPort &port, const QString &name, const std::function<void()> &between)
{
    port.write(encode(name));
    // The name has already been written here; if the callback throws, the carriage return is not
    // sent.
    if (between)
        between();
    port.write("\r");
}

void deleteFile(ComPort &port, const QString &name, const std::function<void()> &between)
{
    port.write("6");
    port.pause(20);
    sendFileName(port, name, between);
}

QByteArray identify(ComPort &port)
{
    port.write("7");
    port.pause(kProbeWaitId);
    return port.read(ComPort::kInputBuffer);
}

QString indicatorCell(const QByteArray &reply)
{
    if (!reply.contains(kIndicatorModel))
        return {};
    return QLatin1Char(' ') + chars(reply, 4, 6) + QStringLiteral("  SN") + chars(reply, 12, 5);
}

QString scannerCell(const QByteArray &reply)
{
    if (!reply.contains(kScannerModel))
        return {};
    return QLatin1Char(' ') + chars(reply, 4, 5) + QStringLiteral("  SN") + chars(reply, 11, 5);
}

QString clockCell(const QByteArray &reply)
{
    // An empty result makes probePort show kNoAnswer for the row and report the clock as failed.
    if (!reply.contains(kDateMark))
        return {};
    return after(reply, QStringLiteral("Дата:"), 10) + QStringLiteral("  ") + after(reply, QStringLiteral("Время:"), 8);
}

QString serialFromCell(const QString &cell, bool indicator)
{
    // Offsets follow the cell built above: one space, the model (6 characters or 5) and the four
    // of "  SN" put the serial at index 11 or 10. Changing either cell layout means changing these
    // numbers.
    return cell.mid(indicator ? 11 : 10, 5);
}

QString connectionLine(bool indicator, const QString &serial, const QString &port)
{
    return (indicator ? QStringLiteral(" KV-37m, номер ") : QStringLiteral(" KV-52, номер ")) + serial +
           QStringLiteral(", подключен по ") + port;
}

} // namespace kv::proto
