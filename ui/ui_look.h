// Look helpers: colours and the few fixed looks applied to toolkit objects,
// and the design-space conversion on the current display.
//
// Which helpers remap: ui_set_bg_color, ui_set_bg_color_opaque and
// ui_set_border_if_colored pass the colour through palette_remap; the _raw
// helpers and ui_style_popup cut it as given.
#pragma once

#include "toolkit/lvgl.h"
#include "ui/ui_design.h"
#include "ui/ui_palette.h"

// Design units to pixels of the default display (sizes the same way).
lv_coord_t design_x(int32_t x);
lv_coord_t design_y(int32_t y);

// An RGB565 value as a toolkit colour.
static inline lv_color_t ui_c565(uint16_t v)
{
    lv_color_t c;
    c.full = v;
    return c;
}
// A ColorRgb cut to a toolkit colour, remapped or not.
static inline lv_color_t ui_color(ColorRgb c) { return ui_c565(rgb565(palette_remap(c))); }
static inline lv_color_t ui_color_raw(ColorRgb c) { return ui_c565(rgb565(c)); }

// Background (main part, default state), no gradient.
void ui_set_bg_color(lv_obj_t *obj, ColorRgb c, lv_opa_t opa);
void ui_set_bg_color_opaque(lv_obj_t *obj, ColorRgb c);
void ui_set_bg_color_raw(lv_obj_t *obj, ColorRgb c);
// Vertical gradient from top to bottom, opaque, no remap.
void ui_set_bg_gradient_raw(lv_obj_t *obj, ColorRgb top, ColorRgb bottom);
// A border in the remapped colour when c counts as coloured, else width 0.
void ui_set_border_if_colored(lv_obj_t *obj, lv_coord_t width, ColorRgb c, lv_opa_t opa);

// Title bar: background 0x426A with a 4-pixel accent bar along the top.
void style_title_bar(lv_obj_t *obj);
void ui_style_accent_bar(lv_obj_t *obj);
// Popup look of box (and label, when given): panel colour, radius 12, 1-pixel
// border. Pure green and pure red texts get the theme's green and red;
// any other colour is cut without remap.
void ui_style_popup(lv_obj_t *box, lv_obj_t *label, ColorRgb c);
