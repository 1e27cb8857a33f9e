// The layout registry and the hook the layout pass calls.
#include "toolkit/lv_layout.h"

namespace {

struct Layout {
    lv_layout_update_cb_t cb;
    void *user_data;
};

// Layouts are registered once for the whole run (flex at first use).
constexpr uint32_t LAYOUT_MAX = 8;
Layout layouts[LAYOUT_MAX];
uint32_t layout_cnt = 0;

}  // namespace

uint32_t lv_layout_register(lv_layout_update_cb_t cb, void *user_data)
{
    if (layout_cnt >= LAYOUT_MAX) return 0;
    layouts[layout_cnt].cb = cb;
    layouts[layout_cnt].user_data = user_data;
    return ++layout_cnt;
}

void lv_obj_set_layout(lv_obj_t *obj, uint32_t layout)
{
    lv_obj_set_style_layout(obj, (uint16_t)layout, LV_PART_MAIN);
    lv_obj_mark_layout_as_dirty(obj);
}

bool lv_obj_is_layout_positioned(const lv_obj_t *obj)
{
    if (lv_obj_has_flag_any(obj, LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING)) return false;
    const lv_obj_t *parent = obj->parent;
    if (!parent) return false;
    uint16_t id = lv_obj_get_style_layout(parent, LV_PART_MAIN);
    return id > 0 && id <= layout_cnt;
}

void _lv_layout_apply(lv_obj_t *obj)
{
    if (obj->child_cnt == 0) return;
    uint16_t id = lv_obj_get_style_layout(obj, LV_PART_MAIN);
    if (id == 0 || id > layout_cnt) return;
    layouts[id - 1].cb(obj, layouts[id - 1].user_data);
}
