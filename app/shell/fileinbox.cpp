#include "fileinbox.h"

#include "platform/singleinstance.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>

namespace {
constexpr quint32 kMaxName = 64 * 1024; // a path, never more
constexpr int kHeader = 4;
constexpr int kWatchMs = 1000;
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
    if (server_ && server_->isListening()) {
#ifdef Q_OS_WIN
        return;
#else
        // A failed accept closes the server and removes its socket file; so may a cleaner
        // of the temporary folder.
        if (server_->socketDescriptor() >= 0 && QFileInfo::exists(name_))
            return;
#endif
    }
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
    QTimer::singleShot(kConnectionMs, s, [s] {
        s->abort(); // idle or too slow: its descriptor is needed
        s->deleteLater();
    });
    auto read = [this, s] {
        if (s->bytesAvailable() < kHeader)
            return;
        const QByteArray head = s->peek(kHeader);
        const quint32 size = qFromBigEndian<quint32>(head.constData());
        if (size == 0 || size > kMaxName) {
            s->abort();
            s->deleteLater();
            return;
        }
        if (s->bytesAvailable() < kHeader + qint64(size))
            return;
        disconnect(s, &QLocalSocket::readyRead, this, nullptr); // one name per connection
        s->read(kHeader);
        const QString path = QFile::decodeName(s->read(size));
        s->write("ok\n");
        s->disconnectFromServer();
        // Opened once this handler is done: the load may show a message box.
        QMetaObject::invokeMethod(
            this, [this, path] { open_(path); }, Qt::QueuedConnection);
    };
    connect(s, &QLocalSocket::readyRead, this, read);
    read(); // the name may have come with the connection
}

bool FileInbox::handOver(const QString &file, int waitMs)
{
    const QByteArray name = QFile::encodeName(QFileInfo(file).absoluteFilePath());
    const QString server = serverName();
    if (name.isEmpty() || quint32(name.size()) > kMaxName || server.isEmpty())
        return false;
    QByteArray message(kHeader, '\0');
    qToBigEndian<quint32>(quint32(name.size()), message.data());
    message += name;
    QElapsedTimer t;
    t.start();
    // The running copy starts listening after its splash, and a busy one may drop a
    // connection: a start tries again until its time is up.
    do {
        QLocalSocket s;
        s.connectToServer(server);
        if (s.waitForConnected(500)) {
            s.write(message);
            if (s.waitForBytesWritten(1000)) {
                while (s.bytesAvailable() < 3 && s.waitForReadyRead(2000)) {
                }
                if (s.read(3) == "ok\n")
                    return true;
            }
        }
        QThread::msleep(100);
    } while (t.elapsed() < waitMs);
    return false;
}
