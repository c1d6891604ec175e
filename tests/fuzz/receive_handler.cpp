// The receive handler's path through the reply: pieces of any size into the reply buffer, the
// prompt searches after each piece, then the file list, the file content or the deletion as
// the main window's handler takes them, with the link state; and the probe replies.
// Properties:
//  - the resumed searches for "Command:" and "File deleted!" answer as a search of the whole
//    buffer would, however the reply was cut into pieces and parts of it cut off;
//  - the link state stays one of 0, 1, 2 and the progress one of 0..100;
//  - a probe reply gives a device cell only when it names the model, and the serial number
//    read back from that cell is the reply's own five characters.
#include "fuzzcheck.h"

#include "data/sampletable.h"
#include "device/protocol.h"
#include "device/replybuffer.h"
#include "device/replyparse.h"

#include <QStringDecoder>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

QString decoded(const QByteArray &b)
{
    QStringDecoder dec("windows-1251");
    return dec(b);
}

void checkProbe(const QByteArray &reply)
{
    const QString indicator = kv::proto::indicatorCell(reply);
    FUZZ_CHECK(indicator.isEmpty() != reply.contains(kv::proto::kIndicatorModel));
    if (!indicator.isEmpty())
        FUZZ_CHECK(kv::proto::serialFromCell(indicator, true) == decoded(reply.mid(11, 5)));
    const QString scanner = kv::proto::scannerCell(reply);
    FUZZ_CHECK(scanner.isEmpty() != reply.contains(kv::proto::kScannerModel));
    if (!scanner.isEmpty())
        FUZZ_CHECK(kv::proto::serialFromCell(scanner, false) == decoded(reply.mid(10, 5)));
    const QString clock = kv::proto::clockCell(reply);
    FUZZ_CHECK(clock.isEmpty() || reply.contains(kv::proto::kDateMark));
    FUZZ_CHECK(clock.size() <= 10 + 2 + 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    unsigned char linkState = in.ConsumeIntegralInRange<unsigned char>(0, 2);
    const qint64 expected = in.ConsumeIntegralInRange<qint64>(-1, 1 << 20);
    qint64 received = 0;
    kv::ReplyBuffer reply;
    kv::SampleTable table;
    QByteArray whole; // what the buffer holds, kept apart from it
    QByteArray all;   // every byte received, for the probe parsers
    while (in.remaining_bytes() > 0) {
        // A command sent empties the buffer first, as the window does before each one.
        if (in.ConsumeIntegralInRange<int>(0, 15) == 0) {
            reply.clear();
            whole.clear();
        }
        const QByteArray piece = QByteArray::fromStdString(in.ConsumeRandomLengthString(64));
        received += piece.size();
        const int percent = kv::progressPercent(received, expected);
        FUZZ_CHECK(percent >= 0 && percent <= 100);
        reply.append(piece);
        whole.append(piece);
        all.append(piece);
        FUZZ_CHECK(reply.data() == whole);
        const bool prompt = reply.containsPrompt();
        FUZZ_CHECK(prompt == whole.contains(kv::proto::kPrompt));
        if (!prompt)
            continue;
        if (reply.first() == '4') {
            kv::parseFileList(reply, table);
            kv::afterFileList(linkState);
            whole = reply.data();
        }
        if (reply.first() == '5') {
            kv::parseFileContent(reply, table);
            whole = reply.data();
        }
        const bool deleted = reply.containsFileDeleted();
        FUZZ_CHECK(deleted == whole.contains(kv::proto::kFileDeleted));
        if (deleted) {
            reply.clear();
            whole.clear();
            kv::afterDeletion(linkState, table.rowCount());
        }
        FUZZ_CHECK(linkState <= 2);
        // Asked again with nothing new, the searches give the same answers.
        FUZZ_CHECK(reply.containsPrompt() == whole.contains(kv::proto::kPrompt));
        FUZZ_CHECK(reply.containsFileDeleted() == whole.contains(kv::proto::kFileDeleted));
    }
    checkProbe(all);
    return 0;
}
