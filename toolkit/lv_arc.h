// The arc widget: a background arc (MAIN), an indicator arc (INDICATOR) over
// it and a knob (KNOB) at the indicator's end, with the names and meanings
// of LVGL 8.3. Angles are degrees, 0 at the right, growing clockwise; the
// rotation is added to every angle. The value (0..100 by default) moves the
// indicator's end; setting the indicator angles directly leaves the value.
//
// Difference from LVGL 8.3: the arc does not follow the pointer; it is a
// display (the busy indicator), not an input.
#pragma once

#include "toolkit/lv_obj.h"

typedef enum {
    LV_ARC_MODE_NORMAL,
    LV_ARC_MODE_SYMMETRICAL,
    LV_ARC_MODE_REVERSE,
} lv_arc_mode_t;

typedef struct {
    lv_obj_t obj;
    uint16_t rotation;
    uint16_t indic_angle_start;
    uint16_t indic_angle_end;
    uint16_t bg_angle_start;
    uint16_t bg_angle_end;
    int16_t value;
    int16_t min_value;
    int16_t max_value;
    uint16_t chg_rate;
    lv_arc_mode_t type : 2;
} lv_arc_t;

extern const lv_obj_class_t lv_arc_class;

lv_obj_t *lv_arc_create(lv_obj_t *parent);
void lv_arc_set_start_angle(lv_obj_t *obj, uint16_t start);
void lv_arc_set_end_angle(lv_obj_t *obj, uint16_t end);
// The indicator's angles.
void lv_arc_set_angles(lv_obj_t *obj, uint16_t start, uint16_t end);
void lv_arc_set_bg_start_angle(lv_obj_t *obj, uint16_t start);
void lv_arc_set_bg_end_angle(lv_obj_t *obj, uint16_t end);
void lv_arc_set_bg_angles(lv_obj_t *obj, uint16_t start, uint16_t end);
// Turns the whole arc by rotation degrees clockwise (any value; taken mod 360).
void lv_arc_set_rotation(lv_obj_t *obj, uint16_t rotation);
void lv_arc_set_mode(lv_obj_t *obj, lv_arc_mode_t type);
void lv_arc_set_value(lv_obj_t *obj, int16_t value);
void lv_arc_set_range(lv_obj_t *obj, int16_t min, int16_t max);
void lv_arc_set_change_rate(lv_obj_t *obj, uint16_t rate);
uint16_t lv_arc_get_angle_start(lv_obj_t *obj);
uint16_t lv_arc_get_angle_end(lv_obj_t *obj);
uint16_t lv_arc_get_bg_angle_start(lv_obj_t *obj);
uint16_t lv_arc_get_bg_angle_end(lv_obj_t *obj);
uint16_t lv_arc_get_rotation(lv_obj_t *obj);
int16_t lv_arc_get_value(const lv_obj_t *obj);
int16_t lv_arc_get_min_value(const lv_obj_t *obj);
int16_t lv_arc_get_max_value(const lv_obj_t *obj);
lv_arc_mode_t lv_arc_get_mode(const lv_obj_t *obj);
