// Removal of an installation in a temporary machine: what goes, what stays, what is shown, and that
// nothing outside the install root is touched whatever "Inst" says.
#include "core/installpaths.h"
#include "core/registration.h"
#include "core/removal.h"
#include "core/shortcuts.h"
#include "installfixture.h"
#include "platform/registry.h"
#include "platform/shelllink.h"
#include "setup/scratchmount.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Records what the wizard would show instead of showing and sleeping.
struct Recorder {
    QStringList texts;
    // The plain sum of all steps, which may pass the bar's maximum; only bar is clamped.
    int steps = 0;
    int bar = 0; // as the progress bar holds it
    int pausedMs = 0;
    int entryPauses = 0;
    // The three callbacks hold a pointer to this Recorder, so it must outlive the view and stay
    // where it is while a removal runs.
    setup::RemovalView view()
    {
        return {[this](const QString &t) { texts << t; },
                [this](int n) {
                    steps += n;
                    bar = setup::clampedProgress(bar, n, setup::kRemovalProgressMaximum);
                },
                [this](int ms) {
                    pausedMs += ms;
                    // The comparison adds 0 or 1, so this counts the pauses of exactly the
                    // per-entry length; longer pauses go only into pausedMs.
                    entryPauses += ms == setup::kRemoveTreePauseMs;
                }};
    }
    // Entries shown anywhere below folder.
    int entriesBelow(const QString &folder) const
    {
        // The slash at the end keeps the folder's own line, and folders whose names merely start
        // the same, out of the count.
        const QString prefix = QStringLiteral("Удаление: ") + folder + "/";
        return int(std::count_if(texts.begin(), texts.end(), [&](const QString &t) { return t.startsWith(prefix); }));
    }
};

bool productKeyExists()
{
    return platform::RegistryKey::keyExists(QString::fromUtf16(setup::kProductKey));
}

bool uninstallEntryExists()
{
    return platform::RegistryKey::keyExists(QString::fromUtf16(setup::kUninstallKey));
}

// Drops every path below (and including) prefix from a listing.
std::map<QString, QString> without(std::map<QString, QString> l, const QStringList &prefixes)
{
    std::erase_if(l, [&](const auto &e) {
        // The slash in the comparison matters: dropping "home/Desktop" must not also drop a
        // neighbour such as "home/Desktop2".
        return std::any_of(prefixes.begin(), prefixes.end(),
                           [&](const QString &p) { return e.first == p || e.first.startsWith(p + "/"); });
    });
    return l;
}

// The whole temporary area but the install root and the two shortcut folders, whose contents go.
std::map<QString, QString> outsideTheRoot(const fixture::Machine &m)
{
    // The prefixes are relative to the area, as the listing's keys are, so a test using this has
    // to install below "Program Files". The Tarnell folder above the root stays in the comparison
    // and therefore has to survive a removal.
    return without(fixture::listing(m.area()),
                   {"Program Files/Tarnell/KV-37m", "home/Desktop", "home/.local/share/applications"});
}

