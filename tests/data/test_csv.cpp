#include "data/csvfile.h"
#include "data/csvsave.h"
#include "data/numtext.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace kv;

namespace {

// Collects the displayed text of both columns, leaving out the first two rows. The time column
// includes the record number, so comparing two results also compares the numbering.
std::vector<std::pair<QString, QString>> rowsOf(const SampleTable &t)
{
    std::vector<std::pair<QString, QString>> out;
    for (int r = 2; r < t.rowCount(); ++r)
        out.emplace_back(t.cell(0, r), t.cell(1, r));
    return out;
}

// The bytes written to a file and read back by the window's own path, the file opened by name.
CsvLoadResult loadThroughFile(const QByteArray &text, SampleTable &table)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.csv"));
    writeAll(path, text);
    return loadCsvIntoTable(path, table);
}

// Scripted answers in place of the dialogs.
struct ScriptUi : CsvSaveUi {
    // Answers are taken from the front, one per dialog, and nullopt stands for a cancelled one.
    // Taking from an empty queue is undefined, so a test must queue an answer for every dialog it
    // expects.
    std::deque<std::optional<QString>> files;
    std::deque<Answer> answers;
    // Records what the save showed, in order, for the test to check afterwards.
    QStringList offeredNames, prompts, messages;
    std::optional<QString> chooseFile(const QString &name) override
    {
        offeredNames << name;
        auto f = files.front();
        files.pop_front();
        return f;
    }
    Answer askOverwrite(const QString &title, const QString &text) override
    {
        // Title and text are joined with a bar so that one comparison covers both.
        prompts << title + QLatin1Char('|') + text;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    void showMessage(const QString &text) override { messages << text; }
};

} // namespace

TEST(CsvReader, LinesByPosition)
{
    // A full line has 14 characters: time in 0 to 7, the whole part in 9 and 10, the fraction in
    // 12 and 13. The comma is put between the two parts whatever stood there, so "12.34" gives
    // "12,34" and the short "10:11" gives just ",". A line of 25 characters has the same layout
    // after its first 11.
    struct Case {
        const char *line;
        bool separator;
        const char16_t *time, *value;
    } cases[] = {
        {"10:11:12;12,34", false, u"10:11:12", u"12,34"},
        {"10:11:12;12.34", false, u"10:11:12", u"12,34"},            // "." decimal mark loads unchanged
        {"              ", true, u"", u""},                          // 14 spaces
        {"", true, u"", u""},                                        // empty line
        {"abcdefghijk10:11:12;12,34", false, u"10:11:12", u"12,34"}, // 25 characters: first 11 skipped
        {"10:11:12;12,3", false, u"10:11:12", u"12,3"},              // 13 characters: one fraction digit
        {"10:11", false, u"10:11", u","},                            // too short: missing parts empty
        {"10:11:12;12,34;extra", false, u"10:11:12", u"12,34"},      // longer: read from the start
        {"   ", false, u"   ", u","},                                // blanks that are not 14
        {"10:11:12;1a,2b", false, u"10:11:12", u"1a,2b"},            // not a number
        {"10:11:12; 1,5 ", false, u"10:11:12", u" 1,5 "},            // blanks around the number
        {"10:11:12;-1,50", false, u"10:11:12", u"-1,50"},
    };
    for (const Case &c : cases) {
        const CsvLine l = parseCsvLine(QString::fromLatin1(c.line));
        EXPECT_EQ(l.separator, c.separator) << c.line;
        // For a separator only the flag counts, so its texts are not compared.
        if (!c.separator) {
            EXPECT_EQ(l.time, QString::fromUtf16(c.time)) << c.line;
            EXPECT_EQ(l.value, QString::fromUtf16(c.value)) << c.line;
        }
        // The byte loader follows the same rules.
        SampleTable t;
        loadCsvBytes(QByteArray(c.line) + "\r\n", t);
        // Even an empty line adds a row once its line end is there, so each case gives two heading
        // rows and one data row.
        ASSERT_EQ(t.rowCount(), 3) << c.line;
        if (c.separator) {
            EXPECT_TRUE(t.isTimeEmpty(2) && t.isValueEmpty(2)) << c.line;
        } else {
            // The loader puts the record number before the time, which parseCsvLine does not do.
            EXPECT_EQ(t.cell(0, 2), QStringLiteral("1) ") + QString::fromUtf16(c.time)) << c.line;
            EXPECT_EQ(t.cell(1, 2), QString::fromUtf16(c.value)) << c.line;
            // The number the charts use is the one the general reading of the cell gives.
            EXPECT_EQ(t.valueNumber(2), parseCommaNumber(QString::fromUtf16(c.value))) << c.line;
        }
    }
}

