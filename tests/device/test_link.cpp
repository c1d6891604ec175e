// The device road over real pseudo-terminals: the main window's ComPort1 and receive handler
// against simulated instruments, asserting on what the instruments received.
#include "charts/widgets/linechart.h"
#include "data/numtext.h"
#include "data/widgets/samplegrid.h"
#include "device/comport.h"
#include "device/protocol.h"
#include "device/replyparse.h"
#include "platform/registry.h"
#include "shell/form1.h"
#include "support/language.h"
#include "support/simulator.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

using kvtest::SimCommand;
using kvtest::spin;
using kvtest::spinUntil;

namespace {

class Link : public ::testing::Test {
protected:
    kvtest::Simulator sim;
    std::unique_ptr<TForm1> form;
    QStringList messages;
    QList<char> parsed; // kinds of replies handled, in order

    void startSim(const QStringList &args)
    {
        ASSERT_TRUE(sim.start(args)) << "kv-sim did not come up";
        form = std::make_unique<TForm1>();
        form->messageSink = [this](const QString &m) { messages << m; };
        QObject::connect(form.get(), &TForm1::deviceReplyParsed, [this](char k) { parsed << k; });
    }
    kv::ComPort &port() { return *form->ComPort1; }
    void open(int i, int baud)
    {
        port().setPort(sim.ports()[i].port);
        port().setBaudRate(baud);
        port().open();
    }
    // Opens instrument i at its speed and waits for its file list.
    void browse(int i)
    {
        open(i, sim.ports()[i].kind == QLatin1String("indicator") ? 19200 : 115200);
        form->StringGrid1->setEnabled(true);
        kv::proto::listFiles(port());
        ASSERT_TRUE(spinUntil([&] { return parsed.contains('4'); }, 5000));
        parsed.clear();
    }
    // What a download request sends and sets (the double click on a listed file).
    void requestDownload(int row)
    {
        form->state.replyBuffer.clear();
        kv::proto::beginDownload(port());
        form->state.currentDeviceFile = form->StringGrid1->Cells(0, row);
        form->state.expectedByteCount =
            int(kv::roundHalfEven(form->StringGrid1->Cells(1, row).replace(',', '.').toDouble() * 1000));
        kv::proto::sendFileName(port(), form->state.currentDeviceFile);
        form->setStatusText(QStringLiteral(" Загрузка файла:"));
        form->state.receivedByteCount = 0;
        form->state.tableMode = true;
    }
    // What the delete menu items send: one file (browsing) or the whole list (cascade).
    void requestDelete(int row, unsigned char linkState)
    {
        form->state.linkState = linkState;
        form->StringGrid1->setEnabled(false);
        kv::proto::deleteFile(port(), form->StringGrid1->Cells(0, row),
                              [&] { form->setStatusText(QStringLiteral(" Удаление...")); });
    }
    QList<SimCommand> commandsSince(int n) { return sim.commands().mid(n); }
    QString cmdText(const QList<SimCommand> &cs)
    {
        QString s;
        for (const SimCommand &c : cs)
            s += QLatin1Char(c.cmd) + QString::fromLatin1(c.param).replace(QLatin1Char('\r'), QLatin1String("\\r")) +
                 QLatin1Char(' ');
        return s.trimmed();
    }
    static int lineBreaks(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count("\r\n")) : -1;
    }
};

TEST_F(Link, SimulatorPortsAreListedAsFtdiPortsInTheTestsOwnStore)
{
    startSim({"--indicator", "serial=00123", "--scanner", "serial=00456"});
    ASSERT_EQ(sim.ports().size(), 2);
    EXPECT_EQ(platform::RegistryKey::storePath(), sim.registryPath());
    platform::RegistryKey key;
    ASSERT_TRUE(key.open(QString::fromUtf16(platform::kSerialCommKey)));
    int found = 0;
    for (const QString &name : key.valueNames())
        if (name.contains(QLatin1String("\\Device\\VCP")) && key.readString(name) == sim.ports()[0].port)
            ++found;
    EXPECT_EQ(found, 1);
    EXPECT_EQ(kv::ComPort::devicePath(sim.ports()[1].port), sim.ports()[1].devicePath);
    sim.stop();
    EXPECT_FALSE(key.hasValue(sim.ports()[0].valueName)); // removed when the simulator ends
}

