// Widget factories.
#include "ui/ui_widgets.h"

#include <string.h>

#include "ui/ui_lang.h"
#include "ui/ui_look.h"
#include "ui/ui_text.h"

// Builds panels, labels, buttons and switches from bare LVGL objects, with most boxes starting in
// ui_make_box. State lives in the objects themselves: user data holds a switch's on colour or a
// section's header, user flags tell switch_button_refresh how to repaint a button, and child order
// tells where the switch and its knob are. A button is made first, then converted by one of the
// switch helpers, and from then on is repainted through switch_button_refresh. State shared
// between calls is the one button style, the section title font, and the pill and dot of the
// latest info card that had a status.
FontSizeIndex ui_section_title_font = UI_SECTION_FONT_FIT;
lv_obj_t *ui_info_card_pill = nullptr;
lv_obj_t *ui_info_card_dot = nullptr;

namespace {

// Entry n of both tables belongs to look n, so a new look needs an entry in each and a higher
// BUTTON_LOOK_COUNT. An entry left out would be zero, which is black.
const ColorRgb look_body[BUTTON_LOOK_COUNT] = {0x353A41, 0x03B1E7, 0xE5484D, 0x3DBE6B, 0x03B1E7, 0xF2B53A};
const ColorRgb look_text[BUTTON_LOOK_COUNT] = {0xF5F7F9, 0x06121C, 0xFFFFFF, 0x05140B, 0x06121C, 0x1A1200};

// One style shared by every button, so a screen of many buttons allocates
// no style per button.
lv_style_t button_style;
bool button_style_ready;

// Fills the style on first use and then hands out the same pointer. LVGL objects keep a pointer to
// an added style rather than a copy, so it has to be static and outlive the buttons. Per-button
// colours go into local styles, which win over this one; changing the shared style would affect
// all buttons using it.
lv_style_t *shared_button_style()
{
    if (!button_style_ready) {
        lv_style_init(&button_style);
        lv_style_set_radius(&button_style, 6);
        lv_style_set_border_width(&button_style, 0);
        lv_style_set_bg_color(&button_style, ui_c565(UI_RGB_BUTTON));
        lv_style_set_bg_opa(&button_style, LV_OPA_COVER);
        button_style_ready = true;
    }
    return &button_style;
}

// Sets opacity along with colour, because a colour on a transparent body would not show. The side
// effect is that a call on a flat button makes its body visible again, so flat_body has to run
// afterwards.
void set_bg565(lv_obj_t *obj, uint16_t c, lv_style_selector_t sel = 0)
{
    lv_obj_set_style_bg_color(obj, ui_c565(c), sel);
    lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, sel);
}

// Measures without a wrap limit: LV_COORD_MAX keeps the text from being broken by width, so the
// result is the width of its longest line as written.
lv_coord_t text_width(const char *text, const lv_font_t *font)
{
    lv_point_t size;
    lv_txt_get_size(&size, text, font, 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    return size.x;
}

// Clears both states because a value set for LV_STATE_PRESSED wins over the default one while the
// finger is down; clearing only the default could let a body flash up on a press.
void flat_body(lv_obj_t *obj)
{
    const lv_style_selector_t states[2] = {LV_STATE_DEFAULT, LV_STATE_PRESSED};
    for (lv_style_selector_t sel : states) {
        lv_obj_set_style_bg_opa(obj, LV_OPA_TRANSP, sel);
        lv_obj_set_style_border_width(obj, 0, sel);
        lv_obj_set_style_shadow_width(obj, 0, sel);
    }
}

// Mirrors the press of one object onto the sibling passed as user data. Registered for PRESSED,
// RELEASED and PRESS_LOST, so anything but PRESSED means the press is over. The sibling is a raw
// pointer and must live as long as the object carrying this callback.
void press_follow_cb(lv_event_t *e)
{
    lv_obj_t *sibling = (lv_obj_t *)lv_event_get_user_data(e);
    if (lv_event_get_code(e) == LV_EVENT_PRESSED)
        lv_obj_add_state(sibling, LV_STATE_PRESSED);
    else
        lv_obj_clear_state(sibling, LV_STATE_PRESSED);
}

// The media page recolours the last card's pill and dot; once the card is
// gone they must not be reached any more.
lv_obj_t *info_card_owner;  // the card whose pill and dot are remembered

void info_card_delete_cb(lv_event_t *e)
{
    // When card B is built before card A is deleted, the globals already point into B; A's
    // deletion must then leave them alone.
    if (lv_event_get_target(e) != info_card_owner) return;  // a newer card took over
    info_card_owner = nullptr;
    ui_info_card_pill = nullptr;
    ui_info_card_dot = nullptr;
}

// Here x and y are the top left corner of the bounding square, whereas ui_make_round_badge takes
// the centre.
lv_obj_t *circle(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t d, ColorRgb fill)
{
    lv_obj_t *c = ui_make_box(parent, x, y, d, d);
    lv_obj_set_style_radius(c, LV_RADIUS_CIRCLE, 0);
    set_bg565(c, rgb565(fill));
    return c;
}

}  // namespace