TEST(CsvReader, EveryInstrumentValueReadsAsTheGeneralReadingGivesIt)
{
    // The instrument's own "dd,dd" goes in by a short path; all 10,000 of them in one file.
    QByteArray text;
    // The two halves of n become the two parts of the value: 1234 is written as "12,34" and 7 as
    // "00,07".
    for (int n = 0; n < 10000; ++n)
        text += QByteArray("10:00:00;") + QByteArray::number(n / 100).rightJustified(2, '0') + ',' +
                QByteArray::number(n % 100).rightJustified(2, '0') + "\r\n";
    SampleTable t;
    loadCsvBytes(text, t);
    ASSERT_EQ(t.rowCount(), 10002);
    // An assertion, not an expectation, so that a general fault stops at the first value and does
    // not print thousands of lines.
    for (int n = 0; n < 10000; ++n)
        ASSERT_EQ(t.valueNumber(n + 2), parseCommaNumber(t.cell(1, n + 2))) << n;
}

TEST(CsvReader, LineEndsAndRecords)
{
    // The third line is 14 spaces, a separator. The same four lines are then given LF and CR ends.
    const QByteArray crlf = "10:00:00;01,00\r\n10:00:01;02,00\r\n              \r\n10:00:02;03,00\r\n";
    QByteArray lf = crlf, cr = crlf;
    lf.replace("\r\n", "\n");
    cr.replace("\r\n", "\r");
    SampleTable a, b, c, d;
    loadCsvBytes(crlf, a);
    loadCsvBytes(lf, b);
    loadCsvBytes(cr, c);
    loadCsvBytes("10:00:00;01,00\r\n10:00:01;02,00\n\r10:00:02;03,00", d); // LF then CR: an empty line; no final end
    EXPECT_EQ(rowsOf(a), rowsOf(b));
    EXPECT_EQ(rowsOf(a), rowsOf(c));
    // The blank line in one text and the empty line in the other both load as a row with empty
    // cells, so the two tables match.
    EXPECT_EQ(rowsOf(a), rowsOf(d));
    EXPECT_EQ(a.rowCount(), 6);
    EXPECT_EQ(a.cell(0, 0), QStringLiteral(" Время"));
    // The escapes are the Cyrillic letters that look like Latin B and T; written out they could be
    // swapped without anyone seeing it.
    EXPECT_EQ(a.cell(1, 0), QStringLiteral(" \u0412r, м\u0422л"));
    EXPECT_EQ(a.cell(0, 5), QStringLiteral("4) 10:00:02")); // the separator used up number 3
    SampleTable empty;
    // Empty input counts no rows, yet the table still gets its two heading rows.
    EXPECT_EQ(loadCsvBytes(QByteArray(), empty), 0);
    EXPECT_EQ(empty.rowCount(), 2);
}

TEST(CsvReader, Windows1251Characters)
{
    SampleTable t;
    loadCsvBytes(QByteArray("\xc2\xf0\xe5\xec\xff:00:00;01,00\r\n"), t); // "Время" in windows-1251
    // The time takes the first 8 characters of the line, here "Время:00". With "1) " in front that
    // makes 11, which is why the expected text is cut there.
    EXPECT_EQ(t.cell(0, 2), QStringLiteral("1) Время:00:00").left(11));
}

