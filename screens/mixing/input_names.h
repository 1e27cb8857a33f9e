// What the INPUT screen takes from the strips and the processing core:
// names, colours, the name tile, the 48V binding, solo, the clipboard, the
// compact strips and the EQ and dynamics thumbnails, in one place.
#pragma once

#include <stddef.h>

#include "toolkit/lvgl.h"
#include "ui/ui_widgets.h"

// The row's stored name or its default, cut to size - 1 bytes.
void input_row_name(int row, char *buf, size_t size);
// The row's display name.
void input_row_display_name(int row, char *buf, size_t size);
void input_row_color_bind(UiButton b, int row);
void input_name_tile_create(lv_obj_t *parent, int row, int32_t x, int32_t y, int32_t w, int32_t h);
void input_phantom_bind(UiButton b, uint16_t id);
void input_solo_bind(UiButton b, int row);
// The channel row the clipboard holds, -1 none.
int input_clipboard_row(void);
int input_mini_strips_build(lv_obj_t *parent, int row);
void input_eq_thumb_attach(lv_obj_t *inner, int row);
void input_dyn_previews_attach(lv_obj_t *gate_inner, lv_obj_t *comp_inner, int row);
// The rename box over the channel tile's caption (long press renames, a
// short click runs click).
void input_rename_box_create(lv_obj_t *parent, int row, int32_t x, int32_t y, int32_t w, int32_t h,
                             lv_event_cb_t click);
// The LINK button of a row's pair, COPY and PASTE.
void input_link_button_bind(UiButton b, int row);
void input_copy_button_bind(UiButton b, int row);
void input_paste_button_bind(UiButton b, int row);
// The detail strip's EQ graph object at design (x, y), w x h, and the gate
// (0) or compressor (1) preview in its section.
lv_obj_t *input_eq_strip_graph_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h);
void input_dyn_preview_create(lv_obj_t *parent, int which);
// Name slots of the send destinations, their stored names (or fallback)
// and colours.
int input_aux_name_slot(int b);
int input_fx_name_slot(int f);
int input_main_name_slot(int side);
void input_slot_name(int slot, const char *fallback, char *buf, size_t size);
void input_slot_color_bind(UiButton b, int slot);
// The detail strip starts the editors' state for the row (EQ target, graph
// objects, dynamics state).
void input_editors_start(int row);
// The rename refresh of the INPUT screen.
void input_rename_refresh_register(void (*refresh)(void));