// ---- Boxes -------------------------------------------------------------

lv_obj_t *ui_make_box(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    lv_obj_t *obj = lv_obj_create(parent);
    // Plain LVGL objects are clickable by default and would swallow presses. With the flag cleared
    // a press goes on to a clickable object beneath or to the parent, which lets a button react
    // when its switch is touched. Factories that want clicks add the flag back.
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_pos(obj, x, y);
    lv_obj_set_size(obj, w, h);
    return obj;
}

lv_obj_t *ui_make_panel(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    lv_obj_t *obj = ui_make_box(parent, x, y, w, h);
    set_bg565(obj, UI_RGB_PANEL);
    lv_obj_set_style_radius(obj, 12, 0);
    return obj;
}

// The strip and the title are children of parent, not of the returned body, and lie over it
// because they are created later. Hiding, moving or deleting the body alone therefore leaves them
// behind. Offsets are added before conversion, so the 1 unit inset scales with the design.
lv_obj_t *ui_titled_panel(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, const char *title)
{
    lv_obj_t *body = ui_make_box(parent, design_x(x), design_y(y), design_x(w), design_y(h));
    ui_set_bg_color_opaque(body, 0x393C41);
    lv_obj_set_style_radius(body, 4, 0);
    lv_obj_t *strip = ui_make_box(parent, design_x(x + 1), design_y(y + 1), design_x(w - 2), design_y(22));
    ui_set_bg_color_opaque(strip, 0x393C41);
    ui_make_boxed_label(parent, design_x(x), design_y(y + 1), design_x(w), title, 3, 0xFFFFFF, 2);
    return body;
}

// The caption is a sibling drawn over the box, so children put into the box later do not share a
// parent with it.
lv_obj_t *ui_caption_box(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, const char *caption)
{
    lv_obj_t *box = ui_make_box(parent, design_x(x), design_y(y), design_x(w), design_y(h));
    set_bg565(box, UI_RGB_PANEL);
    lv_obj_set_style_radius(box, 8, 0);
    ui_make_label(parent, design_x(x + 12), design_y(y + 8), design_x(w - 24), caption, 2, 0xB3B9C0, UI_ALIGN_LEFT);
    return box;
}

