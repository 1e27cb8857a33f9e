// The material palette's main shades, in LVGL 8.3's order.
#include "toolkit/lvgl.h"

#include <gtest/gtest.h>

namespace {

TEST(Palette, MainShadesInOrder)
{
    const struct {
        lv_palette_t p;
        uint32_t rgb;
    } cases[] = {
        {LV_PALETTE_RED, 0xF44336},        {LV_PALETTE_PINK, 0xE91E63},   {LV_PALETTE_PURPLE, 0x9C27B0},
        {LV_PALETTE_DEEP_PURPLE, 0x673AB7}, {LV_PALETTE_INDIGO, 0x3F51B5}, {LV_PALETTE_BLUE, 0x2196F3},
        {LV_PALETTE_LIGHT_BLUE, 0x03A9F4}, {LV_PALETTE_CYAN, 0x00BCD4},   {LV_PALETTE_TEAL, 0x009688},
        {LV_PALETTE_GREEN, 0x4CAF50},      {LV_PALETTE_LIGHT_GREEN, 0x8BC34A}, {LV_PALETTE_LIME, 0xCDDC39},
        {LV_PALETTE_YELLOW, 0xFFEB3B},     {LV_PALETTE_AMBER, 0xFFC107},  {LV_PALETTE_ORANGE, 0xFF9800},
        {LV_PALETTE_DEEP_ORANGE, 0xFF5722}, {LV_PALETTE_BROWN, 0x795548}, {LV_PALETTE_BLUE_GREY, 0x607D8B},
        {LV_PALETTE_GREY, 0x9E9E9E},
    };
    // The loop below expects each row's position to equal its enum value, so the row count is
    // settled first; a missing or extra shade ends the test here.
    ASSERT_EQ(sizeof cases / sizeof cases[0], (size_t)_LV_PALETTE_LAST);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        EXPECT_EQ((size_t)cases[i].p, i);
        EXPECT_EQ(lv_palette_main(cases[i].p).full, lv_color_hex(cases[i].rgb).full) << i;
    }
    // Worked out by hand, apart from lv_color_hex: 0xF4 >> 3 = 30, 0x43 >> 2 = 16 and 0x36 >> 3 =
    // 6, so 30 << 11 | 16 << 5 | 6 = 0xF206.
    EXPECT_EQ(lv_palette_main(LV_PALETTE_RED).full, 0xF206);  // RGB565 of 0xF44336
    // Values outside the table, on either side, must give black.
    EXPECT_EQ(lv_palette_main(LV_PALETTE_NONE).full, 0);
    EXPECT_EQ(lv_palette_main(_LV_PALETTE_LAST).full, 0);
}

}  // namespace
