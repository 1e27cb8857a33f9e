// Functions shared between the toolkit's own modules; not for callers.
#pragma once

#include "toolkit/lv_obj.h"
#include "toolkit/lv_disp.h"
#include "toolkit/lv_draw.h"

// Displays (lv_disp.cpp).
void _lv_disp_add_screen(lv_disp_t *disp, lv_obj_t *scr);
void _lv_disp_remove_screen(lv_obj_t *scr);
lv_disp_t *_lv_disp_get_list(void);
// The display whose screen (or layer) scr is; NULL when there is none.
lv_disp_t *_lv_disp_of_screen(const lv_obj_t *scr);

// Events (lv_event.cpp): marks the events in flight of obj as dead.
void _lv_event_mark_deleted(lv_obj_t *obj);

// Layout (lv_obj_pos.cpp): runs the layout when obj's screen is dirty.
void _lv_obj_layout_sync(const lv_obj_t *obj);
// Whether a child counts toward its parent's content size and scroll extent.
static inline bool _lv_obj_counts_for_content(const lv_obj_t *child)
{
    return !lv_obj_has_flag_any(child, LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING);
}
void _lv_layout_update_all(void);

// Styles (lv_obj_style.cpp).
void _lv_obj_style_free_all(lv_obj_t *obj);
// True when obj has a style that depends on a state other than the default.
bool _lv_obj_has_state_styles(const lv_obj_t *obj);

// Drawing objects (lv_refr.cpp): draws obj and its children into draw_ctx.
void _lv_refr_obj(lv_draw_ctx_t *draw_ctx, lv_obj_t *obj);
