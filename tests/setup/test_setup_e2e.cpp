// The real Setup program, driven with real keys under the X server of the test run, installs
// into a temporary root; the tree is then compared file by file with the catalogue and the
// payload the build appended. A second start of the installed copy removes the installation.
#include "core/catalogue.h"
#include "core/installpaths.h"
#include "core/payload.h"
#include "platform/shelllink.h"
#include "sandbox.h"

#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

using namespace setup;

namespace {

// An unreadable file comes back as the text "<missing>" and not as an empty array, so a file that
// was never written cannot pass for an empty one in a comparison, and the failure output shows
// which it was.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// True needs all three: the tool started, it ended within 10 seconds and it returned 0. A search
// that finds no window therefore counts as a failure, which callers either assert on or
// deliberately ignore.
bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

// Reads through the platform registry, the same layer the installer uses. The two placeholder
// texts keep a missing key apart from a missing value, and neither can start with the sandbox
// path, so expectSandboxed fails on both.
QString value(const QString &key, const QString &name)
{
    platform::RegistryKey k;
    if (!k.open(key))
        return QStringLiteral("<no key>");
    return k.readString(name).value_or(QStringLiteral("<no value>"));
}

const QString kCurrentVersion = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
// Built from kCurrentVersion, which has to stay defined above it: constants of one source file are
// initialised in the order they are written, and an earlier use would read an unconstructed
// string.
const QString kShellFolders = kCurrentVersion + QStringLiteral("\\Explorer\\Shell Folders");
const QString kProductKey = QStringLiteral("\\SOFTWARE\\KV37");
const QString kUninstallKey = kCurrentVersion + QStringLiteral("\\Uninstall\\KV37");

// Files and folders below dir, relative, sorted.
QStringList listing(const QString &dir)
{
    // Hidden entries are included so that a leftover dot file shows up. The iterator promises no
    // order, hence the sort, and a folder that does not exist gives an empty list.
    QStringList out;
    for (QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

QString windowOf(const QString &pid, const QString &title)
{
    QProcess p;
    // With --sync the tool blocks until a window of this process with this title is visible, so no
    // separate wait for program start is needed. If nothing turns up in 10 seconds, value(0)
    // yields an empty string, which the callers must check before sending input.
    p.start(QStringLiteral("xdotool"), {"search", "--sync", "--onlyvisible", "--pid", pid, "--name", title});
    p.waitForFinished(10000);
    return QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).value(0);
}

// Setup run as root would otherwise write to /opt and the real menus: every place must be the box's.
void expectSandboxed(const Sandbox &box)
{
    // The slash after the box path keeps a sibling folder whose name merely begins the same way
    // from matching. ASSERT leaves just this function, so the tests call it inside
    // ASSERT_NO_FATAL_FAILURE, and they do so before Setup is started.
    for (const QString &place : {value(kCurrentVersion, QStringLiteral("ProgramFilesDir")),
                                 value(kShellFolders, QStringLiteral("Common Desktop")),
                                 value(kShellFolders, QStringLiteral("Common Programs"))})
        ASSERT_TRUE(place.startsWith(box.path() + "/")) << qPrintable(place);
}

bool endsWithin(QProcess &p, int ms)
{
    // The state is looked at first because waitForFinished returns false for a process that has
    // already ended, which would turn a clean exit into a timeout. A process that overstays is
    // killed and waited for, so it does not go on working in the sandbox after the test.
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST(SetupEndToEnd, InstallsTheCatalogueIntoATemporaryRoot)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs an X server and xdotool";
    Sandbox box;
    const QString base = box.mkdir("Programs");
    // Must come before expectSandboxed and before the program starts: without a stored value the
    // live programs folder may be /opt, and the install would go there.
    Sandbox::setValue(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"),
                      QStringLiteral("ProgramFilesDir"), base);
    const QString root = installRoot(base);
    ASSERT_NO_FATAL_FAILURE(expectSandboxed(box));

    QProcess setupProgram;
    setupProgram.start(QStringLiteral(KV_SETUP_FILE), {});
    ASSERT_TRUE(setupProgram.waitForStarted());
    // The process id narrows each window search to this run, so another open window with the same
    // title gets no keys.
    const QString pid = QString::number(setupProgram.processId());
    // This first search waits for the window to appear; the next one can do without that because
    // the window is known to be there.
    ASSERT_TRUE(xdotool({"search", "--sync", "--onlyvisible", "--pid", pid, "--name", "Установка ПО", "windowfocus",
                         "--sync", "key", "Return"}));
    // Welcome page -> directory page -> install.
    ASSERT_TRUE(xdotool(
        {"search", "--onlyvisible", "--pid", pid, "--name", "Установка ПО", "windowfocus", "--sync", "key", "Return"}));
    // Enter on the finish page ends the program; keys sent during the run wait for it.
    for (int i = 0; i < 100 && setupProgram.state() != QProcess::NotRunning; ++i) {
        // The copy of Setup in the install root is the sign that the run has got far enough for
        // Enter to be meant for the finish page. The result of xdotool is ignored, since the
        // window may vanish between the check and the key.
        if (QFileInfo::exists(root + "/Setup"))
            xdotool(
                {"search", "--onlyvisible", "--pid", pid, "--name", "Установка ПО", "windowfocus", "key", "Return"});
        // Returns as soon as the program ends, otherwise after 300 ms, so 100 rounds give the run
        // about 30 seconds plus the time the key presses take.
        setupProgram.waitForFinished(300);
    }
    if (setupProgram.state() != QProcess::NotRunning) {
        setupProgram.kill();
        setupProgram.waitForFinished();
        FAIL() << "Setup did not end on the finish page";
    }
    EXPECT_EQ(setupProgram.exitCode(), 0);

    // The expected bytes are read from the very program file that was run, so the test follows
    // whatever payload the build appended and needs no copies of its own.
    PayloadArchive payload;
    ASSERT_TRUE(payload.open(QStringLiteral(KV_SETUP_FILE)));
    // Setup copies itself into the root and has no catalogue item, so it is entered by hand; the
    // loop adds the rest.
    QStringList expected{QStringLiteral("Setup")};
    for (const PayloadItem &item : payloadCatalogue()) {
        const QString rel = nativeRelative(hostTarget(item), PathStyle::Posix);
        // Items for the system folder land in the sandbox's data folder and not below the root.
        // They are compared by content like the others but stay out of the expected list, because
        // the scan further down covers just the programs folder.
        const QString path = item.place == Place::SystemDir ? box.path("data/kv37m/system/") + rel : root + "/" + rel;
        if (item.place == Place::InstallRoot)
            expected << rel;
        // CONFIG is the one item that is changed on the way: the data folder is written into it.
        // The line breaks on both sides make the match cover a whole line, so neither a longer key
        // ending in DB nor a longer path would pass.
        if (item.name == QLatin1String("CONFIG"))
            EXPECT_TRUE(readAll(path).contains("\r\nDB=" + (root + "/Data").toUtf8() + "\r\n"));
        else
            EXPECT_EQ(readAll(path), payload.bytes(item.type, item.name).value_or("<no resource>")) << qPrintable(rel);
    }
    QStringList found;
    // Scans from the programs folder, one level above the product's own folders, while naming
    // files relative to the root. A file written beside the root thus appears with a leading "../"
    // and breaks the comparison.
    for (QDirIterator it(base, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        found << QDir(root).relativeFilePath(it.next());
    expected.sort();
    found.sort();
    EXPECT_EQ(found, expected);
    EXPECT_EQ(readAll(root + "/Setup"), readAll(QStringLiteral(KV_SETUP_FILE)));
    EXPECT_TRUE(QFileInfo(root + "/KV-37m").isExecutable());
    // The scan above lists files only, so the two folders that must be created empty need their
    // own check.
    EXPECT_TRUE(QFileInfo(root + "/Data").isDir() && QDir(root + "/Data").isEmpty());
    EXPECT_TRUE(QFileInfo(root + "/Output").isDir() && QDir(root + "/Output").isEmpty());
}

TEST(SetupEndToEnd, RegistersLinksAndASecondStartRemovesTheInstallation)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs an X server and xdotool";
    Sandbox box;
    const QString base = box.mkdir("Programs");
    Sandbox::setValue(kCurrentVersion, QStringLiteral("ProgramFilesDir"), base);
    const QString root = installRoot(base);
    const QString desktop = value(kShellFolders, QStringLiteral("Common Desktop"));
    const QString programs = value(kShellFolders, QStringLiteral("Common Programs"));
    ASSERT_NO_FATAL_FAILURE(expectSandboxed(box));
    // The desktop link can only be written into a folder that exists; mkpath also succeeds if it
    // is already there.
    QDir().mkpath(desktop);

    // Install, tick the desktop link on the finish page, finish with the mouse.
    QProcess install;
    install.start(QStringLiteral(KV_SETUP_FILE), {});
    ASSERT_TRUE(install.waitForStarted());
    const QString pid = QString::number(install.processId());
    // The window id is fetched once and reused, because the clicks below are given in coordinates
    // relative to that window.
    const QString wid = windowOf(pid, QStringLiteral("Установка ПО"));
    ASSERT_FALSE(wid.isEmpty());
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", wid, "key", "Return", "key", "Return"}));
    // Waits up to 10 seconds for the Setup copy. Running out of time is not a failure here, as the
    // clicks that follow are held until the run is over anyway.
    for (int i = 0; i < 100 && !QFileInfo::exists(root + "/Setup"); ++i)
        QThread::msleep(100);
    // Input sent during the run waits for its end: then CheckBox1 and EndBtn take the clicks.
    ASSERT_TRUE(xdotool({"mousemove", "--window", wid, "254", "56", "click", "1"}));
    // Both click positions are pixels within the window, so moving CheckBox1 or EndBtn in the form
    // means changing the numbers here as well.
    ASSERT_TRUE(xdotool({"mousemove", "--window", wid, "567", "209", "click", "1"}));
    ASSERT_TRUE(endsWithin(install, 30000)) << "Setup did not end on the finish page";

    // Inst holds the chosen base folder with a trailing slash, not the product's root; removal
    // works out the root from it.
    EXPECT_EQ(value(kProductKey, QStringLiteral("Inst")), base + "/");
    EXPECT_EQ(value(kUninstallKey, QStringLiteral("DisplayName")), QStringLiteral("КВ-37м связь"));
    // The command is stored in quotation marks, so a path with spaces stays one word, while
    // DisplayIcon below is the bare path.
    EXPECT_EQ(value(kUninstallKey, QStringLiteral("UninstallString")), '"' + root + "/Setup\"");
    EXPECT_EQ(value(kUninstallKey, QStringLiteral("Publiser")), QStringLiteral("Tarnell"));
    EXPECT_EQ(value(kUninstallKey, QStringLiteral("DisplayIcon")), root + "/Setup");
    const QString group = programs + QStringLiteral("/КВ-37м");
    // Links are written without a file extension; shellLinkPath turns each into the real file
    // name. Folder targets end in a slash, program targets do not, and the uninstall link points
    // to the same Setup copy that the registry entry names.
    const struct {
        QString link, target;
    } links[] = {
        {group + "/Data", root + "/Data/"},
        {group + "/Drivers", root + "/VCP/"},
        {group + QStringLiteral("/КВ-37м связь"), root + "/KV-37m"},
        {group + "/Uninstall/Uninstall", root + "/Setup"},
        {desktop + QStringLiteral("/КВ-37м связь"), root + "/KV-37m"},
    };
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    // A missing validator is recorded as a failure but does not stop the test, so the link targets
    // are still compared.
    EXPECT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is missing";
    for (const auto &l : links) {
        const QString file = platform::shellLinkPath(l.link);
        const auto info = platform::readShellLink(file);
        // Has to be fatal, since the next line dereferences the optional.
        ASSERT_TRUE(info.has_value()) << qPrintable(file);
        EXPECT_EQ(info->target, l.target);
        if (validator.isEmpty())
            continue;
        QProcess v;
        v.start(validator, {file});
        ASSERT_TRUE(v.waitForFinished(10000));
        EXPECT_EQ(v.exitCode(), 0) << v.readAllStandardOutput().toStdString();
    }

    // The user's files, then the removal from the installed copy.
    QFile userFile(root + "/Data/2026-12-16.csv");
    ASSERT_TRUE(userFile.open(QIODevice::WriteOnly));
    userFile.write("12:00:00;  1,25\r\n");
    userFile.close();
    QFile exportFile(root + "/Output/chart.pdf");
    ASSERT_TRUE(exportFile.open(QIODevice::WriteOnly));
    exportFile.close();
    // Taken after the install and before the removal, so it can serve as the reference for what
    // must be left alone.
    const QStringList systemBefore = listing(box.path("data/kv37m/system"));

    QProcess removal;
    // No argument asks for removal. The program decides by the product key that the install has
    // just written, and shows it by the different window title searched for below.
    removal.start(root + "/Setup", {});
    ASSERT_TRUE(removal.waitForStarted());
    const QString rpid = QString::number(removal.processId());
    const QString rwid = windowOf(rpid, QStringLiteral("Удаление ПО"));
    ASSERT_FALSE(rwid.isEmpty());
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", rwid, "key", "Return"})); // RemoveBtn
    // The product key going away marks the removal as under way; up to 20 seconds are allowed, and
    // the finish page is dealt with afterwards.
    for (int i = 0; i < 200 && platform::RegistryKey::keyExists(kProductKey); ++i)
        QThread::msleep(100);
    // Enter on the finish page (EndBtn) ends the program; it waits for the removal's end.
    for (int i = 0; i < 100 && removal.state() != QProcess::NotRunning; ++i) {
        xdotool({"windowfocus", rwid, "key", "Return"});
        removal.waitForFinished(300);
    }
    // By now the process has normally ended, and this just judges its exit. If it is still running
    // it gets one more second and is then killed.
    ASSERT_TRUE(endsWithin(removal, 1000))
        << "the removal did not end on the finish page: exit " << removal.exitStatus() << " " << removal.exitCode()
        << " " << removal.readAllStandardError().toStdString();

    EXPECT_FALSE(platform::RegistryKey::keyExists(kProductKey));
    EXPECT_FALSE(platform::RegistryKey::keyExists(kUninstallKey));
    // What may remain is the user's two files, the folders that hold them, and the Setup copy the
    // removal was running from.
    EXPECT_EQ(listing(base),
              (QStringList{"Tarnell", "Tarnell/KV-37m", "Tarnell/KV-37m/Data", "Tarnell/KV-37m/Data/2026-12-16.csv",
                           "Tarnell/KV-37m/Output", "Tarnell/KV-37m/Output/chart.pdf", "Tarnell/KV-37m/Setup"}));
    EXPECT_EQ(listing(programs), QStringList());
    EXPECT_EQ(listing(desktop), QStringList());
    // The runtime files in the system folder stay.
    EXPECT_EQ(listing(box.path("data/kv37m/system")), systemBefore);
    // Guards the comparison above: two empty lists would be equal as well, so the snapshot must be
    // shown to have held the four runtime files.
    EXPECT_EQ(systemBefore.size(), 4);
}

} // namespace
