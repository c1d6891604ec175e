#pragma once
// The installer's shortcuts: the Start-menu group with its links to the program, its data folder,
// its driver folder and the uninstaller, and the desktop link offered on the finish page.
// Link names are given without extension; the platform adds its own (.lnk, or .desktop off Windows).
#include <QString>

namespace setup {

inline constexpr char16_t kMenuGroup[] = u"КВ-37м";
inline constexpr char16_t kUninstallGroup[] = u"Uninstall";
inline constexpr char16_t kAppLinkName[] = u"КВ-37м связь";
// Names earlier releases used; removal deletes them when present.
inline constexpr char16_t kOldMenuGroup[] = u"KV-37m";
inline constexpr char16_t kOldDesktopLinkName[] = u"KV-37m connect";

// A shortcut to target (a folder when it ends in a separator); its working directory is the target's
// folder part. A link standing at the link file's name is replaced, never written through.
// Failures are silent for the installer; the result is for tests.
bool CreateShortcut(const QString &target, const QString &linkFile, const QString &description,
                    const QString &arguments);

QString menuGroupDir(const QString &commonProgramsDir);
QString desktopLinkFile(const QString &commonDesktopDir);

// Install run step 8: the group folder and its Uninstall folder (real folders: a link at either name
// is replaced), then Data, Drivers and the program.
void createStartMenuGroup(const QString &commonProgramsDir, const QString &installRoot);
// Install run step 9: Uninstall\Uninstall to the installer copy in the install root.
void createUninstallShortcut(const QString &commonProgramsDir, const QString &installRoot);
// Takes back what steps 8 and 9 made: the four links, then the Uninstall and group folders when
// nothing else is in them.
void removeStartMenuGroup(const QString &commonProgramsDir);
// Finish page, CheckBox1: the program's link on the desktop.
bool createDesktopShortcut(const QString &commonDesktopDir, const QString &installRoot);

} // namespace setup
