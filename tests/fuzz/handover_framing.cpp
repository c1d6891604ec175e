// The hand-over's message as the running copy reads it: bytes arriving in pieces.
// Properties:
//  - as bytes arrive, the answer only ever moves on from "not yet" to a name or to "bad",
//    never back, and a name once found stays the same;
//  - a name found is never empty nor longer than the limit, and its message is exactly
//    where the bytes begin;
//  - any name within the limit, framed, reads back whole, and no part of its message reads
//    as a name.
#include "fuzzcheck.h"

#include "handoverframe.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray in = fuzz::bytes(data, size);
    uint32_t seed = 0;
    std::memcpy(&seed, in.constData(), std::min<size_t>(size, sizeof seed));
    fuzz::PieceSizes pieces(seed, 1 + int(seed % 13));

    QByteArray received;
    std::optional<QByteArray> found;
    bool wasBad = false;
    for (qsizetype at = 0; at <= in.size();) {
        bool bad = false;
        const std::optional<QByteArray> name = handover::nameIn(received, bad);
        FUZZ_CHECK(!(bad && name));
        if (wasBad)
            FUZZ_CHECK(bad);
        if (found)
            FUZZ_CHECK(name == found);
        if (name) {
            FUZZ_CHECK(!name->isEmpty() && quint32(name->size()) <= handover::kMaxName);
            FUZZ_CHECK(received.startsWith(handover::message(*name)));
            found = name;
        }
        wasBad = bad;
        if (at == in.size())
            break;
        const qsizetype n = std::min<qsizetype>(pieces.next(), in.size() - at);
        received.append(in.constData() + at, n);
        at += n;
    }

    if (!in.isEmpty()) {
        const QByteArray m = handover::message(in);
        bool bad = false;
        FUZZ_CHECK(handover::nameIn(m, bad) == in && !bad);
        FUZZ_CHECK(handover::nameIn(m + "more", bad) == in && !bad);
        for (qsizetype cut = 0; cut < m.size(); cut += 1 + cut / 7) {
            FUZZ_CHECK(!handover::nameIn(m.left(cut), bad));
            FUZZ_CHECK(!bad);
        }
    }
    return 0;
}
