// The device list dialog's actions: scans, open and close, clock synchronisation, and
// ResetDisplay, which empties the main window's charts.
#include "charts/gridmap.h"
#include "charts/widgets/linechart.h"
#include "charts/widgets/mapchart.h"
#include "charts/widgets/polarchart.h"
#include "data/widgets/samplegrid.h"
#include "device/comport.h"
#include "device/protocol.h"
#include "device/widgets/form3.h"
#include "shell/form1.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

void TForm3::ScanDevices(bool forced)
{
    const kv::ScanOutcome out = kv::scanDevices(*form1_->ComPort1, ports, devices, form1_->state.lastPortCount, forced);
    if (out.probed) {
        ++probingScans;
        showDevices();
        Button2->setEnabled(out.syncAllowed);
    }
    updateOpenButton(Row());
}

void TForm3::reopenConnection(bool quiet)
{
    TForm1 &f = *form1_;
    if (f.state.selectedPort == kNoPortSelected)
        return;
    auto reopen = [&] {
        if (f.ComPort1->port() != f.state.selectedPort)
            f.ComPort1->setPort(f.state.selectedPort);
        f.ComPort1->setBaudRate(connectionBaud);
        f.ComPort1->open();
    };
    if (!quiet) {
        f.guardPort(reopen);
        return;
    }
    try {
        reopen();
    } catch (const kv::ComPortError &) {
        // the next use of the connection reports it
    }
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
    ScanDevices(false);
    setRow(row); // a row that no longer exists is simply not selected again
    // The probes closed the connection; once a second is no time for a message box.
    if (probingScans != probed)
        reopenConnection(true);
}

bool TForm3::openRow(int row)
{
    TForm1 &f = *form1_;
    ResetDisplay();
    f.setStatusText(QString());
    f.ComPort1->close();
    f.state.selectedPort = Cells(1, row);
    // Opening from the list starts browsing afresh, also after a delete-all cascade that
    // found nothing to delete and so never got back to browsing itself.
    f.state.linkState = 2;
    const int baud = kv::baudForCell(Cells(0, row));
    const bool ok = f.guardPort([&] {
        if (f.ComPort1->port() != f.state.selectedPort)
            f.ComPort1->setPort(f.state.selectedPort);
        f.ComPort1->setBaudRate(baud);
        f.ComPort1->open();
        // Whatever an abandoned reply left on the line must not prefix the list.
        while (!f.ComPort1->read(1 << 16).isEmpty()) {
        }
        kv::proto::listFiles(*f.ComPort1);
    });
    if (!ok)
        return false; // the message is shown; the dialog stays open
    connectionBaud = baud;
    f.enterFileListMode();
    f.StringGrid1->setEnabled(true);
    if (isVisible())
        close();
    return true;
}

void TForm3::closeConnection()
{
    TForm1 &f = *form1_;
    f.ComPort1->close();
    ResetDisplay();
    f.state.selectedPort = kNoPortSelected;
    f.setStatusText(QString());
    // The main grid's start state: the empty file list, disabled.
    f.gridModel->edit([](kv::SampleTable &t) {
        t.clear();
        t.setRowCount(32);
    });
    f.writeFileListHeaders();
    f.StringGrid1->setReturnRowHidden(false);
    f.enterFileListMode();
    f.StringGrid1->setEnabled(false);
    f.Chart1->data.series[0].clear();
    f.Chart1->data.series[1].clear();
    f.Chart1->refresh();
}

void TForm3::Button1Click()
{
    if (Button1->text() == QStringLiteral("Открыть")) {
        if (!openRow(Row()))
            return;
    } else {
        closeConnection();
    }
    form1_->state.replyBuffer.clear();
    StringGrid1->viewport()->update(); // the green flag follows the selected port
    updateOpenButton(Row());
}

void TForm3::reopenFileList()
{
    int row = Row();
    for (int r = 1; r < RowCount(); ++r)
        if (Cells(1, r) == form1_->state.selectedPort) {
            row = r;
            break;
        }
    setRow(row);
    if (openRow(row)) {
        form1_->state.replyBuffer.clear();
        StringGrid1->viewport()->update();
        updateOpenButton(Row());
    }
}

void TForm3::Button2Click()
{
    TForm1 &f = *form1_;
    ResetDisplay();
    f.setStatusText(QString());
    f.StringGrid1->setEnabled(false);
    f.ComPort1->close();
    for (int i = 1; i < RowCount(); ++i) {
        try {
            const QDateTime now = clock();
            f.ComPort1->setPort(Cells(1, i));
            f.ComPort1->setBaudRate(kv::baudForCell(Cells(0, i)));
            f.ComPort1->open();
            kv::proto::setDate(*f.ComPort1, now.date());
            kv::proto::setTime(*f.ComPort1, now.time());
        } catch (const std::exception &) {
            // A row whose port fails is skipped; the scan below shows who answers.
        }
        f.ComPort1->close();
    }
    Button3Click();
}

void TForm3::FormClose()
{
    Timer1->stop();
    TForm1 &f = *form1_;
    if (f.state.selectedPort == kNoPortSelected)
        return;
    // Probes may have left the port named after another instrument and at its speed; the
    // next download request opens it, so both must be the connection's again.
    f.guardPort([&] {
        if (f.ComPort1->port() != f.state.selectedPort)
            f.ComPort1->setPort(f.state.selectedPort);
        f.ComPort1->setBaudRate(connectionBaud);
    });
}

void TForm3::ResetDisplay()
{
    TForm1 &f = *form1_;
    f.resetLineAndPolar(); // record panel, line chart series 0..3, polar series
    f.undoChartZooms();
    f.Chart2->undoZoom();
    // The polar diagram keeps one point far outside its radius, so that the empty chart
    // still has a series to draw its axes by.
    f.Chart2->data.series[0].addLabelled(0, 999, QStringView());
    f.Chart2->refresh();
    f.Chart3->undoZoom();
    f.Chart3->setMap(kv::GridMapData{}); // no nodes, no levels
    TForm1::setAxisRange(f.Chart1->leftAxis(), 0, 20);
    TForm1::setAxisRange(f.Chart2->radiusAxis(), 0, 20);
    TForm1::setAxisRange(f.Chart1->bottomAxis(), 0, 100);
}
