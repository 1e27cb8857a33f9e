// The switch widget: an on/off control shown as a track (MAIN), the track
// when on (INDICATOR, drawn in the CHECKED state's styles) and a knob (KNOB)
// at the left or the right end, with the names and meanings of LVGL 8.3.
// A click toggles LV_STATE_CHECKED and sends VALUE_CHANGED; setting the
// state from code sends nothing. The knob jumps without animation.
#pragma once

#include "toolkit/lv_obj.h"

typedef struct {
    lv_obj_t obj;
} lv_switch_t;

extern const lv_obj_class_t lv_switch_class;

lv_obj_t *lv_switch_create(lv_obj_t *parent);
