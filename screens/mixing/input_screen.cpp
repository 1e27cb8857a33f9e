// The INPUT screen: state, header, the PARAMETERS layout and the FADER
// layout's fallback strips. The settings column, the detail strip and the
// sends page have their own files.
#include "screens/mixing/input_screen.h"

#include <stdio.h>
#include <string.h>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/detail_header.h"
#include "screens/mixing/input_layout_logic.h"
#include "screens/mixing/input_names.h"
#include "screens/screens.h"
#include "ui/bound_controls.h"
#include "ui/level_meter.h"
#include "ui/page_tabs.h"
#include "ui/screen_manager.h"
#include "ui/ui_lang.h"
#include "ui/ui_look.h"
#include "ui/value_controls.h"

// The values follow the field order of InputScreenState, so a new field needs its value at the
// same place here. The two -1 entries are editor_page and selected_send, where they mean "no
// editor page" and "no send selected".
InputScreenState input_state = {0, -1, INPUT_LAYOUT_PARAMETERS, false, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr, -1};

namespace {

// The MIC/LINE and REC PLAY pair of a row (freed with the MIC/LINE button).
struct SourceSelect {
    // play_level stays null until record_output_build creates the bar. track and switch_id are
    // fixed when the screen is built, and switch_id 0 means that no track plays back into this
    // row.
    UiButton mic, play;
    PercentBar *play_level;
    uint16_t switch_id;
    int32_t row;
    int32_t track;
    ParamSubHandle sub;
};

const ModelDescriptor *md() { return model_desc; }

lv_obj_t *box565(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, uint16_t c)
{
    lv_obj_t *b = ui_make_box(parent, x, y, w, h);
    lv_obj_set_style_bg_color(b, ui_c565(c), 0);
    lv_obj_set_style_bg_opa(b, LV_OPA_COVER, 0);
    return b;
}

void *int_ud(intptr_t v) { return (void *)v; }

/* ---- source select ---------------------------------------------------------- */

void source_select_refresh(uint16_t, uint16_t value, void *ctx)
{
    // Value 1 is MIC/LINE and 0 is REC PLAY. With 1 the looks are 1 for mic and 0 for play; with 0
    // they are 0 and 3, so the active button has a different look on each side.
    SourceSelect *s = (SourceSelect *)ctx;
    ui_button_set_look(s->mic, value ? 1 : 0);
    ui_button_set_look(s->play, value ? 0 : 3);
    PercentBar *bar = s->play_level;
    if (!bar) return;
    // While the row listens to MIC/LINE the play level has no effect on it, so the bar is dimmed
    // to 90 of 255, about a third.
    lv_opa_t opa = value ? 90 : LV_OPA_COVER;
    lv_obj_set_style_opa(bar->fill, opa, 0);
    lv_obj_set_style_opa(bar->knob, opa, 0);
    lv_obj_set_style_opa(bar->label, opa, 0);
    // The bar takes presses when playback is the source and it has a parameter; a bar with id 0
    // stays inert even with value 0.
    if (!value && bar->id)
        lv_obj_add_flag(bar->area, LV_OBJ_FLAG_CLICKABLE);
    else
        lv_obj_clear_flag(bar->area, LV_OBJ_FLAG_CLICKABLE);
}

void source_select_click_cb(lv_event_t *e)
{
    SourceSelect *s = (SourceSelect *)lv_event_get_user_data(e);
    const ModelDescriptor *m = md();
    // The playback routing is looked up again on each click, because it may have changed since the
    // screen was built. If the row now has no track or another one, switch_id belongs to the wrong
    // track and the click is dropped.
    int t = record_track_of(m->rec_route_base2, m->rec_track_count, s->row, param_get);
    if (t < 0 || s->switch_id == 0 || t != s->track) return;
    uint16_t v = lv_event_get_target(e) == s->mic.obj ? 1 : 0;
    // A press on the button that is already active writes nothing.
    if (param_get(s->switch_id) != v) param_set(s->switch_id, v);
}

void source_select_deleted_cb(lv_event_t *e)
{
    SourceSelect *s = (SourceSelect *)lv_event_get_user_data(e);
    // The subscription has to go before the memory does: a later change of the switch would
    // otherwise call source_select_refresh with a freed context.
    param_unsubscribe(s->sub);
    lv_mem_free(s);
}

/* ---- header ------------------------------------------------------------------- */

void header_arrow(lv_obj_t *parent, int32_t arrow_x, bool left)
{
    lv_coord_t ax = design_x(arrow_x);
    // The arrow is a stack of 16 boxes, each one real pixel high, so its height does not scale
    // with the design units. A left arrow has its straight edge at ax and grows leftwards from it;
    // a right arrow starts at ax.
    for (int l = 0; l < 16; l++) {
        lv_coord_t w = (lv_coord_t)header_arrow_line_w(l);
        lv_coord_t x = left ? (lv_coord_t)(ax - w) : ax;
        lv_obj_t *b = ui_make_box(parent, x, (lv_coord_t)(design_y(26) + l), w, 1);
        ui_set_bg_color_opaque(b, 0xFFFFFF);
    }
}

// The first page-table row that lists the channel row, or -1.
int page_listing(int row)
{
    // A row listed on several pages resolves to the lowest page index. Both the header's marked
    // page and the selector's contents rest on this, so they agree.
    const ModelDescriptor *m = md();
    for (int p = 0; p < m->page_count; p++)
        for (int i = 0; i < m->page_table[p].count; i++)
            if (m->page_table[p].strips[i] == row) return p;
    return -1;
}

void phase_image_deleted_cb(lv_event_t *e) { lv_mem_free(lv_event_get_user_data(e)); }

/* ---- channel selector ---------------------------------------------------------- */

void selector_build(lv_obj_t *parent, int row)
{
    const ModelDescriptor *m = md();
    int k = selector_leading_rows(m);
    int list[32], n = 0, per_column;
    // Leading rows and named pairs share one list, rows 0 to k-1, with a column height worked out
    // from its length. Other rows get the strips of their own page, eight to a column.
    if (row < k || chan_row_is_named_pair(row)) {
        for (int i = 0; i < k && i < 32; i++) list[n++] = i;
        per_column = selector_rows_for(n);
    } else {
        int p = page_listing(row);
        if (p < 0) p = 0;
        const PageTableRow *pr = &m->page_table[p];
        // Strip numbers from 256 up are not channel rows. They are stored as -1 rather than left
        // out, so that the strips after them keep their cells.
        for (int i = 0; i < pr->count && i < 16; i++) list[n++] = pr->strips[i] < 256 ? pr->strips[i] : -1;
        per_column = 8;
    }
    SelectorLayout l = selector_layout(per_column);
    for (int e = 0; e < n; e++) {
        if (list[e] < 0) continue;
        // The cell comes from the list position, not from a count of buttons made: strips {5, 300,
        // 6} fill cells 0 and 2 and leave cell 1 empty.
        SelectorCell c = selector_cell(&l, e);
        char name[40];
        input_row_name(list[e], name, 16);
        UiButton b = ui_make_button(parent, design_x(c.x), design_y(c.y), design_x(c.w), design_y(c.h), name, 3);
        // The label is written directly, so it shows the name exactly as stored, whatever the
        // button did with its caption.
        lv_label_set_text(b.label, name);
        if (list[e] == row)
            ui_button_set_look(b, 1);
        else
            input_row_color_bind(b, list[e]);
        lv_obj_add_event_cb(b.obj, nav_open_strip_cb, LV_EVENT_CLICKED, int_ud(list[e]));
    }
}

/* ---- PARAMETERS layout -------------------------------------------------------- */

struct ProcessingRowPlace {
    // All values are design units. The switches sit 60 units left of their tile's right edge, and
    // comp_step is the tile width plus a gap of 20: a PEQ at 627 with width 189 ends at 816, so
    // peq_switch is 756, geq_x is 836 and comp_step is 209.
    int32_t gate_w, gate_switch, delay_x, delay_caption_x, distance_x, peq_x, peq_w, peq_switch, geq_x, comp_step;
};

void phase_box_at(lv_obj_t *parent, int32_t x, int32_t w, int32_t img_x, uint16_t id)
{
    // Built at y 187, a base position that callers correct with ui_shift_children_down: a shift of
    // -51 puts the box at 136, level with the name tile.
    lv_obj_t *box = ui_caption_box(parent, x, 187, w, 86, "PHASE");
    lv_obj_add_flag(box, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(box, phase_toggle_click_cb, LV_EVENT_CLICKED, int_ud(id));
    ui_link_press_to_next(box);
    lv_obj_t *img = lv_img_create(parent);
    lv_obj_set_pos(img, design_x(img_x), design_y(229));
    lv_obj_set_style_img_recolor(img, ui_color(0xFFFFFF), 0);
    lv_obj_set_style_img_recolor_opa(img, LV_OPA_COVER, 0);
    // phase_icon_refresh_cb expects a holder, not the image itself, so a small heap cell carries
    // the pointer. The image owns the cell: its DELETE event frees it.
    lv_obj_t **holder = (lv_obj_t **)lv_mem_alloc(sizeof(lv_obj_t *));
    *holder = img;
    lv_obj_add_event_cb(img, phase_image_deleted_cb, LV_EVENT_DELETE, holder);
    ParamSubHandle h = param_subscribe(id, phase_icon_refresh_cb, holder);
    (void)h;  // screen-scoped; the image outlives no screen switch
    // Draws the icon for the present value at once instead of waiting for the next change.
    phase_icon_refresh_cb(id, param_get(id), holder);
}

void pan_box_at(lv_obj_t *parent, int32_t x, int32_t w, int32_t lx, int32_t rx, int32_t sx, int32_t sw, uint16_t id)
{
    ui_caption_box(parent, x, 187, w, 86, "PAN");
    ui_make_label(parent, design_x(lx), design_y(233), design_x(12), "L", 1, 0xFFFFFF, UI_ALIGN_LEFT);
    ui_make_label(parent, design_x(rx), design_y(233), design_x(12), "R", 1, 0xFFFFFF, UI_ALIGN_LEFT);
    // The last two arguments describe a span one design unit wider on each side than the slider:
    // 1052 and 147 give 1051 and 149.
    pan_slider_create_std(parent, design_x(sx), design_y(229), design_x(sw), id, design_x(sx - 1), design_x(sw + 2));
}

void processing_row_build(lv_obj_t *parent, int row, bool named)
{
    const ModelDescriptor *m = md();
    uint16_t b = chan_block_base(row);
    // A row with a GEQ insert slot needs room for a fourth tile, so its tiles are narrower.
    // Together with named this picks one of four sets of positions; the named sets leave the DELAY
    // fields at 0 because that block is skipped for them.
    bool insert = hooks.geq_insert_slot_of(row) >= 0;
    ProcessingRowPlace p;
    if (!named)
        p = insert ? ProcessingRowPlace{189, 392, 472, 488, 473, 627, 189, 756, 836, 209}
                   : ProcessingRowPlace{259, 462, 542, 558, 543, 697, 259, 896, 976, 279};
    else
        p = insert ? ProcessingRowPlace{227, 430, 0, 0, 0, 510, 227, 677, 757, 247}
                   : ProcessingRowPlace{310, 513, 0, 0, 0, 593, 310, 843, 923, 330};

    lv_obj_t *gate = processing_tile_create(parent, 263, p.gate_w, "GATE", 1);
    switch_bind(parent, design_x(p.gate_switch), design_y(306), (uint16_t)(b + CH_GATE_ON), gate);

    if (!named) {
        // The child count before the call marks where the DELAY tab's own objects begin, so the
        // shift below moves those and leaves the tiles built earlier in place.
        uint32_t first = lv_obj_get_child_cnt(parent);
        // A model without a delay still gets the tab, with id 0 for "no parameter", but no
        // distance text.
        uint16_t delay_id = m->ch_delay ? (uint16_t)(b + m->ch_delay) : 0;
        knob_panel_add_tab(parent, 1, p.delay_x, 135, "DELAY", delay_id);
        ui_shift_children_down(parent, first, 105);
        // knob_panel_add_tab has to run first, since input_screen_build cleared tab[1] and
        // value_label[1]. The height of 200 matches the processing tiles beside it.
        lv_obj_set_height(knob_panel.tab[1], design_y(200));
        lv_obj_set_y(knob_panel.value_label[1], design_y(376));
        // The caption is taken as the second object the tab call added, so this line depends on
        // the creation order inside knob_panel_add_tab. Its new y of 309 is the caption height of
        // the other tiles.
        lv_obj_t *caption = lv_obj_get_child(parent, (int32_t)first + 1);
        lv_obj_set_pos(caption, design_x(p.delay_caption_x), design_y(309));
        if (m->ch_delay) {
            lv_obj_t *dist = ui_make_label(parent, design_x(p.distance_x), design_y(414), design_x(133), "", 3,
                                           0xB3B9C0, UI_ALIGN_CENTER);
            param_subscribe(delay_id, delay_distance_text_cb, dist);
            delay_distance_text_cb(delay_id, param_get(delay_id), dist);
        }
    }

    lv_obj_t *peq = processing_tile_create(parent, p.peq_x, p.peq_w, "PEQ", 0);
    input_eq_thumb_attach(peq, row);
    // The on/off switches lie below ch_proc in the channel's block: PEQ 6 before it and COMP 13
    // before it.
    switch_bind(parent, design_x(p.peq_switch), design_y(306), (uint16_t)(b + m->ch_proc - 6), peq);

    int32_t comp_x = p.geq_x;
    // COMP moves right when the insert box was really created; otherwise it starts at geq_x. Its
    // width runs to the fixed right edge at 1234 either way, for example 1234 - (836 + 209) = 189
    // beside an insert box and 1234 - 976 = 258 without one.
    if (hooks.geq_insert_box_create(parent, row, p.geq_x, p.peq_w)) comp_x += p.comp_step;
    lv_obj_t *comp = processing_tile_create(parent, comp_x, 1234 - comp_x, "COMP", 2);
    switch_bind(parent, design_x(1174), design_y(306), (uint16_t)(b + m->ch_proc - 13), comp);
    input_dyn_previews_attach(gate, comp, row);
}

void record_output_build(lv_obj_t *parent, int row, SourceSelect *src)
{
    const ModelDescriptor *m = md();
    // rec_route_base holds the record routing. rec_route_base2 starts four groups, one stride
    // apart and indexed by track: playback routing, record level, play level and source switch.
    // With a stride of 32, track 4 has its record level at +36, its play level at +68 and its
    // switch at +100.
    uint16_t rbase = m->rec_route_base, pbase = m->rec_route_base2;
    int n = m->rec_track_count, s = m->rec_route_stride;
    section_header_create(parent, 522, "RECORD / OUTPUT", 420);
    lv_obj_t *panel = box565(parent, design_x(263), design_y(548), design_x(743), design_y(86), 0x1904);
    lv_obj_set_style_radius(panel, 6, 0);

    char caption[64];
    // The track that records this row and the track that plays into it are looked up separately
    // and can differ, so the two captions may name different REC numbers.
    int rec = record_track_of(rbase, n, row, param_get);
    if (rec >= 0) {
        knob_panel.ids[2] = pbase ? (uint16_t)(pbase + s + rec) : 0;
        snprintf(caption, sizeof caption, "%s  >  REC%d IN", lang_translate("RECORD LEVEL"), rec + 1);
    } else {
        knob_panel.ids[2] = 0;
        snprintf(caption, sizeof caption, "%s  >  REC -", lang_translate("RECORD LEVEL"));
    }
    percent_bar_create(parent, 283, caption, knob_panel.ids[2]);

    if (src->track >= 0) {
        knob_panel.ids[3] = (uint16_t)(pbase + 2 * s + src->track);
        snprintf(caption, sizeof caption, "%s  <  REC%d", lang_translate("PLAY LEVEL"), src->track + 1);
    } else {
        knob_panel.ids[3] = 0;
        snprintf(caption, sizeof caption, "%s", lang_translate("PLAY LEVEL"));
    }
    src->play_level = percent_bar_create(parent, 642, caption, knob_panel.ids[3]);
    box565(parent, design_x(634), design_y(562), 1, design_y(58), 0x2986);
    // Subscribing waits until play_level is set, so that the refresh can also dim the bar and set
    // whether it takes presses.
    if (src->switch_id) src->sub = param_subscribe(src->switch_id, source_select_refresh, src);
    // With no playback track there is no switch to read, so a value of 1 shows MIC/LINE as the
    // source and dims the bar.
    source_select_refresh(src->switch_id, src->switch_id ? param_get(src->switch_id) : 1, src);
}

SourceSelect *source_select_build(lv_obj_t *parent, int row)
{
    const ModelDescriptor *m = md();
    // LVGL hands out raw memory, so the struct is reset before use; source_select_refresh relies
    // on play_level being null while there is no bar.
    SourceSelect *s = (SourceSelect *)lv_mem_alloc(sizeof(SourceSelect));
    *s = SourceSelect{};
    s->row = row;
    s->track = record_track_of(m->rec_route_base2, m->rec_track_count, row, param_get);
    s->switch_id = s->track >= 0 ? (uint16_t)(m->rec_route_base2 + 3 * m->rec_route_stride + s->track) : 0;
    char text[32];
    snprintf(text, sizeof text, "%s %d", lang_translate("MIC/LINE"), row + 1);
    s->mic = ui_make_button(parent, design_x(495), design_y(136), design_x(200), design_y(41), "", 3);
    lv_label_set_text(s->mic.label, text);
    if (s->track >= 0)
        snprintf(text, sizeof text, "REC%d PLAY", s->track + 1);
    else
        snprintf(text, sizeof text, "REC PLAY");
    s->play = ui_make_button(parent, design_x(495), design_y(181), design_x(200), design_y(41), "", 3);
    lv_label_set_text(s->play.label, text);
    lv_obj_add_event_cb(s->mic.obj, source_select_click_cb, LV_EVENT_CLICKED, s);
    lv_obj_add_event_cb(s->play.obj, source_select_click_cb, LV_EVENT_CLICKED, s);
    // Both buttons share one struct, but only the MIC/LINE button carries the DELETE handler, so
    // it is freed once.
    lv_obj_add_event_cb(s->mic.obj, source_select_deleted_cb, LV_EVENT_DELETE, s);
    return s;
}

void parameters_build(lv_obj_t *parent, int row)
{
    const ModelDescriptor *m = md();
    uint16_t b = chan_block_base(row);
    bool named = chan_row_is_named_pair(row);
    selector_build(parent, row);
    section_header_create(parent, 110, "INPUT", 330);
    input_name_tile_create(parent, row, 263, 136, named ? 300 : 220, 86);

    // A named pair gets PHASE and PAN side by side in the top row. It has no source select, 48V,
    // GAIN, DELAY or RECORD / OUTPUT section, so the function ends here for it.
    if (named) {
        uint32_t first = lv_obj_get_child_cnt(parent);
        phase_box_at(parent, 583, 300, 721, (uint16_t)(b + m->ch_phase));
        pan_box_at(parent, 903, 331, 926, 1203, 941, 258, (uint16_t)(b + m->ch_pan));
        ui_shift_children_down(parent, first, -51);
        processing_header_create(parent);
        processing_row_build(parent, row, true);
        return;
    }

    // Built early for the top row, then completed by record_output_build, which adds the play bar
    // and the subscription. Both calls are needed for the buttons to follow the switch.
    SourceSelect *src = source_select_build(parent, row);
    // The first two rows share the 160 units with a HI-Z button: 78 for 48V, a gap of 4, then 78
    // for HI-Z from 789.
    UiButton p48 = ui_make_button(parent, design_x(707), design_y(136), design_x(row < 2 ? 78 : 160), design_y(86),
                                  "48V", 3);
    button_to_switch(p48, 0xE5484D);
    input_phantom_bind(p48, (uint16_t)(b + m->ch_phantom));
    if (row < 2) {
        UiButton hiz = ui_make_button(parent, design_x(789), design_y(136), design_x(78), design_y(86), "HI-Z", 3);
        button_to_switch(hiz, 0x3DBE6B);
        // The HI-Z parameter is the first one of the channel block, so the block base itself is
        // its id.
        onoff_button_bind(hiz, b);
    }
    uint32_t first = lv_obj_get_child_cnt(parent);
    knob_panel_add_tab(parent, 0, 879, 170, "GAIN", (uint16_t)(b + m->ch_gain));
    ui_shift_children_down(parent, first, -51);
    // The count is read again so that GAIN, already moved, is not shifted a second time together
    // with PHASE.
    first = lv_obj_get_child_cnt(parent);
    phase_box_at(parent, 1061, 173, 1135, (uint16_t)(b + m->ch_phase));
    ui_shift_children_down(parent, first, -51);

    processing_header_create(parent);
    processing_row_build(parent, row, false);
    record_output_build(parent, row, src);

    first = lv_obj_get_child_cnt(parent);
    pan_box_at(parent, 1018, 216, 1041, 1203, 1052, 147, (uint16_t)(b + m->ch_pan));
    // Moves the PAN box from 187 to 548, level with the record panel, which has the same height of
    // 86.
    ui_shift_children_down(parent, first, 361);
}

/* ---- FADER layout fallback ----------------------------------------------------- */

void fallback_strips_build(lv_obj_t *parent, int row)
{
    const ModelDescriptor *m = md();
    for (int i = 0; i < 14; i++) {
        // Strips come in banks of 14, and the bank is the one that contains the row: row 20 shows
        // rows 14 to 27. Skipped rows keep their gap, because x is worked out from i.
        int j = (row / 14) * 14 + i;
        if (j >= m->input_count) break;
        if (j >= m->row_count) continue;
        int p = m->row_partner ? m->row_partner[j] : -1;
        // A row that no page lists is still shown when its pair partner is listed.
        if (page_listing(j) < 0 && !(p >= 0 && page_listing(p) >= 0)) continue;
        // Strips from i = 10 on are one unit wider, and from i = 11 on each x gains one more unit
        // to make up for it, so the gap stays at 2: strip 10 spans 1018 to 1100 and strip 11
        // starts at 1102.
        int32_t x = 188 + 83 * i + (i > 10 ? i - 10 : 0);
        int32_t w = i > 9 ? 82 : 81, iw = i > 9 ? 76 : 75;
        lv_obj_t *bg = ui_make_box(parent, design_x(x), design_y(68), design_x(w), design_y(618));
        ui_set_bg_color_opaque(bg, 0x183041);
        lv_obj_set_style_radius(bg, 4, 0);
        char name[40];
        input_row_display_name(j, name, 34);
        lv_obj_t *l = ui_make_label(parent, design_x(x + 3), design_y(78), design_x(iw), "", 3, 0xFFFFFF,
                                    UI_ALIGN_CENTER);
        lv_label_set_text(l, name);
        uint16_t b = chan_block_base(j);
        UiButton mute = ui_make_button(parent, design_x(x + 3), design_y(109), design_x(iw), design_y(32), "MUTE", 3);
        toggle_button_bind(mute, (uint16_t)(b + m->ch_mute), 2, true);
        UiButton solo = ui_make_button(parent, design_x(x + 3), design_y(149), design_x(iw), design_y(32), "SOLO", 3);
        input_solo_bind(solo, j);
        fader_create(parent, design_x(x + 3), design_y(189), design_x(iw), design_y(494), 8,
                     (uint16_t)(b + m->ch_level), -1);
    }
}

void copy_indicator_build(lv_obj_t *parent)
{
    int clip = input_clipboard_row();
    if (clip < 0) return;
    lv_obj_t *box = ui_make_box(parent, design_x(736), design_y(8), design_x(64), design_y(64));
    ui_set_bg_color_opaque(box, 0x102020);
    lv_obj_set_style_radius(box, 4, 0);
    lv_obj_t *img = lv_img_create(box);
    lv_img_set_src(img, "A:res/setting/png_icon_copy.png");
    lv_obj_set_style_img_recolor(img, ui_color(0x52FF52), 0);
    lv_obj_set_style_img_recolor_opa(img, LV_OPA_COVER, 0);
    lv_obj_align(img, LV_ALIGN_TOP_MID, 0, 6);
    char name[40];
    input_row_display_name(clip, name, 34);
    // The name is set afterwards so it is not translated; it keeps the boxed
    // label's rule: centred, or from the left when wider than its box.
    lv_obj_t *l = ui_make_boxed_label(box, 0, 40, 62, "", 2, 0x52FF52, 2);
    lv_label_set_text(l, name);
    lv_point_t size;
    // Measured without a width limit, so the text does not wrap and size.x is the full length of
    // the name on one line.
    lv_txt_get_size(&size, name, font_for_size(2), 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    lv_obj_align(l, size.x > 62 ? LV_ALIGN_LEFT_MID : LV_ALIGN_CENTER, 0, 0);
}

void knob_fader_shown_cb(void)
{
    // Installed as a hook for the moment the knob fader appears. The level and send faders are
    // hidden, not deleted, so their references stay valid, and the send selection is dropped along
    // with its highlight.
    if (input_state.level_fader) lv_obj_add_flag(input_state.level_fader, LV_OBJ_FLAG_HIDDEN);
    if (input_state.send_fader) lv_obj_add_flag(input_state.send_fader, LV_OBJ_FLAG_HIDDEN);
    int s = input_state.selected_send;
    // The range check matters because count falls to 0 when the strip boxes are deleted.
    if (s >= 0 && s < channel_sends.count) send_strip_box_normal(channel_sends.box[s]);
    input_state.selected_send = -1;
    channel_tile_highlight(false);
}

int current_row(void) { return input_state.row; }
int current_editor_page(void) { return input_state.editor_page; }

bool build_kind6(lv_obj_t *parent, int row) { return input_screen_build(parent, row); }

}  // namespace

/* ---- public ----------------------------------------------------------------------- */

namespace {

void state_object_deleted_cb(lv_event_t *e)
{
    lv_obj_t *o = lv_event_get_target(e);
    // Each reference is compared with the deleted object, so a late deletion of an old object
    // leaves a reference to a newer one alone. Companion fields such as send_fader_state and
    // overlay_close are cleared with their object because they have no use without it.
    InputScreenState &s = input_state;
    if (s.level_fader == o) s.level_fader = nullptr;
    if (s.send_fader == o) {
        s.send_fader = nullptr;
        s.send_fader_state = nullptr;
    }
    if (s.channel_tile == o) {
        s.channel_tile = nullptr;
        s.channel_tile_label = nullptr;
    }
    if (s.overlay == o) {
        s.overlay = nullptr;
        s.overlay_close = nullptr;
    }
    // The strip boxes go with their screen: nothing is selectable any more.
    if (channel_sends.count > 0 && channel_sends.box[0] == o) {
        // Deleting the first box stands for the whole set, so one registered box is enough to
        // forget them all.
        channel_sends.count = 0;
        s.selected_send = -1;
    }
}

}  // namespace

void input_state_forget_on_delete(lv_obj_t *obj)
{
    if (obj) lv_obj_add_event_cb(obj, state_object_deleted_cb, LV_EVENT_DELETE, nullptr);
}

bool input_screen_build(lv_obj_t *parent, int row)
{
    const ModelDescriptor *m = md();
    // A row outside the model's table falls back to the first channel instead of indexing past it.
    if (row < 0 || row >= m->row_count) row = 0;
    // References from the previous build are cleared before any object is made, so a part that
    // this layout does not build stays null and the callbacks skip it.
    input_state.editor_page = -1;
    input_state.send_fader_state = nullptr;
    input_state.overlay = nullptr;
    input_state.overlay_close = nullptr;
    input_state.channel_tile = nullptr;
    input_state.channel_tile_label = nullptr;
    input_state.level_fader = nullptr;
    input_state.send_fader = nullptr;
    input_state.selected_send = -1;
    input_state.row = row;
    // A rebuild with keep set leaves the RTA source and the selected knob tab as they are. The
    // flag lasts for one build: it is cleared below, so the next ordinary opening resets both.
    if (!input_state.keep) {
        hooks.rta_source_select(row + 1);
        knob_panel.selected = -1;
    }
    knob_panel.tab[0] = knob_panel.tab[1] = nullptr;
    knob_panel.value_label[0] = knob_panel.value_label[1] = nullptr;
    knob_panel.knob_fader = nullptr;
    knob_panel.knob_fader_state = nullptr;
    knob_panel.ids[2] = knob_panel.ids[3] = 0;
    meter_list_set_channel(row);
    input_state.keep = false;

    input_header_build(parent, row);
    // Comes after the header because later children are drawn on top, and the indicator sits
    // inside the header area.
    copy_indicator_build(parent);
    if (input_state.layout == INPUT_LAYOUT_FADER) {
        input_detail_strip_show(parent, row);
        // The fallback strips are used when the model has no mini strips and also when building
        // them produced none.
        if (!m->mini_strip_count || input_mini_strips_build(parent, row) == 0) fallback_strips_build(parent, row);
    } else {
        parameters_build(parent, row);
    }
    input_settings_page_build(parent, row);
    input_sends_page_build(parent, row);
    level_meters_start();
    return true;
}

void input_header_show(lv_obj_t *parent, int row) { input_header_build(parent, row); }

void input_header_build(lv_obj_t *parent, int row)
{
    const ModelDescriptor *m = md();
    lv_obj_t *close = ui_make_box(parent, design_x(4), design_y(4), design_x(60), design_y(60));
    ui_set_bg_color_opaque(close, 0xE70010);
    lv_obj_set_style_radius(close, 4, 0);
    lv_obj_add_flag(close, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(close, input_header_close_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_t *close_img = lv_img_create(close);
    lv_img_set_src(close_img, "A:res/common/img_close.png");
    lv_obj_set_style_img_recolor(close_img, ui_color(0xFFFFFF), 0);
    lv_obj_set_style_img_recolor_opa(close_img, LV_OPA_COVER, 0);
    lv_obj_center(close_img);
    lv_obj_t *frame1 = ui_make_box(parent, design_x(68), design_y(4), design_x(116), design_y(60));
    ui_set_border_if_colored(frame1, 1, 0x18D231, LV_OPA_COVER);
    lv_obj_t *frame2 = ui_make_box(parent, design_x(105), design_y(4), design_x(79), design_y(60));
    ui_set_bg_color_opaque(frame2, 0x085D18);
    ui_set_border_if_colored(frame2, 1, 0x18D231, LV_OPA_COVER);
    header_close_button_style(close, close_img, frame1, frame2);

    lv_obj_t *icon = lv_img_create(parent);
    conn_icon_register(icon);
    font_for_size(3);
    char name[40];
    input_row_name(row, name, 16);
    header_title_build(parent, icon, "INPUT", name);

    // Channel pages: the kind-0 rows, at most four.
    int pages[4], np = 0;
    for (int p = 0; p < m->page_count && np < 4; p++)
        if (m->page_table[p].kind == 0) pages[np++] = p;
    // This is an index into the full page table. A row that no page lists marks page 0, the same
    // page selector_build falls back to.
    int marked = page_listing(row);
    if (marked < 0) marked = 0;
    InputHeaderGeometry g = input_header_geometry(np);
    for (int i = 0; i < np; i++) {
        const PageTableRow *pr = &m->page_table[pages[i]];
        uint16_t ids[16];
        int n = pr->count < 16 ? pr->count : 16;
        for (int k = 0; k < n; k++) ids[k] = strip_level_param(pr->strips[k]);
        // A page whose first strip is not a channel row, or that has no strips, gets no click
        // handler, as there is no row to open.
        int first = pr->count > 0 && pr->strips[0] < 256 ? pr->strips[0] : -1;
        const char *caption = m->page_captions ? m->page_captions[pages[i]] : pr->label;
        header_page_selector_create(parent, g.page_x[i], g.page_w[i], caption, ids, n, pages[i] == marked,
                                    first >= 0 ? nav_open_strip_cb : nullptr, first);
    }
    char text[16];
    uint16_t ids[16];
    // The id array holds 16 entries, so larger counts are cut here and in the call, while the
    // caption still gives the full number: 20 buses read "AUX1-20" with 16 ids.
    for (int b = 0; b < m->aux_count && b < 16; b++) ids[b] = (uint16_t)(param_bus_base(b) + m->bus_level);
    snprintf(text, sizeof text, "AUX1-%d", m->aux_count);
    header_page_selector_create(parent, g.aux_x, g.aux_w, text, ids, m->aux_count < 16 ? m->aux_count : 16, false,
                                nav_open_bus_cb, 0);
    for (int d = 0; d < m->dca_count && d < 16; d++)
        ids[d] = (uint16_t)(m->dca_base + d * m->dca_stride + m->dca_level);
    snprintf(text, sizeof text, "DCA1-%d", m->dca_count);
    header_page_selector_create(parent, g.dca_x, g.dca_w, text, ids, m->dca_count < 16 ? m->dca_count : 16, false,
                                nav_open_dca_cb, 0);
    ids[0] = (uint16_t)(param_bus_base(BUS_INDEX_MAIN_L) + m->bus_level);
    ids[1] = (uint16_t)(param_bus_base(BUS_INDEX_MAIN_R) + m->bus_level);
    // Both ids are filled in, but a mono model passes a count of 1, so the right one is ignored.
    header_page_selector_create(parent, g.main_x, g.main_w, "MAIN", ids, m->mono_main ? 1 : 2, false,
                                nav_open_bus_cb, OUTPUT_ROW_MAIN_L);

    UiButton nb = ui_make_button(parent, design_x(g.name_x), design_y(4), design_x(g.name_w), design_y(60), "", 4);
    lv_label_set_text(nb.label, name);
    lv_obj_clear_flag(nb.obj, LV_OBJ_FLAG_CLICKABLE);
    UiButton lb = ui_make_button(parent, design_x(g.left_x), design_y(5), design_x(48), design_y(58), "", 3);
    // The neighbour's number is passed on without a range check: row 0 sends -1 here, and the last
    // row sends row_count from the right arrow, so input_header_nav_cb must deal with both.
    lv_obj_add_event_cb(lb.obj, input_header_nav_cb, LV_EVENT_CLICKED, int_ud(row - 1));
    header_arrow(parent, g.left_arrow_x, true);
    UiButton rb = ui_make_button(parent, design_x(g.right_x), design_y(5), design_x(48), design_y(58), "", 3);
    lv_obj_add_event_cb(rb.obj, input_header_nav_cb, LV_EVENT_CLICKED, int_ud(row + 1));
    header_arrow(parent, g.right_arrow_x, false);
}

void input_screen_state_reset(int row, int editor_page)
{
    // Clears the same references as input_screen_build, so it has to run before the new screen
    // registers its objects. Unlike that function it does not check the row, ignores keep, and
    // resets the knob selection and the RTA source each time. The layout is left alone.
    input_state.overlay = nullptr;
    input_state.overlay_close = nullptr;
    knob_panel.tab[0] = knob_panel.tab[1] = nullptr;
    knob_panel.value_label[0] = knob_panel.value_label[1] = nullptr;
    knob_panel.knob_fader = nullptr;
    knob_panel.knob_fader_state = nullptr;
    input_state.send_fader_state = nullptr;
    input_state.level_fader = nullptr;
    input_state.send_fader = nullptr;
    input_state.channel_tile = nullptr;
    input_state.channel_tile_label = nullptr;
    input_state.selected_send = -1;
    input_state.row = row;
    input_state.editor_page = editor_page;
    knob_panel.selected = -1;
    knob_panel.ids[2] = knob_panel.ids[3] = 0;
    meter_list_set_channel(row);
    hooks.rta_source_select(row + 1);
}

void input_editor_overlay_set(lv_obj_t *overlay, void (*close)(void))
{
    input_state.overlay = overlay;
    input_state.overlay_close = close;
    // Once the overlay is deleted, both it and its close function are forgotten, so neither can be
    // used afterwards.
    input_state_forget_on_delete(overlay);
}

void input_editor_overlay_show(void)
{
    // The overlay shares its place with the level and send faders, so those are hidden before it
    // is shown.
    channel_tile_highlight(false);
    if (input_state.level_fader) lv_obj_add_flag(input_state.level_fader, LV_OBJ_FLAG_HIDDEN);
    if (input_state.send_fader) lv_obj_add_flag(input_state.send_fader, LV_OBJ_FLAG_HIDDEN);
    if (input_state.overlay) lv_obj_clear_flag(input_state.overlay, LV_OBJ_FLAG_HIDDEN);
}

void input_screen_reopen(void)
{
    // Must be set before screen_show, since input_screen_build reads the flag and clears it.
    input_state.keep = true;
    screen_show(SCREEN_INPUT, input_state.row);
}

void open_input_screen_cb(lv_event_t *e)
{
    // Reset by hand, because keep makes the build skip its own reset of the knob selection. The
    // RTA source is kept, as the row does not change.
    knob_panel.selected = -1;
    input_state.layout = (int)(intptr_t)lv_event_get_user_data(e) == INPUT_LAYOUT_FADER ? INPUT_LAYOUT_FADER
                                                                                        : INPUT_LAYOUT_PARAMETERS;
    input_state.keep = true;
    screen_show(SCREEN_INPUT, input_state.row);
}

void open_input_from_strip_cb(lv_event_t *e)
{
    int row = (int)(intptr_t)lv_event_get_user_data(e);
    // keep is not set here, so opening a channel from its strip moves the RTA source to that row
    // and clears the knob selection.
    selected_channel_set(row);
    screen_show(SCREEN_INPUT, row);
}

void input_header_close_cb(lv_event_t *) { screen_show_page(screen_get_page()); }

lv_obj_t *processing_tile_create(lv_obj_t *parent, int32_t x, int32_t w, const char *caption, int page)
{
    lv_obj_t *tile = box565(parent, design_x(x), design_y(292), design_x(w), design_y(200), 0x1904);
    lv_obj_set_style_radius(tile, 8, 0);
    lv_obj_add_flag(tile, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(tile, nav_open_processing_cb, LV_EVENT_CLICKED, int_ud(page));
    // The caption stops 84 units short of the tile's right edge, which leaves room for the switch
    // that processing_row_build places 60 units from that edge.
    ui_make_label(parent, design_x(x + 16), design_y(309), design_x(w - 100), caption, 2, 0xB3B9C0, UI_ALIGN_LEFT);
    ui_link_press_to_next(tile);
    // The inner box is a sibling of the tile, not its child, so it uses the parent's coordinates.
    // It leaves a margin of 16 at the sides and the bottom: 346 + 130 = 476 in a tile that ends at
    // 492.
    lv_obj_t *inner = box565(parent, design_x(x + 16), design_y(346), design_x(w - 32), design_y(130), 0x10A2);
    lv_obj_set_style_radius(inner, 4, 0);
    lv_obj_set_style_clip_corner(inner, true, 0);
    return inner;
}

void input_install(void)
{
    // Has to run before SCREEN_INPUT is first shown, as it supplies the builder. The hooks let
    // other code ask for the current row and editor page without including this screen.
    screen_builder_set(SCREEN_INPUT, build_kind6);
    hooks.input_current_row = current_row;
    hooks.input_editor_page = current_editor_page;
    hooks.input_knob_fader_shown = knob_fader_shown_cb;
    hooks.group_toggle_click = group_toggle_click_cb;
    hooks.group_toggle_look = group_toggle_refresh_look;
    // A rename rebuilds the screen through input_screen_reopen, so the knob tab and the RTA source
    // survive it.
    input_rename_refresh_register(input_screen_reopen);
}
