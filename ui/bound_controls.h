// Parameter-bound controls: toggle-like widgets that show one parameter,
// write it when the user acts and follow every later change through a
// subscription. Each keeps a ParamBinding that lives exactly as long as its
// widget; the widget's DELETE ends the subscription and frees the record.
//
// Also the control registry's object side and a few fixed-purpose callbacks
// that screens attach to buttons.
#pragma once

#include <stdint.h>

#include "model/param.h"
#include "toolkit/lvgl.h"
#include "ui/control_registry.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"
#include "ui/ui_palette.h"

// The record of one bound control (fields by control in the comments).
struct ParamBinding {
    lv_obj_t *obj;
    lv_obj_t *label;
    ParamSubHandle sub;   // the subscription with this record as context
    uint16_t id;
    uint32_t on_look;     // toggle button
    uint32_t inverted;    // toggle button: changes the look only
    lv_obj_t *dim;        // switch: drawn at opacity 90 while off, or none
    uint16_t mask;        // bit and group toggles
    int32_t bit_pos;      // group toggle
    ColorRgb color;       // status indicator
    int32_t mode;         // channel colour display mode
};

// Allocates a record for obj (and label) on id, gives obj the DELETE that
// ends the record's subscription and frees it, subscribes listener with the
// record as context and draws the current value once through it. A screen's
// own bound controls (channel colour, solo) use the same path.
ParamBinding *param_binding_attach(lv_obj_t *obj, lv_obj_t *label, uint16_t id, ParamChangeFn listener);

// CLICKED callback of on/off controls; user data = the id (as uintptr_t).
void param_toggle_click_cb(lv_event_t *e);

void toggle_button_bind(UiButton b, uint16_t id, uint32_t on_look, bool inverted);
lv_obj_t *switch_bind(lv_obj_t *parent, int32_t x, int32_t y, uint16_t id, lv_obj_t *dim);
lv_obj_t *switch_bind_fwd(lv_obj_t *parent, int32_t x, int32_t y, uint16_t id, lv_obj_t *dim);
void onoff_button_bind(UiButton b, uint16_t id);
void onoff_button_refresh_cb(uint16_t id, uint16_t value, void *ctx);
UiButton bit_toggle_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, const char *caption, uint16_t id,
                           int bit);
UiButton bit_toggle_create_fx(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, const char *caption,
                              uint16_t id, int bit);
UiButton group_toggle_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, const char *caption, uint16_t id,
                             int bit_pos);
UiButton dca_onoff_button_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int dca);
lv_obj_t *param_indicator_create(lv_obj_t *parent, int32_t x, int32_t y, ColorRgb color, uint16_t id);
lv_obj_t *level_label_bind(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, uint16_t id);

// Fixed-purpose callbacks.
void limiter_toggle_cb(lv_event_t *e);
void dca_members_reset_cb(lv_event_t *e);
int lamp_slider_step_cb(void *ctx, int step);
void gain_label_update_cb(uint16_t id, uint16_t value, void *label);
lv_obj_t *strip_panel_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, bool selected,
                             lv_event_cb_t click, intptr_t user_data);
void copy_paste_icon_style(lv_obj_t *img);
void copy_paste_icon_style_bus(lv_obj_t *img);

// The control registry with the object side: the DELETE callback that
// empties the object's slots.
void control_registry_put(lv_obj_t *obj, int32_t control_id, ControlStepFn step, void *context);
void control_registry_put_button(lv_obj_t *obj, int32_t control_id);
void control_registry_deleted_cb(lv_event_t *e);
