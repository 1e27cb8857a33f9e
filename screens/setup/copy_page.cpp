// The COPY page: one channel's or bus's settings onto others, for the input
// channels and the output buses.
#include <stdio.h>
#include <string.h>

#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/channel_names.h"
#include "screens/setup/copy_logic.h"
#include "screens/setup/setup_menu.h"
#include "screens/setup/setup_pages.h"
#include "ui/page_tabs.h"
#include "ui/ui_lang.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

// Lets the user copy settings within the inputs or within the outputs, one panel for each side.
// The drop-down and the target boxes only change selected_option and target_flags; the store is
// written when COPY passes them to copy_execute. Those two arrays outlive the widgets, while sides
// holds the widget pointers and is cleared at the start of a build and when the result label is
// deleted. The side number, 0 or 1, reaches the callbacks through their user data and indexes
// these arrays. One timer per side steps the result text.
struct CopySide {
    lv_obj_t *dropdown;
    lv_obj_t *result;
    lv_timer_t *timer;
    int ticks;
    lv_obj_t *target[COPY_TARGETS_MAX];
    int count;
};
CopySide sides[2];
// Kept across visits.
uint16_t selected_option[2];
bool target_flags[2][COPY_TARGETS_MAX];

void copy_buttons_refresh(int side)
{
    for (int g = 0; g < sides[side].count; g++) {
        lv_obj_t *b = sides[side].target[g];
        if (!b) continue;
        bool on = target_flags[side][g];
        ui_set_bg_color_raw(b, on ? 0x0B3A4D : 0x353A41);
        // Child 0 is the label that copy_side_build puts in the box, so nothing else may be
        // created in the box before it.
        lv_obj_set_style_text_color(lv_obj_get_child(b, 0), ui_c565(on ? UI_RGB_ACCENT : 0xF7BF), 0);
    }
}

void copy_target_toggle_cb(lv_event_t *e)
{
    int data = (int)(intptr_t)lv_event_get_user_data(e);
    // The data is index | side << 8: output target 5 arrives as 261, giving side 1 and index 5.
    int side = data >> 8, index = data & 0xFF;
    bool on = !target_flags[side][index];
    target_flags[side][index] = on;
    const ModelDescriptor *m = model_desc;
    // One link bit covers two neighbouring inputs: bit 2 stands for indexes 4 and 5. A
    // link_mask_id of 0 means there is no mask to read.
    if (side == COPY_SIDE_INPUTS && m->link_mask_id && (param_get(m->link_mask_id) >> (index / 2) & 1)) {
        int other = index ^ 1;
        // The partner takes the new state instead of flipping, so 4 on and 5 off become both off
        // after a tap on 4. With 9 targets, index 8 has partner 9, which the bound rejects.
        if (other < sides[side].count) target_flags[side][other] = on;
    }
    copy_buttons_refresh(side);
}

// First tick: the finished note; second: the label clears and the timer ends.
void copy_blink_cb(lv_timer_t *t)
{
    int side = (int)(intptr_t)t->user_data;
    CopySide &s = sides[side];
    if (++s.ticks == 1) {
        lv_label_set_text(s.result, lang_translate("COPY FINISHED!"));
        lv_obj_set_style_text_color(s.result, ui_c565(0x3DED), 0);
        return;
    }
    lv_label_set_text(s.result, "");
    // Cleared along with the timer, so that neither result_deleted_cb nor the next COPY uses a
    // dead one.
    s.timer = nullptr;
    lv_timer_del(t);
}

void copy_execute_cb(lv_event_t *e)
{
    int side = (int)(intptr_t)lv_event_get_user_data(e);
    CopySide &s = sides[side];
    int list[COPY_TARGETS_MAX];
    int n = copy_channel_list(side, list);
    if (n == 0) return;
    int source = list[selected_option[side] < n ? selected_option[side] : n - 1];
    if (!copy_execute(side, source, target_flags[side], s.count)) return;
    lv_label_set_text(s.result, lang_translate("COPYING..."));
    lv_obj_set_style_text_color(s.result, ui_c565(0xFFFF), 0);
    if (!s.timer) {
        // ticks must be 0 when the timer starts, because copy_blink_cb picks its step by counting:
        // the finished note comes after one second, the empty label after two.
        s.ticks = 0;
        s.timer = lv_timer_create(copy_blink_cb, 1000, (void *)(intptr_t)side);
    }
}

