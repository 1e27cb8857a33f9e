// Navigation header and detail title geometry.
#include <gtest/gtest.h>

#include "ui/tab_layout.h"

namespace {

TEST(TabLayout, Bar)
{
    // R, X and w are the expected status_w, status_x and tab_w. X is W - R - 4, so 1600 - 96 - 4 =
    // 1500. The nine tabs share what is left of X, less 144 px when the logo or brand is there.
    const struct { int W; bool full, logo, brand; int R, X, w; } cases[] = {
        {1600, true, true, false, 96, 1500, 146},
        {1600, true, false, false, 96, 1500, 162},
        {1600, true, false, true, 96, 1500, 146},  // the brand text takes the logo's place
        {1280, true, true, false, 96, 1180, 110},
        {1280, false, true, false, 48, 1228, 116},
        {320, true, false, false, 96, 220, 20},
    };
    for (const auto &c : cases) {
        TabBarLayout l = tab_bar_layout(c.W, 9, c.full, c.logo, c.brand);
        EXPECT_EQ(l.status_w, c.R) << c.W;
        EXPECT_EQ(l.status_x, c.X) << c.W;
        EXPECT_EQ(l.tab_w, c.w) << c.W << " logo " << c.logo;
    }
    // Tab x values advance by the tab width plus a 4 px gap, from a 4 px margin: 110 + 4 = 114
    // gives 4, 118 and 232. Tab 8 then ends at 916 + 110 = 1026, under the limit 1180 - 144 =
    // 1036.
    TabBarLayout l = tab_bar_layout(1280, 9, true, true, false);
    EXPECT_EQ(tab_bar_tab_x(&l, 0), 4);
    EXPECT_EQ(tab_bar_tab_x(&l, 1), 118);
    EXPECT_EQ(tab_bar_tab_x(&l, 2), 232);
    // The last tab ends before the logo.
    EXPECT_LE(tab_bar_tab_x(&l, 8) + l.tab_w, l.status_x - 144);
}

// Fixed line heights handed to header_title_layout as its callback, so the expected text_y values
// do not depend on a real font.
int32_t line_h(int font) { return font == 3 ? 19 : (font == 2 ? 17 : 15); }

TEST(TabLayout, Title)
{
    HeaderTitleLayout t = header_title_layout(1600, 1000, 60, 52, line_h);
    EXPECT_EQ(t.icon_x, 71);
    EXPECT_EQ(t.icon_y, 20);
    EXPECT_EQ(t.icon_zoom, 256);
    EXPECT_EQ(t.text_x, 106);
    EXPECT_EQ(t.text_w, 77);
    EXPECT_EQ(t.font_index, 3);
    EXPECT_EQ(t.text_y, 12);

    // The largest font whose text fits the 77 px of text_w wins: 77 fits font 3, 78 falls to font
    // 2, and a second width of 78 falls to font 1. Text_y plus the line height is 31 in each row,
    // so the text keeps its bottom edge.
    const struct { int w16, w14, font, y; } fonts[] = {{77, 70, 3, 12}, {78, 77, 2, 14}, {90, 78, 1, 16}};
    for (const auto &f : fonts) {
        HeaderTitleLayout s = header_title_layout(1600, 1000, f.w16, f.w14, line_h);
        EXPECT_EQ(s.font_index, f.font) << f.w16;
        EXPECT_EQ(s.text_y, f.y) << f.w16;
    }

    // LVGL's zoom 256 is natural size, and 216 is 27/32 of it.
    HeaderTitleLayout n = header_title_layout(1280, 800, 10, 10, line_h);
    EXPECT_EQ(n.icon_zoom, 216);  // room 27 px
    EXPECT_EQ(n.icon_x, 54);
}

}  // namespace
