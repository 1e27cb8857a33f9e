// The knob panel with its shared edit fader, the pan slider and the percent
// bar.
#pragma once

#include <stdint.h>

#include "model/param.h"
#include "toolkit/lvgl.h"
#include "ui/fader.h"
#include "ui/pan_map.h"

// Knob panel (one per INPUT screen; the screen resets it on every build).
struct KnobPanelState {
    int selected;              // -1 = none
    lv_obj_t *tab[2];
    lv_obj_t *value_label[2];
    uint16_t ids[4];           // 0 GAIN, 1 DELAY, 2 RECORD LEVEL, 3 PLAY LEVEL; 0 = none
    FaderState *knob_fader_state;
    lv_obj_t *knob_fader;      // container of the edit fader
};

extern KnobPanelState knob_panel;

void knob_panel_reset(void);
void knob_panel_add_tab(lv_obj_t *parent, int slot, int32_t x, int32_t w, const char *caption, uint16_t id);
void knob_tab_click_cb(lv_event_t *e);
void knob_panel_apply_tab(void);
void knob_value_label_cb(uint16_t id, uint16_t value, void *label);
void knob_deselect(void);

// Pan slider over 0..200, 100 the centre.
struct PanSlider {
    lv_obj_t *area, *knob, *fill;
    uint16_t id;
    int32_t track_x, track_w;   // relative to the parent
    int32_t origin, span;       // absolute screen x of the touch range
    int32_t knob_w;
    PanTouch touch;
    ParamSubHandle sub;
};

PanSlider *pan_slider_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t track_w, uint16_t id, int32_t origin,
                             int32_t span, int32_t knob_w, int32_t knob_h, int32_t knob_dy, int32_t track_h);
PanSlider *pan_slider_create_std(lv_obj_t *parent, int32_t x, int32_t y, int32_t track_w, uint16_t id,
                                 int32_t origin, int32_t span);
PanSlider *pan_slider_create_knob(lv_obj_t *parent, int32_t x, int32_t y, int32_t track_w, uint16_t id,
                                  int32_t origin, int32_t span, int32_t knob_w, int32_t knob_h, int32_t knob_dy);
PanSlider *pan_slider_create_centred(lv_obj_t *parent, int32_t x, int32_t y, int32_t track_w, uint16_t id,
                                     int32_t origin, int32_t span, int32_t knob_w, int32_t knob_h, int32_t knob_dy,
                                     int32_t track_h);
void pan_slider_set(PanSlider *s, int value);
void pan_slider_touch_cb(lv_event_t *e);
void pan_slider_param_cb(uint16_t id, uint16_t value, void *ctx);
int pan_slider_encoder_cb(void *ctx, int direction);

// Percent bar over 0..100.
struct PercentBar {
    lv_obj_t *area, *fill, *knob, *label;
    uint16_t id;
    int32_t track_x, track_w;
    ParamSubHandle sub;
};

PercentBar *percent_bar_create(lv_obj_t *parent, int32_t x, const char *caption, uint16_t id);
void percent_bar_set(PercentBar *b, int value);
void percent_bar_touch_cb(lv_event_t *e);
void percent_bar_param_cb(uint16_t id, uint16_t value, void *ctx);
