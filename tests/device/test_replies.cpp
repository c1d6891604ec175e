// The reply buffer's framing and the file-list / file-content parses, by the instruments' layouts.
#include "data/sampletable.h"
#include "device/protocol.h"
#include "device/replybuffer.h"
#include "device/replyparse.h"
#include "simreplies.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// Frames the given entries as a complete list reply: 3 bytes of head, the entries, then a 141-byte
// trailer. The dashes fill 133 bytes and the 8-byte prompt the rest, so with no entries the reply
// is 144 bytes long.
QByteArray listReply(const QByteArray &entries)
{
    return "4\r\n" + entries + QByteArray(141 - 8, '-') + "Command:";
}

// Frames file lines as a content reply: the "5" is padded to a 27-byte head, so the lines start at
// byte 27, and 128 spaces plus the 8-byte prompt form a 136-byte trailer.
QByteArray contentReply(const QByteArray &lines)
{
    return QByteArray("5").leftJustified(27, ' ') + lines + QByteArray(136 - 8, ' ') + "Command:";
}

} // namespace

TEST(ReplyBuffer, PromptFoundAcrossOneBytePiecesAndAfterCuts)
{
    kv::ReplyBuffer b;
    // The prompt starts at index 6, so its last character arrives with piece 13, and no earlier
    // piece may report a hit.
    const QByteArray text = "4 abc Command: tail File deleted!";
    int firstHit = -1;
    for (int i = 0; i < text.size(); ++i) {
        b.append(text.mid(i, 1));
        if (firstHit < 0 && b.containsPrompt())
            firstHit = i;
    }
    EXPECT_EQ(firstHit, text.indexOf("Command:") + 7); // the piece with the final ':'
    EXPECT_TRUE(b.containsFileDeleted());

    // The text has 33 bytes and the prompt starts at 6, so 27 bytes are cut and "4 abc " stays.
    // The prompt is then appended again in two halves: a search position remembered from before
    // the cut would miss it.
    b.cutBack(text.size() - text.indexOf("Command:")); // the prompt is gone with the trailer
    EXPECT_FALSE(b.containsPrompt());
    EXPECT_FALSE(b.containsFileDeleted());
    b.append("Comm");
    EXPECT_FALSE(b.containsPrompt());
    b.append("and:");
    EXPECT_TRUE(b.containsPrompt());
    b.clear();
    EXPECT_FALSE(b.containsPrompt());
    EXPECT_EQ(b.first(), '\0');
    b.cutFront(10); // cutting an empty buffer is harmless
    EXPECT_TRUE(b.isEmpty());
}

TEST(ReplyBuffer, MegabytesInOneBytePiecesCostLinearTime)
{
    // 4 MB without a prompt, one byte per piece: quadratic searching would take minutes.
    kv::ReplyBuffer b;
    // fromRawData does not copy, so the array has to outlive the piece. It also has no terminating
    // zero, which leaves the length as the one valid bound.
    const char byte[1] = {'x'};
    const QByteArray piece = QByteArray::fromRawData(byte, 1);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 4'000'000; ++i) {
        // The prompt is asked for after each append. Rescanning from the start each time would
        // visit about 8 * 10^12 bytes in total for these 4 million pieces.
        b.append(piece);
        ASSERT_FALSE(b.containsPrompt());
    }
    EXPECT_LT(t.elapsed(), 20000);
}

TEST(FileList, EmptyListIsThirtyTwoEmptyRows)
{
    kv::SampleTable t;
    t.setRowCount(5);
    // A stale cell in a row the parse keeps: the row count grows from 5 to 32, so row 3 survives
    // and has to be emptied rather than dropped.
    t.setCell(0, 3, QStringLiteral("old"));
    kv::ReplyBuffer b;
    b.append(listReply({}));
    ASSERT_EQ(b.size(), 3 + 141);
    EXPECT_EQ(kv::parseFileList(b, t), 0);
    EXPECT_EQ(t.rowCount(), 32);
    for (int r = 1; r < 32; ++r) {
        EXPECT_TRUE(t.cell(0, r).isEmpty()) << r;
        EXPECT_TRUE(t.cell(1, r).isEmpty()) << r;
    }
    // Parsing consumes the reply, which leaves the buffer ready for the next one.
    EXPECT_TRUE(b.isEmpty());
}

TEST(FileList, EntriesBySizeFieldWithoutLeadingSpaces)
{
    kv::SampleTable t;
    // More rows than the result needs: the parse has to shrink the table to 3, the heading row
    // plus two entries.
    t.setRowCount(40);
    kv::ReplyBuffer b;
    // The size column is 15 wide and right-justified, so "12,345" arrives with 9 spaces in front,
    // which the cell must not keep.
    b.append(listReply("\r\n20140203.CSV       " + QByteArray("   12,345").rightJustified(15, ' ') +
                       "\r\n20140204.CSV       " + QByteArray("0,532").rightJustified(15, ' ')));
    EXPECT_EQ(kv::parseFileList(b, t), 2);
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.cell(0, 1), QStringLiteral("20140203.CSV"));
    EXPECT_EQ(t.cell(1, 1), QStringLiteral("12,345"));
    EXPECT_EQ(t.cell(0, 2), QStringLiteral("20140204.CSV"));
    EXPECT_EQ(t.cell(1, 2), QStringLiteral("0,532"));
}

