#include "inifile.h"

#include "largeallocator.h"
#include "regularfile.h"
#include "replacefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cerrno>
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
std::optional<QByteArrayView> headerName(QByteArrayView line)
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

// Each windows-1251 byte case-folded as QString::toCaseFolded() folds its character, so that
// section names are hashed and compared without building strings.
const std::array<char16_t, 256> &foldTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = IniFile::decode(QByteArray(1, char(b))).toCaseFolded().front().unicode();
        return t;
    }();
    return table;
}

quint32 nameHash(QByteArrayView name)
{
    const auto &fold = foldTable();
    quint64 h = 14695981039346656037ull;
    for (const char c : name) {
        h ^= fold[static_cast<unsigned char>(c)];
        h *= 1099511628211ull;
    }
    return quint32(h ^ (h >> 32));
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    const auto &fold = foldTable();
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (fold[static_cast<unsigned char>(a[i])] != fold[static_cast<unsigned char>(b[i])])
            return false;
    }
    return true;
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

constexpr QByteArrayView kCrLf("\r\n");

// Memory for a whole file, freed with the last copy of the pointer; null when there is none.
std::shared_ptr<char> fileMemory(qsizetype bytes)
{
    auto *data = static_cast<char *>(platform::allocateLarge(size_t(bytes)));
    if (!data)
        return nullptr;
    return std::shared_ptr<char>(data, [bytes](char *p) { platform::releaseLarge(p, size_t(bytes)); });
}

enum class ReadResult { Missing, Read, Failed };

QString tooLargeText()
{
    return QStringLiteral("The file is larger than %1 MiB").arg(IniFile::kMaxFileSize >> 20);
}

// Only a regular file of a sane size is read: a FIFO would wait for a writer forever, a device
// such as /dev/zero never ends, a directory holds no profile. The bytes go to `*memory`, the
// first `*size` of it.
ReadResult readProfileBytes(const QString &path, std::shared_ptr<char> *memory, qsizetype *size, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return ReadResult::Failed;
    };
    QFile file;
    // Opened without waiting on a FIFO, and its kind asked of what was opened, not of the name,
    // which may change in between.
    const platform::OpenedFile opened = platform::openRegularFile(path, file);
    if (opened.kind == platform::OpenedKind::Missing)
        return ReadResult::Missing;
    if (opened.kind == platform::OpenedKind::Failed)
        return fail(opened.error);
    if (opened.kind != platform::OpenedKind::Regular)
        return fail(QStringLiteral("Not a regular file"));
    if (opened.size > IniFile::kMaxFileSize)
        return fail(tooLargeText());
    const qint64 fileSize = opened.size;
    // Straight into memory of the size the file has, with a byte more to notice that it grew
    // since it was looked at; then it is read on in larger memory, up to a byte beyond the limit.
    const QString noMemory = QString::fromLocal8Bit(std::strerror(ENOMEM));
    qsizetype capacity = qsizetype(fileSize) + 1, used = 0;
    std::shared_ptr<char> buffer = fileMemory(capacity);
    if (!buffer)
        return fail(noMemory);
    for (;;) {
        const qint64 got = file.read(buffer.get() + used, capacity - used);
        if (got < 0)
            return fail(file.errorString());
        if (got == 0)
            break;
        used += qsizetype(got);
        if (used > IniFile::kMaxFileSize)
            return fail(tooLargeText());
        if (used == capacity) {
            capacity = std::min<qsizetype>(capacity * 2, IniFile::kMaxFileSize + 1);
            std::shared_ptr<char> larger = fileMemory(capacity);
            if (!larger)
                return fail(noMemory);
            std::memcpy(larger.get(), buffer.get(), size_t(used));
            buffer = std::move(larger);
        }
    }
    *memory = std::move(buffer);
    *size = used;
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
    f.raw_ = bytes;
    f.indexSections();
    return f;
}

bool IniFile::load(const QString &path, QString *error)
{
    std::shared_ptr<char> memory;
    qsizetype size = 0;
    switch (readProfileBytes(path, &memory, &size, error)) {
    case ReadResult::Missing:
        *this = IniFile();
        return true;
    case ReadResult::Read: {
        IniFile f;
        f.raw_ = QByteArray::fromRawData(memory.get(), size);
        f.rawOwner_ = std::move(memory);
        f.indexSections();
        *this = std::move(f);
        return true;
    }
    case ReadResult::Failed:
        break;
    }
    return false;
}

