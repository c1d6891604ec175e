// Reading and building the archive appended to the installer.
#include "payload.h"

#include <QFile>
#include <QtEndian>

namespace setup {
namespace {

// Matched against the file's last 8 bytes; kTrailer counts them plus the two 8-byte lengths,
// without the string's closing zero.
constexpr char kMark[] = "KVPAYLD1";
constexpr int kTrailer = 24;

// open() and bytes() both build their keys here, which is what makes the lookup ignore case.
QString keyOf(const QString &type, const QString &name)
{
    return type.toUpper() + QLatin1Char('/') + name.toUpper();
}

} // namespace

bool PayloadArchive::open(const QString &file)
{
    index_.clear();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() < kTrailer)
        return false;
    const qint64 size = f.size();
    f.seek(size - kTrailer);
    const QByteArray trailer = f.read(kTrailer);
    if (trailer.size() != kTrailer || trailer.mid(16) != QByteArray(kMark))
        return false;
    const qint64 length = qint64(qFromLittleEndian<quint64>(trailer.constData()));
    const qint64 indexLength = qint64(qFromLittleEndian<quint64>(trailer.constData() + 8));
    // A stored number beyond the qint64 range turns negative in the cast and is refused here too.
    // Testing length first keeps length - kTrailer from going negative.
    if (length < kTrailer || length > size || indexLength < 0 || indexLength > length - kTrailer)
        return false;
    // With 100 program bytes, 5 data bytes and an 8-byte index, size is 137 and length 37: start_
    // becomes 100, dataLength 5, and the index is read from 105.
    start_ = size - length;
    const qint64 dataLength = length - kTrailer - indexLength;
    f.seek(start_ + dataLength);
    const QByteArray index = f.read(indexLength);
    for (const QByteArray &line : index.split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        // The newline after the last index line leaves an empty piece, which is skipped here.
        if (parts.size() != 4)
            continue;
        bool offsetOk = false, sizeOk = false;
        Entry e{parts[2].toLongLong(&offsetOk), parts[3].toLongLong(&sizeOk)};
        // Compared without adding: offset + size of a bad line may pass the largest qint64.
        if (!offsetOk || !sizeOk || e.offset < 0 || e.size < 0 || e.offset > dataLength ||
            e.size > dataLength - e.offset)
            return false;
        index_[keyOf(QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]))] = e;
    }
    file_ = file;
    return true;
}

std::optional<QByteArray> PayloadArchive::bytes(const QString &type, const QString &name) const
{
    const auto it = index_.find(keyOf(type, name));
    if (it == index_.end())
        return std::nullopt;
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(start_ + it->second.offset))
        return std::nullopt;
    QByteArray data = f.read(it->second.size);
    if (data.size() != it->second.size)
        return std::nullopt;
    return data;
}

QByteArray buildArchive(const std::vector<PayloadEntry> &entries)
{
    QByteArray out;
    QByteArray index;
    for (const PayloadEntry &e : entries) {
        // out.size() is this entry's offset only until its bytes are appended below. Type and name
        // must hold no tab or newline, since those divide the index.
        index += e.type.toUpper().toUtf8() + '\t' + e.name.toUpper().toUtf8() + '\t' + QByteArray::number(out.size()) +
                 '\t' + QByteArray::number(e.bytes.size()) + '\n';
        out += e.bytes;
    }
    out += index;
    char trailer[16];
    // out holds data and index by now, so only the trailer's own size is added.
    qToLittleEndian(quint64(out.size() + kTrailer), trailer);
    qToLittleEndian(quint64(index.size()), trailer + 8);
    out += QByteArray(trailer, 16) + QByteArray(kMark);
    return out;
}

} // namespace setup
