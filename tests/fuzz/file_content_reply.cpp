// The instrument's file-content reply ("5..."): sample and separator rows by position.
// Properties:
//  - the buffer keeps what lies between the 27-byte head and the 136-byte trailer;
//  - the table: headers, the return row, one row per CR LF but the last, and nothing more;
//  - a sample row holds at most 8 time and 5 value characters, the value with its comma;
//  - a line of exactly the instrument's 14 characters (or none) gives the row the CSV reader
//    gives it.
#include "fuzzcheck.h"

#include "data/csvfile.h"
#include "data/sampletable.h"
#include "device/protocol.h"
#include "device/replybuffer.h"
#include "device/replyparse.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray in = fuzz::bytes(data, size);
    const qsizetype afterHead = std::max<qsizetype>(0, in.size() - kv::proto::kContentHead);
    const QByteArray middle =
        in.mid(kv::proto::kContentHead, std::max<qsizetype>(0, afterHead - kv::proto::kContentTrailer));
    std::vector<qsizetype> ends;
    for (qsizetype p = middle.indexOf("\r\n"); p >= 0; p = middle.indexOf("\r\n", p + 1))
        ends.push_back(p);

    kv::SampleTable table;
    for (int r = 0; r < 50; ++r) // an earlier listing, longer than most replies
        table.setCell(0, r, QStringLiteral("OLD%1.TXT").arg(r)), table.setCell(1, r, QStringLiteral("7"));
    kv::ReplyBuffer reply;
    reply.append(in);
    const int rows = kv::parseFileContent(reply, table);

    FUZZ_CHECK(reply.data() == middle);
    FUZZ_CHECK(rows == table.rowCount());
    FUZZ_CHECK(rows == std::max<int>(2, int(ends.size()) + 1));
    FUZZ_CHECK(table.cell(0, 0) == kv::sampleHeader(0) && table.cell(1, 0) == kv::sampleHeader(1));
    FUZZ_CHECK(table.cell(0, 1) == QStringLiteral("Возврат") && table.cell(1, 1).isEmpty());
    for (int r = 2; r < rows; ++r) {
        const qsizetype at = ends[size_t(r - 2)] + 2;
        const qsizetype length = ends[size_t(r - 1)] - at;
        const QByteArray line = middle.mid(at, length);
        if ((length == 14 || length == 0) && !line.contains('\r') && !line.contains('\n')) {
            kv::SampleTable csv;
            kv::loadCsvBytes(line + "\r\n", csv);
            FUZZ_CHECK(csv.isValueEmpty(2) == table.isValueEmpty(r));
            FUZZ_CHECK(csv.timeOf(2) == table.timeOf(r) && csv.cell(1, 2) == table.cell(1, r));
        }
        if (table.isValueEmpty(r)) {
            FUZZ_CHECK(table.isTimeEmpty(r));
            continue;
        }
        const QString value = table.cell(1, r);
        FUZZ_CHECK(value.size() <= 5 && value.contains(QLatin1Char(',')));
        FUZZ_CHECK(table.cell(0, r).startsWith(QString::number(r - 1) + QStringLiteral(") ")));
        FUZZ_CHECK(table.cell(0, r).size() <= QString::number(r - 1).size() + 2 + 8);
    }
    return 0;
}
