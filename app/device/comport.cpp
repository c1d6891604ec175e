// ComPort1 over QSerialPort: fixed line settings, receive events held back during pauses.
#include "device/comport.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>
#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace kv {

ComPortError::ComPortError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}

ComPort::ComPort(QObject *parent) : QObject(parent), port_(new QSerialPort(this))
{
    clock_.start();
    connect(port_, &QSerialPort::readyRead, this, &ComPort::onReadyRead);
    connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { onError(int(e)); });
}

ComPort::~ComPort()
{
    close();
}

QString ComPort::devicePath(const QString &name)
{
#ifdef Q_OS_WIN
    return QStringLiteral("\\\\.\\") + name;
#else
    return name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
#endif
}

void ComPort::raise(const QString &reason)
{
    throw ComPortError(QStringLiteral("COM Port Error: ") + reason + QStringLiteral(" on ") + name_);
}

void ComPort::setPort(const QString &name)
{
    const bool wasOpen = connected();
    close(); // drains first
    name_ = name;
    if (wasOpen)
        open();
}

void ComPort::setBaudRate(int baud)
{
    if (connected() && baud != baud_)
        drain(); // bytes still leaving would otherwise go out at the new speed
    baud_ = baud;
    if (connected() && !port_->setBaudRate(baud))
        raise(QStringLiteral("Unable to set com state"));
}

void ComPort::configure()
{
    // 8N1, no handshake of any kind, DTR and RTS held inactive. A pseudo-terminal has no
    // modem lines; refusing to drop them is no failure.
    const bool ok = port_->setBaudRate(baud_) && port_->setDataBits(QSerialPort::Data8) &&
                    port_->setParity(QSerialPort::NoParity) && port_->setStopBits(QSerialPort::OneStop) &&
                    port_->setFlowControl(QSerialPort::NoFlowControl);
    port_->setDataTerminalReady(false);
    port_->setRequestToSend(false);
    port_->clearError();
    if (!ok) {
        port_->close();
        raise(QStringLiteral("Unable to set com state"));
    }
}

void ComPort::open()
{
    if (connected())
        return;
#ifdef Q_OS_WIN
    port_->setPortName(name_);
#else
    port_->setPortName(devicePath(name_));
#endif
    // QSerialPort opens exclusively (TIOCEXCL / no sharing on Windows).
    if (name_.isEmpty() || !port_->open(QIODevice::ReadWrite)) {
        port_->clearError();
        raise(QStringLiteral("Unable to open com port"));
    }
    configure();
    // Whatever a previous session left unread on the line is no reply to us.
    port_->clear();
    pending_ = false;
}

void ComPort::drain()
{
    if (!connected())
        return;
#ifdef Q_OS_WIN
    // The driver's buffer is written out before this returns.
    ::FlushFileBuffers(static_cast<HANDLE>(port_->handle()));
#else
    const int fd = int(port_->handle());
    while (::tcdrain(fd) != 0 && errno == EINTR) {
    }
#endif
    // Some converters report their driver empty while their own buffer still sends, and a
    // pseudo-terminal has no line at all: wait out the time the last bytes take on the wire.
    const qint64 leftNs = lineBusyUntilNs_ - clock_.nsecsElapsed();
    if (leftNs > 0)
        QThread::usleep(ulong(leftNs / 1000 + 1));
}

void ComPort::releaseLine()
{
#ifndef Q_OS_WIN
    // QSerialPort::close() puts back the line settings it found at open, at once. The
    // instrument still reads this line at its own speed, so the line keeps ours: the
    // descriptor Qt closes is swapped for /dev/null, and the exclusive lock is dropped here.
    const int fd = int(port_->handle());
    ::ioctl(fd, TIOCNXCL);
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, fd); // closes the line's descriptor in the same step
        ::close(null);
    }
#endif
}

void ComPort::close()
{
    if (port_->isOpen()) {
        drain();
        releaseLine();
        port_->close();
    }
    port_->clearError();
    pending_ = false;
}

bool ComPort::connected() const
{
    return port_->isOpen();
}

