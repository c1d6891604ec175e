// The device list dialog's actions: scans, open and close, clock synchronisation, and
// ResetDisplay, which has the main window empty its charts.
#include "device/comport.h"
#include "device/protocol.h"
#include "device/widgets/devicehost.h"
#include "device/widgets/form3.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

void TForm3::ScanDevices(bool forced)
{
    const kv::ScanOutcome out =
        kv::scanDevices(host_->devicePort(), ports, devices, host_->link().lastPortCount, forced);
    if (out.probed) {
        ++probingScans;
        showDevices();
        Button2->setEnabled(out.syncAllowed);
        selectLostInstrument();
    }
    updateOpenButton(Row());
}

void TForm3::selectLostInstrument()
{
    if (lostDevice_.isEmpty())
        return;
    for (int r = 1; r < RowCount(); ++r)
        if (Cells(0, r) == lostDevice_) {
            setRow(r);
            lostDevice_.clear();
            return;
        }
}

void TForm3::reopenConnection()
{
    const QString selected = host_->link().selectedPort;
    if (selected == kNoPortSelected)
        return;
    kv::ComPort &port = host_->devicePort();
    try {
        if (port.port() != selected)
            port.setPort(selected);
        port.setBaudRate(connectionBaud);
        port.open();
    } catch (const kv::ComPortError &) {
        host_->connectionLost();
    }
}

void TForm3::forgetConnection()
{
    for (int r = 1; r < RowCount(); ++r)
        if (Cells(1, r) == host_->link().selectedPort && Cells(0, r).contains(QLatin1String("KV-")))
            lostDevice_ = Cells(0, r);
    host_->link().selectedPort = kNoPortSelected;
    StringGrid1->viewport()->update();
    updateOpenButton(Row());
}

void TForm3::Button3Click()
{
    ScanDevices(true);
    reopenConnection();
}

void TForm3::Timer1Timer()
{
    const int row = Row();
    const int probed = probingScans;
    const bool lost = !lostDevice_.isEmpty();
    ScanDevices(false);
    // A row that no longer exists is simply not selected again; the row of a lost connection's
    // instrument that has come back stays selected instead.
    if (!lost || !lostDevice_.isEmpty())
        setRow(row);
    if (probingScans != probed)
        reopenConnection(); // the probes closed the connection
}

bool TForm3::openRow(int row)
{
    LinkState &link = host_->link();
    kv::ComPort &port = host_->devicePort();
    lostDevice_.clear(); // a connection chosen afresh
    ResetDisplay();
    host_->setStatusText(QString());
    port.close();
    link.selectedPort = Cells(1, row);
    // Opening from the list starts browsing afresh, also after a delete-all cascade that
    // found nothing to delete and so never got back to browsing itself.
    link.linkState = 2;
    const int baud = kv::baudForCell(Cells(0, row));
    const bool ok = host_->guardPort([&] {
        if (port.port() != link.selectedPort)
            port.setPort(link.selectedPort);
        port.setBaudRate(baud);
        port.open();
        // Whatever an abandoned reply left on the line must not prefix the list.
        while (!port.read(1 << 16).isEmpty()) {
        }
        kv::proto::listFiles(port);
    });
    if (!ok)
        return false; // the message is shown; the dialog stays open
    connectionBaud = baud;
    host_->showFileList();
    if (isVisible())
        close();
    return true;
}

void TForm3::closeConnection()
{
    host_->devicePort().close();
    ResetDisplay();
    host_->link().selectedPort = kNoPortSelected;
    host_->setStatusText(QString());
    host_->showNoInstrument(); // the main grid's start state: the empty file list, disabled
}

void TForm3::Button1Click()
{
    if (Button1->text() == QStringLiteral("Открыть")) {
        if (!openRow(Row()))
            return;
    } else {
        closeConnection();
    }
    host_->link().replyBuffer.clear();
    StringGrid1->viewport()->update(); // the green flag follows the selected port
    updateOpenButton(Row());
}

void TForm3::reopenFileList()
{
    int row = Row();
    for (int r = 1; r < RowCount(); ++r)
        if (Cells(1, r) == host_->link().selectedPort) {
            row = r;
            break;
        }
    setRow(row);
    if (openRow(row)) {
        host_->link().replyBuffer.clear();
        StringGrid1->viewport()->update();
        updateOpenButton(Row());
    }
}

void TForm3::Button2Click()
{
    kv::ComPort &port = host_->devicePort();
    ResetDisplay();
    host_->setStatusText(QString());
    host_->setTableEnabled(false);
    port.close();
    for (int i = 1; i < RowCount(); ++i) {
        try {
            const QDateTime now = clock();
            port.setPort(Cells(1, i));
            port.setBaudRate(kv::baudForCell(Cells(0, i)));
            port.open();
            kv::proto::setDate(port, now.date());
            kv::proto::setTime(port, now.time());
        } catch (const std::exception &) {
            // A row whose port fails is skipped; the scan below shows who answers.
        }
        port.close();
    }
    Button3Click();
}

void TForm3::FormClose()
{
    Timer1->stop();
    const QString selected = host_->link().selectedPort;
    if (selected == kNoPortSelected)
        return;
    // Probes may have left the port named after another instrument and at its speed; the
    // next download request opens it, so both must be the connection's again.
    kv::ComPort &port = host_->devicePort();
    host_->guardPort([&] {
        if (port.port() != selected)
            port.setPort(selected);
        port.setBaudRate(connectionBaud);
    });
}

void TForm3::ResetDisplay()
{
    host_->clearCharts();
}
