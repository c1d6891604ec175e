#include "data/csvfile.h"

#include "data/codepage.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace kv {

QString fileListHeader(int col)
{
    return col == 0 ? QStringLiteral(" Имя файла") : QStringLiteral(" Размер, байт");
}

QString sampleHeader(int col)
{
    // A Cyrillic "В", a Latin "r" and a Cyrillic "Т", as the instruments' software always wrote it.
    return col == 0 ? QStringLiteral(" Время") : QStringLiteral(" \u0412r, м\u0422л");
}

CsvLine parseCsvLine(QStringView line)
{
    CsvLine out;
    if (line.isEmpty() || line == QLatin1StringView(kCsvSeparatorLine)) {
        out.separator = true;
        return out;
    }
    if (line.size() == 25)
        line = line.mid(11);
    out.time = line.left(8).toString();
    out.value = line.mid(9, 2).toString() + QChar(u',') + line.mid(12, 2).toString();
    return out;
}

namespace {

using Cp1251 = std::array<char16_t, 256>;

inline void widen(const Cp1251 &t, const char *src, qsizetype n, char16_t *dst)
{
    for (qsizetype i = 0; i < n; ++i)
        dst[i] = t[static_cast<unsigned char>(src[i])];
}

// The first CR or LF in [p, end), or end: eight bytes at a time.
const char *findLineEnd(const char *p, const char *end)
{
    constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        const std::uint64_t cr = w ^ (ones * '\r'), lf = w ^ (ones * '\n');
        // The lowest flagged byte is exactly the first zero byte of cr or lf (little-endian order).
        const std::uint64_t found = ((cr - ones) & ~cr & highs) | ((lf - ones) & ~lf & highs);
        if (found) {
            if constexpr (std::endian::native == std::endian::little)
                return p + std::countr_zero(found) / 8;
            break; // elsewhere the byte loop below finds it
        }
        p += 8;
    }
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

// The instrument's own line "hh:mm:ss;dd,dd" with its CR LF, 16 bytes from p, taken apart as
// the table keeps it: the time as hh * 10000 + mm * 100 + ss, the value as its four digits.
// The value's third character is not looked at, as putLine does not (only CR and LF, which
// would end the line there, are refused). Two words tested at once instead of byte by byte:
// nearly every line of a data file is such a line.
bool instrumentLine(const char *p, std::uint32_t &time, std::uint16_t &value)
{
    constexpr std::uint64_t highNibbles = 0xF0F0F0F0F0F0F0F0u, zeros = 0x3030303030303030u, sixes = 0x0606060606060606u;
    std::uint64_t w0, w1;
    std::memcpy(&w0, p, 8);
    std::memcpy(&w1, p + 8, 8);
    if constexpr (std::endian::native != std::endian::little)
        return false;
    // w0: digits at bytes 0 1 3 4 6 7, ':' at 2 and 5.
    constexpr std::uint64_t digits0 = 0xFFFF00FFFF00FFFFu;
    constexpr std::uint64_t colons = (std::uint64_t(':') << 16) | (std::uint64_t(':') << 40);
    // w1: ';' at byte 0, digits at 1 2 4 5, any byte at 3, CR LF at 6 and 7.
    constexpr std::uint64_t digits1 = 0x0000FFFF00FFFF00u, fixed1 = 0xFFFF0000000000FFu;
    constexpr std::uint64_t ends1 = std::uint64_t(';') | (std::uint64_t('\r') << 48) | (std::uint64_t('\n') << 56);
    // A byte is a digit when its high nibble is 3 and adding 6 keeps it so (low nibble <= 9).
    // A carry out of a byte (the free byte 3 of w1) can only make the next byte fail: such a
    // line then takes the general way, never a wrong one.
    auto allDigits = [&](std::uint64_t w, std::uint64_t mask) {
        return (w & highNibbles & mask) == (zeros & mask) && ((w + sixes) & highNibbles & mask) == (zeros & mask);
    };
    if ((w0 & ~digits0) != colons || (w1 & fixed1) != ends1 || !allDigits(w0, digits0) || !allDigits(w1, digits1))
        return false;
    const char third = p[11];
    if (third == '\r' || third == '\n')
        return false;
    auto d = [p](int i) { return unsigned(p[i] - '0'); };
    time = ((d(0) * 10 + d(1)) * 100 + d(3) * 10 + d(4)) * 100 + d(6) * 10 + d(7);
    value = std::uint16_t(d(9) * 1000 + d(10) * 100 + d(12) * 10 + d(13));
    return true;
}

// One line of bytes into the next row of the table, by the positional rules of parseCsvLine.
void putLine(const Cp1251 &cp, const char *p, qsizetype n, SampleTable &table)
{
    const int row = table.rowCount();
    if (n == 14 && p[8] == ';') {
        // The instrument's own line, when it is plain ASCII: its parts go in as they are.
        std::uint64_t time;
        std::memcpy(&time, p, 8);
        const char value[5] = {p[9], p[10], ',', p[12], p[13]};
        if (((time | std::uint64_t(static_cast<unsigned char>(p[9]) | static_cast<unsigned char>(p[10]) |
                                   static_cast<unsigned char>(p[12]) | static_cast<unsigned char>(p[13]))) &
             0x8080808080808080u) == 0) {
            table.appendSampleRow(QLatin1StringView(p, 8), QLatin1StringView(value, 5));
            return;
        }
    }
    if (n == 0 || (n == 14 && std::memcmp(p, kCsvSeparatorLine, 14) == 0)) {
        table.setSeparatorRow(row);
        return;
    }
    if (n == 25) {
        p += 11;
        n = 14;
    }
    const qsizetype tn = std::min<qsizetype>(8, n);
    char raw[5];
    qsizetype vn = 0;
    for (qsizetype i = 9; i < 11 && i < n; ++i)
        raw[vn++] = p[i];
    raw[vn++] = ',';
    for (qsizetype i = 12; i < 14 && i < n; ++i)
        raw[vn++] = p[i];
    unsigned char any = 0;
    for (qsizetype i = 0; i < tn; ++i)
        any |= static_cast<unsigned char>(p[i]);
    for (qsizetype i = 0; i < vn; ++i)
        any |= static_cast<unsigned char>(raw[i]);
    if (any < 0x80) {
        // Plain ASCII, the same in windows-1251 and Latin-1: stored as it is.
        table.setSampleRow(row, QLatin1StringView(p, tn), QLatin1StringView(raw, vn));
        return;
    }
    char16_t time[8], value[5];
    widen(cp, p, tn, time);
    widen(cp, raw, vn, value);
    table.setSampleRow(row, QStringView(time, tn), QStringView(value, vn));
}

// The header rows every load begins with; the sample rows follow from row 2 on.
void startTable(SampleTable &table, qsizetype expectedLines)
{
    table.setRowCount(2);
    // Room for the rows to come, so that appending them never moves the table.
    table.reserveRows(int(std::min<qsizetype>(expectedLines + 3, std::numeric_limits<int>::max())));
    table.setCell(0, 0, sampleHeader(0));
    table.setCell(1, 0, sampleHeader(1));
    table.setCell(0, 1, QString());
    table.setCell(1, 1, QString());
}

// Lines of a file, ending in CR LF, LF or CR, read a block at a time: a file of any size
// costs one small buffer instead of a copy of itself.
class LineReader {
public:
    LineReader(QIODevice &in, std::atomic<qint64> *bytesRead) : in_(in), bytesRead_(bytesRead)
    {
        buf_.reserve(kBlock + kCsvMaxLineBytes + 1);
    }

