#include "inifile.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cstring>

namespace kv {

namespace {

// Bytes 0x80..0xFF of windows-1251; 0x98 is unassigned and kept as its C1 control.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

QByteArrayView trimmed(QByteArrayView t)
{
    while (!t.isEmpty() && isBlank(t.front()))
        t = t.sliced(1);
    while (!t.isEmpty() && isBlank(t.back()))
        t.chop(1);
    return t;
}

// "[name]" with blanks allowed around; the name, or nullopt for any other line.
std::optional<QByteArrayView> sectionName(QByteArrayView line)
{
    const QByteArrayView t = trimmed(line);
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return trimmed(t.sliced(1, close - 1));
}

// The key of a "key=value" line, or nullopt for comments and lines without "=".
std::optional<QByteArrayView> keyName(QByteArrayView line)
{
    const QByteArrayView t = trimmed(line);
    if (t.isEmpty() || t.front() == ';' || t.front() == '#')
        return std::nullopt;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return std::nullopt;
    return trimmed(t.first(eq));
}

// Names match without regard to case, as Windows does: the index keeps them case-folded.
QString folded(QByteArrayView name)
{
    return IniFile::decode(name.toByteArray()).toCaseFolded();
}

QByteArrayView endText(int kind)
{
    static constexpr const char *ends[] = {"", "\r\n", "\n", "\r"};
    return QByteArrayView(ends[kind]);
}

} // namespace

QString IniFile::decode(const QByteArray &bytes)
{
    QString s(bytes.size(), Qt::Uninitialized);
    QChar *out = s.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b < 0x80 ? char16_t(b) : kUpperHalf[b - 0x80]);
    }
    return s;
}

std::optional<QByteArray> IniFile::encode(const QString &text)
{
    QByteArray b;
    b.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            b.append(char(u));
            continue;
        }
        int i = 0;
        while (i < 128 && kUpperHalf[size_t(i)] != u)
            ++i;
        if (i == 128)
            return std::nullopt;
        b.append(char(0x80 + i));
    }
    return b;
}

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    // One pass over the text: the lines and the first header of every section name. Keys are
    // gathered per section when first asked for, so a big file is scanned once, not per key.
    IniFile f;
    f.raw_ = bytes;
    const char *p = f.raw_.constData();
    const qsizetype n = f.raw_.size();
    f.lines_.reserve(size_t(n / 16) + 16); // room for the usual line lengths, not yet touched
    // The next CR and the next LF, each found by memchr and looked for again only once passed.
    const char *cr = nullptr, *lf = nullptr;
    auto next = [&](const char *&at, char c, qsizetype from) {
        if (!at || at < p + from) {
            at = static_cast<const char *>(std::memchr(p + from, c, size_t(n - from)));
            if (!at)
                at = p + n;
        }
        return qsizetype(at - p);
    };
    qsizetype start = 0;
    while (start < n) {
        qsizetype i = std::min(next(cr, '\r', start), next(lf, '\n', start));
        Line line{start, i - start, -1, End::None};
        if (i < n) {
            const bool crlf = p[i] == '\r' && i + 1 < n && p[i + 1] == '\n';
            line.end = crlf ? End::CrLf : p[i] == '\r' ? End::Cr : End::Lf;
            i += crlf ? 2 : 1;
        }
        const int index = int(f.lines_.size());
        if (index > 0)
            f.lines_.back().next = index;
        f.lines_.push_back(line);
        // Only a line whose first non-blank character is '[' can be a header.
        qsizetype b = start;
        while (b < start + line.size && isBlank(p[b]))
            ++b;
        if (b < start + line.size && p[b] == '[') {
            if (const auto s = sectionName(QByteArrayView(p + start, line.size))) {
                const QString name = folded(*s);
                if (!f.sections_.contains(name))
                    f.sections_.insert(name, index);
            }
        }
        start = i;
    }
    if (!f.lines_.empty()) {
        f.head_ = 0;
        f.tail_ = int(f.lines_.size()) - 1;
    }
    return f;
}

bool IniFile::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.exists()) {
        *this = IniFile();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    *this = fromBytes(file.readAll());
    return true;
}

QByteArrayView IniFile::text(const Line &line) const
{
    if (line.start < 0)
        return owned_[size_t(-1 - line.start)];
    return QByteArrayView(raw_.constData() + line.start, line.size);
}

void IniFile::setText(int at, const QByteArray &text)
{
    Line &line = lines_[size_t(at)];
    if (line.start < 0) {
        owned_[size_t(-1 - line.start)] = text;
    } else {
        owned_.push_back(text);
        line.start = -qsizetype(owned_.size());
    }
    line.size = text.size();
}

int IniFile::append(const QByteArray &text)
{
    if (tail_ >= 0 && lines_[size_t(tail_)].end == End::None)
        lines_[size_t(tail_)].end = End::CrLf;
    const int index = int(lines_.size());
    lines_.push_back(Line{});
    setText(index, text);
    lines_[size_t(index)].end = End::CrLf;
    if (tail_ >= 0)
        lines_[size_t(tail_)].next = index;
    else
        head_ = index;
    tail_ = index;
    return index;
}

