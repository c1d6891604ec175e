#pragma once
// Shortcuts ("shell links") to programs and folders.
//
// On Windows a shortcut is a .lnk file made by the shell's link object. Elsewhere it is a desktop
// entry (.desktop) that menus and desktops show: a program target is launched directly with its
// folder as working directory, a folder target opens in the file manager (xdg-open).
// Callers name a shortcut without its extension; shellLinkPath() adds the platform's one.
#include <QString>
#include <optional>

namespace platform {

// ".lnk" on Windows, ".desktop" elsewhere.
QString shellLinkSuffix();
// pathWithoutSuffix + shellLinkSuffix().
QString shellLinkPath(const QString &pathWithoutSuffix);

// The working directory a shortcut gets: the target's folder part up to and including the last
// separator (a folder target ending in a separator is its own working directory).
QString shellLinkWorkingDir(const QString &target);

// Writes linkFile (a full path with the platform's suffix) pointing at target. A target ending in
// a separator is a folder. Description and arguments may be empty. False when nothing was saved.
bool createShellLink(const QString &target, const QString &linkFile, const QString &description = {},
                     const QString &arguments = {});

struct ShellLinkInfo {
    QString target;
    QString workingDir;
};
// Reads a shortcut back; nullopt when it cannot be read.
std::optional<ShellLinkInfo> readShellLink(const QString &linkFile);

} // namespace platform
