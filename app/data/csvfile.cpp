#include "data/csvfile.h"

#include "data/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <array>
#include <cstring>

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

// One line of bytes into row `row` of the table, by the positional rules of parseCsvLine.
void putLine(const Cp1251 &cp, const char *p, qsizetype n, int row, SampleTable &table)
{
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

} // namespace

int loadCsvBytes(const QByteArray &bytes, SampleTable &table)
{
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    // Line ends, a CR LF pair counted once: the table is sized (and its memory touched) for
    // exactly the rows it gets.
    qsizetype lines = 0;
    for (const char *q = p; q < end; ++q)
        lines += *q == '\n' || (*q == '\r' && (q + 1 == end || q[1] != '\n'));
    // Size the table once; setting rows inside it then never grows the store row by row.
    table.setRowCount(int(lines + 3));
    table.setCell(0, 0, sampleHeader(0));
    table.setCell(1, 0, sampleHeader(1));
    table.setCell(0, 1, QString());
    table.setCell(1, 1, QString());
    const Cp1251 &cp = cp1251Table();
    int row = 2;
    while (p < end) {
        const char *eol = p;
        while (eol < end && *eol != '\r' && *eol != '\n')
            ++eol;
        putLine(cp, p, eol - p, row++, table);
        if (eol < end && *eol == '\r' && eol + 1 < end && eol[1] == '\n')
            eol += 2;
        else if (eol < end)
            ++eol;
        p = eol;
    }
    table.setRowCount(row);
    return row - 2;
}

CsvLoadResult loadCsvIntoTable(const QString &path, SampleTable &table)
{
    CsvLoadResult res;
    QFile f(path);
    const QString name = QFileInfo(path).fileName();
    if (!f.open(QIODevice::ReadOnly)) {
        res.ok = false;
        res.opened = false;
        res.error = QStringLiteral("Не удалось открыть файл %1:\n%2").arg(name, f.errorString());
        return res;
    }
    QByteArray bytes = f.readAll();
    const bool readFailed = f.error() != QFileDevice::NoError;
    if (readFailed) {
        // Keep whole lines of what did arrive, as a line-by-line reader would have.
        const qsizetype cut = std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
        bytes.truncate(cut < 0 ? 0 : cut + 1);
    }
    res.rowsRead = loadCsvBytes(bytes, table);
    if (readFailed) {
        res.ok = false;
        res.error = QStringLiteral("Ошибка чтения файла %1:\n%2").arg(name, f.errorString());
    }
    return res;
}

QByteArray csvBytesForRows(const SampleTable &table, int first, int last)
{
    first = std::max(first, 2);
    QByteArray out;
    if (last < first)
        return out;
    out.reserve(qsizetype(last - first + 1) * 16);
    QStringEncoder enc("windows-1251");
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
            out.append(QByteArray(enc(s)));
    };
    for (int r = first; r <= last; ++r) {
        QLatin1StringView time, value;
        if (table.sampleParts(r, &time, &value) && time.size() == SampleTable::kTimeChars && !value.isEmpty()) {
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