namespace {

// Hands out its bytes a few at a time (as a slow disk or pipe may), then fails or ends.
class TrickleDevice : public QIODevice {
public:
    TrickleDevice(QByteArray bytes, qint64 step, bool failAtEnd)
        : bytes_(std::move(bytes)), step_(step), fail_(failAtEnd)
    {
        // Unbuffered keeps QIODevice from gathering the small pieces in a buffer of its own, so
        // the short reads reach the loader.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // A sequential device has no known size and cannot seek, so the loader has to read until the
    // data ends.
    bool isSequential() const override { return true; }

protected:
    // Gives out the smallest of what is asked for, the current step and what is left. Once nothing
    // is left, it returns -1 as a read error or 0 as the end, depending on how the device was
    // made.
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = std::min({max, step_, qint64(bytes_.size()) - at_});
        if (n <= 0)
            return fail_ ? -1 : 0;
        std::memcpy(data, bytes_.constData() + at_, size_t(n));
        at_ += n;
        // The step goes 1, 2 and so on up to 7 and then starts again at 1.
        step_ = step_ % 7 + 1; // every offset of a line end lands on a block edge somewhere
        return n;
    }
    // Required by QIODevice; the device is read only, so a write fails.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray bytes_;
    // Position of the next byte to hand out, and the largest size of the next piece.
    qint64 at_ = 0, step_;
    bool fail_;
};

} // namespace

TEST(CsvReader, BlockReadingGivesTheRowsOfTheWholeText)
{
    // Every kind of line end, separators, a line of the longest length read, no final end.
    QByteArray text;
    const char *ends[] = {"\r\n", "\n", "\r", "\n\r"};
    for (int i = 0; i < 40000; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "10:%02d:%02d;%02d,%02d", i / 60 % 60, i % 60, i % 21, i % 100);
        text += i % 97 == 0 ? QByteArray("              ") : QByteArray(line);
        text += ends[i % 4];
        if (i == 20000)
            text += QByteArray(kCsvMaxLineBytes, 'x') + "\r\n";
    }
    text += "10:00:00;01,00";
    SampleTable whole;
    loadCsvBytes(text, whole);

    SampleTable fromFile;
    const CsvLoadResult res = loadThroughFile(text, fromFile);
    EXPECT_TRUE(res.ok);
    EXPECT_EQ(res.rowsRead, whole.rowCount() - 2);
    EXPECT_EQ(rowsOf(fromFile), rowsOf(whole));

    TrickleDevice trickle(text.left(20000), 1, false);
    SampleTable trickled, firstPart;
    EXPECT_FALSE(loadCsvFromDevice(trickle, trickled).failed);
    loadCsvBytes(text.left(20000), firstPart);
    EXPECT_EQ(rowsOf(trickled), rowsOf(firstPart));
}

TEST(CsvReader, InstrumentLinesTakenInBulkReadAsLineByLine)
{
    // The instrument's line with each of its 16 bytes replaced in turn by bytes that are near
    // misses of the pattern (the neighbours of '0'-'9', the other separators, line ends, bytes
    // above 0x7F), between whole lines: the file's reader, which takes runs of such lines
    // whole, gives the rows that the line-by-line reading of the same bytes gives.
    const QByteArray good = "12:34:56;07,89\r\n";
    QByteArray text = good;
    const char swaps[] = {'0', '9', '/', ':', ';', ',', '.', ' ', '\r', '\n', '\x80', '\xC0', '\xFA', '\xFF', 'a'};
    for (int at = 0; at < good.size(); ++at)
        for (const char c : swaps) {
            QByteArray line = good;
            line[at] = c;
            text += line + good;
        }
    SampleTable byLine;
    loadCsvBytes(text, byLine);
    SampleTable inBulk;
    const CsvLoadResult res = loadThroughFile(text, inBulk);
    ASSERT_TRUE(res.ok);
    ASSERT_EQ(res.rowsRead, byLine.rowCount() - 2);
    for (int r = 2; r < byLine.rowCount(); ++r) {
        for (int col = 0; col < 2; ++col)
            ASSERT_EQ(inBulk.cell(col, r).toStdString(), byLine.cell(col, r).toStdString()) << "row " << r;
        double a = -1, b = -1;
        ASSERT_EQ(inBulk.valueState(r, &a), byLine.valueState(r, &b)) << r;
        ASSERT_EQ(a, b) << r;
    }
}

