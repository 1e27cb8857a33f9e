// Geometry of the navigation header and of the detail headers' two-line
// title, as pure functions of the canvas size.
#pragma once

#include <stdint.h>

struct TabBarLayout {
    int32_t status_w;  // R: room for the full-screen button and the icon
    int32_t status_x;  // X: left edge of the status box
    int32_t tab_w;     // width of one tab
    int32_t tab_step;  // tab_w + 4
    bool brand;        // a logo or the brand text sits left of the status box
};

// W the canvas width, P the page count. The tabs are narrower when the logo
// or the brand text needs room.
TabBarLayout tab_bar_layout(int32_t W, int P, bool fullscreen_offered, bool logo_present, bool brand_text);

static inline int32_t tab_bar_tab_x(const TabBarLayout *l, int i) { return 4 + i * l->tab_step; }

struct HeaderTitleLayout {
    int32_t icon_x, icon_y;
    int icon_zoom;      // 256 = normal size
    int32_t text_x, text_y;  // line 1; line 2 is line_h below
    int32_t text_w;
    int font_index;     // 3 (16 px), 2 (14 px) or 1 (12 px)
};

// W x H the canvas; word_w16 and word_w14 the section word's width at 16 and
// 14 px; line_h16 and the chosen font's line height come from line_h(font).
HeaderTitleLayout header_title_layout(int32_t W, int32_t H, int32_t word_w16, int32_t word_w14,
                                      int32_t (*line_h)(int font_index));
