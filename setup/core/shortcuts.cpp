/*
 * Creates the installation's links in the start menu and on the desktop. Link locations and
 * targets are put together from the folders passed in, and each link then goes through
 * CreateShortcut to the platform layer. createStartMenuGroup makes the group folders that
 * createUninstallShortcut later writes into, so it has to run first.
 */
#include "shortcuts.h"

#include "installpaths.h"
#include "platform/shelllink.h"

#include <QDir>

namespace setup {
namespace {

QString linkIn(const QString &folder, const QString &name)
{
    return platform::shellLinkPath(joinBase(folder, name));
}

// Ends the folder's path in a separator, so the target reads as a folder: "Data" becomes the
// root's "Data\" in Windows form.
QString folderTarget(const QString &installRoot, const QString &name)
{
    return joinBase(installRoot, name) + separator(pathStyleOf(installRoot));
}

} // namespace

bool CreateShortcut(const QString &target, const QString &linkFile, const QString &description,
                    const QString &arguments)
{
    return platform::createShellLink(target, linkFile, description, arguments);
}

// RemoveInstallation finds the group through this function too, so creation and removal stay on
// the same folder.
QString menuGroupDir(const QString &commonProgramsDir)
{
    return joinBase(commonProgramsDir, QString::fromUtf16(kMenuGroup));
}

QString desktopLinkFile(const QString &commonDesktopDir)
{
    return linkIn(commonDesktopDir, QString::fromUtf16(kAppLinkName));
}

void createStartMenuGroup(const QString &commonProgramsDir, const QString &installRoot)
{
    const QString group = menuGroupDir(commonProgramsDir);
    QDir().mkdir(group); // one level each; an existing folder or a failure is passed over
    // mkdir makes no missing parents, so the group above must be created first.
    QDir().mkdir(joinBase(group, QString::fromUtf16(kUninstallGroup)));
    CreateShortcut(folderTarget(installRoot, QStringLiteral("Data")), linkIn(group, QStringLiteral("Data")), {}, {});
    // The link's name differs from its target: "Drivers" opens the VCP folder.
    CreateShortcut(folderTarget(installRoot, QStringLiteral("VCP")), linkIn(group, QStringLiteral("Drivers")), {}, {});
    CreateShortcut(joinBase(installRoot, applicationFileName(pathStyleOf(installRoot))),
                   linkIn(group, QString::fromUtf16(kAppLinkName)), {}, {});
}

void createUninstallShortcut(const QString &commonProgramsDir, const QString &installRoot)
{
    const QString folder = joinBase(menuGroupDir(commonProgramsDir), QString::fromUtf16(kUninstallGroup));
    CreateShortcut(joinBase(installRoot, setupFileName(pathStyleOf(installRoot))),
                   linkIn(folder, QStringLiteral("Uninstall")), {}, {});
}

// Unlike the menu functions, which drop each link's result, this one reports whether the link was
// created.
bool createDesktopShortcut(const QString &commonDesktopDir, const QString &installRoot)
{
    return CreateShortcut(joinBase(installRoot, applicationFileName(pathStyleOf(installRoot))),
                          desktopLinkFile(commonDesktopDir), {}, {});
}

} // namespace setup
