// The installer's GUI-free core: catalogue, install roots, archive, INI key, the install run.
#include "core/catalogue.h"
#include "core/installpaths.h"
#include "core/installrun.h"
#include "core/payload.h"
#include "memorypayload.h"
#include "platform/inifile.h"
#include "sandbox.h"
#include "scratchmount.h"

#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace setup;

namespace {

// Returns a marker text when the file cannot be opened, so a comparison with empty expected
// content still fails for a missing file. A directory cannot be opened either and gives the same
// marker, which the link test's snapshot relies on.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Pins the catalogue's counts and order, which the run tests below build on: 4 system files, 9
// main and bpl files (indices 4 to 12) and 72 driver files (13 to 84) make 85. A file added to the
// catalogue changes these numbers and the step counts of the run tests as well.
TEST(SetupCatalogue, CountsFoldersAndOrder)
{
    const auto &items = payloadCatalogue();
    // An ASSERT, because the checks below index up to items[84] and must not run on a shorter
    // list.
    ASSERT_EQ(items.size(), 85u);
    int system = 0, driver = 0, x64amd64 = 0, x86amd64 = 0;
    for (const PayloadItem &item : items) {
        // The comparisons are bools added as 0 or 1, so one pass over the catalogue counts all
        // four groups.
        system += item.place == Place::SystemDir;
        driver += item.target.startsWith(QLatin1String("VCP\\"));
        x64amd64 += item.target.startsWith(QLatin1String("VCP\\Win\\X64\\amd64\\"));
        x86amd64 += item.target.startsWith(QLatin1String("VCP\\Win\\X86\\amd64\\"));
        // One item alone, the program itself, has the executable type; every other entry must be a
        // plain file.
        EXPECT_EQ(item.type, item.name == QLatin1String("KV37M") ? QLatin1String("EXEFILE") : QLatin1String("FILE"));
        // Every file's folder is one of the tree's directories.
        if (item.place == Place::InstallRoot && item.target.contains(QLatin1Char('\\'))) {
            // section(0, -2) drops the last part of the target, so "VCP\Win\X86\amd64\ftlang.dll"
            // becomes "VCP\Win\X86\amd64", which is looked up with the product folder in front.
            // Targets without a backslash lie directly in the product folder and are left out by
            // the condition.
            EXPECT_TRUE(installDirectories().contains(QLatin1String(kProductFolder) + QLatin1Char('\\') +
                                                      item.target.section(QLatin1Char('\\'), 0, -2)))
                << qPrintable(item.target);
        }
    }
    EXPECT_EQ(system, 4);
    EXPECT_EQ(driver, 72);
    EXPECT_EQ(x64amd64, 8);
    EXPECT_EQ(x86amd64, 8);
    // 85 items less 81 resources leaves the four runtime files, which are listed twice, for the
    // system folder and for bpl, but share one resource each.
    EXPECT_EQ(distinctResources().size(), 81u); // the runtime files are embedded once
    // Writing order: runtime files, main files, bpl, 98/ME, X64, X86, Linux.
    EXPECT_EQ(items[4].name, QLatin1String("KV37M"));
    EXPECT_EQ(items[9].target, QLatin1String("bpl\\rtl70.bpl"));
    EXPECT_EQ(items[13].name, QLatin1String("WIN98ME1"));
    EXPECT_EQ(items[35].name, QLatin1String("WINX64F1"));
    // The X86 group starts at index 58, and its tenth file is therefore 58 + 9 = 67.
    EXPECT_EQ(items[58 + 9].target, QLatin1String("VCP\\Win\\X86\\amd64\\ftlang.dll")); // WINX86F10
    EXPECT_EQ(items[84].target, QLatin1String("VCP\\Lin\\X86\\libftd2xx0.4.16.tar.gz"));

    const QStringList &dirs = installDirectories();
    ASSERT_EQ(dirs.size(), 25);
    EXPECT_EQ(dirs.first(), QLatin1String("Tarnell"));
    EXPECT_EQ(dirs[1], QLatin1String("Tarnell\\KV-37m"));
    EXPECT_EQ(dirs.last(), QLatin1String("Tarnell\\KV-37m\\VCP\\Win\\X86\\Static\\i386"));
    // For each folder the list before it must already hold its parent, so folders can be made one
    // level at a time in list order. The loop starts at 1 because the first entry has no parent in
    // the list.
    for (int i = 1; i < dirs.size(); ++i) // parents come first
        EXPECT_TRUE(dirs.mid(0, i).contains(dirs[i].section(QLatin1Char('\\'), 0, -2))) << qPrintable(dirs[i]);
}

// Both path styles are passed explicitly, so Windows and POSIX results are checked on whichever
// host runs the test.
TEST(SetupPaths, InstallRootsOfBothStyles)
{
    struct Case {
        PathStyle style;
        QString base, root, inst, program;
    };
    // The bases "D:\" and "/" already end in a separator and must not get a second one, while
    // "C:\Program Files" and the home folder must gain one in the inst column.
    const Case cases[] = {
        {PathStyle::Windows, "D:\\", "D:\\Tarnell\\KV-37m", "D:\\", "D:\\Tarnell\\KV-37m\\KV-37m.exe"},
        {PathStyle::Windows, "C:\\Program Files", "C:\\Program Files\\Tarnell\\KV-37m", "C:\\Program Files\\",
         "C:\\Program Files\\Tarnell\\KV-37m\\KV-37m.exe"},
        {PathStyle::Posix, "/", "/Tarnell/KV-37m", "/", "/Tarnell/KV-37m/KV-37m"},
        {PathStyle::Posix, "/home/ann/.local/opt", "/home/ann/.local/opt/Tarnell/KV-37m", "/home/ann/.local/opt/",
         "/home/ann/.local/opt/Tarnell/KV-37m/KV-37m"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(installRoot(c.base, c.style), c.root);
        EXPECT_EQ(baseWithSeparator(c.base, c.style), c.inst);
        // Item 4 is the program, whose file name depends on the style: hostTarget gives it ".exe"
        // for Windows and no extension for POSIX.
        EXPECT_EQ(installRoot(c.base, c.style) + separator(c.style) + hostTarget(payloadCatalogue()[4], c.style),
                  c.program);
    }
    // Catalogue targets are written with backslashes; the Windows style keeps them and the POSIX
    // style turns each into a slash.
    EXPECT_EQ(installPath("D:\\", "VCP\\Lin\\X64\\ftdi_sio.tar.gz", PathStyle::Windows),
              QLatin1String("D:\\Tarnell\\KV-37m\\VCP\\Lin\\X64\\ftdi_sio.tar.gz"));
    EXPECT_EQ(installPath("/opt", "VCP\\Lin\\X64\\ftdi_sio.tar.gz", PathStyle::Posix),
              QLatin1String("/opt/Tarnell/KV-37m/VCP/Lin/X64/ftdi_sio.tar.gz"));

    // The limit is inclusive: exactly 5 MiB (5242880 bytes) is enough and one byte less is not.
    EXPECT_TRUE(enoughFreeSpace(5ull * 1024 * 1024));
    EXPECT_FALSE(enoughFreeSpace(5ull * 1024 * 1024 - 1));
    EXPECT_FALSE(enoughFreeSpace(0));
}

// Builds a file the way the installer is laid out, program bytes first and archive last, and reads
// the entries back by type and name.
TEST(SetupPayload, ArchiveAppendedToAProgramRoundTrips)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Setup"));
    QByteArray binary(100000, '\x7f');
    // The program part contains the archive's own mark, so a reader that searched for its first
    // occurrence would stop here instead of at the trailer. The text after it also keeps the mark
    // from being the last bytes of the plain file, which has to be refused below.
    binary += QByteArray("KVPAYLD1 in the program itself\n\n");
    const QByteArray big(3 * 1024 * 1024, 'z');
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(binary + buildArchive({{"FILE", "CONFIG", "[View]\r\n"},
                                   {"EXEFILE", "KV37M", big},
                                   {"FILE", "EMPTY", {}},
                                   {"FILE", "Program manual.pdf", "%PDF"}}));
    f.close();

    PayloadArchive a;
    ASSERT_TRUE(a.open(file));
    EXPECT_EQ(a.count(), 4);
    // Type and name are both matched without regard to case; "file" and "config" find the entry
    // stored as FILE and CONFIG.
    EXPECT_EQ(a.bytes("file", "config"), QByteArray("[View]\r\n"));
    EXPECT_EQ(a.bytes("EXEFILE", "KV37M"), big);
    // An entry of no bytes is still found. A result without a value would not compare equal to an
    // empty QByteArray, so this tells an empty entry from an absent one.
    EXPECT_EQ(a.bytes("FILE", "EMPTY"), QByteArray());
    EXPECT_EQ(a.bytes("FILE", "PROGRAM MANUAL.PDF"), QByteArray("%PDF"));
    EXPECT_FALSE(a.bytes("FILE", "KV37M").has_value()); // type matters
    EXPECT_FALSE(a.bytes("FILE", "BPL1").has_value());

    PayloadArchive none;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(binary);
    plain.close();
    // The same program bytes without an archive behind them, and a path that does not exist, both
    // make open return false.
    EXPECT_FALSE(none.open(plain.fileName()));
    EXPECT_FALSE(none.open(dir.filePath(QStringLiteral("missing"))));
}

// Index lines are checked against the data without adding offset and size, which could pass the
// largest file offset and wrap around.
TEST(SetupPayload, IndexLinesThatPassTheDataAreRefused)
{
    struct Case {
        const char *offset, *size;
        bool opens;
    };
    // The data is four bytes long. Offset 0 with size 4 just fits, and offset 4 with size 0 is
    // allowed at the very end, but 1 + 4 = 5 passes it. The large values would wrap a signed
    // 64-bit sum: 4611686018427387904 twice is 2^63. The rest are beyond the signed or unsigned
    // 64-bit range, negative, or not a number, and must be refused too.
    const Case cases[] = {
        {"0", "4", true},
        {"4", "0", true},
        {"1", "4", false},
        {"9223372036854775807", "1", false},
        {"1", "9223372036854775807", false},
        {"4611686018427387904", "4611686018427387904", false},
        {"0", "18446744073709551615", false},
        {"99999999999999999999", "0", false},
        {"-1", "1", false},
        {"0", "x", false},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        // An index line is type, name, offset and size, separated by tabs and ended by a line
        // feed.
        const QByteArray index = QByteArray("FILE\tCONFIG\t") + c.offset + '\t' + c.size + '\n';
        QByteArray archive = "ABCD" + index;
        char trailer[16];
        // The size in the trailer covers the whole archive, including the 24 bytes of trailer not
        // yet appended: two 8-byte little-endian numbers and the 8-byte mark. In the first case
        // the index is 16 bytes, so the archive size is 4 + 16 + 24 = 44 and the index size is 16.
        qToLittleEndian(quint64(archive.size() + 24), trailer);
        qToLittleEndian(quint64(index.size()), trailer + 8);
        // The explicit length of 16 is needed because the numbers contain zero bytes, at which a C
        // string would end.
        archive += QByteArray(trailer, 16) + "KVPAYLD1";
        const QString file = dir.filePath(QStringLiteral("Setup"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Bytes in front of the archive make its start differ from the file's start. Offsets count
        // from the archive: counted from the file, offset 1 with size 4 would still lie inside it
        // and could not be refused.
        f.write("program" + archive);
        f.close();
        PayloadArchive a;
        // The offset and size are printed on failure, since every case uses the same file name.
        EXPECT_EQ(a.open(file), c.opens) << c.offset << " " << c.size;
    }
}

// setDataFolder edits the text of Config.ini in place; each case compares the whole file, so a
// change anywhere outside the DB line is caught.
TEST(SetupIni, OneKeyChangesAndEveryOtherByteStays)
{
    // The section is spelled "view" and the key " db = old", to be found in spite of case and
    // spaces. The DB key in [Other] has the same name and must stay, which shows that the search
    // is bound to its section.
    const QByteArray file =
        "; kept\r\n[Polar]\r\nMean=255\r\n\r\n[view]\r\nPage=8\r\n db = old\r\nX=40\r\n\r\n[Other]\r\nDB=x\r\n";
    struct Case {
        const char *what;
        QByteArray in;
        bool exists;
        QByteArray out;
    };
    // The rewritten line keeps the key's spelling but loses the spaces around it. A new key goes
    // in before the blank line that ends its section. A last line without an ending gets one
    // before the new section is added. In the LF file the old lines keep LF, while the added line
    // ends in CR LF.
    const Case cases[] = {
        {"existing key, names in other case, the key's spelling kept", file, true,
         "; kept\r\n[Polar]\r\nMean=255\r\n\r\n[view]\r\nPage=8\r\ndb=/x/Data\r\nX=40\r\n\r\n[Other]\r\nDB=x\r\n"},
        {"new key after the section's last key", "[View]\r\nPage=8\r\n\r\n[Other]\r\n", true,
         "[View]\r\nPage=8\r\nDB=/x/Data\r\n\r\n[Other]\r\n"},
        {"new section at the end", "[Polar]\r\nMean=255", true, "[Polar]\r\nMean=255\r\n[View]\r\nDB=/x/Data\r\n"},
        {"missing file", "", false, "[View]\r\nDB=/x/Data\r\n"},
        {"LF lines stay LF", "[View]\nX=1\n", true, "[View]\nX=1\nDB=/x/Data\r\n"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("Config.ini"));
        // Each case reuses the same path, and the missing-file case needs it to be really absent.
        QFile::remove(path);
        if (c.exists) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.in);
        }
        QString error;
        EXPECT_TRUE(setDataFolder(path, QStringLiteral("/x/Data"), &error)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(readAll(path), c.out) << c.what;
    }
    // Cyrillic folders are stored in windows-1251; one it cannot hold leaves the file as it was.
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    QFile::remove(path);
    ASSERT_TRUE(setDataFolder(path, QStringLiteral("C:\\Программы\\Ёж №1")));
    // The literal is split before the final 1 because a hex escape takes every hex digit that
    // follows: "\xb91" would be read as one escape too large for a char.
    EXPECT_EQ(readAll(path), QByteArray("[View]\r\nDB=C:\\\xcf\xf0\xee\xe3\xf0\xe0\xec\xec\xfb\\\xa8\xe6 \xb9"
                                        "1\r\n"));
    const QByteArray stored = readAll(path);
    // The euro sign exists in windows-1251 but the Chinese character does not, so that one
    // character makes the whole call fail, with the stored bytes unchanged.
    EXPECT_FALSE(setDataFolder(path, QStringLiteral("a€漢")));
    EXPECT_EQ(readAll(path), stored);
    // On Unix, root can open a file for writing whatever its mode bits say, so when the tests run
    // as root this refusal has to come from looking at the permissions and not from a failed open.
    QFile::setPermissions(path, QFile::ReadOwner);
    EXPECT_FALSE(setDataFolder(path, QStringLiteral("/y"))) << "a read-only file stays";
}

// Runs the whole install against a temporary tree and records what the window would see.
struct Recorder {
    // The texts are kept in the order shown, so tests can tell a stage by its index.
    QStringList texts;
    int steps = 0;
    int pausedMs = 0;
    int processed = 0;
    bool finished = false;
    QStringList hooks;
    // The callbacks are given by position: text, step, event processing, pause, finished. They
    // hold a pointer to this Recorder, which must therefore outlive the InstallRun that receives
    // them. The pause only adds up its milliseconds, so a run in a test does not wait.
    InstallUi ui()
    {
        return {[this](const QString &t) { texts << t; }, [this] { ++steps; }, [this] { ++processed; },
                [this](int ms) { pausedMs += ms; }, [this] { finished = true; }};
    }
    // The hooks stand for the menu group, the uninstall entry and the registration, in that order.
    // Each records its call with one path from the context, so a test can check both the order and
    // the values. Nothing is changed in the real menu or registry, and registration reports
    // success.
    InstallHooks hooksFor()
    {
        return {[this](const InstallContext &c) { hooks << "group " + c.root; },
                [this](const InstallContext &c) { hooks << "uninstall " + c.setupCopy; },
                [this](const InstallContext &c) {
                    hooks << "register " + baseWithSeparator(c.base);
                    return true;
                }};
    }
};

// The members depend on their order: the paths are built from tmp, root from base, and app and
// setupName from the style of root. Since tmp is declared first, it is also destroyed last, after
// everything that uses its folder.
class SetupRun : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    MemoryPayload payload;
    QString base = tmp.filePath(QStringLiteral("Program Files"));
    QString system = tmp.filePath(QStringLiteral("system"));
    QString self = tmp.filePath(QStringLiteral("Setup-running"));
    // Computed once from the first value of base; a test that changes base has to compute root
    // again.
    QString root = installRoot(base);
    // The names and separator the run uses on this host ("KV-37m.exe" and "\\" on Windows).
    QString app = applicationFileName(pathStyleOf(root));
    QString setupName = setupFileName(pathStyleOf(root));
    QString at(const QString &dir, const QString &name) const { return dir + separator(pathStyleOf(root)) + name; }
    void SetUp() override
    {
        // The program folder and system folder exist before each test, but root does not; the run
        // makes it.
        QDir().mkpath(base);
        QDir().mkpath(system);
        QFile f(self);
        // This file plays the running installer, which the run copies into the tree as Setup. Its
        // text is what the tests expect to find in that copy.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the running installer");
    }
    int run(Recorder &r)
    {
        // The context is made from the fixture's current members on every call, so calling run
        // twice installs a second time over the same tree. A test that needs the report builds its
        // own InstallRun, as this one is gone on return.
        InstallRun run(InstallRun::contextFor(base, system, self, tmp.filePath("menu")), payload, r.ui(), r.hooksFor());
        return run.run();
    }
};

// The plain case on an empty tree, the baseline for the others: 85 files and five fixed stages
// give 90 steps.
TEST_F(SetupRun, WritesTheTreeWithItsTextsStepsAndPauses)
{
    Recorder r;
    EXPECT_EQ(run(r), 90);
    EXPECT_EQ(r.steps, 90);
    // With four files fewer the next test expects 2810, so a written file accounts for 10 ms: 85
    // of them make 850, and the fixed stages the remaining 2000.
    EXPECT_EQ(r.pausedMs, 2850);
    EXPECT_EQ(r.processed, 85);
    EXPECT_TRUE(r.finished);
    // One opening text, one for each of the 85 files and four closing ones. Item n of the
    // catalogue is thus at index n + 1: the program, item 4, is at 5, and the closing texts start
    // at 86.
    ASSERT_EQ(r.texts.size(), 1 + 85 + 4);
    EXPECT_EQ(r.texts[0], QStringLiteral("Локализация системного каталога..."));
    EXPECT_EQ(r.texts[1], QStringLiteral("Копирование файлов: ") + at(system, QStringLiteral("rtl70.bpl")));
    EXPECT_EQ(r.texts[5], QStringLiteral("Копирование файлов: ") + at(root, app));
    EXPECT_EQ(r.texts.mid(86), (QStringList{QStringLiteral("Настройка базовой конфигурации..."),
                                            QStringLiteral("Создание группы в меню \"Пуск\""),
                                            QStringLiteral("Копирование файлов: ") + at(root, setupName),
                                            QStringLiteral("Регистрация компонентов...")}));
    EXPECT_EQ(r.hooks, (QStringList{"group " + root, "uninstall " + at(root, setupName),
                                    "register " + baseWithSeparator(base)}));

    // The tree holds exactly the catalogue's files, Setup, and empty Data and Output.
    QStringList files;
    // The walk starts at the base folder and not at root, so files written beside the product
    // folder are counted as well.
    for (QDirIterator it(tmp.filePath("Program Files"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        files << QDir(root).relativeFilePath(it.next());
    // 81 catalogue files and the copy of Setup; the four system files lie outside this folder.
    EXPECT_EQ(files.size(), 82);
    for (const PayloadItem &item : payloadCatalogue()) {
        const QString path = item.place == Place::SystemDir
                                 ? system + "/" + item.target
                                 : root + "/" + nativeRelative(hostTarget(item), PathStyle::Posix);
        // The configuration file is left out because the run writes the data folder into it, so it
        // differs from its payload; its full text is checked below.
        if (item.name != QLatin1String("CONFIG")) {
            EXPECT_EQ(readAll(path), MemoryPayload::content(item.name)) << qPrintable(path);
        }
    }
    // On Unix a newly written file has no execute permission, so the run must have set it.
    EXPECT_TRUE(QFileInfo(root + "/" + app).isExecutable());
    EXPECT_EQ(readAll(root + "/" + setupName), QByteArray("the running installer"));
    // The DB value uses the host's own separator, which is why it is built with at() while the
    // test itself opens files with "/".
    EXPECT_EQ(readAll(root + "/Config.ini"), "[Polar]\r\nGeneral=16711680\r\n[View]\r\nPage=8\r\nDB=" +
                                                 at(root, QStringLiteral("Data")).toUtf8() + "\r\nX=40\r\n");
    EXPECT_TRUE(QDir(root + "/Data").isEmpty());
    EXPECT_TRUE(QDir(root + "/Output").isEmpty());
    EXPECT_EQ(QDir(root + "/VCP/Win/X64/amd64").entryList(QDir::Files).size(), 8);
}

TEST_F(SetupRun, RuntimeFilesPresentReadOnlyProgramAndASecondInstall)
{
    // The system folder already holds the four runtime files: they stay, and the run makes 86 steps.
    for (const char *name : {"rtl70.bpl", "vcl70.bpl", "tee67.bpl", "vcljpg70.bpl"}) {
        QFile f(system + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("system's own");
    }
    Recorder first;
    // Four fewer than the 90 of an empty system folder: a runtime file that is already there is
    // neither written nor counted as a step.
    EXPECT_EQ(run(first), 86);
    EXPECT_EQ(first.pausedMs, 2810);
    EXPECT_EQ(readAll(system + "/vcl70.bpl"), QByteArray("system's own"));

    // User data, a read-only program and a changed manual before installing again.
    QFile data(root + "/Data/day1.csv"), out(root + "/Output/chart.bmp"), manual(root + "/KV-52 manual.pdf");
    for (QFile *f : {&data, &out, &manual}) {
        ASSERT_TRUE(f->open(QIODevice::WriteOnly));
        f->write("user's");
        f->close();
    }
    // Different content is written before the file is made read-only, so that the check after the
    // second run can tell a kept file from a rewritten one.
    QFile program(root + "/" + app);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("old program");
    program.close();
    ASSERT_TRUE(program.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    Recorder second;
    // The runtime files are skipped again, which gives 86, and the read-only program takes off one
    // more.
    EXPECT_EQ(run(second), 85); // one file left out
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(readAll(root + "/" + app), QByteArray("old program"));
    // The manual belongs to the catalogue, so the user's change is overwritten, while the files in
    // Data and Output are not in it and stay.
    EXPECT_EQ(readAll(root + "/KV-52 manual.pdf"), MemoryPayload::content("IND2MAN"));
    EXPECT_EQ(readAll(root + "/Data/day1.csv"), QByteArray("user's"));
    EXPECT_EQ(readAll(root + "/Output/chart.bmp"), QByteArray("user's"));
    // Windows does not delete a read-only file, so write permission is given back for the
    // temporary folder to be removed.
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(SetupRun, AFolderThatCannotBeMadeLeavesItsFilesOutAndTheRunGoesOn)
{
    // A file where the VCP folder should be: no driver file can be written.
    QDir().mkpath(root);
    // An ordinary file takes the name of the folder, so neither VCP nor any folder below it can be
    // made.
    QFile blocker(root + "/VCP");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Recorder r;
    // The 72 driver files fall out and their steps with them, leaving 18: four system files, nine
    // main and bpl files, and the five fixed stages.
    EXPECT_EQ(run(r), 90 - 72);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.texts.last(), QStringLiteral("Регистрация компонентов..."));
}

// What a run left below base, checked against the catalogue alone: every file there is one the
// installer writes, whole (Config.ini may differ in its DB line); returns the files found.
QStringList checkTree(const QString &base)
{
    // The root is derived from the argument, since this is a free function and a test may have
    // moved the base.
    const QString root = installRoot(base);
    // Maps each path relative to root, with slashes, to its full content. Setup is added by hand
    // because it is not in the catalogue but copied from the running installer.
    std::map<QString, QByteArray> expected{{QStringLiteral("Setup"), QByteArray("the running installer")}};
    for (const PayloadItem &item : payloadCatalogue())
        if (item.place == Place::InstallRoot)
            expected[nativeRelative(hostTarget(item), PathStyle::Posix)] = MemoryPayload::content(item.name);
    QStringList found;
    // Walking from base also finds files outside root; their relative path starts with "../", is
    // not in the map and is reported. Hidden and system files are included so that a leftover
    // temporary file would show up.
    for (QDirIterator it(base, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString rel = QDir(root).relativeFilePath(it.next());
        found << rel;
        const auto e = expected.find(rel);
        if (e == expected.end()) {
            // Records a failure without stopping, so the walk goes on and the caller still gets
            // the complete list.
            ADD_FAILURE() << "a file the installer does not write: " << qPrintable(rel);
        } else if (rel != QLatin1String("Config.ini")) {
            EXPECT_EQ(readAll(it.filePath()), e->second) << "cut short: " << qPrintable(rel);
        }
    }
    return found;
}

// A disk that fills during the run and a read-only base: the run goes to its end, every failed
// write is counted with its cause, no file stands cut short under its name, and neither the menu
// group nor the registry entries are made for the incomplete tree.
TEST_F(SetupRun, FullDiskAndReadOnlyBaseAreReportedAndLeaveTheProductUnregistered)
{
    struct Case {
        const char *name;
        const char *size;
        bool readOnly;
        const char *cause;
    };
    // 48 KB is to run out partway through the tree. In the read-only case the size does not
    // matter, because nothing can be written at all.
    for (const Case &c : {Case{"full disk", "48k", false, "No space left on device"},
                          Case{"read-only base", "1m", true, "Read-only file system"}}) {
        SCOPED_TRACE(c.name);
        // Unmounted at the end of each pass, before the fixture removes tmp, since the mount lies
        // inside it.
        ScratchMount disk(tmp.filePath(QString::fromLatin1(c.name)), QString::fromLatin1(c.size));
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
        if (c.readOnly) {
            ASSERT_TRUE(disk.makeReadOnly());
        }
        // Without this the second pass would find the runtime files of the first and skip them,
        // and the 4 in the step count below would be wrong.
        QDir(system).removeRecursively(); // the system folder takes its four files each time
        QDir().mkpath(system);
        // Both members must change together, because root was computed from the old base. The file
        // names depend only on the path style and stay valid.
        base = disk.path();
        root = installRoot(base);
        Recorder r;
        // Built here and not through run(), because the report is read from the object after the
        // run.
        InstallRun installRun(InstallRun::contextFor(base, system, self, tmp.filePath("menu")), payload, r.ui(),
                              r.hooksFor());
        const int steps = installRun.run();
        const InstallReport &report = installRun.report();
        EXPECT_TRUE(r.finished);
        EXPECT_FALSE(report.complete());
        EXPECT_FALSE(report.registered);
        EXPECT_EQ(r.hooks, QStringList()) << "no menu group, uninstall link or registration";
        EXPECT_EQ(report.cause, QString::fromLatin1(c.cause));
        const QStringList found = checkTree(base);
        // Every file of the tree (81 and Setup) and every one of its 25 folders is either there or
        // counted, each once; the folders above the root by their full path.
        QStringList wanted{QStringLiteral("Setup")};
        for (const QString &dir : installDirectories()) {
            // Folders below root are listed relative to it, such as "VCP". The first folder and
            // root itself do not start with root and a slash, so they keep their full path, in the
            // same form as the report.
            const QString path = joinBase(base, dir);
            wanted << (path.startsWith(root + "/") ? path.mid(root.size() + 1) : path);
        }
        for (const PayloadItem &item : payloadCatalogue())
            if (item.place == Place::InstallRoot)
                wanted << nativeRelative(hostTarget(item), PathStyle::Posix);
        for (const QString &w : wanted)
            EXPECT_TRUE(found.contains(w) || QFileInfo(w.startsWith('/') ? w : root + "/" + w).isDir() ||
                        report.failed.contains(w))
                << qPrintable(w);
        // Every reported name must be a wanted one, listed once; together with the set comparison
        // below this excludes both unknown names and double counting.
        for (const QString &f : report.failed)
            EXPECT_EQ(wanted.count(f), 1) << qPrintable(f);
        EXPECT_EQ(QSet<QString>(report.failed.begin(), report.failed.end()).size(), report.failed.size());
        if (c.readOnly) { // nothing at all: Tarnell, the first folder made, is the first failure
            // 25 folders, 81 files and Setup make 107 failures.
            EXPECT_EQ(report.failed.size(), 25 + 81 + 1);
            EXPECT_EQ(report.failed.first(), base + "/Tarnell");
        }
        // One step per file written (the system folder took its four), and the five fixed ones.
        EXPECT_EQ(steps, 4 + int(found.size() - found.contains("Setup")) + 5);
        const QString text = installFinalText(report);
        EXPECT_TRUE(text.contains(QStringLiteral("Не записано файлов и папок: %1 (").arg(report.failed.size())))
            << qPrintable(text);
        // The final text names the failures in report order, joined by a comma; the check needs at
        // least two of them.
        EXPECT_TRUE(text.contains(report.failed.first() + ", " + report.failed[1]));
        EXPECT_TRUE(text.contains(QStringLiteral("Причина: ") + c.cause));
        EXPECT_FALSE(text.contains(QStringLiteral("успешно")));
    }
}

// Links already in the tree or the system folder are replaced by what the installer writes; what
// they pointed at stays as it was.
TEST_F(SetupRun, LinksInTheTreeAreReplacedNeverWrittenThrough)
{
#ifdef Q_OS_WIN
    GTEST_SKIP()
        << "symbolic links: QFile::link makes a shortcut on Windows (the installer's own links are checked end to end)";
#endif
    const QString elsewhere = tmp.filePath("elsewhere");
    QDir().mkpath(elsewhere + "/bpl");
    // Only root is made, as the name bpl has to be free for the link.
    QDir().mkpath(root);
    struct Link {
        QString at, to;
    };
    // Covers a link to a folder, to ordinary files, and to nothing.
    const Link links[] = {
        {root + "/bpl", elsewhere + "/bpl"},
        {root + "/Config.ini", elsewhere + "/their.ini"},
        {root + "/KV-37m", elsewhere + "/their-program"},
        {root + "/Setup", elsewhere + "/their-setup"},
        {system + "/vcl70.bpl", elsewhere + "/no-such-file"}, // dangling: counts as absent
    };
    for (const Link &l : links) {
        // The bpl target is a folder made above, and the last target must stay absent for its link
        // to dangle; only the others get a file.
        if (!l.to.endsWith("bpl") && !l.to.endsWith("no-such-file")) {
            QFile f(l.to);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("theirs");
        }
        ASSERT_TRUE(QFile::link(l.to, l.at)) << qPrintable(l.at);
    }
    // Lies behind the linked bpl folder under a name the installer writes, so following that link
    // would overwrite it.
    QFile theirs(elsewhere + "/bpl/rtl70.bpl");
    ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
    theirs.write("theirs");
    theirs.close();
    // Takes a snapshot of every path with its content, so a changed, removed or newly created
    // entry shows up, including a file made through the dangling link. It is sorted because the
    // iterator promises no order.
    auto outside = [&] {
        QStringList out;
        for (QDirIterator it(elsewhere, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            out << path + " " + readAll(path);
        }
        out.sort();
        return out;
    };
    const QStringList outsideBefore = outside();

    Recorder r;
    InstallRun installRun(InstallRun::contextFor(base, system, self, tmp.filePath("menu")), payload, r.ui(),
                          r.hooksFor());
    // The full 90 steps: the dangling link counts as no file, so all four runtime files are
    // written.
    EXPECT_EQ(installRun.run(), 90);
    EXPECT_TRUE(installRun.report().complete()) << qPrintable(installRun.report().failed.join(' '));

    EXPECT_EQ(outside(), outsideBefore);
    // Correct content alone could also be read through a link, so each name is checked to be a
    // real file or folder now.
    for (const Link &l : links)
        EXPECT_FALSE(QFileInfo(l.at).isSymLink()) << qPrintable(l.at);
    EXPECT_TRUE(QFileInfo(root + "/bpl").isDir());
    EXPECT_EQ(readAll(root + "/bpl/rtl70.bpl"), MemoryPayload::content("BPL1"));
    EXPECT_EQ(readAll(system + "/vcl70.bpl"), MemoryPayload::content("BPL2"));
    EXPECT_TRUE(readAll(root + "/Config.ini").contains("DB=" + (root + "/Data").toUtf8()));
    EXPECT_EQ(readAll(root + "/Setup"), QByteArray("the running installer"));
    EXPECT_EQ(checkTree(base).size(), 82);
}

} // namespace