TEST_F(Link, ProbesAnswerOnlyAtTheInstrumentsSpeedAndLeaveTheHandlerOut)
{
    startSim({"--indicator", "serial=00123,clock=2014-02-03T09:05:07", "--scanner", "serial=00456"});
    open(0, 19200);
    const QByteArray id = kv::proto::identify(port());
    EXPECT_EQ(kv::proto::indicatorCell(id), QStringLiteral(" KV-37m  SN00123"));
    const QByteArray clock = kv::proto::queryClock(port());
    EXPECT_TRUE(kv::proto::clockCell(clock).startsWith(QStringLiteral("03.02.2014  09:05:"))) << clock.toStdString();
    port().close();

    // The scanner is silent at 19200 baud and answers at 115200.
    open(1, 19200);
    EXPECT_TRUE(kv::proto::identify(port()).isEmpty());
    port().close();
    // A new speed takes effect on the open port at once.
    open(1, 19200);
    port().setBaudRate(115200);
    EXPECT_EQ(kv::proto::scannerCell(kv::proto::identify(port())), QStringLiteral(" KV-52  SN00456"));
    // A new name reopens the open port under that name, at the speed in force.
    port().setBaudRate(19200);
    port().setPort(sim.ports()[0].port);
    EXPECT_TRUE(port().connected());
    EXPECT_EQ(kv::proto::indicatorCell(kv::proto::identify(port())), QStringLiteral(" KV-37m  SN00123"));
    spin(100);
    EXPECT_TRUE(form->state.replyBuffer.isEmpty()); // the probes took the replies, not the handler
    EXPECT_TRUE(parsed.isEmpty());

    ASSERT_TRUE(sim.waitForCommands(5, 2000));
    const QList<SimCommand> cs = sim.commands();
    ASSERT_EQ(cs.size(), 5);
    EXPECT_EQ(cs[2].baud, 19200);
    EXPECT_FALSE(cs[2].answered);
    EXPECT_EQ(cs[3].baud, 115200);
    EXPECT_TRUE(cs[3].answered);
    EXPECT_EQ(cs[4].instrument, 0);
    EXPECT_EQ(cs[4].baud, 19200);
}

TEST_F(Link, CommandBytesAndPauses)
{
    startSim({"--indicator", "serial=00123,files=1"});
    open(0, 19200);
    kv::proto::setDate(port(), QDate(2014, 2, 3));
    kv::proto::setTime(port(), QTime(9, 5, 7));
    // The instrument's clock now runs from the time set.
    port().pause(80);
    EXPECT_TRUE(kv::proto::clockCell(kv::proto::queryClock(port())).startsWith(QStringLiteral("03.02.2014  09:05:0")));
    kv::proto::beginDownload(port());
    kv::proto::sendFileName(port(), QStringLiteral("NOFILE.CSV"));
    kv::proto::deleteFile(port(), QStringLiteral("NOFILE.CSV"));
    ASSERT_TRUE(sim.waitForCommands(5, 3000));
    QList<SimCommand> cs = sim.commands();
    ASSERT_EQ(cs.size(), 5);
    cs.removeAt(2); // the clock query
    EXPECT_EQ(cmdText(cs), QStringLiteral("20302141 3090507 5NOFILE.CSV\\r 6NOFILE.CSV\\r"));
    // "2", 40 ms, day month year, 40 ms, weekday.
    ASSERT_EQ(cs[0].paramMs.size(), 7);
    // The simulator stamps bytes when it reads them, so a busy machine shortens gaps a little.
    EXPECT_GE(cs[0].paramMs[0], 30);
    EXPECT_GE(cs[0].paramMs[6] - cs[0].paramMs[5], 30);
    // "3" 40 ms later than the weekday's 80 ms pause; then hour, minute, second.
    EXPECT_GE(cs[1].ms - (cs[0].ms + cs[0].paramMs[6]), 60);
    EXPECT_GE(cs[1].paramMs[0], 30);
    // "5" and "6": 20 ms before the name, the carriage return right after it.
    for (int i : {2, 3}) {
        EXPECT_GE(cs[i].paramMs.first(), 14) << i;
        EXPECT_LT(cs[i].paramMs.last() - cs[i].paramMs.first(), 15) << i;
    }
}

