#pragma once
// Everything the wizard asks of the machine, gathered so that tests can point it elsewhere:
// free space, drives, the system folder, the survey, the pauses, the payload, and the hooks
// for registration, shortcuts, the finish actions and the removal.
#include "core/installrun.h"
#include "core/removal.h"
#include "core/survey.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace setup {

// What EndBtnClick does for its three check boxes (paths of the install root).
struct FinishHooks {
    std::function<void(const QString &program, const QString &desktopDir)> createDesktopShortcut;
    std::function<void(const QString &program)> startProgram;
    std::function<void(const QString &manual)> openManual;
};

// The removal, for RemoveBtnClick. The wizard's view shows texts on FilenamesLabel and advances
// FilesProgressBar (maximum 150, kept full past it); the hook chooses how pauses pass.
struct RemovalHooks {
    // Removes files, folders, shortcuts and the product key; the report decides the messages.
    std::function<RemovalReport(const RemovalView &view, const RemovalContext &context)> removeInstallation;
    // True when the uninstall entry is gone afterwards.
    std::function<bool()> deleteUninstallEntry;
};

struct SetupServices {
    std::function<std::optional<quint64>(const QString &)> availableBytes;
    std::function<QStringList()> driveRoots;
    std::function<QString(const QString &)> driveOf;
    std::function<bool(const QString &)> driveReady;
    std::function<QString()> systemDirectory;
    SurveySource survey;
    std::function<void(int ms)> pause; // keeps the window alive while it waits
    QString ownProgramFile;
    const PayloadSource *payload = nullptr;
    InstallHooks installHooks;
    FinishHooks finishHooks;
    RemovalHooks removalHooks;

    // The machine's own services (the payload is left for the caller).
    static SetupServices system();
};

// A pause that lets the window repaint and the animation play, without user input.
void livePause(int ms);

} // namespace setup
