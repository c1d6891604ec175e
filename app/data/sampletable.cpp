/*
 * Stores a two-column table of times and values in small fixed-size rows and rebuilds the cell
 * text on demand. A regular sample is packed into its row as two integers; a short irregular one
 * lives in side_, and free text in plain_, with the row's payload as the index. Slots given up by
 * rows go to free lists and are reused, so a row must pass through release before it changes kind
 * or disappears. Sample and side rows take their number from their position, while plain rows
 * carry it in their text and need renumberFrom after rows move.
 */
#include "data/sampletable.h"

#include "data/codepage.h"
#include "data/numtext.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kv {

namespace {

// n / 100 for every four-digit n, divided once when the program is built: a load instead of a
// division for each of a million rows.
struct Hundredths {
    // Same division as parseCommaNumber makes for such a text: "12,34" is 1234 / 100 in both, so
    // packed and parsed values are identical doubles.
    double value[10000];
    constexpr Hundredths() : value()
    {
        for (int n = 0; n < 10000; ++n)
            value[n] = double(n) / 100.0;
    }
};
constexpr Hundredths kHundredths;

// Characters below '0' wrap round to huge values, so the single test against 9 catches both sides.
inline unsigned digit(char c)
{
    return unsigned(static_cast<unsigned char>(c)) - unsigned('0');
}

// The instrument's "hh:mm:ss": six digits as one number; false for any other text.
inline bool instrumentTime(const char *t, qsizetype n, std::uint32_t &code)
{
    // The length is tested first, which keeps every index below within the text.
    if (n != SampleTable::kTimeChars || t[2] != ':' || t[5] != ':')
        return false;
    const unsigned d[6] = {digit(t[0]), digit(t[1]), digit(t[3]), digit(t[4]), digit(t[6]), digit(t[7])};
    for (const unsigned x : d)
        if (x > 9)
            return false;
    // "12:34:56" becomes 123456. Only digits are checked, not clock ranges, so "99:99:99" is
    // packed as well and comes back unchanged.
    code = ((d[0] * 10 + d[1]) * 100 + d[2] * 10 + d[3]) * 100 + d[4] * 10 + d[5];
    return true;
}

// The instrument's own "dd,dd": four digits, whose value is the number over a hundred, the one
// the general reading gives.
inline bool instrumentValue(const char *v, qsizetype n, std::uint16_t &code)
{
    if (n != SampleTable::kValueChars || v[2] != ',')
        return false;
    const unsigned d0 = digit(v[0]), d1 = digit(v[1]), d3 = digit(v[3]), d4 = digit(v[4]);
    if (d0 > 9 || d1 > 9 || d3 > 9 || d4 > 9)
        return false;
    // "12,34" becomes 1234. The largest code is 9999, the last index of kHundredths.
    code = std::uint16_t(d0 * 1000 + d1 * 100 + d3 * 10 + d4);
    return true;
}

// Needs n below 100; a larger one would give a first character that is no digit.
inline void twoDigits(unsigned n, char *out)
{
    out[0] = char('0' + n / 10);
    out[1] = char('0' + n % 10);
}

// Reverses instrumentTime: 123456 splits into 12, 34 and 56, with leading zeros restored. Writes
// exactly eight characters and no terminator.
inline void timeText(std::uint32_t code, char *out)
{
    twoDigits(code / 10000, out);
    out[2] = ':';
    twoDigits(code / 100 % 100, out + 3);
    out[5] = ':';
    twoDigits(code % 100, out + 6);
}

inline void valueText(std::uint16_t code, char *out)
{
    twoDigits(code / 100u, out);
    out[2] = ',';
    twoDigits(code % 100u, out + 3);
}

// The caller provides room for s.size() bytes. On false, part of the output may already be written
// and must be ignored.
bool latin1Bytes(QStringView s, char *out)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].unicode() > 0xFF)
            return false;
        out[i] = char(s[i].unicode());
    }
    return true;
}

