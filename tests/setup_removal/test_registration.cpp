// Registry values, shortcuts and finish actions of an installation, in a temporary machine.
#include "core/finishactions.h"
#include "core/installpaths.h"
#include "core/registration.h"
#include "core/shortcuts.h"
#include "installfixture.h"
#include "platform/registry.h"
#include "platform/shelllink.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The two marker texts tell a missing key from a missing value in a failed comparison. No expected
// value in these tests equals either marker, so a failed read cannot pass as a match.
QString value(const char16_t *key, const char *name)
{
    platform::RegistryKey k;
    if (!k.open(QString::fromUtf16(key)))
        return QStringLiteral("<no key>");
    return k.readString(QString::fromLatin1(name)).value_or(QStringLiteral("<no value>"));
}

TEST(Registration, ValuesFollowTheInstallBase)
{
    struct Case {
        QString base, inst, root, setupCopy, program;
    };
    // The path style comes from the base string, not from the system running the test: a drive
    // letter gives backslashes and ".exe", a slash gives neither. "Inst" must end in exactly one
    // separator, so "C:\Program Files" gains one, while "D:\" and "/" already have theirs and must
    // not get a second.
    const Case cases[] = {
        {"C:\\Program Files", "C:\\Program Files\\", "C:\\Program Files\\Tarnell\\KV-37m",
         "C:\\Program Files\\Tarnell\\KV-37m\\Setup.exe", "C:\\Program Files\\Tarnell\\KV-37m\\KV-37m.exe"},
        {"D:\\", "D:\\", "D:\\Tarnell\\KV-37m", "D:\\Tarnell\\KV-37m\\Setup.exe", "D:\\Tarnell\\KV-37m\\KV-37m.exe"},
        {"/home/eva/Programs", "/home/eva/Programs/", "/home/eva/Programs/Tarnell/KV-37m",
         "/home/eva/Programs/Tarnell/KV-37m/Setup", "/home/eva/Programs/Tarnell/KV-37m/KV-37m"},
        {"/", "/", "/Tarnell/KV-37m", "/Tarnell/KV-37m/Setup", "/Tarnell/KV-37m/KV-37m"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        // A new machine for each case, because the product key is still there when a case ends and
        // would otherwise carry over into the next one.
        fixture::Machine m;
        EXPECT_EQ(setup::installRoot(c.base), c.root);
        EXPECT_EQ(setup::joinBase(c.root, setup::applicationFileName(setup::pathStyleOf(c.base))), c.program);
        ASSERT_TRUE(setup::registerInstallation(c.base));
        EXPECT_EQ(value(setup::kProductKey, "Inst"), c.inst);
        EXPECT_EQ(value(setup::kUninstallKey, "DisplayName"), QStringLiteral("КВ-37м связь"));
        // The uninstall command is quoted because the path may hold spaces: unquoted, "C:\Program
        // Files\..." could be split after "C:\Program". DisplayIcon below is the same path without
        // quotes.
        EXPECT_EQ(value(setup::kUninstallKey, "UninstallString"), '"' + c.setupCopy + '"');
        EXPECT_EQ(value(setup::kUninstallKey, "Publiser"), QStringLiteral("Tarnell"));
        EXPECT_EQ(value(setup::kUninstallKey, "DisplayIcon"), c.setupCopy);
        EXPECT_TRUE(setup::DeleteUninstallEntry());
        EXPECT_FALSE(platform::RegistryKey::keyExists(QString::fromUtf16(setup::kUninstallKey)));
        // Deleting the uninstall entry must leave the product key alone; the two keys are removed
        // by separate steps.
        EXPECT_TRUE(platform::RegistryKey::keyExists(QString::fromUtf16(setup::kProductKey)));
    }
}

TEST(Registration, BaseFormsThatNameNoAbsoluteFolder)
{
    // "C:" and "C:foo" depend on the current folder of that drive, "\foo" on the current drive,
    // and "~/" means the home folder only to a shell. Taking one of them as absolute would make
    // the install place depend on where Setup was started.
    for (const char *base : {"", "Program Files", "~/", "C:", "C:foo", "\\foo", "./x"})
        EXPECT_FALSE(setup::isAbsoluteBase(QString::fromUtf8(base))) << base;
    // A lower-case drive letter and a network share count as absolute, and a separator at the end
    // does no harm.
    for (const char *base : {"/", "/opt/", "C:\\", "d:\\Programs\\", "\\\\server\\share\\"})
        EXPECT_TRUE(setup::isAbsoluteBase(QString::fromUtf8(base))) << base;
}

// The install root holds characters that need quoting in a desktop entry's Exec line.
TEST(Shortcuts, MenuGroupDesktopLinkReadBackAndPassTheValidator)
{
    fixture::Machine m;
    // In an Exec line a percent sign starts a field code, and the dollar sign, backquote and
    // double quote need escaping even inside quotes. One folder name with all of them covers the
    // whole escaping path.
    const QString root = m.install(m.area() + "/Program Files 100% $HOME `x` \"q\"");
    const QString group = m.programs() + "/КВ-37м";
    struct Link {
        QString file, target, workingDir;
    };
    // Folder links name the folder itself as target and as working folder, both with a slash at
    // the end. Program links target the file and work in the root. "Drivers" is the menu name of
    // the VCP folder.
    const Link links[] = {
        {group + "/Data", root + "/Data/", root + "/Data/"},
        {group + "/Drivers", root + "/VCP/", root + "/VCP/"},
        {group + "/КВ-37м связь", root + "/KV-37m", root + "/"},
        {group + "/Uninstall/Uninstall", root + "/Setup", root + "/"},
        {m.desktop() + "/КВ-37м связь", root + "/KV-37m", root + "/"},
    };
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    for (const Link &l : links) {
        const QString file = platform::shellLinkPath(l.file);
        SCOPED_TRACE(file.toStdString());
        const auto info = platform::readShellLink(file);
        ASSERT_TRUE(info.has_value());
        // The target must come back exactly as the plain path, so the reader has to undo every
        // escape the writer added.
        EXPECT_EQ(info->target, l.target);
        EXPECT_EQ(info->workingDir, l.workingDir);
        EXPECT_TRUE(QFileInfo(file).permissions() & QFile::ExeOwner);
        // Without the validator the read-back checks above still run for every link, and the
        // missing tool is reported once after the loop instead of once per link.
        if (validator.isEmpty())
            continue;
        QProcess v;
        v.start(validator, {file});
        ASSERT_TRUE(v.waitForFinished());
        EXPECT_EQ(v.exitCode(), 0) << v.readAllStandardOutput().toStdString();
        // The text streamed into the check above is evaluated only when that check fails, so on a
        // pass the output is still unread here. Comparing it with nothing also catches warnings
        // that leave the exit code at 0.
        EXPECT_EQ(v.readAllStandardOutput(), QByteArray());
    }
    EXPECT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is missing";
}

TEST(Shortcuts, DesktopEntryStartsTheProgramDirectlyFromItsFolder)
{
    fixture::Machine m;
    const QString root = m.area() + "/Program Files/Tarnell/KV-37m";
    // Only the folder is made, not the program in it: creating the shortcut must not depend on the
    // target file being there.
    QDir().mkpath(root);
    ASSERT_TRUE(setup::createDesktopShortcut(m.desktop(), root));
    QFile f(platform::shellLinkPath(m.desktop() + "/КВ-37м связь"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The closing quote directly before the line end proves that no argument follows the program
    // and that no shell stands in front of it.
    EXPECT_TRUE(text.contains("Exec=\"" + root.toUtf8() + "/KV-37m\"\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Path=" + root.toUtf8() + "/\n"));
    EXPECT_TRUE(text.contains("Type=Application\n"));
    EXPECT_TRUE(text.contains("Icon=application-x-executable\n"));
}

// Links already at the names the shortcuts take: the menu group folder, an entry inside a real
// group, and the desktop entry. Each is replaced as the tree's files are, never written through:
// what they point at stays as it was.
TEST(Shortcuts, LinksAtTheGroupAndTheEntriesAreReplacedNeverWrittenThrough)
{
    // Two rounds are needed because a link in place of the group folder leaves no real folder in
    // which an entry could be a link. The desktop entry is a link in both rounds.
    for (const bool groupIsLink : {true, false}) {
        SCOPED_TRACE(groupIsLink ? "group folder a link" : "entries links");
        fixture::Machine m;
        const QString root = m.area() + "/Program Files/Tarnell/KV-37m";
        QDir().mkpath(root + "/Data");
        const QString elsewhere = m.area() + "/elsewhere";
        QDir().mkpath(elsewhere);
        // "Data.desktop" is also the file name of the menu's Data entry, so writing through a
        // linked group folder would overwrite it. "theirs.desktop" is the target of the desktop
        // link.
        for (const char *name : {"theirs.desktop", "Data.desktop"}) {
            QFile f(elsewhere + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("theirs");
        }
        const QString group = setup::menuGroupDir(m.programs());
        QDir().mkpath(m.programs());
        if (groupIsLink) {
            ASSERT_TRUE(QFile::link(elsewhere, group));
        } else {
            QDir().mkpath(group);
            ASSERT_TRUE(QFile::link(elsewhere + "/Data.desktop", platform::shellLinkPath(group + "/Data")));
        }
        const QString desktop = setup::desktopLinkFile(m.desktop());
        QDir().mkpath(m.desktop());
        ASSERT_TRUE(QFile::link(elsewhere + "/theirs.desktop", desktop));

        // The group comes first, since the uninstall entry goes into a folder below it; a link at
        // the group's name has to be replaced before anything is written there.
        setup::createStartMenuGroup(m.programs(), root);
        setup::createUninstallShortcut(m.programs(), root);
        EXPECT_TRUE(setup::createDesktopShortcut(m.desktop(), root));

        // isDir() follows links and would also be true for a link to a folder, so the link check
        // is what proves the replacement.
        EXPECT_FALSE(QFileInfo(group).isSymLink());
        EXPECT_TRUE(QFileInfo(group).isDir());
        for (const QString &entry :
             {group + "/Data", group + "/Drivers", group + "/КВ-37м связь", group + "/Uninstall/Uninstall"}) {
            const QString file = platform::shellLinkPath(entry);
            EXPECT_FALSE(QFileInfo(file).isSymLink()) << qPrintable(file);
            EXPECT_TRUE(platform::readShellLink(file).has_value()) << qPrintable(file);
        }
        EXPECT_FALSE(QFileInfo(desktop).isSymLink());
        const auto info = platform::readShellLink(desktop);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->target, root + "/KV-37m");
        // The names catch entries added through a link, such as a Drivers entry; the contents read
        // below catch files overwritten through one.
        EXPECT_EQ(fixture::contents(elsewhere), (QStringList{"Data.desktop", "theirs.desktop"}));
        for (const char *name : {"theirs.desktop", "Data.desktop"}) {
            QFile f(elsewhere + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "theirs") << name;
        }
        // Taking the group back removes only what the installer made there.
        setup::removeStartMenuGroup(m.programs());
        EXPECT_FALSE(QFileInfo::exists(group));
    }
}

// Waits for a file a detached program writes; a wait for an event, not a measurement.
QByteArray waitForFile(const QString &path)
{
    // The 20 seconds are only an upper limit, as the file is looked for every 20 ms. On a timeout
    // the result is empty, which fails the caller's comparison.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
        QThread::msleep(20);
    }
    return {};
}

TEST(FinishActions, RunInTheirOrderAndOnlyWhenTicked)
{
    struct Case {
        setup::FinishChoices choices;
        bool link, started, opened;
    };
    // The ticks stand in the order desktop link, program start, manual, and the three results
    // follow the same order.
    const Case cases[] = {
        {{false, false, false}, false, false, false},
        {{true, false, false}, true, false, false},
        {{true, true, true}, true, true, true},
    };
    for (const Case &c : cases) {
        fixture::Machine m;
        // A root with spaces; the program notes its working folder and whether the desktop link was there.
        const QString root = m.area() + "/Program Files/Tarnell/KV-37m";
        const QString link = platform::shellLinkPath(m.desktop() + "/КВ-37м связь");
        QDir().mkpath(root);
        QFile program(root + "/KV-37m");
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        // The output goes to a temporary name and is then renamed, so the waiting test cannot read
        // half of it. Both names are relative, so "started" turns up in the root only if the
        // program was started with the root as its working folder.
        program.write(QStringLiteral("#!/bin/sh\n{ pwd; test -e \"%1\" && echo link; } > started.tmp\n"
                                     "mv started.tmp started\n")
                          .arg(link)
                          .toUtf8());
        // The script must be closed before it is started: closing writes out the buffered text,
        // and Linux refuses to execute a file that is still open for writing.
        program.close();
        program.setPermissions(program.permissions() | QFile::ExeOwner);

        QStringList opened;
        // The callback takes the place of the document viewer and only notes the path.
        setup::runFinishActions(c.choices, m.desktop(), root, [&](const QString &doc) {
            opened << doc;
            return true;
        });
        EXPECT_EQ(QFileInfo::exists(link), c.link);
        // The manual is never created in this root, so the path is handed on without a check that
        // the file is there.
        EXPECT_EQ(opened, c.opened ? QStringList{root + "/Program manual.pdf"} : QStringList());
        if (!c.started) {
            EXPECT_FALSE(QFileInfo::exists(root + "/started"));
            continue;
        }
        // The second line is printed only if the desktop link already existed when the program
        // ran, which proves that the link is made before the program is started.
        EXPECT_EQ(waitForFile(root + "/started"), root.toUtf8() + "\nlink\n");
    }
}

} // namespace
