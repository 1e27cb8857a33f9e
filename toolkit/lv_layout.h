// Layouts: position the children of a container by a registered algorithm
// chosen with the container's layout style, with the names and meanings of
// LVGL 8.3. A child of such a container is "layout positioned" unless it is
// hidden, ignores layouts or floats; its own x/y styles are then not used.
#pragma once

#include "toolkit/lv_obj.h"

typedef void (*lv_layout_update_cb_t)(lv_obj_t *obj, void *user_data);

// Registers a layout; the id (from 1) is what the layout style holds.
uint32_t lv_layout_register(lv_layout_update_cb_t cb, void *user_data);
void lv_obj_set_layout(lv_obj_t *obj, uint32_t layout);
bool lv_obj_is_layout_positioned(const lv_obj_t *obj);

// Private: runs obj's layout over its children (the layout pass calls it).
void _lv_layout_apply(lv_obj_t *obj);
