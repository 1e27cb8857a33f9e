// The flex layout: children placed in rows or columns (tracks), optionally
// wrapping, with gaps, placement on the main axis, in the track and of the
// tracks, and grow, with the names and meanings of LVGL 8.3.
//
// The placement itself (_lv_flex_place) works on plain size records so it
// can be checked without objects; the object side reads the flex styles of
// a container and moves its children.
#pragma once

#include "toolkit/lv_types.h"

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
