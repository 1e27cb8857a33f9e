// Pieces the detail screens (INPUT, OUTPUT, EFFECT, DCA) share: the header
// page buttons with their mini level bars, the look of a two-button SELECT
// pair, the section titles and the DELETE that frees event user data.
//
// Units: x, y and widths are design units unless a comment says pixels.
#pragma once

#include <stdint.h>

#include "model/param.h"
#include "toolkit/lvgl.h"
#include "ui/ui_widgets.h"

// One mini level bar of a header page button (heap, freed by the bar's DELETE).
struct HeaderLevelBar {
    lv_obj_t *bar, *track, *dot;
    ParamSubHandle sub;
};

// A header page button at (x, 4), width x 60, with one level bar per id
// (an id of 0 shows a fixed 1200). highlighted gives the title-bar look;
// click (when not null) runs with user_data. Returns the button.
UiButton header_page_selector_create(lv_obj_t *parent, int32_t x, int32_t width, const char *caption,
                                     const uint16_t *ids, int count, bool highlighted, lv_event_cb_t click,
                                     intptr_t user_data);
// Listener of one bar (context: the HeaderLevelBar).
void header_level_bar_cb(uint16_t id, uint16_t value, void *bar);

// The look of a SELECT pair: a rounded backing box around both, the chosen
// one (0 first, 1 second) lit.
void select_pair_style(UiButton first, UiButton second, int which);

// Section titles (translated; FontSizeIndex 2, colour 0xB3B9C0, left-aligned).
void section_caption_create(lv_obj_t *parent, int32_t y, const char *caption);
void section_header_create(lv_obj_t *parent, int32_t y, const char *caption, int32_t rule_x);
void processing_header_create(lv_obj_t *parent);
void section_title_create(lv_obj_t *parent, int32_t x0, int32_t y, int32_t x1, int32_t x2, const char *caption,
                          bool arrow);

// DELETE handler that frees the event's user data with the toolkit allocator.
void input_view_user_data_free_cb(lv_event_t *e);
