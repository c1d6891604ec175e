// The device link in the main window: ComPort1, its receive handler and the link states.
#include "form1.h"

#include "charts/widgets/linechart.h"
#include "data/csvfile.h"
#include "data/widgets/samplegrid.h"
#include "device/comport.h"
#include "device/protocol.h"
#include "device/replyparse.h"
#include "device/widgets/form3.h"

#include <QLabel>
#include <QTableWidget>

// ComPort1 is created here and the other methods use it without a null check, so this has to run
// before any of them.
void TForm1::initDeviceLink()
{
    ComPort1 = new kv::ComPort(this);
    ComPort1->setPort(QString());
    ComPort1->setBaudRate(kv::ComPort::kIndicatorBaud);
    connect(ComPort1, &kv::ComPort::rxChar, this, &TForm1::ComPort1RxChar);
    connect(ComPort1, &kv::ComPort::failed, this, [this](const QString &cause) {
        // An unplugged instrument or a failing port: the port is closed already.
        const QString port = ComPort1->port();
        // The port name is copied first and the link state is reset next, so the window has
        // already left the broken connection when the message appears.
        connectionLost();
        showError(QStringLiteral("Связь с прибором прервана, порт %1 закрыт.\n%2").arg(port, cause));
    });
    // Opening a CSV file ends the instrument connection.
    connect(this, &TForm1::instrumentReleaseRequested, this, [this] { ComPort1->close(); });
}

// Runs one port operation and turns a ComPortError into a message and a false result. The throw
// skips whatever was left of fn, and other exception types pass through to the caller.
bool TForm1::guardPort(const std::function<void()> &fn)
{
    try {
        fn();
        return true;
    } catch (const kv::ComPortError &e) {
        showError(e.message());
        return false;
    }
}

void TForm1::ExitInstrument()
{
    if (ComPort1->connected()) {
        try {
            kv::proto::sendExit(*ComPort1);
        } catch (const kv::ComPortError &) {
            // the goodbye is best effort
        }
    }
    // Reached after a failed goodbye too, because the handler above swallows the error.
    ComPort1->close();
    state.replyBuffer.clear(); // the program ends here: the last emptying point
}

QString TForm1::selectedDeviceCell() const
{
    if (!deviceList || !deviceList->StringGrid1)
        return {};
    const QTableWidget *grid = deviceList->StringGrid1;
    // With no current row, currentRow() is -1 and item() returns null, so the result is an empty
    // string, as it is without a dialog.
    const QTableWidgetItem *item = grid->item(grid->currentRow(), 0);
    return item ? item->text() : QString();
}

QString TForm1::connectionLine() const
{
    // The baud rate alone tells the two instrument kinds apart, and the same flag must go to both
    // calls below.
    const bool indicator = kv::proto::isIndicatorSpeed(ComPort1->baudRate());
    return kv::proto::connectionLine(indicator, kv::proto::serialFromCell(selectedDeviceCell(), indicator),
                                     ComPort1->port());
}

void TForm1::ComPort1RxChar(int count)
{
    // Step 1 counts the event before its characters are read.
    receiveReply(count, QByteArray());
}

// A reply may arrive in pieces: each call appends its part, and nothing is parsed until the prompt
// is in the buffer. Null bytes mean that the characters are read from ComPort1, while a non-null
// array is used as it is, even if empty.
void TForm1::receiveReply(int count, const QByteArray &bytes)
{
    // 1. Download progress, while the status line shows it.
    const QString status = statusText();
    if (status.startsWith(QStringView(kv::kProgressPrefix))) {
        state.receivedByteCount += count;
        const int percent = kv::progressPercent(state.receivedByteCount, state.expectedByteCount);
        // If 41 is shown and the next event also gives 41, the label is left alone, unless other
        // code has changed the status text meanwhile.
        if (percent != progressShown.percent || status != progressShown.text) {
            progressShown = {percent, kv::progressText(percent)};
            setStatusText(progressShown.text);
        }
    }
    // 2. The characters into the reply buffer.
    state.replyBuffer.append(bytes.isNull() ? ComPort1->read(count) : bytes);
    // 3. Complete only once the prompt has arrived.
    if (!state.replyBuffer.containsPrompt())
        return;

    // 4. File list.
    if (state.replyBuffer.first() == '4') {
        StringGrid1->setReturnRowHidden(false);
        gridModel->edit([&](kv::SampleTable &t) { kv::parseFileList(state.replyBuffer, t); });
        Chart1->Label2->setText(QString());
        switch (kv::afterFileList(state.linkState)) {
        case kv::AfterList::ShowBrowsed:
            gridModel->edit([](kv::SampleTable &t) {
                t.setCell(0, 0, kv::fileListHeader(0));
                t.setCell(1, 0, kv::fileListHeader(1));
            });
            StringGrid1->setPopupMenu(PopupMenu2);
            setStatusText(connectionLine());
            break;
        case kv::AfterList::DeleteFirst: {
            // Row 0 holds the headers, so the first file name is in row 1.
            const QString first = StringGrid1->Cells(0, 1);
            // A failed send only shows a message, and the signal below is still emitted. The
            // answer to a successful request is handled in step 6, which may ask for the list
            // again.
            guardPort([&] { kv::proto::deleteFile(*ComPort1, first); });
            break;
        }
        case kv::AfterList::Nothing:
            break;
        }
        emit deviceReplyParsed('4');
    }

    // 5. File content.
    if (state.replyBuffer.first() == '5') {
        Chart1->data.series[0].clear();
        Chart1->data.series[1].clear();
        gridModel->edit([&](kv::SampleTable &t) { kv::parseFileContent(state.replyBuffer, t); });
        const bool indicator = kv::proto::isIndicatorSpeed(ComPort1->baudRate());
        // These fields tie the table to the instrument: no path on disk, and no edits yet.
        state.tableFileName = state.currentDeviceFile;
        state.tableInstrument = indicator ? QStringLiteral("КВ-37м") : QStringLiteral("КВ-52");
        state.tableSerial = kv::proto::serialFromCell(selectedDeviceCell(), indicator);
        state.tablePath.clear();
        state.tableEdited = false;
        RefreshAfterFill(FillSource::Device, selectedDeviceCell() + QLatin1Char('\\') + state.currentDeviceFile);
        emit deviceReplyParsed('5');
    }

    // 6. Deletion.
    if (state.replyBuffer.containsFileDeleted()) {
        // Emptied before the list is requested: step 4 looks at the first character, and a '4'
        // arriving behind the deletion text would be missed.
        state.replyBuffer.clear();
        const kv::AfterDeletion next = kv::afterDeletion(state.linkState, StringGrid1->RowCount());
        if (next.enableTable)
            StringGrid1->setEnabled(true);
        if (next.requestList)
            guardPort([&] { kv::proto::listFiles(*ComPort1); });
        emit deviceReplyParsed('6');
    }
}
