#pragma once
// Which level labels of a contour map are drawn. Each isoline offers one label (on its third
// vertex); on a noisy map most of them would pile up on one another, so a label is drawn only
// where its box stays inside the plot and clear of every label drawn before it. A first pass
// gives each level one label, the levels with the fewest offers first, so that a level keeps its
// label wherever there is room for one; a second pass adds the rest in their order.
#include <cstddef>
#include <vector>

namespace kv {

// A box in pixels; right > left and bottom > top.
struct LabelBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct LabelOffer {
    int level = 0;
    LabelBox box;
};

// True when the boxes overlap or lie closer than `gap` pixels to each other.
bool boxesCrowd(const LabelBox &a, const LabelBox &b, double gap);

// Indices of the offers to draw, in ascending order. A box must lie wholly inside `area`
// and keep `gap` pixels from every other drawn box. Linear time: a grid of cells the size of
// the largest box holds the drawn boxes, so each test looks at a few neighbours only.
std::vector<std::size_t> placeLevelLabels(const std::vector<LabelOffer> &offers, const LabelBox &area, double gap);

} // namespace kv
