#pragma once
// Grid-map nodes and contour levels: the data behind Series5 (contour) and Series6 (surface).
//
// The samples of the table fill grid lines of P points, L lines in all; every line gets a
// closing node that repeats its first value, and a closing line plus a corner repeat line 0,
// so the map closes on itself. Both series receive the same nodes in the same order.
#include "data/sampletable.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kv {

struct MapNode {
    int x = 0;    // bottom axis
    double y = 0; // Br value
    int z = 0;    // left axis (contour) or depth axis (3D)
    bool operator==(const MapNode &) const = default;
};

enum class LevelColor : std::uint8_t { Blue, Black, Red };

struct ContourLevel {
    double upToValue = 0;
    LevelColor color = LevelColor::Black;
};

inline constexpr int kContourLevelCount = 10;

// What a fill reads besides the table.
struct GridMapLayout {
    int length = 1;         // along x
    int width = 1;          // along z
    bool transpose = false; // grid lines run along the length
    bool trendRemoval = false;
};

struct GridMapData {
    std::vector<MapNode> nodes; // in the order both series receive them
    double min = 20.0;          // level range
    double max = 0.0;
    std::array<ContourLevel, kContourLevelCount> levels{};
    int length = 1;
    int width = 1;
};

// Builds the nodes and the ten levels. With trend removal on, every grid line is corrected by
// its own cubic trend fit, which leaves meanBr at the mean of the last fitted line.
GridMapData fillGridMap(const SampleTable &table, const GridMapLayout &layout, double &meanBr);

// Level i sits at min + (max - min) * (2i + 1) / 20; levels 0-1 blue, 8-9 red, the rest black.
std::array<ContourLevel, kContourLevelCount> contourLevels(double min, double max);

// The node values as a dense (length + 1) x (width + 1) array, x-major (index x * (width + 1) + z);
// nodes that were left out are NaN.
std::vector<double> denseGrid(const GridMapData &map);

// Value of node (x, z) of a dense grid of nx x nz nodes (x-major); a missing (NaN) node takes
// the mean of its known neighbours in the eight around it, or `fallback` when none is known.
// Gives surfaces a closed geometry where the data has holes.
double fillHole(const std::vector<double> &grid, int nx, int nz, int x, int z, double fallback);

// Margins of Chart3 in the contour views: the plot keeps the physical grid's aspect, centred.
struct Margins {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const Margins &) const = default;
};
Margins contourMargins(double chartWidth, double chartHeight, double lengthMax, double widthMax, double stepX,
                       double stepZ);

// The text written beside an isoline: the value rounded to two decimals, general format,
// no trailing zeros, `decimalPoint` as separator. Empty optional when the rounding overflows
// the integer range (the caller repeats the previous label).
std::optional<QString> levelLabelText(double value, QChar decimalPoint);

// The 3D depth percentage rule: ceiling(depth max * 100 / bottom max) when the depth axis
// maximum is below the bottom axis maximum, else the current percentage.
int depthPercentFor(int depthMax, int bottomMax, int currentPercent);

// TimesZOrder of the free 3D view: Y step / X step + 2, nearest integer, halves to even.
int timesZOrderFor(int stepX, int stepY);

} // namespace kv
