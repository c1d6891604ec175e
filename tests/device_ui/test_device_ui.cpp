// The device road end to end over pseudo-terminals: simulated instruments, the real device
// list dialog and the real main window.
#include "charts/widgets/linechart.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/mapsurface.h"
#include "charts/widgets/polarchart.h"
#include "data/widgets/samplegrid.h"
#include "device/comport.h"
#include "device/widgets/form3.h"
#include "platform/registry.h"
#include "shell/form1.h"
#include "support/language.h"
#include "support/messagebox.h"
#include "support/simulator.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using kvtest::SimCommand;
using kvtest::spinUntil;

namespace {

// The two-record file of the download examples, as the instrument keeps it.
const QByteArray kTwoRecords = "10:00:01 05.25\r\n10:00:02 05.50\r\n\r\n10:05:00 06.00\r\n";

// A second kv-sim process, for instruments plugged in later or listed elsewhere.
class ExtraSim {
public:
    // Asks the process to end, waits up to 3 s and kills it if it is still running. The last wait
    // gives a killed process time to go. The body runs before the members are destroyed, so kv-sim
    // has normally ended before dir_ removes the log and file directory it works in.
    ~ExtraSim()
    {
        // An object whose start() was not called or failed early has nothing to stop, so it is
        // destroyed without any wait.
        if (proc_.state() != QProcess::NotRunning) {
            proc_.terminate();
            if (!proc_.waitForFinished(3000))
                proc_.kill();
            proc_.waitForFinished(1000);
        }
    }
    // Runs kv-sim with the given registry file and one instrument, then reads its output until it
    // reports the port. The instrument list must not be empty, and its last entry must be the
    // option string, because the directory is appended to that entry: "serial=00999" becomes
    // "serial=00999,dir=<temporary directory>/files". Returns false if the process does not start,
    // falls silent for 5 s or names no port.
    bool start(const QString &registry, const QStringList &instrument)
    {
        QStringList args{QStringLiteral("--registry"), registry, QStringLiteral("--log"), log()};
        args << instrument;
        args.last() += QStringLiteral(",dir=") + dir_.path() + QStringLiteral("/files");
        // Error output goes straight to the test's own error stream, while standard output stays
        // readable here for the PORT and READY lines.
        proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc_.start(kvtest::Simulator::executable(), args);
        if (!proc_.waitForStarted(5000))
            return false;
        // Output comes in pieces of any length, so it is collected and the whole text is searched
        // each time; a READY split over two reads is still found. The 5 s limit applies to one
        // read, not to the loop as a whole.
        QString all;
        while (!all.contains(QLatin1String("READY"))) {
            if (!proc_.waitForReadyRead(5000))
                return false;
            all += QString::fromLocal8Bit(proc_.readAll());
        }
        // The port name is the fifth word of a line that starts with "PORT ". A shorter line gives
        // an empty string through value(4), which turns into a false result below. If there were
        // several such lines, the last would win.
        for (const QString &line : all.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("PORT ")))
                port = line.split(QLatin1Char(' ')).value(4);
        return !port.isEmpty();
    }
    QString log() const { return dir_.path() + QStringLiteral("/commands.log"); }
    // Reads the command log afresh at each call. A log that cannot be opened reads as empty, so an
    // empty result means that no command has been recorded, whether or not the file exists yet.
    QByteArray logText() const
    {
        QFile f(log());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Port name of the simulated instrument; empty until start() has succeeded.
    QString port;

private:
    // Declared before proc_, so it is destroyed after it: the directory outlives the process
    // object that uses its paths.
    QTemporaryDir dir_;
    QProcess proc_;
};

// Fixture that puts simulated instruments behind a real main window and device list. A test calls
// start() first, then acts by calling the windows' own handlers and checks two sides: what the
// windows show and which commands the simulator recorded. The order of the members matters, since
// the window is destroyed before the simulator and so does not see its instruments vanish during
// its own teardown.
class DeviceUi : public ::testing::Test {
protected:
    kvtest::Simulator sim;
    std::unique_ptr<TForm1> form;
    // Null until start() has run, and replaced by each further start(), so openInstrument() and
    // rowOfPort() may be called only after it.
    TForm3 *dialog = nullptr;
    // Texts the window would have shown in message boxes, in order. Tests clear the list before a
    // step whose messages they count.
    QStringList errors;

    // A fatal failure here keeps the test body from running, so a missing simulator program gives
    // one clear failure instead of a series of timeouts.
    void SetUp() override { ASSERT_TRUE(QFile::exists(kvtest::Simulator::executable())); }

