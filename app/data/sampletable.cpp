#include "data/sampletable.h"

#include "data/numtext.h"
#include "platform/memhint.h"

#include <algorithm>

namespace kv {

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

void SampleTable::setRowCount(int count)
{
    const size_t n = size_t(std::max(0, count));
    if (n > rows_.capacity()) {
        // A big table: ask for huge pages before the rows are first touched (far fewer page faults).
        // A little headroom lets separators be inserted later without moving the whole table.
        rows_.reserve(n + n / 256);
        platform::adviseLargeBuffer(rows_.data(), rows_.capacity() * sizeof(Row));
    }
    rows_.resize(n);
}

QStringView SampleTable::valueView(const Row &r)
{
    return QStringView(r.value, r.valueLen);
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
        return col == 0 ? sampleTimeCell(row, QStringView(r.time, r.timeLen)) : valueView(r).toString();
    case Row::Plain:
        return col == 0 ? r.plain->c0 : r.plain->c1;
    }
    return {};
}

void SampleTable::makePlain(Row &r, int row)
{
    if (r.kind == Row::Plain)
        return;
    auto t = std::make_unique<Texts>();
    if (r.kind == Row::Sample) {
        t->c0 = sampleTimeCell(row, QStringView(r.time, r.timeLen));
        t->c1 = valueView(r).toString();
    }
    r.plain = std::move(t);
    r.kind = Row::Plain;
}

void SampleTable::setCell(int col, int row, const QString &text)
{
    if (row < 0 || col < 0 || col > 1)
        return;
    if (row >= rowCount())
        setRowCount(row + 1);
    Row &r = rows_[size_t(row)];
    makePlain(r, row);
    (col == 0 ? r.plain->c0 : r.plain->c1) = text;
    if (r.plain->c0.isEmpty() && r.plain->c1.isEmpty()) {
        r.plain.reset();
        r.kind = Row::Empty;
    }
    convertValue(r);
}

bool SampleTable::isTimeEmpty(int row) const
{
    if (row < 0 || row >= rowCount())
        return true;
    const Row &r = rows_[size_t(row)];
    return r.kind == Row::Empty || (r.kind == Row::Plain && r.plain->c0.isEmpty());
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
        return r.plain->c1.isEmpty();
    }
    return true;
}

SampleTable::ValueState SampleTable::valueState(int row, double *out) const
{
    if (row < 0 || row >= rowCount())
        return ValueState::Empty;
    const Row &r = rows_[size_t(row)];
    if (out && r.state == ValueState::Number)
        *out = r.number;
    return r.state;
}

void SampleTable::convertValue(Row &r)
{
    const QStringView text = r.kind == Row::Sample  ? valueView(r)
                             : r.kind == Row::Plain ? QStringView(r.plain->c1)
                                                    : QStringView();
    r.number = 0;
    if (text.isEmpty()) {
        r.state = ValueState::Empty;
        return;
    }
    const auto v = parseCommaNumber(text);
    r.state = v ? ValueState::Number : ValueState::NotNumber;
    r.number = v.value_or(0);
}

std::optional<double> SampleTable::valueNumber(int row) const
{
    double v = 0;
    if (valueState(row, &v) == ValueState::Number)
        return v;
    return std::nullopt;
}

void SampleTable::setSampleRow(int row, QStringView time, QStringView value)
{
    if (row < 0)
        return;
    if (row >= rowCount())
        setRowCount(row + 1);
    Row &r = rows_[size_t(row)];
    if (time.size() > kTimeChars || value.size() > kValueChars) {
        r.plain.reset();
        r.kind = Row::Empty;
        setCell(0, row, sampleTimeCell(row, time));
        setCell(1, row, value.toString());
        return;
    }
    r.plain.reset();
    r.kind = Row::Sample;
    r.timeLen = static_cast<unsigned char>(time.size());
    r.valueLen = static_cast<unsigned char>(value.size());
    std::copy_n(time.utf16(), time.size(), r.time);
    std::copy_n(value.utf16(), value.size(), r.value);
    convertValue(r);
}

void SampleTable::setSeparatorRow(int row)
{
    if (row < 0)
        return;
    if (row >= rowCount())
        setRowCount(row + 1);
    Row &r = rows_[size_t(row)];
    r.plain.reset();
    r.kind = Row::Empty;
    r.state = ValueState::Empty;
}

QString SampleTable::timeOf(int row) const
{
    if (row >= 0 && row < rowCount() && rows_[size_t(row)].kind == Row::Sample
        && rows_[size_t(row)].timeLen == kTimeChars) {
        const Row &r = rows_[size_t(row)];
        return QString(reinterpret_cast<const QChar *>(r.time), r.timeLen);
    }
    const QString c0 = cell(0, row);
    return c0.right(kTimeChars);
}

bool SampleTable::sampleParts(int row, QStringView *time, QStringView *value) const
{
    if (row < 0 || row >= rowCount() || rows_[size_t(row)].kind != Row::Sample)
        return false;
    const Row &r = rows_[size_t(row)];
    *time = QStringView(r.time, r.timeLen);
    *value = valueView(r);
    return true;
}

void SampleTable::insertRows(int at, int count)
{
    if (count <= 0)
        return;
    at = std::clamp(at, 0, rowCount());
    // Plain rows keep their texts; sample rows renumber themselves by position.
    std::vector<Row> fresh;
    fresh.resize(size_t(count));
    rows_.insert(rows_.begin() + at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
}

void SampleTable::removeRows(int at, int count)
{
    if (count <= 0 || at < 0 || at >= rowCount())
        return;
    count = std::min(count, rowCount() - at);
    rows_.erase(rows_.begin() + at, rows_.begin() + at + count);
}

void SampleTable::renumberFrom(int from)
{
    for (size_t i = size_t(std::max(0, from)); i < rows_.size(); ++i) {
        Row &r = rows_[i];
        if (r.kind != Row::Plain || r.plain->c0.isEmpty())
            continue;
        r.plain->c0 = sampleTimeCell(int(i), QStringView(r.plain->c0).right(kTimeChars));
    }
}

} // namespace kv
