// A download from the simulated instrument through a Windows COM port, under Wine, in the
// program's own steps: the port at the indicator's speed, identification, the file list ("4"),
// one file ("5" and its name), parsed as the receive handler parses them.
//   KV_WINE_COM       the COM port (COM5) that Wine maps to the simulator's pseudo-terminal
//   KV_WINE_SIM_FILE  the instrument's copy of the file the test downloads (a Windows path)
#include "data/csvfile.h"
#include "data/sampletable.h"
#include "device/comport.h"
#include "device/protocol.h"
#include "device/replybuffer.h"
#include "device/replyparse.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// What arrives until the prompt, as the receive handler collects it; false after `ms`.
bool receiveUntilPrompt(ComPort &port, ReplyBuffer &reply, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        reply.append(port.read(1 << 16));
        if (reply.containsPrompt())
            return true;
        port.pause(20);
    }
    return false;
}

TEST(WineSerial, ListsAndDownloadsAFileThroughACOMPort)
{
    const QString com = qEnvironmentVariable("KV_WINE_COM");
    const QString file = qEnvironmentVariable("KV_WINE_SIM_FILE");
    ASSERT_FALSE(com.isEmpty() || file.isEmpty()) << "KV_WINE_COM and KV_WINE_SIM_FILE name the port and the file";
    ComPort port;
    port.setPort(com);
    port.setBaudRate(ComPort::kIndicatorBaud);
    ASSERT_NO_THROW(port.open());
    QByteArray id = proto::identify(port);
    // Under Wine the port's "characters received" event (WaitCommEvent), which the serial port
    // reads on, comes some tens of milliseconds late, after the probe's own wait (a plain read
    // has the reply within a millisecond): the reply is taken when it comes.
    QElapsedTimer late;
    late.start();
    while (id.isEmpty() && late.elapsed() < 3000) {
        port.pause(10);
        id = port.read(ComPort::kInputBuffer);
    }
    std::printf("identification %lld ms after the probe's wait\n", static_cast<long long>(late.elapsed()));
    EXPECT_FALSE(proto::indicatorCell(id).isEmpty()) << id.toHex(' ').toStdString();

    ReplyBuffer reply;
    proto::listFiles(port);
    ASSERT_TRUE(receiveUntilPrompt(port, reply, 10000)) << reply.data().left(200).toStdString();
    SampleTable list;
    const QByteArray listReply = reply.data();
    ASSERT_GE(parseFileList(reply, list), 1) << listReply.left(200).toStdString();
    const QString name = QFileInfo(file).fileName();
    int row = 1;
    while (row < list.rowCount() && list.cell(0, row).compare(name, Qt::CaseInsensitive) != 0)
        ++row;
    ASSERT_LT(row, list.rowCount()) << "the list lacks " << name.toStdString();

    reply.clear();
    proto::beginDownload(port);
    proto::sendFileName(port, list.cell(0, row));
    ASSERT_TRUE(receiveUntilPrompt(port, reply, 60000));
    SampleTable got;
    parseFileContent(reply, got);
    proto::sendExit(port);
    port.close();

    SampleTable expected;
    ASSERT_TRUE(loadCsvIntoTable(file, expected).ok);
    ASSERT_GT(expected.rowCount(), 3);
    ASSERT_EQ(got.rowCount(), expected.rowCount());
    for (int r = 2; r < got.rowCount(); ++r)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(got.cell(c, r), expected.cell(c, r)) << "row " << r;
}

} // namespace