bool cp1251Bytes(QStringView s, char *out)
{
    const auto &table = cp1251Table();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80) {
            out[i] = char(c);
            continue;
        }
        // Searches the upper half only, since ASCII was handled above; the position found is the
        // byte itself.
        const auto at = std::find(table.begin() + 0x80, table.end(), c);
        if (at == table.end())
            return false;
        out[i] = char(at - table.begin());
    }
    return true;
}

QString widened(const char *bytes, int n, bool cp1251)
{
    if (!cp1251)
        return QLatin1StringView(bytes, n);
    const auto &table = cp1251Table();
    QString s(n, Qt::Uninitialized);
    // The cast matters where char is signed: bytes from 0x80 up would otherwise index before the
    // table.
    for (int i = 0; i < n; ++i)
        s[i] = QChar(table[static_cast<unsigned char>(bytes[i])]);
    return s;
}

QString numberedTime(int row, QLatin1StringView time)
{
    QString s = QString::number(row - 1);
    s.reserve(s.size() + 2 + time.size());
    return s.append(QLatin1StringView(") ")).append(time);
}

} // namespace

SampleTable::SampleTable() = default;
SampleTable::SampleTable(SampleTable &&) noexcept = default;
SampleTable &SampleTable::operator=(SampleTable &&) noexcept = default;
SampleTable::~SampleTable() = default;

// Row 2 is sample 1, so its cell reads "1) " followed by the time.
QString sampleTimeCell(int row, QStringView time)
{
    QString s = QString::number(row - 1);
    s.reserve(s.size() + 2 + time.size());
    s += QStringLiteral(") ");
    s.append(time);
    return s;
}

QString sampleValueCell(QStringView intPart, QStringView fracPart)
{
    QString s;
    s.reserve(intPart.size() + 1 + fracPart.size());
    s.append(intPart).append(QChar(u',')).append(fracPart);
    return s;
}

// Rows hold indexes into side_ and plain_, and the free lists hold indexes too, so all five are
// emptied together.
void SampleTable::clear()
{
    rows_.clear();
    side_.clear();
    freeSide_.clear();
    plain_.clear();
    freePlain_.clear();
}

void SampleTable::release(Row &r)
{
    if (r.kind == Row::Plain) {
        // Assigning empty texts drops the strings now instead of at the slot's next use. A side
        // slot owns no memory of its own and is simply overwritten later.
        plain_[r.payload] = Texts();
        freePlain_.push_back(r.payload);
    } else if (r.kind == Row::Side) {
        freeSide_.push_back(r.payload);
    }
    // Forgetting the payload keeps a second release from putting the same slot on the free list
    // twice, which would give it to two rows.
    r = Row();
}

void SampleTable::releaseRange(size_t from, size_t to)
{
    if (!hasEntries())
        return; // only sample and separator rows: nothing to give back
    for (size_t i = from; i < to; ++i)
        if (rows_[i].kind == Row::Plain || rows_[i].kind == Row::Side)
            release(rows_[i]);
}

void SampleTable::setRowCount(int count)
{
    const size_t n = size_t(std::max(0, count));
    // Rows cut off must return their slots before resize drops the only indexes to them.
    if (n < rows_.size())
        releaseRange(n, rows_.size());
    // Jumping to 1000000 rows reserves 1003906; going from a full 1000 to 1001 reserves 1500, the
    // larger of 1004 and 1500.
    if (n > rows_.capacity()) {
        // A little headroom lets separators be inserted later without moving the whole table;
        // a table growing row by row past its room grows by half at a time.
        rows_.reserve(std::max(n + n / 256, rows_.capacity() + rows_.capacity() / 2));
    }
    rows_.resize(n);
}

void SampleTable::reserveRows(int count)
{
    if (count > 0 && size_t(count) > rows_.capacity())
        rows_.reserve(size_t(count));
}

// The value begins at the fixed offset kTimeChars even when the time is shorter.
QString SampleTable::sideText(const SideRow &s, int col) const
{
    return col == 0 ? widened(s.text, s.timeLen, s.cp1251) : widened(s.text + kTimeChars, s.valueLen, s.cp1251);
}