void write(const QString &path, const QByteArray &bytes)
{
    // Missing parent folders are made first. A failed ASSERT below leaves only this helper, which
    // is why it returns void; the calling test is marked as failed but goes on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

TEST(Removal, CompleteTreeLeavesWhatTheUserKeepsAndOnlyTheInstalledCopyOfSetupWhenItRuns)
{
    struct Case {
        const char *name;
        bool runFromInstalledCopy;
    };
    for (const Case c : {Case{"from the installed copy", true}, Case{"from another copy", false}}) {
        SCOPED_TRACE(c.name);
        fixture::Machine m;
        ASSERT_TRUE(m.valid());
        const QString base = m.area() + "/Program Files";
        const QString root = m.install(base);
        // Files the user would have made: one directly in Data and one in a subfolder of Output,
        // to show that whole subtrees are kept.
        write(root + "/Data/2026-01-05.csv", "12:00:00;1,00\r\n");
        write(root + "/Output/reports/chart.bmp", "BM");
        const QString otherCopy = m.area() + "/Downloads/Setup";
        write(otherCopy, "installer");
        // Taken after the last file is written and before the removal, so that any difference
        // later comes from the removal. It includes the copy of Setup in Downloads.
        const auto outsideBefore = outsideTheRoot(m);
        // The third field is the path of the running Setup. If it is the copy in the root, that
        // file stays; if Setup runs from elsewhere, the root's copy goes with the rest.
        setup::RemovalContext ctx{m.desktop(), m.programs(), c.runFromInstalledCopy ? root + "/Setup" : otherCopy};
        Recorder rec;
        const setup::RemovalReport report = setup::RemoveInstallation(ctx, rec.view());

        EXPECT_TRUE(report.ok);
        EXPECT_TRUE(setup::removalMessages(report).isEmpty());
        EXPECT_EQ(report.notRemoved, QStringList());
        EXPECT_FALSE(report.keyLeft);
        QStringList kept = {"Data", "Data/2026-01-05.csv", "Output", "Output/reports", "Output/reports/chart.bmp"};
        if (c.runFromInstalledCopy)
            kept << "Setup";
        kept.sort();
        EXPECT_EQ(fixture::contents(root), kept);
        EXPECT_TRUE(QFileInfo(base + "/Tarnell").isDir());
        EXPECT_EQ(fixture::contents(m.desktop()), QStringList());
        EXPECT_EQ(fixture::contents(m.programs()), QStringList());
        EXPECT_EQ(outsideTheRoot(m), outsideBefore);

        // Registry: the product key goes here, the uninstall entry with its own call.
        EXPECT_FALSE(productKeyExists());
        // RemoveInstallation leaves the uninstall entry alone, so it must still be there until the
        // call below.
        EXPECT_TRUE(uninstallEntryExists());
        EXPECT_TRUE(setup::DeleteUninstallEntry());
        EXPECT_FALSE(uninstallEntryExists());

        // Entries shown: "." and ".." count, as every entry of the listing does.
        EXPECT_EQ(rec.entriesBelow(root + "/bpl"), 6);
        EXPECT_EQ(rec.entriesBelow(root + "/VCP"), 131);
        // The 9 are "." and "..", the entries Data, Drivers and the program, and the Uninstall
        // folder (6 so far), then ".", ".." and the link inside Uninstall.
        EXPECT_EQ(rec.entriesBelow(m.programs()), 9);
        EXPECT_EQ(rec.entryPauses, 6 + 131 + 9);
        // One step for each of the 146 entries shown (6 + 131 + 9), plus the 28 steps a removal
        // makes whatever it finds.
        EXPECT_EQ(rec.steps, 174);
        EXPECT_EQ(rec.bar, 150); // more steps than the bar holds: it stays full
        // 146 entries at 20 ms make 2920 ms, and the three longer pauses add 1500, so the page
        // takes 4420 ms.
        EXPECT_EQ(rec.pausedMs, 146 * 20 + 250 + 1000 + 250);
        EXPECT_EQ(rec.texts.first(), QStringLiteral("Удаление: ") + root + "/bpl/.");
        EXPECT_TRUE(rec.texts.contains(QStringLiteral("Поиск ярлыков...")));
        EXPECT_TRUE(rec.texts.contains(QStringLiteral("Удаление: ") + m.programs() + "/КВ-37м/Uninstall/" +
                                       platform::shellLinkPath("Uninstall")));
        EXPECT_EQ(rec.texts.last(), QStringLiteral("Удаление ключей ПО из системного реестра..."));
    }
}

TEST(Removal, VariationsInsideTheTreeKeepTheirFoldersAndNeverReachOutside)
{
    struct Case {
        const char *name;
        std::function<void(const QString &root, const QString &outside)> prepare;
        // Kept and not removed are separate lists because a folder can stay without being
        // reported: the case with the dotted folder name keeps four paths and names none.
        QStringList kept;       // below the root, besides Data, Output and Setup
        QStringList notRemoved; // what the finish page names as not removed
    };
    const Case cases[] = {
        {"read-only file in VCP",
         [](const QString &root, const QString &) {
             // On Linux deleting a file needs write permission on its folder, not on the file, so
             // the system itself would let this one go. The removal has to respect the read-only
             // state on its own.
             QFile::setPermissions(root + "/VCP/Win/X64/amd64/ftlang.dll", QFile::ReadOwner | QFile::ReadGroup);
         },
         {"VCP", "VCP/Win", "VCP/Win/X64", "VCP/Win/X64/amd64", "VCP/Win/X64/amd64/ftlang.dll"},
         // The file first, then each folder it keeps, from the inside out.
         {"VCP/Win/X64/amd64/ftlang.dll", "VCP/Win/X64/amd64", "VCP/Win/X64", "VCP/Win", "VCP"}},
        {"folder named with a dot",
         [](const QString &root, const QString &) { write(root + "/VCP/Lin/v1.2/notes.txt", "kept"); },
         {"VCP", "VCP/Lin", "VCP/Lin/v1.2", "VCP/Lin/v1.2/notes.txt"},
         {}},
        {"links to a folder and a file outside, and bpl itself a link",
         [](const QString &root, const QString &outside) {
             // The links themselves must go while their targets stay. Following this one into the
             // outside folder would delete files that do not belong to the installation.
             QFile::link(outside, root + "/VCP/Win/X86/elsewhere");
             QFile::link(outside + "/keep.txt", root + "/VCP/Lin/keep.txt");
             // The real bpl has to go first, because a link cannot be made at a name that is
             // taken.
             QDir(root + "/bpl").removeRecursively();
             QFile::link(outside, root + "/bpl");
         },
         {},
         {}},
        {"links into Data",
         [](const QString &root, const QString &) {
             // A link from a folder that is removed into one that is kept: following it would
             // delete the user's measurements from inside the tree.
             QFile::link(root + "/Data", root + "/VCP/data");
             QFile::remove(root + "/Config.ini");
             QFile::link(root + "/Data/2026-01-05.csv", root + "/Config.ini");
         },
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixture::Machine m;
        const QString base = m.area() + "/Program Files";
        const QString root = m.install(base);
        const QString outside = m.area() + "/outside";
        write(outside + "/keep.txt", "outside");
        write(outside + "/deeper/keep2.txt", "outside");
        write(root + "/Data/2026-01-05.csv", "12:00:00;1,00\r\n");
        // The preparation runs before both snapshots, so its own changes are part of the expected
        // state.
        c.prepare(root, outside);
        const auto before = outsideTheRoot(m);
        const auto dataBefore = fixture::listing(root + "/Data");

        Recorder rec;
        const auto report = setup::RemoveInstallation({m.desktop(), m.programs(), root + "/Setup"}, rec.view());
        EXPECT_TRUE(report.ok);
        // The lists are compared in order, so the sequence of the report is checked as well as its
        // contents.
        EXPECT_EQ(report.notRemoved, c.notRemoved);
        // ok and complete() differ: a read-only file makes the removal incomplete, yet ok stays
        // true.
        EXPECT_EQ(report.complete(), c.notRemoved.isEmpty());
        QStringList kept = c.kept;
        kept << "Data"
             << "Data/2026-01-05.csv"
             << "Output"
             << "Setup";
        // contents() is compared as a sorted list, while the names here were appended in another
        // order, for example "VCP" before "Data".
        kept.sort();
        EXPECT_EQ(fixture::contents(root), kept);
        EXPECT_EQ(fixture::listing(root + "/Data"), dataBefore);
        EXPECT_EQ(outsideTheRoot(m), before);
        EXPECT_FALSE(productKeyExists());
    }
}

TEST(Removal, InstThatNamesNoInstallTreeRemovesNoFileButTheLinksAndTheRegistryEntries)
{
    struct Case {
        const char *name;
        // A function rather than a text, because some values need the area's path, which is known
        // only once the machine exists.
        std::function<QString(const fixture::Machine &, const QString &base)> inst;
    };
    const Case cases[] = {
        {"empty", [](const auto &, const QString &) { return QString(); }},
        {"file system root", [](const auto &, const QString &) { return QStringLiteral("/"); }},
        {"home folder", [](const fixture::Machine &m, const QString &) { return m.home() + "/"; }},
        {"relative path", [](const auto &, const QString &) { return QStringLiteral("Program Files/"); }},
        {"tilde", [](const auto &, const QString &) { return QStringLiteral("~/"); }},
        {"dot-dot segments",
         [](const fixture::Machine &m, const QString &) { return m.home() + "/../Program Files/"; }},
        {"Windows form on this system",
         [](const auto &, const QString &) { return QStringLiteral("C:\\Program Files\\"); }},
        {"Tarnell is a link to the real tree",
         [](const fixture::Machine &m, const QString &base) {
             // Here "Inst" has a plain absolute form, and the real tree can be reached below it,
             // but only through a link. It must be refused all the same.
             QDir().mkpath(m.area() + "/linked");
             QFile::link(base + "/Tarnell", m.area() + "/linked/Tarnell");
             return m.area() + "/linked/";
         }},
    };
    // The case with "/" points the removal at /Tarnell/KV-37m. If a real tree were there, the test
    // itself could delete it, so this is checked before any case runs.
    ASSERT_FALSE(QFileInfo::exists("/Tarnell")) << "this machine has an install tree at /";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixture::Machine m;
        const QString base = m.area() + "/Program Files";
        m.install(base);
        write(m.desktop() + "/" + platform::shellLinkPath("KV-37m connect"), "old link");
        // This must come after install(), which registers the real base; the tree is then on disk
        // but no longer named by the registry.
        fixture::Machine::setInst(c.inst(m, base));
        // Relative forms would resolve against the current folder: make it the one above the tree.
        const QString cwd = QDir::currentPath();
        // With an empty "Inst" a plain join would give "Tarnell/KV-37m", which from this folder is
        // the real tree, so a removal that accepted relative paths would be caught.
        QDir::setCurrent(base);
        const auto before = fixture::listing(m.area());

        Recorder rec;
        const auto report = setup::RemoveInstallation({m.desktop(), m.programs(), m.area() + "/Setup"}, rec.view());
        // The old current folder is restored before the machine goes away, or the process would be
        // left standing in a deleted folder.
        QDir::setCurrent(cwd);

        // The links at their fixed names go, tree or no tree; nothing else anywhere changes.
        const QStringList linkFolders{"home/Desktop", "home/.local/share/applications"};
        // Unlike outsideTheRoot(), this comparison includes the install tree, so every file in it
        // must be unchanged.
        EXPECT_EQ(without(fixture::listing(m.area()), linkFolders), without(before, linkFolders));
        EXPECT_EQ(fixture::contents(m.desktop()), QStringList());
        EXPECT_EQ(fixture::contents(m.programs()), QStringList());
        // Finding no tree is not an error: ok stays true and the message only says that no tree
        // was found.
        EXPECT_FALSE(report.treeFound);
        EXPECT_TRUE(report.ok);
        EXPECT_EQ(setup::removalMessages(report), QStringList{QString::fromUtf16(setup::kNoInstallTreeMessage)});
        EXPECT_FALSE(productKeyExists());
        // The old desktop link written above is removed too but adds no step of its own.
        EXPECT_EQ(rec.steps, 28 + 9); // the menu group's entries and the fixed 4 and 24
    }
}

TEST(Removal, ProductKeyDeletedByOthersAfterStartIsMadeAndDeletedAgainWithoutMessage)
{
    fixture::Machine m;
    const QString root = m.install(m.area() + "/Program Files");
    // A missing key is not the same as a key with an empty "Inst": the latter gives the message
    // that no tree was found, while this case ends without any message.
    ASSERT_TRUE(platform::RegistryKey::deleteKey(QString::fromUtf16(setup::kProductKey)));
    const auto before = fixture::listing(m.area());

    Recorder rec;
    const auto report = setup::RemoveInstallation({m.desktop(), m.programs(), root + "/Setup"}, rec.view());
    EXPECT_TRUE(report.ok);
    EXPECT_TRUE(setup::removalMessages(report).isEmpty());
    EXPECT_FALSE(productKeyExists());
    // Without "Inst" no file of the tree is touched; the links at their fixed names go.
    const QStringList linkFolders{"home/Desktop", "home/.local/share/applications"};
    EXPECT_EQ(without(fixture::listing(m.area()), linkFolders), without(before, linkFolders));
    EXPECT_EQ(fixture::contents(m.desktop()), QStringList());
    EXPECT_EQ(fixture::contents(m.programs()), QStringList());
}

TEST(Removal, OldDesktopLinkAndOldMenuFolderGoWhenPresent)
{
    fixture::Machine m;
    const QString root = m.install(m.area() + "/Program Files");
    write(m.desktop() + "/" + platform::shellLinkPath("KV-37m connect"), "old link");
    write(m.programs() + "/KV-37m/" + platform::shellLinkPath("KV-37m connect"), "old link");
    // A link of another program in the same folder must stay, since links are removed by name and
    // the desktop is not emptied.
    write(m.desktop() + "/" + platform::shellLinkPath("Другая программа"), "not ours");

    Recorder rec;
    const auto report = setup::RemoveInstallation({m.desktop(), m.programs(), root + "/Setup"}, rec.view());
    EXPECT_TRUE(report.ok);
    EXPECT_EQ(fixture::contents(m.desktop()), QStringList{platform::shellLinkPath("Другая программа")});
    EXPECT_EQ(fixture::contents(m.programs()), QStringList());
    // The 3 extra steps are ".", ".." and the one link in the old menu folder; the old desktop
    // link adds none.
    EXPECT_EQ(rec.steps, 174 + 3);
}

// The wizard's pause lets timers run (the animation plays) while it waits.
TEST(Removal, WindowPauseKeepsTimersRunning)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // A timer with interval 0 fires on every pass of the event loop. A pause that only slept would
    // run no loop and leave ticks at 0.
    timer.start(0);
    setup::windowPause()(setup::kRemoveTreePauseMs);
    EXPECT_GT(ticks, 0);
}

