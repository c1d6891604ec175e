#pragma once
// ComPort1: the serial port to one instrument at a time, over QSerialPort.
//
// Line settings are fixed: 8 data bits, no parity, 1 stop bit, no flow control, DTR and
// RTS inactive, exclusive access. Name and speed are set before opening; changing the
// name of an open port reopens it under the new name, changing the speed takes effect
// at once.
//
// Received bytes are delivered on the GUI thread by rxChar(count), count being the bytes
// waiting; the handler reads them with read(). A pause() is a blocking wait during
// which the port keeps taking in what arrives without raising rxChar: what came in
// during the pause is announced by one rxChar after the current action returns, so
// probe reads after a pause see the reply and the receive handler never runs inside
// a command sequence.
//
// Every close, speed change and name change first waits until the bytes written have left
// the line (drain), and closing leaves the line at the settings it had, so that nothing the
// instrument still reads arrives at another speed.
//
// Failures throw ComPortError with the message the application shows, e.g.
// "COM Port Error: Unable to open com port on COM5". A failure of an open port that
// no call is waiting for (an unplugged cable) closes the port and raises failed() with its
// cause in Russian, for the message the user reads.
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <stdexcept>

class QSerialPort;

namespace kv {

class ComPortError : public std::runtime_error {
public:
    explicit ComPortError(const QString &message);
    QString message() const { return message_; }

private:
    QString message_;
};

class ComPort : public QObject {
    Q_OBJECT
public:
    static constexpr int kIndicatorBaud = 19200;
    static constexpr int kScannerBaud = 115200;
    static constexpr int kInputBuffer = 1024; // the most a probe read takes

    explicit ComPort(QObject *parent = nullptr);
    ~ComPort() override;

    // Port name as the registry gives it: "COM5" on Windows, "ttyUSB0" or "pts/5" elsewhere.
    void setPort(const QString &name); // throws when reopening fails
    QString port() const { return name_; }
    void setBaudRate(int baud); // throws when an open port refuses it
    int baudRate() const { return baud_; }

    void open();  // nothing when already open; throws ComPortError
    void close(); // nothing when already closed
    bool connected() const;

    // Hands the bytes to the port (waits until written, at most 100 ms per byte + 1 s).
    // Throws when the port is not open or the write fails.
    void write(const QByteArray &bytes);
    void write(const char *text) { write(QByteArray(text)); }
    // Up to maxBytes that have already arrived (takes in what the system holds first,
    // without raising rxChar); empty when none or when closed.
    QByteArray read(int maxBytes);
    // Bytes waiting in the input buffer.
    qint64 inputCount() const;

    // Blocking pause on the GUI thread; see the class comment.
    void pause(int ms);

    // Device path of the open port ("/dev/pts/5"; "\\.\COM5" on Windows).
    static QString devicePath(const QString &name);

signals:
    void rxChar(int count);
    // The open port failed (device removed, I/O error); the port is closed already. `cause`
    // is one Russian sentence ("Прибор отключен от компьютера или порт перестал отвечать.").
    void failed(const QString &cause);

private:
    void onReadyRead();
    void onError(int error);
    void announcePending();
    [[noreturn]] void raise(const QString &reason);
    void configure();
    void drain();       // waits until everything written has left the line
    void releaseLine(); // keeps the closing port from touching the line settings

    QSerialPort *port_;
    QString name_;
    int baud_ = kIndicatorBaud;
    int pauseDepth_ = 0;   // > 0 while a pause or read holds back rxChar
    bool pending_ = false; // bytes arrived while held back
    bool announceQueued_ = false;
    QElapsedTimer clock_;
    qint64 lineBusyUntilNs_ = 0; // when the last byte written has left, on clock_
};

} // namespace kv
