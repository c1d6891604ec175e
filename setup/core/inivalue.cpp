// One INI key set in place, the rest of the file untouched.
#include "inivalue.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace setup {
namespace {

// Unicode of the Windows-1251 bytes 0x80..0xBF (0x98 is unassigned).
constexpr char16_t kUpper[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};
// 0xC0..0xFF are U+0410..U+044F in order and are computed below.

QByteArray trimmed(const QByteArray &b)
{
    return b.trimmed();
}

bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Yields exactly one byte per UTF-16 unit, so a character stored as a surrogate pair comes out as
// two question marks.
QByteArray encode1251(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out += char(u);
        } else if (u >= 0x0410 && u <= 0x044F) {
            // The letters are contiguous in both codes: U+0410 becomes 0xC0 and U+044F becomes
            // 0xFF.
            out += char(0xC0 + (u - 0x0410));
        } else {
            // The table index is the offset from 0x80: U+0401 stands at index 40 and becomes 0xA8.
            // With no match the question mark stays.
            char b = '?';
            for (int i = 0; i < 64; ++i)
                if (kUpper[i] == u)
                    b = char(0x80 + i);
            out += b;
        }
    }
    return out;
}

QByteArray withIniValue(const QByteArray &file, const QString &section, const QString &key, const QString &value)
{
    // Added lines follow the file: LF only when it has newlines but no CRLF at all. An empty or
    // single-line file without a newline gets CRLF.
    const QByteArray eol = file.contains("\r\n") || !file.contains('\n') ? QByteArray("\r\n") : QByteArray("\n");
    const QByteArray sec = encode1251(section);
    const QByteArray k = encode1251(key);
    const QByteArray line = k + '=' + encode1251(value);

    // Walk the lines by offset so that everything outside the changed line is copied as is.
    qsizetype pos = 0;
    bool inSection = false;
    qsizetype insertAt = -1; // end of the last non-empty line of the section
    while (pos < file.size()) {
        qsizetype end = file.indexOf('\n', pos);
        const qsizetype next = end < 0 ? file.size() : end + 1;
        if (end < 0)
            end = file.size();
        // The text excludes the line ending, so pos + text.size() below points at the CR or LF and
        // the copied tail keeps it.
        QByteArray text = file.mid(pos, end - pos);
        if (text.endsWith('\r'))
            text.chop(1);
        const QByteArray t = trimmed(text);
        if (t.startsWith('[')) {
            // The next header ends the search, so only the first section of that name is looked
            // at, even if the file repeats it.
            if (inSection)
                break;
            const qsizetype close = t.indexOf(']');
            inSection = close > 0 && sameName(trimmed(t.mid(1, close - 1)), sec);
            // Starting right after the header gives a section without keys a place for its first
            // one.
            if (inSection)
                insertAt = next;
        } else if (inSection && !t.isEmpty()) {
            // A line that starts with '=' has no key, and a ';' line is a comment. Neither
            // matches, but both still move the insertion point.
            const qsizetype eq = text.indexOf('=');
            if (eq > 0 && !t.startsWith(';') && sameName(trimmed(text.left(eq)), k)) {
                // Keep the key as the file spells it and the line's own ending.
                return file.left(pos) + text.left(eq) + '=' + encode1251(value) + file.mid(pos + text.size());
            }
            // Blank lines do not move it, so a new key lands before the gap that separates this
            // section from the next.
            insertAt = next;
        }
        pos = next;
    }
    if (insertAt >= 0) {
        QByteArray before = file.left(insertAt);
        // The section's last line may end the file without a newline; the new key would otherwise
        // be glued to it.
        if (!before.endsWith('\n'))
            before += eol;
        return before + line + eol + file.mid(insertAt);
    }
    QByteArray out = file;
    if (!out.isEmpty() && !out.endsWith('\n'))
        out += eol;
    return out + '[' + sec + ']' + eol + line + eol;
}

bool setIniValue(const QString &path, const QString &section, const QString &key, const QString &value)
{
    QByteArray bytes;
    if (QFileInfo::exists(path)) {
        QFile in(path);
        // Mode bits decide here, so a file without any write bit is refused even to a user such as
        // root who could write it.
        if (!(QFile::permissions(path) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)) ||
            !in.open(QIODevice::ReadOnly))
            return false;
        bytes = in.readAll();
    }
    // QSaveFile writes to a temporary file and takes the real name only in commit(). A failed
    // write makes commit() return false, which is why write() is not checked, and the old file
    // then stays.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(withIniValue(bytes, section, key, value));
    return out.commit();
}

} // namespace setup