// Rows outside the table read as empty. For sample and side rows the number comes from the row
// argument, so the same stored row shows another number after it moves.
QString SampleTable::cell(int col, int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Row &r = rows_[size_t(row)];
    switch (r.kind) {
    case Row::Empty:
        return {};
    case Row::Sample: {
        char text[kTimeChars];
        if (col == 0) {
            timeText(r.payload, text);
            return numberedTime(row, QLatin1StringView(text, kTimeChars));
        }
        valueText(r.value, text);
        return QLatin1StringView(text, kValueChars);
    }
    case Row::Side: {
        const SideRow &s = side(r);
        if (col == 0) {
            QString t = QString::number(row - 1);
            return t.append(QLatin1StringView(") ")).append(sideText(s, 0));
        }
        return sideText(s, 1);
    }
    case Row::Plain:
        return col == 0 ? texts(r).c0 : texts(r).c1;
    }
    return {};
}

// Turns a packed row into editable strings. Both texts are read before release, which forgets
// where they were stored, and row is needed for the number that becomes part of the time text.
void SampleTable::makePlain(Row &r, int row)
{
    if (r.kind == Row::Plain)
        return;
    Texts t;
    if (r.kind != Row::Empty) {
        t.c0 = cell(0, row);
        t.c1 = cell(1, row);
    }
    if (r.kind != Row::Empty)
        setNumber(t);
    release(r);
    r.payload = takePlain(std::move(t));
    r.kind = Row::Plain;
}

void SampleTable::setCell(int col, int row, const QString &text)
{
    if (row < 0 || col < 0 || col > 1)
        return;
    if (row >= rowCount())
        setRowCount(row + 1);
    // Taken only after the table has grown, since growth may move the rows and leave an earlier
    // reference dangling.
    Row &r = rows_[size_t(row)];
    makePlain(r, row);
    Texts &t = texts(r);
    (col == 0 ? t.c0 : t.c1) = text;
    // A row with both cells empty goes back to being a separator, so its slot is not held for
    // nothing.
    if (t.c0.isEmpty() && t.c1.isEmpty()) {
        release(r);
        return;
    }
    if (col == 1)
        setNumber(t);
}

// Parses once at writing time, so reading a plain row's value costs no parsing. A text of blanks
// alone is NotNumber, not Empty.
void SampleTable::setNumber(Texts &t)
{
    const auto v = t.c1.isEmpty() ? std::nullopt : parseCommaNumber(t.c1);
    t.state = t.c1.isEmpty() ? ValueState::Empty : v ? ValueState::Number : ValueState::NotNumber;
    t.number = v.value_or(0);
}

bool SampleTable::isTimeEmpty(int row) const
{
    if (row < 0 || row >= rowCount())
        return true;
    const Row &r = rows_[size_t(row)];
    // Sample and side rows are not empty even with a time of no characters, because their cell
    // still shows the "n) " prefix.
    return r.kind == Row::Empty || (r.kind == Row::Plain && texts(r).c0.isEmpty());
}

bool SampleTable::isValueEmpty(int row) const
{
    if (row < 0 || row >= rowCount())
        return true;
    const Row &r = rows_[size_t(row)];
    switch (r.kind) {
    case Row::Empty:
        return true;
    case Row::Sample:
        return false;
    case Row::Side:
        return side(r).valueLen == 0;
    case Row::Plain:
        return texts(r).c1.isEmpty();
    }
    return true;
}

// out may be null and is written only when the state is Number, so the caller's variable otherwise
// keeps its value.
SampleTable::ValueState SampleTable::otherValueState(int row, double *out) const
{
    if (row < 0 || row >= rowCount())
        return ValueState::Empty;
    const Row &r = rows_[size_t(row)];
    ValueState state = ValueState::Empty;
    double number = 0;
    switch (r.kind) {
    case Row::Empty:
        return ValueState::Empty;
    case Row::Sample:
        if (out)
            *out = kHundredths.value[r.value];
        return ValueState::Number;
    case Row::Side:
        return sideValue(side(r), out);
    case Row::Plain:
        state = texts(r).state;
        number = texts(r).number;
        break;
    }
    if (out && state == ValueState::Number)
        *out = number;
    return state;
}