    // Starts the instruments (none for an empty list) and then the windows.
    void start(const QStringList &args)
    {
        if (!args.isEmpty()) {
            // A failed assertion leaves only start(), not the test that called it. Tests that
            // cannot go on without the windows therefore wrap the call in ASSERT_NO_FATAL_FAILURE;
            // the same holds for openInstrument().
            ASSERT_TRUE(sim.start(args));
        }
        form = std::make_unique<TForm1>();
        // With a sink set, errors are collected instead of opening a modal box, which would block
        // the test until somebody answered it.
        form->messageSink = [this](const QString &t) { errors << t; };
        dialog = new TForm3(form.get(), form.get());
        // The window must know this dialog before N11Click() is called, because the tests expect
        // that call to show and fill this very object.
        form->deviceList = dialog;
        // The headings occupy row 0 of the dialog's cells, so instruments start at row 1 and
        // RowCount() is one more than the number of rows listed.
        dialog->setHeaderCell(0, QStringLiteral(" Имя устройства"));
        dialog->setHeaderCell(1, QStringLiteral(" Порт"));
        dialog->setHeaderCell(2, QStringLiteral(" Дата и время"));
        form->show();
    }
    // Directory that holds the files of one instrument, numbered as in sim.ports(): instrument 0
    // uses "files0", instrument 1 "files1".
    QString filesDir(int instrument) const { return sim.workDir() + QStringLiteral("/files%1").arg(instrument); }
    // Puts a file on an instrument behind the program's back. The directory is created if needed,
    // and the QFile closes at the end of the function, so the bytes are on disk before the next
    // list or download command. An existing file of that name is replaced.
    void writeFile(int instrument, const char *name, const QByteArray &bytes)
    {
        QDir().mkpath(filesDir(instrument));
        QFile f(filesDir(instrument) + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Commands recorded after a mark. The caller stores sim.commands().size() before an action and
    // passes it here, which leaves out the probes and lists of earlier steps. A mark equal to the
    // current size gives an empty list.
    QList<SimCommand> commandsSince(int from) const { return sim.commands().mid(from); }
    // Finds an instrument by its port, so tests need not rely on the order in which the dialog
    // lists ports. Row 0 is the heading and is skipped; -1 means the port is not listed, which
    // callers rule out with ASSERT_GT(row, 0).
    int rowOfPort(const QString &port) const
    {
        for (int r = 1; r < dialog->RowCount(); ++r)
            if (dialog->Cells(1, r) == port)
                return r;
        return -1;
    }
    // Opens instrument `i` from the device list and waits for its file list.
    void openInstrument(int i)
    {
        // This searches the ports as well as showing the dialog, so commands "7" and "1" are
        // recorded before the "4" that opening sends.
        form->N11Click();
        const int row = rowOfPort(sim.ports()[i].port);
        ASSERT_GT(row, 0);
        dialog->setRow(row);
        // The button of a row whose connection is open reads "Закрыть". The helper therefore works
        // only on an instrument that is not connected; a test that opens one again has to close it
        // first.
        ASSERT_EQ(dialog->Button1->text(), QStringLiteral("Открыть"));
        dialog->Button1Click();
        // The connection line appears when the file list has been received, so the grid is filled
        // once this wait ends. A line left from an earlier connection would satisfy the wait at
        // once. On a timeout the output adds the collected errors, the number of commands and the
        // size of the unparsed reply, which shows how far the exchange got.
        ASSERT_TRUE(spinUntil([&] { return form->statusText().contains(QStringLiteral("подключен по")); }, 5000))
            << form->statusText().toStdString() << " " << errors.join(QLatin1Char('|')).toStdString() << " "
            << sim.commands().size() << " " << form->state.replyBuffer.size();
    }
    SampleGrid *grid() const { return form->StringGrid1; }
};

// An empty search still gives a table of two rows: the heading and one row with the message. Both
// dialog buttons must be disabled then, and the timer that watches for instruments runs only while
// the dialog is shown.
TEST_F(DeviceUi, NoPortsShowsNothingFoundAndNoSynchronisation)
{
    QTemporaryDir dir;
    // The variable belongs to the whole process, so the old value is put back at the end for the
    // tests that follow. The checks in between are EXPECTs, which do not leave the function, so
    // the last line is reached even when one fails.
    const QByteArray saved = qgetenv("KV_REGISTRY_FILE");
    qputenv("KV_REGISTRY_FILE", (dir.path() + QStringLiteral("/empty.reg")).toLocal8Bit());
    start({});
    form->N11Click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->Timer1->isActive());
    EXPECT_EQ(dialog->RowCount(), 2);
    EXPECT_EQ(dialog->Cells(0, 1), QStringLiteral("Устройства не обнаружены"));
    EXPECT_TRUE(dialog->Cells(1, 1).isEmpty());
    EXPECT_TRUE(dialog->Cells(2, 1).isEmpty());
    EXPECT_FALSE(dialog->Button2->isEnabled());
    EXPECT_FALSE(dialog->Button1->isEnabled());
    EXPECT_FALSE(form->N13->isEnabled());
    dialog->close();
    EXPECT_FALSE(dialog->Timer1->isActive());
    qputenv("KV_REGISTRY_FILE", saved);
}

// Lists two ports in the registry, one under an ordinary serial device name, and checks from both
// simulators' logs that the search contacted the FTDI one alone.
TEST_F(DeviceUi, IndicatorIsListedAndNonFtdiPortNeverOpened)
{
    start({QStringLiteral("--indicator"), QStringLiteral("serial=00123,clock=2014-02-03T09:05:07")});
    // An instrument on a port that the registry lists under a non-FTDI name.
    ExtraSim other;
    // The second simulator registers its port in a registry file of its own. The search would not
    // find it there, so the test enters the port by hand in the shared registry under the name
    // that must be passed over.
    QTemporaryDir otherRegistry;
    ASSERT_TRUE(other.start(otherRegistry.path() + QStringLiteral("/r.reg"),
                            {QStringLiteral("--indicator"), QStringLiteral("serial=00999")}));
    {
        // The inner block closes the key before the search opens the same registry.
        platform::RegistryKey key;
        ASSERT_TRUE(key.open(QString::fromUtf16(platform::kSerialCommKey), true));
        ASSERT_TRUE(key.writeString(QStringLiteral("\\Device\\Serial0"), other.port));
    }

    form->N11Click();
    ASSERT_EQ(dialog->RowCount(), 2);
    EXPECT_EQ(dialog->Cells(0, 1), QStringLiteral(" KV-37m  SN00123"));
    EXPECT_EQ(dialog->Cells(1, 1), sim.ports()[0].port);
    // The last digit is left open because the simulated clock runs on from 09:05:07 while the
    // search is under way.
    EXPECT_TRUE(dialog->Cells(2, 1).startsWith(QStringLiteral("03.02.2014  09:05:0")))
        << dialog->Cells(2, 1).toStdString();
    // Ten characters of date, two spaces and eight of time: 10 + 2 + 8 = 20.
    EXPECT_EQ(dialog->Cells(2, 1).size(), 20);
    EXPECT_TRUE(dialog->Button2->isEnabled());
    EXPECT_TRUE(dialog->Button1->isEnabled());
    EXPECT_EQ(dialog->Button1->text(), QStringLiteral("Открыть"));

    // Identified at 19200 at once, then the clock at the same speed.
    ASSERT_TRUE(sim.waitForCommands(2, 2000));
    const QList<SimCommand> cmds = sim.commands();
    // The exact count matters as much as the order: an indicator answers at the first speed tried,
    // so there must be no probe at 115200 baud.
    ASSERT_EQ(cmds.size(), 2);
    EXPECT_EQ(cmds[0].cmd, '7');
    EXPECT_EQ(cmds[0].baud, 19200);
    EXPECT_EQ(cmds[1].cmd, '1');
    EXPECT_EQ(cmds[1].baud, 19200);
    EXPECT_TRUE(other.logText().isEmpty()); // never opened, never asked
    dialog->close();
}

// Two instruments that need different treatment in one search: one that is silent at the first
// speed and one whose replies come too late. The search must list both, and the late one must be a
// row that can be selected but not opened.
TEST_F(DeviceUi, ScannerFoundAt115200AndSilentPortDisablesItsRow)
{
    start({QStringLiteral("--scanner"), QStringLiteral("serial=00456"), QStringLiteral("--indicator"),
           QStringLiteral("serial=00777,late=400")});
    form->N11Click();
    ASSERT_EQ(dialog->RowCount(), 3);
    const int scanner = rowOfPort(sim.ports()[0].port);
    const int silent = rowOfPort(sim.ports()[1].port);
    ASSERT_GT(scanner, 0);
    ASSERT_GT(silent, 0);
    EXPECT_EQ(dialog->Cells(0, scanner), QStringLiteral(" KV-52  SN00456"));
    EXPECT_EQ(dialog->Cells(2, scanner).size(), 20);
    EXPECT_EQ(dialog->Cells(0, silent), QStringLiteral(" Нет ответа"));
    EXPECT_EQ(dialog->Cells(2, silent), QStringLiteral("Нет ответа"));
    EXPECT_FALSE(dialog->Button2->isEnabled()); // one clock did not answer

    // The log mixes the commands to both instruments in the order they were sent. Filtering by
    // instrument makes the indexes below refer to the scanner's own sequence.
    QList<SimCommand> toScanner;
    for (const SimCommand &c : sim.commands())
        if (c.instrument == 0)
            toScanner << c;
    ASSERT_GE(toScanner.size(), 3);
    EXPECT_EQ(toScanner[0].cmd, '7');
    // The sequence shows how the speed is found: "7" at 19200 gets no answer, "7" at 115200 does,
    // and the clock query "1" keeps the speed that worked.
    EXPECT_EQ(toScanner[0].baud, 19200);
    EXPECT_FALSE(toScanner[0].answered);
    EXPECT_EQ(toScanner[1].cmd, '7');
    EXPECT_EQ(toScanner[1].baud, 115200);
    EXPECT_EQ(toScanner[2].cmd, '1');
    EXPECT_EQ(toScanner[2].baud, 115200);

    // Sends the key straight to the table. sendEvent returns after the event has been handled and
    // needs no keyboard focus, so the checks can follow at once.
    auto pressEnter = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog->StringGrid1, &press);
    };
    // The mark is taken before Enter on the silent row. Had that key sent a command, it would be
    // the first one recorded after the mark, and the check for "4" below would fail.
    const int before = sim.commands().size();
    dialog->setRow(silent);
    EXPECT_FALSE(dialog->Button1->isEnabled());
    pressEnter(); // nothing to open on a silent row
    EXPECT_TRUE(dialog->isVisible());
    // The selection is still the value for no port, so the key did not even begin to open the row.
    EXPECT_EQ(form->state.selectedPort, kNoPortSelected);

    // Enter on the scanner's row opens it at 115200 baud.
    dialog->setRow(scanner);
    EXPECT_TRUE(dialog->Button1->isEnabled());
    EXPECT_EQ(dialog->Button1->text(), QStringLiteral("Открыть"));
    pressEnter();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(sim.waitForCommands(before + 1, 2000));
    const QList<SimCommand> open = commandsSince(before);
    EXPECT_EQ(open.value(0).cmd, '4');
    EXPECT_EQ(open.value(0).baud, 115200);
    EXPECT_EQ(open.value(0).instrument, 0);
    ASSERT_TRUE(spinUntil(
        [&] { return form->statusText().startsWith(QStringLiteral(" KV-52, номер 00456, подключен по ")); }, 3000))
        << form->statusText().toStdString();
}

