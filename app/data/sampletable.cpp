/*
 * Keeps the table as compact rows in one vector, with each row's value already converted to a
 * number. A sample row holds its time and value as Latin-1 bytes and takes its number from its
 * position; other text goes to a side pool, plain_, and the row stores only the slot's index.
 * Freed slots wait in freePlain_ for reuse, so a plain row must pass through release before it is
 * overwritten or dropped. New value text has to be converted at once, because valueState reports
 * only the stored result.
 */
#include "data/sampletable.h"

#include "data/numtext.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kv {

namespace {

bool fitsLatin1(QStringView s)
{
    for (const QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// n / 100 for every four-digit n, divided once when the program is built: a load instead of a
// division for each of a million rows.
struct Hundredths {
    double value[10000];
    constexpr Hundredths() : value()
    {
        for (int n = 0; n < 10000; ++n)
            value[n] = double(n) / 100.0;
    }
};
constexpr Hundredths kHundredths;

// The instrument's own "dd,dd": four digits over a hundred, the value the general reading gives.
inline bool readInstrumentValue(const char *v, double &out)
{
    // A character below '0' wraps to a huge unsigned number, so one comparison with 9 rejects both
    // sides. Five characters are read without a length check; callers first make sure the value is
    // kValueChars long. "12,34" picks entry 1234, which is 12.34.
    const unsigned d0 = unsigned(v[0] - '0'), d1 = unsigned(v[1] - '0'), d3 = unsigned(v[3] - '0'),
                   d4 = unsigned(v[4] - '0');
    if (v[2] != ',' || d0 > 9 || d1 > 9 || d3 > 9 || d4 > 9)
        return false;
    out = kHundredths.value[d0 * 1000 + d1 * 100 + d3 * 10 + d4];
    return true;
}

} // namespace

SampleTable::SampleTable() = default;
SampleTable::SampleTable(SampleTable &&) noexcept = default;
SampleTable &SampleTable::operator=(SampleTable &&) noexcept = default;
SampleTable::~SampleTable() = default;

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

std::uint32_t SampleTable::plainIndex(const Row &r)
{
    std::uint32_t i;
    // Only a plain row keeps an index in these bytes; in a sample row they are characters. The
    // memcpy reads it without needing alignment.
    std::memcpy(&i, r.text, sizeof i);
    return i;
}

void SampleTable::clear()
{
    rows_.clear();
    plain_.clear();
    freePlain_.clear();
}

void SampleTable::release(Row &r)
{
    if (r.kind == Row::Plain) {
        const std::uint32_t i = plainIndex(r);
        // Assigning an empty Texts drops the strings while the slot stays in plain_, so the
        // indexes held by other rows remain valid.
        plain_[i] = Texts();
        freePlain_.push_back(i);
    }
    r = Row();
}

void SampleTable::releaseRange(size_t from, size_t to)
{
    if (plain_.size() == freePlain_.size())
        return; // no plain rows at all: nothing to give back
    for (size_t i = from; i < to; ++i)
        if (rows_[i].kind == Row::Plain)
            release(rows_[i]);
}

void SampleTable::setRowCount(int count)
{
    const size_t n = size_t(std::max(0, count));
    // Slots have to be given back while the rows that name them still exist.
    if (n < rows_.size())
        releaseRange(n, rows_.size());
    // For example, 256000 rows in an empty table reserve 257000, and growing to 1001 rows with
    // room for 1000 reserves 1500.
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

QString SampleTable::cell(int col, int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Row &r = rows_[size_t(row)];
    switch (r.kind) {
    case Row::Empty:
        return {};
    case Row::Sample:
        if (col == 0) {
            QString s = QString::number(row - 1);
            s.reserve(s.size() + 2 + r.timeLen);
            return s.append(QLatin1StringView(") ")).append(timeView(r));
        }
        return valueView(r);
    case Row::Plain:
        return col == 0 ? texts(r).c0 : texts(r).c1;
    }
    return {};
}

void SampleTable::makePlain(Row &r, int row)
{
    if (r.kind == Row::Plain)
        return;
    Texts t;
    if (r.kind == Row::Sample) {
        // Both texts must be taken before the index overwrites the row's bytes. The number in the
        // time cell is fixed text from here on, so a later shift of rows needs renumberFrom.
        t.c0 = cell(0, row);
        t.c1 = valueView(r);
    }
    std::uint32_t i;
    if (freePlain_.empty()) {
        i = std::uint32_t(plain_.size());
        plain_.push_back(std::move(t));
    } else {
        i = freePlain_.back();
        freePlain_.pop_back();
        plain_[i] = std::move(t);
    }
    std::memcpy(r.text, &i, sizeof i);
    r.kind = Row::Plain;
}

void SampleTable::setCell(int col, int row, const QString &text)
{
    if (row < 0 || col < 0 || col > 1)
        return;
    if (row >= rowCount())
        setRowCount(row + 1);
    // Looked up only after the table has grown, since growing can move the rows. For the same
    // reason the texts are fetched after makePlain, which can move plain_.
    Row &r = rows_[size_t(row)];
    makePlain(r, row);
    Texts &t = texts(r);
    (col == 0 ? t.c0 : t.c1) = text;
    // A row left with no text gives up its slot and is a default row again; convertValue then
    // finds no text and records the value as Empty.
    if (t.c0.isEmpty() && t.c1.isEmpty())
        release(r);
    convertValue(r);
}

bool SampleTable::isTimeEmpty(int row) const
{
    if (row < 0 || row >= rowCount())
        return true;
    const Row &r = rows_[size_t(row)];
    // A sample row does not count as empty even with a zero-length time, as its cell still shows
    // the number.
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
        return r.valueLen == 0;
    case Row::Plain:
        return texts(r).c1.isEmpty();
    }
    return true;
}

SampleTable::ValueState SampleTable::valueState(int row, double *out) const
{
    if (row < 0 || row >= rowCount())
        return ValueState::Empty;
    const Row &r = rows_[size_t(row)];
    const auto state = static_cast<ValueState>(r.state);
    // *out is written only for Number; after Empty or NotNumber the caller's variable keeps its
    // old value.
    if (out && state == ValueState::Number)
        *out = r.number;
    return state;
}

void SampleTable::convertValue(Row &r)
{
    if (r.kind == Row::Sample && r.valueLen == kValueChars && readInstrumentValue(r.text + kTimeChars, r.number)) {
        r.state = static_cast<unsigned char>(ValueState::Number);
        return;
    }
    char16_t wide[kValueChars];
    QStringView text;
    if (r.kind == Row::Sample) {
        // Going through unsigned char keeps bytes above 0x7F in the range 0x80..0xFF; a signed
        // char would widen to 0xFFxx and become a different character.
        for (int i = 0; i < r.valueLen; ++i)
            wide[i] = static_cast<unsigned char>(r.text[kTimeChars + i]);
        text = QStringView(wide, r.valueLen);
    } else if (r.kind == Row::Plain) {
        text = texts(r).c1;
    }
    r.number = 0;
    if (text.isEmpty()) {
        r.state = static_cast<unsigned char>(ValueState::Empty);
        return;
    }
    const auto v = parseCommaNumber(text);
    r.state = static_cast<unsigned char>(v ? ValueState::Number : ValueState::NotNumber);
    r.number = v.value_or(0);
}

std::optional<double> SampleTable::valueNumber(int row) const
{
    double v = 0;
    if (valueState(row, &v) == ValueState::Number)
        return v;
    return std::nullopt;
}

void SampleTable::setSampleRow(int row, QLatin1StringView time, QLatin1StringView value)
{
    if (row < 0)
        return;
    if (time.size() > kTimeChars || value.size() > kValueChars) {
        // Oversized text takes the QStringView overload, which stores it as a plain row; the
        // temporary strings live until that call returns.
        setSampleRow(row, QStringView(QString(time)), QStringView(QString(value)));
        return;
    }
    if (row >= rowCount())
        setRowCount(row + 1);
    Row &r = rows_[size_t(row)];
    if (r.kind == Row::Plain)
        release(r);
    r.kind = Row::Sample;
    r.timeLen = static_cast<unsigned char>(time.size());
    r.valueLen = static_cast<unsigned char>(value.size());
    std::memcpy(r.text, time.data(), size_t(time.size()));
    std::memcpy(r.text + kTimeChars, value.data(), size_t(value.size()));
    convertValue(r);
}

void SampleTable::appendSampleRow(QLatin1StringView time, QLatin1StringView value)
{
    if (time.size() > kTimeChars || value.size() > kValueChars || rows_.size() >= size_t(INT_MAX)) {
        setSampleRow(rowCount(), time, value);
        return;
    }
    // The added 16 gives an empty table its first room: growth asks for 16 rows, then for 16 + 8 +
    // 16 = 40.
    if (rows_.size() == rows_.capacity())
        rows_.reserve(rows_.size() + rows_.size() / 2 + 16);
    // Built in place: a row assembled elsewhere and copied in whole is read back before its
    // narrow writes have landed, which stalls every row.
    Row &r = rows_.emplace_back();
    r.kind = Row::Sample;
    r.timeLen = static_cast<unsigned char>(time.size());
    r.valueLen = static_cast<unsigned char>(value.size());
    if (time.size() == kTimeChars && value.size() == kValueChars) {
        // The instrument's row: fixed sizes, copied without a call.
        std::memcpy(r.text, time.data(), kTimeChars);
        std::memcpy(r.text + kTimeChars, value.data(), kValueChars);
        // If the quick reading refuses, the row falls through to convertValue, which parses the
        // value in full.
        if (readInstrumentValue(value.data(), r.number)) { // the source, not the copy just written
            r.state = static_cast<unsigned char>(ValueState::Number);
            return;
        }
    } else {
        std::memcpy(r.text, time.data(), size_t(time.size()));
        std::memcpy(r.text + kTimeChars, value.data(), size_t(value.size()));
    }
    convertValue(r);
}

void SampleTable::setSampleRow(int row, QStringView time, QStringView value)
{
    if (row < 0)
        return;
    if (row >= rowCount())
        setRowCount(row + 1);
    Row &r = rows_[size_t(row)];
    if (time.size() > kTimeChars || value.size() > kValueChars || !fitsLatin1(time) || !fitsLatin1(value)) {
        // Releasing first spares makePlain from building the old sample's texts only to have them
        // replaced. Each setCell looks the row up again, so r is not used after this.
        release(r);
        setCell(0, row, sampleTimeCell(row, time));
        setCell(1, row, value.toString());
        return;
    }
    if (r.kind == Row::Plain)
        release(r);
    r.kind = Row::Sample;
    r.timeLen = static_cast<unsigned char>(time.size());
    r.valueLen = static_cast<unsigned char>(value.size());
    // fitsLatin1 has passed, so narrowing each character to a byte loses nothing.
    for (qsizetype i = 0; i < time.size(); ++i)
        r.text[i] = char(time[i].unicode());
    for (qsizetype i = 0; i < value.size(); ++i)
        r.text[kTimeChars + i] = char(value[i].unicode());
    convertValue(r);
}

void SampleTable::setSeparatorRow(int row)
{
    if (row < 0)
        return;
    if (row >= rowCount())
        setRowCount(row + 1);
    release(rows_[size_t(row)]);
}

QString SampleTable::timeOf(int row) const
{
    // A full-length stored time is returned without building the number prefix and cutting it off
    // again. Other rows give the last kTimeChars characters of their cell, or all of it when
    // shorter.
    if (row >= 0 && row < rowCount() && rows_[size_t(row)].kind == Row::Sample &&
        rows_[size_t(row)].timeLen == kTimeChars)
        return timeView(rows_[size_t(row)]);
    const QString c0 = cell(0, row);
    return c0.right(kTimeChars);
}

// The views point into the row itself, so they last only until that row changes or the table's
// rows move. On false the outputs are left untouched.
bool SampleTable::sampleParts(int row, QLatin1StringView *time, QLatin1StringView *value) const
{
    if (row < 0 || row >= rowCount() || rows_[size_t(row)].kind != Row::Sample)
        return false;
    const Row &r = rows_[size_t(row)];
    *time = timeView(r);
    *value = valueView(r);
    return true;
}

void SampleTable::insertRows(int at, int count)
{
    if (count <= 0)
        return;
    at = std::clamp(at, 0, rowCount());
    // Plain rows keep their texts; sample rows renumber themselves by position.
    rows_.insert(rows_.begin() + at, size_t(count), Row());
}

void SampleTable::removeRows(int at, int count)
{
    if (count <= 0 || at < 0 || at >= rowCount())
        return;
    // Clipped to the rows that exist: asking for five from row 8 of a ten-row table removes two.
    count = std::min(count, rowCount() - at);
    releaseRange(size_t(at), size_t(at) + size_t(count));
    rows_.erase(rows_.begin() + at, rows_.begin() + at + count);
}

void SampleTable::renumberFrom(int from)
{
    if (plain_.size() == freePlain_.size())
        return; // only sample rows, which number themselves
    for (size_t i = size_t(std::max(0, from)); i < rows_.size(); ++i) {
        Row &r = rows_[i];
        if (r.kind != Row::Plain || texts(r).c0.isEmpty())
            continue;
        // A plain row moved from 4 to 5 has "3) " replaced by "4) ", with its last kTimeChars
        // characters kept. The new text is complete before it is assigned, so the view into the
        // old one is still valid while it is read. The value is untouched and needs no new
        // conversion.
        QString &c0 = texts(r).c0;
        c0 = sampleTimeCell(int(i), QStringView(c0).right(kTimeChars));
    }
}

} // namespace kv
