// Level labels of a contour map: only boxes with room are drawn, every level keeps one where
// it can.
#include "charts/levellabels.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

kv::LabelOffer offer(int level, double x, double y, double w = 30, double h = 12)
{
    return {level, {x, y, x + w, y + h}};
}

const kv::LabelBox kArea{0, 0, 400, 300};

} // namespace

TEST(LevelLabels, OverlapsAndBoxesOutsideTheFrameAreSkipped)
{
    const std::vector<kv::LabelOffer> offers = {
        offer(0, 10, 10),   // drawn
        offer(0, 20, 15),   // overlaps the first
        offer(0, 40, 10),   // touches the first: skipped too (gap 1)
        offer(0, 41, 10),   // one pixel clear: drawn
        offer(0, 390, 100), // crosses the right edge
        offer(0, 100, -5),  // crosses the top edge
    };
    EXPECT_EQ(kv::placeLevelLabels(offers, kArea, 1), (std::vector<size_t>{0, 3}));
}

TEST(LevelLabels, EachLevelKeepsALabelWhereThereIsRoom)
{
    // Level 0 offers three places; level 1 only the first of them. Drawing in order would give
    // level 0 the spot and leave level 1 without a label.
    const std::vector<kv::LabelOffer> offers = {
        offer(0, 10, 10), offer(0, 100, 10), offer(0, 200, 10),
        offer(1, 12, 12), offer(2, 390, 10), // no room at all inside the frame
    };
    const auto drawn = kv::placeLevelLabels(offers, kArea, 1);
    EXPECT_EQ(drawn, (std::vector<size_t>{1, 2, 3})) << "ascending: drawn in level order";
}

TEST(LevelLabels, ManyOffersNeverCrowdAndLeaveNoRoomUnused)
{
    // A noisy map offers thousands of labels in a small frame.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(-20, 400), y(-10, 300);
    std::vector<kv::LabelOffer> offers;
    for (int i = 0; i < 5000; ++i)
        offers.push_back(offer(i % 10, x(rng), y(rng), i % 10 < 2 ? 24 : 32, 15));
    const auto drawn = kv::placeLevelLabels(offers, kArea, 1);
    ASSERT_GT(drawn.size(), 50u);
    std::set<int> levels;
    for (size_t a = 0; a < drawn.size(); ++a) {
        const kv::LabelBox &b = offers[drawn[a]].box;
        EXPECT_TRUE(b.left >= kArea.left && b.right <= kArea.right && b.top >= kArea.top && b.bottom <= kArea.bottom);
        levels.insert(offers[drawn[a]].level);
        for (size_t c = a + 1; c < drawn.size(); ++c)
            ASSERT_FALSE(kv::boxesCrowd(b, offers[drawn[c]].box, 1)) << drawn[a] << " and " << drawn[c];
    }
    EXPECT_EQ(levels.size(), 10u);
    // Every offer left out lies outside the frame or crowds a drawn one.
    std::vector<char> isDrawn(offers.size(), 0);
    for (size_t i : drawn)
        isDrawn[i] = 1;
    for (size_t i = 0; i < offers.size(); ++i) {
        if (isDrawn[i])
            continue;
        const kv::LabelBox &b = offers[i].box;
        const bool inside =
            b.left >= kArea.left && b.right <= kArea.right && b.top >= kArea.top && b.bottom <= kArea.bottom;
        bool crowds = false;
        for (size_t k : drawn)
            crowds = crowds || kv::boxesCrowd(b, offers[k].box, 1);
        EXPECT_TRUE(!inside || crowds) << i;
    }
}
