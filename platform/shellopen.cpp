#include "platform/shellopen.h"

#ifndef Q_OS_WIN

#include <QFileInfo>
#include <QProcess>

namespace platform {

bool shellOpen(const QString &path)
{
    // xdg-open is the desktop's document opener; the path goes as one argument, never through a shell.
    if (!QFileInfo::exists(path))
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
}

} // namespace platform

#endif
