#pragma once
// A real disk that fills up: a small tmpfs mounted for one test in a scratch folder of its own
// and unmounted when the test is done. Mounting needs root; where it is refused the test skips
// and says why.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

class ScratchDisk {
public:
    explicit ScratchDisk(qint64 bytes)
    {
        if (!dir_.isValid()) {
            why_ = QStringLiteral("no scratch folder: ") + dir_.errorString();
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) != 0) {
            why_ = QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        mounted_ = true;
    }
    ~ScratchDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    ScratchDisk(const ScratchDisk &) = delete;
    ScratchDisk &operator=(const ScratchDisk &) = delete;

    bool mounted() const { return mounted_; }
    // Why the disk is not there.
    std::string why() const { return why_.toStdString(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString &name) const { return dir_.filePath(name); }

    // Takes the free space with the file "filler", leaving `freeBytes` (rounded down to whole
    // 4 KiB pages) free.
    void fillLeaving(qint64 freeBytes) const
    {
        QFile f(filePath(QStringLiteral("filler")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray chunk(64 * 1024, 'f');
        while (f.write(chunk) > 0) {
        }
        // The disk is full: the filler gives back as many whole pages as asked.
        const qint64 used = (f.size() + 4095) / 4096;
        f.resize(std::max<qint64>(0, used - freeBytes / 4096) * 4096);
    }

private:
    QTemporaryDir dir_{QStringLiteral("/tmp/kv-scratch-disk-XXXXXX")};
    bool mounted_ = false;
    QString why_;
};
