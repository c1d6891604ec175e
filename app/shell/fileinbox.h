#pragma once
// Hands a file given to a second start over to the copy that is running: the running copy
// listens on a local socket beside its single-instance lock and opens what it receives.
// On Windows the socket is QLocalServer's named pipe; elsewhere a Unix socket of our own, so
// that the program does not load QtNetwork and the libraries behind it at every start.
// A message is the name's length (4 bytes, big-endian) and the name's bytes as the file
// system has them, so any name arrives whole; the running copy answers "ok\n".
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QLocalServer;
class QLocalSocket;
class QSocketNotifier;

class FileInbox : public QObject {
    Q_OBJECT
public:
    // At most this many hand-overs are served at once; each gets this long to send its name.
    static constexpr int kMaxConnections = 8;
    static constexpr int kConnectionMs = 2000;
    // A connection that has sent nothing yet gets far less: a second start sends its few hundred
    // bytes at once, so one that keeps quiet only holds a place. With all places taken, the
    // oldest quiet one makes room for a newcomer.
    static constexpr int kIdleMs = 250;
    // Connections the system holds for us while every place is taken.
    static constexpr int kBacklog = 16;
    // How long the connections queued ahead of a new one can hold it back, each of them quiet.
    static constexpr int kQueueRoundMs = (kBacklog + kMaxConnections) / kMaxConnections * kIdleMs;
    // A second start waits to be let in for longer than one round of the queue.
    static constexpr int kConnectWaitMs = 2 * kQueueRoundMs;

    // `open` runs on the GUI thread for every file handed over.
    explicit FileInbox(std::function<void(const QString &)> open, QObject *parent = nullptr);
    // Listens, and listens again whenever the server is lost (no descriptor left to accept
    // a connection closes it, the socket file may be removed).
    bool listen();

    // From a second start: sends the file's absolute path; false when no copy took it.
    static bool handOver(const QString &file, int waitMs = 3000);
    // True when a copy listens at serverName() (its queue may be full); nothing is handed over.
    static bool answers();
    // Where the running copy listens (per user; KV_INSTANCE_DIR moves it, as it moves the lock).
    static QString serverName();

    ~FileInbox() override;

private:
    bool startServer();
    void keepListening();
    void takeConnections();
#ifdef Q_OS_WIN
    void serve(QLocalSocket *s);
    QLocalServer *server_ = nullptr;
#else
    void serve(int fd);
    void closeServer();
    bool dropQuietConnection();
    int listenFd_ = -1;
    QSocketNotifier *acceptor_ = nullptr;
    QList<QObject *> connections_; // the connections being served, oldest first
#endif
    QString name_;
    QTimer watch_;
    int live_ = 0;
    bool retakeQueued_ = false;
    std::function<void(const QString &)> open_;
};
