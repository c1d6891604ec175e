// The machine's services for the wizard.
#include "services.h"

#include "platform/disks.h"
#include "platform/displaymodes.h"
#include "platform/shellopen.h"
#include "platform/systeminfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace setup {

void livePause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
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
    s.ownProgramFile = QCoreApplication::applicationFilePath();
    // Until the process and shortcut services arrive: start detached, open with the desktop.
    s.finishHooks.startProgram = [](const QString &program) {
        QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
    };
    s.finishHooks.openManual = [](const QString &manual) { platform::shellOpen(manual); };
    return s;
}

} // namespace setup
