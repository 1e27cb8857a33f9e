// The common drop-down look.
#include "screens/dropdown_style.h"

#include "ui/ui_font.h"
#include "ui/ui_look.h"

// Gives an LVGL drop-down its flat look and carries the same style over to the list that opens
// from it. The closed control is styled first, then the optional arrow, then the list, which LVGL
// keeps as a separate object and which therefore needs its own colours and padding. A null
// drop-down is ignored.
void dropdown_style(lv_obj_t *dd, lv_obj_t *arrow)
{
    if (!dd) return;
    lv_coord_t h = lv_obj_get_height(dd);
    // 28 pixels are kept for the line of text: a height of 40 gives 6 above and 6 below, while 28
    // or less gives 0, so the padding can't go negative.
    lv_coord_t pad_v = h > 28 ? (lv_coord_t)((h - 28) / 2) : 0;
    lv_obj_set_style_bg_color(dd, ui_c565(0x31C8), LV_PART_MAIN);
    lv_obj_set_style_bg_opa(dd, LV_OPA_COVER, LV_PART_MAIN);
    lv_obj_set_style_bg_color(dd, ui_c565(0x4A8B), LV_PART_MAIN | LV_STATE_PRESSED);
    lv_obj_set_style_text_color(dd, ui_c565(0xF7BF), LV_PART_MAIN);
    lv_obj_set_style_text_font(dd, font_for_size(4), LV_PART_MAIN);
    lv_obj_set_style_radius(dd, 8, LV_PART_MAIN);
    lv_obj_set_style_border_width(dd, 0, LV_PART_MAIN);
    lv_obj_set_style_pad_left(dd, 14, LV_PART_MAIN);
    lv_obj_set_style_pad_right(dd, 14, LV_PART_MAIN);
    lv_obj_set_style_pad_top(dd, pad_v, LV_PART_MAIN);
    lv_obj_set_style_pad_bottom(dd, pad_v, LV_PART_MAIN);
    if (arrow) {
        lv_obj_set_style_text_color(arrow, ui_c565(0xB5D8), LV_PART_MAIN);
        lv_obj_align(arrow, LV_ALIGN_RIGHT_MID, 0, 0);
    }

    lv_obj_t *list = lv_dropdown_get_list(dd);
    if (!list) return;
    lv_obj_set_style_bg_color(list, ui_c565(0x1904), LV_PART_MAIN);
    lv_obj_set_style_bg_opa(list, LV_OPA_COVER, LV_PART_MAIN);
    lv_obj_set_style_text_color(list, ui_c565(0xF7BF), LV_PART_MAIN);
    lv_obj_set_style_radius(list, 10, LV_PART_MAIN);
    lv_obj_set_style_border_width(list, 1, LV_PART_MAIN);
    lv_obj_set_style_border_color(list, ui_c565(0x424A), LV_PART_MAIN);
    lv_obj_set_style_pad_all(list, 12, LV_PART_MAIN);
    // LVGL marks the chosen option with CHECKED and the one being touched with PRESSED, hence two
    // sets of colours for the same part.
    lv_obj_set_style_bg_color(list, ui_c565(0x09C9), LV_PART_SELECTED | LV_STATE_CHECKED);
    lv_obj_set_style_bg_opa(list, LV_OPA_COVER, LV_PART_SELECTED | LV_STATE_CHECKED);
    lv_obj_set_style_text_color(list, ui_c565(0x059C), LV_PART_SELECTED | LV_STATE_CHECKED);
    lv_obj_set_style_bg_color(list, ui_c565(0x31C8), LV_PART_SELECTED | LV_STATE_PRESSED);
    lv_obj_set_style_bg_color(list, ui_c565(0x4A8B), LV_PART_SCROLLBAR);
}
