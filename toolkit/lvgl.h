// The GUI toolkit API the system calls: our own implementation of a subset of
// LVGL 8.3 with the same names and documented meanings.
#pragma once

#include "toolkit/lv_types.h"
#include "toolkit/lv_font.h"
#include "toolkit/lv_symbol_def.h"
#include "toolkit/lv_fs.h"
#include "toolkit/lv_img_decoder.h"
#include "toolkit/lv_palette.h"

// Core, objects, drawing and widgets.
#include "toolkit/lv_core.h"
#include "toolkit/lv_timer.h"
#include "toolkit/lv_anim.h"
#include "toolkit/lv_style.h"
#include "toolkit/lv_obj.h"
#include "toolkit/lv_disp.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_draw.h"
#include "toolkit/lv_txt.h"
#include "toolkit/lv_label.h"
#include "toolkit/lv_img.h"
#include "toolkit/lv_layout.h"
#include "toolkit/lv_flex.h"
#include "toolkit/lv_obj_scroll.h"
#include "toolkit/lv_arc.h"
#include "toolkit/lv_slider.h"
#include "toolkit/lv_switch.h"
#include "toolkit/lv_line.h"
#include "toolkit/lv_list.h"
#include "toolkit/lv_dropdown.h"
#include "toolkit/lv_textarea.h"
#include "toolkit/lv_keyboard.h"