// Counts the probing searches to show that a timer tick with an unchanged port list costs no
// traffic, and that a new port causes exactly one search. The open connection has to survive that
// search, which closes the port for its probes.
TEST_F(DeviceUi, HotPlugAppearsWithinASecondAndUnchangedScansDoNotProbe)
{
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--indicator"), QStringLiteral("serial=00123")}));
    ASSERT_NO_FATAL_FAILURE(openInstrument(0)); // a connection is open while the dialog watches
    form->N11Click();
    ASSERT_EQ(dialog->RowCount(), 2);
    const int scans = dialog->probingScans;
    ASSERT_TRUE(sim.waitForCommands(5, 2000)); // 7, 1, 4, then 7 and 1 again
    // Calling the handler directly checks a tick now instead of waiting for the real timer.
    dialog->Timer1Timer();                     // nothing changed: no probe
    // A command sent by mistake needs a moment to reach the simulator and its log, so the counts
    // are compared after a short wait.
    kvtest::spin(150);
    EXPECT_EQ(dialog->probingScans, scans);
    EXPECT_EQ(sim.commands().size(), 5);
    dialog->setRow(1);

    ExtraSim plugged;
    // Sharing the registry of the first simulator makes the new port appear to the dialog, as an
    // instrument plugged in would.
    ASSERT_TRUE(plugged.start(sim.registryPath(), {QStringLiteral("--scanner"), QStringLiteral("serial=00456")}));
    // The limit is looser than one timer period, so that the probes of both instruments fit in as
    // well on a slow machine.
    ASSERT_TRUE(spinUntil([&] { return dialog->RowCount() == 3; }, 2500));
    EXPECT_EQ(dialog->probingScans, scans + 1);
    // The dialog's rows include the heading while the table widget's do not, so row 1 here is row
    // 0 of StringGrid1. Both must agree after the table has been filled again.
    EXPECT_EQ(dialog->Row(), 1);
    EXPECT_EQ(dialog->StringGrid1->currentRow(), 0);
    const int row = rowOfPort(plugged.port);
    ASSERT_GT(row, 0);
    EXPECT_EQ(dialog->Cells(0, row), QStringLiteral(" KV-52  SN00456"));
    // The connection is open again, on its own port and at its own speed.
    EXPECT_TRUE(form->ComPort1->connected());
    EXPECT_EQ(form->ComPort1->port(), sim.ports()[0].port);
    EXPECT_EQ(form->ComPort1->baudRate(), 19200);
    dialog->close();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Follows one session from the device list through the file list, a download, "Возврат" and
// "Закрыть". The steps build on each other: the marks, the selected row and the open connection of
// one step are the starting point of the next.
TEST_F(DeviceUi, OpenDownloadReturnAndClose)
{
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--indicator"), QStringLiteral("serial=00123,files=0")}));
    writeFile(0, "20140203.CSV", kTwoRecords);
    writeFile(0, "20140204.CSV", kTwoRecords);
    form->N11Click();
    // Taken after the search, so the single command expected below is the "4" that asks for the
    // file list.
    const int before = sim.commands().size();
    dialog->setRow(1);
    dialog->Button1Click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->Timer1->isActive());
    ASSERT_TRUE(sim.waitForCommands(before + 1, 2000));
    {
        const QList<SimCommand> open = commandsSince(before);
        ASSERT_EQ(open.size(), 1);
        EXPECT_EQ(open[0].cmd, '4');
        EXPECT_EQ(open[0].baud, 19200);
        EXPECT_TRUE(open[0].param.isEmpty());
    }
    const QString port = sim.ports()[0].port;
    const QString line = QStringLiteral(" KV-37m, номер 00123, подключен по ") + port;
    ASSERT_TRUE(spinUntil([&] { return form->statusText() == line; }, 3000)) << form->statusText().toStdString();
    EXPECT_EQ(form->state.selectedPort, port);
    EXPECT_FALSE(form->state.tableMode);
    EXPECT_TRUE(grid()->isEnabled());
    // The heading and the two files written above.
    ASSERT_EQ(grid()->RowCount(), 3);
    EXPECT_EQ(grid()->Cells(0, 0), QStringLiteral(" Имя файла"));
    EXPECT_EQ(grid()->Cells(0, 1), QStringLiteral("20140203.CSV"));
    // The popup menu follows the contents of the grid: PopupMenu2 for the file list, PopupMenu1
    // once samples are shown.
    EXPECT_EQ(grid()->popupMenu(), form->PopupMenu2);

    // Download the first file.
    grid()->setRow(1);
    const int beforeDownload = sim.commands().size();
    form->StringGrid1DblClick();
    EXPECT_TRUE(form->state.tableMode);
    EXPECT_EQ(form->state.currentDeviceFile, QStringLiteral("20140203.CSV"));
    EXPECT_GT(form->state.expectedByteCount, 0);
    // The line with the number of records appears after the reply has been parsed, so the table,
    // figures and charts can be checked without a further wait.
    ASSERT_TRUE(spinUntil([&] { return form->statusText().contains(QStringLiteral("Количество записей")); }, 3000));
    {
        const QList<SimCommand> dl = commandsSince(beforeDownload);
        ASSERT_EQ(dl.size(), 1);
        EXPECT_EQ(dl[0].cmd, '5');
        EXPECT_EQ(dl[0].param, QByteArray("20140203.CSV\r"));
    }
    EXPECT_EQ(form->statusText(), QStringLiteral(" KV-37m  SN00123\\20140203.CSV _____  Количество записей: 2"));
    // Heading, the "Возврат" row and the four lines of the file: 1 + 1 + 4 = 6. The empty line
    // takes a row and a number too, which is why the sample after it in row 5 reads "4)" and not
    // "3)".
    ASSERT_EQ(grid()->RowCount(), 6);
    EXPECT_EQ(grid()->Cells(0, 1), QStringLiteral("Возврат"));
    EXPECT_EQ(grid()->Cells(0, 2), QStringLiteral("1) 10:00:01"));
    // The file holds "05.50"; the table shows a decimal comma.
    EXPECT_EQ(grid()->Cells(1, 3), QStringLiteral("05,50"));
    EXPECT_TRUE(grid()->Cells(0, 4).isEmpty());
    EXPECT_EQ(grid()->Cells(0, 5), QStringLiteral("4) 10:05:00"));
    // The one empty line splits three samples into two records, 5.25 and 5.50 in the first and
    // 6.00 in the second. The maximum and minimum below are taken over both.
    EXPECT_EQ(form->state.recordCount, 2);
    EXPECT_DOUBLE_EQ(form->state.br.maximum, 6.0);
    EXPECT_DOUBLE_EQ(form->state.br.minimum, 5.25);
    // What the report names: the instrument as the manuals write it, its serial number, and
    // no file on disk (the date comes from the instrument's date name).
    EXPECT_EQ(form->state.tableInstrument, QStringLiteral("КВ-37м"));
    EXPECT_EQ(form->state.tableSerial, QStringLiteral("00123"));
    EXPECT_EQ(form->state.tableFileName, QStringLiteral("20140203.CSV"));
    EXPECT_TRUE(form->state.tablePath.isEmpty());
    EXPECT_FALSE(form->state.tableEdited);
    // A lower bound, because the file has three samples and the series may hold further points.
    EXPECT_GE(form->Chart1->data.series[0].count(), 3);
    EXPECT_FALSE(form->Chart2->data.series[0].empty());
    EXPECT_TRUE(form->N13->isEnabled());
    EXPECT_EQ(grid()->popupMenu(), form->PopupMenu1);
    EXPECT_FALSE(form->downloadOutstanding);

    // "Возврат" asks for the list again.
    grid()->setRow(1);
    // A new mark, so that the download's "5" is not counted with the command sent by "Возврат".
    const int beforeReturn = sim.commands().size();
    form->StringGrid1DblClick();
    EXPECT_FALSE(form->state.tableMode);
    EXPECT_FALSE(form->N13->isEnabled());
    ASSERT_TRUE(spinUntil([&] { return form->statusText() == line; }, 3000));
    EXPECT_EQ(commandsSince(beforeReturn).size(), 1);
    EXPECT_EQ(commandsSince(beforeReturn).value(0).cmd, '4');
    EXPECT_EQ(grid()->Cells(0, 2), QStringLiteral("20140204.CSV"));
    EXPECT_EQ(grid()->popupMenu(), form->PopupMenu2);

    // "Закрыть" from the dialog: it stays open; the grid is back at its start state.
    form->N11Click();
    // The search closed the port to probe it. Without the reopening, the dialog's row would not
    // offer "Закрыть".
    EXPECT_TRUE(form->ComPort1->connected()); // re-opened after the probes
    dialog->setRow(1);
    EXPECT_EQ(dialog->Button1->text(), QStringLiteral("Закрыть"));
    dialog->Button1Click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(form->ComPort1->connected());
    EXPECT_EQ(form->state.selectedPort, kNoPortSelected);
    EXPECT_EQ(dialog->Button1->text(), QStringLiteral("Открыть"));
    // The grid's start size, the same that an instrument without files gives, and not the size of
    // the last list.
    EXPECT_EQ(grid()->RowCount(), 32);
    EXPECT_TRUE(grid()->Cells(0, 1).isEmpty());
    EXPECT_FALSE(grid()->isEnabled());
    EXPECT_TRUE(form->statusText().isEmpty());
    // ResetDisplay emptied the charts and the record navigation.
    for (const kv::ChartSeries &series : form->Chart1->data.series)
        EXPECT_TRUE(series.empty());
    ASSERT_EQ(form->Chart2->data.series[0].count(), 1); // the placeholder far outside the radius
    EXPECT_EQ(form->Chart2->data.series[0][0].y, 999);
    EXPECT_TRUE(form->Chart2->data.series[1].empty());
    EXPECT_FALSE(form->ScrollBar7->isEnabled());
    EXPECT_EQ(form->ScrollBar7->maximum(), 1);
    EXPECT_EQ(form->Panel21->text(), QStringLiteral(" Запись                   из 1"));
    EXPECT_EQ(form->Panel23->text(), QStringLiteral("Диапазон [0000..0000]  L=0000"));
    dialog->close();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The size cell of the file list is text that the download converts to a byte count. The test
// overwrites that cell to try a fractional and an unreadable size without needing files that have
// them.
TEST_F(DeviceUi, DownloadRequestReadsTheSizeField)
{
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--indicator"), QStringLiteral("serial=00123,files=0")}));
    writeFile(0, "20140203.CSV", kTwoRecords);
    ASSERT_NO_FATAL_FAILURE(openInstrument(0));

    // A size with a comma is thousands of characters, halves to even.
    form->gridModel->setCell(1, 1, QStringLiteral("12,345"));
    grid()->setRow(1);
    form->StringGrid1DblClick();
    EXPECT_EQ(form->state.expectedByteCount, 12345);
    // The file really has 50 bytes: three lines of 16 and an empty one of 2. The download still
    // completes, so the expected count must not decide when a reply has ended.
    ASSERT_TRUE(spinUntil([&] { return form->statusText().contains(QStringLiteral("Количество записей")); }, 3000));
    // Row 1 is "Возврат" while samples are shown. The list has to be back, and its cells filled
    // again, before the size can be overwritten a second time.
    grid()->setRow(1);
    form->StringGrid1DblClick(); // "Возврат"
    ASSERT_TRUE(spinUntil([&] { return form->statusText().contains(QStringLiteral("подключен по")); }, 3000));

    // A size that is not a number: "5" goes out, then the conversion error, and nothing more.
    form->gridModel->setCell(1, 1, QStringLiteral("12a"));
    const int before = sim.commands().size();
    grid()->setRow(1);
    form->StringGrid1DblClick();
    // The handler reports the error before it returns, so no wait is needed.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QLatin1String("12a"))) << errors[0].toStdString();
    // The failed conversion must leave the window in the file list and not in a half-started
    // download.
    EXPECT_FALSE(form->state.tableMode);
    EXPECT_FALSE(form->statusText().startsWith(QStringLiteral(" Загрузка")));
    // The instrument gives up waiting for the name after a second.
    ASSERT_TRUE(sim.waitForCommands(before + 1, 2500));
    const QList<SimCommand> sent = commandsSince(before);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].cmd, '5');
    // An empty parameter shows that the file name did not follow the "5", and the simulator gave
    // no answer to the incomplete command.
    EXPECT_TRUE(sent[0].param.isEmpty());
    EXPECT_FALSE(sent[0].answered);
}

