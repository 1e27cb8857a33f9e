// The line widget: a polyline through points given relative to the
// object's top left, drawn with the MAIN part's line styles (width, colour,
// opacity, rounded ends), with the names and meanings of LVGL 8.3. The
// object is content-sized to its points by default.
#pragma once

#include "toolkit/lv_obj.h"

typedef struct {
    lv_obj_t obj;
    const lv_point_t *point_array;  // not copied: must stay alive
    uint16_t point_num;
    uint8_t y_inv : 1;              // y grows upwards from the object's bottom
} lv_line_t;

extern const lv_obj_class_t lv_line_class;

lv_obj_t *lv_line_create(lv_obj_t *parent);
// Uses points[0..point_num) without copying them.
void lv_line_set_points(lv_obj_t *obj, const lv_point_t points[], uint16_t point_num);
void lv_line_set_y_invert(lv_obj_t *obj, bool en);
bool lv_line_get_y_invert(const lv_obj_t *obj);
