#pragma once
// A small tmpfs mounted by the test in a scratch folder (tests run as root), unmounted at the end:
// a real full disk or a read-only file system for the installer's writes.
#include <QDir>
#include <QProcess>
#include <QString>

class ScratchMount {
public:
    // Mounts a tmpfs of `size` (mount's syntax: "8m") at folder, which is made first.
    ScratchMount(const QString &folder, const QString &size) : folder_(folder)
    {
        QDir().mkpath(folder);
        mounted_ = run({"-t", "tmpfs", "-o", "size=" + size + ",mode=755", "tmpfs", folder});
    }
    ~ScratchMount()
    {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder_});
    }
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool mounted() const { return mounted_; }
    QString path(const QString &rel = {}) const { return rel.isEmpty() ? folder_ : folder_ + "/" + rel; }
    // From now on nothing can be written there, by root neither.
    bool makeReadOnly() { return mounted_ && run({"-o", "remount,ro", folder_}); }

private:
    static bool run(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral("mount"), args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QString folder_;
    bool mounted_ = false;
};
