#pragma once
// Named single-instance guard. On Linux a lock file under the runtime directory held with
// flock(): the kernel drops the lock when the process ends, so a crash never blocks a restart.
// KV_INSTANCE_DIR overrides the directory (tests use their own).
#include <QString>

namespace platform {

class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString &name);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

    // True when this process now holds the name; false when another process holds it.
    bool acquire();
    QString lockPath() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};

} // namespace platform
