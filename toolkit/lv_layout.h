// Layouts: whether a child is placed by its parent's layout, and choosing a
// container's layout, with the names and meanings of LVGL 8.3 (the layouts
// themselves are registered with lv_layout_register). A child of a container
// with a layout is "layout positioned" unless it is hidden, ignores layouts
// or floats; its own x/y styles are then not used.
#pragma once

#include "toolkit/lv_obj.h"

void lv_obj_set_layout(lv_obj_t *obj, uint32_t layout);
bool lv_obj_is_layout_positioned(const lv_obj_t *obj);
