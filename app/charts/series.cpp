/*
 * Stores a chart series as points, a list of the indices of its null points and, where labels are
 * kept, one 16-bit code per point. A label in the instrument's form is held as its number, and
 * other texts go to a side list ordered by point index. Inserting or removing a point therefore
 * has to shift the indices in both lists as well. The searches by X are binary and need points in
 * ascending X; a series with a source searches that series and leaves its gaps out of the count.
 */
#include "charts/series.h"

#include <algorithm>

namespace kv {

namespace {

// The four digits of the instrument's "dd,dd"; -1 for any other text.
template <class Text> int valueCode(const Text &label)
{
    // "07,05" gives 705. Signs, blanks or a missing digit give -1, and the text is then stored
    // whole.
    if (label.size() != 5 || QChar(label[2]) != u',')
        return -1;
    int code = 0;
    for (const int i : {0, 1, 3, 4}) {
        const char16_t c = QChar(label[i]).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        code = code * 10 + int(c - u'0');
    }
    return code;
}

} // namespace

// With gaps at 2 and 5, the non-gap points sit at 0, 1, 3, 4 and 6: i = 2 passes one gap and gives
// 3, i = 4 passes both and gives 6.
int ChartSeries::indexOfNonGap(int i) const
{
    // gaps_[k] - k (the points that are not gaps before gap k) never falls: the first gaps
    // with gaps_[k] - k <= i come before the point asked for.
    int lo = 0, hi = int(gaps_.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (gaps_[size_t(mid)] - mid <= i)
            lo = mid + 1;
        else
            hi = mid;
    }
    return i + lo;
}

void ChartSeries::clear()
{
    points_.clear();
    gaps_.clear();
    labels_.clear(); // keeps the buffer for the next fill
    otherLabels_.clear();
}

void ChartSeries::swapPoints(ChartSeries &other)
{
    // keepsLabels_ and source_ stay where they are, so the two series need the same label setting
    // for labels and points to remain in step.
    points_.swap(other.points_);
    gaps_.swap(other.gaps_);
    labels_.swap(other.labels_);
    otherLabels_.swap(other.otherLabels_);
}

void ChartSeries::addOtherLabel(QString text)
{
    // The size before the push is this point's own index, so the entry must be made first.
    // Appending this way also keeps the side list in the order label() searches by.
    otherLabels_.emplace_back(int(labels_.size()), std::move(text));
    labels_.push_back(kOtherLabel);
}

void ChartSeries::reserve(int n)
{
    // Grown with room to spare: a table that gains a few rows (inserted separators) refills
    // its series in place instead of moving them to fresh memory on every edit.
    const size_t room = size_t(n) + size_t(n) / 64;
    if (size_t(n) > points_.capacity())
        points_.reserve(room);
    if (keepsLabels_ && size_t(n) > labels_.capacity())
        labels_.reserve(room);
}

void ChartSeries::addNull(double x, double y)
{
    // Taken before the point is added, when the size is still the index the null point will get.
    gaps_.push_back(int(points_.size()));
    points_.push_back({x, y, true});
    if (keepsLabels_)
        addLabelCode(kNoLabel);
}

template <class Text> void ChartSeries::addLabelledText(double x, double y, const Text &label)
{
    points_.push_back({x, y, false});
    if (!keepsLabels_)
        return;
    if (const int code = valueCode(label); code >= 0)
        addLabelCode(std::uint16_t(code));
    else if (label.isEmpty())
        addLabelCode(kNoLabel);
    else
        addOtherLabel(label.toString());
}

void ChartSeries::addLabelled(double x, double y, QStringView label)
{
    addLabelledText(x, y, label);
}

void ChartSeries::addLabelled(double x, double y, QLatin1StringView label)
{
    addLabelledText(x, y, label);
}

QString ChartSeries::label(int i) const
{
    if (!keepsLabels_ || i < 0 || i >= int(labels_.size()))
        return QString();
    const std::uint16_t code = labels_[size_t(i)];
    if (code == kNoLabel)
        return QString();
    if (code == kOtherLabel) {
        const auto at = std::lower_bound(otherLabels_.begin(), otherLabels_.end(), i,
                                         [](const std::pair<int, QString> &e, int v) { return e.first < v; });
        return at != otherLabels_.end() && at->first == i ? at->second : QString();
    }
    const char text[5] = {char('0' + code / 1000), char('0' + code / 100 % 10), ',', char('0' + code / 10 % 10),
                          char('0' + code % 10)};
    return QString::fromLatin1(text, 5);
}

int ChartSeries::lowerBound(double x) const
{
    if (source_) {
        const int j = source_->lowerBound(x);
        // Subtracting the gaps before j turns the source's index into one among its non-gap
        // points, the reverse of indexOfNonGap: with gaps at 2 and 5, j = 6 gives 4. If j is
        // itself a gap, the result is the next real point.
        return j - int(std::lower_bound(source_->gaps_.begin(), source_->gaps_.end(), j) - source_->gaps_.begin());
    }
    return int(
        std::lower_bound(points_.begin(), points_.end(), x, [](const SeriesPoint &p, double v) { return p.x < v; }) -
        points_.begin());
}

std::optional<int> ChartSeries::indexOfX(double x) const
{
    const int i = lowerBound(x);
    if (i < count() && (*this)[i].x == x)
        return i;
    return std::nullopt;
}

bool ChartSeries::insertSorted(double x, double y)
{
    const int i = lowerBound(x);
    if (i < count() && points_[size_t(i)].x == x)
        return false;
    points_.insert(points_.begin() + i, SeriesPoint{x, y, false});
    // The new point takes index i, so a gap already at i moves up too: inserting at 3 turns gaps 2
    // and 5 into 2 and 6.
    for (int &g : gaps_)
        g += g >= i;
    if (keepsLabels_) {
        labels_.insert(labels_.begin() + i, kNoLabel);
        for (auto &e : otherLabels_)
            e.first += e.first >= i;
    }
    return true;
}

bool ChartSeries::removeX(double x)
{
    const auto i = indexOfX(x);
    if (!i)
        return false;
    if (keepsLabels_) {
        labels_.erase(labels_.begin() + *i);
        // Erased before the later entries move down; the other way round, the entry of point i + 1
        // would have become i and been erased with it. The gaps below follow the same order.
        std::erase_if(otherLabels_, [&](const std::pair<int, QString> &e) { return e.first == *i; });
        for (auto &e : otherLabels_)
            e.first -= e.first > *i;
    }
    std::erase(gaps_, *i);
    for (int &g : gaps_)
        g -= g > *i;
    points_.erase(points_.begin() + *i);
    return true;
}

} // namespace kv
