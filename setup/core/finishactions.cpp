/*
 * Carries out what was ticked on the finish page, using the install root to locate the program and
 * the manual. The results of the calls are dropped, so a failed action does not stop the ones
 * after it.
 */
#include "finishactions.h"

#include "installpaths.h"
#include "platform/process.h"
#include "platform/shellopen.h"
#include "shortcuts.h"

namespace setup {

bool StartProgram(const QString &path)
{
    return platform::startProgram(path);
}

void runFinishActions(const FinishChoices &choices, const QString &commonDesktopDir, const QString &installRoot,
                      const std::function<bool(const QString &)> &openDocument)
{
    if (choices.desktopShortcut)
        createDesktopShortcut(commonDesktopDir, installRoot);
    // The file name follows the style of installRoot, not the host's: C:\Tarnell\KV-37m gives
    // KV-37m.exe on any system.
    if (choices.startProgram)
        StartProgram(joinBase(installRoot, applicationFileName(pathStyleOf(installRoot))));
    if (choices.openManual) {
        const QString manual = joinBase(installRoot, QStringLiteral("Program manual.pdf"));
        if (openDocument)
            openDocument(manual);
        else
            platform::shellOpen(manual);
    }
}

} // namespace setup