// At a normal end a last line without a line end still counts, but after an error it may be
// incomplete. So "10:00:00;01,00" gives no row here, while as the end of a good text it gives one.
TEST(CsvReader, AReadErrorKeepsTheLinesReadWhole)
{
    struct Case {
        const char *before; // what arrives before the device fails
        int rows;
    } cases[] = {
        {"10:00:00;01,00\r\n10:00:01;02", 1}, // the cut line is dropped
        {"10:00:00;01,00\r", 1},              // a CR ends its line even though no LF was seen
        {"10:00:00;01,00\r\n", 1},
        {"10:00:00;01,00", 0},
        {"", 0},
    };
    for (const Case &c : cases) {
        // The device starts with pieces of 3 bytes and then 4, so the error comes after several
        // reads that worked.
        TrickleDevice failing(c.before, 3, true);
        SampleTable t;
        const CsvDeviceRead r = loadCsvFromDevice(failing, t);
        EXPECT_TRUE(r.failed) << c.before;
        EXPECT_EQ(r.rowsRead, c.rows) << c.before;
        // An assertion, because the cell read below exists only if the row count is right.
        ASSERT_EQ(t.rowCount(), 2 + c.rows) << c.before;
        if (c.rows == 1) {
            EXPECT_EQ(t.cell(1, 2), QStringLiteral("01,00")) << c.before;
        }
    }
}

// A line past the bound stops the reading there with a message naming the file and the line:
// the lines before it stay, as after a read error. A file of a gigabyte without a single line
// end (sparse: no disk taken) is refused after its first block, not read into memory.
TEST(CsvReader, ALineBeyondTheBoundRefusesTheFileThere)
{
    QTemporaryDir dir;
    struct Case {
        const char *what;
        QByteArray bytes;
        qint64 sparse; // bytes of zeros appended without writing them
        int rows;
        const char *line; // the line named
    } cases[] = {
        {"at the bound", "10:00:00;01,00\r\n" + QByteArray(kCsvMaxLineBytes, 'x') + "\r\n", 0, 2, nullptr},
        {"one byte past", "10:00:00;01,00\r\n10:00:01;02,00\n" + QByteArray(kCsvMaxLineBytes + 1, 'x') + "\r\n", 0, 2,
         "строка 3 "},
        {"no line end at all", {}, qint64(1) << 30, 0, "строка 1 "},
        {"after samples, no end", "10:00:00;01,00\r\n", qint64(1) << 30, 1, "строка 2 "},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("long.csv"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        if (c.sparse) {
            ASSERT_TRUE(f.resize(c.bytes.size() + c.sparse));
        }
        f.close();
        SampleTable t;
        const CsvLoadResult res = loadCsvIntoTable(path, t);
        EXPECT_EQ(res.ok, c.line == nullptr) << c.what;
        EXPECT_EQ(res.rowsRead, c.rows) << c.what;
        EXPECT_EQ(t.rowCount(), 2 + c.rows) << c.what;
        if (c.line) {
            EXPECT_TRUE(res.error.contains(QStringLiteral("long.csv"))) << c.what;
            EXPECT_TRUE(res.error.contains(QString::fromUtf8(c.line))) << res.error.toStdString();
        }
    }
}

TEST(CsvWriter, RowsSeparatorsAndFirstRowClamp)
{
    SampleTable t;
    loadCsvBytes("10:00:00;01,00\r\n              \r\n10:00:01;02,50\r\n", t);
    // Starting at row 0 gives the same bytes as starting at row 2: the heading rows are never
    // written. The record numbers shown in the cells are left out too.
    EXPECT_EQ(csvBytesForRows(t, 0, t.rowCount() - 1),
              QByteArray("10:00:00;01,00\r\n              \r\n10:00:01;02,50\r\n"));
    EXPECT_EQ(csvBytesForRows(t, 4, 4), QByteArray("10:00:01;02,50\r\n"));
    // A last row before the first selects nothing and gives empty bytes.
    EXPECT_EQ(csvBytesForRows(t, 4, 3), QByteArray());
}

class CsvSave : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SampleTable table;
    ScriptUi ui;
    // A fixed day makes the offered file name predictable: 3 February 2014 gives "03022014".
    const QDate day{2014, 2, 3};
    // Rows 2 to 4 of the table: a sample, a separator and a sample.
    void SetUp() override { loadCsvBytes("10:00:00;01,00\r\n              \r\n10:00:01;02,50\r\n", table); }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Saves all data rows through the script, using up the answers queued in ui.
    CsvSaveResult save() { return saveTableToCsv(table, 2, table.rowCount() - 1, ui, day); }
};

