// The registry's store file off Windows (.reg layout).
// Properties:
//  - parse, write, parse: the same keys and values, in the same order;
//  - what the program writes through the registry (any value name and text, as an installer
//    folder may hold, under a key path of one line) reads back the same from the file written.
#include "fuzzcheck.h"

#include "platform/registrystore.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

using namespace platform::regstore;

bool sameStore(const Store &a, const Store &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k].path != b[k].path || a[k].values.size() != b[k].values.size())
            return false;
        for (size_t v = 0; v < a[k].values.size(); ++v) {
            const Value &x = a[k].values[v], &y = b[k].values[v];
            if (x.name != y.name || x.dword != y.dword || (x.dword ? x.number != y.number : x.text != y.text))
                return false;
        }
    }
    return true;
}

QString text(FuzzedDataProvider &in, size_t max)
{
    return QString::fromUtf8(QByteArray::fromStdString(in.ConsumeRandomLengthString(max)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray in = fuzz::bytes(data, size);
    const Store read = parse(in);
    const QByteArray written = serialise(read);
    FUZZ_CHECK(sameStore(read, parse(written)));
    FUZZ_CHECK(serialise(parse(written)) == written);

    // The same bytes as the keys and values the program would write.
    FuzzedDataProvider ops(data, size);
    Store made;
    while (ops.remaining_bytes() > 0 && made.size() < 16) {
        // Key paths are the program's own, without line breaks; names and texts may hold anything.
        Key key{normalise(text(ops, 40).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'))), {}};
        const int values = ops.ConsumeIntegralInRange<int>(0, 4);
        for (int i = 0; i < values; ++i) {
            Value v;
            v.name = text(ops, 24);
            v.dword = ops.ConsumeBool();
            if (v.dword)
                v.number = ops.ConsumeIntegral<quint32>();
            else
                v.text = text(ops, 60);
            key.values.push_back(v);
        }
        made.push_back(key);
    }
    FUZZ_CHECK(sameStore(made, parse(serialise(made))));
    return 0;
}
