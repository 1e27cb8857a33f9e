// The flex layout: children placed in rows or columns (tracks), optionally
// wrapping, with gaps, placement on the main axis, in the track and of the
// tracks, and grow, with the names and meanings of LVGL 8.3.
//
// The placement itself (_lv_flex_place) works on plain size records so it
// can be checked without objects; the object side reads the flex styles of
// a container and moves its children.
#pragma once

#include "toolkit/lv_types.h"
#include "toolkit/lv_obj.h"
#include "toolkit/lv_layout.h"

typedef enum {
    LV_FLEX_ALIGN_START,
    LV_FLEX_ALIGN_END,
    LV_FLEX_ALIGN_CENTER,
    LV_FLEX_ALIGN_SPACE_EVENLY,
    LV_FLEX_ALIGN_SPACE_AROUND,
    LV_FLEX_ALIGN_SPACE_BETWEEN,
} lv_flex_align_t;

#define _LV_FLEX_COLUMN (1 << 0)
#define _LV_FLEX_WRAP (1 << 2)
#define _LV_FLEX_REVERSE (1 << 3)

typedef enum {
    LV_FLEX_FLOW_ROW = 0x00,
    LV_FLEX_FLOW_COLUMN = _LV_FLEX_COLUMN,
    LV_FLEX_FLOW_ROW_WRAP = LV_FLEX_FLOW_ROW | _LV_FLEX_WRAP,
    LV_FLEX_FLOW_ROW_REVERSE = LV_FLEX_FLOW_ROW | _LV_FLEX_REVERSE,
    LV_FLEX_FLOW_ROW_WRAP_REVERSE = LV_FLEX_FLOW_ROW | _LV_FLEX_WRAP | _LV_FLEX_REVERSE,
    LV_FLEX_FLOW_COLUMN_WRAP = LV_FLEX_FLOW_COLUMN | _LV_FLEX_WRAP,
    LV_FLEX_FLOW_COLUMN_REVERSE = LV_FLEX_FLOW_COLUMN | _LV_FLEX_REVERSE,
    LV_FLEX_FLOW_COLUMN_WRAP_REVERSE = LV_FLEX_FLOW_COLUMN | _LV_FLEX_WRAP | _LV_FLEX_REVERSE,
} lv_flex_flow_t;

// ---- Placement over plain records -------------------------------------------

// One child, in main/cross terms (for a row: main = x/width, cross = y/height).
typedef struct {
    lv_coord_t main_size;   // in: the child's size; out: grown size when grow > 0
    lv_coord_t cross_size;  // in: the child's size (unchanged)
    uint8_t grow;           // share of the track's free main space (0: none)
    lv_coord_t main_pos;    // out: offset from the content area's main start
    lv_coord_t cross_pos;   // out: offset from the content area's cross start
} _lv_flex_item_t;

typedef struct {
    lv_coord_t main_max;    // content size on the main axis (LV_COORD_MAX: unbounded)
    lv_coord_t cross_max;   // content size on the cross axis
    lv_coord_t item_gap;    // between items of a track
    lv_coord_t track_gap;   // between tracks
    uint8_t wrap : 1;
    uint8_t reverse : 1;    // items are taken last to first
    lv_flex_align_t main_place;
    lv_flex_align_t cross_place;
    lv_flex_align_t track_place;
} _lv_flex_params_t;

// Places items[0..n) and returns in *used the main size of the longest track
// and the total cross size of the tracks (for content-sized containers).
void _lv_flex_place(const _lv_flex_params_t *p, _lv_flex_item_t *items, uint32_t n, lv_point_t *used);

// ---- Containers ---------------------------------------------------------------

// The layout id of flex (0 until lv_flex_init has run) and its style properties.
extern uint16_t LV_LAYOUT_FLEX;
extern lv_style_prop_t LV_STYLE_FLEX_FLOW;
extern lv_style_prop_t LV_STYLE_FLEX_MAIN_PLACE;
extern lv_style_prop_t LV_STYLE_FLEX_CROSS_PLACE;
extern lv_style_prop_t LV_STYLE_FLEX_TRACK_PLACE;
extern lv_style_prop_t LV_STYLE_FLEX_GROW;

// Registers the layout and its properties; safe to call again.
void lv_flex_init(void);
// Makes obj a flex container with the given flow.
void lv_obj_set_flex_flow(lv_obj_t *obj, lv_flex_flow_t flow);
void lv_obj_set_flex_align(lv_obj_t *obj, lv_flex_align_t main_place, lv_flex_align_t cross_place,
                           lv_flex_align_t track_cross_place);
// A share of its track's free space for obj (0: keep its own size).
void lv_obj_set_flex_grow(lv_obj_t *obj, uint8_t grow);

void lv_style_set_flex_flow(lv_style_t *style, lv_flex_flow_t value);
void lv_style_set_flex_main_place(lv_style_t *style, lv_flex_align_t value);
void lv_style_set_flex_cross_place(lv_style_t *style, lv_flex_align_t value);
void lv_style_set_flex_track_place(lv_style_t *style, lv_flex_align_t value);
void lv_style_set_flex_grow(lv_style_t *style, uint8_t value);
void lv_obj_set_style_flex_flow(lv_obj_t *obj, lv_flex_flow_t value, lv_style_selector_t selector);
void lv_obj_set_style_flex_main_place(lv_obj_t *obj, lv_flex_align_t value, lv_style_selector_t selector);
void lv_obj_set_style_flex_cross_place(lv_obj_t *obj, lv_flex_align_t value, lv_style_selector_t selector);
void lv_obj_set_style_flex_track_place(lv_obj_t *obj, lv_flex_align_t value, lv_style_selector_t selector);
void lv_obj_set_style_flex_grow(lv_obj_t *obj, uint8_t value, lv_style_selector_t selector);
lv_flex_flow_t lv_obj_get_style_flex_flow(const lv_obj_t *obj, uint32_t part);
lv_flex_align_t lv_obj_get_style_flex_main_place(const lv_obj_t *obj, uint32_t part);
lv_flex_align_t lv_obj_get_style_flex_cross_place(const lv_obj_t *obj, uint32_t part);
lv_flex_align_t lv_obj_get_style_flex_track_place(const lv_obj_t *obj, uint32_t part);
uint8_t lv_obj_get_style_flex_grow(const lv_obj_t *obj, uint32_t part);
