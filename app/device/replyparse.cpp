// File-list and file-content replies into the table, read by character position.
#include "device/replyparse.h"

#include "data/codepage.h"
#include "data/csvfile.h"
#include "data/numtext.h"
#include "data/sampletable.h"
#include "device/protocol.h"

#include <array>
#include <cstring>

namespace kv {
namespace {

// Characters [from, from + count) of the buffer, clipped at its end, into out.
// Returns how many were copied.
qsizetype take(const QByteArray &buf, qsizetype from, qsizetype count, char16_t *out)
{
    const auto &t = cp1251Table();
    qsizetype n = 0;
    // Stops at the end of the buffer without padding, so callers must use the returned length.
    // `out` needs room for `count` characters.
    for (qsizetype i = from; i < from + count && i < buf.size(); ++i)
        out[n++] = t[uchar(buf[i])];
    return n;
}

QString takeString(const QByteArray &buf, qsizetype from, qsizetype count)
{
    // The buffer bounds the request: a count above 64 is cut to 64. The list fields need at most
    // 15.
    char16_t tmp[64];
    return QString(reinterpret_cast<const QChar *>(tmp), take(buf, from, std::min<qsizetype>(count, 64), tmp));
}

bool crlfAt(const QByteArray &buf, qsizetype i)
{
    return i + 1 < buf.size() && buf[i] == '\r' && buf[i + 1] == '\n';
}

// Positions of every CR LF, found with memchr on the CRs.
std::vector<qsizetype> lineStarts(const QByteArray &buf)
{
    std::vector<qsizetype> out;
    const char *b = buf.constData();
    const char *end = b + buf.size();
    for (const char *p = b; p < end;) {
        p = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
        if (!p)
            break;
        if (p + 1 < end && p[1] == '\n')
            out.push_back(p - b);
        // One step past the CR is enough, as the LF cannot match the next search. In CR CR LF the
        // first CR is passed over and the second one recorded.
        ++p;
    }
    return out;
}

// True when the line starting at this CR LF is blank, either empty or exactly 14 spaces. The
// closing CR LF is not consumed: it is in lineStarts() too and begins the next row.
bool separatorAt(const QByteArray &buf, qsizetype i)
{
    static const char spaced[] = "\r\n              \r\n"; // CR LF, 14 spaces, CR LF
    if (crlfAt(buf, i) && crlfAt(buf, i + 2))
        return true;
    return i + 18 <= buf.size() && std::memcmp(buf.constData() + i, spaced, 18) == 0;
}

} // namespace

// Needs the complete reply, since head and trailer are cut by fixed length. Counted from the CR,
// the name is at 2..9, the extension at 11..13 and the size at 21..35, 36 bytes in all. Each CR LF
// counts as one entry.
int parseFileList(ReplyBuffer &reply, SampleTable &table)
{
    reply.cutFront(proto::kListHead);
    reply.cutBack(proto::kListTrailer);
    const QByteArray &buf = reply.data();
    int row = 1;
    for (const qsizetype p : lineStarts(buf)) {
        QString name = takeString(buf, p + 2, 8);
        name += QLatin1Char('.');
        name += takeString(buf, p + 11, 3);
        QString size = takeString(buf, p + 21, 15);
        qsizetype lead = 0;
        while (lead < size.size() && size[lead] == QLatin1Char(' '))
            ++lead;
        table.setCell(0, row, name);
        table.setCell(1, row, size.mid(lead));
        ++row;
    }
    const int entries = row - 1;
    if (entries == 0) {
        table.setRowCount(32);
        for (int r = 1; r < 32; ++r) {
            table.setCell(0, r, QString());
            table.setCell(1, r, QString());
        }
    } else {
        // `row` is already one past the last entry, which equals the row count with the header: 3
        // entries end with row 4 and rows 0..3. This also drops rows of a longer earlier list.
        table.setRowCount(row);
    }
    return entries;
}

int parseFileContent(ReplyBuffer &reply, SampleTable &table)
{
    reply.cutFront(proto::kContentHead);
    reply.cutBack(proto::kContentTrailer);
    const QByteArray &buf = reply.data();
    const std::vector<qsizetype> starts = lineStarts(buf);

    table.setCell(0, 0, sampleHeader(0));
    table.setCell(1, 0, sampleHeader(1));
    table.setCell(0, 1, QStringLiteral("Возврат"));
    table.setCell(1, 1, QString());
    // Header, return row and one row per line break. Sizing it before the loop gives every row
    // written below its place.
    table.setRowCount(int(starts.size()) + 2);

    int row = 1;
    char16_t time[8];
    char16_t value[5];
    for (const qsizetype p : starts) {
        ++row;
        if (separatorAt(buf, p)) {
            table.setSeparatorRow(row);
            continue;
        }
        // From the CR, time is at 2..9 and the value's digits at 11..12 and 14..15. Offset 13 is
        // not read; a comma takes its place, so "12.34" becomes "12,34". The lengths keep a
        // clipped line from using unset characters.
        const qsizetype tn = take(buf, p + 2, 8, time);
        qsizetype vn = take(buf, p + 11, 2, value);
        value[vn++] = u',';
        vn += take(buf, p + 14, 2, value + vn);
        table.setSampleRow(row, QStringView(time, tn), QStringView(value, vn));
    }
    // The row of the last line break holds what follows it: dropped. A reply without any
    // line break still keeps the return row, so the way back to the list stays open.
    row = std::max(row, 2);
    // `row` is the index of the last row, so using it as the count drops that row: 3 line breaks
    // end at row 4 and leave rows 0..3, two of them data.
    table.setRowCount(row);
    return row;
}

int progressPercent(qint64 received, qint64 expected)
{
    // Avoids dividing by zero; a negative count is treated alike.
    if (expected <= 0)
        return 100;
    // 1 of 200 bytes is 0.5 and shows 0, 3 of 200 is 1.5 and shows 2. More bytes than expected
    // stay at 100.
    const long long p = roundHalfEven(double(received) * 100.0 / double(expected));
    return int(std::min<long long>(p, 100));
}

QString progressText(int percent)
{
    return QStringLiteral(" Загрузка файла: ") + QString::number(percent) + QLatin1Char('%');
}

// In the cascade, state 0 waits for a list and state 1 for a deletion reply. Moving to 1 here
// makes the following deletion reply continue the cascade; a list arriving in state 1 changes
// nothing.
AfterList afterFileList(unsigned char &linkState)
{
    switch (linkState) {
    case 2:
        return AfterList::ShowBrowsed;
    case 0:
        linkState = 1;
        return AfterList::DeleteFirst;
    default:
        return AfterList::Nothing;
    }
}

AfterDeletion afterDeletion(unsigned char &linkState, int tableRows)
{
    AfterDeletion out;
    switch (linkState) {
    case 1:
        out.requestList = true;
        // The count includes the header and the file just deleted. With 3 files it is 4, then 3,
        // each asking for a new list in state 0; at 2 the last file is gone and browsing resumes.
        if (tableRows > 2) {
            linkState = 0;
        } else {
            linkState = 2;
            out.enableTable = true;
        }
        break;
    case 2:
        out.enableTable = true;
        out.requestList = true;
        break;
    // State 0 is still waiting for its list, so a deletion reply has no effect.
    default:
        break;
    }
    return out;
}

} // namespace kv