// Deletes one file and then the rest, checking after each step the commands, the grid and the
// instrument's directory. Both ways send "6" with a name and then "4" for a new list; deleting all
// goes on from each new list until it is empty.
TEST_F(DeviceUi, DeleteOneThenDeleteAll)
{
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--indicator"), QStringLiteral("serial=00123,files=0")}));
    for (const char *name : {"20140201.CSV", "20140202.CSV", "20140203.CSV", "20140204.CSV"})
        writeFile(0, name, kTwoRecords);
    ASSERT_NO_FATAL_FAILURE(openInstrument(0));
    ASSERT_EQ(grid()->RowCount(), 5);

    grid()->setRow(2);
    int before = sim.commands().size();
    kvtest::BoxSeen seen;
    const auto yes = [](QMessageBox *box) { QTest::mouseClick(kvtest::buttonCalled(box, "Да"), Qt::LeftButton); };
    // The answer is arranged before the click, because the handler does not return until its modal
    // question has been answered.
    kvtest::answerNextBox(yes, &seen);
    form->MenuItem22Click();
    EXPECT_EQ(seen.text, QStringLiteral("Удалить файл 20140202.CSV с прибора?"));
    // The grid stays disabled until the new list is in, so no second action can start on rows that
    // are about to change.
    EXPECT_FALSE(grid()->isEnabled());
    EXPECT_EQ(form->statusText(), QStringLiteral(" Удаление..."));
    // Waiting for both conditions matters: the old list has five rows, and four rows in an enabled
    // grid show that the new list has replaced it.
    ASSERT_TRUE(spinUntil([&] { return grid()->isEnabled() && grid()->RowCount() == 4; }, 3000));
    QList<SimCommand> sent = commandsSince(before);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].cmd, '6');
    EXPECT_EQ(sent[0].param, QByteArray("20140202.CSV\r"));
    EXPECT_EQ(sent[1].cmd, '4');
    EXPECT_FALSE(QFile::exists(filesDir(0) + QStringLiteral("/20140202.CSV")));

    // Three files are left now, so the commands from this mark on must be three pairs of "6" and
    // "4", which reads "646464" below.
    before = sim.commands().size();
    kvtest::answerNextBox(yes, &seen);
    form->MenuItem23Click();
    EXPECT_EQ(seen.text, QStringLiteral("Удалить все файлы с прибора?"));
    ASSERT_TRUE(spinUntil([&] { return grid()->isEnabled() && grid()->Cells(0, 1).isEmpty(); }, 5000));
    // Leaves time for a command too many to be recorded before the order is compared.
    kvtest::spin(100);
    sent = commandsSince(before);
    QByteArray order;
    for (const SimCommand &c : sent)
        order += c.cmd;
    EXPECT_EQ(order, QByteArray("646464"));
    EXPECT_EQ(grid()->RowCount(), 32);
    // State 2 is browsing. Were the cascade's state to remain, the next list received would be
    // taken for a step of deleting all.
    EXPECT_EQ(form->state.linkState, 2);
    EXPECT_TRUE(QDir(filesDir(0)).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// With no file to delete, no reply ends the cascade and its state stays behind. Opening the
// instrument again must set it back to browsing, or the new list would be handled as part of a
// deletion.
TEST_F(DeviceUi, DeleteAllOnAnEmptyListThenOpeningAgainBrowses)
{
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--indicator"), QStringLiteral("serial=00123,files=0")}));
    ASSERT_NO_FATAL_FAILURE(openInstrument(0));
    const QString line = form->statusText();
    kvtest::BoxSeen seen;
    kvtest::answerNextBox([](QMessageBox *box) { QTest::mouseClick(kvtest::buttonCalled(box, "Да"), Qt::LeftButton); },
                          &seen);
    form->MenuItem23Click(); // nothing to delete: the cascade never gets back to browsing
    kvtest::spin(300);
    // Confirms the situation the test is about; with state 2 here, the rest would prove nothing.
    ASSERT_NE(form->state.linkState, 2);
    // openInstrument() waits for the connection line, and the old one would end that wait before
    // the new list had come.
    form->setStatusText(QString());
    form->N11Click();
    dialog->setRow(rowOfPort(sim.ports()[0].port));
    // The button depends on whether the connection is still open, so the test closes it only when
    // the dialog offers that.
    if (dialog->Button1->text() != QStringLiteral("Открыть"))
        dialog->Button1Click();                 // "Закрыть" first
    ASSERT_NO_FATAL_FAILURE(openInstrument(0)); // waits for the connection line
    EXPECT_EQ(form->statusText(), line);
    EXPECT_EQ(form->state.linkState, 2);
}

// Erasing on the instrument asks first; only "Да" erases. The Delete key and "Удалить всё"
// go through the real question box, answered with real keys, clicks and the close box.
TEST_F(DeviceUi, DeletingAsksFirstAndOnlyYesErases)
{
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--indicator"), QStringLiteral("serial=00123,files=0")}));
    for (const char *name : {"20140201.CSV", "20140202.CSV"})
        writeFile(0, name, kTwoRecords);
    ASSERT_NO_FATAL_FAILURE(openInstrument(0));
    ASSERT_EQ(grid()->RowCount(), 3);
    const QString kept = filesDir(0) + QStringLiteral("/20140202.CSV");

    // One way to refuse the question: a name for the failure output and the action performed on
    // the open box.
    struct Case {
        const char *name;
        std::function<void(QMessageBox *)> answer;
    };
    const std::vector<Case> refusals = {
        {"Нет", [](QMessageBox *box) { QTest::mouseClick(kvtest::buttonCalled(box, "Нет"), Qt::LeftButton); }},
        {"Escape", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); }},
        {"close box", [](QMessageBox *box) { box->close(); }},
        {"Enter takes the default, Нет", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); }},
    };
    const QString shots = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    // Both ways of asking, deleting one file and deleting all, meet the same four refusals.
    // Nothing may change in any round, so the rounds share one instrument and its two files.
    for (bool all : {false, true}) {
        for (const Case &c : refusals) {
            SCOPED_TRACE(std::string(c.name) + (all ? " (Удалить всё)" : " (Delete key)"));
            const int before = sim.commands().size();
            kvtest::BoxSeen seen;
            // Comparing addresses picks the first refusal, as c is a reference into the vector.
            // With the screenshot directory set, this gives one picture for each question and not
            // one for each answer.
            const bool picture = !shots.isEmpty() && &c == &refusals.front();
            kvtest::answerNextBox(
                [&, picture](QMessageBox *box) {
                    // The box is photographed while it is open, so it must happen in here, before
                    // the answer. The short wait lets it be painted first.
                    if (picture) {
                        kvtest::spin(300);
                        const QRect r = form->frameGeometry();
                        QGuiApplication::primaryScreen()
                            ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
                            .save(shots + (all ? QStringLiteral("/delete_all_question.png")
                                               : QStringLiteral("/delete_file_question.png")));
                    }
                    c.answer(box);
                },
                &seen);
            // The Delete key acts on the grid's current row, so focus and row are set again in
            // each round.
            grid()->setFocus();
            grid()->setRow(2);
            if (all)
                form->MenuItem23->trigger();
            else
                QTest::keyClick(grid(), Qt::Key_Delete);
            // Tells a refused question from one that was not asked at all; without it, the checks
            // for "nothing sent" would pass for the wrong reason.
            ASSERT_TRUE(seen.shown);
            EXPECT_EQ(seen.text, all ? QStringLiteral("Удалить все файлы с прибора?")
                                     : QStringLiteral("Удалить файл 20140202.CSV с прибора?"));
            EXPECT_EQ(seen.buttons, (QStringList{"Да", "Нет"}));
            EXPECT_EQ(seen.defaultButton, QStringLiteral("Нет"));
            kvtest::spin(200);
            EXPECT_EQ(sim.commands().size(), before); // nothing sent
            EXPECT_TRUE(QFile::exists(kept));
            EXPECT_TRUE(grid()->isEnabled());
            EXPECT_EQ(grid()->RowCount(), 3);
            // The "Удаление..." text must not appear after a refusal; the status line still
            // describes the connection.
            EXPECT_EQ(form->statusText(), form->connectionLine());
        }
    }

    // The same key with "Да" erases the file. This shows that the refusals above, and not a key
    // without effect, kept it.
    kvtest::BoxSeen seen;
    kvtest::answerNextBox([](QMessageBox *box) { QTest::mouseClick(kvtest::buttonCalled(box, "Да"), Qt::LeftButton); },
                          &seen);
    grid()->setRow(2);
    QTest::keyClick(grid(), Qt::Key_Delete);
    // The heading and the one file that is left.
    ASSERT_TRUE(spinUntil([&] { return grid()->isEnabled() && grid()->RowCount() == 2; }, 3000));
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_TRUE(QFile::exists(filesDir(0) + QStringLiteral("/20140201.CSV")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Sets two instruments of different speeds from a fixed time and checks the bytes, the speed and
// the pauses of what each received. The dialog's clock is replaced so that the expected bytes are
// known in advance.
TEST_F(DeviceUi, ClockSynchronisationSendsEachInstrumentItsSequence)
{
    ASSERT_NO_FATAL_FAILURE(
        start({QStringLiteral("--indicator"), QStringLiteral("serial=00123,clock=2020-01-01T00:00:00"),
               QStringLiteral("--scanner"), QStringLiteral("serial=00456,clock=2020-01-01T00:00:00")}));
    // A fixed time gives fixed parameters: day 03, month 02, year 14 and weekday 1 make "0302141",
    // and the time makes "090507".
    dialog->clock = [] { return QDateTime(QDate(2014, 2, 3), QTime(9, 5, 7)); }; // a Monday
    // Samples on the chart with their statistics label, from a file.
    QTemporaryDir csvDir;
    const QString csv = csvDir.filePath(QStringLiteral("two.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("10:00:01;45,00\r\n10:00:02;05,50\r\n");
    }
    // Puts a series and its label on the chart first; otherwise the check that synchronising
    // empties them would hold from the start.
    form->LoadCsvFile(csv);
    ASSERT_TRUE(form->Chart1->Label2->text().startsWith(QStringLiteral("Br max =45,00")));
    form->N11Click();
    ASSERT_TRUE(dialog->Button2->isEnabled());
    const int before = sim.commands().size();
    dialog->Button2Click();
    // The chart is emptied and the label with it.
    EXPECT_TRUE(form->Chart1->data.Series1().empty());
    EXPECT_TRUE(form->Chart1->Label2->text().isEmpty()) << form->Chart1->Label2->text().toStdString();
    ASSERT_TRUE(sim.waitForCommands(before + 8, 3000)); // 2 and 3 to each, then the rescan

    for (int i = 0; i < 2; ++i) {
        const int baud = i == 0 ? 19200 : 115200;
        QList<SimCommand> mine;
        // The speed is part of the filter because the search that follows probes the scanner at
        // 19200 as well. What remains starts with "2" and "3" for both instruments.
        for (const SimCommand &c : commandsSince(before))
            if (c.instrument == i && c.baud == baud)
                mine << c;
        ASSERT_GE(mine.size(), 2) << "instrument " << i;
        EXPECT_EQ(mine[0].cmd, '2');
        EXPECT_EQ(mine[0].param, QByteArray("0302141"));
        EXPECT_EQ(mine[1].cmd, '3');
        EXPECT_EQ(mine[1].param, QByteArray("090507"));
        // The pauses: 40 ms before the date, 40 ms before the weekday, 80 ms before "3",
        // 40 ms before the time.
        ASSERT_EQ(mine[0].paramMs.size(), 7);
        // Offsets in paramMs count from the command byte. The limits lie 5 ms below the nominal 40
        // and 80 ms, since the simulator stamps bytes when it reads them and a gap can look
        // slightly shorter than it was.
        EXPECT_GE(mine[0].paramMs[0], 35);
        EXPECT_GE(mine[0].paramMs[6] - mine[0].paramMs[5], 35);
        // Time from the weekday, the last byte of the date command, to the "3" that begins the
        // next: the start of the first command plus the offset of its seventh parameter byte is
        // subtracted.
        EXPECT_GE(mine[1].ms - (mine[0].ms + mine[0].paramMs[6]), 75);
        ASSERT_EQ(mine[1].paramMs.size(), 6);
        EXPECT_GE(mine[1].paramMs[0], 35);
    }
    // The rescan shows the new clocks.
    for (int r = 1; r <= 2; ++r)
        EXPECT_TRUE(dialog->Cells(2, r).startsWith(QStringLiteral("03.02.2014  09:05:0")))
            << dialog->Cells(2, r).toStdString();
    EXPECT_FALSE(grid()->isEnabled());
    dialog->close();
}

// Follows a lost instrument through all its consequences: the broken download, a deletion from the
// list that remains, an empty search, and the instrument's return under another port name. The
// later parts depend on the window having forgotten the old port and left the download state.
TEST_F(DeviceUi, UnplugDuringDownloadLeavesAUsableProgram)
{
    ASSERT_NO_FATAL_FAILURE(
        start({QStringLiteral("--indicator"), QStringLiteral("serial=00123,files=1,bytes=200000,hangup=20000")}));
    ASSERT_NO_FATAL_FAILURE(openInstrument(0));
    grid()->setRow(1);
    form->StringGrid1DblClick();
    EXPECT_TRUE(form->statusText().startsWith(QStringLiteral(" Загрузка файла:")));
    // The message is the signal that the loss has been handled, so the state below is checked
    // right after it arrives.
    ASSERT_TRUE(spinUntil([&] { return !errors.isEmpty(); }, 10000));
    EXPECT_FALSE(form->ComPort1->connected());
    EXPECT_FALSE(form->state.tableMode);
    EXPECT_FALSE(form->downloadOutstanding);
    EXPECT_TRUE(grid()->isEnabled());
    EXPECT_EQ(grid()->popupMenu(), form->PopupMenu2);
    EXPECT_FALSE(form->statusText().startsWith(QStringLiteral(" Загрузка файла:")));

    // Kept because the name is needed after the instrument has gone, both for the expected error
    // text and to show that the new port differs.
    const QString oldPort = sim.ports()[0].port;
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(kvtest::latinLettersLeft(errors[0], {oldPort}), QString()) << errors[0].toStdString();
    EXPECT_EQ(form->state.selectedPort, kNoPortSelected); // the lost port is forgotten

    // Deleting from the list that stays: the port's open error, as a download from it gives.
    kvtest::BoxSeen asked;
    // The question still comes before the port is tried, so it needs an answer even though the
    // deletion cannot succeed.
    kvtest::answerNextBox([](QMessageBox *box) { QTest::mouseClick(kvtest::buttonCalled(box, "Да"), Qt::LeftButton); },
                          &asked);
    errors.clear();
    grid()->setRow(1);
    form->MenuItem22Click();
    EXPECT_TRUE(asked.shown);
    // Comparing the whole list also proves that the failure is reported once.
    EXPECT_EQ(errors, QStringList{QStringLiteral("COM Port Error: Unable to open com port on ") + oldPort});
    EXPECT_TRUE(grid()->isEnabled());
    // The failed deletion must fall back to browsing and enable the grid again, or the list would
    // stay locked with no reply coming to release it.
    EXPECT_EQ(form->state.linkState, 2);
    errors.clear();

    // The instrument is gone: the device list says so, and the program goes on.
    form->N11Click();
    EXPECT_EQ(dialog->Cells(0, 1), QStringLiteral("Устройства не обнаружены"));
    dialog->close();

    // Plugged in again, under another port name: the next search finds it there, with no
    // error box about the old port, and it opens as any instrument does.
    // The system would give the freed name out again: a stand-in holds it meanwhile, and lets it
    // go again, so that the old name names no port at all.
    auto standIn = std::make_unique<ExtraSim>();
    QTemporaryDir otherRegistry;
    // Its own registry keeps this simulator out of the device list; its purpose here is to occupy
    // a port name. The empty option string is still needed, because start() appends the directory
    // to the last argument.
    ASSERT_TRUE(standIn->start(otherRegistry.path() + QStringLiteral("/r.reg"), {QStringLiteral("--indicator"), {}}));
    // Another instrument is listed now too, ahead of the one that comes back.
    ExtraSim other;
    ASSERT_TRUE(other.start(sim.registryPath(), {QStringLiteral("--scanner"), QStringLiteral("serial=00456")}));
    ExtraSim replugged;
    ASSERT_TRUE(replugged.start(sim.registryPath(), {QStringLiteral("--indicator"), QStringLiteral("serial=00123")}));
    // The part below has a meaning only if the instrument came back under a different name.
    ASSERT_NE(replugged.port, oldPort);
    // Ends that simulator before the search, so the old name leads to no port at all when the
    // window looks for it.
    standIn.reset();
    errors.clear();
    form->N11Click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(dialog->RowCount(), 3);
    const int row = rowOfPort(replugged.port);
    ASSERT_GT(row, 0);
    EXPECT_EQ(dialog->Cells(0, row), QStringLiteral(" KV-37m  SN00123"));
    // Two instruments are listed and the port name has changed, so neither the old row nor the old
    // port could lead to this selection; it has to follow the instrument itself.
    EXPECT_EQ(dialog->Row(), row); // the instrument that was lost is the one chosen
    EXPECT_EQ(dialog->Button1->text(), QStringLiteral("Открыть"));
    dialog->Button1Click();
    ASSERT_TRUE(
        spinUntil([&] { return form->statusText().contains(QStringLiteral("подключен по ") + replugged.port); }, 5000))
        << form->statusText().toStdString();
    EXPECT_EQ(form->state.selectedPort, replugged.port);
    // The connection is open during this search, so its port is closed for the probes and opened
    // again. It must be the new port that is opened, not the one that was lost.
    form->N11Click(); // and the search after that reopens the new port without a word
    EXPECT_TRUE(form->ComPort1->connected());
    EXPECT_EQ(form->ComPort1->port(), replugged.port);
    dialog->close();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// «Открыть» on a file that is no data file while an instrument's list is shown: the message, and
// nothing else changes, the connection, its list and its status line included.
TEST_F(DeviceUi, AFileThatIsNoDataFileKeepsTheInstrument)
{
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--indicator"), QStringLiteral("serial=00123,files=0")}));
    writeFile(0, "20140203.CSV", kTwoRecords);
    ASSERT_NO_FATAL_FAILURE(openInstrument(0));
    const QString line = form->statusText();
    // Measured before the attempt. Fifty long lines of wide letters would be likely to change the
    // panel's width if they were fitted into the table.
    const int panelWidth = form->Panel1->width();
    QTemporaryDir dir;
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 50; ++i)
            f.write("Measurement notes, not a table: WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\r\n");
    }
    // Replaces the file dialog, which would wait for a user. The function refers to the local
    // path, so it may be called only while this test is running.
    form->chooseOpenFile = [&] { return notes; };
    form->N12Click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Файл notes.txt не загружен: в строке 1 ")))
        << errors[0].toStdString();
    // The message has to be in Russian apart from the words listed here: the file's name, a
    // heading and the piece of text it quotes.
    EXPECT_EQ(kvtest::latinLettersLeft(errors[0],
                                       {QStringLiteral("notes.txt"), QStringLiteral("Br"), QStringLiteral("nt,no")}),
              QString())
        << errors[0].toStdString();
    EXPECT_EQ(form->statusText(), line);
    // The file must be judged before the connection is given up, because a CSV file that does load
    // releases the instrument.
    EXPECT_EQ(form->state.selectedPort, sim.ports()[0].port);
    EXPECT_TRUE(form->ComPort1->connected());
    EXPECT_FALSE(form->state.tableMode);
    EXPECT_EQ(grid()->Cells(0, 1), QStringLiteral("20140203.CSV"));
    EXPECT_EQ(form->Panel1->width(), panelWidth);
    // The instrument still answers: its file downloads.
    errors.clear();
    grid()->setRow(1);
    form->StringGrid1DblClick();
    ASSERT_TRUE(spinUntil([&] { return form->statusText().contains(QStringLiteral("Количество записей")); }, 3000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The two fault messages as the user sees them, in real message boxes over the window: the lost
// link and a file that is no data file. Runs only with KV_SCREENSHOT_DIR set.
TEST_F(DeviceUi, FaultMessageScreenshots)
{
    const QString out = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    ASSERT_NO_FATAL_FAILURE(
        start({QStringLiteral("--indicator"), QStringLiteral("serial=00123,files=1,bytes=200000,hangup=20000")}));
    ASSERT_NO_FATAL_FAILURE(openInstrument(0));
    // Without a sink the window shows its own modal box, so each message expected below needs an
    // answer arranged in advance.
    form->messageSink = nullptr; // the program's own message box
    // Arranges for the next box to be photographed and accepted. The file name is copied into the
    // inner function, as the parameter is gone by the time the box appears; seen must stay alive
    // until then.
    auto shootAndClose = [&](const QString &name, kvtest::BoxSeen *seen) {
        kvtest::answerNextBox(
            [&, name](QMessageBox *box) {
                kvtest::spin(400);
                QGuiApplication::primaryScreen()
                    ->grabWindow(0)
                    .copy(form->frameGeometry().adjusted(-20, -20, 20, 60))
                    .save(out + QLatin1Char('/') + name);
                box->accept();
            },
            seen);
    };
    kvtest::BoxSeen unplug;
    // Set up before the download starts, since the box opens by itself when the link breaks.
    shootAndClose(QStringLiteral("unplug_message.png"), &unplug);
    grid()->setRow(1);
    form->StringGrid1DblClick();
    ASSERT_TRUE(spinUntil([&] { return unplug.shown; }, 10000));
    EXPECT_TRUE(unplug.text.startsWith(QStringLiteral("Связь с прибором прервана"))) << unplug.text.toStdString();

    QTemporaryDir dir;
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Measurement notes, not a table\r\n");
    }
    kvtest::BoxSeen conversion;
    shootAndClose(QStringLiteral("conversion_message.png"), &conversion);
    form->chooseOpenFile = [&] { return notes; };
    form->N12Click();
    EXPECT_TRUE(conversion.shown);
    EXPECT_TRUE(conversion.text.startsWith(QStringLiteral("Файл notes.txt не загружен")))
        << conversion.text.toStdString();
}

// A download whose reply does not come must not trap the user. The test leaves it in two ways,
// through the device list and through row 1, and both must bring back the file list with no error
// and no download outstanding.
TEST_F(DeviceUi, DownloadThatNeverCompletesIsAbandonedThroughTheDeviceList)
{
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--indicator"), QStringLiteral("serial=00123,files=0")}));
    writeFile(0, "20140203.CSV", kTwoRecords);
    ASSERT_NO_FATAL_FAILURE(openInstrument(0));
    const QString line = form->statusText();
    // The file goes away behind the list: the instrument's answer is no content reply.
    ASSERT_TRUE(
        QFile::rename(filesDir(0) + QStringLiteral("/20140203.CSV"), filesDir(0) + QStringLiteral("/20140204.CSV")));
    grid()->setRow(1);
    form->StringGrid1DblClick();
    // Long enough for the instrument's answer to arrive, so the download is still open because of
    // what came and not because nothing has come yet.
    kvtest::spin(300);
    EXPECT_TRUE(form->statusText().startsWith(QStringLiteral(" Загрузка файла:")));
    EXPECT_TRUE(form->downloadOutstanding);

    // Back through the device list ("Закрыть", "Открыть"): the list comes again.
    form->N11Click();
    dialog->setRow(1);
    ASSERT_EQ(dialog->Button1->text(), QStringLiteral("Закрыть"));
    dialog->Button1Click();
    ASSERT_EQ(dialog->Button1->text(), QStringLiteral("Открыть"));
    dialog->Button1Click();
    ASSERT_TRUE(spinUntil([&] { return form->statusText() == line; }, 3000)) << form->statusText().toStdString();
    // The new name proves that the list was asked for again; the old rows would still show
    // 20140203.CSV.
    EXPECT_EQ(grid()->Cells(0, 1), QStringLiteral("20140204.CSV"));
    EXPECT_FALSE(form->state.tableMode);
    EXPECT_EQ(grid()->popupMenu(), form->PopupMenu2);
    EXPECT_FALSE(form->N13->isEnabled());

    // Or through row 1, which acts as "Возврат" while a download is outstanding.
    ASSERT_TRUE(QFile::remove(filesDir(0) + QStringLiteral("/20140204.CSV")));
    grid()->setRow(1);
    form->StringGrid1DblClick();
    kvtest::spin(300);
    EXPECT_TRUE(form->statusText().startsWith(QStringLiteral(" Загрузка файла:")));
    // The same row and the same action as before, with another meaning: the first double click
    // requested the file, this one gives up and asks for the list.
    grid()->setRow(1);
    form->StringGrid1DblClick();
    ASSERT_TRUE(spinUntil([&] { return form->statusText() == line; }, 3000)) << form->statusText().toStdString();
    EXPECT_FALSE(form->state.tableMode);
    EXPECT_FALSE(form->downloadOutstanding);
    EXPECT_EQ(grid()->RowCount(), 32); // the instrument holds no file now
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The instrument goes while its port is closed (the probes of a search close it): the search
// after that finds its port gone, forgets the connection and says so on the status line, with
// no message box; the dialog's timer does the same once a second.
TEST_F(DeviceUi, AConnectionWhosePortIsGoneIsForgottenBySearching)
{
    // The loss is found in two ways, by starting a search and by the dialog's own timer, and both
    // must end in the same state.
    for (const bool timer : {false, true}) {
        SCOPED_TRACE(timer ? "timer" : "Прием данных");
        ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--indicator"), QStringLiteral("serial=00123,files=0")}));
        ASSERT_NO_FATAL_FAILURE(openInstrument(0));
        // The dialog has to be open before the instrument goes, as its timer runs only while it is
        // shown. The other round opens it afterwards.
        if (timer)
            form->N11Click();
        // Closing the port before the simulator stops keeps the window from noticing the loss
        // through an open line, which would give a message box.
        form->ComPort1->close();
        sim.stop();
        errors.clear();
        if (timer) {
            // The timer needs a tick to notice, hence the wait; in the other round N11Click() has
            // done the work by the time it returns.
            ASSERT_TRUE(spinUntil([&] { return form->state.selectedPort == kNoPortSelected; }, 3000));
        } else {
            form->N11Click();
        }
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(form->state.selectedPort, kNoPortSelected);
        EXPECT_EQ(form->statusText(), QStringLiteral(" Связь с прибором прервана"));
        EXPECT_EQ(dialog->Cells(0, 1), QStringLiteral("Устройства не обнаружены"));
        EXPECT_TRUE(grid()->isEnabled()); // the last list stays to be read
        dialog->close();
        // Destroys the window before the next round. start() would otherwise build the new window
        // while the old one still existed, as an assignment creates its value first.
        form.reset();
    }
}

TEST_F(DeviceUi, OpenOnAVanishedPortShowsThePortErrorAndKeepsTheDialog)
{
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--indicator"), QStringLiteral("serial=00123")}));
    form->N11Click();
    const QString port = sim.ports()[0].port;
    sim.stop(); // unplugged after the scan, before "Открыть"
    // Stopped so that no tick can find the port gone and refill the list before the click.
    dialog->Timer1->stop();
    dialog->setRow(1);
    dialog->Button1Click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QStringLiteral("COM Port Error: Unable to open com port on ") + port);
    EXPECT_TRUE(dialog->isVisible());
    // The choice of port is recorded even though opening it failed; connected() below tells the
    // two apart.
    EXPECT_EQ(form->state.selectedPort, port);
    EXPECT_FALSE(form->ComPort1->connected());
    dialog->close();
}

// Pictures of the device road for a person to look at: runs only with KV_SCREENSHOT_DIR set.
TEST_F(DeviceUi, Screenshots)
{
    const QString out = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    ASSERT_NO_FATAL_FAILURE(
        start({QStringLiteral("--indicator"), QStringLiteral("serial=00123,files=3"), QStringLiteral("--scanner"),
               QStringLiteral("serial=00456,files=2,bytes=60000,paced"), QStringLiteral("--indicator"),
               QStringLiteral("serial=00777,late=400")}));
    form->N11Click();
    kvtest::spin(200);
    dialog->grab().save(out + QStringLiteral("/device_list.png"));
    // grab() renders one widget, whereas grabWindow(0) takes the whole screen, with the dialog in
    // front of the main window.
    QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/screen_device_list.png"));

    // The scanner's file list, then the device list again with its green flag.
    const int row = rowOfPort(sim.ports()[1].port);
    dialog->setRow(row);
    dialog->Button1Click();
    ASSERT_TRUE(spinUntil([&] { return form->statusText().contains(QStringLiteral("подключен по")); }, 5000));
    kvtest::spin(200);
    form->grab().save(out + QStringLiteral("/file_list.png"));
    form->N11Click();
    kvtest::spin(200);
    dialog->grab().save(out + QStringLiteral("/device_list_open.png"));
    dialog->close();
    ASSERT_TRUE(spinUntil([&] { return form->statusText().contains(QStringLiteral("подключен по")); }, 5000));

    grid()->setRow(1);
    form->StringGrid1DblClick();
    // Catches the progress display part of the way: with 60000 bytes expected, the picture is
    // taken once more than 20000 have arrived. The "paced" option slows the transfer enough to
    // leave time for it.
    ASSERT_TRUE(spinUntil([&] { return form->state.receivedByteCount * 3 > form->state.expectedByteCount; }, 10000));
    form->grab().save(out + QStringLiteral("/download_progress.png"));
    ASSERT_TRUE(spinUntil([&] { return form->statusText().contains(QStringLiteral("Количество записей")); }, 20000));
    kvtest::spin(300);
    form->grab().save(out + QStringLiteral("/downloaded_samples.png"));
}

} // namespace

// The pictures of the instrument manuals: each instrument's files in the program, from the
// device list through the file list to the views that suit the instrument (line, polar and
// record views for the indicator, grid maps for the scanner).
TEST_F(DeviceUi, InstrumentManualPictures)
{
    const QString out = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("--indicator"), QStringLiteral("serial=00123,files=0"),
                                   QStringLiteral("--scanner"), QStringLiteral("serial=00456,files=0")}));
    // Formats one sample line as the instrument stores it, with the time counted in seconds from
    // 09:15:00 and the value padded to five characters. For second 72 and 8.5 this gives "09:16:12
    // 08.50". Each line is 16 bytes long as long as the value stays from 0 to below 100.
    auto line = [](int second, double br) {
        const int t = 9 * 3600 + 15 * 60 + second;
        return QStringLiteral("%1:%2:%3 %4\r\n")
            .arg(t / 3600, 2, 10, QChar(u'0'))
            .arg(t / 60 % 60, 2, 10, QChar(u'0'))
            .arg(t % 60, 2, 10, QChar(u'0'))
            .arg(br, 5, 'f', 2, QChar(u'0'))
            .toLatin1();
    };
    // The indicator: one round of a pipe (72 samples), a weld (40 samples), a short check.
    QByteArray indicator;
    // Seconds since the first sample, carried on through all records. After 72 samples and a gap
    // of 120 the weld starts at 192, which is 09:18:12.
    int t = 0;
    // The first sine has a period of 72 samples, so the curve closes after one round and its ends
    // meet in the polar view. The second has half that period, and the small third one adds
    // roughness.
    for (int i = 0; i < 72; ++i, ++t)
        indicator +=
            line(t, 8 + 2 * std::sin(i * M_PI / 36) + 1.2 * std::sin(i * M_PI / 18 + 1) + 0.15 * std::sin(i * 7.0));
    // An empty line ends a record, so this file has three records for the record view to step
    // through.
    indicator += "\r\n";
    t += 120;
    // A bell curve over a level of 6 with its peak of about 9.5 at the 20th step, halfway along
    // the weld.
    for (int i = 0; i < 40; ++i, ++t)
        indicator += line(t, 6 + 3.5 * std::exp(-(i - 20) * (i - 20) / 30.0) + 0.2 * std::sin(i * 5.0));
    indicator += "\r\n";
    t += 300;
    for (int i = 0; i < 12; ++i, ++t)
        indicator += line(t, 7 + 0.3 * std::sin(i * 3.0));
    writeFile(0, "20141003.CSV", indicator);
    writeFile(0, "20141002.CSV", kTwoRecords);
    // The scanner: a plate scanned in 12 lines of 6 points, a stressed zone in its middle.
    QByteArray scanner;
    t = 0;
    // The points of a line vary fastest: 12 lines of 6 give 72 samples in a single record, the
    // number a grid of 6 by 12 needs. The values rise from about 6 to about 12 around the middle.
    for (int l = 0; l < 12; ++l)
        for (int p = 0; p < 6; ++p, ++t)
            scanner += line(t, 6 + 6 * std::exp(-((l - 6.5) * (l - 6.5) / 6 + (p - 2.5) * (p - 2.5) / 3)) +
                                   0.25 * std::sin(t * 1.7));
    writeFile(1, "20141015.CSV", scanner);
    // Half of 72 lines of 16 bytes is 576 bytes, exactly 36 lines, so the shorter file does not
    // end inside a line.
    writeFile(1, "20141016.CSV", scanner.left(scanner.size() / 2));

    auto settle = [] { kvtest::spin(400); };
    auto shot = [&](const QString &name) {
        settle();
        const QImage img = form->grab().toImage(); // the surface paints itself into the grab
        img.save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
    };
    form->N11Click();
    kvtest::spin(300);
    dialog->grab().save(out + QStringLiteral("/device_list.png"));

    // What to photograph for one instrument: its index in sim.ports(), a prefix for the picture
    // names, the file to download and the menu actions, each with the name of its picture.
    struct Views {
        int instrument;
        const char *prefix;
        const char *file;
        std::vector<std::pair<QAction *, const char *>> views;
    };
    const Views instruments[] = {
        {0, "kv37m", "20141003.CSV", {{form->N32, "line"}, {form->N22, "polar"}, {form->N35, "records"}}},
        {1,
         "kv52",
         "20141015.CSV",
         {{form->N23, "contour3x12"}, {form->N24, "contour6x12"}, {form->N26, "surface6x12"}}}};
    for (const Views &v : instruments) {
        const QString prefix = QString::fromLatin1(v.prefix);
        // The dialog is still open from the pictures above in the first round; opening an
        // instrument hides it, so the second round has to call it up again.
        if (!dialog->isVisible())
            form->N11Click();
        kvtest::spin(200);
        dialog->setRow(rowOfPort(sim.ports()[v.instrument].port));
        // A row that is already connected offers "Закрыть"; that click closes it, and the one
        // after it opens the instrument in either case.
        if (dialog->Button1->text() != QStringLiteral("Открыть"))
            dialog->Button1Click();
        dialog->Button1Click();
        ASSERT_TRUE(spinUntil([&] { return form->statusText().contains(QStringLiteral("подключен по")); }, 5000));
        // The row is found by name, so the order of the two files in the list does not matter.
        for (int r = 1; r < grid()->RowCount(); ++r)
            if (grid()->Cells(0, r) == QLatin1String(v.file))
                grid()->setRow(r);
        shot(prefix + QStringLiteral("_file_list"));
        form->StringGrid1DblClick();
        ASSERT_TRUE(
            spinUntil([&] { return form->statusText().contains(QStringLiteral("Количество записей")); }, 20000));
        for (const auto &[entry, name] : v.views) {
            entry->trigger();
            shot(prefix + QLatin1Char('_') + QLatin1String(name));
        }
        // N35 and N32 are switches that stay on once triggered, so those still checked are
        // triggered again. The next instrument then starts without the views of this one.
        for (QAction *on : {form->N35, form->N32})
            if (on->isChecked())
                on->trigger();
        form->N21->trigger();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Takes the device list before and after a synchronisation. The dialog's clock is not replaced
// here, so the second picture shows the time of the computer it was taken on.
TEST_F(DeviceUi, ClockSynchronisationScreenshots)
{
    const QString out = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    // Clocks years behind, synchronised and read back: the list shows the computer's time.
    ASSERT_NO_FATAL_FAILURE(
        start({QStringLiteral("--indicator"), QStringLiteral("serial=00123,clock=2014-02-03T08:00:00"),
               QStringLiteral("--scanner"), QStringLiteral("serial=00456,clock=2014-02-03T08:00:00")}));
    form->N11Click();
    kvtest::spin(200);
    dialog->grab().save(out + QStringLiteral("/clock_before_sync.png"));
    dialog->Button2Click();
    kvtest::spin(300);
    dialog->grab().save(out + QStringLiteral("/clock_after_sync.png"));
}