    // Reads the first block and counts its line ends (a CR LF pair once), before any line is
    // taken: a sample of the file's line lengths.
    qsizetype firstBlockLineEnds(qsizetype &bytes)
    {
        if (buf_.isEmpty() && !atEnd_)
            fill();
        qsizetype ends = 0;
        for (const char *p = buf_.constData(), *end = p + buf_.size(); (p = findLineEnd(p, end)) < end; ++ends)
            p += *p == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1;
        bytes = buf_.size();
        return ends;
    }

    // The next line without its end; false after the last one, on a read error and at a line
    // longer than kCsvMaxLineBytes. A line that the error cut short (no line end read yet) is
    // not returned.
    bool next(const char *&line, qsizetype &length)
    {
        for (;;) {
            const char *data = buf_.constData();
            const qsizetype size = buf_.size();
            const qsizetype i = findLineEnd(data + pos_ + scanned_, data + size) - data;
            if (i - pos_ > kCsvMaxLineBytes) {
                tooLong_ = true;
                return false;
            }
            if (i < size && !(data[i] == '\r' && i + 1 == size && !atEnd_)) {
                line = data + pos_;
                length = i - pos_;
                pos_ = i + (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n' ? 2 : 1);
                scanned_ = 0;
                return true;
            }
            scanned_ = i - pos_; // a CR at the very end waits to see whether LF follows it
            if (atEnd_) {
                if (pos_ == size)
                    return false;
                line = data + pos_;
                length = size - pos_;
                pos_ = size;
                return true;
            }
            fill();
        }
    }
    // Takes the instrument's own lines (instrumentLine) that come next and lie whole in the
    // block already read, at most `most` of them: fn(time, value) for each. The lines after
    // them are read by next() as before.
    template <class Fn> qsizetype takeInstrumentLines(qsizetype most, Fn fn)
    {
        if (scanned_ != 0)
            return 0; // a line begun in the block before is next()'s
        const char *data = buf_.constData();
        const qsizetype size = buf_.size();
        qsizetype at = pos_;
        qsizetype taken = 0;
        std::uint32_t time;
        std::uint16_t value;
        while (taken < most && size - at >= kCsvInstrumentLineBytes && instrumentLine(data + at, time, value)) {
            fn(time, value);
            at += kCsvInstrumentLineBytes;
            ++taken;
        }
        if (taken > 0)
            pos_ = at;
        return taken;
    }
    bool failed() const { return failed_; }
    bool tooLong() const { return tooLong_; }

private:
    static constexpr qsizetype kBlock = 256 * 1024;

    void fill()
    {
        buf_.remove(0, pos_); // only the unfinished line moves to the front
        pos_ = 0;
        const qsizetype kept = buf_.size();
        buf_.resize(kept + kBlock);
        const qint64 got = in_.read(buf_.data() + kept, kBlock);
        buf_.resize(kept + std::max<qint64>(got, 0));
        if (got > 0) {
            if (bytesRead_)
                bytesRead_->fetch_add(got, std::memory_order_relaxed);
            return;
        }
        atEnd_ = true;
        if (got < 0) {
            failed_ = true;
            // Keep what the lines already read have ended: a CR waiting for its LF ends one.
            if (kept > 0 && buf_[kept - 1] != '\r') {
                buf_.clear();
                scanned_ = 0;
            }
        }
    }

    QIODevice &in_;
    std::atomic<qint64> *bytesRead_;
    QByteArray buf_;
    qsizetype pos_ = 0;     // where the next line begins
    qsizetype scanned_ = 0; // bytes from pos_ known to hold no line end
    bool atEnd_ = false, failed_ = false, tooLong_ = false;
};

} // namespace

int loadCsvBytes(const QByteArray &bytes, SampleTable &table)
{
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    // The lines counted first, so that the table is taken once at its size.
    qsizetype lines = 0;
    for (const char *q = p; q < end; ++lines) {
        q = findLineEnd(q, end);
        q += q < end && *q == '\r' && q + 1 < end && q[1] == '\n' ? 2 : 1;
    }
    startTable(table, lines);
    const Cp1251 &cp = cp1251Table();
    int row = 2;
    while (p < end) {
        const char *eol = findLineEnd(p, end);
        putLine(cp, p, eol - p, table);
        ++row;
        if (eol < end && *eol == '\r' && eol + 1 < end && eol[1] == '\n')
            eol += 2;
        else if (eol < end)
            ++eol;
        p = eol;
    }
    table.setRowCount(row);
    return row - 2;
}

CsvDeviceRead loadCsvFromDevice(QIODevice &in, SampleTable &table, std::atomic<qint64> *bytesRead)
{
    // Room for the rows the file will give, judged from the lines of its first block (a few
    // more rows still fit, at the cost of moving the table once), and never more than a row
    // per byte: room is mapped as soon as it is taken.
    LineReader lines(in, bytesRead);
    qsizetype sampled = 0;
    const qsizetype sampleEnds = lines.firstBlockLineEnds(sampled);
    qsizetype expected = 0;
    if (!in.isSequential() && sampled > 0) {
        const qsizetype size = std::max(in.size(), sampled);
        expected = std::min(size + 1, qsizetype(double(size) * double(sampleEnds) / double(sampled) * 1.01) + 16);
    }
    startTable(table, expected);
    const Cp1251 &cp = cp1251Table();
    const char *p = nullptr;
    qsizetype n = 0;
    int row = 2;
    CsvDeviceRead out;
    for (;;) {
        row += int(lines.takeInstrumentLines(
            std::numeric_limits<int>::max() - row,
            [&](std::uint32_t time, std::uint16_t value) { table.appendInstrumentRow(time, value); }));
        if (!lines.next(p, n))
            break;
        if (row == std::numeric_limits<int>::max()) {
            out.tooManyLines = true;
            break;
        }
        putLine(cp, p, n, table), ++row;
    }
    table.setRowCount(row);
    out.rowsRead = row - 2;
    out.failed = lines.failed();
    if (lines.tooLong())
        out.longLine = qint64(row) - 1;
    return out;
}

namespace {

QString refusalReason(const platform::OpenedFile &opened)
{
    switch (opened.kind) {
    case platform::OpenedKind::Directory:
        return QStringLiteral("это папка, а не файл данных");
    case platform::OpenedKind::Fifo:
        return QStringLiteral("это канал (FIFO), а не обычный файл");
    case platform::OpenedKind::Device:
        return QStringLiteral("это устройство, а не обычный файл");
    case platform::OpenedKind::Other:
        return QStringLiteral("это не обычный файл");
    case platform::OpenedKind::Missing:
        return QStringLiteral("файл не найден");
    case platform::OpenedKind::Regular:
    case platform::OpenedKind::Failed:
        break;
    }
    return opened.error;
}

} // namespace

CsvLoadResult openCsvFile(const QString &path, QFile &file, qint64 *size)
{
    CsvLoadResult res;
    // Unbuffered: the reader's own block is the only copy of the file's bytes.
    const platform::OpenedFile opened = platform::openRegularFile(path, file);
    if (opened.kind != platform::OpenedKind::Regular) {
        res.ok = false;
        res.opened = false;
        res.error =
            QStringLiteral("Не удалось открыть файл %1:\n%2").arg(QFileInfo(path).fileName(), refusalReason(opened));
        return res;
    }
    if (size)
        *size = opened.size;
    return res;
}

CsvLoadResult readCsvFile(QFile &file, const QString &path, SampleTable &table, std::atomic<qint64> *bytesRead)
{
    CsvLoadResult res;
    const QString name = QFileInfo(path).fileName();
    auto fail = [&](const QString &why) {
        res.ok = false;
        res.error = QStringLiteral("Ошибка чтения файла %1:\n%2").arg(name, why);
    };
    try {
        const CsvDeviceRead read = loadCsvFromDevice(file, table, bytesRead);
        res.rowsRead = read.rowsRead;
        if (read.longLine > 0)
            fail(QStringLiteral("строка %1 длиннее %2 байт: это не файл данных прибора")
                     .arg(read.longLine)
                     .arg(kCsvMaxLineBytes));
        else if (read.tooManyLines)
            fail(QStringLiteral("строк больше, чем вмещает таблица (%1)").arg(std::numeric_limits<int>::max() - 2));
        else if (read.failed)
            fail(file.errorString());
    } catch (const std::bad_alloc &) {
        // The rows read so far stay; the file is larger than the memory the system gives.
        res.rowsRead = std::max(0, table.rowCount() - 2);
        fail(QStringLiteral("недостаточно памяти для всех строк файла"));
    }
    return res;
}

CsvLoadResult loadCsvIntoTable(const QString &path, SampleTable &table)
{
    QFile f;
    const CsvLoadResult opened = openCsvFile(path, f);
    if (!opened.opened)
        return opened;
    return readCsvFile(f, path, table);
}

QByteArray csvBytesForRows(const SampleTable &table, int first, int last)
{
    first = std::max(first, 2);
    QByteArray out;
    if (last < first)
        return out;
    out.reserve(qsizetype(last - first + 1) * 16);
    auto append = [&](const QString &s) {
        bool ascii = true;
        for (QChar c : s)
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii)
            out.append(s.toLatin1());
        else
            out.append(toCp1251(s));
    };
    for (int r = first; r <= last; ++r) {
        SampleTable::SampleParts parts;
        if (table.sampleParts(r, &parts) && parts.timeLen == SampleTable::kTimeChars && parts.valueLen > 0) {
            const QLatin1StringView time = parts.time(), value = parts.value();
            // The usual row: 8 + 1 + value + CR LF plain ASCII characters, written in place.
            const qsizetype at = out.size();
            const qsizetype len = time.size() + 1 + value.size() + 2;
            out.resize(at + len);
            char *d = out.data() + at;
            unsigned char any = 0;
            for (const char c : time)
                any |= static_cast<unsigned char>(c), *d++ = c;
            *d++ = ';';
            for (const char c : value)
                any |= static_cast<unsigned char>(c), *d++ = c;
            *d++ = '\r';
            *d++ = '\n';
            if (any < 0x80)
                continue;
            out.truncate(at); // not plain ASCII: take the general path below
        }
        if (table.isValueEmpty(r)) {
            out.append(kCsvSeparatorLine, 14);
        } else {
            append(table.timeOf(r));
            out.append(';');
            append(table.cell(1, r));
        }
        out.append("\r\n", 2);
    }
    return out;
}

} // namespace kv
