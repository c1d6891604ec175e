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
#include <QByteArray>
#include <QString>
#include <optional>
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
    struct Line {
        QByteArray text; // without its line end
        QByteArray end;  // "\r\n", "\n", "\r" or empty for a last line without one
    };
    std::vector<Line> lines_;

    // Index of the section header line, or -1.
    int findSection(const QByteArray &name) const;
    // Index of the key's line within the section that starts at `header`, or -1.
    int findKey(int header, const QByteArray &key) const;
    // One past the last key or value line of the section that starts at `header`.
    int sectionInsertPoint(int header) const;
};

} // namespace kv
