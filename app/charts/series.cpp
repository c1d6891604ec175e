/*
 * Stores points in one vector and, for a series that keeps labels, all label text in one buffer
 * with an end offset per point. A label runs from the previous point's end to its own, so each
 * method that adds or removes a point must keep the offsets in step. The lookups by x are binary
 * searches and need ascending x.
 */
#include "charts/series.h"

#include <algorithm>

namespace kv {

void ChartSeries::clear()
{
    points_.clear();
    labelText_.clear(); // keeps the buffer for the next fill
    ends_.clear();
}

void ChartSeries::swapPoints(ChartSeries &other)
{
    // The label flag is not exchanged, so both series must agree on it or the offsets would no
    // longer match the points.
    points_.swap(other.points_);
    labelText_.swap(other.labelText_);
    ends_.swap(other.ends_);
}

void ChartSeries::reserve(int n)
{
    // Grown with room to spare: a table that gains a few rows (inserted separators) refills
    // its series in place instead of moving them to fresh memory on every edit.
    const size_t room = size_t(n) + size_t(n) / 64;
    // Tested against n, not the enlarged room: 6400 points reserve 6500, and a later refill with
    // 6450 moves nothing.
    if (size_t(n) > points_.capacity())
        points_.reserve(room);
    if (keepsLabels_) {
        if (size_t(n) > ends_.capacity())
            ends_.reserve(room);
        if (size_t(n) * 5 > labelText_.capacity())
            labelText_.reserve(room * 5);
    }
}

void ChartSeries::add(double x, double y)
{
    points_.push_back({x, y, false});
    // An end equal to the previous one marks an empty label: "12.5", none, "7" give ends 4, 4, 5.
    if (keepsLabels_)
        ends_.push_back(std::uint32_t(labelText_.size()));
}

void ChartSeries::addNull(double x, double y)
{
    points_.push_back({x, y, true});
    if (keepsLabels_)
        ends_.push_back(std::uint32_t(labelText_.size()));
}

void ChartSeries::addLabelled(double x, double y, QStringView label)
{
    points_.push_back({x, y, false});
    if (keepsLabels_) {
        const QByteArray utf8 = label.toUtf8();
        labelText_.insert(labelText_.end(), utf8.begin(), utf8.end());
        ends_.push_back(std::uint32_t(labelText_.size()));
    }
}

void ChartSeries::addLabelled(double x, double y, QLatin1StringView label)
{
    points_.push_back({x, y, false});
    if (!keepsLabels_)
        return;
    // ASCII bytes are the same in UTF-8 and can be copied directly; Latin-1 bytes from 0x80 up
    // take two bytes there and need converting.
    bool ascii = true;
    for (const char c : label)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        labelText_.insert(labelText_.end(), label.data(), label.data() + label.size());
    else {
        const QByteArray utf8 = QString(label).toUtf8();
        labelText_.insert(labelText_.end(), utf8.begin(), utf8.end());
    }
    ends_.push_back(std::uint32_t(labelText_.size()));
}

QString ChartSeries::label(int i) const
{
    if (!keepsLabels_ || i < 0 || i >= int(ends_.size()))
        return QString();
    const std::uint32_t begin = i == 0 ? 0 : ends_[size_t(i) - 1];
    return QString::fromUtf8(labelText_.data() + begin, ends_[size_t(i)] - begin);
}

int ChartSeries::lowerBound(double x) const
{
    return int(
        std::lower_bound(points_.begin(), points_.end(), x, [](const SeriesPoint &p, double v) { return p.x < v; }) -
        points_.begin());
}

std::optional<int> ChartSeries::indexOfX(double x) const
{
    const int i = lowerBound(x);
    // The stored x is a float, so equality holds only for values a float represents exactly, such
    // as whole numbers.
    if (i < count() && points_[size_t(i)].x == x)
        return i;
    return std::nullopt;
}

bool ChartSeries::insertSorted(double x, double y)
{
    const int i = lowerBound(x);
    if (i < count() && points_[size_t(i)].x == x)
        return false;
    points_.insert(points_.begin() + i, SeriesPoint{x, y, false});
    if (keepsLabels_) {
        // The new point gets an empty label at the previous end; no text is added, so later ends
        // stay valid.
        const std::uint32_t at = i == 0 ? 0 : ends_[size_t(i) - 1];
        ends_.insert(ends_.begin() + i, at);
    }
    return true;
}

bool ChartSeries::removeX(double x)
{
    const auto i = indexOfX(x);
    if (!i)
        return false;
    if (keepsLabels_) {
        const std::uint32_t begin = *i == 0 ? 0 : ends_[size_t(*i) - 1];
        const std::uint32_t len = ends_[size_t(*i)] - begin;
        labelText_.erase(labelText_.begin() + begin, labelText_.begin() + begin + len);
        ends_.erase(ends_.begin() + *i);
        // Later labels moved down by the erased length: removing the first of ends 4, 4, 5 leaves
        // 0, 1.
        for (size_t k = size_t(*i); k < ends_.size(); ++k)
            ends_[k] -= len;
    }
    points_.erase(points_.begin() + *i);
    return true;
}

} // namespace kv
