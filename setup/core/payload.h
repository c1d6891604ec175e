#pragma once
// The payload travels appended to the installer's own program file: the resources' bytes one
// after another, then an index of lines "TYPE\tNAME\tOFFSET\tSIZE\n", then a 24-byte trailer
// (the archive's total length and the index's length as 8 little-endian bytes each, then the
// mark "KVPAYLD1").
// Offsets count from the start of the archive, so the program in front can be any size.
#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace setup {

class PayloadSource {
public:
    virtual ~PayloadSource() = default;
    // The bytes of a resource; names and types compare case-insensitively.
    virtual std::optional<QByteArray> bytes(const QString &type, const QString &name) const = 0;
};

class PayloadArchive : public PayloadSource {
public:
    // Reads the index of the archive at the end of file; false when there is none.
    bool open(const QString &file);
    std::optional<QByteArray> bytes(const QString &type, const QString &name) const override;
    int count() const { return int(index_.size()); }

private:
    struct Entry {
        qint64 offset = 0;
        qint64 size = 0;
    };
    QString file_;
    qint64 start_ = 0;
    std::map<QString, Entry> index_; // key: TYPE/NAME in upper case
};

struct PayloadEntry {
    QString type;
    QString name;
    QByteArray bytes;
};
// The archive for the given entries, ready to be appended to a program file.
QByteArray buildArchive(const std::vector<PayloadEntry> &entries);

} // namespace setup
