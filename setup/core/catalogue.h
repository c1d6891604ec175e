#pragma once
// What the installer carries and where each piece goes: the install tree's directories in
// creation order and the payload items in writing order. Paths are relative and written with
// backslashes; installpaths.h turns them into paths of the host.
#include <QString>
#include <QStringList>
#include <vector>

namespace setup {

enum class Place {
    SystemDir,  // the system folder, written only when the file is absent there
    InstallRoot // below the install root
};

struct PayloadItem {
    QString type;   // "FILE" or "EXEFILE"
    QString name;   // resource name, upper case
    QString target; // file name (SystemDir) or path relative to the install root
    Place place = Place::InstallRoot;
};

// The 85 items: 4 runtime files for the system folder, then the 81 files of the install tree;
// a build that names the program's own runtime (programRuntime) has those files after the manuals.
const std::vector<PayloadItem> &payloadCatalogue();
// The 25 directories relative to the install base, parents before children, and after the
// product folder the folders of the program's runtime.
const QStringList &installDirectories();
// The files the program needs beside it, relative to the install root with backslashes
// (Qt6Core.dll, platforms\qwindows.dll): empty unless the build names them (KV_PROGRAM_RUNTIME).
const QStringList &programRuntime();
// Their folders below the install root, in first-use order (platforms, styles, ...).
QStringList programRuntimeFolders();
// Distinct resources (type, name) in first-use order: what the build embeds.
std::vector<PayloadItem> distinctResources();

inline constexpr char kTarnell[] = "Tarnell";
inline constexpr char kProductFolder[] = "Tarnell\\KV-37m";

} // namespace setup
