// Starting a program off Windows: a detached child, executed directly (no shell in between).
#include "process.h"

#ifndef Q_OS_WIN

#include <QFileInfo>
#include <QProcess>

namespace platform {

bool startProgram(const QString &path)
{
    QProcess p;
    p.setProgram(path);
    p.setWorkingDirectory(QFileInfo(path).absolutePath());
    return p.startDetached();
}

} // namespace platform

#endif