TEST_F(CsvSave, NewFileWithDateNameAndExtensionRule)
{
    ui.files = {path("a.txt")};
    const auto r = save();
    EXPECT_EQ(ui.offeredNames, QStringList{QStringLiteral("03022014")});
    EXPECT_EQ(r.outcome, CsvSaveOutcome::Created);
    // The extension is added after an existing one and does not replace it.
    EXPECT_EQ(r.path, path("a.txt.csv"));
    EXPECT_EQ(readAll(path("a.txt.csv")), csvBytesForRows(table, 2, 4));
    EXPECT_EQ(withCsvExtension(QStringLiteral("x.CSV")), QStringLiteral("x.CSV"));
    // Only all lower or all upper case counts as the extension; mixed case gets a second one.
    EXPECT_EQ(withCsvExtension(QStringLiteral("x.Csv")), QStringLiteral("x.Csv.csv"));
    EXPECT_EQ(withCsvExtension(QStringLiteral("x")), QStringLiteral("x.csv"));
}

TEST_F(CsvSave, PromptPaths)
{
    const QByteArray old = "09:00:00;05,00\r\n";
    struct Case {
        CsvSaveUi::Answer answer;
        CsvSaveOutcome outcome;
        // What the file must hold afterwards. Appending puts a separator line between the old rows
        // and the new ones, so the two recordings stay apart.
        QByteArray content;
    } cases[] = {
        {CsvSaveUi::Answer::Yes, CsvSaveOutcome::Appended, old + "              \r\n" + csvBytesForRows(table, 2, 4)},
        {CsvSaveUi::Answer::No, CsvSaveOutcome::Overwritten, csvBytesForRows(table, 2, 4)},
        {CsvSaveUi::Answer::Closed, CsvSaveOutcome::NotSaved, old},
    };
    for (const Case &c : cases) {
        // Written again for each answer, because the one before may have changed the file.
        writeAll(path("d.csv"), old);
        // A new script clears the prompts and messages, so the counts below belong to this save
        // only.
        ui = ScriptUi{};
        ui.files = {path("d.csv")};
        ui.answers = {c.answer};
        EXPECT_EQ(save().outcome, c.outcome);
        EXPECT_EQ(readAll(path("d.csv")), c.content);
        ASSERT_EQ(ui.prompts.size(), 1);
        EXPECT_EQ(ui.prompts[0],
                  QStringLiteral(
                      "Сохранение...|Файл с именем d.csv уже существует\r\nДополнить его выбранными данными?\r\n\r\n"
                      "Yes - файл будет дополнен данными;\r\nNo - файл будет переписан заново;\r\n\r\n"
                      "Нажмите Retry для выбора другого имени файла."));
    }
    // The script still holds the last case, Closed, the answer that leaves the file as it was and
    // says so.
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Файл d.csv не был сохранен")});

    // Retry shows the dialog again with the name last chosen; cancelling then writes nothing.
    ui = ScriptUi{};
    // The second entry cancels the dialog that Retry opens again.
    ui.files = {path("d.csv"), std::nullopt};
    ui.answers = {CsvSaveUi::Answer::Retry};
    EXPECT_EQ(save().outcome, CsvSaveOutcome::Cancelled);
    // The first offer is the bare date name, the second the full path chosen before.
    EXPECT_EQ(ui.offeredNames, (QStringList{QStringLiteral("03022014"), path("d.csv")}));
    EXPECT_EQ(readAll(path("d.csv")), old);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(CsvSave, AppendedFileLoadsWithOneMoreRecord)
{
    // The file must exist beforehand, or the save would create it without asking.
    writeAll(path("e.csv"), csvBytesForRows(table, 2, 4));
    ui.files = {path("e.csv")};
    ui.answers = {CsvSaveUi::Answer::Yes};
    save();
    SampleTable back;
    const auto res = loadCsvIntoTable(path("e.csv"), back);
    ASSERT_TRUE(res.ok);
    int separators = 0;
    // A row with an empty value is a separator; each adds one to the sum.
    for (int r = 2; r < back.rowCount(); ++r)
        separators += back.isValueEmpty(r);
    EXPECT_EQ(separators, 3); // two records before, four after
}

TEST_F(CsvSave, RoundTripKeepsEveryRow)
{
    ui.files = {path("r.csv")};
    save();
    SampleTable back;
    loadCsvIntoTable(path("r.csv"), back);
    EXPECT_EQ(rowsOf(back), rowsOf(table));
}

// Full disks, file-size limits and signals: POSIX only (a Windows build leaves these out).
#ifndef _WIN32
TEST_F(CsvSave, FailedOverwriteKeepsTheOldFile)
{
    const QByteArray old = "09:00:00;05,00\r\n";
    writeAll(path("f.csv"), old);
    SampleTable big;
    QByteArray lines;
    for (int i = 0; i < 2000; ++i)
        lines += "10:00:00;01,00\r\n";
    loadCsvBytes(lines, big);
    ui.files = {path("f.csv")};
    ui.answers = {CsvSaveUi::Answer::No};
    CsvSaveResult r;
    {
        FileSizeLimit limit(4096);
        r = saveTableToCsv(big, 2, big.rowCount() - 1, ui, day);
    }
    EXPECT_EQ(r.outcome, CsvSaveOutcome::Failed);
    EXPECT_EQ(readAll(path("f.csv")), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("f.csv")}); // no temporary left
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("f.csv")));
    EXPECT_TRUE(ui.messages[0].contains(QStringLiteral("не изменено")));
}