void copy_source_changed_cb(lv_event_t *e)
{
    int side = (int)(intptr_t)lv_event_get_user_data(e);
    selected_option[side] = lv_dropdown_get_selected(lv_event_get_target(e));
}

void result_deleted_cb(lv_event_t *e)
{
    int side = (int)(intptr_t)lv_event_get_user_data(e);
    // A timer left running would write to a label that no longer exists.
    if (sides[side].timer) lv_timer_del(sides[side].timer);
    sides[side] = CopySide{};
}

void channel_name(int side, int g, char *buf, size_t size)
{
    if (side == COPY_SIDE_INPUTS)
        channel_display_name(g, buf, size);
    else
        aux_display_name(g, buf, size);
}

// The COPY drop-down keeps a look of its own: white, square-cornered.
void copy_source_dropdown_build(lv_obj_t *panel, int side)
{
    int list[COPY_TARGETS_MAX];
    int n = copy_channel_list(side, list);
    // A name has at most 33 characters, so 32 names with their 31 line breaks and the terminator
    // need 1088 of these 1152 bytes.
    char options[COPY_TARGETS_MAX * 36] = "";
    for (int i = 0; i < n; i++) {
        char name[34];
        channel_name(side, list[i], name, sizeof name);
        if (i) strcat(options, "\n");
        strcat(options, name);
    }
    lv_obj_t *dd = lv_dropdown_create(panel);
    lv_obj_set_pos(dd, 130, 72);
    lv_obj_set_size(dd, 240, 52);
    lv_dropdown_set_options(dd, options);
    // The arrow comes from the symbol font, not the text face.
    lv_dropdown_set_symbol(dd, nullptr);
    lv_obj_t *arrow = ui_make_plain_label(dd, LV_SYMBOL_DOWN, &lv_font_builtin_16, 0x000000);
    lv_obj_align(arrow, LV_ALIGN_RIGHT_MID, 0, 0);
    lv_obj_set_style_text_font(dd, font_for_size(6), 0);
    lv_obj_set_style_bg_color(dd, ui_c565(0xFFFF), 0);
    lv_obj_set_style_bg_opa(dd, LV_OPA_COVER, 0);
    lv_obj_set_style_text_color(dd, ui_c565(0x0000), 0);
    lv_obj_set_style_radius(dd, 4, 0);
    lv_obj_set_style_pad_left(dd, 12, 0);
    lv_obj_set_style_pad_right(dd, 12, 0);
    lv_obj_set_style_pad_top(dd, 10, 0);
    lv_obj_set_style_pad_bottom(dd, 10, 0);
    // The list is an object of its own on the screen, not a child of the drop-down, so it inherits
    // none of the styles set above.
    lv_obj_t *l = lv_dropdown_get_list(dd);
    if (l) {
        lv_obj_set_style_text_font(l, font_for_size(4), 0);
        lv_obj_set_style_bg_color(l, ui_c565(0xFFFF), 0);
        lv_obj_set_style_bg_opa(l, LV_OPA_COVER, 0);
        lv_obj_set_style_text_color(l, ui_c565(0x0000), 0);
        lv_obj_set_style_pad_all(l, 8, 0);
        lv_obj_set_style_border_width(l, 1, 0);
        lv_obj_set_style_border_color(l, ui_c565(0x8410), 0);
        lv_obj_set_style_border_opa(l, LV_OPA_COVER, 0);
        lv_obj_set_style_max_height(l, 260, 0);
        lv_obj_set_style_bg_color(l, ui_c565(rgb565(0x2195F6)), LV_PART_SELECTED | LV_STATE_CHECKED);
        lv_obj_set_style_bg_opa(l, LV_OPA_COVER, LV_PART_SELECTED | LV_STATE_CHECKED);
        lv_obj_set_style_text_color(l, ui_c565(0xFFFF), LV_PART_SELECTED | LV_STATE_CHECKED);
    }
    lv_dropdown_set_selected(dd, selected_option[side] < n ? selected_option[side] : 0);
    lv_obj_add_event_cb(dd, copy_source_changed_cb, LV_EVENT_VALUE_CHANGED, (void *)(intptr_t)side);
    sides[side].dropdown = dd;
}