// Skips sample and separator rows by kind, as neither can hold a bad number. The result 0 stands
// for none found, so the search is meaningful from row 1 on.
int SampleTable::firstRowNotANumber(int from) const
{
    for (int r = std::max(from, 0), rows = rowCount(); r < rows; ++r) {
        const Row::Kind kind = rows_[size_t(r)].kind;
        if (kind != Row::Sample && kind != Row::Empty && valueState(r, nullptr) == ValueState::NotNumber)
            return r;
    }
    return 0;
}

SampleTable::ValueState SampleTable::sideValue(const SideRow &s, double *out)
{
    if (s.valueLen == 0)
        return ValueState::Empty;
    const char *v = s.text + kTimeChars;
    std::uint16_t code;
    // A side row may owe its kind to the time alone and still hold a regular value, which is read
    // without parsing.
    if (instrumentValue(v, s.valueLen, code)) {
        if (out)
            *out = kHundredths.value[code];
        return ValueState::Number;
    }
    // A value that is not packed, such as " 5,60", fails on the blank above and is widened here on
    // the stack, then parsed as 5.6. setSampleRow lets no value longer than kValueChars into a
    // side row.
    char16_t wide[kValueChars];
    const auto &table = cp1251Table();
    for (int i = 0; i < s.valueLen; ++i) {
        const auto b = static_cast<unsigned char>(v[i]);
        wide[i] = s.cp1251 ? table[b] : char16_t(b);
    }
    const auto number = parseCommaNumber(QStringView(wide, s.valueLen));
    if (!number)
        return ValueState::NotNumber;
    if (out)
        *out = *number;
    return ValueState::Number;
}

std::optional<double> SampleTable::valueNumber(int row) const
{
    double v = 0;
    if (valueState(row, &v) == ValueState::Number)
        return v;
    return std::nullopt;
}

// Prefers a freed slot, so repeated edits do not make plain_ grow.
std::uint32_t SampleTable::takePlain(Texts t)
{
    if (freePlain_.empty()) {
        plain_.push_back(std::move(t));
        return std::uint32_t(plain_.size() - 1);
    }
    const std::uint32_t i = freePlain_.back();
    freePlain_.pop_back();
    plain_[i] = std::move(t);
    return i;
}

// Both texts must already fit their fixed fields; setSampleRow checks the lengths. The flag is per
// row, so one character outside Latin-1 makes both texts windows-1251.
void SampleTable::makeSide(Row &r, int row, QStringView time, QStringView value)
{
    SideRow s;
    // Latin-1 as the instrument's rows are, else windows-1251 as the files are: one for both.
    const bool latin1 = latin1Bytes(time, s.text) && latin1Bytes(value, s.text + kTimeChars);
    if (!latin1 && !(cp1251Bytes(time, s.text) && cp1251Bytes(value, s.text + kTimeChars))) {
        // Characters that neither code page holds: the texts as strings.
        release(r);
        Texts t;
        t.c0 = sampleTimeCell(row, time);
        t.c1 = value.toString();
        setNumber(t);
        r.payload = takePlain(std::move(t));
        r.kind = Row::Plain;
        return;
    }
    s.timeLen = static_cast<unsigned char>(time.size());
    s.valueLen = static_cast<unsigned char>(value.size());
    s.cp1251 = !latin1;
    // Releasing before choosing a slot lets a row that already was a side row take back the very
    // slot it gave up.
    release(r);
    std::uint32_t i;
    if (freeSide_.empty()) {
        if (side_.size() == side_.capacity())
            side_.reserve(side_.size() + side_.size() / 4 + 64); // a quarter more: little unused room
        i = std::uint32_t(side_.size());
        side_.push_back(s);
    } else {
        i = freeSide_.back();
        freeSide_.pop_back();
        side_[i] = s;
    }
    r.payload = i;
    r.kind = Row::Side;
}