TEST(FileList, SimulatorListMatchesTheLayout)
{
    kv::SampleTable t;
    kv::ReplyBuffer b;
    // Sizes are written with a comma before the last three digits, and below a thousand the
    // leading group is a zero: 125 becomes "0,125".
    b.append(kvsim::fileListReply({{QStringLiteral("20261214.CSV"), 6173}, {QStringLiteral("20261215.CSV"), 125}}));
    EXPECT_EQ(kv::parseFileList(b, t), 2);
    EXPECT_EQ(t.cell(1, 1), QStringLiteral("6,173"));
    EXPECT_EQ(t.cell(1, 2), QStringLiteral("0,125"));
}

TEST(FileContent, FourLinesGiveRowsTwoToFiveAndTwoRecords)
{
    kv::SampleTable t;
    kv::ReplyBuffer b;
    b.append(contentReply("\r\n10:00:01 05.25\r\n10:00:02 05.50\r\n\r\n10:05:00 06.00\r\n"));
    // Six rows: the heading, the return row and four lines, with the blank line counted as one.
    EXPECT_EQ(kv::parseFileContent(b, t), 6);
    ASSERT_EQ(t.rowCount(), 6);
    EXPECT_EQ(t.cell(0, 0), QStringLiteral(" Время"));
    // The escapes pin the Cyrillic capitals, which look the same as Latin B and T in an editor but
    // compare as different characters.
    EXPECT_EQ(t.cell(1, 0), QStringLiteral(" \u0412r, м\u0422л"));
    EXPECT_EQ(t.cell(0, 1), QStringLiteral("Возврат"));
    EXPECT_EQ(t.cell(1, 1), QString());
    // The number in front is the line's position, not a count of samples: the blank third line
    // uses up 3, so the next sample is "4)". The decimal point becomes a comma.
    const char *rows[][2] = {{"1) 10:00:01", "05,25"}, {"2) 10:00:02", "05,50"}, {"", ""}, {"4) 10:05:00", "06,00"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t.cell(0, i + 2), QString::fromLatin1(rows[i][0])) << i + 2;
        EXPECT_EQ(t.cell(1, i + 2), QString::fromLatin1(rows[i][1])) << i + 2;
    }
}

TEST(FileContent, SpacedSeparatorsShortAndGarbledLines)
{
    kv::SampleTable t;
    kv::ReplyBuffer b;
    // A line of 14 spaces separates records; a short line yields short cells; no crash on binary junk.
    b.append(contentReply("\r\n10:00:01 05.25\r\n              \r\n12:3\r\n\xff\x01\r\n"));
    EXPECT_EQ(kv::parseFileContent(b, t), 6);
    EXPECT_EQ(t.cell(0, 2), QStringLiteral("1) 10:00:01"));
    EXPECT_TRUE(t.cell(0, 3).isEmpty());
    EXPECT_TRUE(t.cell(1, 3).isEmpty());
    // Just the prefix is compared, which shows that the spaces line before it took number 2.
    EXPECT_EQ(t.cell(0, 4).left(3), QStringLiteral("3) "));
    EXPECT_EQ(t.rowCount(), 6);

    // Shorter than head and trailer together: only the header and the return row.
    kv::ReplyBuffer tiny;
    tiny.append("5 Command:");
    // The same table still holds six rows from the parse above, so the two rows returned here also
    // have to replace the old content.
    EXPECT_EQ(kv::parseFileContent(tiny, t), 2);
    EXPECT_EQ(t.cell(0, 1), QStringLiteral("Возврат"));
}

TEST(FileContent, GeneratedFileRoundTrips)
{
    const QByteArray file = kvsim::generateMeasurementFile(20000, kvsim::Kind::Scanner, 7);
    const QByteArray reply = kvsim::contentReply(QStringLiteral("20140203.CSV"), file);
    EXPECT_EQ(reply.size(), kvsim::contentReplySize(file.size()));
    kv::SampleTable t;
    kv::ReplyBuffer b;
    b.append(reply);
    const int rows = kv::parseFileContent(b, t);
    // The generated file ends its lines with CR LF, so their count plus the heading and return
    // rows gives the table's rows.
    EXPECT_EQ(rows, file.count("\r\n") + 2);
    int separators = 0;
    for (int r = 2; r < rows; ++r) {
        // Rows without a value are the record separators. They are counted here and compared below
        // with the lines of spaces in the source file, so a sample that lost its value would upset
        // the total.
        if (t.isValueEmpty(r)) {
            ++separators;
            continue;
        }
        double v = 0;
        ASSERT_EQ(t.valueState(r, &v), kv::SampleTable::ValueState::Number) << r;
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 100);
        EXPECT_EQ(t.timeOf(r).size(), 8);
    }
    EXPECT_EQ(separators, file.count("              \r\n"));
}

