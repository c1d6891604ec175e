// Moving onto a taken name on Windows: the Win32 answer in Qt types.
#include "movefile.h"

#ifdef Q_OS_WIN

#include "win32/movefile.h"

#include <QDir>

namespace platform {

bool moveReplacing(const QString &from, const QString &to, QString *error)
{
    std::wstring why;
    if (kv::win32::moveReplacing(QDir::toNativeSeparators(from).toStdWString(),
                                 QDir::toNativeSeparators(to).toStdWString(), why))
        return true;
    if (error)
        *error = QString::fromStdWString(why);
    return false;
}

} // namespace platform

#endif
