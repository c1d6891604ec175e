#pragma once
// Named single-instance guard. On Linux a lock file under the runtime directory held with
// flock(); on Windows a named mutex. Either way the system lets go when the process ends,
// so a crash never blocks a restart.
// KV_INSTANCE_DIR overrides the Linux lock directory (tests use their own).
#include <QString>
#include <functional>
#ifdef Q_OS_WIN
#include "platform/win32/singleinstance.h"
#endif

namespace platform {

#ifndef Q_OS_WIN
// The folder for this user's runtime files of the program (the lock, the hand-over socket):
// KV_INSTANCE_DIR, else XDG_RUNTIME_DIR, else a private per-user folder under the temporary
// folder (see singleinstance.cpp). Empty when no private folder can be had.
QString runtimeDirectory();
#endif

class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString &name);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

    // True when this process now holds the name; false when another process holds it.
    // With no place for a lock the start goes on: true. On Linux a lock file that cannot be
    // taken safely (a link, a FIFO, a folder, a file not ours) means another copy runs only when
    // `anotherCopyAnswers` says one does; otherwise a fresh private lock file takes its name.
    bool acquire(const std::function<bool()> &anotherCopyAnswers = {});
    // The lock file on Linux, the mutex name on Windows.
    QString lockPath() const { return path_; }

private:
    QString path_;
#ifdef Q_OS_WIN
    kv::win32::SingleInstance win_;
#else
    int fd_ = -1;
#endif
};

} // namespace platform
