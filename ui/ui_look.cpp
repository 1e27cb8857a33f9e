// Look helpers.
#include "ui/ui_look.h"

// Applies colours and fixed looks to toolkit objects as local styles, and scales design
// coordinates to the default display. Theme constants are already RGB565 and go straight through
// ui_c565, while 24-bit colours are cut first, with or without the remap. The functions keep no
// state of their own, so a later call on the same object overwrites the properties it sets and
// leaves the others as they were.
lv_coord_t design_x(int32_t x) { return design_x_for(x, lv_disp_get_hor_res(NULL)); }
lv_coord_t design_y(int32_t y) { return design_y_for(y, lv_disp_get_ver_res(NULL)); }

void ui_set_bg_color(lv_obj_t *obj, ColorRgb c, lv_opa_t opa)
{
    lv_obj_set_style_bg_color(obj, ui_color(c), 0);
    lv_obj_set_style_bg_opa(obj, opa, 0);
    // A gradient left by ui_set_bg_gradient_raw would still show unless its direction is reset
    // here.
    lv_obj_set_style_bg_grad_dir(obj, LV_GRAD_DIR_NONE, 0);
}

void ui_set_bg_color_opaque(lv_obj_t *obj, ColorRgb c) { ui_set_bg_color(obj, c, LV_OPA_COVER); }

void ui_set_bg_color_raw(lv_obj_t *obj, ColorRgb c)
{
    lv_obj_set_style_bg_color(obj, ui_color_raw(c), 0);
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_grad_dir(obj, LV_GRAD_DIR_NONE, 0);
}

void ui_set_bg_gradient_raw(lv_obj_t *obj, ColorRgb top, ColorRgb bottom)
{
    lv_obj_set_style_bg_color(obj, ui_color_raw(top), 0);
    lv_obj_set_style_bg_grad_color(obj, ui_color_raw(bottom), 0);
    lv_obj_set_style_bg_grad_dir(obj, LV_GRAD_DIR_VER, 0);
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, 0);
}

void ui_set_border_if_colored(lv_obj_t *obj, lv_coord_t width, ColorRgb c, lv_opa_t opa)
{
    // The test uses the colour before the remap: 0x808080 has no spread and loses its border,
    // while 0x300000 passes and is then drawn in the grey 0x0B0C0E.
    if (!palette_is_colored(c)) {
        lv_obj_set_style_border_width(obj, 0, 0);
        return;
    }
    lv_obj_set_style_border_width(obj, width, 0);
    lv_obj_set_style_border_color(obj, ui_color(c), 0);
    lv_obj_set_style_border_opa(obj, opa, 0);
}

// Call once per object, since each call adds another bar child. The bar's size is fixed here: an
// 800-pixel object gets a bar 784 wide, and a later resize leaves it so.
void style_title_bar(lv_obj_t *obj)
{
    lv_obj_set_style_bg_color(obj, ui_c565(UI_RGB_TITLE_BAR), 0);
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(obj, 0, 0);
    lv_obj_update_layout(obj);  // the bar's width follows the object's
    lv_obj_t *bar = lv_obj_create(obj);
    lv_obj_clear_flag(bar, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(bar, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_pos(bar, 8, 0);
    lv_obj_set_size(bar, (lv_coord_t)(lv_obj_get_width(obj) - 16), 4);
    lv_obj_set_style_bg_color(bar, ui_c565(UI_RGB_ACCENT), 0);
    lv_obj_set_style_bg_opa(bar, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(bar, 2, 0);
}

void ui_style_accent_bar(lv_obj_t *obj)
{
    lv_obj_set_style_bg_color(obj, ui_c565(UI_RGB_ACCENT), 0);
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(obj, 2, 0);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICKABLE);
}

void ui_style_popup(lv_obj_t *box, lv_obj_t *label, ColorRgb c)
{
    lv_obj_set_style_bg_color(box, ui_c565(UI_RGB_PANEL), 0);
    lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(box, 12, 0);
    lv_obj_set_style_border_width(box, 1, 0);
    lv_obj_set_style_border_color(box, ui_c565(UI_RGB_BORDER), 0);
    lv_obj_set_style_border_opa(box, LV_OPA_COVER, 0);
    lv_obj_set_style_shadow_width(box, 0, 0);
    if (!label) return;
    // Just the two exact values are swapped; 0x00FE00 is cut as it stands, giving 0x07E0.
    uint16_t text = c == 0x00FF00 ? (uint16_t)UI_RGB_POPUP_GREEN : c == 0xFF0000 ? (uint16_t)UI_RGB_POPUP_RED : rgb565(c);
    lv_obj_set_style_text_color(label, ui_c565(text), 0);
}
