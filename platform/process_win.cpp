// Starting a program on Windows: the Qt-facing edge.
#include "process.h"

#ifdef Q_OS_WIN

#include "win32/process.h"

namespace platform {

bool startProgram(const QString &path)
{
    return kv::win32::startProgram(QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdWString());
}

} // namespace platform

#endif
