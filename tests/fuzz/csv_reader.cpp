// The CSV reader: a file's bytes into the sample table, by line position.
// Properties:
//  - one row per line (CR LF, LF or CR end a line; so does the end of the file after text);
//  - the number a row keeps is the one its value text reads as;
//  - read from a device that gives a few bytes at a time, or from a file, the table is the same
//    cell by cell;
//  - the saver gives back every instrument line ("hh:mm:ss;vv,vv") byte for byte and every
//    separator (an empty line or 14 spaces) as 14 spaces.
#include "fuzzcheck.h"

#include "data/csvfile.h"
#include "data/numtext.h"
#include "data/sampletable.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Line {
    qsizetype at, size;
};
constexpr qsizetype kLongestLine = 4096;

// The lines of `b` as the reader's own rules describe them, found independently of it.
std::vector<Line> linesOf(const QByteArray &b)
{
    std::vector<Line> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b[i] != '\r' && b[i] != '\n')
            continue;
        out.push_back({start, i - start});
        if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < b.size())
        out.push_back({start, b.size() - start});
    return out;
}

bool isInstrumentLine(const char *p, qsizetype n)
{
    return n == 14 && p[8] == ';' && p[11] == ',';
}

bool isSeparator(const char *p, qsizetype n)
{
    return n == 0 || (n == 14 && std::memcmp(p, kv::kCsvSeparatorLine, 14) == 0);
}

// The number a row keeps for its value is the one the general reader makes of its text, the
// instrument's short path included.
void numbersAsText(const kv::SampleTable &t)
{
    for (int r = 2; r < t.rowCount(); ++r) {
        double v = 0;
        const kv::SampleTable::ValueState state = t.valueState(r, &v);
        const QString text = t.cell(1, r);
        const std::optional<double> parsed = kv::parseCommaNumber(text);
        if (text.isEmpty())
            FUZZ_CHECK(state == kv::SampleTable::ValueState::Empty);
        else if (parsed)
            FUZZ_CHECK(state == kv::SampleTable::ValueState::Number &&
                       (v == *parsed || (v != v && *parsed != *parsed)));
        else
            FUZZ_CHECK(state == kv::SampleTable::ValueState::NotNumber);
    }
}

void sameCells(const kv::SampleTable &a, const kv::SampleTable &b)
{
    FUZZ_CHECK(a.rowCount() == b.rowCount());
    for (int r = 0; r < a.rowCount(); ++r) {
        FUZZ_CHECK(a.cell(0, r) == b.cell(0, r));
        FUZZ_CHECK(a.cell(1, r) == b.cell(1, r));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray in = fuzz::bytes(data, size);
    const std::vector<Line> lines = linesOf(in);

    kv::SampleTable table;
    const int rows = kv::loadCsvBytes(in, table);
    FUZZ_CHECK(rows == int(lines.size()));
    FUZZ_CHECK(table.rowCount() == rows + 2);
    numbersAsText(table);

    uint32_t seed = 0;
    std::memcpy(&seed, in.constData(), std::min<size_t>(size, sizeof seed));
    fuzz::TrickleDevice trickle(in, seed, 1 + int(seed % 97));
    trickle.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    kv::SampleTable trickled;
    const kv::CsvDeviceRead read = kv::loadCsvFromDevice(trickle, trickled);
    // Lines up to 4 KiB: a reader may refuse a file with a longer line (no data file has one).
    const bool shortLines =
        std::all_of(lines.begin(), lines.end(), [](const Line &l) { return l.size <= kLongestLine; });
    if (!read.failed && shortLines) {
        FUZZ_CHECK(read.rowsRead == rows);
        sameCells(table, trickled);
    }

    kv::SampleTable fromFile; // the window's own path: the file opened by name
    const kv::CsvLoadResult loaded = kv::loadCsvIntoTable(fuzz::ScratchFile(in).path(), fromFile);
    if (loaded.ok && shortLines)
        sameCells(table, fromFile);
    FUZZ_CHECK(loaded.opened);

    const QByteArray saved = kv::csvBytesForRows(table, 2, rows + 1);
    const std::vector<Line> savedLines = linesOf(saved);
    FUZZ_CHECK(savedLines.size() == lines.size());
    FUZZ_CHECK(saved.isEmpty() || saved.endsWith("\r\n"));
    for (size_t i = 0; i < lines.size() && i < savedLines.size(); ++i) {
        const char *p = in.constData() + lines[i].at;
        const QByteArrayView back(saved.constData() + savedLines[i].at, savedLines[i].size);
        if (isSeparator(p, lines[i].size))
            FUZZ_CHECK(back == QByteArrayView(kv::kCsvSeparatorLine));
        else if (isInstrumentLine(p, lines[i].size))
            FUZZ_CHECK(back == QByteArrayView(p, lines[i].size));
    }
    return 0;
}
