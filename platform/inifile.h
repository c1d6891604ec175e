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
#include <QByteArrayView>
#include <QHash>
#include <QString>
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
    // set, when an existing file cannot be read.
    bool load(const QString &path, QString *error = nullptr);

    // The value of the first `key` in the first `section` of that name, blanks around it and
    // one pair of enclosing double quotes removed; nullopt when there is none.
    std::optional<QString> value(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback) const;
    // A decimal integer (optional sign, blanks around it); `fallback` when the key is missing or
    // its value is not a whole 32-bit integer.
    int intValue(const QString &section, const QString &key, int fallback) const;

    // Sets the key's value where it stands, or adds the key at the end of its section, or adds
    // the section at the end of the file. False, changing nothing, when the value holds a
    // character that windows-1251 cannot store.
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
    // A line of text without its line end, and what follows it. The lines form a list linked
    // by index in file order, so that a key added inside a section moves nothing; the texts of
    // lines read from the file stay in `raw_` and are not copied.
    enum class End : unsigned char { None, CrLf, Lf, Cr };
    struct Line {
        qsizetype start = 0; // in raw_, or -1 - index into owned_ for a text set later
        qsizetype size = 0;
        int next = -1; // the following line, -1 for the last one
        End end = End::None;
    };
    // What a section holds, gathered the first time one of its keys is asked for.
    struct SectionKeys {
        QHash<QString, int> firstLine; // case-folded key -> its first line
        int lastKey = -1;              // the section's last key line, -1 for none
    };

    QByteArray raw_;
    std::vector<QByteArray> owned_;
    std::vector<Line> lines_;
    int head_ = -1, tail_ = -1;
    QHash<QString, int> sections_;                      // case-folded name -> first header line
    mutable std::unordered_map<int, SectionKeys> keys_; // by header line

    QByteArrayView text(const Line &line) const;
    void setText(int line, const QByteArray &text);
    int append(const QByteArray &text);              // a new last line ending in CR LF
    int insertAfter(int at, const QByteArray &text); // a new line ending in CR LF after `at`
    int findSection(const QByteArray &name) const;
    const SectionKeys &sectionKeys(int header) const;
    int findKey(int header, const QByteArray &key) const;
    // Hands the file's text to `put` piece by piece, in order; stops when `put` returns false.
    template <class Sink> bool writeTo(Sink &&put) const;
};

} // namespace kv