TEST_F(Link, ReplyInManySmallPiecesIsParsedOnce)
{
    startSim({"--indicator", "files=1,bytes=4000,chunk=3,gap=1"});
    browse(0);
    if (qEnvironmentVariableIsSet("KV_SCREENSHOT_DIR")) {
        form->show();
        spin(300);
        form->grab().save(qEnvironmentVariable("KV_SCREENSHOT_DIR") + QStringLiteral("/device_list.png"));
    }
    EXPECT_EQ(form->StringGrid1->Cells(0, 0), QStringLiteral(" Имя файла"));
    EXPECT_TRUE(form->statusText().startsWith(QStringLiteral(" KV-37m, номер ")));
    EXPECT_TRUE(form->statusText().endsWith(QStringLiteral(", подключен по ") + sim.ports()[0].port));
    const QString name = form->StringGrid1->Cells(0, 1);
    requestDownload(1);
    ASSERT_TRUE(spinUntil([&] { return parsed.contains('5'); }, 15000));
    spin(200);
    EXPECT_EQ(parsed, QList<char>{'5'});
    const int rows = lineBreaks(QDir(sim.ports()[0].dir).filePath(name)) + 2;
    EXPECT_EQ(form->StringGrid1->RowCount(), rows);
    EXPECT_EQ(form->StringGrid1->Cells(0, 1), QStringLiteral("Возврат"));
    EXPECT_TRUE(
        form->statusText().contains(QStringLiteral("\\") + name + QStringLiteral(" _____  Количество записей: ")))
        << form->statusText().toStdString();
    EXPECT_EQ(form->state.receivedByteCount, form->state.expectedByteCount);
    if (qEnvironmentVariableIsSet("KV_SCREENSHOT_DIR")) {
        form->show();
        spin(300);
        form->grab().save(qEnvironmentVariable("KV_SCREENSHOT_DIR") + QStringLiteral("/device_download.png"));
    }
}

TEST_F(Link, DeleteAllCascadeWithThreeFiles)
{
    startSim({"--indicator", "files=3"});
    browse(0);
    const QStringList names{form->StringGrid1->Cells(0, 1), form->StringGrid1->Cells(0, 2),
                            form->StringGrid1->Cells(0, 3)};
    const int before = sim.commands().size();
    requestDelete(1, 1);
    ASSERT_TRUE(spinUntil([&] { return form->state.linkState == 2 && parsed.count('4') == 3; }, 5000));
    spin(300);
    const QString expected = QStringLiteral("6%1\\r 4 6%2\\r 4 6%3\\r 4").arg(names[0], names[1], names[2]);
    EXPECT_EQ(cmdText(commandsSince(before)), expected);
    EXPECT_TRUE(form->StringGrid1->isEnabled());
    EXPECT_EQ(form->StringGrid1->RowCount(), 32);
    EXPECT_TRUE(form->StringGrid1->Cells(0, 1).isEmpty());
    EXPECT_EQ(form->StringGrid1->Cells(0, 0), QStringLiteral(" Имя файла"));
    EXPECT_TRUE(form->statusText().startsWith(QStringLiteral(" KV-37m, номер ")));
    EXPECT_TRUE(QDir(sim.ports()[0].dir).entryList(QDir::Files).isEmpty());
}

