#pragma once
// What the fuzz targets share: a property check that ends the run, so that libFuzzer keeps the
// input that broke it, and a device that hands its bytes over in pieces of varying size.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// Checks what must hold besides "no crash"; the message names the property that failed.
#define FUZZ_CHECK(cond) ((cond) ? void(0) : fuzz::fail(#cond, __FILE__, __LINE__))

namespace fuzz {

[[noreturn]] inline void fail(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A file holding `bytes` while it lives, for readers that take a path; in memory where the
// system has a tmpfs. (libFuzzer ends a run without running destructors of statics.)
class ScratchFile {
public:
    explicit ScratchFile(const QByteArray &bytes)
        : path_((QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
                QStringLiteral("/kv-fuzz-%1.bin").arg(::getpid()))
    {
        QFile f(path_);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
    }
    ~ScratchFile() { QFile::remove(path_); }
    const QString &path() const { return path_; }

private:
    QString path_;
};

// Piece sizes 1..max, from a seed: the same input always splits the same way.
class PieceSizes {
public:
    explicit PieceSizes(uint32_t seed, int max) : state_(seed | 1u), max_(std::max(1, max)) {}
    int next()
    {
        state_ ^= state_ << 13, state_ ^= state_ >> 17, state_ ^= state_ << 5; // xorshift32
        return int(state_ % uint32_t(max_)) + 1;
    }

private:
    uint32_t state_;
    int max_;
};

// A sequential device that gives at most a few bytes per read, as a pipe or a slow disk may.
class TrickleDevice : public QIODevice {
public:
    TrickleDevice(QByteArray data, uint32_t seed, int maxPiece) : data_(std::move(data)), pieces_(seed, maxPiece) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return data_.size() - pos_ + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = std::min<qint64>({max, pieces_.next(), data_.size() - pos_});
        std::copy_n(data_.constData() + pos_, n, out);
        pos_ += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 pos_ = 0;
    PieceSizes pieces_;
};

} // namespace fuzz