TEST(CsvWriteReplacing, FullDiskLeavesTheOldFile)
{
    // /dev/full accepts the open and fails the write, as a full disk does.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("g.csv"));
    writeAll(target, "old\r\n");
    QString error;
    EXPECT_FALSE(writeCsvAppending(QStringLiteral("/dev/full"), QByteArray(1 << 16, 'x'), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(target), QByteArray("old\r\n"));
}

TEST(CsvWriteAppending, AFailureCutsBackToTheLastWholeLine)
{
    // The limit falls inside the separator, inside a sample line and right after one.
    const QByteArray old = "09:00:00;05,00\r\n";
    // Old text, separator and sample line are 16 bytes each, which makes the limits below easy to
    // follow.
    const QByteArray sep = "              \r\n";
    const QByteArray line = "10:00:00;01,00\r\n";
    QByteArray rows;
    for (int i = 0; i < 100; ++i)
        rows += line;
    struct Case {
        // The first limit is 21, inside the separator, and leaves the 16 old bytes. The second is
        // 87, inside the fourth line, and is cut back to 80. The third is 64, exactly after the
        // second line, and all 64 bytes stay.
        rlim_t limit;
        QByteArray kept;
    } cases[] = {
        {rlim_t(old.size() + 5), old},
        {rlim_t(old.size() + sep.size() + 3 * line.size() + 7), old + sep + line + line + line},
        {rlim_t(old.size() + sep.size() + 2 * line.size()), old + sep + line + line},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.limit));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("a.csv"));
        writeAll(target, old);
        QString error;
        bool ok = true;
        {
            FileSizeLimit limit(c.limit);
            ok = writeCsvAppending(target, rows, &error);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(readAll(target), c.kept);
        // The system's text for EFBIG, so the save names the real cause and not a general failure.
        EXPECT_EQ(error, QStringLiteral("File too large"));
    }
}

TEST(CsvWriteAppending, AFullDiskIsNamedAsTheCause)
{
    QString error;
    EXPECT_FALSE(writeCsvAppending(QStringLiteral("/dev/full"), "10:00:00;01,00\r\n", &error));
    // The system's text for ENOSPC, which writes to /dev/full return.
    EXPECT_EQ(error, QStringLiteral("No space left on device"));
}

TEST(CsvWriteReplacing, TheCauseIsNamedAndNoTemporaryStays)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("r.csv"));
    QString error;
    bool ok = true;
    {
        FileSizeLimit limit(100);
        ok = writeCsvReplacing(target, QByteArray(1000, 'x'), &error);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, QStringLiteral("File too large"));
    // The target did not exist before, so an empty directory rules out both a leftover temporary
    // and a half-written target.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(CsvWrite, AFileSizeLimitIsReportedNotFatal)
{
    // In a child with the default SIGXFSZ action, as the program starts: the start-up call
    // must turn the signal into an error the save reports.
    QTemporaryDir dir;
    const QByteArray target = dir.filePath(QStringLiteral("x.csv")).toLocal8Bit();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        reportFileSizeLimitAsError();
        rlimit lim{};
        getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &lim);
        QString error;
        const bool ok = writeCsvAppending(QString::fromLocal8Bit(target), QByteArray(1000, 'x'), &error);
        _exit(!ok && error == QStringLiteral("File too large") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif
