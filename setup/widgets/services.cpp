// The machine's services for the wizard.
#include "services.h"

#include "core/finishactions.h"
#include "core/registration.h"
#include "core/shortcuts.h"
#include "platform/disks.h"
#include "platform/displaymodes.h"
#include "platform/shellopen.h"
#include "platform/systeminfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

namespace setup {

// Runs a nested event loop until a single-shot timer quits it, so the caller stays blocked for
// about ms while repaints and timers go on. Slots can therefore run inside a pause, and whatever
// the caller uses must stay valid across it.
void livePause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    // Clicks and keys are held back, not lost: Qt delivers them once events are processed without
    // this flag.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

SetupServices SetupServices::system()
{
    SetupServices s;
    s.availableBytes = platform::availableBytes;
    s.driveRoots = platform::driveRoots;
    s.driveOf = platform::driveOf;
    s.driveReady = platform::driveReady;
    s.systemDirectory = platform::systemDirectory;
    s.survey.displayModes = platform::displayModes;
    s.pause = livePause;
    // Qt knows this path only once the application object exists, so system() has to be called
    // after that.
    s.ownProgramFile = QCoreApplication::applicationFilePath();
    // Install run steps 8, 9 and 10.
    s.installHooks.createProgramGroup = [](const InstallContext &c) {
        createStartMenuGroup(c.commonProgramsDir, c.root);
    };
    s.installHooks.createUninstallShortcut = [](const InstallContext &c) {
        createUninstallShortcut(c.commonProgramsDir, c.root);
    };
    // Unlike the two shortcut hooks above, this one hands its result back to the install run.
    s.installHooks.registerProduct = [](const InstallContext &c) { return registerInstallation(c.base); };
    s.installHooks.removeProgramGroup = [](const InstallContext &c) { removeStartMenuGroup(c.commonProgramsDir); };
    // The finish page; failures stay silent.
    s.finishHooks.createDesktopShortcut = [](const QString &program, const QString &desktopDir) {
        CreateShortcut(program, desktopLinkFile(desktopDir), {}, {});
    };
    s.finishHooks.startProgram = [](const QString &program) { StartProgram(program); };
    s.finishHooks.openManual = [](const QString &manual) { platform::shellOpen(manual); };
    // The removal keeps its pauses paced, so the whole run lasts as long as they add up to.
    s.removalHooks.removeInstallation = [](RemovalView view, const RemovalContext &context) {
        // The view is a by-value copy, so replacing its pause leaves the caller's view untouched.
        view.pause = windowPause();
        return RemoveInstallation(context, view);
    };
    s.removalHooks.deleteUninstallEntry = [] { return removeUninstallEntry(); };
    return s;
}

} // namespace setup