int IniFile::insertAfter(int at, const QByteArray &text)
{
    if (at == tail_)
        return append(text);
    const int index = int(lines_.size());
    lines_.push_back(Line{});
    setText(index, text);
    Line &line = lines_[size_t(index)];
    line.end = End::CrLf;
    line.next = lines_[size_t(at)].next;
    lines_[size_t(at)].next = index;
    return index;
}

int IniFile::findSection(const QByteArray &name) const
{
    const auto it = sections_.constFind(folded(name));
    return it == sections_.cend() ? -1 : it.value();
}

const IniFile::SectionKeys &IniFile::sectionKeys(int header) const
{
    auto [it, fresh] = keys_.try_emplace(header);
    if (!fresh)
        return it->second;
    SectionKeys &keys = it->second;
    for (int i = lines_[size_t(header)].next; i >= 0; i = lines_[size_t(i)].next) {
        const QByteArrayView t = text(lines_[size_t(i)]);
        if (sectionName(t))
            break;
        if (const auto k = keyName(t)) {
            const QString name = folded(*k);
            if (!keys.firstLine.contains(name))
                keys.firstLine.insert(name, i);
            keys.lastKey = i;
        }
    }
    return keys;
}

int IniFile::findKey(int header, const QByteArray &key) const
{
    const SectionKeys &keys = sectionKeys(header);
    const auto it = keys.firstLine.constFind(folded(key));
    return it == keys.firstLine.cend() ? -1 : it.value();
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const auto sec = encode(section), k = encode(key);
    if (!sec || !k)
        return std::nullopt;
    const int header = findSection(*sec);
    if (header < 0)
        return std::nullopt;
    const int at = findKey(header, *k);
    if (at < 0)
        return std::nullopt;
    const QByteArrayView line = text(lines_[size_t(at)]);
    QByteArray v = trimmed(line.sliced(line.indexOf('=') + 1)).toByteArray();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.mid(1, v.size() - 2);
    return decode(v);
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    return value(section, key).value_or(fallback);
}

int IniFile::intValue(const QString &section, const QString &key, int fallback) const
{
    const auto v = value(section, key);
    if (!v)
        return fallback;
    bool ok = false;
    const int i = v->trimmed().toInt(&ok, 10);
    return ok ? i : fallback;
}

bool IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const auto sec = encode(section), k = encode(key), v = encode(value);
    if (!sec || !k || !v)
        return false;
    const int header = findSection(*sec);
    if (header < 0) {
        const int added = append('[' + *sec + ']');
        sections_.insert(folded(*sec), added);
        append(*k + '=' + *v);
        return true;
    }
    if (const int at = findKey(header, *k); at >= 0) {
        // Keep the key as the file spells it; only the value changes.
        const QByteArrayView line = text(lines_[size_t(at)]);
        setText(at, trimmed(line.first(line.indexOf('='))).toByteArray() + '=' + *v);
        if (lines_[size_t(at)].end == End::None)
            lines_[size_t(at)].end = End::CrLf;
        return true;
    }
    // After the section's last key, so that blank lines and comments before the next section
    // stay with that section.
    SectionKeys &keys = keys_[header];
    const int added = insertAfter(keys.lastKey >= 0 ? keys.lastKey : header, *k + '=' + *v);
    keys.firstLine.insert(folded(*k), added);
    keys.lastKey = added;
    return true;
}

void IniFile::setInt(const QString &section, const QString &key, qint64 value)
{
    setValue(section, key, QString::number(value));
}

template <class Sink> bool IniFile::writeTo(Sink &&put) const
{
    // Lines read from the file that still follow each other there go out as one piece.
    qsizetype runStart = 0, runEnd = -1;
    auto flush = [&] {
        const bool ok = runEnd <= runStart || put(QByteArrayView(raw_.constData() + runStart, runEnd - runStart));
        runEnd = -1;
        return ok;
    };
    for (int i = head_; i >= 0; i = lines_[size_t(i)].next) {
        const Line &l = lines_[size_t(i)];
        const QByteArrayView end = endText(int(l.end));
        // A line's end changes only where the file had none (its last line), so a line still
        // within the file with its end is as the file has it.
        const bool asRead = l.start >= 0 && l.start + l.size + end.size() <= raw_.size();
        if (asRead && l.start == runEnd) {
            runEnd = l.start + l.size + end.size();
            continue;
        }
        if (!flush())
            return false;
        if (asRead) {
            runStart = l.start;
            runEnd = l.start + l.size + end.size();
            continue;
        }
        if (!put(text(l)) || !put(end))
            return false;
    }
    return flush();
}

QByteArray IniFile::toBytes() const
{
    qsizetype size = 0;
    writeTo([&](QByteArrayView piece) {
        size += piece.size();
        return true;
    });
    QByteArray out;
    out.reserve(size);
    writeTo([&](QByteArrayView piece) {
        out.append(piece);
        return true;
    });
    return out;
}

bool IniFile::save(const QString &path, QString *error) const
{
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk) shows in write()'s count: a buffered
    // QSaveFile can commit a truncated file. Without commit the temporary file is removed.
    // The text goes out piece by piece as it stands, never copied whole.
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeTo([&](QByteArrayView piece) {
                        return piece.isEmpty() || file.write(piece.data(), piece.size()) == piece.size();
                    }) &&
                    file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

} // namespace kv
