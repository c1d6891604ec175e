#include "fileinbox.h"

#include "handoverframe.h"
#include "platform/singleinstance.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <optional>

#ifdef Q_OS_WIN
#include <QLocalServer>
#include <QLocalSocket>
#else
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {
using handover::kHeader;
using handover::kMaxName;
using handover::message;
using handover::nameIn;
constexpr int kWatchMs = 1000;

// How one attempt to hand a file over ended.
enum class Delivery { Taken, NotTaken, Impossible };
} // namespace

QString FileInbox::serverName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("KV-37m-open-files");
#else
    // Beside the single-instance lock, where a second start looks for it.
    const QString dir = platform::runtimeDirectory();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/KV-37m-open.sock");
#endif
}

FileInbox::FileInbox(std::function<void(const QString &)> open, QObject *parent)
    : QObject(parent), open_(std::move(open))
{
    connect(&watch_, &QTimer::timeout, this, &FileInbox::keepListening);
}

bool FileInbox::listen()
{
    name_ = serverName();
    watch_.start(kWatchMs);
    return startServer();
}

#ifdef Q_OS_WIN

FileInbox::~FileInbox() = default;

bool FileInbox::startServer()
{
    delete server_; // with any connection it had not handed out yet
    server_ = nullptr;
    if (name_.isEmpty())
        return false;
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption); // only this user may hand files
    server->setMaxPendingConnections(kMaxConnections);
    // The caller holds the single-instance guard, so a socket left by a crashed copy is stale.
    QLocalServer::removeServer(name_);
    if (!server->listen(name_)) {
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &FileInbox::takeConnections);
    server_ = server;
    return true;
}

void FileInbox::keepListening()
{
    if (server_ && server_->isListening())
        return;
    startServer();
}

void FileInbox::takeConnections()
{
    // Beyond the cap, connections wait in the server's queue (and the system's backlog).
    while (server_ && live_ < kMaxConnections && server_->hasPendingConnections()) {
        QLocalSocket *s = server_->nextPendingConnection();
        if (!s)
            break;
        s->setParent(this); // outlives a server that is replaced
        ++live_;
        connect(s, &QObject::destroyed, this, [this] {
            --live_;
            QMetaObject::invokeMethod(this, &FileInbox::takeConnections, Qt::QueuedConnection);
        });
        serve(s);
    }
}

void FileInbox::serve(QLocalSocket *s)
{
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    QTimer::singleShot(kIdleMs, s, [s] {
        if (s->bytesAvailable() == 0 && s->property("served").isNull()) {
            s->abort(); // sent nothing: it only holds a place
            s->deleteLater();
        }
    });
    QTimer::singleShot(kConnectionMs, s, [s] {
        s->abort(); // idle or too slow: its descriptor is needed
        s->deleteLater();
    });
    auto read = [this, s] {
        bool bad = false;
        const std::optional<QByteArray> name = nameIn(s->peek(kHeader + kMaxName), bad);
        if (bad) {
            s->abort();
            s->deleteLater();
            return;
        }
        if (!name)
            return;
        disconnect(s, &QLocalSocket::readyRead, this, nullptr); // one name per connection
        s->setProperty("served", true);
        s->read(kHeader + name->size());
        const QString path = QFile::decodeName(*name);
        s->write("ok\n");
        s->disconnectFromServer();
        // Opened once this handler is done: the load may show a message box.
        QMetaObject::invokeMethod(
            this, [this, path] { open_(path); }, Qt::QueuedConnection);
    };
    connect(s, &QLocalSocket::readyRead, this, read);
    read(); // the name may have come with the connection
}

namespace {

// One attempt to hand `sent` to the copy listening at `server`.
Delivery deliver(const QString &server, const QByteArray &sent)
{
    QLocalSocket s;
    s.connectToServer(server);
    if (s.waitForConnected(FileInbox::kConnectWaitMs)) {
        s.write(sent);
        if (s.waitForBytesWritten(1000)) {
            while (s.bytesAvailable() < 3 && s.waitForReadyRead(2000)) {
            }
            if (s.read(3) == "ok\n")
                return Delivery::Taken;
        }
    }
    return Delivery::NotTaken;
}

} // namespace

