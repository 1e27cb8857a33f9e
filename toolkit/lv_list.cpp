// The list: classes for the list, its buttons and its text rows.
#include "toolkit/lv_list.h"
#include "toolkit/lv_flex.h"
#include "toolkit/lv_img.h"
#include "toolkit/lv_label.h"

// Builds a list out of ordinary objects: a flex column holding button rows and text rows. The
// classes add no event functions or instance fields, so behaviour comes from their base classes
// and from the flex settings made in the constructors. The create functions allocate the object,
// run its constructors and only then set text or children, so construction cannot overwrite those
// settings. A button does not store its text; it is looked up in the label child.
static void lv_list_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_list_btn_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);

const lv_obj_class_t lv_list_class = {
    &lv_obj_class,
    lv_list_constructor,
    nullptr,
    nullptr,
    nullptr,
    (lv_coord_t)((LV_DPI_DEF * 3) / 2),  // width_def
    (lv_coord_t)(LV_DPI_DEF * 2),        // height_def
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    sizeof(lv_obj_t),
};

const lv_obj_class_t lv_list_btn_class = {
    &lv_obj_class,
    lv_list_btn_constructor,
    nullptr,
    nullptr,
    nullptr,
    LV_PCT(100),
    LV_SIZE_CONTENT,
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_TRUE,
    sizeof(lv_obj_t),
};

// A label row: the label class with the list's width.
const lv_obj_class_t lv_list_text_class = {
    &lv_label_class,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    LV_PCT(100),
    LV_SIZE_CONTENT,
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    sizeof(lv_label_t),
};

lv_obj_t *lv_list_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(&lv_list_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

lv_obj_t *lv_list_add_text(lv_obj_t *list, const char *txt)
{
    lv_obj_t *obj = lv_obj_class_create_obj(&lv_list_text_class, list);
    lv_obj_class_init_obj(obj);
    // A null text would mean "refresh the current text" to the label, so it is turned into an
    // empty string.
    lv_label_set_text(obj, txt ? txt : "");
    lv_label_set_long_mode(obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
    return obj;
}

lv_obj_t *lv_list_add_btn(lv_obj_t *list, const void *icon, const char *txt)
{
    lv_obj_t *btn = lv_obj_class_create_obj(&lv_list_btn_class, list);
    lv_obj_class_init_obj(btn);
    // The icon is created before the label because the flex row places children in creation order.
    if (icon) {
        lv_obj_t *img = lv_img_create(btn);
        lv_img_set_src(img, icon);
    }
    if (txt) {
        lv_obj_t *label = lv_label_create(btn);
        lv_label_set_text(label, txt);
        lv_label_set_long_mode(label, LV_LABEL_LONG_SCROLL_CIRCULAR);
        // The label takes the width left over beside the icon.
        lv_obj_set_flex_grow(label, 1);
    }
    return btn;
}

const char *lv_list_get_btn_text(lv_obj_t *, lv_obj_t *btn)
{
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(btn); i++) {
        lv_obj_t *child = lv_obj_get_child(btn, (int32_t)i);
        // The class must match exactly, so an icon is passed over and the first plain label wins.
        // The result is the label's own buffer, not a copy.
        if (lv_obj_check_type(child, &lv_label_class)) return lv_label_get_text(child);
    }
    return "";
}

static void lv_list_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_obj_set_flex_flow(obj, LV_FLEX_FLOW_COLUMN);
}

static void lv_list_btn_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    // A button: clickable, not scrollable itself (a drag scrolls the list).
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    lv_obj_set_flex_flow(obj, LV_FLEX_FLOW_ROW);
    // Children are packed from the left and centred vertically in the row.
    lv_obj_set_flex_align(obj, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
}
