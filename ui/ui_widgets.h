// Widget factories: every box, label, button and switch of the interface is
// a plain toolkit object or label styled here, never a ready-made widget look.
//
// Units: ui_titled_panel, ui_caption_box, ui_strip_section,
// ui_make_section_panel and ui_shift_children_down take design units and
// convert; every other factory takes pixels.
#pragma once

#include "toolkit/lvgl.h"
#include "ui/ui_font.h"
#include "ui/ui_palette.h"

// Button user flags.
#define UI_FLAG_HAS_SWITCH LV_OBJ_FLAG_USER_1  // the last child is a switch
#define UI_FLAG_FLAT LV_OBJ_FLAG_USER_2        // transparent body, no border, no shadow
#define UI_FLAG_RAISED LV_OBJ_FLAG_USER_3      // body 0x31C8 instead of 0x1904 under the switch look

// A button body and its label (the label may be NULL for some helpers).
struct UiButton {
    lv_obj_t *obj;
    lv_obj_t *label;
};

// Index into the body / text colour tables: 0 normal, 1 blue, 2 red,
// 3 green, 4 blue (as 1), 5 amber.
typedef int ButtonLook;
#define BUTTON_LOOK_COUNT 6

// Text alignment of ui_make_label (the toolkit's values).
#define UI_ALIGN_LEFT 1
#define UI_ALIGN_CENTER 2
#define UI_ALIGN_RIGHT 3

// ---- Boxes -------------------------------------------------------------
lv_obj_t *ui_make_box(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);
lv_obj_t *ui_make_panel(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);
// Design units. Returns the body.
lv_obj_t *ui_titled_panel(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, const char *title);
lv_obj_t *ui_caption_box(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, const char *caption);
static inline lv_obj_t *ui_caption_box_fwd(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h,
                                           const char *caption)
{
    return ui_caption_box(parent, x, y, w, h, caption);
}

// Title font of ui_strip_section; UI_SECTION_FONT_FIT fits each title.
#define UI_SECTION_FONT_FIT 10
extern FontSizeIndex ui_section_title_font;
// Design units; a section 64 units high. The body's user data is the header strip.
lv_obj_t *ui_strip_section(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, const char *title);
// Design units. Returns the inner box.
lv_obj_t *ui_make_section_panel(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, const char *caption,
                                lv_event_cb_t click_cb, void *user_data);
lv_obj_t *ui_make_field_box(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h,
                            const char *caption);
// Moves children first.. down by dy design units, keeping their x.
void ui_shift_children_down(lv_obj_t *parent, uint32_t first, int32_t dy);

// ---- Labels ------------------------------------------------------------
// Translated text, remapped colour; width <= 0 sizes the label to its text.
lv_obj_t *ui_make_label(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t width, const char *text,
                        FontSizeIndex font, ColorRgb color, int align);
// A one-line box holding a label: placement 1 left, 3 right, otherwise centred;
// a text wider than the box goes left. Returns the label.
lv_obj_t *ui_make_boxed_label(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t width, const char *text,
                              FontSizeIndex font, ColorRgb color, int placement);
// The text exactly as passed, the colour without remap, not clickable.
lv_obj_t *ui_make_plain_label(lv_obj_t *parent, const char *text, const lv_font_t *font, ColorRgb color);
static inline lv_obj_t *ui_make_raw_label(lv_obj_t *parent, const char *text, const lv_font_t *font, ColorRgb color)
{
    return ui_make_plain_label(parent, text, font, color);
}
void caption_label_style(lv_obj_t *label);
// The value box of faders and knobs: an empty centred label in accent colour.
lv_obj_t *ui_box_label_create(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h,
                              FontSizeIndex font);
lv_obj_t *ui_make_round_badge(lv_obj_t *parent, lv_coord_t cx, lv_coord_t cy, lv_coord_t diameter, ColorRgb fill,
                              const char *text, const lv_font_t *font, ColorRgb text_color);
// A 640-pixel card centred below the header. icon_text NULL draws a dot;
// status NULL leaves out the status pill.
lv_obj_t *ui_info_card(lv_obj_t *parent, lv_coord_t cx, lv_coord_t height, const char *icon_text, ColorRgb icon_color,
                       ColorRgb circle_color, const char *title, const char *status, ColorRgb status_color,
                       ColorRgb status_bg, const char *body);
// The last card's status pill and its dot, NULL once that card is deleted.
extern lv_obj_t *ui_info_card_pill;
extern lv_obj_t *ui_info_card_dot;

// ---- Buttons -----------------------------------------------------------
UiButton ui_make_button(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, const char *text,
                        FontSizeIndex font);
void ui_button_set_look(UiButton btn, ButtonLook look);
lv_obj_t *ui_make_flat_button(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h,
                              const char *text, FontSizeIndex font);
// Pressed look for obj; its next sibling (if it has one now) follows its press.
void ui_link_press_to_next(lv_obj_t *obj);
// Body / text colours of a look (cut without remap); look 0 outside 0..5.
ColorRgb ui_button_look_body(ButtonLook look);
ColorRgb ui_button_look_text(ButtonLook look);

// ---- Switches ----------------------------------------------------------
// A 44 x 24 track with an 18 x 18 knob, shown off. Neither is clickable.
lv_obj_t *ui_make_switch(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, ColorRgb on_color);
void switch_set_on(lv_obj_t *track, bool on);
lv_obj_t *button_to_switch(UiButton btn, ColorRgb on_color);
// 1 when done, 0 (nothing changed) when the button carries no switch.
int switch_button_refresh(UiButton btn, bool on);
lv_obj_t *button_add_switch_or_icon(UiButton btn, ColorRgb on_color, const char *icon_text);
lv_obj_t *button_to_inline_switch(UiButton btn, ColorRgb on_color, bool right_aligned);

// ---- Value labels ------------------------------------------------------
// Value-label callbacks (context, value, label) for faders and screens.
void label_value_cut_db(void *ctx, uint16_t level, lv_obj_t *label);
void label_gain_tenths(void *ctx, uint16_t value, lv_obj_t *label);
// CLICKED of the language buttons; the event's user data is the index.
void lang_button_click_cb(lv_event_t *e);
