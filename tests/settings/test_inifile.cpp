// The profile file: values read and set, foreign content kept byte for byte, atomic saves.
#include "data/appsettings.h"
#include "platform/inifile.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using kv::IniFile;

TEST(IniFile, ReadsValuesAsWindowsDoes)
{
    const IniFile ini = IniFile::fromBytes("; top comment\r\n"
                                           "[View]\r\n"
                                           "  page = 7 \r\n"
                                           "Y=abc\r\n"
                                           "dY=12x\r\n"
                                           "DB=\"C:\\\xc4\xe0\xed\xed\xfb\"\r\n"
                                           "[polar]\nGeneral=-5\rMean=+255");
    EXPECT_EQ(ini.intValue("VIEW", "Page", 1), 7);                       // case and blanks do not matter
    EXPECT_EQ(ini.intValue("View", "Y", 5), 5);                          // not a number
    EXPECT_EQ(ini.intValue("View", "dY", 1), 1);                         // trailing letters
    EXPECT_EQ(ini.intValue("View", "X", 10), 10);                        // missing
    EXPECT_EQ(ini.intValue("Surface", "High", 3), 3);                    // missing section
    EXPECT_EQ(ini.value("View", "DB", ""), QStringLiteral("C:\\Данны")); // windows-1251, quotes removed
    EXPECT_EQ(ini.intValue("Polar", "General", 0), -5);                  // LF and CR line ends
    EXPECT_EQ(ini.intValue("Polar", "Mean", 0), 255);                    // last line without an end
}

TEST(IniFile, SettingValuesKeepEverythingElseByteForByte)
{
    const QByteArray before = "; written by hand\r\n"
                              "[Other]\r\n"
                              "Key = keep me   \r\n"
                              "\r\n"
                              "[View]\r\n"
                              "Mean=0\r\n"
                              "; a comment inside View\r\n"
                              "Foreign=1\r\n"
                              "\r\n"
                              "[Tail]\n"
                              "x=\xc0\xe1\xe2";
    IniFile ini = IniFile::fromBytes(before);
    EXPECT_EQ(ini.toBytes(), before);
    ASSERT_TRUE(ini.setValue("view", "mean", "1"));
    ini.setInt("View", "X", 40);
    ini.setInt("Polar", "General", 16711680);
    ini.setInt("Tail", "y", 2);
    EXPECT_EQ(ini.toBytes(), QByteArray("; written by hand\r\n"
                                        "[Other]\r\n"
                                        "Key = keep me   \r\n"
                                        "\r\n"
                                        "[View]\r\n"
                                        "Mean=1\r\n"
                                        "; a comment inside View\r\n"
                                        "Foreign=1\r\n"
                                        "X=40\r\n"
                                        "\r\n"
                                        "[Tail]\n"
                                        "x=\xc0\xe1\xe2\r\n"
                                        "y=2\r\n"
                                        "[Polar]\r\n"
                                        "General=16711680\r\n"));
    // A value windows-1251 cannot hold changes nothing.
    EXPECT_FALSE(ini.setValue("View", "Mean", QStringLiteral("日本")));
    EXPECT_EQ(ini.value("View", "Mean", ""), "1");
}

TEST(IniFile, LookupsAndEditsAfterTheIndexIsBuilt)
{
    // The first section of a name wins, whatever its case; a later one of the same name is
    // left alone. Keys added go after the section's last key, in the order they were set, and
    // are found again; a new section gets the keys set after it.
    IniFile ini = IniFile::fromBytes("[A]\r\nk=1\r\n; note\r\n[b]\r\nk=2\r\n[a]\r\nk=3\r\nz=9\r\n[B]\nk=4");
    EXPECT_EQ(ini.value("a", "K", ""), "1");
    EXPECT_EQ(ini.value("B", "k", ""), "2");
    EXPECT_FALSE(ini.value("A", "z")); // only in the second [a]
    ini.setInt("a", "z", 5);
    ini.setInt("A", "y", 6);
    ini.setInt("A", "Z", 7); // the key just added, found in any case
    ini.setInt("b", "k", 8);
    ini.setInt("New", "x", 1);
    ini.setInt("B", "m", 2);
    ini.setInt("new", "y", 2);
    EXPECT_EQ(ini.toBytes(),
              QByteArray("[A]\r\nk=1\r\nz=7\r\ny=6\r\n; note\r\n[b]\r\nk=8\r\nm=2\r\n[a]\r\nk=3\r\nz=9\r\n"
                         "[B]\nk=4\r\n[New]\r\nx=1\r\ny=2\r\n"));
    EXPECT_EQ(ini.intValue("A", "y", 0), 6);
    EXPECT_EQ(ini.intValue("NEW", "Y", 0), 2);

    // A copy keeps its own edits.
    IniFile copy = ini;
    copy.setInt("A", "k", 0);
    EXPECT_EQ(ini.intValue("A", "k", -1), 1);
    EXPECT_EQ(copy.intValue("A", "k", -1), 0);
}

