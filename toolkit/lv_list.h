// The list widget: a scrollable flex column of buttons (each a flex row
// holding a label, its text growing to fill the row) and text rows, with
// the names and meanings of LVGL 8.3. Labels inherit the text styles of
// their button and the list.
#pragma once

#include "toolkit/lv_obj.h"

extern const lv_obj_class_t lv_list_class;
extern const lv_obj_class_t lv_list_btn_class;
extern const lv_obj_class_t lv_list_text_class;

lv_obj_t *lv_list_create(lv_obj_t *parent);
// A text row (a label taking the list's width).
lv_obj_t *lv_list_add_text(lv_obj_t *list, const char *txt);
// A button row with an optional icon (an image source: a symbol text or a
// path) and an optional text.
lv_obj_t *lv_list_add_btn(lv_obj_t *list, const void *icon, const char *txt);
// The text of a button made by lv_list_add_btn ("" when it has none).
const char *lv_list_get_btn_text(lv_obj_t *list, lv_obj_t *btn);
