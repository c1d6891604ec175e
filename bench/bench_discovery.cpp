// Port discovery and downloads against the instrument simulator:
//   scan_1, scan_4, scan_8          a forced scan with 1, 4 and 8 instruments (half scanners)
//   download_60k_unpaced            a 60,000-sample file, simulator unpaced, request to charts drawn
//   download_60k_paced_ratio        the same file from a scanner paced at 115200 baud:
//                                   total time / line time of the reply
#include "benchutil.h"
#include "data/widgets/samplegrid.h"
#include "device/comport.h"
#include "device/discovery.h"
#include "device/widgets/form3.h"
#include "shell/form1.h"
#include "support/simulator.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableWidget>

namespace {

// 60,000 samples in records of 500, as the instrument writes them.
QByteArray sixtyThousandSamples()
{
    QByteArray out;
    out.reserve(60000 * 16 + 200 * 2);
    char line[32];
    for (int i = 0; i < 60000; ++i) {
        if (i > 0 && i % 500 == 0)
            out += "\r\n";
        const int s = (9 * 3600 + i) % 86400;
        std::snprintf(line, sizeof line, "%02d:%02d:%02d %02d.%02d\r\n", s / 3600, s / 60 % 60, s % 60,
                      3 + (i / 11) % 15, (i * 37) % 100);
        out += line;
    }
    return out;
}

double scanSeconds(int instruments)
{
    QStringList args;
    for (int i = 0; i < instruments; ++i)
        args << (i % 2 ? QStringLiteral("--scanner") : QStringLiteral("--indicator")) << QStringLiteral("files=0");
    kvtest::Simulator sim;
    if (!sim.start(args))
        return -1;
    kv::ComPort port;
    kv::DeviceList list;
    unsigned char last = 0;
    kv::ScanOutcome out;
    const double s = bench::seconds([&] { out = kv::scanDevices(port, kv::PortRegistry::system(), list, last, true); });
    int found = 0;
    for (int r = 1; r < list.rowCount(); ++r)
        found += list.cell(0, r).contains(QLatin1String("KV-"));
    if (found != instruments)
        std::fprintf(stderr, "scan_%d: %d instruments found\n", instruments, found);
    return s;
}

struct Download {
    double seconds = -1;
    qint64 replyBytes = 0;
};

Download download(bool paced)
{
    kvtest::Simulator sim;
    const QString opts = QStringLiteral("files=0") + (paced ? QStringLiteral(",paced") : QString());
    QTemporaryDir files;
    QDir().mkpath(files.path());
    {
        QFile f(files.path() + QStringLiteral("/20140203.CSV"));
        f.open(QIODevice::WriteOnly);
        f.write(sixtyThousandSamples());
    }
    // The scanner runs at 115200 baud, the speed the paced figure is asked at.
    if (!sim.start({QStringLiteral("--scanner"), opts + QStringLiteral(",dir=") + files.path()}))
        return {};
    TForm1 form;
    auto *dialog = new TForm3(&form, &form);
    form.deviceList = dialog;
    form.messageSink = [](const QString &t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
    form.show();
    form.N11Click();
    dialog->setRow(1);
    dialog->Button1Click();
    if (!kvtest::spinUntil([&] { return form.statusText().contains(QStringLiteral("подключен по")); }, 10000))
        return {};
    Download d;
    form.StringGrid1->setRow(1);
    d.seconds = bench::seconds([&] {
        form.StringGrid1DblClick();
        kvtest::spinUntil([&] { return form.statusText().contains(QStringLiteral("Количество записей")); }, 600000);
    });
    d.replyBytes = form.state.expectedByteCount; // the listed size is the reply's length
    if (form.StringGrid1->RowCount() < 60000)
        std::fprintf(stderr, "download: only %d rows\n", form.StringGrid1->RowCount());
    return d;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    for (int n : {1, 4, 8}) {
        const std::string name = "scan_" + std::to_string(n);
        bench::figure(name.c_str(), scanSeconds(n), "s");
    }
    bench::figure("download_60k_unpaced", download(false).seconds, "s");
    const Download paced = download(true);
    const double lineTime = double(paced.replyBytes) * 10.0 / 115200.0;
    bench::figure("download_60k_paced_ratio", paced.seconds / lineTime, "ratio");
    return 0;
}
