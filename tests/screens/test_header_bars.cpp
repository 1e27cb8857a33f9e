// The header page buttons' mini level bars: where they stand, how high they
// fill for a level (flag bits ignored, capped at 1300), the zero dot, and the
// fixed bar of a page strip without a level.
#include "screens/mixing/detail_header.h"
#include "tests/screens/input_fixture.h"

namespace {

class HeaderBars : public inp::Fixture {};

struct Bar {
    lv_obj_t *track, *dot, *bar;
};

// The k-th bar's objects: after the button and its caption box, three a bar.
Bar bar_of(lv_obj_t *parent, lv_obj_t *button, int k)
{
    int32_t i = (int32_t)lv_obj_get_index(button) + 2 + 3 * k;
    return Bar{lv_obj_get_child(parent, i), lv_obj_get_child(parent, i + 1), lv_obj_get_child(parent, i + 2)};
}

TEST_F(HeaderBars, LevelsFillTheTrackAndTheDotMarksSilence)
{
    const uint16_t ids[8] = {100, 101, 102, 103, 104, 0, 105, 106};
    struct Level {
        uint16_t value;
        int height;  // pixels, 0 = bar hidden
        bool dot;
    } levels[8] = {
        {0, 0, true},                 // silence: track and the green dot only
        {1300, 27, false},            // the top fills the track
        {2000, 27, false},            // above the top: still full
        {0x8000 | 650, 13, false},    // flag bits are not level
        {10, 0, false},               // under a pixel: nothing but the track
        {0, 24, false},               // no level id: a fixed 1200
        {1200, 24, false},
        {0xC000, 0, true},
    };
    for (int k = 0; k < 8; k++)
        if (ids[k]) param_set_local(ids[k], levels[k].value);
    UiButton b = header_page_selector_create(scr, 188, 154, "CH1-8", ids, 8, false, nullptr, 0);
    lv_obj_update_layout(scr);
    for (int k = 0; k < 8; k++) {
        Bar r = bar_of(scr, b.obj, k);
        ASSERT_TRUE(r.track && r.dot && r.bar);
        SCOPED_TRACE(k);
        // x + 1 + (width - 6) x (k + 1) / (n + 1), in design units.
        EXPECT_EQ(lv_obj_get_x(r.track), 188 + 1 + (154 - 6) * (k + 1) / 9);
        EXPECT_TRUE(inp::visible(r.track));
        EXPECT_EQ(inp::visible(r.bar), levels[k].height > 0);
        if (levels[k].height > 0) {
            EXPECT_EQ(lv_obj_get_height(r.bar), levels[k].height);
            EXPECT_EQ(lv_obj_get_y(r.bar) + lv_obj_get_height(r.bar), 59);  // bottom on y 59
        }
        EXPECT_EQ(inp::visible(r.dot), levels[k].dot);
    }
    // The console moves a level: the bar follows; down to 0 the dot returns.
    Bar first = bar_of(scr, b.obj, 0);
    param_set_local(100, 1300);
    EXPECT_TRUE(inp::visible(first.bar));
    EXPECT_FALSE(inp::visible(first.dot));
    param_set_local(100, 0);
    EXPECT_FALSE(inp::visible(first.bar));
    EXPECT_TRUE(inp::visible(first.dot));
}

}  // namespace
