// Gallery screens of the widgets: arc, slider, switch, line, list, drop-down,
// text area and keyboard, styled the way the system's screens style them.
#include "toolkit/lvgl.h"

#include <stdio.h>

#include <initializer_list>

namespace {

// Builds complete demo screens from hard-coded content, with no input from the caller and no event
// handlers. A screen function first gets a fresh, already loaded screen from new_screen, then
// places the widgets on it at fixed pixel positions. The helpers for slider, switch and drop-down
// create a widget, set its range or options, then its value, then the styles part by part, and
// hand it back for further changes. The special-keys screen builds on the keyboard screen and
// depends on the order in which that one creates its children.
lv_color_t raw565(uint16_t v)
{
    lv_color_t c;
    c.full = v;
    return c;
}

// A null parent is what makes the object a screen. It is loaded before it has content, so
// lv_scr_act() returns it from here on, which gallery_screen_special_keys relies on. Loading does
// not delete the screen shown before.
lv_obj_t *new_screen()
{
    lv_obj_t *scr = lv_obj_create(nullptr);
    lv_obj_set_style_bg_color(scr, lv_color_hex(0x15171A), 0);
    lv_obj_set_style_bg_opa(scr, LV_OPA_COVER, 0);
    // Without this, a child reaching past the edge would let the whole screen be dragged and show
    // scrollbars.
    lv_obj_clear_flag(scr, LV_OBJ_FLAG_SCROLLABLE);
    lv_scr_load(scr);
    return scr;
}

// The label keeps its own copy of text, so the caller's string need not outlive the call.
void caption(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, const char *text)
{
    lv_obj_t *l = lv_label_create(parent);
    lv_label_set_text(l, text);
    lv_obj_set_style_text_color(l, lv_color_hex(0xB0B4BA), 0);
    lv_obj_set_pos(l, x, y);
}

// The orientation follows from the size: wider than tall runs left to right, taller than wide runs
// bottom to top. The value v is in thousandths, so 420 on a 300 px track fills about 126 px. The
// color argument paints only the filled part; the rest of the track keeps a fixed tint.
lv_obj_t *slider(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, int32_t v, uint32_t color)
{
    lv_obj_t *s = lv_slider_create(parent);
    lv_obj_set_pos(s, x, y);
    lv_obj_set_size(s, w, h);
    // The range has to come before the value. A new slider runs from 0 to 100 and clamps, so 420
    // would otherwise be cut to 100.
    lv_slider_set_range(s, 0, 1000);
    lv_slider_set_value(s, v, LV_ANIM_OFF);
    // Widens the touch area by 10 px on each side, so a track 8 px high reacts over 28 px while
    // looking no thicker.
    lv_obj_set_ext_click_area(s, 10);
    // A style selector addresses one part at a time, so the round ends are set separately for
    // track, fill and knob.
    for (lv_part_t p : {LV_PART_MAIN, LV_PART_INDICATOR, LV_PART_KNOB})
        lv_obj_set_style_radius(s, LV_RADIUS_CIRCLE, p);
    lv_obj_set_style_bg_color(s, lv_color_hex(0xFF9A00), LV_PART_MAIN);
    // Opacity runs from 0 to 255: 51 is 20 %, and the 76 of the border about 30 %.
    lv_obj_set_style_bg_opa(s, 51, LV_PART_MAIN);
    lv_obj_set_style_border_width(s, 1, LV_PART_MAIN);
    lv_obj_set_style_border_color(s, lv_color_hex(0xD6DBDE), LV_PART_MAIN);
    lv_obj_set_style_border_opa(s, 76, LV_PART_MAIN);
    lv_obj_set_style_bg_color(s, lv_color_hex(color), LV_PART_INDICATOR);
    lv_obj_set_style_bg_opa(s, LV_OPA_COVER, LV_PART_INDICATOR);
    lv_obj_set_style_bg_color(s, lv_color_white(), LV_PART_KNOB);
    lv_obj_set_style_bg_opa(s, LV_OPA_COVER, LV_PART_KNOB);
    // The knob is as big as the track is thick, plus this padding on both sides: 8 + 2 * 4 = 16 px
    // on the 8 px sliders and 18 px on the 10 px ones.
    lv_obj_set_style_pad_all(s, 4, LV_PART_KNOB);
    return s;
}

// The underscore is needed because switch is a C++ keyword.
lv_obj_t *switch_(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, bool on)
{
    lv_obj_t *sw = lv_switch_create(parent);
    lv_obj_set_pos(sw, x, y);
    lv_obj_set_size(sw, 52, 30);
    lv_obj_set_style_radius(sw, LV_RADIUS_CIRCLE, LV_PART_MAIN);
    lv_obj_set_style_radius(sw, LV_RADIUS_CIRCLE, LV_PART_INDICATOR);
    lv_obj_set_style_radius(sw, LV_RADIUS_CIRCLE, LV_PART_KNOB);
    lv_obj_set_style_bg_color(sw, lv_color_hex(0x3A3F46), LV_PART_MAIN);
    lv_obj_set_style_bg_opa(sw, LV_OPA_COVER, LV_PART_MAIN);
    // The green is bound to the checked state, so changing the state alone recolours the switch.
    lv_obj_set_style_bg_color(sw, lv_color_hex(0x3DBE6B), LV_PART_INDICATOR | LV_STATE_CHECKED);
    lv_obj_set_style_bg_opa(sw, LV_OPA_COVER, LV_PART_INDICATOR | LV_STATE_CHECKED);
    lv_obj_set_style_bg_color(sw, lv_color_white(), LV_PART_KNOB);
    lv_obj_set_style_bg_opa(sw, LV_OPA_COVER, LV_PART_KNOB);
    // Negative padding shrinks the knob below the track height: 30 - 2 * 3 = 24 px, which leaves a
    // 3 px rim of track around it.
    lv_obj_set_style_pad_all(sw, -3, LV_PART_KNOB);
    if (on) lv_obj_add_state(sw, LV_STATE_CHECKED);
    return sw;
}

// The options are one string with a newline between entries, and sel counts them from 0. The
// options are copied by the widget.
lv_obj_t *dropdown(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, const char *opts, uint16_t sel)
{
    lv_obj_t *dd = lv_dropdown_create(parent);
    lv_obj_set_pos(dd, x, y);
    lv_obj_set_size(dd, 240, 56);
    lv_dropdown_set_options(dd, opts);
    // Comes after the options, because setting those puts the selection back to entry 0.
    lv_dropdown_set_selected(dd, sel);
    lv_obj_set_style_bg_color(dd, lv_color_hex(0x2A2E34), 0);
    lv_obj_set_style_bg_opa(dd, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(dd, lv_color_hex(0x3A4048), LV_STATE_PRESSED);
    lv_obj_set_style_radius(dd, 10, 0);
    lv_obj_set_style_text_color(dd, lv_color_white(), 0);
    lv_obj_set_style_text_font(dd, &lv_font_builtin_20, 0);
    // The arrow is drawn as the indicator part and does not take the font and colour given to the
    // main part.
    lv_obj_set_style_text_font(dd, &lv_font_builtin_20, LV_PART_INDICATOR);
    lv_obj_set_style_text_color(dd, lv_color_hex(0x9AA0A8), LV_PART_INDICATOR);
    lv_obj_set_style_pad_hor(dd, 14, 0);
    lv_obj_set_style_pad_ver(dd, 14, 0);
    // The pop-up list is an object of its own, not a child of the button, so nothing set on dd
    // reaches it and it needs its full set of styles here.
    lv_obj_t *list = lv_dropdown_get_list(dd);
    lv_obj_set_style_bg_color(list, lv_color_hex(0x23272C), 0);
    lv_obj_set_style_bg_opa(list, LV_OPA_COVER, 0);
    lv_obj_set_style_text_color(list, lv_color_white(), 0);
    lv_obj_set_style_text_font(list, &lv_font_builtin_20, 0);
    // All options are lines of one text, so the line spacing is what separates the rows.
    lv_obj_set_style_text_line_space(list, 16, 0);
    lv_obj_set_style_radius(list, 10, 0);
    lv_obj_set_style_border_width(list, 1, 0);
    lv_obj_set_style_border_color(list, lv_color_hex(0x4A5058), 0);
    lv_obj_set_style_pad_all(list, 12, 0);
    // Longer lists scroll inside this height. With 25 options the 24 gaps of 16 px alone make 384
    // px, so the scrollbar styled below comes into use.
    lv_obj_set_style_max_height(list, 260, 0);
    // Checked marks the option currently chosen, pressed the one under the finger. The two colours
    // tell them apart while the list is open.
    lv_obj_set_style_bg_color(list, lv_color_hex(0x03B1E7), LV_PART_SELECTED | LV_STATE_CHECKED);
    lv_obj_set_style_bg_opa(list, LV_OPA_COVER, LV_PART_SELECTED | LV_STATE_CHECKED);
    lv_obj_set_style_bg_color(list, lv_color_hex(0x3A4048), LV_PART_SELECTED | LV_STATE_PRESSED);
    lv_obj_set_style_bg_opa(list, LV_OPA_COVER, LV_PART_SELECTED | LV_STATE_PRESSED);
    lv_obj_set_style_width(list, 4, LV_PART_SCROLLBAR);
    lv_obj_set_style_radius(list, 2, LV_PART_SCROLLBAR);
    lv_obj_set_style_pad_right(list, 3, LV_PART_SCROLLBAR);
    lv_obj_set_style_pad_ver(list, 8, LV_PART_SCROLLBAR);
    lv_obj_set_style_bg_color(list, lv_color_hex(0x9AA0A8), LV_PART_SCROLLBAR);
    lv_obj_set_style_bg_opa(list, LV_OPA_COVER, LV_PART_SCROLLBAR);
    return dd;
}

// Fills a static buffer and returns it, so the pointer stays valid, but every call writes the same
// memory again. NONE is entry 0, which makes the index equal to the channel number: selecting 3
// shows CH 3.
const char *channel_options()
{
    static char buf[640];
    int n = snprintf(buf, sizeof buf, "NONE");
    // n is the length so far and the place where the next entry overwrites the terminator. The
    // loop keeps 16 bytes free, more than the longest entry of 6 characters plus its terminator.
    // The full text takes 4 + 9 * 5 + 15 * 6 = 139 characters, so all 24 channels fit in 640.
    for (int i = 1; i <= 24 && n < (int)sizeof buf - 16; i++) n += snprintf(buf + n, sizeof buf - n, "\nCH %d", i);
    return buf;
}

}  // namespace

void gallery_screen_controls()
{
    lv_obj_t *scr = new_screen();
    caption(scr, 20, 14, "arc (busy ring, rotated), sliders, switches, line");

    // The busy ring: background ring, a rounded quarter on it, no knob.
    for (int i = 0; i < 3; i++) {
        lv_obj_t *arc = lv_arc_create(scr);
        lv_obj_set_pos(arc, (lv_coord_t)(20 + i * 130), 44);
        lv_obj_set_size(arc, 110, 110);
        // A null style removes every style of the knob part, the theme's included, so nothing of
        // it is drawn.
        lv_obj_remove_style(arc, nullptr, LV_PART_KNOB);
        // An arc normally follows the finger; these are display only.
        lv_obj_clear_flag(arc, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_set_style_arc_width(arc, 10, LV_PART_MAIN);
        lv_obj_set_style_arc_color(arc, lv_color_hex(0x3A3F46), LV_PART_MAIN);
        lv_obj_set_style_arc_width(arc, 10, LV_PART_INDICATOR);
        lv_obj_set_style_arc_color(arc, lv_color_hex(0x03B1E7), LV_PART_INDICATOR);
        lv_obj_set_style_arc_rounded(arc, true, LV_PART_INDICATOR);
        lv_obj_set_style_arc_rounded(arc, true, LV_PART_MAIN);
        lv_arc_set_bg_angles(arc, 0, 360);
        // Angles run clockwise from three o'clock and wrap at 360, so 270 to 0 is the quarter from
        // the top to the right. The rotation then turns it by 0, 120 or 240 degrees; the second
        // ring shows 30 to 120. Together they are three frames of one spin.
        lv_arc_set_angles(arc, 270, 0);
        lv_arc_set_rotation(arc, (uint16_t)(i * 120));
    }
    // A value arc with its knob.
    lv_obj_t *va = lv_arc_create(scr);
    lv_obj_set_pos(va, 410, 44);
    lv_obj_set_size(va, 110, 110);
    lv_obj_set_style_arc_width(va, 8, LV_PART_MAIN);
    lv_obj_set_style_arc_color(va, lv_color_hex(0x3A3F46), LV_PART_MAIN);
    lv_obj_set_style_arc_width(va, 8, LV_PART_INDICATOR);
    lv_obj_set_style_arc_color(va, lv_color_hex(0xFF9A00), LV_PART_INDICATOR);
    lv_obj_set_style_bg_color(va, lv_color_white(), LV_PART_KNOB);
    lv_obj_set_style_bg_opa(va, LV_OPA_COVER, LV_PART_KNOB);
    lv_obj_set_style_radius(va, LV_RADIUS_CIRCLE, LV_PART_KNOB);
    lv_obj_set_style_pad_all(va, 3, LV_PART_KNOB);
    // Uses the arc's default range of 0 to 100 and its default background of 270 degrees starting
    // at 135. 65 therefore covers about 175 degrees and ends near 310.
    lv_arc_set_value(va, 65);

    // Three horizontal sliders show the empty, partly filled and full track.
    slider(scr, 30, 190, 300, 8, 0, 0xFF9A00);
    slider(scr, 30, 230, 300, 8, 420, 0xFF9A00);
    slider(scr, 30, 270, 300, 8, 1000, 0x52DE41);
    // At 10 by 110 px these stand upright, with the values 100, 350, 600 and 850.
    for (int i = 0; i < 4; i++) slider(scr, (lv_coord_t)(380 + i * 40), 180, 10, 110, 250 * i + 100, 0x03B1E7);

    // A grid of two by two: i % 2 picks the column and also the state, so the left column is off
    // and the right one on.
    for (int i = 0; i < 4; i++) switch_(scr, (lv_coord_t)(580 + (i % 2) * 80), (lv_coord_t)(190 + (i / 2) * 60), i % 2);

    // The line widget stores the pointer and does not copy the points, so the array has to be
    // static. Points are relative to the widget: {180, 0} lands at (220, 330) on the screen.
    static const lv_point_t pts[] = {{0, 60}, {60, 10}, {120, 50}, {180, 0}, {240, 40}};
    lv_obj_t *line = lv_line_create(scr);
    lv_line_set_points(line, pts, 5);
    lv_obj_set_pos(line, 40, 330);
    lv_obj_set_style_line_width(line, 6, 0);
    lv_obj_set_style_line_color(line, lv_color_hex(0x3DED00), 0);
    lv_obj_set_style_line_rounded(line, true, 0);
    static const lv_point_t grid[] = {{0, 0}, {300, 0}};
    lv_obj_t *thin = lv_line_create(scr);
    lv_line_set_points(thin, grid, 2);
    lv_obj_set_pos(thin, 320, 420);
    lv_obj_set_style_line_width(thin, 1, 0);
    lv_obj_set_style_line_color(thin, lv_color_hex(0x838183), 0);
}

void gallery_screen_list()
{
    lv_obj_t *scr = new_screen();
    caption(scr, 20, 14, "list of 16 rows (scrolled by 70 px), drop-down closed and open");
    lv_obj_t *panel = lv_obj_create(scr);
    lv_obj_set_pos(panel, 20, 40);
    lv_obj_set_size(panel, 360, 420);
    lv_obj_clear_flag(panel, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_style_bg_color(panel, lv_color_hex(0x1E2126), 0);
    lv_obj_set_style_bg_opa(panel, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(panel, 16, 0);
    lv_obj_set_style_shadow_width(panel, 40, 0);
    lv_obj_set_style_shadow_opa(panel, 180, 0);

    lv_obj_t *list = lv_list_create(panel);
    lv_obj_set_pos(list, 16, 16);
    lv_obj_set_size(list, 328, 249);
    lv_obj_set_style_bg_color(list, lv_color_hex(0x15171A), 0);
    lv_obj_set_style_bg_opa(list, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(list, 10, 0);
    lv_obj_set_style_pad_all(list, 8, 0);
    lv_obj_set_style_pad_row(list, 6, 0);
    lv_obj_set_style_text_color(list, lv_color_white(), 0);
    lv_obj_set_style_text_font(list, &lv_font_builtin_20, 0);
    lv_obj_set_style_width(list, 4, LV_PART_SCROLLBAR);
    lv_obj_set_style_pad_right(list, 2, LV_PART_SCROLLBAR);
    lv_obj_set_style_pad_ver(list, 10, LV_PART_SCROLLBAR);
    lv_obj_set_style_radius(list, 2, LV_PART_SCROLLBAR);
    lv_obj_set_style_bg_color(list, lv_color_hex(0x6A7078), LV_PART_SCROLLBAR);
    lv_obj_set_style_bg_opa(list, LV_OPA_COVER, LV_PART_SCROLLBAR);
    for (int i = 0; i < 16; i++) {
        // One buffer serves all rows because the button's label copies the text. The longest name
        // has 20 characters.
        char name[40];
        snprintf(name, sizeof name, "KORVE %02d  192.0.2.%d", i + 1, 10 + i);
        lv_obj_t *b = lv_list_add_btn(list, nullptr, name);
        // The third row gets the accent colour to show a selected entry among plain ones.
        lv_obj_set_style_bg_color(b, lv_color_hex(i == 2 ? 0x03B1E7 : 0x2A2E34), 0);
        lv_obj_set_style_bg_opa(b, LV_OPA_COVER, 0);
        lv_obj_set_style_radius(b, 8, 0);
        lv_obj_set_style_pad_all(b, 12, 0);
    }
    // Scrolling waits until the rows exist, since an empty list has nothing to move.
    lv_obj_scroll_to_y(list, 70, LV_ANIM_OFF);
    lv_obj_t *t = lv_list_add_text(list, "end of list");
    (void)t;

    dropdown(panel, 16, 290, channel_options(), 3);
    lv_obj_t *open = dropdown(scr, 420, 40, channel_options(), 5);
    // Opened last, because opening places and sizes the list from the options and styles it has by
    // then.
    lv_dropdown_open(open);
}

void gallery_screen_keyboard()
{
    lv_obj_t *scr = new_screen();
    caption(scr, 20, 14, "text entry: one-line text area (preselected), password, keyboard");
    // Two fifths of a height of 480 px, which is 192.
    lv_coord_t k = (lv_coord_t)(480 * 2 / 5);

    lv_obj_t *ta = lv_textarea_create(scr);
    lv_obj_set_pos(ta, 40, 50);
    lv_obj_set_size(ta, 440, 56);
    lv_textarea_set_one_line(ta, true);
    lv_textarea_set_max_length(ta, 24);
    lv_obj_set_style_text_font(ta, &lv_font_builtin_24, 0);
    lv_obj_set_style_bg_color(ta, raw565(0x31C8), 0);
    lv_obj_set_style_bg_opa(ta, LV_OPA_COVER, 0);
    lv_obj_set_style_text_color(ta, raw565(0xF7BF), 0);
    lv_obj_set_style_border_width(ta, 2, 0);
    lv_obj_set_style_border_color(ta, raw565(0x059C), 0);
    lv_obj_set_style_radius(ta, 8, 0);
    lv_obj_set_style_pad_hor(ta, 16, 0);
    // Leaves 56 - 2 * 13 = 30 px of height for the line of text, which centres it in the field.
    lv_obj_set_style_pad_ver(ta, 56 / 2 - 15, 0);
    lv_obj_set_style_border_width(ta, 2, LV_PART_CURSOR);
    // A border on the left side only turns the cursor box into an upright bar 2 px wide.
    lv_obj_set_style_border_side(ta, LV_BORDER_SIDE_LEFT, LV_PART_CURSOR);
    lv_obj_set_style_border_color(ta, raw565(0xF7BF), LV_PART_CURSOR);
    lv_obj_set_style_bg_color(ta, raw565(0x059C), LV_PART_SELECTED);
    lv_obj_set_style_text_color(ta, lv_color_white(), LV_PART_SELECTED);
    // The two escaped bytes are one UTF-8 letter. The space after them also ends the hex escape,
    // which would otherwise swallow any following hex digits.
    lv_textarea_set_text(ta, "Scene \xC3\xA0 noite");
    lv_textarea_set_cursor_pos(ta, LV_TEXTAREA_CURSOR_LAST);
    // The selection belongs to the label inside the text area and comes after the text it refers
    // to. The range 0 to 14 covers all 13 characters.
    lv_label_set_text_sel_start(lv_textarea_get_label(ta), 0);
    lv_label_set_text_sel_end(lv_textarea_get_label(ta), 14);

    lv_obj_t *pw = lv_textarea_create(scr);
    lv_obj_set_pos(pw, 500, 50);
    lv_obj_set_size(pw, 260, 56);
    lv_textarea_set_one_line(pw, true);
    lv_textarea_set_password_mode(pw, true);
    lv_obj_set_style_text_font(pw, &lv_font_builtin_24, 0);
    lv_obj_set_style_bg_color(pw, raw565(0x31C8), 0);
    lv_obj_set_style_bg_opa(pw, LV_OPA_COVER, 0);
    lv_obj_set_style_text_color(pw, raw565(0xF7BF), 0);
    lv_obj_set_style_radius(pw, 8, 0);
    lv_obj_set_style_pad_hor(pw, 16, 0);
    lv_obj_set_style_pad_ver(pw, 56 / 2 - 15, 0);
    lv_obj_set_style_border_width(pw, 2, LV_PART_CURSOR);
    lv_obj_set_style_border_side(pw, LV_BORDER_SIDE_LEFT, LV_PART_CURSOR);
    lv_obj_set_style_border_color(pw, raw565(0xF7BF), LV_PART_CURSOR);
    lv_textarea_set_text(pw, "secret");
    lv_textarea_set_password_show_time(pw, 0);

    // Has to stay the last child created on this screen, as gallery_screen_special_keys finds it
    // by that position. It gets no position here because a keyboard aligns itself to the bottom
    // centre.
    lv_obj_t *kb = lv_keyboard_create(scr);
    lv_obj_set_size(kb, 800, k);
    lv_obj_set_style_bg_color(kb, raw565(0x1904), 0);
    lv_obj_set_style_bg_opa(kb, LV_OPA_COVER, 0);
    lv_obj_set_style_pad_all(kb, 6, 0);
    lv_obj_set_style_pad_gap(kb, 6, 0);
    lv_obj_set_style_text_font(kb, &lv_font_builtin_24, LV_PART_ITEMS);
    lv_obj_set_style_bg_color(kb, raw565(0x31C8), LV_PART_ITEMS);
    lv_obj_set_style_bg_opa(kb, LV_OPA_COVER, LV_PART_ITEMS);
    lv_obj_set_style_text_color(kb, raw565(0xF7BF), LV_PART_ITEMS);
    lv_obj_set_style_radius(kb, 8, LV_PART_ITEMS);
    lv_obj_set_style_bg_color(kb, raw565(0x059C), LV_PART_ITEMS | LV_STATE_PRESSED);
    // The keyboard marks its control keys as checked, so this colour sets them apart from the
    // letters.
    lv_obj_set_style_bg_color(kb, raw565(0x4A8B), LV_PART_ITEMS | LV_STATE_CHECKED);
    lv_keyboard_set_textarea(kb, ta);
    // One key held down, so the pressed look shows.
    ((lv_keyboard_t *)kb)->btn_id_sel = 14;
}

// Reuses the whole keyboard screen and then swaps the key map. Styles and the link to the text
// area stay as they were.
void gallery_screen_special_keys()
{
    gallery_screen_keyboard();
    lv_obj_t *scr = lv_scr_act();
    // Index -1 means the last child, which is the keyboard as long as nothing is added after it.
    lv_obj_t *kb = lv_obj_get_child(scr, -1);
    lv_keyboard_set_mode(kb, LV_KEYBOARD_MODE_SPECIAL);
}
