/*
 * Builds the Start-menu group, its uninstall link and the desktop link, and takes the group back
 * again. The link-making functions work out a target below the install root and a link file below
 * a common folder, then hand both to CreateShortcut. Folder and link names come from the same few
 * helpers, and RemoveInstallation uses menuGroupDir and desktopLinkFile too, so a changed name
 * moves creation and removal together. The group functions drop the results, so one failed link
 * does not stop the next.
 */
#include "shortcuts.h"

#include "filewrite.h"
#include "installpaths.h"
#include "platform/shelllink.h"

#include <QDir>
#include <QFileInfo>

namespace setup {
namespace {

QString linkIn(const QString &folder, const QString &name)
{
    return platform::shellLinkPath(joinBase(folder, name));
}

// The closing separator marks the target as a folder: C:\Tarnell\KV-37m with Data gives
// C:\Tarnell\KV-37m\Data\.
QString folderTarget(const QString &installRoot, const QString &name)
{
    return joinBase(installRoot, name) + separator(pathStyleOf(installRoot));
}

} // namespace

bool CreateShortcut(const QString &target, const QString &linkFile, const QString &description,
                    const QString &arguments)
{
    // As for the tree's files: the link goes as a link, whatever it points at stays.
    const QFileInfo existing(linkFile);
    // On Windows isSymLink() is also true for a .lnk file, so an earlier shortcut is deleted
    // first; if that fails, nothing is created.
    if ((existing.isSymLink() || existing.isJunction()) && !removeEntry(linkFile).ok)
        return false;
    return platform::createShellLink(target, linkFile, description, arguments);
}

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
    // One level each; an existing folder or a failure is passed over.
    makeFolder(group);
    makeFolder(joinBase(group, QString::fromUtf16(kUninstallGroup)));
    CreateShortcut(folderTarget(installRoot, QStringLiteral("Data")), linkIn(group, QStringLiteral("Data")), {}, {});
    CreateShortcut(folderTarget(installRoot, QStringLiteral("VCP")), linkIn(group, QStringLiteral("Drivers")), {}, {});
    CreateShortcut(joinBase(installRoot, applicationFileName(pathStyleOf(installRoot))),
                   linkIn(group, QString::fromUtf16(kAppLinkName)), {}, {});
}

void createUninstallShortcut(const QString &commonProgramsDir, const QString &installRoot)
{
    // The folder that createStartMenuGroup makes, so that step runs first.
    const QString folder = joinBase(menuGroupDir(commonProgramsDir), QString::fromUtf16(kUninstallGroup));
    CreateShortcut(joinBase(installRoot, setupFileName(pathStyleOf(installRoot))),
                   linkIn(folder, QStringLiteral("Uninstall")), {}, {});
}

void removeStartMenuGroup(const QString &commonProgramsDir)
{
    const QString group = menuGroupDir(commonProgramsDir);
    const QString uninstall = joinBase(group, QString::fromUtf16(kUninstallGroup));
    // These names must match the ones the two create functions use: a link missed here stays and
    // keeps its folder from being empty.
    for (const QString &link :
         {linkIn(group, QStringLiteral("Data")), linkIn(group, QStringLiteral("Drivers")),
          linkIn(group, QString::fromUtf16(kAppLinkName)), linkIn(uninstall, QStringLiteral("Uninstall"))})
        removeEntry(link);
    // Inner folder first, since the group still holds it until then.
    removeEntry(uninstall); // only when empty
    removeEntry(group);
}

bool createDesktopShortcut(const QString &commonDesktopDir, const QString &installRoot)
{
    return CreateShortcut(joinBase(installRoot, applicationFileName(pathStyleOf(installRoot))),
                          desktopLinkFile(commonDesktopDir), {}, {});
}

} // namespace setup
