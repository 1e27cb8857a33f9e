// The GUI toolkit API the system calls: our own implementation of a subset of
// LVGL 8.3 with the same names and documented meanings.
#pragma once

#include "toolkit/lv_types.h"
#include "toolkit/lv_font.h"
#include "toolkit/lv_symbol_def.h"
#include "toolkit/lv_fs.h"
#include "toolkit/lv_img_decoder.h"
#include "toolkit/lv_palette.h"