void SampleTable::setSampleRow(int row, QLatin1StringView time, QLatin1StringView value)
{
    if (row < 0)
        return;
    if (row >= rowCount())
        setRowCount(row + 1);
    Row &r = rows_[size_t(row)];
    std::uint32_t t;
    std::uint16_t v;
    // Packing both texts succeeds or the row is not packed at all; a regular time with an odd
    // value goes the general way.
    if (instrumentTime(time.data(), time.size(), t) && instrumentValue(value.data(), value.size(), v)) {
        release(r);
        r.kind = Row::Sample;
        r.payload = t;
        r.value = v;
        return;
    }
    // The temporary strings live until the call returns, so the views passed on stay valid.
    setSampleRow(row, QStringView(QString(time)), QStringView(QString(value)));
}

void SampleTable::appendSampleRow(QLatin1StringView time, QLatin1StringView value)
{
    if (rows_.size() >= size_t(INT_MAX)) {
        setSampleRow(rowCount(), time, value);
        return;
    }
    std::uint32_t t;
    std::uint16_t v;
    if (instrumentTime(time.data(), time.size(), t) && instrumentValue(value.data(), value.size(), v)) {
        // Grows by half plus 16, so appending from an empty table does not reallocate for each
        // row: 0 rows get room for 16, a full 1000 for 1516.
        if (rows_.size() == rows_.capacity())
            rows_.reserve(rows_.size() + rows_.size() / 2 + 16);
        // Built in place: a row assembled elsewhere and copied in whole is read back before its
        // narrow writes have landed, which stalls every row.
        Row &r = rows_.emplace_back();
        r.kind = Row::Sample;
        r.payload = t;
        r.value = v;
        return;
    }
    setSampleRow(rowCount(), time, value);
}

// Chooses the smallest form that can hold the texts: packed, then side, then strings. The views
// must not point into text stored in this row, as release may free it before they are read.
void SampleTable::setSampleRow(int row, QStringView time, QStringView value)
{
    if (row < 0)
        return;
    if (row >= rowCount())
        setRowCount(row + 1);
    Row &r = rows_[size_t(row)];
    // Too long for the fixed fields, so the row becomes plain. Releasing first spares setCell from
    // turning the old contents into text.
    if (time.size() > kTimeChars || value.size() > kValueChars) {
        release(r);
        setCell(0, row, sampleTimeCell(row, time));
        setCell(1, row, value.toString());
        return;
    }
    char t[kTimeChars], v[kValueChars];
    // The narrowing below drops the high byte, which would turn U+0131 into '1'; the flag keeps
    // such a text from being packed as digits.
    bool ascii = true;
    for (qsizetype i = 0; i < time.size(); ++i)
        ascii = ascii && time[i].unicode() < 0x80, t[i] = char(time[i].unicode());
    for (qsizetype i = 0; i < value.size(); ++i)
        ascii = ascii && value[i].unicode() < 0x80, v[i] = char(value[i].unicode());
    std::uint32_t tc;
    std::uint16_t vc;
    if (ascii && instrumentTime(t, time.size(), tc) && instrumentValue(v, value.size(), vc)) {
        release(r);
        r.kind = Row::Sample;
        r.payload = tc;
        r.value = vc;
        return;
    }
    makeSide(r, row, time, value);
}

void SampleTable::setSeparatorRow(int row)
{
    if (row < 0)
        return;
    if (row >= rowCount())
        setRowCount(row + 1);
    // A separator is simply an empty row, which is what release leaves behind.
    release(rows_[size_t(row)]);
}

