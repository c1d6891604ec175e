#include "inifile.h"

#include "replacefile.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <cstring>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

bool sameName(const QByteArray &a, const QByteArray &b)
{
    return IniFile::decode(a).compare(IniFile::decode(b), Qt::CaseInsensitive) == 0;
}

// "[name]" with blanks allowed around; the name, or nullopt for any other line.
std::optional<QByteArray> sectionName(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

// The key of a "key=value" line, or nullopt for comments and lines without "=".
std::optional<QByteArray> keyName(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    if (t.isEmpty() || t.front() == ';' || t.front() == '#')
        return std::nullopt;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return std::nullopt;
    return t.left(eq).trimmed();
}

enum class ReadResult { Missing, Read, Failed };

QString tooLargeText()
{
    return QStringLiteral("The file is larger than %1 MiB").arg(IniFile::kMaxFileSize >> 20);
}

// Only a regular file of a sane size is read: a FIFO would wait for a writer forever, a device
// such as /dev/zero never ends, a directory holds no profile.
ReadResult readProfileBytes(const QString &path, QByteArray *bytes, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return ReadResult::Failed;
    };
    QFile file;
#ifdef Q_OS_UNIX
    // Non-blocking, so that opening a FIFO returns at once; the type is then asked of what was
    // opened, not of the name, which may change in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Missing : fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("Not a regular file"));
    }
    if (st.st_size > IniFile::kMaxFileSize) {
        ::close(fd);
        return fail(tooLargeText());
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
#else
    const QFileInfo info(path);
    if (!info.exists())
        return ReadResult::Missing;
    if (!info.isFile())
        return fail(QStringLiteral("Not a regular file"));
    if (info.size() > IniFile::kMaxFileSize)
        return fail(tooLargeText());
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
#endif
    // The size is read again: the file may have grown since it was looked at.
    *bytes = file.read(IniFile::kMaxFileSize + 1);
    if (bytes->size() > IniFile::kMaxFileSize) {
        bytes->clear();
        return fail(tooLargeText());
    }
    if (file.error() != QFileDevice::NoError) {
        bytes->clear();
        return fail(file.errorString());
    }
    return ReadResult::Read;
}

// The value as the line holds it, so that value() gives it back whole: blanks at its ends or a
// pair of enclosing quotes, which reading drops, are kept by one more pair of quotes. A line
// break would end the line and cannot be stored.
std::optional<QByteArray> storedForm(const QString &value)
{
    auto v = IniFile::encode(value);
    if (!v || v->contains('\r') || v->contains('\n'))
        return std::nullopt;
    const bool quoted = v->size() >= 2 && v->front() == '"' && v->back() == '"';
    if (quoted || v->trimmed().size() != v->size())
        *v = '"' + *v + '"';
    return v;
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
    IniFile f;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype i = start;
        while (i < n && bytes[i] != '\r' && bytes[i] != '\n')
            ++i;
        Line line{bytes.mid(start, i - start), {}};
        if (i < n) {
            const qsizetype endLen = (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
            line.end = bytes.mid(i, endLen);
            i += endLen;
        }
        f.lines_.push_back(std::move(line));
        start = i;
    }
    return f;
}

bool IniFile::load(const QString &path, QString *error)
{
    QByteArray bytes;
    switch (readProfileBytes(path, &bytes, error)) {
    case ReadResult::Missing:
        *this = IniFile();
        return true;
    case ReadResult::Read:
        *this = fromBytes(bytes);
        return true;
    case ReadResult::Failed:
        break;
    }
    return false;
}

int IniFile::findSection(const QByteArray &name) const
{
    for (size_t i = 0; i < lines_.size(); ++i)
        if (const auto s = sectionName(lines_[i].text); s && sameName(*s, name))
            return int(i);
    return -1;
}

int IniFile::findKey(int header, const QByteArray &key) const
{
    for (size_t i = size_t(header) + 1; i < lines_.size(); ++i) {
        if (sectionName(lines_[i].text))
            break;
        if (const auto k = keyName(lines_[i].text); k && sameName(*k, key))
            return int(i);
    }
    return -1;
}

int IniFile::sectionInsertPoint(int header) const
{
    // After the section's last key, so that blank lines and comments before the next section
    // stay with that section.
    int after = header + 1;
    for (size_t i = size_t(header) + 1; i < lines_.size(); ++i) {
        if (sectionName(lines_[i].text))
            break;
        if (keyName(lines_[i].text))
            after = int(i) + 1;
    }
    return after;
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
    const QByteArray &text = lines_[size_t(at)].text;
    QByteArray v = text.mid(text.indexOf('=') + 1).trimmed();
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
    const auto sec = encode(section), k = encode(key), v = storedForm(value);
    if (!sec || !k || !v)
        return false;
    const int header = findSection(*sec);
    if (header < 0) {
        if (!lines_.empty() && lines_.back().end.isEmpty())
            lines_.back().end = kCrLf;
        lines_.push_back({'[' + *sec + ']', kCrLf});
        lines_.push_back({*k + '=' + *v, kCrLf});
        return true;
    }
    if (const int at = findKey(header, *k); at >= 0) {
        // Keep the key as the file spells it; only the value changes.
        Line &line = lines_[size_t(at)];
        const QByteArray spelled = line.text.left(line.text.indexOf('=')).trimmed();
        line.text = spelled + '=' + *v;
        if (line.end.isEmpty())
            line.end = kCrLf;
        return true;
    }
    const int at = sectionInsertPoint(header);
    if (lines_[size_t(at) - 1].end.isEmpty())
        lines_[size_t(at) - 1].end = kCrLf;
    lines_.insert(lines_.begin() + at, Line{*k + '=' + *v, kCrLf});
    return true;
}

void IniFile::setInt(const QString &section, const QString &key, qint64 value)
{
    setValue(section, key, QString::number(value));
}

QByteArray IniFile::toBytes() const
{
    QByteArray out;
    qsizetype size = 0;
    for (const Line &l : lines_)
        size += l.text.size() + l.end.size();
    out.reserve(size);
    for (const Line &l : lines_) {
        out += l.text;
        out += l.end;
    }
    return out;
}

bool IniFile::save(const QString &path, QString *error) const
{
    return replaceFileWith(path, toBytes(), error);
}

} // namespace kv
