#include "fileinbox.h"

#include "platform/singleinstance.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {
constexpr qint64 kMaxMessage = 64 * 1024; // a path, never more
}

QString FileInbox::serverName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("KV-37m-open-files");
#else
    // Beside the single-instance lock, where a second start looks for it.
    return platform::runtimeDirectory() + QStringLiteral("/KV-37m-open.sock");
#endif
}

FileInbox::FileInbox(std::function<void(const QString &)> open, QObject *parent)
    : QObject(parent), open_(std::move(open))
{
}

bool FileInbox::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption); // only this user may hand files
    // The caller holds the single-instance guard, so a socket left by a crashed copy is stale.
    QLocalServer::removeServer(serverName());
    if (!server_->listen(serverName()))
        return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->bytesAvailable() > kMaxMessage) {
                    s->abort();
                    return;
                }
                if (!s->canReadLine())
                    return;
                const QString path = QString::fromUtf8(s->readLine()).trimmed();
                s->write("ok\n");
                s->flush();
                s->disconnectFromServer();
                // Opened once this handler is done: the load may show a message box.
                if (!path.isEmpty())
                    QMetaObject::invokeMethod(
                        this, [this, path] { open_(path); }, Qt::QueuedConnection);
            });
        }
    });
    return true;
}

bool FileInbox::handOver(const QString &file, int waitMs)
{
    const QByteArray line = QFileInfo(file).absoluteFilePath().toUtf8() + '\n';
    QElapsedTimer t;
    t.start();
    // The running copy starts listening after its splash: a start right after it waits.
    do {
        QLocalSocket s;
        s.connectToServer(serverName());
        if (s.waitForConnected(500)) {
            s.write(line);
            if (s.waitForBytesWritten(1000) && s.waitForReadyRead(2000) && s.readLine().startsWith("ok"))
                return true;
            return false;
        }
        QThread::msleep(100);
    } while (t.elapsed() < waitMs);
    return false;
}
