// The headphone level row: the "PHONE" caption, its value in dB and a level
// slider on the model's headphone level word. Used above the main strip and
// on the PHONES page.
#pragma once

#include <stdint.h>

#include "toolkit/lvgl.h"
#include "ui/ui_font.h"

// The row at (x, y) pixels, width wide; font is the caption's and value's
// FontSizeIndex. Returns the slider.
lv_obj_t *phones_level_row_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t width, FontSizeIndex font);
// The smaller variant: caption, 5-pixel slider and value on one line.
lv_obj_t *phones_level_row_compact(lv_obj_t *parent, int32_t x, int32_t y, int32_t width);
// The headphone level word (0 when the model has none).
uint16_t phones_level_param_id(void);
