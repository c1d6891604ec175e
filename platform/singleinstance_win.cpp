// Single-instance guard on Windows: the named mutex of platform/win32.
#include "platform/singleinstance.h"

#ifdef Q_OS_WIN

namespace platform {

SingleInstanceGuard::SingleInstanceGuard(const QString &name) : path_(name), win_(name.toStdWString()) {}

SingleInstanceGuard::~SingleInstanceGuard() = default; // the mutex handle closes with win_

bool SingleInstanceGuard::acquire(const std::function<bool()> &)
{
    return win_.acquire();
}

} // namespace platform

#endif
