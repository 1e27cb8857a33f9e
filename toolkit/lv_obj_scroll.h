// Scrolling: the scroll position of objects whose children overflow them,
// scrolling from code and by dragging, and the scrollbars, with the names
// and meanings of LVGL 8.3.
//
// A drag scrolls the nearest object (the pressed one or, through the scroll
// chain flags, an ancestor) that is scrollable and has content beyond its
// edge in the drag's direction, once the finger has moved past the input
// device's scroll limit. From then on the pressed object gets no long press
// and no CLICKED. With LV_OBJ_FLAG_SCROLL_ELASTIC a drag may pull the
// content past its end at half speed and it springs back at release;
// without it the content stops at the end. There is no momentum after
// release and no snapping.
#pragma once

#include "toolkit/lv_obj.h"
#include "toolkit/lv_anim.h"

struct _lv_indev_t;

enum {
    LV_DIR_NONE = 0x00,
    LV_DIR_LEFT = (1 << 0),
    LV_DIR_RIGHT = (1 << 1),
    LV_DIR_TOP = (1 << 2),
    LV_DIR_BOTTOM = (1 << 3),
    LV_DIR_HOR = LV_DIR_LEFT | LV_DIR_RIGHT,
    LV_DIR_VER = LV_DIR_TOP | LV_DIR_BOTTOM,
    LV_DIR_ALL = LV_DIR_HOR | LV_DIR_VER,
};
typedef uint8_t lv_dir_t;

enum {
    LV_SCROLLBAR_MODE_OFF,     // never shown
    LV_SCROLLBAR_MODE_ON,      // shown when the object is scrollable that way
    LV_SCROLLBAR_MODE_ACTIVE,  // shown while the object is being scrolled
    LV_SCROLLBAR_MODE_AUTO,    // shown when the content overflows (the default)
};
typedef uint8_t lv_scrollbar_mode_t;

enum {
    LV_SCROLL_SNAP_NONE,
    LV_SCROLL_SNAP_START,
    LV_SCROLL_SNAP_END,
    LV_SCROLL_SNAP_CENTER,
};
typedef uint8_t lv_scroll_snap_t;

void lv_obj_set_scrollbar_mode(lv_obj_t *obj, lv_scrollbar_mode_t mode);
// The directions obj may scroll in (LV_DIR_ALL by default).
void lv_obj_set_scroll_dir(lv_obj_t *obj, lv_dir_t dir);
void lv_obj_set_scroll_snap_x(lv_obj_t *obj, lv_scroll_snap_t align);
void lv_obj_set_scroll_snap_y(lv_obj_t *obj, lv_scroll_snap_t align);
lv_scrollbar_mode_t lv_obj_get_scrollbar_mode(const lv_obj_t *obj);
lv_dir_t lv_obj_get_scroll_dir(const lv_obj_t *obj);
lv_scroll_snap_t lv_obj_get_scroll_snap_x(const lv_obj_t *obj);
lv_scroll_snap_t lv_obj_get_scroll_snap_y(const lv_obj_t *obj);

// How far the content reaches past each edge of the content area: top and
// left are the scroll position, bottom and right what is still hidden
// (negative when the content ends before the edge).
lv_coord_t lv_obj_get_scroll_top(lv_obj_t *obj);
lv_coord_t lv_obj_get_scroll_bottom(lv_obj_t *obj);
lv_coord_t lv_obj_get_scroll_left(lv_obj_t *obj);
lv_coord_t lv_obj_get_scroll_right(lv_obj_t *obj);
// Where a running scroll animation will end (the current position if none).
void lv_obj_get_scroll_end(lv_obj_t *obj, lv_point_t *end);

// Moves the content by dx, dy (positive: content moves right, down).
void lv_obj_scroll_by(lv_obj_t *obj, lv_coord_t dx, lv_coord_t dy, lv_anim_enable_t anim_en);
// As lv_obj_scroll_by, but never past the content's ends.
void lv_obj_scroll_by_bounded(lv_obj_t *obj, lv_coord_t dx, lv_coord_t dy, lv_anim_enable_t anim_en);
// Scrolls to position x, y (clamped to what the content allows).
void lv_obj_scroll_to(lv_obj_t *obj, lv_coord_t x, lv_coord_t y, lv_anim_enable_t anim_en);
void lv_obj_scroll_to_x(lv_obj_t *obj, lv_coord_t x, lv_anim_enable_t anim_en);
void lv_obj_scroll_to_y(lv_obj_t *obj, lv_coord_t y, lv_anim_enable_t anim_en);
// Scrolls obj's parent so that obj is inside it.
void lv_obj_scroll_to_view(lv_obj_t *obj, lv_anim_enable_t anim_en);
void lv_obj_scroll_to_view_recursive(lv_obj_t *obj, lv_anim_enable_t anim_en);
// True while obj is dragged or animated by scrolling.
bool lv_obj_is_scrolling(const lv_obj_t *obj);
void lv_obj_update_snap(lv_obj_t *obj, lv_anim_enable_t anim_en);
// The scrollbar areas obj would draw now (empty areas when not shown).
void lv_obj_get_scrollbar_area(lv_obj_t *obj, lv_area_t *hor, lv_area_t *ver);
void lv_obj_scrollbar_invalidate(lv_obj_t *obj);
// Brings a position that the content no longer allows back into range.
void lv_obj_readjust_scroll(lv_obj_t *obj, lv_anim_enable_t anim_en);

lv_obj_t *lv_indev_get_scroll_obj(const struct _lv_indev_t *indev);
lv_dir_t lv_indev_get_scroll_dir(const struct _lv_indev_t *indev);

// ---- Private: the input and drawing modules call these ----------------------

// Moves the content by x, y and tells obj (LV_EVENT_SCROLL); no bounds.
void _lv_obj_scroll_by_raw(lv_obj_t *obj, lv_coord_t x, lv_coord_t y);
// During a press, before PRESSING: starts or continues a drag scroll.
void _lv_indev_scroll_handler(struct _lv_indev_t *indev);
// At release (after RELEASED): ends the drag scroll, springs back.
void _lv_indev_scroll_end(struct _lv_indev_t *indev);
// In the base class's DRAW_POST: the scrollbars in the SCROLLBAR part style.
void _lv_obj_draw_scrollbar(lv_obj_t *obj, struct _lv_draw_ctx_t *draw_ctx);
