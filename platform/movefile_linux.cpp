// Moving onto a taken name off Windows: rename() replaces it in one step.
#include "movefile.h"

#ifndef Q_OS_WIN

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

bool moveReplacing(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace platform

#endif
