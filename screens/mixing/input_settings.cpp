// The channel settings column on the right of the INPUT screen and of a
// channel's processing screen: name tile and level, MUTE, SOLO, the shared
// edit-fader slot, the meter, DCA and mute-group membership, LINK, COPY,
// PASTE and the SELECT pair.
#include <stdio.h>

#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/detail_header.h"
#include "screens/mixing/input_layout_logic.h"
#include "screens/mixing/input_names.h"
#include "screens/mixing/input_screen.h"
#include "ui/bound_controls.h"
#include "ui/level_meter.h"
#include "ui/ui_look.h"
#include "ui/ui_text.h"
#include "ui/value_controls.h"

namespace {

// Builds the settings column of one channel and handles taps on its tile and group buttons.
// input_settings_page_build creates the controls from top to bottom and stores the tile and level
// fader in input_state, where the send strips also find them. A tap on the tile ends a send or
// knob selection and brings the level fader back. Group buttons change bits in 16-row membership
// words, taking in the linked or partner row, and partner_of returns -1 when a row has none.
int partner_of(int row)
{
    const ModelDescriptor *m = model_desc;
    if (row < 0 || row >= m->row_count || !m->row_partner) return -1;
    return m->row_partner[row];
}

// The 12 marks are evenly spaced, 24 units apart from 377 to 641, although the dB steps between
// them are not equal.
void meter_scale(lv_obj_t *parent, int32_t x, int32_t w)
{
    static const char *const marks[12] = {"14", "10", "7", "4", "2", "0", "-2", "-4", "-7", "-10", "-20", "-30"};
    for (int i = 0; i < 12; i++)
        ui_make_label(parent, design_x(x), design_y(377 + 24 * i), design_x(w), marks[i], 5, 0xC6C3C6,
                      UI_ALIGN_RIGHT);
}

// id_of turns a group and a row into the membership word for the button. It may return 0 where the
// model has no such word, and group_toggle_click_cb then ignores the tap.
void group_grid(lv_obj_t *parent, int n, int32_t start_y, int row, uint16_t (*id_of)(int g, int row))
{
    for (int i = 0; i < n; i++) {
        GridCell c = group_grid_cell(n, i, start_y);
        char caption[8];
        snprintf(caption, sizeof caption, "%d", (i + 1) % 100);
        group_toggle_create(parent, c.x, c.y, c.w, caption, id_of(i, row), row);
    }
}

uint16_t dca_member_id(int d, int row)
{
    const ModelDescriptor *m = model_desc;
    if (!m->dca_stride) return 0;
    // A mask word covers 16 rows, so row 20 is found in the second word of the DCA, at bit 4.
    return (uint16_t)(m->dca_base + d * m->dca_stride + DCA_MEMBER_MASKS + row / 16);
}

uint16_t mute_member_id(int g, int row)
{
    const GroupMapDesc &gm = model_desc->mute_groups;
    // A row beyond the mask words the model provides has no membership, so 0 is returned instead
    // of an id that belongs to something else.
    if (!gm.base || row / 16 >= gm.mask_words) return 0;
    // The masks start one word after the group's base. Group 2 and row 20 give base + 1 + 1 + 2 *
    // stride.
    return (uint16_t)(gm.base + 1 + row / 16 + g * gm.stride);
}

}  // namespace

void channel_level_text_cb(uint16_t, uint16_t value, void *label)
{
    char buf[24];
    // The top two bits are flags; the level is the low 14.
    format_level_db(buf, sizeof buf, (uint16_t)(value & 0x3FFF));
    lv_label_set_text((lv_obj_t *)label, buf);
}

