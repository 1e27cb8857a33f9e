// Flex placement over plain records: tracks, wrap, gaps, the three
// placements and grow.
#include <gtest/gtest.h>

#include "toolkit/lv_flex.h"

namespace {

// Input for one item. A non-zero grow is a weight: the item's size then comes from the free space
// and its own main value does not count.
struct In {
    lv_coord_t main, cross;
    uint8_t grow;
};
struct Out {
    lv_coord_t main_pos, cross_pos, main_size;
};

// One table row. Entry k of out belongs to entry k of in, and used holds the main extent in x and
// the cross extent in y, whichever way the items run on screen.
struct Case {
    const char *what;
    _lv_flex_params_t p;
    std::vector<In> in;
    std::vector<Out> out;
    lv_point_t used;
};

_lv_flex_params_t params(lv_coord_t main_max, lv_coord_t cross_max, lv_coord_t gap, lv_coord_t track_gap, bool wrap,
                         lv_flex_align_t m, lv_flex_align_t c, lv_flex_align_t t, bool rev = false)
{
    // Zeroing first gives a defined value to any field not assigned below.
    _lv_flex_params_t p = {};
    p.main_max = main_max;
    p.cross_max = cross_max;
    p.item_gap = gap;
    p.track_gap = track_gap;
    p.wrap = wrap;
    p.reverse = rev;
    p.main_place = m;
    p.cross_place = c;
    p.track_place = t;
    return p;
}

constexpr lv_flex_align_t S = LV_FLEX_ALIGN_START, E = LV_FLEX_ALIGN_END, C = LV_FLEX_ALIGN_CENTER,
                          EV = LV_FLEX_ALIGN_SPACE_EVENLY, AR = LV_FLEX_ALIGN_SPACE_AROUND,
                          BE = LV_FLEX_ALIGN_SPACE_BETWEEN;

}  // namespace

TEST(Flex, PlacementTable)
{
    // Divisions round down. Space evenly: 100 - 30 leaves 70, split over four gaps as 17, so items
    // start at 17, 44 and 71. Grow: 100 less 30 and two gaps of 10 leaves 50; weight 1 gets 50 / 3
    // = 16 and the last item the other 34. Wrap: 20 + 5 + 20 fits in 50 but a third 20 does not,
    // so the next track starts at 10 + 4 = 14 and the one after at 14 + 8 + 4 = 26, for a cross
    // extent of 29. Unbounded: the growing item ends with size 0.
    const Case cases[] = {
        {"column of list rows with a row gap", params(100, 50, 6, 0, false, S, S, S),
         {{48, 50, 0}, {48, 50, 0}, {48, 50, 0}},
         {{0, 0, 48}, {54, 0, 48}, {108, 0, 48}},
         {156, 50}},
        {"end", params(100, 20, 10, 0, false, E, S, S), {{20, 10, 0}, {30, 10, 0}}, {{40, 0, 20}, {70, 0, 30}}, {60, 10}},
        {"centre on both axes", params(100, 20, 0, 0, false, C, C, S), {{20, 10, 0}, {20, 4, 0}},
         {{30, 5, 20}, {50, 8, 20}}, {40, 10}},
        {"space evenly", params(100, 10, 0, 0, false, EV, S, S), {{10, 10, 0}, {10, 10, 0}, {10, 10, 0}},
         {{17, 0, 10}, {44, 0, 10}, {71, 0, 10}}, {30, 10}},
        {"space around", params(100, 10, 0, 0, false, AR, S, S), {{10, 10, 0}, {10, 10, 0}},
         {{20, 0, 10}, {70, 0, 10}}, {20, 10}},
        {"space between", params(100, 10, 5, 0, false, BE, S, S), {{10, 10, 0}, {10, 10, 0}, {10, 10, 0}},
         {{0, 0, 10}, {45, 0, 10}, {90, 0, 10}}, {40, 10}},
        {"space between, one item stays at the start", params(100, 10, 0, 0, false, BE, S, S), {{10, 10, 0}},
         {{0, 0, 10}}, {10, 10}},
        {"overflowing space-around centres", params(10, 10, 0, 0, false, AR, S, S), {{20, 10, 0}}, {{-5, 0, 20}},
         {20, 10}},
        {"grow shares the free space by weight, the last takes the rest",
         params(100, 10, 10, 0, false, E, S, S), {{30, 10, 0}, {99, 10, 1}, {99, 10, 2}},
         {{0, 0, 30}, {40, 0, 16}, {66, 0, 34}}, {100, 10}},
        {"wrap breaks before the item that does not fit; track gap and end cross",
         params(50, 100, 5, 4, true, S, E, S), {{20, 10, 0}, {20, 6, 0}, {20, 8, 0}, {50, 3, 0}},
         {{0, 0, 20}, {25, 4, 20}, {0, 14, 20}, {0, 26, 50}}, {50, 29}},
        {"wrapped tracks centred on the cross axis", params(30, 100, 0, 10, true, S, S, C),
         {{20, 10, 0}, {20, 20, 0}}, {{0, 30, 20}, {0, 50, 20}}, {20, 40}},
        {"a too long item still makes its own track", params(30, 100, 0, 0, true, S, S, S),
         {{80, 10, 0}, {10, 10, 0}}, {{0, 0, 80}, {0, 10, 10}}, {80, 20}},
        {"reverse takes the items last to first", params(100, 10, 0, 0, false, S, S, S, true),
         {{10, 10, 0}, {20, 10, 0}}, {{20, 0, 10}, {0, 0, 20}}, {30, 10}},
        {"unbounded main size ignores placement and grow", params(LV_COORD_MAX, 10, 2, 0, false, C, S, S),
         {{10, 10, 0}, {10, 10, 1}}, {{0, 0, 10}, {12, 0, 0}}, {12, 10}},
    };
    for (const Case &c : cases) {
        std::vector<_lv_flex_item_t> items;
        for (const In &i : c.in) items.push_back({i.main, i.cross, i.grow, 0, 0});
        lv_point_t used = {0, 0};
        // Results are written back into the same records, so each case starts with a fresh vector.
        _lv_flex_place(&c.p, items.data(), (uint32_t)items.size(), &used);
        // Runs over the input count and indexes out without a check, so a new row needs as many
        // out entries as in entries. EXPECT lets the remaining items and cases run after a
        // mismatch, and the label tells which one it was.
        for (size_t k = 0; k < items.size(); k++) {
            EXPECT_EQ(items[k].main_pos, c.out[k].main_pos) << c.what << " item " << k;
            EXPECT_EQ(items[k].cross_pos, c.out[k].cross_pos) << c.what << " item " << k;
            EXPECT_EQ(items[k].main_size, c.out[k].main_size) << c.what << " item " << k;
        }
        EXPECT_EQ(used.x, c.used.x) << c.what;
        EXPECT_EQ(used.y, c.used.y) << c.what;
    }
}