TEST_F(Link, DeletionWhileBrowsingIsFollowedByExactlyOneList)
{
    startSim({"--indicator", "files=3"});
    browse(0);
    const QString second = form->StringGrid1->Cells(0, 2);
    const int before = sim.commands().size();
    requestDelete(2, 2);
    ASSERT_TRUE(spinUntil([&] { return parsed.contains('4'); }, 5000));
    spin(300);
    EXPECT_EQ(cmdText(commandsSince(before)), QStringLiteral("6%1\\r 4").arg(second));
    EXPECT_EQ(parsed, (QList<char>{'6', '4'}));
    EXPECT_TRUE(form->StringGrid1->isEnabled());
    EXPECT_EQ(form->StringGrid1->RowCount(), 3);
    EXPECT_FALSE(QFile::exists(QDir(sim.ports()[0].dir).filePath(second)));
}

TEST_F(Link, ExitCommandOnlyWhenThePortIsOpen)
{
    startSim({"--indicator", ""});
    form->ExitInstrument();
    spin(100);
    EXPECT_TRUE(sim.commands().isEmpty());
    open(0, 19200);
    form->close(); // the window's close says goodbye and closes the port
    ASSERT_TRUE(sim.waitForCommands(1, 2000));
    EXPECT_EQ(cmdText(sim.commands()), QStringLiteral("0"));
    EXPECT_FALSE(port().connected());
    EXPECT_TRUE(messages.isEmpty());
    // Opening a CSV file releases the instrument: the port closes without a goodbye.
    open(0, 19200);
    emit form->instrumentReleaseRequested();
    EXPECT_FALSE(port().connected());
    spin(100);
    EXPECT_EQ(sim.commands().size(), 1);
}

// Puts a pseudo-terminal at another speed, as a previous program may have left the line.
static void setLineSpeed(const QString &devicePath, speed_t speed)
{
    const int fd = ::open(devicePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios t{};
    tcgetattr(fd, &t);
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    tcsetattr(fd, TCSANOW, &t);
    ::close(fd);
}

TEST_F(Link, LastBytesBeforeACloseArriveAtTheInstrumentsSpeed)
{
    // The port is closed right after the clock bytes, and at exit right after "0". The line
    // was at 9600 before each open; the instrument must read every byte at 19200 all the same.
    startSim({"--indicator", ""});
    const QString device = sim.ports()[0].devicePath;
    constexpr int kRounds = 8;
    for (int i = 0; i < kRounds; ++i) {
        setLineSpeed(device, B9600);
        open(0, 19200);
        kv::proto::setTime(port(), QTime(12, 19, 55));
        port().close();
        // The next round puts the line back to 9600 only after this one was read.
        ASSERT_TRUE(sim.waitForCommands(i + 1, 3000));
    }
    setLineSpeed(device, B9600);
    open(0, 19200);
    form->close(); // the goodbye "0", then the port closes
    ASSERT_TRUE(sim.waitForCommands(kRounds + 1, 5000));
    const QList<SimCommand> cs = sim.commands();
    for (int i = 0; i < kRounds; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cs[i].cmd, '3');
        EXPECT_EQ(cs[i].param, QByteArray("121955"));
        EXPECT_EQ(cs[i].baud, 19200);
        EXPECT_TRUE(cs[i].answered);
    }
    EXPECT_EQ(cs[kRounds].cmd, '0');
    EXPECT_EQ(cs[kRounds].baud, 19200);
    EXPECT_TRUE(cs[kRounds].answered);
    EXPECT_TRUE(messages.isEmpty());
    // The closed port left the line as it was, and a second program may open it.
    termios t{};
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    tcgetattr(fd, &t);
    ::close(fd);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
}

