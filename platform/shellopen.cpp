#include "platform/shellopen.h"

#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

namespace platform {

bool shellOpen(const QString &path)
{
#ifdef Q_OS_WIN
    const auto r = ShellExecuteW(nullptr, L"Open", reinterpret_cast<LPCWSTR>(path.utf16()), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(r) > 32;
#else
    // xdg-open is the desktop's document opener; the path goes as one argument, never through a shell.
    if (!QFileInfo::exists(path))
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
#endif
}

} // namespace platform
