// The slider widget: a value in a range shown as a track (MAIN), a filled
// part (INDICATOR) and a knob (KNOB), changed by dragging, with the names
// and meanings of LVGL 8.3. It lies horizontally when it is at least as wide
// as it is high, else vertically (the minimum at the bottom).
//
// Differences from LVGL 8.3: there is no separate bar widget underneath,
// and only the normal mode (indicator from the minimum) is drawn.
#pragma once

#include "toolkit/lv_obj.h"
#include "toolkit/lv_anim.h"

typedef enum {
    LV_SLIDER_MODE_NORMAL,
    LV_SLIDER_MODE_SYMMETRICAL,
    LV_SLIDER_MODE_RANGE,
} lv_slider_mode_t;

typedef struct {
    lv_obj_t obj;
    int32_t cur_value;
    int32_t min_value;
    int32_t max_value;
    int32_t start_value;
    int32_t anim_from;      // the value drawn while animating towards cur_value
    int32_t anim_value;     // drawn value; equal to cur_value when not animating
    lv_area_t indic_area;   // last drawn, absolute
    lv_area_t knob_area;
    uint8_t mode : 2;
    uint8_t dragging : 1;
} lv_slider_t;

extern const lv_obj_class_t lv_slider_class;

lv_obj_t *lv_slider_create(lv_obj_t *parent);
// Sets the value (clamped to the range). With LV_ANIM_ON and an anim_time
// style the knob glides there; the value itself changes at once.
void lv_slider_set_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim);
void lv_slider_set_left_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim);
// Sets the range and clamps the value into it.
void lv_slider_set_range(lv_obj_t *obj, int32_t min, int32_t max);
void lv_slider_set_mode(lv_obj_t *obj, lv_slider_mode_t mode);
int32_t lv_slider_get_value(const lv_obj_t *obj);
int32_t lv_slider_get_left_value(const lv_obj_t *obj);
int32_t lv_slider_get_min_value(const lv_obj_t *obj);
int32_t lv_slider_get_max_value(const lv_obj_t *obj);
lv_slider_mode_t lv_slider_get_mode(lv_obj_t *obj);
// True while a pointer drags the knob.
bool lv_slider_is_dragged(const lv_obj_t *obj);