void IniFile::indexSections()
{
    // One pass for the section headers only: a header is a line whose first non-blank
    // character is '[', so only the '[' found are looked at. Keys are gathered per section
    // when first asked for.
    const char *p = raw_.constData();
    const qsizetype n = raw_.size();
    // Room for a section every 256 bytes, so that a big file's index is allocated once.
    sections_.reserve(size_t(n / 256) + 16);
    qsizetype from = 0;
    while (from < n) {
        const auto *bracket = static_cast<const char *>(std::memchr(p + from, '[', size_t(n - from)));
        if (!bracket)
            break;
        const qsizetype at = bracket - p;
        qsizetype start = at;
        while (start > 0 && !isLineEnd(p[start - 1]) && isBlank(p[start - 1]))
            --start;
        if (start > 0 && !isLineEnd(p[start - 1])) {
            from = at + 1;
            continue;
        }
        const qsizetype end = lineEnd(start);
        if (const auto name = headerName(QByteArrayView(p + start, end - start)))
            sections_.push_back(Section{start, nameHash(*name)});
        from = end;
    }
    readSections_ = qsizetype(sections_.size());
    size_t tableSize = 16;
    while (tableSize < 2 * sections_.size())
        tableSize *= 2;
    slots_.assign(tableSize, 0);
    for (size_t i = 0; i < sections_.size(); ++i)
        addToTable(qsizetype(i));
}

QByteArrayView IniFile::sectionName(const Section &section) const
{
    if (section.header < 0) {
        const QByteArray &header = added_[size_t(-1 - section.header)].text; // "[name]"
        return QByteArrayView(header).sliced(1, header.size() - 2);
    }
    return *headerName(text(section.header));
}

void IniFile::addToTable(qsizetype index)
{
    if (2 * sections_.size() > slots_.size()) {
        // Grown and filled again in file order, so that the first section of a name stays.
        slots_.assign(std::max<size_t>(16, slots_.size() * 2), 0);
        for (qsizetype i = 0; i < index; ++i)
            addToTable(i);
    }
    const Section &section = sections_[size_t(index)];
    const size_t mask = slots_.size() - 1;
    for (size_t i = section.hash & mask;; i = (i + 1) & mask) {
        if (slots_[i] == 0) {
            slots_[i] = quint32(index + 1);
            return;
        }
        const Section &other = sections_[slots_[i] - 1];
        if (other.hash == section.hash && sameName(sectionName(other), sectionName(section)))
            return; // a later section of a name already there
    }
}

qsizetype IniFile::findSection(const QByteArray &name) const
{
    const quint32 hash = nameHash(name);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask; !slots_.empty() && slots_[i] != 0; i = (i + 1) & mask) {
        const Section &section = sections_[slots_[i] - 1];
        if (section.hash == hash && sameName(sectionName(section), name))
            return qsizetype(slots_[i] - 1);
    }
    return -1;
}

qsizetype IniFile::lineEnd(qsizetype start) const
{
    const char *p = raw_.constData();
    const qsizetype n = raw_.size();
    while (start < n && !isLineEnd(p[start]))
        ++start;
    return start;
}

qsizetype IniFile::afterLine(qsizetype start) const
{
    const qsizetype end = lineEnd(start);
    if (end == raw_.size())
        return end;
    return end + (raw_[end] == '\r' && end + 1 < raw_.size() && raw_[end + 1] == '\n' ? 2 : 1);
}

QByteArrayView IniFile::text(LineRef line) const
{
    if (line < 0)
        return added_[size_t(-1 - line)].text;
    if (const auto it = changed_.find(line); it != changed_.end())
        return it->second;
    return QByteArrayView(raw_.constData() + line, lineEnd(line) - line);
}

IniFile::LineRef IniFile::insertAfter(LineRef at, QByteArray text)
{
    const int index = int(added_.size());
    added_.push_back(AddedLine{std::move(text), -1});
    if (at < 0) {
        const int before = int(-1 - at);
        added_[size_t(index)].next = added_[size_t(before)].next;
        added_[size_t(before)].next = index;
        if (lastAtEnd_ == before)
            lastAtEnd_ = index;
        return -1 - index;
    }
    // A line read: the new one goes first among those already added after it.
    const qsizetype place = afterLine(at);
    if (lineEnd(at) == raw_.size())
        endAdded_ = true; // the last line read, which had no end
    int &first = insertedAt_.try_emplace(place, -1).first->second;
    added_[size_t(index)].next = first;
    first = index;
    if (place == raw_.size() && added_[size_t(index)].next < 0)
        lastAtEnd_ = index;
    return -1 - index;
}

IniFile::LineRef IniFile::append(QByteArray text)
{
    if (lastAtEnd_ >= 0)
        return insertAfter(-1 - lastAtEnd_, std::move(text));
    if (!raw_.isEmpty() && !isLineEnd(raw_.back()))
        endAdded_ = true;
    const int index = int(added_.size());
    added_.push_back(AddedLine{std::move(text), -1});
    insertedAt_[raw_.size()] = index;
    lastAtEnd_ = index;
    return -1 - index;
}

