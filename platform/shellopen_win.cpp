// The shell's "Open" verb on Windows, through platform/win32.
#include "platform/shellopen.h"

#ifdef Q_OS_WIN

#include "platform/win32/shellopen.h"

#include <QDir>

namespace platform {

bool shellOpen(const QString &path)
{
    // Paths built from Qt's directory functions carry forward slashes; the shell wants backslashes.
    return kv::win32::shellOpen(QDir::toNativeSeparators(path).toStdWString());
}

} // namespace platform

#endif
