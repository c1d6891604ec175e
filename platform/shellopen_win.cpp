// The shell's "Open" verb on Windows, through platform/win32.
#include "platform/shellopen.h"

#ifdef Q_OS_WIN

#include "platform/win32/shellopen.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

bool shellOpen(const QString &path)
{
    // Paths built from Qt's directory functions carry forward slashes; the shell wants backslashes.
    return kv::win32::shellOpen(QDir::toNativeSeparators(path).toStdWString());
}

void shellOpenWatched(const QString &path, QObject *context, std::function<void(ShellOpenFailure)> failed)
{
    // The shell answers at once: it has started the viewer or it has none for the file.
    Q_UNUSED(context);
    if (!QFileInfo::exists(path))
        failed(ShellOpenFailure::Missing);
    else if (!shellOpen(path))
        failed(ShellOpenFailure::Failed);
}

} // namespace platform

#endif