const IniFile::SectionKeys &IniFile::sectionKeys(qsizetype section) const
{
    auto [it, fresh] = keys_.try_emplace(section);
    SectionKeys &keys = it->second;
    if (!fresh)
        return keys;
    auto gather = [&keys](QByteArrayView line, LineRef at) {
        if (const auto k = keyName(line)) {
            const QString name = folded(*k);
            if (!keys.firstLine.contains(name))
                keys.firstLine.insert(name, at);
            keys.lastKey = at;
        }
    };
    const LineRef header = sections_[size_t(section)].header;
    if (header < 0) {
        // An added section: its lines follow its header among the lines added at the end.
        for (int i = added_[size_t(-1 - header)].next; i >= 0 && !headerName(added_[size_t(i)].text);
             i = added_[size_t(i)].next)
            gather(added_[size_t(i)].text, -1 - i);
        return keys;
    }
    const qsizetype end = section + 1 < readSections_ ? sections_[size_t(section + 1)].header : raw_.size();
    for (qsizetype at = afterLine(header); at < end; at = afterLine(at))
        gather(QByteArrayView(raw_.constData() + at, lineEnd(at) - at), at);
    return keys;
}

IniFile::LineRef IniFile::findKey(qsizetype section, const QByteArray &key) const
{
    const SectionKeys &keys = sectionKeys(section);
    const auto it = keys.firstLine.constFind(folded(key));
    return it == keys.firstLine.cend() ? kNoLine : it.value();
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const auto sec = encode(section), k = encode(key);
    if (!sec || !k)
        return std::nullopt;
    const qsizetype s = findSection(*sec);
    if (s < 0)
        return std::nullopt;
    const LineRef at = findKey(s, *k);
    if (at == kNoLine)
        return std::nullopt;
    const QByteArrayView line = text(at);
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
    const auto sec = encode(section), k = encode(key), v = storedForm(value);
    if (!sec || !k || !v)
        return false;
    const qsizetype s = findSection(*sec);
    if (s < 0) {
        const qsizetype added = qsizetype(sections_.size());
        sections_.push_back(Section{append('[' + *sec + ']'), nameHash(*sec)});
        addToTable(added);
        append(*k + '=' + *v);
        return true;
    }
    if (const LineRef at = findKey(s, *k); at != kNoLine) {
        // Keep the key as the file spells it; only the value changes.
        const QByteArrayView line = text(at);
        QByteArray changed = trimmed(line.first(line.indexOf('='))).toByteArray() + '=' + *v;
        if (at < 0) {
            added_[size_t(-1 - at)].text = std::move(changed);
        } else {
            changed_[at] = std::move(changed);
            if (lineEnd(at) == raw_.size())
                endAdded_ = true;
        }
        return true;
    }
    // After the section's last key, so that blank lines and comments before the next section
    // stay with that section.
    SectionKeys &keys = keys_[s];
    keys.lastKey = insertAfter(keys.lastKey != kNoLine ? keys.lastKey : sections_[size_t(s)].header, *k + '=' + *v);
    keys.firstLine.insert(folded(*k), keys.lastKey);
    return true;
}

void IniFile::setInt(const QString &section, const QString &key, qint64 value)
{
    setValue(section, key, QString::number(value));
}

template <class Sink> bool IniFile::writeTo(Sink &&put) const
{
    // The text read goes out in runs between the places where lines were changed or added.
    const qsizetype n = raw_.size();
    qsizetype done = 0;
    auto readUpTo = [&](qsizetype to) {
        const bool ok = to <= done || put(QByteArrayView(raw_.constData() + done, to - done));
        done = std::max(done, to);
        return ok;
    };
    auto addedFrom = [&](int i) {
        for (; i >= 0; i = added_[size_t(i)].next) {
            if (!put(added_[size_t(i)].text) || !put(kCrLf))
                return false;
        }
        return true;
    };
    auto added = insertedAt_.cbegin();
    auto changed = changed_.cbegin();
    for (;;) {
        const bool adding = added != insertedAt_.cend() && added->first < n;
        const bool changing = changed != changed_.cend();
        if (adding && (!changing || added->first <= changed->first)) {
            if (!readUpTo(added->first) || !addedFrom(added->second))
                return false;
            ++added;
        } else if (changing) {
            if (!readUpTo(changed->first) || !put(changed->second))
                return false;
            done = lineEnd(changed->first); // its line end stays
            ++changed;
        } else {
            break;
        }
    }
    if (!readUpTo(n) || (endAdded_ && !put(kCrLf)))
        return false;
    return added == insertedAt_.cend() || addedFrom(added->second);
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
    // Long runs of the text read go out as they stand, never copied; the short lines between
    // them are gathered, so that a small profile takes one write, not one per line.
    constexpr qsizetype kGather = 64 * 1024;
    QByteArray gathered;
    auto write = [&](QByteArrayView piece) {
        return piece.isEmpty() || file.write(piece.data(), piece.size()) == piece.size();
    };
    auto flush = [&] {
        const bool ok = write(gathered);
        gathered.resize(0);
        return ok;
    };
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeTo([&](QByteArrayView piece) {
                        if (piece.size() >= kGather)
                            return flush() && write(piece);
                        if (gathered.size() + piece.size() > kGather && !flush())
                            return false;
                        gathered.append(piece);
                        return true;
                    }) &&
                    flush() && file.commit();
    if (!ok && error)
        *error = fileErrorText(file, errno);
    return ok;
}

} // namespace kv