// Where changed and added lines land relative to the text read: at the end of a file without a
// final line end, in a section that appears twice, before sections added earlier, with CR or
// LF line ends, and with '[' where no header is.
TEST(IniFile, EditsLandWhereTheFileHasThem)
{
    struct Set {
        const char *section, *key, *value;
    };
    const struct {
        const char *before;
        std::vector<Set> sets;
        const char *after;
    } cases[] = {
        {"[A]\r\nk=1", {{"A", "k", "2"}, {"A", "m", "3"}, {"B", "x", "1"}}, "[A]\r\nk=2\r\nm=3\r\n[B]\r\nx=1\r\n"},
        {"[A]\nk=1", {{"B", "x", "1"}, {"A", "m", "3"}, {"B", "y", "2"}}, "[A]\nk=1\r\nm=3\r\n[B]\r\nx=1\r\ny=2\r\n"},
        {"[A]\r\nk=1", {{"A", "k", "2"}}, "[A]\r\nk=2\r\n"},
        {"[A]", {{"A", "k", "1"}}, "[A]\r\nk=1\r\n"},
        {"k=0", {{"A", "k", "1"}}, "k=0\r\n[A]\r\nk=1\r\n"},
        {"[A]\r\n; c\r\n[B]", {{"A", "k", "1"}, {"B", "k", "2"}}, "[A]\r\nk=1\r\n; c\r\n[B]\r\nk=2\r\n"},
        {"[A]\rk=1\r[B]\rk=2", {{"B", "k", "3"}, {"A", "m", "4"}}, "[A]\rk=1\rm=4\r\n[B]\rk=3\r\n"},
        {"[A]\r\nk=1\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\nm=4\r\n",
         {{"a", "m", "5"}, {"A", "K", "6"}, {"A", "m", "7"}},
         "[A]\r\nk=6\r\nm=7\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\nm=4\r\n"},
        {"[A]\r\nv=[B]\r\n  [B] old\r\nk=1\r\n\t[C\r\nk=2",
         {{"B", "k", "3"}, {"C", "k", "4"}},
         "[A]\r\nv=[B]\r\n  [B] old\r\nk=3\r\n\t[C\r\nk=2\r\n[C]\r\nk=4\r\n"},
        {"[\xc4\xe0\xed\xed\xfb\xe5]\r\nk=1\r\n",
         {{"\xd0\x94\xd0\x90\xd0\x9d\xd0\x9d\xd0\xab\xd0\x95", "k", "2"}},
         "[\xc4\xe0\xed\xed\xfb\xe5]\r\nk=2\r\n"},
    };
    for (const auto &c : cases) {
        IniFile ini = IniFile::fromBytes(c.before);
        for (const Set &set : c.sets) {
            ASSERT_TRUE(ini.setValue(QString::fromUtf8(set.section), set.key, set.value)) << c.before;
            // Each value set is read back at once, before the file is written.
            EXPECT_EQ(ini.value(QString::fromUtf8(set.section), set.key, "?"), set.value) << c.before;
        }
        EXPECT_EQ(ini.toBytes(), QByteArray(c.after)) << c.before;
    }
}

// Section names match in any case for every letter windows-1251 has, and only those that
// fold to the same letter match.
TEST(IniFile, SectionNamesMatchAsCaseFoldedText)
{
    std::vector<char> bytes;
    for (int b = 0x21; b < 0x100; ++b) {
        if (b != ']' && b != '[')
            bytes.push_back(char(b));
    }
    for (const char b : bytes) {
        const IniFile ini = IniFile::fromBytes("[" + QByteArray(1, b) + "]\r\nk=1\r\n");
        const QString name = IniFile::decode(QByteArray(1, b)).toCaseFolded();
        for (const char c : bytes) {
            const QString other = IniFile::decode(QByteArray(1, c));
            EXPECT_EQ(ini.value(other, "k").has_value(), other.toCaseFolded() == name)
                << int(static_cast<unsigned char>(b)) << " " << int(static_cast<unsigned char>(c));
        }
    }
}

