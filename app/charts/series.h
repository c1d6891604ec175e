#pragma once
// A chart series as plain data: points (x, y, null flag) and, where the series keeps
// them, one label per point. The widgets only draw this; tests read it directly.
#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/largeallocator.h"

namespace kv {

// 12 bytes a point: a million-sample table keeps five such series. X values are sample
// numbers and whole degrees, which a float holds exactly far beyond any table size; a gap
// (lines break there and no marker is drawn) is a point whose y is NaN, which no reading of
// a value cell gives.
#pragma pack(push, 4)
struct SeriesPoint {
    float x = 0;
    double y = 0;

    constexpr SeriesPoint() = default;
    constexpr SeriesPoint(double px, double py, bool null = false)
        : x(float(px)), y(null ? std::numeric_limits<double>::quiet_NaN() : py)
    {
    }
    bool isNull() const { return std::isnan(y); }
};
#pragma pack(pop)
static_assert(sizeof(SeriesPoint) == 12);

// Filled right after they are taken, a point per sample: pages mapped ahead where the system can.
using SeriesPoints = platform::LargeVector<SeriesPoint>;

class ChartSeries {
public:
    explicit ChartSeries(bool keepsLabels = false) : keepsLabels_(keepsLabels) {}

    bool active = true;

    // A series that shows the points of `source` that are not gaps, and keeps none of its own
    // (the line chart's markers are the samples of its line: one copy of them, not two).
    // Null for a series of its own points. Its points are read through count(), operator[],
    // lowerBound() and indexOfX(); storage() is the series that holds them.
    void showPointsOf(const ChartSeries *source) { source_ = source; }
    const ChartSeries &storage() const { return source_ ? *source_ : *this; }

    // The points held (a view's: its source's, gaps included).
    const SeriesPoints &points() const { return storage().points_; }
    int count() const { return source_ ? source_->count() - int(source_->gaps_.size()) : int(points_.size()); }
    const SeriesPoint &operator[](int i) const
    {
        return source_ ? source_->points_[size_t(source_->indexOfNonGap(i))] : points_[size_t(i)];
    }
    // For fills that correct the points of a run once the run is complete.
    SeriesPoint &at(int i) { return points_[size_t(i)]; }
    bool empty() const { return count() == 0; }

    void clear();
    // Exchanges points and labels with a series of the same kind; the active flags stay.
    void swapPoints(ChartSeries &other);
    void reserve(int n);
    // Inline: the line chart's fill adds a point per sample, a million times.
    void add(double x, double y) { addCoded(x, y, kNoLabel); }
    void addNull(double x, double y = 0);
    void addLabelled(double x, double y, QStringView label);
    void addLabelled(double x, double y, QLatin1StringView label);
    // Labelled with the instrument's value text "dd,dd" of these four digits (0..9999).
    void addLabelledDigits(double x, double y, std::uint16_t digits) { addCoded(x, y, digits); }
    // Label of point i; empty for series without labels.
    QString label(int i) const;
    bool keepsLabels() const { return keepsLabels_; }

    // For series whose x values ascend: index of the point with this x, if any.
    std::optional<int> indexOfX(double x) const;
    // Inserts keeping x ascending; false (nothing added) when a point with this x exists.
    bool insertSorted(double x, double y);
    bool removeX(double x);
    // Index of the first point with x >= value (points ascending in x).
    int lowerBound(double x) const;

private:
    // The index of the i-th point that is not a gap.
    int indexOfNonGap(int i) const;

    SeriesPoints points_;
    std::vector<int> gaps_; // indices of the null points, ascending
    const ChartSeries *source_ = nullptr;
    bool keepsLabels_;
    // A label per point, 2 bytes: the instrument's value text "dd,dd" as its four digits,
    // kNoLabel, or kOtherLabel with the text in otherLabels_ (ascending point indices).
    static constexpr std::uint16_t kNoLabel = 0xFFFE, kOtherLabel = 0xFFFF;
    void addLabelCode(std::uint16_t code) { labels_.push_back(code); }
    void addCoded(double x, double y, std::uint16_t code)
    {
        points_.push_back({x, y, false});
        if (keepsLabels_)
            addLabelCode(code);
    }
    void addOtherLabel(QString text);
    // Both addLabelled(): the label kept as its value's digits where it is one.
    template <class Text> void addLabelledText(double x, double y, const Text &label);
    platform::LargeVector<std::uint16_t> labels_;
    std::vector<std::pair<int, QString>> otherLabels_;
};

} // namespace kv