bool FileInbox::answers()
{
    QLocalSocket s;
    s.connectToServer(serverName());
    return s.waitForConnected(200);
}

#else

namespace {

// One second start's connection: its descriptor, closed with it, and what it sent so far.
class Connection : public QObject {
public:
    Connection(int fd, QObject *parent) : QObject(parent), fd(fd), notifier(fd, QSocketNotifier::Read, this) {}
    ~Connection() override
    {
        notifier.setEnabled(false);
        ::close(fd);
    }
    // Still waiting for its first byte: the one kind of connection that may be dropped for another.
    bool quiet() const { return received.isEmpty() && notifier.isEnabled(); }
    const int fd;
    QSocketNotifier notifier;
    QByteArray received;
};

// Reads what is there; false when the peer closed or the read failed.
bool readAvailable(int fd, QByteArray &into)
{
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            into.append(chunk, n);
            if (into.size() > kHeader + qint64(kMaxName))
                return false; // more than any message
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// A stream socket of the local domain at `path`, or -1 when the path does not fit.
int unixSocket(const QByteArray &path, sockaddr_un &addr, int flags)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof addr.sun_path)
        return -1;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
}

} // namespace

FileInbox::~FileInbox()
{
    closeServer();
}

void FileInbox::closeServer()
{
    delete acceptor_;
    acceptor_ = nullptr;
    if (listenFd_ >= 0)
        ::close(listenFd_); // connections not yet taken go with it
    listenFd_ = -1;
}

bool FileInbox::startServer()
{
    closeServer();
    const QByteArray path = QFile::encodeName(name_);
    sockaddr_un addr;
    const int fd = unixSocket(path, addr, SOCK_NONBLOCK);
    if (fd < 0)
        return false;
    // The caller holds the single-instance guard, so a socket left by a crashed copy is stale.
    ::unlink(path.constData());
    // The folder is the user's own (0700); the socket is too: only this user may hand files.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 ||
        ::chmod(path.constData(), 0600) != 0 || ::listen(fd, kBacklog) != 0) {
        ::close(fd);
        return false;
    }
    listenFd_ = fd;
    acceptor_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(acceptor_, &QSocketNotifier::activated, this, &FileInbox::takeConnections);
    return true;
}

void FileInbox::keepListening()
{
    // The socket file may be removed (a cleaner of the temporary folder): listen anew.
    if (listenFd_ < 0 || !QFileInfo::exists(name_)) {
        startServer();
        return;
    }
    takeConnections();
}

bool FileInbox::dropQuietConnection()
{
    for (QObject *o : connections_) // oldest first
        if (auto *c = static_cast<Connection *>(o); c->quiet()) {
            delete c; // its place is free at once
            return true;
        }
    return false;
}

void FileInbox::takeConnections()
{
    // Beyond the cap, connections wait in the system's backlog, unless a quiet one makes room.
    // A round at a time, so that a flood never keeps the window's thread from its other work.
    for (int taken = 0; listenFd_ >= 0 && taken < kBacklog + kMaxConnections; ++taken) {
        if (live_ >= kMaxConnections) {
            pollfd pending{listenFd_, POLLIN, 0};
            if (::poll(&pending, 1, 0) != 1 || !dropQuietConnection())
                break;
        }
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                acceptor_->setEnabled(true); // the queue is empty: wait for the next one
                return;
            }
            // No descriptor left (or another failure): give the socket up with the connections
            // queued on it, which no one would serve in time; the watch listens anew.
            closeServer();
            ::unlink(QFile::encodeName(name_).constData());
            return;
        }
        ++live_;
        serve(fd);
    }
    // At the cap the acceptor waits for a place, unless a quiet connection can give up its own.
    if (acceptor_) {
        acceptor_->setEnabled(live_ < kMaxConnections ||
                              std::any_of(connections_.begin(), connections_.end(),
                                          [](QObject *o) { return static_cast<Connection *>(o)->quiet(); }));
    }
}

