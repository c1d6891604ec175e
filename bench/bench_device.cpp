// The receive path: a 2 MB file-content reply in 1-byte and 64-byte receive events through
// the receive handler into the table (with the refresh that follows), and a 100 KB download
// from a simulated scanner paced at 115200 baud against its line time.
#include "benchutil.h"
#include "data/numtext.h"
#include "data/widgets/samplegrid.h"
#include "device/comport.h"
#include "device/protocol.h"
#include "device/replyparse.h"
#include "shell/form1.h"
#include "simreplies.h"
#include "support/simulator.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {

// Seconds for one reply delivered in pieces of `piece` bytes, or -1 when it was not parsed.
double deliver(const QByteArray &reply, int piece)
{
    TForm1 form;
    form.messageSink = [](const QString &m) { std::fprintf(stderr, "%s\n", qPrintable(m)); };
    int parsed = 0;
    // Counts only content replies, kind '5', so the check after the timing can tell one finished
    // file from none or several.
    QObject::connect(&form, &TForm1::deviceReplyParsed, [&](char k) { parsed += k == '5'; });
    // The status text, expected length and file name are set by hand because no request is sent
    // here; the paced run below sets the same three around its real request.
    form.setStatusText(QStringLiteral(" Загрузка файла:"));
    form.state.expectedByteCount = int(reply.size());
    form.state.currentDeviceFile = QStringLiteral("20140203.CSV");
    const double s = bench::seconds([&] {
        for (qsizetype i = 0; i < reply.size(); i += piece) {
            // The last piece is cut to what remains, so a length that is not a multiple of `piece`
            // never reads past the end.
            const qsizetype n = std::min<qsizetype>(piece, reply.size() - i);
            // fromRawData wraps the bytes without copying, which keeps the harness's own cost out
            // of the figure; `reply` must stay alive and unchanged through the loop.
            form.receiveReply(int(n), QByteArray::fromRawData(reply.constData() + i, n));
        }
    });
    return parsed == 1 ? s : -1;
}

// Returns elapsed time over line time, so 1.0 means the transfer took no longer than the bits need
// on the wire; -1 means the simulator did not start or a reply did not come in time.
double pacedDownloadRatio()
{
    kvtest::Simulator sim;
    const qint64 replyBytes = 100 * 1024;
    // Takes the size of a reply with empty content off the target, so that the framed reply, not
    // the file, comes to 102,400 bytes.
    const qint64 fileBytes = replyBytes - kvsim::contentReplySize(0);
    if (!sim.start({QStringLiteral("--scanner"), QStringLiteral("files=1,paced,bytes=%1").arg(fileBytes)}))
        return -1;
    TForm1 form;
    form.messageSink = [](const QString &m) { std::fprintf(stderr, "%s\n", qPrintable(m)); };
    QList<char> parsed;
    QObject::connect(&form, &TForm1::deviceReplyParsed, [&](char k) { parsed << k; });
    kv::ComPort &port = *form.ComPort1;
    port.setPort(sim.ports()[0].port);
    port.setBaudRate(kv::ComPort::kScannerBaud);
    port.open();
    kv::proto::listFiles(port);
    if (!kvtest::spinUntil([&] { return parsed.contains('4'); }, 10000))
        return -1;
    // Name and size are read from the listing, which is why the '4' reply is awaited first, and
    // before the download puts its samples into the same grid.
    const QString name = form.StringGrid1->Cells(0, 1);
    // The cell is a comma decimal scaled by 1000: "102,4" becomes 102.4 and then 102400. Rounding
    // removes the binary error of the fraction.
    const qint64 size = kv::roundHalfEven(kv::parseCommaNumber(form.StringGrid1->Cells(1, 1)).value_or(0) * 1000);

    QElapsedTimer t;
    t.start();
    form.state.replyBuffer.clear();
    kv::proto::beginDownload(port);
    form.state.currentDeviceFile = name;
    form.state.expectedByteCount = int(size);
    kv::proto::sendFileName(port, name);
    form.setStatusText(QStringLiteral(" Загрузка файла:"));
    form.state.receivedByteCount = 0;
    if (!kvtest::spinUntil([&] { return parsed.contains('5'); }, 60000))
        return -1;
    const double total = double(t.nsecsElapsed()) / 1e9;
    // Ten bit times per byte: 102,400 bytes at 115200 baud take about 8.89 s.
    const double line = double(size) * 10.0 / kv::ComPort::kScannerBaud;
    std::fprintf(stderr, "paced download: %lld bytes in %.3f s, line time %.3f s\n", static_cast<long long>(size),
                 total, line);
    return total / line;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const qint64 target = 2 * 1024 * 1024;
    const QByteArray file =
        kvsim::generateMeasurementFile(target - kvsim::contentReplySize(0), kvsim::Kind::Indicator, 11);
    const QByteArray reply = kvsim::contentReply(QStringLiteral("20140203.CSV"), file);
    bench::figure("reply_2mb_1byte", deliver(reply, 1), "s");
    bench::figure("reply_2mb_64byte", deliver(reply, 64), "s");
    bench::figure("paced_download_ratio", pacedDownloadRatio(), "ratio");
    return 0;
}
