// The installer's wizard through its real widgets: modes, pages and buttons, the free-space
// test, a drive that cannot be opened, the summary.
#include "core/shortcuts.h"
#include "memorypayload.h"
#include "sandbox.h"
#include "scratchmount.h"
#include "widgets/form1.h"

#include <QApplication>
#include <QDirIterator>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace setup;

namespace {

const QString kShellFolders = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");

// Each test builds a services table with services(), replaces the functions it wants to watch,
// then calls start(), which hands the table to a real form and shows it. The test then clicks,
// presses keys and compares widget text, page index and recorded calls. The lambdas in the table
// capture this fixture, so a field changed after start() takes effect at the wizard's next query.
class Wizard : public ::testing::Test {
protected:
    // Declared first because the initializers of driveA, driveB and base below call into it, and
    // members are initialized in declaration order. It is also destroyed last, after the form.
    Sandbox box;
    MemoryPayload payload;
    QString driveA = box.mkdir("driveA");
    QString driveB = box.mkdir("driveB");
    // Lies inside driveA, so driveOf in services() answers driveA for it.
    QString base = box.mkdir("driveA/Program Files");
    // Answer for every free-space query, whatever the path. An empty optional means the space
    // could not be determined; the threshold test expects that to be handled like too little
    // space.
    std::optional<quint64> free = 100ull * 1024 * 1024;
    // Roots listed here make driveReady answer false, so a test can make a drive fail and recover
    // while the form is open.
    QStringList unreadyDrives;
    QList<int> pauses;
    // Background of the drive box sampled at each pause, index for index with pauses once the form
    // exists. This makes a blink checkable that is over by the time the key press returns.
    QList<QColor> blink;
    int surveyCalls = 0;
    // Declared last, so it is destroyed first, while the payload pointer and the fields captured
    // by its services are still alive.
    std::unique_ptr<TForm1> form;

