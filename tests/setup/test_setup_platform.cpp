// What the platform layer gives the installer off Windows: live shell folders, programs folder
// and processors in the registry (the store file wins), the survey's lines and version names.
#include "core/survey.h"
#include "platform/disks.h"
#include "platform/registry.h"
#include "platform/systeminfo.h"
#include "sandbox.h"
#include "scratchmount.h"

#include <gtest/gtest.h>

using namespace setup;

namespace {

const QString kShellFolders = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
// Ends in a backslash so that a processor number can be appended directly: kCpu + "0" is the first
// processor.
const QString kCpu = QStringLiteral("\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\");

TEST(SetupPlatform, LiveFoldersFollowTheEnvironmentAndTheStoreWins)
{
    // Created before anything is read, because the expected folders below all lie inside the box.
    Sandbox box;
    platform::RegistryKey folders;
    ASSERT_TRUE(folders.open(kShellFolders));
    // readString returns an optional, and comparing it with a plain string makes a missing value a
    // failure without a separate check.
    EXPECT_EQ(folders.readString(QStringLiteral("Common Desktop")), box.path("home/Desktop"));
    EXPECT_EQ(folders.readString(QStringLiteral("Common Programs")), box.path("data/applications"));
    platform::RegistryKey cv;
    ASSERT_TRUE(cv.open(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion")));
    const QString programs = cv.readString(QStringLiteral("ProgramFilesDir")).value_or(QString());
    // Which of the two folders is reported depends on the machine running the test, so both are
    // accepted, but the one given must exist.
    EXPECT_TRUE(programs == QLatin1String("/opt") || programs == box.path("home/.local/opt")) << qPrintable(programs);
    EXPECT_TRUE(QFileInfo(programs).isDir());
    EXPECT_TRUE(platform::RegistryKey::subKeys(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"))
                    .contains(QStringLiteral("Explorer")));

    // The machine's processors are live; the product key is not.
    EXPECT_TRUE(platform::RegistryKey::keyExists(kCpu + "0"));
    EXPECT_FALSE(platform::RegistryKey::keyExists(QStringLiteral("\\SOFTWARE\\KV37")));
    EXPECT_TRUE(SystemSurvey::processorLines().startsWith(QStringLiteral("Ядро1: ")));

    // Store values replace live ones of the same name; store processors replace the machine's.
    Sandbox::setValue(kShellFolders, QStringLiteral("Common Desktop"), QStringLiteral("/elsewhere"));
    // Read through the key opened at the top of the test, before the store value was written: an
    // open key must not keep a snapshot of its values.
    EXPECT_EQ(folders.readString(QStringLiteral("Common Desktop")), QStringLiteral("/elsewhere"));
    // Still two names: a stored value takes the place of the live one and is not listed beside it.
    EXPECT_EQ(folders.valueNames().size(), 2);
    Sandbox::setValue(kCpu + "7", QStringLiteral("ProcessorNameString"), QStringLiteral("Only"));
    EXPECT_FALSE(platform::RegistryKey::keyExists(kCpu + "0"));
    // A stored processor 7 hides all live ones. The lines are counted from number 0 and end at the
    // first gap, so with 0 absent there is nothing to print.
    EXPECT_EQ(SystemSurvey::processorLines(), QString());
}

TEST(SetupPlatform, SummaryLinesAndVersionNames)
{
    Sandbox box;
    // Number 2 is left out on purpose, to show that the list stops at the gap and processor 3 is
    // not reported.
    for (int n : {0, 1, 3}) {
        platform::RegistryKey k;
        ASSERT_TRUE(k.open(kCpu + QString::number(n), true));
        k.writeString(QStringLiteral("ProcessorNameString"), QStringLiteral("CPU %1").arg(n));
        k.writeDword(QStringLiteral("~MHz"), 2400 + n);
    }
    // Processor numbers start at 0 but are shown from 1, so key 1 with 2400 + 1 MHz becomes the
    // second line with 2401. Each line, the last included, ends in a carriage return and line
    // feed.
    EXPECT_EQ(SystemSurvey::processorLines(), QStringLiteral("Ядро1: CPU 0 2400МГц\r\nЯдро2: CPU 1 2401МГц\r\n"));
    // One byte short of 2048 MiB still prints 2047: the amount is rounded down.
    EXPECT_EQ(SystemSurvey::memoryLine(2047ull * 1048576 + 1048575), QStringLiteral("ОЗУ: 2047 МБ\r\n"));
    EXPECT_EQ(SystemSurvey::displayLine({{1024, 768, 32}, {1280, 1024, 16}}),
              QStringLiteral("Параметры видеоадаптера: 1024x1280 [32 бит]"));
    // Without a single display mode the line is still produced, with zeros.
    EXPECT_EQ(SystemSurvey::displayLine({}), QStringLiteral("Параметры видеоадаптера: 0x0 [0 бит]"));

    struct Case {
        std::optional<platform::OsVersion> v;
        quint8 kind;
    };
    using V = platform::OsVersion;
    // The third number separates systems that share a version: 4.0 gives kind 1 with a 1 there and
    // kind 5 with a 2. Versions match exactly and not by range, so 6.3, 10.0, 4.1 and 5.3 fall to
    // kind 0, the same as no answer at all.
    const Case cases[] = {{std::nullopt, 0},    {V{4, 0, 1, {}}, 1},  {V{4, 10, 1, {}}, 2}, {V{4, 90, 1, {}}, 3},
                          {V{3, 51, 2, {}}, 4}, {V{4, 0, 2, {}}, 5},  {V{5, 0, 2, {}}, 6},  {V{5, 1, 2, {}}, 7},
                          {V{5, 2, 2, {}}, 8},  {V{6, 0, 2, {}}, 9},  {V{6, 1, 2, {}}, 10}, {V{6, 2, 2, {}}, 11},
                          {V{6, 3, 2, {}}, 0},  {V{10, 0, 2, {}}, 0}, {V{4, 1, 1, {}}, 0},  {V{5, 3, 2, {}}, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(osKindOf(c.v), c.kind) << (c.v ? c.v->major : 0) << "." << (c.v ? c.v->minor : 0);
    EXPECT_EQ(osKindName(11), QStringLiteral("Windows 8/Server 2012"));

    // On Windows the table's name and the service pack; the text stays after a failed query.
    std::optional<V> answer = V{5, 1, 2, QStringLiteral("Service Pack 3")};
    SurveySource src;
    src.versionQuery = true;
    // Captures answer by reference, so changing the variable changes what the same survey object
    // is told at its next GetOSName.
    src.osVersion = [&] { return answer; };
    SystemSurvey xp(src);
    EXPECT_EQ(xp.GetOSName(), QStringLiteral("Windows XP Service Pack 3"));
    answer.reset();
    // The name is worked out anew on each call, but the service pack text is a state of the object
    // that a failed query leaves as it was.
    EXPECT_EQ(xp.GetOSName(), QStringLiteral("Unknown Service Pack 3"));
    answer = V{6, 1, 2, {}};
    // A successful query with an empty service pack does replace the old text. The space between
    // name and pack is added regardless, hence the one at the end.
    EXPECT_EQ(xp.GetOSName(), QStringLiteral("Windows 7/Server 2008 R2 "));
    // Elsewhere the distribution's own name.
    EXPECT_FALSE(SystemSurvey().hasVersionQuery());
    EXPECT_EQ(SystemSurvey().GetOSName(), platform::osReleaseName());
    EXPECT_FALSE(platform::osReleaseName().isEmpty());
    EXPECT_GT(platform::totalPhysicalMemory(), 0u);
}

TEST(SetupPlatform, DrivesFreeSpaceAndTheSystemFolder)
{
    Sandbox box;
    const QStringList roots = platform::driveRoots();
    EXPECT_TRUE(roots.contains(QStringLiteral("/")));
    // driveOf has to answer with an entry of driveRoots, because a drive chosen from the list is
    // compared with the drive of a folder.
    EXPECT_TRUE(roots.contains(platform::driveOf(box.path())));
    EXPECT_TRUE(platform::driveReady(QStringLiteral("/")));
    EXPECT_FALSE(platform::driveReady(box.path("no such mount")));
    EXPECT_GT(platform::availableBytes(box.path()).value_or(0), 0u);
    // A folder that does not exist gives no value, and not the free space of the nearest parent
    // that does.
    EXPECT_FALSE(platform::availableBytes(box.path("no/such/dir")).has_value());
    EXPECT_EQ(platform::systemDirectory(), box.path("data/kv37m/system"));
    EXPECT_TRUE(QFileInfo(platform::systemDirectory()).isDir());

    // A memory file system the user mounted is a drive too, and a folder in it is measured there.
    ScratchMount disk(box.path("ramdisk"), QStringLiteral("1m"));
    // Placed last so that the checks above run even where mounting is not allowed.
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    QDir().mkpath(disk.path("sub"));
    EXPECT_TRUE(platform::driveRoots().contains(disk.path())) << qPrintable(platform::driveRoots().join(' '));
    // The root "/" contains this folder too; the innermost mount is the one that counts.
    EXPECT_EQ(platform::driveOf(disk.path("sub")), disk.path());
    // The fallback is the largest 64-bit number, so a failed query breaks the upper limit of
    // 1048576 bytes and cannot pass as little space.
    EXPECT_LE(platform::availableBytes(disk.path("sub")).value_or(~0ull), 1024u * 1024u);
}

} // namespace