lv_coord_t copy_side_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, int side)
{
    const ModelDescriptor *m = model_desc;
    int byte = m->phantom_groups.extra ? m->phantom_groups.extra : 4;
    int n = byte;
    if (side == COPY_SIDE_OUTPUTS) {
        n = m->aux_count < 32 ? m->aux_count : 32;
        // More buses than fit one row are split over two: 16 buses with a limit of 8 give 8
        // columns, while 6 buses stay in one row of 6.
        if (n > byte) n = (n + 1) / 2;
    }
    if (n < 1) n = 1;
    int count = copy_channel_count(side);
    CopySide &s = sides[side];
    s.count = count;
    // Rows are rounded up: 9 targets in 8 columns need 2 rows, so h is 2 * 64 + 184 = 312. The
    // last box then ends at 64 + 168 + 56 = 288, 24 above the edge.
    lv_coord_t h = (lv_coord_t)(((count + n - 1) / n) * 64 + 184);
    lv_obj_t *panel = ui_make_panel(parent, x, y, w, h);
    ui_make_label(panel, 24, 22, 0, side ? "OUTPUT CHANNELS" : "INPUT CHANNELS", 6, 0xF5F7F9, UI_ALIGN_LEFT);
    ui_make_label(panel, 24, 84, 120, "Source", 4, 0xB3B9C0, UI_ALIGN_LEFT);
    copy_source_dropdown_build(panel, side);
    UiButton copy = ui_make_button(panel, 386, 72, 160, 52, "COPY", 4);
    ui_button_set_look(copy, 1);
    lv_obj_add_event_cb(copy.obj, copy_execute_cb, LV_EVENT_CLICKED, (void *)(intptr_t)side);
    s.result = ui_make_label(panel, 570, 84, 0, "", 4, 0xFFFFFF, UI_ALIGN_LEFT);
    lv_obj_add_event_cb(s.result, result_deleted_cb, LV_EVENT_DELETE, (void *)(intptr_t)side);
    ui_make_label(panel, 24, 140, 200, "Targets", 2, 0xB3B9C0, UI_ALIGN_LEFT);
    // Takes off the margin of 24 on both sides and the n - 1 gaps of 8: w = 1000 with 8 columns
    // gives 896 / 8 = 112.
    lv_coord_t cw = (lv_coord_t)((w - 48 - 8 * (n - 1)) / n);
    for (int g = 0; g < count; g++) {
        char name[34];
        channel_name(side, g, name, sizeof name);
        lv_obj_t *b = ui_make_box(panel, (lv_coord_t)((g % n) * (cw + 8) + 24), (lv_coord_t)((g / n) * 64 + 168), cw,
                                  56);
        lv_obj_add_flag(b, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_set_style_radius(b, 8, 0);
        lv_obj_t *l = ui_make_plain_label(b, name, font_for_size(4), 0xFFFFFF);
        lv_obj_center(l);
        lv_obj_add_event_cb(b, copy_target_toggle_cb, LV_EVENT_CLICKED, (void *)(intptr_t)(g | side << 8));
        s.target[g] = b;
    }
    copy_buttons_refresh(side);
    return h;
}

}  // namespace

void copy_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    (void)h;
    const ModelDescriptor *m = model_desc;
    // Stops timers left from an earlier build before their side is cleared, since clearing drops
    // the pointer needed to delete them.
    for (CopySide &s : sides) {
        if (s.timer) lv_timer_del(s.timer);
        s = CopySide{};
    }
    if (!m->mute_groups.base || !m->phantom_groups.base || !m->dca_count) {
        setup_not_available(parent, x, y, w, "COPY", 40);
        return;
    }
    ui_make_label(parent, (lv_coord_t)(x + 32), (lv_coord_t)(y + 24), (lv_coord_t)(w - 64), "COPY", 9, 0xF5F7F9,
                  UI_ALIGN_LEFT);
    lv_coord_t ih = copy_side_build(parent, (lv_coord_t)(x + 32), (lv_coord_t)(y + 96), (lv_coord_t)(w - 64), 0);
    copy_side_build(parent, (lv_coord_t)(x + 32), (lv_coord_t)(y + 96 + ih + 20), (lv_coord_t)(w - 64), 1);
}

void copy_page_reset_for_tests(void)
{
    memset(selected_option, 0, sizeof selected_option);
    memset(target_flags, 0, sizeof target_flags);
}