// A file of several megabytes, saved after edits at its start, in its middle and at its end
// and read again, holds exactly the text read with those edits.
TEST(IniFile, BigFileSavedAfterEditsReadsBackExactly)
{
    QByteArray foreign;
    for (int s = 0; foreign.size() < (3 << 20); ++s)
        foreign += "[S" + QByteArray::number(s) + "]\r\nKey=value " + QByteArray::number(s) + "\r\n; note\r\n\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray text = "[View]\r\nX=1\r\n" + foreign + "[Tail]\r\nk=1";
        ASSERT_EQ(f.write(text), text.size());
    }
    IniFile ini;
    QString error;
    ASSERT_TRUE(ini.load(path, &error)) << error.toStdString();
    EXPECT_EQ(ini.value("s70000", "key", ""), "value 70000");
    ini.setInt("View", "X", 2);
    ini.setInt("View", "Y", 3);
    ini.setInt("S1000", "Key", 4);
    ini.setInt("Tail", "k", 5);
    ini.setInt("New", "a", 6);
    ASSERT_TRUE(ini.save(path, &error)) << error.toStdString();
    QByteArray expected = "[View]\r\nX=2\r\nY=3\r\n" + foreign + "[Tail]\r\nk=5\r\n[New]\r\na=6\r\n";
    expected.replace("[S1000]\r\nKey=value 1000\r\n", "[S1000]\r\nKey=4\r\n");
    EXPECT_TRUE(readAll(path) == expected);
    IniFile again;
    ASSERT_TRUE(again.load(path, &error)) << error.toStdString();
    EXPECT_EQ(again.intValue("s1000", "KEY", 0), 4);
    EXPECT_EQ(again.intValue("New", "a", 0), 6);
}

TEST(IniFile, SaveReplacesTheFileOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    IniFile ini;
    ASSERT_TRUE(ini.load(path)); // missing: empty
    ini.setValue("View", "DB", QStringLiteral("D:\\Замеры"));
    QString error;
    ASSERT_TRUE(ini.save(path, &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("[View]\r\nDB=D:\\\xc7\xe0\xec\xe5\xf0\xfb\r\n"));

    // A full disk (a file size limit here): the save fails with a reason, the old file stays
    // and no partial file is left beside it.
    for (int i = 0; i < 20; ++i)
        ini.setInt("View", QStringLiteral("Key%1").arg(i), i);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = ini.save(path, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), QByteArray("[View]\r\nDB=D:\\\xc7\xe0\xec\xe5\xf0\xfb\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Config.ini"});

    // A folder that does not exist: a clear failure.
    EXPECT_FALSE(ini.save(dir.filePath("missing/Config.ini"), &error));
}

