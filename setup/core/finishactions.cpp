#include "finishactions.h"

#include "platform/process.h"
#include "platform/shellopen.h"
#include "productpaths.h"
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
    if (choices.startProgram)
        StartProgram(paths::join(installRoot, paths::appFileName(installRoot)));
    if (choices.openManual) {
        const QString manual = paths::join(installRoot, QStringLiteral("Program manual.pdf"));
        if (openDocument)
            openDocument(manual);
        else
            platform::shellOpen(manual);
    }
}

} // namespace setup