TEST(Progress, PercentRoundsHalfEvenAndNeverExceedsHundred)
{
    // Halves go to the even neighbour: 15 of 1000 is 1.5 and gives 2, 25 of 1000 is 2.5 and also
    // gives 2. An expected size of zero gives 100 instead of a division.
    struct Case {
        qint64 received, expected;
        int percent;
    } cases[] = {{0, 1000, 0},    {5, 1000, 0},      {15, 1000, 2},     {25, 1000, 2},
                 {500, 1000, 50}, {1000, 1000, 100}, {5000, 1000, 100}, {10, 0, 100}};
    for (const Case &c : cases)
        EXPECT_EQ(kv::progressPercent(c.received, c.expected), c.percent) << c.received << "/" << c.expected;
    EXPECT_EQ(kv::progressText(42), QStringLiteral(" Загрузка файла: 42%"));
}

TEST(LinkState, TransitionsOfTheTable)
{
    // State 1 with 4 rows still has files left, so it goes to 0 and asks for the list with the
    // table locked. With 2 rows the last file is gone, and the state returns to 2 with the table
    // enabled.
    struct Case {
        unsigned char from;
        int rows;
        unsigned char to;
        bool enable, request;
    } deletions[] = {{1, 4, 0, false, true}, {1, 2, 2, true, true}, {2, 5, 2, true, true}, {0, 5, 0, false, false}};
    for (const Case &c : deletions) {
        // The state is passed by reference and changed by the call, so a copy is used and the
        // message can still print the starting value.
        unsigned char s = c.from;
        const kv::AfterDeletion d = kv::afterDeletion(s, c.rows);
        EXPECT_EQ(s, c.to) << int(c.from) << " rows " << c.rows;
        EXPECT_EQ(d.enableTable, c.enable);
        EXPECT_EQ(d.requestList, c.request);
    }
    unsigned char s = 2;
    EXPECT_EQ(kv::afterFileList(s), kv::AfterList::ShowBrowsed);
    EXPECT_EQ(s, 2);
    s = 0;
    EXPECT_EQ(kv::afterFileList(s), kv::AfterList::DeleteFirst);
    EXPECT_EQ(s, 1);
    // The call above moved the state to 1. Another list arriving in that state must not start a
    // second deletion.
    EXPECT_EQ(kv::afterFileList(s), kv::AfterList::Nothing);
    EXPECT_EQ(s, 1);
}

TEST(ProbeReplies, CellsByPosition)
{
    const QByteArray ind = kvsim::identificationReply(kvsim::Kind::Indicator, QStringLiteral("00123"));
    const QByteArray sc = kvsim::identificationReply(kvsim::Kind::Scanner, QStringLiteral("00456"));
    EXPECT_EQ(kv::proto::indicatorCell(ind), QStringLiteral(" KV-37m  SN00123"));
    EXPECT_EQ(kv::proto::scannerCell(sc), QStringLiteral(" KV-52  SN00456"));
    EXPECT_TRUE(kv::proto::indicatorCell(sc).isEmpty());
    // The flag selects the model's cell layout: the serial starts at index 11 after " KV-37m  SN"
    // and at index 10 after " KV-52  SN".
    EXPECT_EQ(kv::proto::serialFromCell(QStringLiteral(" KV-37m  SN00123"), true), QStringLiteral("00123"));
    EXPECT_EQ(kv::proto::serialFromCell(QStringLiteral(" KV-52  SN00456"), false), QStringLiteral("00456"));
    // The name is taken from byte 3 of the reply, so the two x's and the K are skipped and "V-37"
    // remains.
    EXPECT_EQ(kv::proto::indicatorCell("xxKV-37"), QStringLiteral(" V-37  SN")); // a short reply gives a short cell

    const QByteArray clock = kvsim::clockReply(QDateTime(QDate(2014, 2, 3), QTime(9, 5, 7)));
    EXPECT_EQ(kv::proto::clockCell(clock), QStringLiteral("03.02.2014  09:05:07"));
    EXPECT_TRUE(kv::proto::clockCell("1\r\nДата:").isEmpty());

    EXPECT_EQ(kv::proto::connectionLine(true, QStringLiteral("00123"), QStringLiteral("COM5")),
              QStringLiteral(" KV-37m, номер 00123, подключен по COM5"));
    // Sunday counts as 0 and Monday as 1, unlike Qt's dayOfWeek(), which returns 7 for Sunday.
    EXPECT_EQ(kv::proto::weekdayFromSunday(QDate(2014, 2, 3)), 1);
    EXPECT_EQ(kv::proto::weekdayFromSunday(QDate(2014, 2, 2)), 0);
}