void channel_tile_highlight(bool on)
{
    lv_obj_t *t = input_state.channel_tile;
    // send_row_select calls this without knowing whether a tile is on screen.
    if (!t) return;
    lv_obj_set_style_bg_color(t, ui_c565(on ? 0x09C9 : 0x1904), 0);
    lv_obj_set_style_bg_opa(t, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(t, on ? 2 : 0, 0);
    lv_obj_set_style_border_color(t, ui_c565(0x059C), 0);
    lv_obj_set_style_border_opa(t, LV_OPA_COVER, 0);
}

// The counterpart of send_row_select: it clears the knob and the strip, closes the overlay and
// swaps the faders back. The rename box uses it too, so the event argument is left unused.
void channel_tile_click_cb(lv_event_t *)
{
    if (knob_panel.selected >= 0) {
        knob_panel.selected = -1;
        knob_panel_apply_tab();
    }
    int s = input_state.selected_send;
    // Checked against count because the strips may have been rebuilt since the selection was made.
    // The old index is needed here, so it is reset only afterwards.
    if (s >= 0 && s < channel_sends.count) send_strip_box_normal(channel_sends.box[s]);
    input_state.selected_send = -1;
    if (input_state.overlay_close) input_state.overlay_close();
    if (input_state.overlay) lv_obj_add_flag(input_state.overlay, LV_OBJ_FLAG_HIDDEN);
    if (input_state.send_fader) lv_obj_add_flag(input_state.send_fader, LV_OBJ_FLAG_HIDDEN);
    if (input_state.level_fader) lv_obj_clear_flag(input_state.level_fader, LV_OBJ_FLAG_HIDDEN);
    channel_tile_highlight(true);
}

void group_toggle_click_cb(uint16_t id, uint16_t, int row)
{
    const ModelDescriptor *m = model_desc;
    if (!id) return;
    int p = partner_of(row);
    uint16_t link = m->link_mask_id ? param_get(m->link_mask_id) : 0;
    // The changed bits can cover more than this row: the link word and the partner are passed
    // along, so that rows working as a pair can join or leave a group together.
    uint16_t bits = group_click_bits(row, m->link_mask_id != 0, link, p);
    param_set(id, group_click_value(param_get(id), row, bits));
}

// One set bit under the mask is enough to light the button: value 0x0002 with mask 0x0003 gives
// look 1.
int group_toggle_refresh_look(uint16_t, uint16_t value, uint16_t mask, int) { return (value & mask) ? 1 : 0; }

void input_settings_page_show(lv_obj_t *parent, int row) { input_settings_page_build(parent, row); }

void input_settings_page_build(lv_obj_t *parent, int row)
{
    const ModelDescriptor *m = model_desc;
    uint16_t b = chan_block_base(row);
    bool named = chan_row_is_named_pair(row);
    char name[48];
    input_row_name(row, name, 40);

    // Channel tile, with its caption restyled and the rename box over it.
    uint32_t first = lv_obj_get_child_cnt(parent);
    lv_obj_t *tile = ui_caption_box(parent, 1356, 68, 80, 56, "");
    lv_obj_t *caption = lv_obj_get_child(parent, (int32_t)first + 1);
    lv_label_set_text(caption, name);
    input_state.channel_tile = tile;
    input_state_forget_on_delete(tile);
    input_state.channel_tile_label = caption;
    lv_obj_add_flag(tile, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(tile, channel_tile_click_cb, LV_EVENT_CLICKED, nullptr);
    // The column opens with the tile selected, which matches the level fader being the one shown
    // at first.
    channel_tile_highlight(true);
    input_rename_box_create(parent, row, 1356, 68, 80, 24, channel_tile_click_cb);
    lv_obj_set_pos(caption, design_x(1356), design_y(70));
    lv_obj_set_width(caption, design_x(80));
    lv_obj_set_style_text_font(caption, font_for_size(3), 0);
    lv_obj_set_style_text_color(caption, ui_c565(0xF7BF), 0);
    lv_obj_set_style_text_align(caption, LV_TEXT_ALIGN_CENTER, 0);
    // One line: a long name ends in dots instead of running into the level.
    lv_label_set_long_mode(caption, LV_LABEL_LONG_DOT);
    // LVGL shortens text with dots only when the label's height is fixed. With a height that
    // follows the content, a long name would wrap to more lines.
    lv_obj_set_height(caption, lv_font_get_line_height(font_for_size(3)));
    // The rename box was created after the caption and would otherwise be drawn over it.
    lv_obj_move_foreground(caption);

    uint16_t level = (uint16_t)(b + m->ch_level);
    lv_obj_t *lt = ui_box_label_create(parent, design_x(1362), design_y(96), design_x(68), design_y(24), 3);
    param_subscribe(level, channel_level_text_cb, lt);
    channel_level_text_cb(level, param_get(level), lt);

    lv_obj_t *bg = ui_make_box(parent, design_x(1356), design_y(128), design_x(80), design_y(558));
    ui_set_bg_color_opaque(bg, 0x183041);
    lv_obj_set_style_radius(bg, 4, 0);

    UiButton mute = ui_make_button(parent, design_x(1359), design_y(131), design_x(74), design_y(32), "MUTE", 3);
    toggle_button_bind(mute, (uint16_t)(b + m->ch_mute), 2, true);

    MirrorEntry plan[MIRROR_PLAN_MAX];
    int n = partner_mirror_plan(m, row, plan, MIRROR_PLAN_MAX);
    for (int i = 0; i < n; i++) {
        // Mode 0 is a plain mirror to the partner. The other modes use the reset variant, with 1
        // as its last argument for mode 2 and 0 for the rest.
        if (plan[i].mode == 0)
            param_mirror_add(plan[i].id, plan[i].partner);
        else
            param_mirror_add_reset(plan[i].id, plan[i].partner, plan[i].mode == 2 ? 1 : 0);
    }

    UiButton solo = ui_make_button(parent, design_x(1359), design_y(171), design_x(74), design_y(32), "SOLO", 3);
    input_solo_bind(solo, row);

    // No state pointer is requested because this fader stays on the level parameter; for a send,
    // it is hidden and another fader takes its place.
    input_state.level_fader = fader_create_edit_slot(parent, 3, level, nullptr);
    input_state_forget_on_delete(input_state.level_fader);

    // The knob fader and the meters belong to the PARAMETERS layout with no editor page open,
    // where -1 means none.
    bool params = input_state.layout == INPUT_LAYOUT_PARAMETERS && input_state.editor_page == -1;
    if ((knob_panel.tab[0] || knob_panel.tab[1]) && params) {
        knob_panel.knob_fader = fader_create_edit_slot(parent, 6, knob_panel.ids[0], &knob_panel.knob_fader_state);
        fader_set_law_unclamped(knob_panel.knob_fader_state, true);
        // The fader is created on the first id and also watches the other three. An id of 0 marks
        // an unused knob and is skipped.
        for (int s = 1; s < 4; s++)
            if (knob_panel.ids[s]) fader_watch_param(knob_panel.knob_fader_state, knob_panel.ids[s]);
        // Has to follow the creation of the knob fader, so that the selected tab is applied with
        // the fader in place.
        knob_panel_apply_tab();
    }

    if (params) {
        // A named pair shows one meter for each row with the scale between them: 1303 to 1315,
        // 1316 to 1335 and 1336 to 1348. A single row has the scale on the left of its only meter.
        if (named) {
            level_meter_create(parent, design_x(1303), design_y(377), design_x(12), design_y(298), row);
            level_meter_create(parent, design_x(1336), design_y(377), design_x(12), design_y(298), partner_of(row));
            meter_scale(parent, 1316, 19);
        } else {
            level_meter_create(parent, design_x(1336), design_y(377), design_x(12), design_y(298), row);
            meter_scale(parent, 1313, 21);
        }
    }

    ui_make_label(parent, design_x(1444), design_y(72), design_x(148), "DCA GROUP", 3, 0xFFFFFF, UI_ALIGN_CENTER);
    group_grid(parent, m->dca_count < 8 ? m->dca_count : 8, 98, row, dca_member_id);
    ui_make_label(parent, design_x(1444), design_y(214), design_x(148), "MUTE GROUP", 3, 0xFFFFFF,
                  UI_ALIGN_CENTER);
    if (m->mute_groups.base) {
        // A group count of 0 is read as 4. The grid never gets more than 8 buttons, and without a
        // base only the heading appears.
        int g = m->mute_groups.count ? m->mute_groups.count : 4;
        group_grid(parent, g < 8 ? g : 8, 240, row, mute_member_id);
    }

    // A named pair has no LINK, COPY or PASTE; panel_copy_paste refuses such a row as well.
    if (!named) {
        ui_make_label(parent, design_x(1444), design_y(356), design_x(148), "LINK", 3, 0xFFFFFF, UI_ALIGN_CENTER);
        char text[32];
        // row & ~1 is the even row of the pair, so rows 4 and 5 both give CH5&6.
        snprintf(text, sizeof text, "CH%d&%d", (row & ~1) + 1, (row & ~1) + 2);
        UiButton link = ui_make_button(parent, design_x(1444), design_y(382), design_x(148), design_y(58), "", 3);
        lv_label_set_text(link.label, text);
        uint16_t lw = m->link_mask_id ? param_get(m->link_mask_id) : 0;
        // The link word has 16 bits with one bit for two rows, so only rows below 32 can be
        // linked. Rows 4 and 5 use bit 2.
        ui_button_set_look(link, (row < 32 && ((lw >> (row / 2)) & 1)) ? 1 : 0);
        input_link_button_bind(link, row);
        ui_make_label(parent, design_x(1444), design_y(456), design_x(72), "COPY", 3, 0xFFFFFF, UI_ALIGN_CENTER);
        ui_make_label(parent, design_x(1520), design_y(456), design_x(72), "PASTE", 3, 0xFFFFFF, UI_ALIGN_CENTER);
        UiButton copy = ui_make_button(parent, design_x(1444), design_y(482), design_x(72), design_y(58), "", 3);
        UiButton paste = ui_make_button(parent, design_x(1520), design_y(482), design_x(72), design_y(58), "", 3);
        const char *icons[2] = {"A:res/setting/png_icon_copy.png", "A:res/setting/png_icon_paste.png"};
        UiButton pair[2] = {copy, paste};
        for (int i = 0; i < 2; i++) {
            lv_obj_t *img = lv_img_create(pair[i].obj);
            lv_img_set_src(img, icons[i]);
            copy_paste_icon_style(img);
            lv_obj_center(img);
        }
        input_copy_button_bind(copy, row);
        input_paste_button_bind(paste, row);
    }

    ui_make_label(parent, design_x(1444), design_y(556), design_x(148), "SELECT", 3, 0xFFFFFF, UI_ALIGN_CENTER);
    UiButton sel[2];
    sel[0] = ui_make_button(parent, design_x(1444), design_y(582), design_x(148), design_y(48), "PARAMETERS", 3);
    sel[1] = ui_make_button(parent, design_x(1444), design_y(634), design_x(148), design_y(48), "FADER", 3);
    // The index order, 0 for PARAMETERS and 1 for FADER, is shared by sel, the pair style and the
    // number handed to open_input_screen_cb.
    int layout = input_state.layout == INPUT_LAYOUT_FADER ? 1 : 0;
    ui_button_set_look(sel[layout], 3);
    select_pair_style(sel[0], sel[1], layout);
    for (int i = 0; i < 2; i++)
        lv_obj_add_event_cb(sel[i].obj, open_input_screen_cb, LV_EVENT_CLICKED, (void *)(intptr_t)i);
}
