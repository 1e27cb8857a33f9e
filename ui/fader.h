// The fader widget: a vertical track with a drawn cap, a fill below the cap
// and a printed scale, bound to one 16-bit parameter through a value law.
// Dragged with the pointer, reset to 0 dB by a double tap, stepped by the
// encoder focus; the mapping itself is fader_map's.
#pragma once

#include <stdint.h>

#include "model/param.h"
#include "toolkit/lvgl.h"
#include "ui/fader_map.h"

enum { FADER_MAX_WATCH = 8 };

struct FaderState {
    lv_obj_t *body, *cap, *fill;
    uint16_t param_id;
    int32_t panel_slot;   // -1 = none
    FaderTrack track;     // kind, track, body height, custom law, flags
    FaderInput input;     // press, drag and tap state
    int32_t cap_w, cap_h; // drawn cap
    FaderMark marks[FADER_MAX_MARKS];
    uint8_t mark_count;
    lv_color_t scale_color;
    const lv_font_t *scale_font;
    int32_t ext_left;     // pixels the labels reach left of the body
    // Every subscription made with this record as context, ended in DELETE.
    ParamSubHandle subs[FADER_MAX_WATCH];
    uint8_t sub_count;
};

FaderState *fader_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int kind, uint16_t id,
                         int32_t panel_slot);
lv_obj_t *fader_create_bus_slot(lv_obj_t *container, int kind, uint16_t id, FaderState **out);
lv_obj_t *fader_create_edit_slot(lv_obj_t *container, int kind, uint16_t id, FaderState **out);
lv_obj_t *fader_create_edit_slot_fx(lv_obj_t *container, int kind, uint16_t id, FaderState **out);

void fader_bind_param(FaderState *f, uint16_t id);
void fader_watch_param(FaderState *f, uint16_t id);
void fader_set_laws(FaderState *f, ValueLawToValue to_value, ValueLawToPos to_pos);
void fader_set_law_unclamped(FaderState *f, bool on);
void fader_set_step_truncate(FaderState *f);
void fader_require_cap_grab(FaderState *f);
void fader_set_next_tick_side(int side);
void fader_cap_style_set(int style);
lv_obj_t *fader_cap_create(lv_obj_t *parent, int32_t w, int32_t drawn_h);

// Row of level-law point i on this fader's track and its label; -1 past 9.
int32_t fader_scale_mark(const FaderState *f, int i, const char **text);

void fader_show_value(FaderState *f, uint16_t v);
float fader_value_to_pos(const FaderState *f, uint16_t v);

// The level parameter of a strip, 0 when it has none.
uint16_t strip_level_param(uint16_t strip);

// Callbacks (also used by the strips and the panel bridge).
void fader_press_cb(lv_event_t *e);
void fader_drag_cb(lv_event_t *e);
void fader_double_tap_reset_cb(lv_event_t *e);
void fader_param_changed_cb(uint16_t id, uint16_t value, void *ctx);
int fader_step_cb(void *ctx, int direction);