void ComPort::write(const QByteArray &bytes)
{
    if (!connected())
        raise(QStringLiteral("Port not open"));
    ++pauseDepth_;
    bool ok = port_->write(bytes) == bytes.size();
    // The bytes leave one after another, 10 bit times each (start, 8 data, stop).
    const qint64 now = clock_.nsecsElapsed();
    lineBusyUntilNs_ = std::max(lineBusyUntilNs_, now) + qint64(bytes.size()) * 10 * 1000000000LL / std::max(baud_, 1);
    QElapsedTimer t;
    t.start();
    const qint64 limit = 100 * qint64(bytes.size()) + 1000;
    while (ok && connected() && port_->bytesToWrite() > 0) {
        const qint64 left = limit - t.elapsed();
        if (left <= 0 || !port_->waitForBytesWritten(int(left)))
            ok = false;
    }
    ok = ok && connected();
    --pauseDepth_;
    if (pending_)
        announcePending();
    if (!ok)
        raise(QStringLiteral("Unable to write to com port"));
}

QByteArray ComPort::read(int maxBytes)
{
    if (!connected() || maxBytes <= 0)
        return {};
    ++pauseDepth_;
    if (port_->bytesAvailable() < maxBytes)
        port_->waitForReadyRead(0); // take in what the system holds already
    QByteArray out = connected() ? port_->read(maxBytes) : QByteArray();
    --pauseDepth_;
    if (pending_)
        announcePending();
    return out;
}

qint64 ComPort::inputCount() const
{
    return connected() ? port_->bytesAvailable() : 0;
}

void ComPort::pause(int ms)
{
    QElapsedTimer t;
    t.start();
    ++pauseDepth_;
    for (qint64 left = ms; left > 0; left = ms - t.elapsed()) {
        if (!connected()) {
            QThread::msleep(ulong(left));
            break;
        }
        // Takes in arriving bytes; readyRead is held back by pauseDepth_.
        if (!port_->waitForReadyRead(int(left)) && port_->error() != QSerialPort::TimeoutError &&
            port_->error() != QSerialPort::NoError)
            QThread::msleep(1);
    }
    --pauseDepth_;
    if (pending_)
        announcePending();
}

void ComPort::onReadyRead()
{
    if (pauseDepth_ > 0) {
        pending_ = true;
        return;
    }
    const qint64 n = port_->bytesAvailable();
    if (n <= 0)
        return;
    // Nothing the handler does (writes, pauses) may raise a nested event; whatever
    // arrives meanwhile is announced once it has returned.
    ++pauseDepth_;
    emit rxChar(int(qMin<qint64>(n, INT_MAX)));
    --pauseDepth_;
    // QSerialPort raises no readyRead while one is being handled: bytes taken in by the
    // handler's own writes and pauses are announced here. A handler that took nothing
    // while nothing new came is not asked again until more arrives.
    const qint64 left = connected() ? port_->bytesAvailable() : 0;
    if (left > 0 && left != n)
        pending_ = true;
    if (pending_)
        announcePending();
}

void ComPort::announcePending()
{
    if (pauseDepth_ > 0 || announceQueued_)
        return;
    announceQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            announceQueued_ = false;
            pending_ = false;
            if (connected() && port_->bytesAvailable() > 0)
                onReadyRead();
        },
        Qt::QueuedConnection);
}

void ComPort::onError(int error)
{
    const auto e = QSerialPort::SerialPortError(error);
    if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError && e != QSerialPort::WriteError)
        return;
    if (!connected())
        return;
    // errorString() may carry a stale errno here; the kind of failure is what tells.
    // A removed USB adapter shows as either a resource or a read error. The cause is told in
    // the user's language: the component's English texts are only those of a failed open.
    const QString cause = e == QSerialPort::WriteError
                              ? QStringLiteral("Данные не удалось передать прибору.")
                              : QStringLiteral("Прибор отключен от компьютера или порт перестал отвечать.");
    close();
    // Told after the current action, never from inside a write or a pause.
    QMetaObject::invokeMethod(
        this, [this, cause] { emit failed(cause); }, Qt::QueuedConnection);
}

} // namespace kv
