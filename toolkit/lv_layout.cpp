// Layout membership of children.
#include "toolkit/lv_layout.h"

// Choosing a layout is a MAIN-part style write plus a dirty mark; a child's membership is computed
// on demand from its flags and its parent's layout style.
void lv_obj_set_layout(lv_obj_t *obj, uint32_t layout)
{
    lv_obj_set_style_layout(obj, (uint16_t)layout, LV_PART_MAIN);
    lv_obj_mark_layout_as_dirty(obj);
}

bool lv_obj_is_layout_positioned(const lv_obj_t *obj)
{
    if (lv_obj_has_flag_any(obj, LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING)) return false;
    const lv_obj_t *parent = obj->parent;
    return parent && lv_obj_get_style_layout(parent, LV_PART_MAIN) != 0;
}