TEST_F(Link, OpenErrorNamesThePort)
{
    startSim({"--indicator", ""});
    port().setPort(QStringLiteral("pts/nonexistent"));
    try {
        port().open();
        FAIL() << "opened a missing port";
    } catch (const kv::ComPortError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("COM Port Error: Unable to open com port on pts/nonexistent"));
    }
    EXPECT_FALSE(form->guardPort([&] { port().open(); }));
    EXPECT_EQ(messages, QStringList{QStringLiteral("COM Port Error: Unable to open com port on pts/nonexistent")});
    // Writing to a closed port is an error too, never a silent success.
    EXPECT_THROW(port().write("4"), kv::ComPortError);
    // Exclusive access: a second opener is refused while the first holds the port.
    open(0, 19200);
    kv::ComPort other;
    other.setPort(sim.ports()[0].port);
    EXPECT_THROW(other.open(), kv::ComPortError);
    EXPECT_TRUE(port().connected());
}

TEST_F(Link, LateRepliesAreWaitedFor)
{
    startSim({"--indicator", "files=2,late=400"});
    browse(0);
    EXPECT_EQ(form->StringGrid1->RowCount(), 3);
}

TEST_F(Link, MissingPromptLeavesTheTableAndTheWindowUsable)
{
    startSim({"--indicator", "files=2,no-prompt"});
    open(0, 19200);
    kv::proto::listFiles(port());
    spin(500);
    EXPECT_TRUE(parsed.isEmpty());
    EXPECT_FALSE(form->state.replyBuffer.isEmpty()); // waiting, as the instrument never finished
    EXPECT_EQ(form->StringGrid1->Cells(0, 0), QStringLiteral(" Имя файла"));
    form->state.replyBuffer.clear();
    form->ExitInstrument();
    EXPECT_FALSE(port().connected());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Link, GarbageNeverCrashesOrHangs)
{
    startSim({"--indicator", "files=2,garbage"});
    open(0, 19200);
    for (int round = 0; round < 6; ++round) {
        kv::proto::listFiles(port());
        spin(60);
        requestDownload(1);
        spin(60);
        kv::proto::deleteFile(port(), QStringLiteral("20140203.CSV"));
        spin(60);
        EXPECT_FALSE(kv::proto::identify(port()).isNull());
    }
    spin(200);
    EXPECT_GE(form->StringGrid1->RowCount(), 1);
    EXPECT_TRUE(port().connected());
}

TEST_F(Link, UnpluggedDuringDownloadKeepsTheTableAndClosesThePort)
{
    startSim({"--indicator", "files=2,bytes=20000,paced,hangup=3000"});
    browse(0);
    const QString first = form->StringGrid1->Cells(0, 1);
    const int rows = form->StringGrid1->RowCount();
    requestDownload(1);
    ASSERT_TRUE(spinUntil([&] { return !messages.isEmpty(); }, 10000));
    EXPECT_TRUE(messages.first().contains(sim.ports()[0].port)) << messages.first().toStdString();
    // Our own message, all Russian: the cause is told, the serial component's English is not.
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Связь с прибором прервана, порт ") + sim.ports()[0].port +
                                            QStringLiteral(" закрыт.\n")))
        << messages.first().toStdString();
    EXPECT_EQ(kvtest::latinLettersLeft(messages.first(), {sim.ports()[0].port}), QString())
        << messages.first().toStdString();
    EXPECT_FALSE(port().connected());
    EXPECT_EQ(form->StringGrid1->RowCount(), rows);
    EXPECT_EQ(form->StringGrid1->Cells(0, 1), first);
    EXPECT_TRUE(form->StringGrid1->isEnabled());
    EXPECT_FALSE(form->statusText().startsWith(QStringView(kv::kProgressPrefix)));
    // The instrument is gone from the port list; trying again is a plain open error.
    spin(200);
    platform::RegistryKey key;
    ASSERT_TRUE(key.open(QString::fromUtf16(platform::kSerialCommKey)));
    EXPECT_FALSE(key.hasValue(sim.ports()[0].valueName));
    messages.clear();
    EXPECT_FALSE(form->guardPort([&] { port().open(); }));
    EXPECT_EQ(messages.size(), 1);
}

} // namespace