lv_obj_t *ui_strip_section(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, const char *title)
{
    lv_obj_t *body = ui_make_box(parent, design_x(x), design_y(y), design_x(w), design_y(64));
    ui_set_bg_color_opaque(body, 0x393C41);
    lv_obj_set_style_radius(body, 4, 0);
    lv_obj_t *header = ui_make_box(parent, design_x(x + 1), design_y(y + 1), design_x(w - 2), design_y(22));
    ui_set_bg_color_opaque(header, 0x52595A);
    // The header is a sibling of the body, so this link is how a caller gets from the returned
    // body to the strip, for example to recolour it. The slot is taken; storing other user data on
    // the body loses the link.
    lv_obj_set_user_data(body, header);

    // Read at the time of the call, so changing the global affects only sections built afterwards.
    // The FIT value is a marker and not a font size; it has to be replaced before font_for_size
    // sees it below.
    FontSizeIndex font = ui_section_title_font;
    if (font == UI_SECTION_FONT_FIT) font = font_fit_size(title, (lv_coord_t)(design_x(w) - 2), 3);
    // Smaller fonts are lowered to stay centred in a header made for 16 px.
    lv_coord_t drop = (lv_coord_t)((lv_font_get_line_height(font_for_size(3)) -
                                    lv_font_get_line_height(font_for_size(font))) / 2);
    ui_make_boxed_label(parent, design_x(x), (lv_coord_t)(design_y(y + 1) + drop), design_x(w), title, font, 0xFFFFFF,
                        2);
    return body;
}

