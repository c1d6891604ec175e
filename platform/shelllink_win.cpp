// Shortcuts on Windows: the Qt-facing edge of the shell link object.
#include "shelllink.h"

#ifdef Q_OS_WIN

#include "win32/shelllink.h"

namespace platform {

QString shellLinkSuffix()
{
    return QStringLiteral(".lnk");
}

bool createShellLink(const QString &target, const QString &linkFile, const QString &description,
                     const QString &arguments)
{
    // Only the text type changes here. The win32 layer's result is returned as it is, so its false
    // reaches the caller.
    return kv::win32::createShellLink(target.toStdWString(), linkFile.toStdWString(), description.toStdWString(),
                                      arguments.toStdWString());
}

std::optional<ShellLinkInfo> readShellLink(const QString &linkFile)
{
    // The call below fills both strings, and they are used only when it reports success; otherwise
    // the caller gets nullopt.
    std::wstring target, dir;
    if (!kv::win32::readShellLink(linkFile.toStdWString(), target, dir))
        return std::nullopt;
    return ShellLinkInfo{QString::fromStdWString(target), QString::fromStdWString(dir)};
}

} // namespace platform

#endif
