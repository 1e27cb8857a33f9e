// Navigation header and detail title geometry.
#include "ui/tab_layout.h"

TabBarLayout tab_bar_layout(int32_t W, int P, bool fullscreen_offered, bool logo_present, bool brand_text)
{
    TabBarLayout l;
    // Keeps the divisions below away from zero.
    if (P < 1) P = 1;
    l.status_w = fullscreen_offered ? 96 : 48;
    l.status_x = W - 4 - l.status_w;
    l.brand = logo_present || brand_text;
    // With W = 1600, P = 8, no full-screen button and no brand, a tab is (1600 - 8 - 48 - 32) / 8
    // = 189 wide, and the last one ends at 1544, 4 short of status_x.
    l.tab_w = l.brand ? (W - 148 - l.status_w - 4 * P - 4) / P : (W - 8 - l.status_w - 4 * P) / P;
    if (l.tab_w < 0) l.tab_w = 0;
    l.tab_step = l.tab_w + 4;
    return l;
}

HeaderTitleLayout header_title_layout(int32_t W, int32_t H, int32_t word_w16, int32_t word_w14,
                                      int32_t (*line_h)(int font_index))
{
    HeaderTitleLayout t;
    int32_t x0 = W * 68 / 1600 + 2;
    int32_t room = W * 105 / 1600 - 1 - x0;
    t.icon_y = H * 20 / 1000;
    if (room >= 32) {
        t.icon_x = W * 71 / 1600;
        t.icon_zoom = 256;
    } else {
        // A room of 32 gives zoom 256, so narrower rooms scale in proportion: W = 800 leaves 15,
        // hence zoom 120.
        t.icon_zoom = room > 0 ? room * 8 : 1;
        t.icon_x = (room - 32) / 2 + x0;
    }
    t.text_w = W * 77 / 1600;
    if (word_w16 <= t.text_w)
        t.font_index = 3;
    else if (word_w14 <= t.text_w)
        t.font_index = 2;
    else
        t.font_index = 1;
    t.text_x = W * 106 / 1600;
    // A smaller font starts lower by the line-height difference, so the line's bottom stays put.
    t.text_y = H * 12 / 1000 + (line_h(3) - line_h(t.font_index));
    return t;
}
