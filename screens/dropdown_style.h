// The common drop-down look of the setup, media and GEQ INSERT pages.
#pragma once

#include "toolkit/lvgl.h"

// Styles a drop-down, its open list and, when given, its arrow label (a
// label the page placed inside the drop-down). The top and bottom padding
// centre one line of text in the drop-down's height, so set the size first.
void dropdown_style(lv_obj_t *dropdown, lv_obj_t *arrow);