// Outer, caption and inner are siblings in parent. The inner box is not clickable, so a press on
// it reaches outer beneath and click_cb covers the whole panel; clickable content placed inside
// takes its own presses. Without click_cb the panel stays passive.
lv_obj_t *ui_make_section_panel(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, const char *caption,
                                lv_event_cb_t click_cb, void *user_data)
{
    lv_obj_t *outer = ui_make_box(parent, design_x(x), design_y(y), design_x(w), design_y(h));
    set_bg565(outer, UI_RGB_PANEL);
    lv_obj_set_style_radius(outer, 8, 0);
    if (click_cb) {
        lv_obj_add_flag(outer, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(outer, click_cb, LV_EVENT_CLICKED, user_data);
        ui_link_press_to_next(outer);
    }
    ui_make_label(parent, design_x(x + 16), design_y(y + 17), design_x(w - 100), caption, 2, 0xB3B9C0, UI_ALIGN_LEFT);
    // The inner box leaves 54 units above it and 16 on the other sides: with h = 200 it is 130
    // high and ends at 54 + 130 = 184. h must be above 70 and w above 32 for any area to remain.
    lv_obj_t *inner = ui_make_box(parent, design_x(x + 16), design_y(y + 54), design_x(w - 32), design_y(h - 70));
    set_bg565(inner, UI_RGB_FIELD);
    lv_obj_set_style_radius(inner, 4, 0);
    // Without clipping, content reaching the edges would paint over the rounded corners.
    lv_obj_set_style_clip_corner(inner, true, 0);
    return inner;
}

lv_obj_t *ui_make_field_box(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h,
                            const char *caption)
{
    lv_obj_t *box = ui_make_box(parent, x, y, w, h);
    set_bg565(box, UI_RGB_FIELD);
    lv_obj_set_style_border_width(box, 1, 0);
    lv_obj_set_style_border_color(box, ui_c565(UI_RGB_BORDER), 0);
    lv_obj_set_style_border_opa(box, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(box, 8, 0);
    // Centres a 28 px row: h = 48 puts the label at y = 10. A null or empty caption creates no
    // label at all, so the box then has no children.
    if (caption && caption[0])
        ui_make_label(box, 10, (lv_coord_t)((h - 28) / 2), (lv_coord_t)(w - 20), caption, 4, 0xF5F7F9, UI_ALIGN_LEFT);
    return box;
}

// Adds the converted distance to the y stored in each child's style, which is valid even before a
// layout pass. For an aligned child that value is its offset from the alignment point, so it moves
// by the same amount. A first at or beyond the child count moves nothing.
void ui_shift_children_down(lv_obj_t *parent, uint32_t first, int32_t dy)
{
    lv_coord_t px = design_y(dy);
    uint32_t n = lv_obj_get_child_cnt(parent);
    for (uint32_t i = first; i < n; i++) {
        lv_obj_t *child = lv_obj_get_child(parent, (int32_t)i);
        lv_obj_set_y(child, (lv_coord_t)(lv_obj_get_style_y(child, LV_PART_MAIN) + px));
    }
}

// ---- Labels ------------------------------------------------------------

lv_obj_t *ui_make_label(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t width, const char *text,
                        FontSizeIndex font, ColorRgb color, int align)
{
    lv_obj_t *label = lv_label_create(parent);
    lv_obj_set_style_text_font(label, font_for_size(font), 0);
    lv_obj_set_style_text_color(label, ui_color(color), 0);
    lv_obj_set_style_text_align(label, (lv_text_align_t)align, 0);
    // A set width is what gives the alignment room to act and makes long text wrap; otherwise the
    // label stays as wide as its text.
    if (width > 0) lv_obj_set_width(label, width);
    lv_obj_set_pos(label, x, y);
    lv_label_set_text(label, lang_translate(text ? text : ""));
    return label;
}

// The translated text is what gets measured, since its width can differ from the source text.
// Overlong text is put at the left so that its beginning stays visible and the excess is cut at
// the right edge, even when placement asks for right or centre. The box is the returned label's
// parent.
lv_obj_t *ui_make_boxed_label(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t width, const char *text,
                              FontSizeIndex font, ColorRgb color, int placement)
{
    const lv_font_t *f = font_for_size(font);
    const char *shown = lang_translate(text ? text : "");
    lv_obj_t *box = ui_make_box(parent, x, y, width, lv_font_get_line_height(f));
    lv_obj_t *label = lv_label_create(box);
    lv_obj_set_style_text_font(label, f, 0);
    lv_obj_set_style_text_color(label, ui_color(color), 0);
    lv_label_set_text(label, shown);
    if (placement == 1 || text_width(shown, f) > width)
        lv_obj_align(label, LV_ALIGN_LEFT_MID, 0, 0);
    else if (placement == 3)
        lv_obj_align(label, LV_ALIGN_RIGHT_MID, 0, 0);
    else
        lv_obj_align(label, LV_ALIGN_CENTER, 0, 0);
    return label;
}

// Takes a font pointer instead of a size index, so fonts outside the size table can be used, as
// ui_info_card does for its icon.
lv_obj_t *ui_make_plain_label(lv_obj_t *parent, const char *text, const lv_font_t *font, ColorRgb color)
{
    lv_obj_t *label = lv_label_create(parent);
    lv_obj_set_style_text_font(label, font, 0);
    lv_obj_set_style_text_color(label, ui_color_raw(color), 0);
    lv_obj_clear_flag(label, LV_OBJ_FLAG_CLICKABLE);
    lv_label_set_text(label, text ? text : "");
    return label;
}

// Turns a button's centred label into a small caption in the top left corner, leaving the lower
// part free for a switch or icon. The width is reset to the content so an earlier fixed width no
// longer applies.
void caption_label_style(lv_obj_t *label)
{
    lv_obj_set_style_text_font(label, font_for_size(2), 0);
    lv_obj_set_width(label, LV_SIZE_CONTENT);
    lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_LEFT, 0);
    lv_obj_align(label, LV_ALIGN_TOP_LEFT, 12, 7);
}

lv_obj_t *ui_box_label_create(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h,
                              FontSizeIndex font)
{
    lv_obj_t *box = ui_make_box(parent, x, y, w, h);
    set_bg565(box, UI_RGB_SCREEN_BG);
    lv_obj_set_style_radius(box, 4, 0);
    lv_obj_t *label = lv_label_create(box);
    lv_obj_set_style_text_font(label, font_for_size(font), 0);
    lv_obj_set_style_text_color(label, ui_c565(UI_RGB_ACCENT), 0);
    lv_label_set_text(label, "");
    // The centre alignment is kept by the object, so the label stays centred when its text later
    // changes length. Callers get the label; the box is its parent.
    lv_obj_center(label);
    return label;
}

lv_obj_t *ui_make_round_badge(lv_obj_t *parent, lv_coord_t cx, lv_coord_t cy, lv_coord_t diameter, ColorRgb fill,
                              const char *text, const lv_font_t *font, ColorRgb text_color)
{
    // Converts the centre into a top left corner; the half is rounded down, so cx = 100 with
    // diameter 45 gives x = 78. The disc can be reached as the parent of the returned label.
    lv_obj_t *disc =
        circle(parent, (lv_coord_t)(cx - diameter / 2), (lv_coord_t)(cy - diameter / 2), diameter, fill);
    lv_obj_t *label = ui_make_raw_label(disc, text, font, text_color);
    lv_obj_center(label);
    return label;
}

lv_obj_t *ui_info_card(lv_obj_t *parent, lv_coord_t cx, lv_coord_t height, const char *icon_text, ColorRgb icon_color,
                       ColorRgb circle_color, const char *title, const char *status, ColorRgb status_color,
                       ColorRgb status_bg, const char *body)
{
    int32_t ver = lv_disp_get_ver_res(NULL);
    // Centres the card in the area below y = 121. On a display 1000 px high the area is 879 * 875
    // / 879 = 875, and a card of height 475 lands at 121 + (875 - 475) / 2 = 321. The
    // multiplication must come first, as 875 / 879 alone is 0 in integers.
    lv_coord_t y = (lv_coord_t)(121 + ((ver - 121) * 875 / 879 - height) / 2);
    lv_obj_t *card = ui_make_box(parent, (lv_coord_t)(cx - 320), y, 640, height);
    set_bg565(card, UI_RGB_PANEL);
    lv_obj_set_style_radius(card, 16, 0);

    // The fixed positions in the card assume its width of 640: (640 - 112) / 2 = 264 here, and
    // (640 - 180) / 2 = 230 for the pill. A change of the card width means changing them together.
    lv_obj_t *disc = circle(card, 264, 36, 112, circle_color);
    if (icon_text) {
        lv_obj_t *icon = ui_make_raw_label(disc, icon_text, &lv_font_builtin_36, icon_color);
        lv_obj_center(icon);
    } else {
        lv_obj_t *dot = circle(disc, 0, 0, 40, icon_color);
        lv_obj_center(dot);
    }
    ui_make_label(card, 0, 168, 640, title, 6, 0xF5F7F9, UI_ALIGN_CENTER);

    // Without a pill the body text moves up to 216, into the space the pill would take. Such a
    // card also leaves the remembered pill and dot of an earlier card untouched.
    lv_coord_t body_y = 216;
    if (status) {
        lv_obj_t *pill = ui_make_box(card, 230, 212, 180, 36);
        lv_obj_set_style_radius(pill, 18, 0);
        set_bg565(pill, rgb565(status_bg));
        lv_obj_t *dot = circle(pill, 18, 13, 10, status_color);
        ui_make_label(pill, 38, 8, 130, status, 3, status_color, UI_ALIGN_LEFT);
        ui_info_card_pill = pill;
        ui_info_card_dot = dot;
        // Set together with the two globals, so that the delete callback clears them only for the
        // card they belong to.
        info_card_owner = card;
        lv_obj_add_event_cb(card, info_card_delete_cb, LV_EVENT_DELETE, NULL);
        body_y = 266;
    }
    lv_obj_t *text = ui_make_label(card, 48, body_y, 544, body, 3, 0xB3B9C0, UI_ALIGN_CENTER);
    lv_label_set_long_mode(text, LV_LABEL_LONG_WRAP);
    return card;
}

// ---- Buttons -----------------------------------------------------------

UiButton ui_make_button(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, const char *text,
                        FontSizeIndex font)
{
    UiButton btn;
    btn.obj = lv_obj_create(parent);
    lv_obj_add_flag(btn.obj, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(btn.obj, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_add_style(btn.obj, shared_button_style(), 0);
    // A local style for the pressed state, so it also shows when a look has replaced the default
    // body colour.
    lv_obj_set_style_bg_color(btn.obj, ui_c565(UI_RGB_BUTTON_PRESSED), LV_STATE_PRESSED);
    lv_obj_set_pos(btn.obj, x, y);
    lv_obj_set_size(btn.obj, w, h);
    btn.label = lv_label_create(btn.obj);
    lv_obj_set_style_text_font(btn.label, font_for_size(font), 0);
    lv_obj_set_style_text_color(btn.label, ui_c565(UI_RGB_TEXT), 0);
    lv_label_set_text(btn.label, lang_translate(text ? text : ""));
    lv_obj_center(btn.label);
    return btn;
}

ColorRgb ui_button_look_body(ButtonLook look)
{
    // ButtonLook is a plain int, so the range is checked before indexing: -1 and 6 both give entry
    // 0.
    return look_body[look >= 0 && look < BUTTON_LOOK_COUNT ? look : 0];
}

ColorRgb ui_button_look_text(ButtonLook look)
{
    return look_text[look >= 0 && look < BUTTON_LOOK_COUNT ? look : 0];
}

void ui_button_set_look(UiButton btn, ButtonLook look)
{
    ui_set_bg_color_raw(btn.obj, ui_button_look_body(look));
    if (btn.label) lv_obj_set_style_text_color(btn.label, ui_color_raw(ui_button_look_text(look)), 0);
}

lv_obj_t *ui_make_flat_button(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h,
                              const char *text, FontSizeIndex font)
{
    lv_obj_t *obj = ui_make_box(parent, x, y, w, h);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    set_bg565(obj, UI_RGB_BUTTON);
    set_bg565(obj, UI_RGB_BUTTON_PRESSED, LV_STATE_PRESSED);
    lv_obj_set_style_border_width(obj, 0, 0);
    lv_obj_set_style_radius(obj, 8, 0);
    lv_obj_t *label = lv_label_create(obj);
    lv_obj_set_style_text_font(label, font_for_size(font), 0);
    lv_obj_set_style_text_color(label, ui_c565(UI_RGB_TEXT), 0);
    lv_label_set_text(label, lang_translate(text ? text : ""));
    lv_obj_center(label);
    return obj;
}

// The object gets its pressed look in any case; the link to a sibling is made only if one already
// exists. The sibling is looked up once, so create it directly after obj and before this call;
// later reordering does not change the link.
void ui_link_press_to_next(lv_obj_t *obj)
{
    lv_obj_set_style_bg_color(obj, ui_c565(0x1A66), LV_STATE_PRESSED);
    lv_obj_set_style_border_width(obj, 1, LV_STATE_PRESSED);
    lv_obj_set_style_border_color(obj, ui_c565(UI_RGB_ACCENT), LV_STATE_PRESSED);
    lv_obj_set_style_border_opa(obj, LV_OPA_COVER, LV_STATE_PRESSED);

    lv_obj_t *parent = lv_obj_get_parent(obj);
    if (!parent) return;
    // The index counts from 0: as the last of 3 children obj has index 2, next is 3, and there is
    // nothing to link.
    uint32_t next = lv_obj_get_index(obj) + 1;
    if (next >= lv_obj_get_child_cnt(parent)) return;
    lv_obj_t *sibling = lv_obj_get_child(parent, (int32_t)next);
    lv_obj_set_style_bg_color(sibling, ui_c565(UI_RGB_ACCENT), LV_STATE_PRESSED);
    lv_obj_add_event_cb(obj, press_follow_cb, LV_EVENT_PRESSED, sibling);
    lv_obj_add_event_cb(obj, press_follow_cb, LV_EVENT_RELEASED, sibling);
    lv_obj_add_event_cb(obj, press_follow_cb, LV_EVENT_PRESS_LOST, sibling);
}

// ---- Switches ----------------------------------------------------------

lv_obj_t *ui_make_switch(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, ColorRgb on_color)
{
    lv_obj_t *track = ui_make_box(parent, x, y, 44, 24);
    lv_obj_set_style_radius(track, LV_RADIUS_CIRCLE, 0);
    lv_obj_set_style_bg_opa(track, LV_OPA_COVER, 0);
    // The colour is packed into the pointer itself, so nothing has to be allocated or freed.
    // switch_set_on unpacks it again, therefore the track's user data must not be used for
    // anything else.
    lv_obj_set_user_data(track, (void *)(uintptr_t)on_color);
    lv_obj_t *knob = ui_make_box(track, 3, 3, 18, 18);
    lv_obj_set_style_radius(knob, LV_RADIUS_CIRCLE, 0);
    lv_obj_set_style_bg_opa(knob, LV_OPA_COVER, 0);
    switch_set_on(track, false);
    return track;
}

// Relies on the layout made by ui_make_switch: the knob is child 0 and the on colour is in the
// user data. It only repaints; the on state is not stored, so the caller has to keep it.
void switch_set_on(lv_obj_t *track, bool on)
{
    lv_obj_t *knob = lv_obj_get_child(track, 0);
    ColorRgb on_color = (ColorRgb)(uintptr_t)lv_obj_get_user_data(track);
    lv_obj_set_style_bg_color(track, on ? ui_color_raw(on_color) : ui_c565(UI_RGB_SWITCH_TRACK_OFF), 0);
    if (!knob) return;
    lv_obj_set_style_bg_color(knob, ui_c565(on ? UI_RGB_SWITCH_KNOB_ON : UI_RGB_SWITCH_KNOB_OFF), 0);
    // Keeps a 3 px gap on either side: 44 - 18 - 3 = 23 when on.
    lv_obj_set_x(knob, on ? 23 : 3);
}

// The switch is appended as the last child, which is where switch_button_refresh looks for it. A
// child added to the button afterwards would be taken for the track.
lv_obj_t *button_to_switch(UiButton btn, ColorRgb on_color)
{
    lv_obj_add_flag(btn.obj, UI_FLAG_HAS_SWITCH);
    if (btn.label) caption_label_style(btn.label);
    // Sizes are only computed by a layout pass; without it the width and height of a fresh button
    // would not yet be right.
    lv_obj_update_layout(btn.obj);
    lv_coord_t w = lv_obj_get_width(btn.obj);
    lv_coord_t h = lv_obj_get_height(btn.obj);
    // The 24 px track ends 3 px above h on low buttons and 14 px above it on taller ones: h = 60
    // gives y = 33, h = 80 gives y = 42.
    lv_coord_t y = (lv_coord_t)(h <= 60 ? h - 27 : h - 38);
    return ui_make_switch(btn.obj, (lv_coord_t)((w - 44) / 2), y, on_color);
}

// Repaints body, caption and switch from the button's flags, so RAISED and FLAT must be set before
// the call. The flat step comes after set_bg565, which has just made the body opaque again.
int switch_button_refresh(UiButton btn, bool on)
{
    if (!lv_obj_has_flag(btn.obj, UI_FLAG_HAS_SWITCH)) return 0;
    ui_button_set_look(btn, 0);
    set_bg565(btn.obj, lv_obj_has_flag(btn.obj, UI_FLAG_RAISED) ? UI_RGB_BUTTON : UI_RGB_PANEL);
    if (lv_obj_has_flag(btn.obj, UI_FLAG_FLAT)) flat_body(btn.obj);
    if (btn.label) lv_obj_set_style_text_color(btn.label, ui_c565(UI_RGB_CAPTION), 0);
    uint32_t n = lv_obj_get_child_cnt(btn.obj);
    if (n > 0) switch_set_on(lv_obj_get_child(btn.obj, (int32_t)n - 1), on);
    return 1;
}

lv_obj_t *button_add_switch_or_icon(UiButton btn, ColorRgb on_color, const char *icon_text)
{
    // Set before the switch is made, because switch_button_refresh below reads it to choose the
    // body colour. In the icon case HAS_SWITCH is not set, so later refresh calls return 0 and
    // leave the icon alone.
    lv_obj_add_flag(btn.obj, UI_FLAG_RAISED);
    if (!icon_text) {
        lv_obj_t *sw = button_to_switch(btn, on_color);
        switch_button_refresh(btn, false);
        return sw;
    }
    set_bg565(btn.obj, UI_RGB_BUTTON);
    if (btn.label) {
        caption_label_style(btn.label);
        lv_obj_set_style_text_color(btn.label, ui_c565(UI_RGB_CAPTION), 0);
    }
    lv_obj_update_layout(btn.obj);
    // Uses the same 60 px limit as button_to_switch, so icons sit close to the bottom edge on low
    // buttons and higher on tall ones.
    lv_coord_t up = lv_obj_get_height(btn.obj) > 60 ? 13 : 3;
    lv_obj_t *icon = lv_label_create(btn.obj);
    lv_obj_set_style_text_font(icon, &lv_font_builtin_20, 0);  // carries the symbol glyphs
    lv_obj_set_style_text_color(icon, ui_c565(UI_RGB_TEXT), 0);
    lv_label_set_text(icon, icon_text);
    lv_obj_align(icon, LV_ALIGN_BOTTOM_MID, 0, (lv_coord_t)-up);
    return icon;
}

lv_obj_t *button_to_inline_switch(UiButton btn, ColorRgb on_color, bool right_aligned)
{
    lv_obj_add_flag(btn.obj, UI_FLAG_HAS_SWITCH);
    // Remembered as a flag because each refresh paints an opaque body first and needs to know that
    // it must be cleared again.
    lv_obj_add_flag(btn.obj, UI_FLAG_FLAT);
    flat_body(btn.obj);
    if (btn.label) {
        lv_obj_set_style_text_font(btn.label, font_for_size(2), 0);
        lv_obj_set_style_text_color(btn.label, ui_c565(UI_RGB_CAPTION), 0);
        lv_obj_set_width(btn.label, LV_SIZE_CONTENT);
        lv_obj_align(btn.label, LV_ALIGN_LEFT_MID, 0, 0);
    }
    lv_obj_update_layout(btn.obj);
    lv_coord_t w = lv_obj_get_width(btn.obj);
    lv_coord_t h = lv_obj_get_height(btn.obj);
    // With w = 200 the switch goes to x = 156 at the right, beside the caption. Otherwise it is
    // centred at x = 78 and the caption is hidden, as the two would overlap on a narrow button.
    lv_coord_t x = (lv_coord_t)(w - 44);
    if (!right_aligned) {
        if (btn.label) lv_obj_add_flag(btn.label, LV_OBJ_FLAG_HIDDEN);
        x = (lv_coord_t)((w - 44) / 2);
    }
    lv_obj_t *sw = ui_make_switch(btn.obj, x, (lv_coord_t)((h - 24) / 2), on_color);
    switch_button_refresh(btn, false);
    return sw;
}

// ---- Value labels ------------------------------------------------------

void label_value_cut_db(void *, uint16_t level, lv_obj_t *label)
{
    char buf[16];
    // The mask comes before formatting, so 0xC123 is shown as level 0x0123.
    format_level_db(buf, sizeof buf, (uint16_t)(level & 0x3FFF));  // bits 14-15 are flags
    // Ends the text at the first d, which drops a dB unit and keeps what stands before it. Text
    // without a d is shown whole.
    char *d = strchr(buf, 'd');
    if (d) *d = '\0';
    lv_label_set_text(label, buf);
}

// Unlike the level above, the value is passed on with all 16 bits, so it must not carry flags.
void label_gain_tenths(void *, uint16_t value, lv_obj_t *label)
{
    char buf[16];
    format_gain_tenths(buf, sizeof buf, value);
    lv_label_set_text(label, buf);
}

void lang_button_click_cb(lv_event_t *e)
{
    int index = (int)(intptr_t)lv_event_get_user_data(e);
    // The index travels in the user data pointer, so index 0 arrives as NULL and is valid.
    // Pressing the active language does nothing, which avoids a needless switch.
    if (index != lang_current()) lang_select(index);
}
