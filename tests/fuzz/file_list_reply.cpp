// The instrument's file-list reply ("4..."): entries into the grid's table by position.
// Properties:
//  - one entry per CR LF between the 3-byte head and the 141-byte trailer, and the buffer
//    keeps exactly those bytes;
//  - an entry's name is at most "8.3" and its size text at most 15 characters without
//    leading blanks, both the reply's own bytes; a size that reads as a number is one of bytes;
//  - nothing of the table before stays: the rows are the entries, or 31 empty rows.
#include "fuzzcheck.h"

#include "data/codepage.h"
#include "data/numtext.h"
#include "data/sampletable.h"
#include "device/protocol.h"
#include "device/replybuffer.h"
#include "device/replyparse.h"

#include <cmath>

namespace {

QString decoded(const QByteArray &b, qsizetype from, qsizetype count)
{
    QString s;
    for (qsizetype i = from; i < from + count && i < b.size(); ++i)
        s += QChar(kv::cp1251Table()[uchar(b[i])]);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray in = fuzz::bytes(data, size);
    const qsizetype afterHead = std::max<qsizetype>(0, in.size() - kv::proto::kListHead);
    const QByteArray middle = in.mid(kv::proto::kListHead, std::max<qsizetype>(0, afterHead - kv::proto::kListTrailer));

    kv::SampleTable table; // an earlier, longer listing in it
    for (int r = 0; r < 40; ++r)
        table.setCell(0, r, QStringLiteral("OLD%1.TXT").arg(r)), table.setCell(1, r, QStringLiteral("7"));
    kv::ReplyBuffer reply;
    reply.append(in);
    const int entries = kv::parseFileList(reply, table);

    FUZZ_CHECK(reply.data() == middle);
    FUZZ_CHECK(entries == int(middle.count("\r\n")));
    FUZZ_CHECK(table.rowCount() == (entries == 0 ? 32 : entries + 1));
    if (entries == 0) {
        for (int r = 1; r < 32; ++r)
            FUZZ_CHECK(table.cell(0, r).isEmpty() && table.cell(1, r).isEmpty());
        return 0;
    }
    int row = 1;
    for (qsizetype p = middle.indexOf("\r\n"); p >= 0; p = middle.indexOf("\r\n", p + 1), ++row) {
        const QString name = table.cell(0, row), sizeText = table.cell(1, row);
        FUZZ_CHECK(name == decoded(middle, p + 2, 8) + QLatin1Char('.') + decoded(middle, p + 11, 3));
        FUZZ_CHECK(name.size() <= 12);
        FUZZ_CHECK(sizeText.size() <= 15 && !sizeText.startsWith(QLatin1Char(' ')));
        if (const std::optional<double> kb = kv::parseSizeField(sizeText)) // the download's expected size
            FUZZ_CHECK(std::isfinite(*kb) && *kb >= 0);
        FUZZ_CHECK(sizeText.isEmpty() || decoded(middle, p + 21, 15).endsWith(sizeText));
    }
    FUZZ_CHECK(row == entries + 1);
    return 0;
}