void FileInbox::serve(int fd)
{
    auto *c = new Connection(fd, this);
    connections_.append(c);
    connect(c, &QObject::destroyed, this, [this, c] {
        connections_.removeOne(c);
        --live_;
        if (!retakeQueued_) { // once for any number of connections gone meanwhile
            retakeQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    retakeQueued_ = false;
                    takeConnections();
                },
                Qt::QueuedConnection);
        }
    });
    QTimer::singleShot(kIdleMs, c, [c] {
        if (c->quiet())
            c->deleteLater(); // sent nothing: it only holds a place
    });
    QTimer::singleShot(kConnectionMs, c, [c] { c->deleteLater(); }); // too slow
    auto read = [this, c] {
        const bool open = readAvailable(c->fd, c->received);
        bool bad = false;
        const std::optional<QByteArray> name = nameIn(c->received, bad);
        if (!name) {
            if (bad || !open) {
                c->notifier.setEnabled(false);
                c->deleteLater();
            }
            return;
        }
        c->notifier.setEnabled(false); // one name per connection
        const QString path = QFile::decodeName(*name);
        (void)::send(c->fd, "ok\n", 3, MSG_NOSIGNAL);
        c->deleteLater();
        // Opened once this handler is done: the load may show a message box.
        QMetaObject::invokeMethod(
            this, [this, path] { open_(path); }, Qt::QueuedConnection);
    };
    connect(&c->notifier, &QSocketNotifier::activated, c, read);
    read(); // the name may have come with the connection
}

namespace {

// One attempt to hand `sent` to the copy listening at `server`.
Delivery deliver(const QString &serverName, const QByteArray &sent)
{
    const QByteArray server = QFile::encodeName(serverName);
    sockaddr_un addr;
    const int fd = unixSocket(server, addr, 0);
    if (fd < 0)
        return Delivery::Impossible;
    // Connecting waits while the copy's queue is full; reading waits for its answer.
    constexpr int wait = FileInbox::kConnectWaitMs;
    const timeval connectWait{wait / 1000, wait % 1000 * 1000}, answerWait{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &connectWait, sizeof connectWait);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &answerWait, sizeof answerWait);
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0;
    for (qsizetype done = 0; ok && done < sent.size();) {
        const ssize_t n = ::send(fd, sent.constData() + done, size_t(sent.size() - done), MSG_NOSIGNAL);
        ok = n > 0 || (n < 0 && errno == EINTR);
        done += std::max<ssize_t>(n, 0);
    }
    QByteArray answer;
    while (ok && answer.size() < 3) {
        char buf[3];
        const ssize_t n = ::recv(fd, buf, size_t(3 - answer.size()), 0);
        if (n > 0)
            answer.append(buf, n);
        else
            ok = n < 0 && errno == EINTR;
    }
    ::close(fd);
    return answer == "ok\n" ? Delivery::Taken : Delivery::NotTaken;
}

} // namespace

bool FileInbox::answers()
{
    sockaddr_un addr;
    const int fd = unixSocket(QFile::encodeName(serverName()), addr, SOCK_NONBLOCK);
    if (fd < 0)
        return false;
    // Connected, or refused for a full queue: either way someone listens. A stale socket file
    // without a listener is refused outright.
    const bool listening =
        ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0 || errno == EAGAIN;
    ::close(fd);
    return listening;
}

#endif

bool FileInbox::handOver(const QString &file, int waitMs)
{
    const QByteArray name = QFile::encodeName(QFileInfo(file).absoluteFilePath());
    const QString server = serverName();
    if (name.isEmpty() || quint32(name.size()) > kMaxName || server.isEmpty())
        return false;
    const QByteArray sent = message(name);
    QElapsedTimer t;
    t.start();
    // The running copy starts listening after its splash, and a busy one may drop a
    // connection: a start tries again until its time is up.
    do {
        switch (deliver(server, sent)) {
        case Delivery::Taken:
            return true;
        case Delivery::Impossible:
            return false;
        case Delivery::NotTaken:
            break;
        }
        QThread::msleep(100);
    } while (t.elapsed() < waitMs);
    return false;
}