// Only a regular file of a sane size is read: a FIFO would wait for a writer forever, a link
// to /dev/zero never ends, a directory holds nothing. Each fails at once, with a reason, and
// leaves the profile as it was.
TEST(IniFile, LoadReadsOnlyARegularFileOfSaneSize)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.ini"), zero = dir.filePath("zero.ini"), folder = dir.filePath("dir.ini"),
                  huge = dir.filePath("huge.ini");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    ASSERT_TRUE(QDir().mkdir(folder));
    {
        QFile f(huge); // sparse: no disk space taken
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(IniFile::kMaxFileSize + 1));
    }
    for (const QString &path : {fifo, zero, folder, huge}) {
        IniFile ini = IniFile::fromBytes("[View]\r\nPage=3\r\n");
        QString error;
        EXPECT_FALSE(ini.load(path, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
        EXPECT_EQ(ini.intValue("View", "Page", 1), 3) << path.toStdString();
    }
}

// A value that reading would change (blanks at an end, a pair of enclosing quotes) is written
// quoted and reads back whole; any other value is written as it is, as the installer and older
// versions write it; a line break cannot be stored and changes nothing.
TEST(IniFile, EveryStorableValueReadsBackWhole)
{
    const struct {
        const char *value;
        const char *line;
    } cases[] = {
        {"C:\\KV\\Data\\", "DB=C:\\KV\\Data\\\r\n"},
        {"/srv/Data ", "DB=\"/srv/Data \"\r\n"},
        {" /srv/Data", "DB=\" /srv/Data\"\r\n"},
        {"\tData\t", "DB=\"\tData\t\"\r\n"},
        {"\"quoted\"", "DB=\"\"quoted\"\"\r\n"},
        {"\"half", "DB=\"half\r\n"},
        {" ", "DB=\" \"\r\n"},
        {"", "DB=\r\n"},
    };
    for (const auto &c : cases) {
        IniFile ini;
        ASSERT_TRUE(ini.setValue("View", "DB", QString::fromUtf8(c.value))) << c.value;
        const QByteArray bytes = ini.toBytes();
        EXPECT_TRUE(bytes.endsWith(c.line)) << bytes.toStdString();
        EXPECT_EQ(IniFile::fromBytes(bytes).value("View", "DB", "?"), QString::fromUtf8(c.value)) << c.value;
    }
    IniFile ini = IniFile::fromBytes("[View]\r\nDB=C:\\KV\r\n");
    for (const char *broken : {"C:\\KV\r\n[View]\r\nPage=8", "a\nb"}) {
        EXPECT_FALSE(ini.setValue("View", "DB", QString::fromUtf8(broken)));
        EXPECT_EQ(ini.toBytes(), QByteArray("[View]\r\nDB=C:\\KV\r\n"));
    }
}

TEST(AppSettings, DefaultsAndBothMeanings)
{
    const kv::AppSettings none = kv::readSettings(IniFile(), "P\\Data\\");
    EXPECT_EQ(none.graphColor, 16711680u);
    EXPECT_EQ(none.meanColor, 255u);
    EXPECT_EQ(none.highColor, 65535u);
    EXPECT_EQ(none.midColor, 255u);
    EXPECT_EQ(none.lowColor, 16711680u);
    EXPECT_EQ(none.page, 1);
    EXPECT_EQ(none.dataDir, "P\\Data\\");
    EXPECT_TRUE(none.points);
    EXPECT_FALSE(none.mean || none.approximate || none.transpose || none.pages || none.grid3D || none.smooth3D ||
                 none.transparent3D || none.full);

    const kv::AppSettings s = kv::readSettings(
        IniFile::fromBytes("[Polar]\r\nMean=65280\r\n[View]\r\nMean=7\r\nPoints=0\r\nFull=-1\r\nPages=x\r\n"), "");
    EXPECT_EQ(s.meanColor, 65280u); // Polar Mean: a colour
    EXPECT_TRUE(s.mean);            // View Mean: any non-zero integer is true
    EXPECT_FALSE(s.points);
    EXPECT_TRUE(s.full);
    EXPECT_FALSE(s.pages); // unreadable: the default
}

TEST(AppSettings, WritesAllTwentyKeysInOrder)
{
    IniFile ini;
    kv::AppSettings s;
    s.dataDir = "C:\\KV\\Data\\";
    ASSERT_TRUE(kv::writeSettings(ini, s));
    EXPECT_EQ(ini.toBytes(), QByteArray("[Polar]\r\nGeneral=16711680\r\nMean=255\r\n"
                                        "[Surface]\r\nHigh=65535\r\nMid=255\r\nLow=16711680\r\n"
                                        "[View]\r\nPage=1\r\nX=10\r\nY=5\r\ndX=1\r\ndY=1\r\nPoints=1\r\nMean=0\r\n"
                                        "Approximate=0\r\nTranspose=0\r\nPages=0\r\nGrid3D=0\r\nSmooth3D=0\r\n"
                                        "Transparent3D=0\r\nFull=0\r\nDB=C:\\KV\\Data\\\r\n"));
    // No view ticked: Page is not written, an earlier Page stays.
    IniFile old = IniFile::fromBytes("[View]\r\nPage=4\r\n");
    s.page = 0;
    kv::writeSettings(old, s);
    EXPECT_EQ(old.intValue("View", "Page", 0), 4);
}

TEST(AppSettings, ScrollBarPositionsAreClampedIntoTheirRanges)
{
    struct Case {
        int x, y, dx, dy;
        kv::GridBarPositions bars;
    } const cases[] = {
        {10, 5, 1, 1, {10, 96, 1, 99}},        {40, 16, 1, 2, {40, 85, 1, 98}}, // Y=16 -> 85, dY=2 -> 98
        {1, 100, 0, 100, {2, 2, 1, 1}},                                         // below every range
        {5000, 0, 500, -7, {999, 99, 99, 99}}, {INT_MIN, INT_MIN, INT_MAX, INT_MIN, {2, 99, 99, 99}}, // no overflow
    };
    for (const Case &c : cases) {
        kv::AppSettings s;
        s.gridLength = c.x, s.gridWidth = c.y, s.stepX = c.dx, s.stepY = c.dy;
        const kv::GridBarPositions p = kv::gridBarPositions(s);
        EXPECT_EQ(p.scrollBar6, c.bars.scrollBar6) << c.x;
        EXPECT_EQ(p.scrollBar5, c.bars.scrollBar5) << c.y;
        EXPECT_EQ(p.scrollBar8, c.bars.scrollBar8) << c.dx;
        EXPECT_EQ(p.scrollBar9, c.bars.scrollBar9) << c.dy;
    }
    kv::AppSettings back;
    kv::setFromGridBars(back, {40, 85, 1, 98});
    EXPECT_EQ(back.gridWidth, 16);
    EXPECT_EQ(back.stepY, 2);
}
