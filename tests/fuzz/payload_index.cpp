// The installer's payload: the index at the end of its own program file.
// Properties:
//  - an index that opens names only bytes that lie in the archive's data part, and each entry
//    reads back exactly its size;
//  - an archive built from any entries (after any program bytes) opens and gives each entry's
//    bytes back.
#include "fuzzcheck.h"

#include "core/payload.h"

#include <QtEndian>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>

namespace {

struct Span {
    qint64 offset, size;
};

// Every entry of an archive that opened, read back: in the data part and exactly its size.
void checkOpened(const QByteArray &file, const setup::PayloadArchive &archive)
{
    const qint64 length = qFromLittleEndian<quint64>(file.constData() + file.size() - 24);
    const qint64 indexLength = qFromLittleEndian<quint64>(file.constData() + file.size() - 16);
    const qint64 start = file.size() - length, dataLength = length - 24 - indexLength;
    FUZZ_CHECK(start >= 0 && dataLength >= 0);
    std::map<QString, std::pair<QString, QString>> names; // the last line of each name counts
    std::map<QString, Span> spans;
    for (const QByteArray &line : file.mid(start + dataLength, indexLength).split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() != 4)
            continue;
        const QString type = QString::fromUtf8(parts[0]), name = QString::fromUtf8(parts[1]);
        const QString key = type.toUpper() + QLatin1Char('/') + name.toUpper();
        names[key] = {type, name};
        spans[key] = {parts[2].toLongLong(), parts[3].toLongLong()};
    }
    FUZZ_CHECK(archive.count() == int(spans.size()));
    for (const auto &[key, span] : spans) {
        FUZZ_CHECK(span.offset >= 0 && span.size >= 0 && span.offset <= dataLength &&
                   span.size <= dataLength - span.offset);
        const auto got = archive.bytes(names[key].first, names[key].second);
        FUZZ_CHECK(got && *got == file.mid(start + span.offset, span.size));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray in = fuzz::bytes(data, size);
    {
        const fuzz::ScratchFile file(in);
        setup::PayloadArchive archive;
        if (archive.open(file.path()))
            checkOpened(in, archive);
    }

    // Entries named as the catalogue names them (no tab or line break: the index's own marks).
    FuzzedDataProvider ops(data, size);
    const QByteArray program = QByteArray::fromStdString(ops.ConsumeRandomLengthString(64));
    std::vector<setup::PayloadEntry> entries;
    std::map<QString, size_t> byKey;
    while (ops.remaining_bytes() > 0 && entries.size() < 12) {
        auto name = [&] {
            QString s = QString::fromUtf8(QByteArray::fromStdString(ops.ConsumeRandomLengthString(16)));
            s.remove(QLatin1Char('\t')).remove(QLatin1Char('\n'));
            return s;
        };
        setup::PayloadEntry e{name(), name(), QByteArray::fromStdString(ops.ConsumeRandomLengthString(80))};
        const QString key = e.type.toUpper() + QLatin1Char('/') + e.name.toUpper();
        if (byKey.count(key)) // one entry a name, as the catalogue has them
            continue;
        byKey[key] = entries.size();
        entries.push_back(std::move(e));
    }
    const QByteArray built = program + setup::buildArchive(entries);
    const fuzz::ScratchFile builtFile(built);
    setup::PayloadArchive reopened;
    FUZZ_CHECK(reopened.open(builtFile.path()));
    FUZZ_CHECK(reopened.count() == int(entries.size()));
    for (const setup::PayloadEntry &e : entries)
        FUZZ_CHECK(reopened.bytes(e.type, e.name) == e.bytes);
    return 0;
}