    void SetUp() override
    {
        // Has to be in the registry before start(): the wizard takes its base folder from here.
        // Tests that need another base overwrite the value before they call start().
        Sandbox::setValue(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"),
                          QStringLiteral("ProgramFilesDir"), base);
        box.mkdir("data/applications");
    }
    // Returns a new table by value, so what one test or loop pass replaces does not carry over
    // into the next.
    SetupServices services()
    {
        SetupServices s;
        s.availableBytes = [this](const QString &) { return free; };
        s.driveRoots = [this] { return QStringList{driveA, driveB}; };
        // Anything not under driveB counts as driveA, which includes paths that lie on neither.
        s.driveOf = [this](const QString &p) { return p.startsWith(driveB) ? driveB : driveA; };
        s.driveReady = [this](const QString &r) { return !unreadyDrives.contains(r); };
        s.systemDirectory = [this] { return box.mkdir("system"); };
        // An empty version leaves the summary to name the system by the release name below; the
        // summary test expects "Debian GNU/Linux 12 (bookworm)" as its last line.
        s.survey.osVersion = [this] {
            ++surveyCalls;
            return std::optional<platform::OsVersion>();
        };
        s.survey.osReleaseName = [this] {
            ++surveyCalls;
            return QStringLiteral("Debian GNU/Linux 12 (bookworm)");
        };
        // 2047 * 1048576 = 2146435072 bytes, which the summary must turn back into "2047 МБ".
        s.survey.totalMemory = [this] {
            ++surveyCalls;
            return quint64(2047) * 1048576;
        };
        s.survey.displayModes = [this] {
            ++surveyCalls;
            return std::vector<platform::DisplayMode>{{1024, 768, 32}, {1280, 1024, 16}};
        };
        // Records the wait instead of sleeping, so a run takes no real time. Events are still
        // processed, as they would be during a real wait. The check on form is needed because a
        // pause may come while the first form is still being constructed, before the pointer is
        // assigned.
        s.pause = [this](int ms) {
            pauses << ms;
            if (form)
                blink << form->InstallDriveComboBox->background();
            QCoreApplication::processEvents();
        };
        s.ownProgramFile = QCoreApplication::applicationFilePath();
        // A plain pointer without ownership: the payload has to live as long as the form that
        // reads it.
        s.payload = &payload;
        return s;
    }
    // The ASSERT macros return from this function alone, not from the test that called it, so
    // after a failed start the test goes on with whatever form holds. Waiting for the window to be
    // exposed matters because the tests send mouse clicks by widget geometry.
    void start(SetupServices s)
    {
        // The new form is fully constructed before the assignment destroys the old one. In tests
        // that start in a loop, form therefore still points to the previous window during
        // construction.
        form = std::make_unique<TForm1>(std::move(s));
        ASSERT_TRUE(form->startSequence());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void start() { start(services()); }
    // Gives the page's controls as one comparable string, such as "StepBackwardBtn
    // StepForwardBtn(Установить)". Only the forward button carries its caption, because the same
    // button reads "Далее >", "Установить" or "Готово" depending on the page. isVisibleTo asks
    // about visibility relative to the form, so the result does not depend on the form itself
    // being on screen.
    QString visibleButtons() const
    {
        QStringList out;
        // The order of this list is the order of names in the result, and expected strings have to
        // follow it. The casts give the braced list a single element type, without which it could
        // not be deduced.
        for (QWidget *w : {static_cast<QWidget *>(form->StepBackwardBtn), static_cast<QWidget *>(form->ExitBtn),
                           static_cast<QWidget *>(form->StepForwardBtn), static_cast<QWidget *>(form->RemoveBtn),
                           static_cast<QWidget *>(form->EndBtn), static_cast<QWidget *>(form->FilenamesLabel)})
            if (w->isVisibleTo(form.get()))
                out << w->objectName() + (qobject_cast<QPushButton *>(w) && w->objectName() == "StepForwardBtn"
                                              ? "(" + qobject_cast<QPushButton *>(w)->text() + ")"
                                              : QString());
        return out.join(' ');
    }
};

TEST_F(Wizard, ProductKeyStartsInRemovalModeWithoutASurvey)
{
    // Writing this value creates the product key, and its presence is what switches the wizard to
    // removal. Tests that leave the key out start in install mode.
    Sandbox::setValue(QStringLiteral("\\SOFTWARE\\KV37"), QStringLiteral("Inst"), base + "/");
    start();
    EXPECT_TRUE(form->removalMode());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Удаление ПО «КВ-37м связь»"));
    EXPECT_EQ(visibleButtons(), QStringLiteral("ExitBtn RemoveBtn"));
    EXPECT_FALSE(form->Memo1->isVisibleTo(form.get()));
    EXPECT_EQ(
        form->InstructionsLabel->text(),
        QStringLiteral("ПО «КВ-37м связь» уже установлено на данном компьютере.\n\nХотите удалить ПО «КВ-37м связь»?"));
    // The counters prove that no survey function was even called; an empty summary alone could
    // also come from a survey whose result was dropped.
    EXPECT_EQ(surveyCalls, 0);
    EXPECT_TRUE(form->SystemSummary.isEmpty());
    // The shortcut folders must be resolved in removal mode too, since the removal hook receives
    // them in its context.
    EXPECT_EQ(form->CommonDesktopDir, box.path("home/Desktop"));
    EXPECT_EQ(form->CommonProgramsDir, box.path("data/applications"));
}

TEST_F(Wizard, RemovalRunsItsHookAndReportsAFailureInAMessageAndOnTheFinishPage)
{
    Sandbox::setValue(QStringLiteral("\\SOFTWARE\\KV37"), QStringLiteral("Inst"), base + "/");
    SetupServices s = services();
    QStringList calls;
    int pageDuring = -1;
    // Replaces the real removal. It reads the page index from inside the call, because the
    // progress page is gone again when the click returns, and it uses the view to show that the
    // hook can drive the page while it runs.
    s.removalHooks.removeInstallation = [&](const RemovalView &view, const RemovalContext &context) {
        calls << "remove " + context.commonDesktopDir + " " + context.commonProgramsDir;
        pageDuring = form->StepControl->currentIndex();
        view.show(QStringLiteral("Поиск ярлыков..."));
        view.advance(1);
        return RemovalReport{}; // the product key could not be opened: nothing removed
    };
    // Called even though the removal before it reported nothing removed; the expected call list
    // below pins both the call and its place after "remove".
    s.removalHooks.deleteUninstallEntry = [&] {
        calls << "entry";
        return true;
    };
    start(std::move(s));
    QString message;
    // Armed before the click because the click does not return until the modal message box is
    // closed; the box's own event loop fires the timer. It fires once, so it answers a single box.
    // The local name box hides the fixture's sandbox inside this handler.
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            message = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    QTest::mouseClick(form->RemoveBtn, Qt::LeftButton);
    EXPECT_EQ(message, QStringLiteral("При удалении программного обеспечения «КВ-37м связь» обнаружились ошибки, "
                                      "которые были устранены."));
    EXPECT_EQ(calls, (QStringList{"remove " + form->CommonDesktopDir + " " + form->CommonProgramsDir, "entry"}));
    EXPECT_EQ(pageDuring, 2);
    EXPECT_EQ(form->StepControl->tabText(2), QStringLiteral("Удаление..."));
    EXPECT_EQ(form->FilesProgressBar->maximum(), 150);
    EXPECT_EQ(form->StepControl->currentIndex(), 3);
    // The finish page of a removal keeps the forward button, captioned "Готово", beside EndBtn,
    // whereas an install ends with EndBtn alone.
    EXPECT_EQ(visibleButtons(), QStringLiteral("StepForwardBtn(Готово) EndBtn"));
    EXPECT_FALSE(form->CheckBox1->isVisibleTo(form.get()));
    // An empty report must be worded as "not removed", with the reason and what to do next, and
    // not as a partial removal.
    EXPECT_EQ(form->FinalLabel->text(),
              QStringLiteral("ПО «КВ-37м связь» не удалено: изменить сведения об установке в системном реестре не "
                             "удалось, поэтому файлы и ярлыки оставлены на месте.\n\nУстраните причину и запустите "
                             "удаление снова."));
    EXPECT_EQ(form->FinalLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QTest::keyClick(form->EndBtn, Qt::Key_Space);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Wizard, RemovalOfATreeThatIsNotThereSaysSoAndDeletesTheKeys)
{
    // The folder "gone" is never created, so the product key exists while the tree it points to
    // does not.
    Sandbox::setValue(QStringLiteral("\\SOFTWARE\\KV37"), QStringLiteral("Inst"), box.path("gone") + "/");
    Sandbox::setValue(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KV37"),
                      QStringLiteral("DisplayName"), QStringLiteral("КВ-37м связь"));
    SetupServices s = services();
    // The real services are built just to borrow their deletion of the uninstall entry; the rest
    // of the table stays with the test's own functions.
    const SetupServices machine = SetupServices::system();
    // Takes the view by value so that its pause can be replaced on the copy; the real removal then
    // runs at full speed against the sandbox.
    s.removalHooks.removeInstallation = [](RemovalView view, const RemovalContext &context) {
        view.pause = [](int) {};
        return RemoveInstallation(context, view);
    };
    s.removalHooks.deleteUninstallEntry = machine.removalHooks.deleteUninstallEntry;
    start(std::move(s));
    QStringList messages;
    // A repeating timer, unlike a single shot, also answers a second or third box. An unexpected
    // box therefore ends up in the list and fails the comparison instead of blocking the test for
    // good.
    QTimer answer; // every message box of the run is read and answered with Enter
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            messages << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    answer.start(10);
    QTest::mouseClick(form->RemoveBtn, Qt::LeftButton);
    answer.stop();
    EXPECT_EQ(messages, QStringList{QString::fromUtf16(kNoInstallTreeMessage)});
    // With no tree to delete, both registry keys must still go; a remaining product key would open
    // the wizard in removal mode again at the next start.
    EXPECT_FALSE(platform::RegistryKey::keyExists(QStringLiteral("\\SOFTWARE\\KV37")));
    EXPECT_FALSE(platform::RegistryKey::keyExists(
        QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KV37")));
    EXPECT_EQ(form->FilesProgressBar->value(), 28); // the fixed 4 and 24
    EXPECT_EQ(visibleButtons(), QStringLiteral("StepForwardBtn(Готово) EndBtn"));
    // The finish page says what the message said, no success: no file of the program was removed.
    EXPECT_EQ(form->FinalLabel->text(), QString::fromUtf16(kNoInstallTreeMessage));
    EXPECT_FALSE(form->FinalLabel->text().contains(QStringLiteral("успешно")));
    // Red is reserved for failures. A tree that was already gone is neither a success nor an
    // error, so the text keeps another colour.
    EXPECT_NE(form->FinalLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

// What the removal could not remove is named on the finish page, never called a success: an install
// tree on a read-only disk (the product key goes, the files stay), and a registry store on a
// read-only disk (nothing can be recorded, so nothing is removed).
TEST_F(Wizard, RemovalThatLeavesSomethingBehindSaysWhatStayed)
{
    // treeReadOnly decides what lies on the read-only disk: the install tree when true, the
    // registry store when false. All later expectations on keys and link follow from this one
    // flag.
    struct Case {
        const char *name;
        bool treeReadOnly;
        QStringList messages;
        QString finalText;
    };
    const Case cases[] = {
        {"install tree on a read-only disk",
         true,
         {},
         // Six files and the three folders they keep (bpl, VCP/Win, VCP), each after what it holds.
         QStringLiteral("ПО «КВ-37м связь» удалено не полностью.\n\nНе удалено файлов и папок: 9 (bpl/rtl.bpl, "
                        "bpl/vcl.bpl, bpl и др.).\nПричина: Read-only file system.\n\nУстраните "
                        "причину и удалите оставшееся вручную.")},
        {"registry store on a read-only disk",
         false,
         {QString::fromUtf16(kRemovalErrorsMessage)},
         QStringLiteral("ПО «КВ-37м связь» не удалено: изменить сведения об установке в системном реестре не "
                        "удалось, поэтому файлы и ярлыки оставлены на месте.\n\nУстраните причину и запустите "
                        "удаление снова.")},
    };
    const QString productKey = QStringLiteral("\\SOFTWARE\\KV37");
    const QString entryKey = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KV37");
    const SetupServices machine = SetupServices::system();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so each pass gets a disk of its own at the same path.
        ScratchMount disk(box.path(QStringLiteral("disk")), QStringLiteral("1m"));
        // The skip leaves the whole test, not just this pass.
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
        const QString treeBase = c.treeReadOnly ? disk.path() : box.mkdir("plain");
        const QString root = treeBase + "/Tarnell/KV-37m";
        // Seven files, but the first case expects six of them in its count: Data/2026-12-16.csv is
        // left out. With the folders bpl, VCP/Win and VCP that gives 6 + 3 = 9, and the text names
        // the first three of them.
        for (const char *file : {"bpl/rtl.bpl", "bpl/vcl.bpl", "VCP/Win/ftdibus.sys", "Config.ini", "KV-37m", "Setup",
                                 "Data/2026-12-16.csv"}) {
            const QString path = root + "/" + QString::fromLatin1(file);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
            f.write("x");
        }
        // An empty folder that is not part of the nine either, so the count would show if it were
        // reported as left behind.
        QDir().mkpath(root + "/Output");
        const QString link = desktopLinkFile(box.path("home/Desktop"));
        QDir().mkpath(box.path("home/Desktop"));
        // The temporary file object closes at the end of the statement and leaves an empty file,
        // which is enough to see later whether the link was deleted.
        QFile(link).open(QIODevice::WriteOnly);
        Sandbox::setValue(productKey, QStringLiteral("Inst"), treeBase + "/");
        Sandbox::setValue(entryKey, QStringLiteral("DisplayName"), QStringLiteral("КВ-37м связь"));
        // The keys are written first, then the finished store is copied to the disk and the
        // variable is pointed at the copy. The wizard thus finds the product in a store that it
        // can read but not change.
        if (!c.treeReadOnly) {
            ASSERT_TRUE(QFile::copy(platform::RegistryKey::storePath(), disk.path("registry.reg")));
            qputenv("KV_REGISTRY_FILE", disk.path("registry.reg").toUtf8());
        }
        // Has to come after the files, the keys and the copied store are in place, since nothing
        // can be created on the disk afterwards.
        ASSERT_TRUE(disk.makeReadOnly());
        // Paths alone are compared, not contents: the list shows whether an entry disappeared or
        // was added.
        QStringList treeBefore;
        for (QDirIterator it(treeBase, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
             it.hasNext();)
            treeBefore << it.next();

        SetupServices s = services();
        s.removalHooks.removeInstallation = [](RemovalView view, const RemovalContext &context) {
            view.pause = [](int) {};
            return RemoveInstallation(context, view);
        };
        s.removalHooks.deleteUninstallEntry = machine.removalHooks.deleteUninstallEntry;
        start(std::move(s));
        QStringList messages;
        QTimer answer; // every message box of the run is read and answered with Enter
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto *mbox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                messages << mbox->text();
                QTest::keyClick(mbox, Qt::Key_Return);
            }
        });
        answer.start(10);
        QTest::mouseClick(form->RemoveBtn, Qt::LeftButton);
        answer.stop();

        // The read-only tree is reported on the finish page without any box; the unwritable store
        // also raises one message box.
        EXPECT_EQ(messages, c.messages);
        ASSERT_EQ(form->StepControl->currentIndex(), 3);
        EXPECT_EQ(form->FinalLabel->text(), c.finalText) << qPrintable(form->FinalLabel->text());
        EXPECT_EQ(form->FinalLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_EQ(visibleButtons(), QStringLiteral("StepForwardBtn(Готово) EndBtn"));
        // Checked apart from the wizard: the tree (Data with it) is as it was; the registry and the
        // desktop link went only where the store could be written.
        QStringList treeAfter;
        for (QDirIterator it(treeBase, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
             it.hasNext();)
            treeAfter << it.next();
        // Holds in both cases for different reasons: in the first the disk refuses every deletion,
        // in the second the removal stops before the files because the registry could not be
        // changed.
        EXPECT_EQ(treeAfter, treeBefore);
        // The read-only tree case expects keys and link to be gone, the read-only store case
        // expects them to remain. In the second case the keys are looked up in the copied store,
        // because the variable still points there.
        EXPECT_EQ(platform::RegistryKey::keyExists(productKey), !c.treeReadOnly);
        EXPECT_EQ(platform::RegistryKey::keyExists(entryKey), !c.treeReadOnly);
        EXPECT_EQ(QFileInfo::exists(link), !c.treeReadOnly);
        QTest::keyClick(form->EndBtn, Qt::Key_Space);
        EXPECT_FALSE(form->isVisible());
        // Releases the form while the disk still exists, then points the registry back to the
        // sandbox's store so that the next pass writes its keys there.
        form.reset();
        qputenv("KV_REGISTRY_FILE", box.path("registry.reg").toLocal8Bit());
    }
}

TEST_F(Wizard, InstallHooksAndFinishActionsInTheirOrder)
{
    // The three flags say which finish-page boxes are ticked; finish holds the calls expected from
    // them, in order.
    struct Case {
        bool desktop, start, manual;
        QStringList finish;
    };
    const QString root = base + "/Tarnell/KV-37m";
    // No box, all boxes, the last box alone. The first row also proves that the boxes start
    // unticked, and the third that an action does not depend on the ones before it.
    const Case cases[] = {
        {false, false, false, {}},
        {true,
         true,
         true,
         {"desktop " + root + "/KV-37m " + box.path("home/Desktop"), "start " + root + "/KV-37m",
          "manual " + root + "/Program manual.pdf"}},
        {false, false, true, {"manual " + root + "/Program manual.pdf"}},
    };
    for (const Case &c : cases) {
        QStringList calls;
        SetupServices s = services();
        s.installHooks.createProgramGroup = [&](const InstallContext &x) { calls << "group " + x.root; };
        s.installHooks.createUninstallShortcut = [&](const InstallContext &x) { calls << "uninstall " + x.setupCopy; };
        // Returns true because a failed registration would hide the check boxes that this test
        // ticks. It writes no product key, so the next pass starts in install mode again.
        s.installHooks.registerProduct = [&](const InstallContext &x) {
            calls << "register " + x.base;
            return true;
        };
        s.finishHooks.createDesktopShortcut = [&](const QString &program, const QString &desktop) {
            calls << "desktop " + program + " " + desktop;
        };
        s.finishHooks.startProgram = [&](const QString &program) { calls << "start " + program; };
        s.finishHooks.openManual = [&](const QString &manual) { calls << "manual " + manual; };
        start(std::move(s));
        // The first click leads to the directory page, the second starts the install. The install
        // runs to its end inside that click, so the finish page can be checked right after it.
        QTest::mouseClick(form->StepForwardBtn, Qt::LeftButton);
        QTest::mouseClick(form->StepForwardBtn, Qt::LeftButton);
        ASSERT_EQ(form->StepControl->currentIndex(), 3);
        // Registration comes last, after both shortcuts, so the wizard has links to take back if
        // it fails.
        EXPECT_EQ(calls, (QStringList{"group " + root, "uninstall " + root + "/Setup", "register " + base}));
        // Cleared so that the list below holds just what the finish button triggers.
        calls.clear();
        // A check box reacts to clicks on its indicator and text, not on its whole width, so the
        // click goes 8 pixels from the left edge instead of to the centre, which may lie beyond
        // the text.
        for (auto [box, on] : {std::pair{form->CheckBox1, c.desktop}, std::pair{form->CheckBox2, c.start},
                               std::pair{form->CheckBox3, c.manual}})
            if (on)
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QTest::keyClick(form->EndBtn, Qt::Key_Space);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(calls, c.finish) << c.desktop << c.start << c.manual;
    }
}

TEST_F(Wizard, SummaryTextForAKnownMachine)
{
    // Processor 2 is left out on purpose. The expected text has two cores, so the count stops at
    // the first gap and entry 3 is not listed.
    for (int n : {0, 1, 3}) {
        Sandbox::setValue(QStringLiteral("\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\%1").arg(n),
                          QStringLiteral("ProcessorNameString"), QStringLiteral("Intel(R) Core(TM) i5 CPU"));
        // Opens the key that setValue has just created, to add the clock rate as a DWORD beside
        // the text value.
        platform::RegistryKey k;
        k.open(QStringLiteral("\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\%1").arg(n));
        k.writeDword(QStringLiteral("~MHz"), 2400);
    }
    start();
    EXPECT_FALSE(form->removalMode());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Установка ПО «КВ-37м связь»"));
    // The display line combines both modes of services(): 1280 occurs only in the second mode, 32
    // bit only in the first.
    const QString expected = QStringLiteral("Ядро1: Intel(R) Core(TM) i5 CPU 2400МГц\r\n"
                                            "Ядро2: Intel(R) Core(TM) i5 CPU 2400МГц\r\n"
                                            "ОЗУ: 2047 МБ\r\n"
                                            "Параметры видеоадаптера: 1024x1280 [32 бит]\r\n"
                                            "Операционная система: Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(form->SystemSummary, expected);
    // The summary string separates its lines with \r\n, while a Qt text widget returns plain \n,
    // so the expected text goes through shownText before the comparison.
    EXPECT_EQ(form->Memo1->toPlainText(), shownText(expected));
    EXPECT_TRUE(form->InstructionsLabel->text().endsWith(QStringLiteral("\n\nСведения о компьютере:")));
    EXPECT_EQ(form->InstallDirList->directory(), base);
    EXPECT_EQ(form->InstallDriveComboBox->drive(), driveA);
}

TEST_F(Wizard, OldWindowsHoldsBackUntilTheDirectoryTestPasses)
{
    struct Case {
        quint32 major, minor;
        std::optional<quint64> free;
        bool enabled;
    };
    // In these four rows the result follows the free space: 1 MiB is below the 5 MiB limit and
    // disables the button, 6 and 100 MiB enable it, for version 4.10 as well as 5.1.
    const Case cases[] = {
        {4, 10, 100 << 20, true}, {4, 10, 1 << 20, false}, {5, 1, 1 << 20, false}, {5, 1, 6 << 20, true}};
    for (const Case &c : cases) {
        free = c.free;
        SetupServices s = services();
        s.survey.versionQuery = true;
        // Captures the loop's row by reference, which holds because the button is checked within
        // the same pass. It replaces the counting function, so surveyCalls is not raised by this
        // query.
        s.survey.osVersion = [&] { return std::optional(platform::OsVersion{c.major, c.minor, 1, {}}); };
        start(std::move(s));
        // Checked on the first page, before any click, so the directory test must already have run
        // during the start.
        EXPECT_EQ(form->StepForwardBtn->isEnabled(), c.enabled) << c.major << "." << c.minor;
    }
}

TEST_F(Wizard, PagesAndButtonsThroughAnInstall)
{
    start();
    EXPECT_EQ(visibleButtons(), QStringLiteral("ExitBtn StepForwardBtn(Далее >)"));
    EXPECT_EQ(form->StepControl->currentIndex(), 0);
    EXPECT_EQ(form->StepLabel->text(), QStringLiteral("Tarnell"));

    // The button is stored as a pointer to a member of the form, so the table names a control
    // without being tied to one form object.
    struct Move {
        QPushButton *TForm1::*button;
        int page;
        const char *label;
        const char *buttons;
    };
    // Forward, back, forward again: going back must restore the first page's buttons, and the
    // second visit must look just like the first.
    const Move moves[] = {
        {&TForm1::StepForwardBtn, 1, "Каталог", "StepBackwardBtn StepForwardBtn(Установить)"},
        {&TForm1::StepBackwardBtn, 0, "Tarnell", "ExitBtn StepForwardBtn(Далее >)"},
        {&TForm1::StepForwardBtn, 1, "Каталог", "StepBackwardBtn StepForwardBtn(Установить)"},
    };
    for (const Move &m : moves) {
        // unique_ptr has no ->* operator, hence get().
        QTest::mouseClick(form.get()->*m.button, Qt::LeftButton);
        EXPECT_EQ(form->StepControl->currentIndex(), m.page);
        EXPECT_EQ(form->StepLabel->text(), QString::fromUtf8(m.label));
        EXPECT_EQ(visibleButtons(), QString::fromUtf8(m.buttons));
    }
    EXPECT_EQ(form->InstallDirLabel->text(),
              QStringLiteral("ПО «КВ-37м связь» будет установлено в каталог: \n") + base + "/Tarnell/KV-37m");

    // During the run: the installing page, no button, the file label and the animation.
    QString during;
    // -1 marks that no pause has been seen yet. The first pause fills the three variables and
    // later ones leave them alone, so they describe the beginning of the run.
    int pageDuring = -1;
    bool playing = false;
    SetupServices s = services();
    // The first form stopped on the directory page; it is dropped so that the second run starts
    // from a new window on page 0.
    form->hide();
    form.reset();
    s.pause = [&](int) {
        if (pageDuring < 0) {
            pageDuring = form->StepControl->currentIndex();
            during = visibleButtons();
            playing = form->Animate1->isPlaying() && form->Animate1->resName() == QLatin1String("INSTALL");
        }
    };
    start(std::move(s));
    QTest::mouseClick(form->StepForwardBtn, Qt::LeftButton);
    QTest::mouseClick(form->StepForwardBtn, Qt::LeftButton);
    EXPECT_EQ(pageDuring, 2);
    EXPECT_EQ(during, QStringLiteral("FilenamesLabel"));
    EXPECT_TRUE(playing);
    EXPECT_EQ(form->StepControl->currentIndex(), 3);
    EXPECT_EQ(form->StepLabel->text(), QStringLiteral("Завершение"));
    EXPECT_EQ(visibleButtons(), QStringLiteral("EndBtn"));
    EXPECT_EQ(form->FilesProgressBar->value(), 85); // 90 steps, the bar stays full
    // A file several folders deep, which shows that the nested folders are created on the way.
    EXPECT_TRUE(QFileInfo::exists(base + "/Tarnell/KV-37m/VCP/Lin/X86/libftd2xx0.4.16.tar.gz"));
    // With CustomizeWindowHint set, Qt shows just the title-bar parts that are asked for, so
    // leaving out the close hint is what removes the close box.
    EXPECT_TRUE(form->windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);

    // No close box: a close request is refused; the finish button ends the program.
    EXPECT_FALSE(form->close());
    // The refusal applies to an outside close request; the finish button below must still get
    // through it.
    EXPECT_TRUE(form->isVisible());
    QTest::keyClick(form->EndBtn, Qt::Key_Space);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Wizard, FreeSpaceThresholdOnAClickInTheDirectoryList)
{
    start();
    QTest::mouseClick(form->StepForwardBtn, Qt::LeftButton);
    struct Case {
        std::optional<quint64> free;
        bool enabled;
        QColor colour;
        QString text;
    };
    const QString ok = QStringLiteral("ПО «КВ-37м связь» будет установлено в каталог: \n") + base + "/Tarnell/KV-37m";
    const QString low = QStringLiteral("Недостаточно свободного места на диске ") + driveA;
    // The limit is inclusive: 5 MiB = 5242880 bytes is enough, 5242879 is not. The third row
    // follows a refusal and shows that button, colour and text recover. In the last row the space
    // is unknown, which holds the install back like too little space.
    const Case cases[] = {{5ull << 20, true, Qt::black, ok},
                          {(5ull << 20) - 1, false, QColor(255, 0, 0), low},
                          {6ull << 20, true, Qt::black, ok},
                          {std::nullopt, false, QColor(255, 0, 0), low}};
    for (const Case &c : cases) {
        // Changed with the form already open, so the new value counts only if the click asks
        // again.
        free = c.free;
        QListWidget *list = form->InstallDirList;
        // Item rectangles are in viewport coordinates, which is why the click goes to the viewport
        // and not to the list. A single click runs the space test without entering the folder; the
        // directory is still base afterwards.
        const QRect item = list->visualItemRect(list->item(list->count() - 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        EXPECT_EQ(form->StepForwardBtn->isEnabled(), c.enabled) << (c.free ? *c.free : 0);
        EXPECT_EQ(form->InstallDirLabel->palette().color(QPalette::WindowText), c.colour);
        EXPECT_EQ(form->InstallDirLabel->text(), c.text);
        EXPECT_EQ(form->InstallDirList->directory(), base);
    }
}

TEST_F(Wizard, ADriveThatCannotBeOpenedBlinksAndLeavesTheListAlone)
{
    start();
    QTest::mouseClick(form->StepForwardBtn, Qt::LeftButton);
    // Kept to show later that the failed change of drive left the text untouched.
    const QString label = form->InstallDirLabel->text();
    unreadyDrives << driveB;
    // Cleared after the start so that both lists cover the change of drive alone.
    pauses.clear();
    blink.clear();
    form->InstallDriveComboBox->setFocus();
    QTest::keyClick(form->InstallDriveComboBox, Qt::Key_Down); // to driveB
    EXPECT_EQ(form->InstallDriveComboBox->drive(), driveB);
    EXPECT_FALSE(form->StepForwardBtn->isEnabled());
    EXPECT_EQ(pauses, (QList<int>{100, 100, 100}));
    // Each colour is set before its pause: red, white, red. White is then restored without a
    // further pause, so it is checked on the box itself below.
    EXPECT_EQ(blink, (QList<QColor>{QColor(255, 0, 0), Qt::white, QColor(255, 0, 0)}));
    EXPECT_EQ(form->InstallDriveComboBox->background(), QColor(Qt::white));
    // The box already shows driveB while the list and label still belong to driveA; the disabled
    // forward button is what keeps this mismatch from being installed.
    EXPECT_EQ(form->InstallDirList->directory(), base);
    EXPECT_EQ(form->InstallDirLabel->text(), label);

    // A drive that opens moves the list to its root and runs the directory test.
    unreadyDrives.clear();
    // The box already stands on driveB, so it has to move away first; otherwise there would be no
    // change of selection to react to.
    QTest::keyClick(form->InstallDriveComboBox, Qt::Key_Up);
    QTest::keyClick(form->InstallDriveComboBox, Qt::Key_Down);
    EXPECT_EQ(form->InstallDirList->directory(), driveB);
    EXPECT_TRUE(form->StepForwardBtn->isEnabled());
    EXPECT_EQ(form->InstallDirLabel->text(),
              QStringLiteral("ПО «КВ-37м связь» будет установлено в каталог: \n") + driveB + "/Tarnell/KV-37m");
}

TEST(SetupClips, FramesSizesAndRate)
{
    struct Case {
        const char *name;
        size_t frames;
        QSize size;
    };
    for (const Case &c : {Case{"INSTALL", 31, QSize(272, 60)}, Case{"REMOVE", 24, QSize(304, 60)}}) {
        const Clip clip = clipNamed(QLatin1String(c.name));
        // Stops here on a wrong count, because the indexing below relies on it.
        ASSERT_EQ(clip.frames.size(), c.frames) << c.name;
        EXPECT_EQ(clip.fps, 10);
        for (const QImage &f : clip.frames)
            EXPECT_EQ(f.size(), c.size);
        // Compares the first frame with the middle one, index 15 of 31 or 12 of 24, so a clip that
        // merely repeats one picture would fail.
        EXPECT_NE(clip.frames.front(), clip.frames[c.frames / 2]);
    }
}

// Without a usable base folder (none in the registry, a relative one, one that is not there) the
// directory page says so and the install cannot start: nothing goes to the working folder.
TEST_F(Wizard, NoUsableBaseFolderHoldsTheInstallBack)
{
    // The working folder moves into the sandbox, where "Programs" really exists. The relative path
    // would thus resolve, and its refusal must come from being relative, not from being absent.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(box.path());
    box.mkdir("Programs");
    for (const QString &programFiles : {QString(), QStringLiteral("Programs"), box.path("missing")}) {
        SCOPED_TRACE(programFiles.toStdString());
        Sandbox::setValue(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"),
                          QStringLiteral("ProgramFilesDir"), programFiles);
        start();
        QTest::mouseClick(form->StepForwardBtn, Qt::LeftButton);
        ASSERT_EQ(form->StepControl->currentIndex(), 1);
        EXPECT_FALSE(form->StepForwardBtn->isEnabled());
        EXPECT_EQ(form->InstallDirLabel->text(),
                  QStringLiteral("Каталог для установки не выбран.\nВыберите диск и каталог."));
        EXPECT_EQ(form->InstallDirLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // A click on the disabled button must do nothing: the page stays at 1.
        QTest::mouseClick(form->StepForwardBtn, Qt::LeftButton);
        EXPECT_EQ(form->StepControl->currentIndex(), 1);

        // Picking a drive gives a real folder, and the install may start.
        form->InstallDriveComboBox->setFocus();
        QTest::keyClick(form->InstallDriveComboBox, Qt::Key_Down);
        EXPECT_EQ(form->InstallDirList->directory(), driveB);
        EXPECT_TRUE(form->StepForwardBtn->isEnabled());
    }
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(cwd);
    // The two places where a tree would land if the base were taken as empty or relative to the
    // working folder.
    EXPECT_FALSE(QFileInfo::exists(box.path("Tarnell")));
    EXPECT_FALSE(QFileInfo::exists(box.path("Programs/Tarnell")));
}

// A payload the size of the real one: 6 MiB of program, 64 KiB for every other file.
struct SizedPayload : PayloadSource {
    std::optional<QByteArray> bytes(const QString &type, const QString &name) const override
    {
        // Asks the in-memory payload which names exist, so both sources know the same resources
        // and differ only in size.
        if (!MemoryPayload().bytes(type, name))
            return std::nullopt;
        // Keeps its original content and thus its own length, which is why Config.ini is exempt
        // from the size check in the test below.
        if (name == QLatin1String("CONFIG"))
            return MemoryPayload::content(name);
        return QByteArray(name == QLatin1String("KV37M") ? 6 << 20 : 64 << 10, 'p');
    }
};

// Real file systems under the directory page and the run: a disk that passes the free-space test
// but fills during the run, a read-only base, and one too small, which is named by its own mount
// point. The finish page says what failed, and nothing is registered or put into the menu.
TEST_F(Wizard, FullDiskAndReadOnlyBaseEndOnAFinishPageThatSaysWhatFailed)
{
    struct Case {
        const char *name, *size;
        bool readOnly;
        const char *cause; // nullptr: the directory page holds the install back
    };
    // 8 MiB passes the 5 MiB test, but the 6 MiB program leaves at most 2 MiB for the rest, so the
    // disk fills during the run. 4 MiB fails on the directory page already. The causes are the
    // system's own error texts.
    const Case cases[] = {{"full", "8m", false, "No space left on device"},
                          {"read-only", "8m", true, "Read-only file system"},
                          {"small", "4m", false, nullptr}};
    const SetupServices machine = SetupServices::system();
    SizedPayload sized;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchMount disk(box.path(QString::fromLatin1(c.name)), QString::fromLatin1(c.size));
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
        // Done before the start, yet the directory page must let this disk through: it has enough
        // space, and the failure comes out only when the run tries to write.
        if (c.readOnly) {
            ASSERT_TRUE(disk.makeReadOnly());
        }
        Sandbox::setValue(QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"),
                          QStringLiteral("ProgramFilesDir"), disk.path());
        SetupServices s = services();
        // The real space and mount-point queries replace the fixed answers, because here the
        // wizard has to measure the scratch disk and name it by its path.
        s.availableBytes = machine.availableBytes;
        s.driveOf = machine.driveOf;
        // The real hooks make the checks below meaningful: with the empty ones no registry entry
        // or menu group could appear in any case.
        s.installHooks = machine.installHooks;
        s.payload = &sized;
        start(std::move(s));
        QTest::mouseClick(form->StepForwardBtn, Qt::LeftButton);
        if (!c.cause) {
            EXPECT_FALSE(form->StepForwardBtn->isEnabled());
            EXPECT_EQ(form->InstallDirLabel->text(),
                      QStringLiteral("Недостаточно свободного места на диске ") + disk.path());
            continue;
        }
        ASSERT_TRUE(form->StepForwardBtn->isEnabled()) << qPrintable(form->InstallDirLabel->text());
        QTest::mouseClick(form->StepForwardBtn, Qt::LeftButton);
        ASSERT_EQ(form->StepControl->currentIndex(), 3);
        const QString text = form->FinalLabel->text();
        EXPECT_TRUE(text.startsWith(QStringLiteral("ПО «КВ-37м связь» установлено не полностью."))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("Причина: ") + c.cause)) << qPrintable(text);
        EXPECT_EQ(visibleButtons(), QStringLiteral("EndBtn"));
        for (QCheckBox *b : {form->CheckBox1, form->CheckBox2, form->CheckBox3})
            EXPECT_FALSE(b->isVisibleTo(form.get()));
        // Checked apart from the wizard: no registry entry, no menu group, no file cut short.
        EXPECT_FALSE(platform::RegistryKey::keyExists(QStringLiteral("\\SOFTWARE\\KV37")));
        EXPECT_FALSE(platform::RegistryKey::keyExists(
            QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KV37")));
        EXPECT_FALSE(QFileInfo::exists(form->CommonProgramsDir + QStringLiteral("/КВ-37м")));
        // Whatever the run left on the disk must have its full size, 65536 or 6291456 bytes, so a
        // file cut short by the full disk has to be deleted again. Setup may have any length.
        for (QDirIterator it(disk.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QFileInfo f(it.next());
            if (f.fileName() != QLatin1String("Config.ini")) {
                EXPECT_TRUE(f.size() == 64 << 10 || f.size() == 6 << 20 || f.fileName() == QLatin1String("Setup"))
                    << qPrintable(f.filePath()) << " " << f.size();
            }
        }
        QTest::keyClick(form->EndBtn, Qt::Key_Space);
        EXPECT_FALSE(form->isVisible());
    }
}

// A registry store that cannot be written: the tree is whole, the registration fails, and the
// program group made for it (with its Uninstall link) is taken back, so that no link in the menu
// points at a product the system does not know. The finish page says why.
TEST_F(Wizard, AFailedRegistrationTakesBackTheMenuLinks)
{
    const SetupServices machine = SetupServices::system();
    SetupServices s = services();
    // The real hooks create the menu group and then fail to register, which is the sequence this
    // test needs.
    s.installHooks = machine.installHooks;
    start(std::move(s));
    // Built after the start, because the form determines the programs folder.
    const QString group = form->CommonProgramsDir + QStringLiteral("/КВ-37м");
    QFile(box.path("plain")).open(QIODevice::WriteOnly); // no store can be written below a file
    // Set after the start, so the wizard opens normally and meets the unusable store only when it
    // registers. A path below a regular file fails for root as well, which permission bits would
    // not ensure.
    qputenv("KV_REGISTRY_FILE", box.path("plain/registry.reg").toLocal8Bit());
    QTest::mouseClick(form->StepForwardBtn, Qt::LeftButton);
    QTest::mouseClick(form->StepForwardBtn, Qt::LeftButton);
    // Put back right after the run, so the key lookup further down reads the sandbox's store.
    qputenv("KV_REGISTRY_FILE", box.path("registry.reg").toLocal8Bit());
    ASSERT_EQ(form->StepControl->currentIndex(), 3);
    EXPECT_TRUE(form->FinalLabel->text().contains(QStringLiteral("системный реестр не удалось")))
        << qPrintable(form->FinalLabel->text());
    // The copied program stays although the registration failed; just the menu links are undone.
    EXPECT_TRUE(QFileInfo::exists(installRoot(base) + QStringLiteral("/KV-37m")));
    EXPECT_FALSE(QFileInfo::exists(group))
        << "the menu group stays: "
        << qPrintable(QDir(group).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(' '));
    EXPECT_FALSE(platform::RegistryKey::keyExists(QStringLiteral("\\SOFTWARE\\KV37")));
    for (QCheckBox *b : {form->CheckBox1, form->CheckBox2, form->CheckBox3})
        EXPECT_FALSE(b->isVisibleTo(form.get())) << "no desktop link is offered for it either";
}

} // namespace
