#pragma once
// One simulated instrument on a pseudo-terminal: reads commands at the line speed the
// application set, answers them, keeps its files and clock, and can misbehave on request.
#include "simreplies.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdio>
#include <deque>

namespace kvsim {

struct Config {
    Kind kind = Kind::Indicator;
    QString serial;
    QString dir;
    int files = 3;
    qint64 bytes = 6000;
    QDateTime clock; // invalid: the computer's
    bool paced = false;
    int lateMs = 0;
    int chunk = 0; // 0: whole replies
    int gapMs = 2;
    bool noPrompt = false;
    bool garbage = false;
    qint64 hangupAfter = -1;
};

class Instrument {
public:
    Instrument(int index, const Config &cfg, FILE *log, quint32 seed);
    ~Instrument();

    // Creates the pseudo-terminal; false with a message on failure.
    bool start(QString *error);
    QString portName() const { return port_; } // "pts/5"
    QString devicePath() const { return QStringLiteral("/dev/") + port_; }
    const Config &config() const { return cfg_; }
    bool alive() const { return master_ >= 0; }

    int fd() const { return master_; }
    bool wantsWrite(qint64 now) const;
    // Earliest time (ms) at which output is due; -1 when nothing waits.
    qint64 nextDue(qint64 now) const;
    void onReadable(qint64 now);
    void onTimer(qint64 now);

    // The hang-up fault: once its byte count is sent, unplugWanted() turns true; the
    // owner takes the port out of the registry first and then calls hangUp(), so that
    // an application noticing the lost line no longer finds the port listed.
    bool unplugWanted() const { return unplugWanted_ && master_ >= 0; }
    void hangUp();

private:
    struct Reply {
        QByteArray bytes;
        qsizetype sent = 0;
        qint64 startAt = 0;
    };
    int lineBaud() const;
    void onByte(char b, qint64 now);
    void finish(qint64 now, bool answered);
    void execute(qint64 now);
    void queue(QByteArray reply, qint64 now);
    void pump(qint64 now);
    QDateTime clock() const;
    QList<FileEntry> listing() const;

    int index_;
    Config cfg_;
    FILE *log_;
    quint32 seed_;
    int master_ = -1;
    int slave_ = -1; // kept open so the terminal stays raw and never hangs up between users
    QString port_;
    qint64 clockOffsetMs_ = 0;

    // Command being received.
    char cmd_ = 0;
    int cmdBaud_ = 0;
    qint64 cmdAt_ = 0;
    qint64 lastByteAt_ = 0;
    QByteArray param_;
    QList<qint64> paramAt_;

    std::deque<Reply> out_;
    double credit_ = 0;
    qint64 creditAt_ = 0;
    qint64 nextChunkAt_ = 0;
    qint64 totalSent_ = 0;
    bool unplugWanted_ = false;
};

} // namespace kvsim