QString SampleTable::timeOf(int row) const
{
    if (row >= 0 && row < rowCount()) {
        const Row &r = rows_[size_t(row)];
        if (r.kind == Row::Sample) {
            char text[kTimeChars];
            timeText(r.payload, text);
            return QLatin1StringView(text, kTimeChars);
        }
        // Only a full-length side time is returned directly; a shorter one is cut from the whole
        // cell text below, just as for a plain row.
        if (r.kind == Row::Side && side(r).timeLen == kTimeChars)
            return sideText(side(r), 0);
    }
    const QString c0 = cell(0, row);
    // Plain text carries its number, so "12) 10:20:30" is reduced to its last eight characters,
    // "10:20:30".
    return c0.right(kTimeChars);
}

// Goes by storage, not by content: a sample row edited through setCell becomes plain and answers
// false.
bool SampleTable::isSampleRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return false;
    const Row::Kind k = rows_[size_t(row)].kind;
    return k == Row::Sample || k == Row::Side;
}

// Hands out the bytes without building strings or the number prefix. On false, out is untouched
// and the texts have to come from cell.
bool SampleTable::sampleParts(int row, SampleParts *out) const
{
    if (row < 0 || row >= rowCount())
        return false;
    const Row &r = rows_[size_t(row)];
    if (r.kind == Row::Sample) {
        timeText(r.payload, out->timeBytes);
        valueText(r.value, out->valueBytes);
        out->timeLen = kTimeChars;
        out->valueLen = kValueChars;
        return true;
    }
    // The result has no field set for the encoding, so windows-1251 rows are refused instead of
    // being passed off as Latin-1.
    if (r.kind != Row::Side || side(r).cp1251)
        return false;
    const SideRow &s = side(r);
    // Copies the whole fixed fields; only the first timeLen and valueLen bytes have meaning.
    std::memcpy(out->timeBytes, s.text, kTimeChars);
    std::memcpy(out->valueBytes, s.text + kTimeChars, kValueChars);
    out->timeLen = s.timeLen;
    out->valueLen = s.valueLen;
    return true;
}

// Counts reserved room rather than rows in use, and adds the string buffers that sizeof(Texts)
// does not include.
std::size_t SampleTable::bytesUsed() const
{
    std::size_t bytes = rows_.capacity() * sizeof(Row) + side_.capacity() * sizeof(SideRow) +
                        (freeSide_.capacity() + freePlain_.capacity()) * sizeof(std::uint32_t) +
                        plain_.capacity() * sizeof(Texts);
    for (const Texts &t : plain_)
        bytes += size_t(t.c0.capacity() + t.c1.capacity()) * sizeof(QChar);
    return bytes;
}

void SampleTable::insertRows(int at, int count)
{
    if (count <= 0)
        return;
    // Any position is accepted: below 0 means the front, past the end means appending. The
    // payloads of moved rows stay valid because they index other containers.
    at = std::clamp(at, 0, rowCount());
    // Plain rows keep their texts; sample rows renumber themselves by position.
    rows_.insert(rows_.begin() + at, size_t(count), Row());
}

void SampleTable::removeRows(int at, int count)
{
    if (count <= 0 || at < 0 || at >= rowCount())
        return;
    // Trimming against the rows left avoids computing at + count before it is known to fit.
    count = std::min(count, rowCount() - at);
    // Has to come before erase, while the rows still hold their slot indexes.
    releaseRange(size_t(at), size_t(at) + size_t(count));
    rows_.erase(rows_.begin() + at, rows_.begin() + at + count);
}

void SampleTable::renumberFrom(int from)
{
    // Equal sizes mean every plain slot is free, so the walk over all rows can be skipped.
    if (plain_.size() == freePlain_.size())
        return; // only rows that number themselves
    for (size_t i = size_t(std::max(0, from)); i < rows_.size(); ++i) {
        Row &r = rows_[i];
        if (r.kind != Row::Plain || texts(r).c0.isEmpty())
            continue;
        QString &c0 = texts(r).c0;
        // Keeps the last eight characters and replaces the rest: "7) 10:20:30" now in row 10
        // becomes "9) 10:20:30". The new string is complete before the assignment, so the view
        // into the old one is still good.
        c0 = sampleTimeCell(int(i), QStringView(c0).right(kTimeChars));
    }
}

} // namespace kv
