#include "shortcuts.h"

#include "platform/shelllink.h"
#include "productpaths.h"

#include <QDir>

namespace setup {
namespace {

QString linkIn(const QString &folder, const QString &name)
{
    return platform::shellLinkPath(paths::join(folder, name));
}

QString folderTarget(const QString &installRoot, const QString &name)
{
    return paths::join(installRoot, name) + paths::separatorFor(installRoot);
}

} // namespace

bool CreateShortcut(const QString &target, const QString &linkFile, const QString &description,
                    const QString &arguments)
{
    return platform::createShellLink(target, linkFile, description, arguments);
}

QString menuGroupDir(const QString &commonProgramsDir)
{
    return paths::join(commonProgramsDir, QString::fromUtf16(kMenuGroup));
}

QString desktopLinkFile(const QString &commonDesktopDir)
{
    return linkIn(commonDesktopDir, QString::fromUtf16(kAppLinkName));
}

void createStartMenuGroup(const QString &commonProgramsDir, const QString &installRoot)
{
    const QString group = menuGroupDir(commonProgramsDir);
    QDir().mkdir(group); // one level each; an existing folder or a failure is passed over
    QDir().mkdir(paths::join(group, QString::fromUtf16(kUninstallGroup)));
    CreateShortcut(folderTarget(installRoot, QStringLiteral("Data")), linkIn(group, QStringLiteral("Data")), {}, {});
    CreateShortcut(folderTarget(installRoot, QStringLiteral("VCP")), linkIn(group, QStringLiteral("Drivers")), {}, {});
    CreateShortcut(paths::join(installRoot, paths::appFileName(installRoot)),
                   linkIn(group, QString::fromUtf16(kAppLinkName)), {}, {});
}

void createUninstallShortcut(const QString &commonProgramsDir, const QString &installRoot)
{
    const QString folder = paths::join(menuGroupDir(commonProgramsDir), QString::fromUtf16(kUninstallGroup));
    CreateShortcut(paths::join(installRoot, paths::setupFileName(installRoot)),
                   linkIn(folder, QStringLiteral("Uninstall")), {}, {});
}

bool createDesktopShortcut(const QString &commonDesktopDir, const QString &installRoot)
{
    return CreateShortcut(paths::join(installRoot, paths::appFileName(installRoot)), desktopLinkFile(commonDesktopDir),
                          {}, {});
}

} // namespace setup
