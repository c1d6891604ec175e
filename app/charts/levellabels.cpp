#include "charts/levellabels.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kv {

bool boxesCrowd(const LabelBox &a, const LabelBox &b, double gap)
{
    return a.left < b.right + gap && b.left < a.right + gap && a.top < b.bottom + gap && b.top < a.bottom + gap;
}

namespace {

// Drawn boxes bucketed by cell; a box is listed in every cell it (plus the gap) touches.
class BoxGrid {
public:
    BoxGrid(const LabelBox &area, double cell) : area_(area), cell_(cell)
    {
        cols_ = std::max(1, int(std::ceil((area.right - area.left) / cell)));
        rows_ = std::max(1, int(std::ceil((area.bottom - area.top) / cell)));
        cells_.resize(size_t(cols_) * size_t(rows_));
    }

    bool fits(const LabelBox &b, const std::vector<LabelOffer> &offers, double gap)
    {
        bool clear = true;
        visit(b, gap, [&](std::vector<size_t> &cell) {
            for (size_t i : cell)
                if (boxesCrowd(b, offers[i].box, gap)) {
                    clear = false;
                    return false;
                }
            return true;
        });
        return clear;
    }

    void add(size_t index, const LabelBox &b, double gap)
    {
        visit(b, gap, [&](std::vector<size_t> &cell) {
            cell.push_back(index);
            return true;
        });
    }

private:
    template <class Fn> void visit(const LabelBox &b, double gap, Fn &&fn)
    {
        const auto col = [&](double x) { return std::clamp(int(std::floor((x - area_.left) / cell_)), 0, cols_ - 1); };
        const auto row = [&](double y) { return std::clamp(int(std::floor((y - area_.top) / cell_)), 0, rows_ - 1); };
        const int c0 = col(b.left - gap), c1 = col(b.right + gap), r0 = row(b.top - gap), r1 = row(b.bottom + gap);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (!fn(cells_[size_t(r) * size_t(cols_) + size_t(c)]))
                    return;
    }

    LabelBox area_;
    double cell_;
    int cols_ = 1, rows_ = 1;
    std::vector<std::vector<size_t>> cells_;
};

bool inside(const LabelBox &b, const LabelBox &area)
{
    return b.left >= area.left && b.top >= area.top && b.right <= area.right && b.bottom <= area.bottom;
}

} // namespace

std::vector<size_t> placeLevelLabels(const std::vector<LabelOffer> &offers, const LabelBox &area, double gap)
{
    std::vector<size_t> drawn;
    if (offers.empty() || !(area.right > area.left) || !(area.bottom > area.top))
        return drawn;
    // Cells no smaller than the largest box (so a drawn box lies in at most four) and at most
    // 512 across the frame (so the grid stays small whatever the boxes).
    double cell = std::max({1.0, (area.right - area.left) / 512, (area.bottom - area.top) / 512});
    for (const LabelOffer &o : offers)
        cell = std::max({cell, o.box.right - o.box.left, o.box.bottom - o.box.top});
    BoxGrid grid(area, cell + gap);
    std::vector<char> taken(offers.size(), 0);
    auto tryPlace = [&](size_t i) {
        if (taken[i] || !inside(offers[i].box, area) || !grid.fits(offers[i].box, offers, gap))
            return false;
        taken[i] = 1;
        grid.add(i, offers[i].box, gap);
        return true;
    };

    // First pass: one label per level, the levels with the fewest offers in the frame first.
    std::map<int, std::vector<size_t>> byLevel;
    for (size_t i = 0; i < offers.size(); ++i)
        if (inside(offers[i].box, area))
            byLevel[offers[i].level].push_back(i);
    std::vector<const std::vector<size_t> *> levels;
    for (const auto &entry : byLevel)
        levels.push_back(&entry.second);
    std::stable_sort(levels.begin(), levels.end(), [](auto *a, auto *b) { return a->size() < b->size(); });
    for (const std::vector<size_t> *level : levels)
        for (size_t i : *level)
            if (tryPlace(i))
                break;

    // Second pass: every other offer in its order.
    for (size_t i = 0; i < offers.size(); ++i)
        tryPlace(i);

    for (size_t i = 0; i < offers.size(); ++i)
        if (taken[i])
            drawn.push_back(i);
    return drawn;
}

} // namespace kv
