#pragma once
// A Windows profile (INI) file in windows-1251: read a value, set a value, save.
//
// Everything the file holds besides the values set through this class stays as it was, byte
// for byte: other sections and keys, their order, comments, blank lines and line ends. New and
// changed lines end in CR LF. Sections and keys match without regard to case, as Windows does.
// Saving writes a new file beside the old one and puts it in place only when it is complete.
//
// One portable implementation on QtCore for every platform, shared by the program and the
// installer: Windows' own profile functions would neither keep the file byte for byte nor
// replace it atomically.
#include "largeallocator.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kv {

class IniFile {
public:
    IniFile() = default;
    // The profile held by `bytes` (windows-1251; lines may end in CR LF, LF or CR).
    static IniFile fromBytes(const QByteArray &bytes);
    // Reads `path`; a file that does not exist reads as an empty profile. False, with `error`
    // set, when an existing file cannot be read, is no regular file (a FIFO, a device, a
    // directory) or is larger than kMaxFileSize; the profile is then left as it was.
    bool load(const QString &path, QString *error = nullptr);
    // Far above any real profile, so that only a file that is not one is refused.
    static constexpr qint64 kMaxFileSize = qint64(64) << 20;

    // The value of the first `key` in the first `section` of that name, blanks around it and
    // one pair of enclosing double quotes removed; nullopt when there is none.
    std::optional<QString> value(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback) const;
    // A decimal integer (optional sign, blanks around it); `fallback` when the key is missing or
    // its value is not a whole 32-bit integer.
    int intValue(const QString &section, const QString &key, int fallback) const;

    // Sets the key's value where it stands, or adds the key at the end of its section, or adds
    // the section at the end of the file. A value with blanks at an end, or one enclosed in
    // double quotes, is written in one more pair of quotes, so that value() gives it back whole.
    // False, changing nothing, when the value holds a line break or a character that
    // windows-1251 cannot store.
    bool setValue(const QString &section, const QString &key, const QString &value);
    void setInt(const QString &section, const QString &key, qint64 value);

    QByteArray toBytes() const;
    // Writes the profile to `path` through a temporary file in the same folder, renamed over
    // the old file only when complete. False, with `error` set, when that fails; the old file
    // then stays as it was.
    bool save(const QString &path, QString *error = nullptr) const;

    // windows-1251 conversions used for the file's text.
    static QString decode(const QByteArray &bytes);
    static std::optional<QByteArray> encode(const QString &text);

private:
    // A line is named by where it starts in the text read, or, below zero, by -1 - its index in
    // added_. The text read is never copied or changed: changed lines and added lines are kept
    // beside it and put in their places while writing, so that a big file with a few edits
    // costs little more than the file itself.
    using LineRef = qsizetype;
    static constexpr LineRef kNoLine = -(qsizetype(1) << 62);
    struct AddedLine {
        QByteArray text; // without its line end, which is always CR LF
        int next = -1;   // the added line that follows it directly, -1 for none
    };
    // The header line of a section; for a section read, the next one read ends its lines.
    struct Section {
        LineRef header;
        quint32 hash; // of the case-folded name
    };
    // What a section holds, gathered the first time one of its keys is asked for.
    struct SectionKeys {
        QHash<QString, LineRef> firstLine; // case-folded key -> its first line
        LineRef lastKey = kNoLine;         // the section's last key line
    };

    // The text read, and the memory behind it when it was read from a file.
    std::shared_ptr<const char> rawOwner_;
    QByteArray raw_;
    // The sections read, in file order, then those added; and a hash table of their names
    // holding 1 + the index of a name's first section, 0 in an empty slot.
    std::vector<Section, platform::LargeAllocator<Section>> sections_;
    qsizetype readSections_ = 0;
    std::vector<quint32, platform::LargeAllocator<quint32>> slots_;
    mutable std::unordered_map<qsizetype, SectionKeys> keys_; // by index into sections_
    // The edits: lines read given a new text, by their start; lines added, and the first of
    // them at each place in the text read; the last one added at its end; and whether a last
    // line read without a line end was given one (CR LF).
    std::map<qsizetype, QByteArray> changed_;
    std::vector<AddedLine> added_;
    std::map<qsizetype, int> insertedAt_;
    int lastAtEnd_ = -1;
    bool endAdded_ = false;

    void indexSections();
    QByteArrayView text(LineRef line) const;
    qsizetype lineEnd(qsizetype start) const;         // where the text of a line read ends
    qsizetype afterLine(qsizetype start) const;       // where the next line read starts, or raw_'s size
    LineRef insertAfter(LineRef at, QByteArray text); // a new line after `at`
    LineRef append(QByteArray text);                  // a new last line
    QByteArrayView sectionName(const Section &section) const;
    void addToTable(qsizetype index);
    qsizetype findSection(const QByteArray &name) const;
    const SectionKeys &sectionKeys(qsizetype section) const;
    LineRef findKey(qsizetype section, const QByteArray &key) const;
    // Hands the file's text to `put` piece by piece, in order; stops when `put` returns false.
    template <class Sink> bool writeTo(Sink &&put) const;
};

} // namespace kv
