// Files on the instrument: "Прием данных", the download request and "Возврат", deleting
// one file or all of them.
#include "form1.h"

#include "data/numtext.h"
#include "data/widgets/samplegrid.h"
#include "deleteprompt.h"
#include "device/comport.h"
#include "device/protocol.h"
#include "device/replyparse.h"
#include "device/widgets/form3.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <limits>

void TForm1::connectFileOps()
{
    connect(N11, &QAction::triggered, this, &TForm1::N11Click);
    connect(MenuItem21, &QAction::triggered, this, &TForm1::StringGrid1DblClick);
    connect(MenuItem22, &QAction::triggered, this, &TForm1::MenuItem22Click);
    connect(MenuItem23, &QAction::triggered, this, &TForm1::MenuItem23Click);
    connect(StringGrid1, &SampleGrid::DblClick, this, &TForm1::StringGrid1DblClick);
    connect(StringGrid1, &SampleGrid::EnterPressed, this, &TForm1::StringGrid1DblClick);
    connect(StringGrid1, &SampleGrid::DeletePressed, this, [this] {
        if (StringGrid1->popupMenu() == PopupMenu2)
            MenuItem22Click();
    });
    connect(this, &TForm1::deviceReplyParsed, this, [this](char kind) {
        if (kind == '5')
            downloadOutstanding = false;
    });
}

void TForm1::N11Click()
{
    TForm3 &dialog = *deviceList;
    dialog.adjustSize();
    // Centres the whole frame, title bar included: with a 430 px frame around a 400 px dialog it
    // moves up 15 px more.
    dialog.move(frameGeometry().center() - dialog.rect().center() -
                QPoint(0, (dialog.frameGeometry().height() - dialog.height()) / 2));
    dialog.show();
    dialog.raise();
    // repaint() draws at once instead of waiting for the event loop, so the dialog is painted
    // before the scan starts.
    dialog.repaint();
    dialog.ScanDevices(true);
    dialog.reopenConnection();
    N13->setEnabled(false);
    dialog.Timer1->start();
}

void TForm1::StringGrid1DblClick()
{
    const int row = StringGrid1->Row();
    const QString name = StringGrid1->Cells(0, row);
    if (name.isEmpty())
        return;
    // Bytes left from an earlier exchange are dropped first, so the next reply starts in an empty
    // buffer.
    state.replyBuffer.clear();
    if (!guardPort([&] { ComPort1->open(); }))
        return;

    if (state.tableMode) {
        // Samples shown (or a download outstanding): only the return row does anything.
        if (row != 1)
            return;
        // Cleared before the list returns, so a later port failure does not enter list mode a
        // second time.
        downloadOutstanding = false;
        StringGrid1->setPopupMenu(PopupMenu2);
        deviceList->reopenFileList();
        enterFileListMode();
        return;
    }

    const QString size = StringGrid1->Cells(1, row);
    bool sizeOk = false;
    // A return inside the lambda leaves only the lambda, so an unreadable size can still give sent
    // == true; sizeOk tells the two apart.
    const bool sent = guardPort([&] {
        kv::proto::beginDownload(*ComPort1);
        state.currentDeviceFile = name;
        const std::optional<double> kb = kv::parseSizeField(size);
        if (!kb) {
            showError(kv::conversionErrorText(size));
            return;
        }
        // The size only feeds the progress display; keep it within the counter's range.
        const double bytes = double(kv::roundHalfEven(*kb * 1000.0));
        // A parsed size of 12.5 gives 12500 and a negative one gives 0. The clamp comes before the
        // cast because converting an out-of-range double to an integer is undefined.
        state.expectedByteCount = qint32(std::clamp(bytes, 0.0, double(std::numeric_limits<qint32>::max())));
        sizeOk = true;
        kv::proto::sendFileName(*ComPort1, name);
    });
    if (!sent || !sizeOk)
        return;
    setStatusText(QString::fromUtf16(kv::kProgressPrefix));
    state.receivedByteCount = 0;
    StringGrid1->setPopupMenu(PopupMenu1);
    StringGrid1->setRangeSelect(true);
    // Switched only after the request went out, so a failed one leaves the list usable. From here
    // a double click acts on row 1 alone.
    state.tableMode = true;
    N13->setEnabled(true);
    downloadOutstanding = true;
}

void TForm1::deleteFileAt(int row, unsigned char linkState)
{
    state.linkState = linkState;
    StringGrid1->setEnabled(false);
    const QString name = StringGrid1->Cells(0, row);
    // The port is opened first, as for a download: after a lost link the list stays to be read,
    // and a deletion from it meets the port's own open error instead of a write to no port.
    const bool sent = guardPort([&] {
        ComPort1->open();
        kv::proto::deleteFile(*ComPort1, name, [this] { setStatusText(QStringLiteral(" Удаление...")); });
    });
    if (!sent) {
        // No reply will come to enable the grid again.
        state.linkState = 2;
        StringGrid1->setEnabled(true);
    }
}

void TForm1::MenuItem22Click()
{
    // The row is fixed before the question, so the deletion goes to the row that was asked about.
    const int row = StringGrid1->Row();
    const QString name = StringGrid1->Cells(0, row);
    if (name.isEmpty())
        return; // an empty row names no file to erase
    if (confirmDeleteOnInstrument(this, deleteFileQuestion(name)))
        deleteFileAt(row, 2);
}

void TForm1::MenuItem23Click()
{
    if (confirmDeleteOnInstrument(this, deleteAllQuestion()))
        deleteFileAt(1, 1);
}