TEST(Removal, ProductKeyThatCannotBeOpenedGivesTheErrorMessageAndRemovesNoFile)
{
    fixture::Machine m;
    const QString root = m.install(m.area() + "/Program Files");
    write(m.area() + "/not-a-folder", "x"); // a store below a plain file can be neither read nor made
    // Switched only after install(), so the tree and its shortcuts are complete and only the
    // removal meets the store that cannot be opened.
    qputenv("KV_REGISTRY_FILE", (m.area() + "/not-a-folder/registry.reg").toUtf8());
    const auto before = fixture::listing(m.area());

    Recorder rec;
    const auto report = setup::RemoveInstallation({m.desktop(), m.programs(), root + "/Setup"}, rec.view());
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(setup::removalMessages(report), QStringList{QString::fromUtf16(setup::kRemovalErrorsMessage)});
    // The whole area is compared, shortcuts included: when the key does not open, even the links
    // stay, unlike the case where "Inst" names no tree.
    EXPECT_EQ(fixture::listing(m.area()), before);
    // These are the fixed steps alone; the 9 for the menu group are absent because its entries are
    // not visited.
    EXPECT_EQ(rec.steps, 28); // the page still runs to its end
}

// A registry store that cannot be written: the product key does not open for writing, so nothing
// is removed, and the messages say only that the removal failed, nothing about the folder.
TEST(Removal, RegistryThatCannotBeWrittenRemovesNothingAndSaysOnlyThat)
{
    fixture::Machine m;
    const QString root = m.install(m.area() + "/Program Files");
    // A mount is used rather than permission bits because root, which mounting needs, is not held
    // back by them. Locals are destroyed in reverse order, so store goes before the machine whose
    // area holds its mount point.
    ScratchMount store(m.area() + "/store", QStringLiteral("1m"));
    if (!store.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    // The copy has to be made while the mount is still writable. It gives the removal a product
    // key that can be read but not changed, whereas the test above has no readable store at all.
    ASSERT_TRUE(QFile::copy(platform::RegistryKey::storePath(), store.path("registry.reg")));
    qputenv("KV_REGISTRY_FILE", store.path("registry.reg").toUtf8());
    ASSERT_TRUE(store.makeReadOnly());
    // Taken after mounting, because the mount adds the store folder and its file to the area.
    const auto before = fixture::listing(m.area());

    Recorder rec;
    const auto report = setup::RemoveInstallation({m.desktop(), m.programs(), root + "/Setup"}, rec.view());
    EXPECT_FALSE(report.ok);
    EXPECT_FALSE(report.keyOpened);
    EXPECT_EQ(setup::removalMessages(report), QStringList{QString::fromUtf16(setup::kRemovalErrorsMessage)});
    EXPECT_EQ(fixture::listing(m.area()), before);
    EXPECT_TRUE(productKeyExists());
}

} // namespace
