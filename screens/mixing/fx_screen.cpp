// EFFECT screen: effect types and parameters, TAP, the return's strip and
// its PEQ and FADER views.
#include "screens/mixing/fx_screen.h"

#include <stdio.h>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/bus_header.h"
#include "screens/mixing/channel_names.h"
#include "screens/mixing/detail_header.h"
#include "screens/mixing/fx_logic.h"
#include "screens/mixing/input_screen.h"
#include "screens/mixing/strips.h"
#include "screens/processing/peq_page.h"
#include "screens/processing/rta.h"
#include "screens/processing/eq_curve.h"
#include "screens/processing/eq_math.h"
#include "ui/bound_controls.h"
#include "ui/level_meter.h"
#include "ui/page_tabs.h"
#include "ui/screen_manager.h"
#include "ui/ui_font.h"
#include "ui/ui_look.h"
#include "ui/value_controls.h"


// Builds the EFFECT screen for one FX return and keeps it in step with the parameters.
// fx_screen_build settles the view flags in fx_state, drops the pointers of the last build and
// then creates the header, the columns and the centre. Taps on types, on phase of the tempo and on
// the send or slot rows write parameters or selection fields, and subscriptions redraw the texts
// and the type grid. Three fader panels share one place in the strip column, and the selection
// decides which is visible. A view change sets a flag and rebuilds the whole screen through
// reopen.
EffectScreenState fx_state;

namespace {

EffectScreenState &st = fx_state;

const ModelDescriptor *M() { return model_desc; }
uint16_t fx_base(int fx) { return (uint16_t)(M()->fx_base + fx * M()->fx_stride); }
uint16_t type_word(int fx) { return (uint16_t)(M()->fx_type_base + fx); }
// The first word of an engine block is skipped, so slot 0 sits at offset 1 and slot 1 at offset 2
// from the block's start.
uint16_t param_word(int fx, int slot)
{
    return (uint16_t)(M()->fx_engine_base + fx * M()->fx_engine_stride + 1 + slot);
}
// Reads the type word on each call instead of caching the record, so a caller that runs after a
// type change gets the new names, units and maxima.
const EffectTypeRecord *current_record(void) { return effect_type_record(st.fx, param_get(type_word(st.fx))); }
const EffectParamDesc *slot_desc(const EffectTypeRecord *r, int slot) { return slot ? &r->b : &r->a; }

// Rebuilds the same return with its view kept. fx_screen_build reads keep_view while screen_show
// runs, so the flag has to be raised before the call and lowered after it. Left raised, it would
// make a later ordinary opening keep the PEQ view and the edited send too.
void reopen(void)
{
    st.keep_view = 1;
    screen_show(SCREEN_EFFECT, st.fx);
    st.keep_view = 0;
}

// The fader's law callbacks take no context argument, so the range reaches them through
// st.law_max. Set law_max before binding the parameter fader, or the position is worked out with
// the previous slot's range.
float law_position(uint16_t v) { return effect_law_position(st.law_max, v); }
uint16_t law_value(float pos) { return effect_law_value(st.law_max, pos); }

// Clears the stored pointers without deleting the objects. The refresh and style functions test
// these pointers for null, which is how they skip parts that the current view does not build. It
// has to run before a build creates objects, since it would wipe the new pointers otherwise.
void forget_build(void)
{
    for (lv_obj_t *&p : st.panels) p = nullptr;
    st.param_fader = st.send_fader = nullptr;
    st.name_panel = nullptr;
    st.tap = UiButton{nullptr, nullptr};
    for (FxSlotObjs &s : st.slots) s = FxSlotObjs{};
    for (UiButton &b : st.types) b = UiButton{nullptr, nullptr};
    st.peq_curve = nullptr;
    st.selected_slot = -1;
}

// Redraws both slots from the current type and the stored values. Name, unit and maximum come from
// the type record, so a type change needs this as much as a value change does. A slot without a
// box is skipped, as in the PEQ and FADER views.
void values_refresh(void)
{
    const EffectTypeRecord *r = current_record();
    char buf[32];
    for (int slot = 0; slot < 2; slot++) {
        FxSlotObjs &s = st.slots[slot];
        if (!s.box) continue;
        const EffectParamDesc *p = slot_desc(r, slot);
        lv_label_set_text(s.name, p->name);
        uint16_t v = param_get(param_word(st.fx, slot));
        effect_value_text(buf, sizeof buf, p->unit, v);
        lv_label_set_text(s.value, buf);
        // The bar scales against the low byte of the maximum: with a maximum of 100, a value of 50
        // gives half of full_w, and a value of 130 stops at full_w.
        lv_obj_set_width(s.bar, (lv_coord_t)effect_bar_width(s.full_w, effect_param_max(p), v));
    }
    if (st.tap.obj) {
        // TAP is offered for types whose record allows it. The button is hidden rather than
        // deleted, so a later type change can bring it back without a rebuild.
        if (r->tap) lv_obj_clear_flag(st.tap.obj, LV_OBJ_FLAG_HIDDEN);
        else lv_obj_add_flag(st.tap.obj, LV_OBJ_FLAG_HIDDEN);
    }
}

void type_buttons_refresh(void)
{
    // A stored type outside 1..16 lights button 1, which matches the record that
    // effect_type_record falls back to.
    int shown = effect_type_shown(param_get(type_word(st.fx)));
    for (int t = 1; t <= EFFECT_TYPES; t++) {
        // Types count from 1 and the array from 0, so type 16 is at index 15.
        UiButton b = st.types[t - 1];
        if (!b.obj) continue;
        // The base look goes first so that the colours, border and radius set after it have the
        // last word.
        ui_button_set_look(b, 0);
        bool sel = t == shown;
        ui_set_bg_color_raw(b.obj, sel ? 0x0B3A4D : 0x353A41);
        lv_obj_set_style_text_color(b.label, ui_c565(sel ? 0x059C : 0xF7BF), 0);
        lv_obj_set_style_border_width(b.obj, sel ? 2 : 0, 0);
        lv_obj_set_style_border_color(b.obj, ui_c565(0x059C), 0);
        lv_obj_set_style_border_opa(b.obj, LV_OPA_COVER, 0);
        lv_obj_set_style_radius(b.obj, 8, 0);
    }
}

void param_changed_cb(uint16_t, uint16_t, void *) { values_refresh(); }

// A new type can change the range of the slot on the fader. law_max is therefore updated before
// the fader is bound again, because law_position and law_value read it. With no slot selected the
// fader is left alone and just the grid and the values are redrawn.
void type_changed_cb(uint16_t, uint16_t, void *)
{
    type_buttons_refresh();
    if (st.selected_slot >= 0 && st.param_fader) {
        // The fader's position follows the new range.
        st.law_max = effect_param_max(slot_desc(current_record(), st.selected_slot));
        fader_bind_param(st.param_fader, param_word(st.fx, st.selected_slot));
    }
    values_refresh();
}

// Hands the parameter fader to the tapped slot. A selected send row is dropped first, since a slot
// and a send must not both appear as the thing being edited.
void slot_click_cb(lv_event_t *e)
{
    int slot = (int)(intptr_t)lv_event_get_user_data(e);
    fx_send_row_select(-1);
    int old = st.selected_slot;
    st.selected_slot = slot;
    // fx_slot_style compares with st.selected_slot, so the new index is stored before either slot
    // is restyled. A second tap on the same slot skips the first call and restyles it once.
    if (old >= 0 && old != slot) fx_slot_style(old);
    fx_slot_style(slot);
    st.edit_send_id = 0;
    st.law_max = effect_param_max(slot_desc(current_record(), slot));
    if (st.param_fader) {
        // The laws are set here as well as the parameter, because the PEQ page is handed the same
        // fader state and the fader starts out without these laws.
        fader_set_laws(st.param_fader, law_value, law_position);
        fader_bind_param(st.param_fader, param_word(st.fx, slot));
    }
    fx_screen_panel_show(FX_PANEL_PARAM);
}

// The first tap gives -1 and just stores its tick, so parameter A keeps its value. A second tap
// 500 ticks later passes that difference of 500 to effect_tap, which turns it into a value within
// the type's maximum. The new tick is kept in both cases, so a third tap is measured from the
// second.
void tap_cb(lv_event_t *)
{
    uint32_t next;
    int v = effect_tap(st.last_tap, lv_tick_get(), effect_tap_max(st.fx, param_get(type_word(st.fx))), &next);
    if (v >= 0) param_set(param_word(st.fx, 0), (uint16_t)v);
    st.last_tap = next;
}

// Writes the type word and leaves the highlight alone; type_changed_cb, subscribed in
// type_grid_build, redraws the grid and the parameters.
void type_click_cb(lv_event_t *e)
{
    param_set(type_word(st.fx), (uint16_t)(intptr_t)lv_event_get_user_data(e));
}

// fader_view has to be cleared too, because fx_screen_build shows the mini strips instead of the
// PEQ page when both flags are set.
void peq_open_cb(lv_event_t *)
{
    st.peq_view = 1;
    st.fader_view = 0;
    reopen();
}

// On the PEQ page the thumbnail has nothing left to open, so a tap resets the selection there. In
// the FADER view it leaves that view for the PEQ page.
void peq_thumb_click_cb(lv_event_t *e)
{
    if (st.peq_view && !st.fader_view) {
        fx_selection_reset();
        return;
    }
    peq_open_cb(e);
}

// Callback for the PEQ page, which shares the parameter fader. It gives up an edited send and
// brings the parameter panel forward, so the page's chosen value is the one under the fader.
void editor_fader_cb(void)
{
    fx_send_row_select(-1);
    st.edit_send_id = 0;
    fx_screen_panel_show(FX_PANEL_PARAM);
}

// The user data is the new fader_view value. peq_view is not touched, so going from the PEQ page
// to FADER and back lands on the PEQ page again.
void open_view_cb(lv_event_t *e)
{
    st.fader_view = (int)(intptr_t)lv_event_get_user_data(e);
    reopen();
}

// selected_slot becomes -1 before the old slot is styled, otherwise fx_slot_style would draw it as
// selected again.
void selection_clear(void)
{
    int old = st.selected_slot;
    st.selected_slot = -1;
    if (old >= 0) fx_slot_style(old);
    fx_send_row_select(-1);
    st.edit_send_id = 0;
    fx_screen_panel_show(FX_PANEL_LEVEL);
}

/* ---- pieces of the build ------------------------------------------------- */

void slot_create(lv_obj_t *parent, int slot, int32_t x)
{
    // The texts stay empty and the bar has no width until values_refresh runs at the end of
    // effect_controls_build.
    FxSlotObjs &s = st.slots[slot];
    s.box = ui_make_box(parent, design_x(x), design_y(136), design_x(260), design_y(86));
    lv_obj_add_flag(s.box, LV_OBJ_FLAG_CLICKABLE);
    // The slot index itself travels in the user data pointer, so there is no record to allocate or
    // free.
    lv_obj_add_event_cb(s.box, slot_click_cb, LV_EVENT_CLICKED, (void *)(intptr_t)slot);
    s.marker = ui_make_box(parent, design_x(x), design_y(136), 1, 1);
    ui_link_press_to_next(s.box);
    s.name = ui_make_label(parent, design_x(x + 14), design_y(145), design_x(232), "", 2, 0xB3B9C0, UI_ALIGN_LEFT);
    s.value = ui_make_label(parent, design_x(x), design_y(167), design_x(260), "", 6, 0xFFFFFF, UI_ALIGN_CENTER);
    s.full_w = design_x(232);
    s.bar = ui_make_box(parent, design_x(x + 14), design_y(210), 0, 4);
    ui_style_accent_bar(s.bar);
    uint16_t id = param_word(st.fx, slot);
    param_subscribe(id, param_changed_cb, nullptr);
    // The parameter fader already exists here because strip_column_build runs before
    // effect_controls_build. In the other order the pointer would be null and the watch silently
    // skipped.
    if (st.param_fader) fader_watch_param(st.param_fader, id);
    // Comes last because fx_slot_style checks just the box for null and then uses the marker and
    // the name label as well.
    fx_slot_style(slot);
}

// with_eq goes to both the cell and the right-edge function, so the buttons and the title's rule
// end at the same place. The grid has to be built with the same answer that decides whether the
// PEQ panel is created beside it.
void type_grid_build(lv_obj_t *parent, bool with_eq)
{
    section_title_create(parent, 263, 266, 385, effect_grid_right(with_eq), "EFFECT TYPE", false);
    char num[8];
    for (int t = 1; t <= EFFECT_TYPES; t++) {
        EffectGridCell c = effect_grid_cell(t, with_eq);
        // The record is looked up with the return's index, so a return on the second processor
        // gets its own captions for types 10 to 16.
        const char *caption = effect_type_caption(effect_type_record(st.fx, t));
        lv_coord_t w = design_x(c.w);
        UiButton b = ui_make_button(parent, design_x(c.x), design_y(c.y), w, design_y(c.h), "", 3);
        // The font is fitted to 4 pixels less than the label's width: a 160 pixel button fits its
        // caption to 144 pixels in a 148 pixel label. A caption that is still too long is clipped.
        lv_obj_set_style_text_font(b.label, font_for_size(font_fit_size(caption, (lv_coord_t)(w - 16), 3)), 0);
        lv_label_set_long_mode(b.label, LV_LABEL_LONG_CLIP);
        lv_obj_set_width(b.label, (lv_coord_t)(w - 12));
        lv_obj_set_style_text_align(b.label, LV_TEXT_ALIGN_CENTER, 0);
        lv_label_set_text(b.label, caption);
        lv_obj_align(b.label, LV_ALIGN_CENTER, 0, design_y(6));
        snprintf(num, sizeof num, "%d", t);
        // The number needs its own label because effect_type_caption has cut it off the name.
        lv_obj_t *n = ui_make_label(b.obj, 10, 6, 30, "", 1, 0xB3B9C0, UI_ALIGN_LEFT);
        lv_label_set_text(n, num);
        lv_obj_add_event_cb(b.obj, type_click_cb, LV_EVENT_CLICKED, (void *)(intptr_t)t);
        st.types[t - 1] = b;
    }
    param_subscribe(type_word(st.fx), type_changed_cb, nullptr);
    // The subscription covers later changes; this call lights the button for the type stored now.
    type_buttons_refresh();
}

// Fills the centre of the PARAMETERS view. The slots and TAP are created before the final
// values_refresh, which fills them, and the PEQ panel is added just for a return that has an EQ.
void effect_controls_build(lv_obj_t *parent)
{
    const ModelDescriptor *m = M();
    char name[40];
    for (int i = 0; i < m->fx_count; i++) {
        // Two buttons to a row: return 3 gets x 97 and y 70 + 72 * 1 = 142.
        UiButton b = ui_make_button(parent, design_x(i % 2 ? 97 : 6), design_y(70 + 72 * (i / 2)), design_x(85),
                                    design_y(66), "", 3);
        fx_display_name(i, name, sizeof name);
        lv_label_set_text(b.label, name);
        lv_label_set_long_mode(b.label, LV_LABEL_LONG_DOT);
        if (i == st.fx) ui_button_set_look(b, 1);
        else channel_color_bind(b.obj, name_slot_of_fx(i), 0);
        lv_obj_add_event_cb(b.obj, nav_open_fx_cb, LV_EVENT_CLICKED, (void *)(intptr_t)i);
    }
    section_title_create(parent, 263, 110, 340, 1234, "EFFECT", false);
    fx_display_name(st.fx, name, sizeof name);
    channel_name_tile_create(parent, name_slot_of_fx(st.fx), nullptr, name, 263, 136, 240, 86);
    slot_create(parent, 0, 523);
    slot_create(parent, 1, 803);
    st.tap = ui_make_button(parent, design_x(1083), design_y(136), design_x(151), design_y(86), "TAP", 4);
    lv_obj_add_event_cb(st.tap.obj, tap_cb, LV_EVENT_CLICKED, nullptr);
    // A rebuild disarms TAP, so a tap made on another return or before a view change is not
    // measured against the next one.
    st.last_tap = 0;
    bool with_eq = eq_fx_index_valid(st.fx);
    type_grid_build(parent, with_eq);
    if (with_eq) {
        section_title_create(parent, 924, 266, 1046, 1234, "PROCESSING", true);
        lv_obj_t *inner = ui_make_section_panel(parent, 924, 292, 310, 304, "PEQ", peq_open_cb, nullptr);
        eq_thumb_bind(inner, EQ_DETAIL_FX, st.fx);
        switch_bind_fwd(parent, 1174, 306, eq_fx_on_id(st.fx), nullptr);
    }
    values_refresh();
}

// The PEQ and FADER views' left column: name, EFFECT TYPES and a small
// PEQ frame with its log grid.
void view_left_column_build(lv_obj_t *parent)
{
    char name[40];
    fx_display_name(st.fx, name, sizeof name);
    channel_name_tile_create(parent, name_slot_of_fx(st.fx), nullptr, name, 4, 68, 180, 80);
    UiButton types = ui_make_button(parent, design_x(4), design_y(156), design_x(180), design_y(80), "", 4);
    lv_label_set_text(types.label, "EFFECT\nTYPES");
    lv_obj_set_style_text_align(types.label, LV_TEXT_ALIGN_CENTER, 0);
    lv_obj_add_event_cb(types.obj, fx_types_button_cb, LV_EVENT_CLICKED, nullptr);

    lv_obj_t *frame = ui_make_box(parent, design_x(4), design_y(244), design_x(180), design_y(112));
    ui_set_border_if_colored(frame, 1, 0x628183, LV_OPA_COVER);
    lv_obj_set_style_border_width(frame, 1, 0);
    lv_obj_set_style_border_color(frame, ui_color(0x628183), 0);
    lv_obj_set_style_border_opa(frame, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(frame, 3, 0);
    lv_obj_t *bar = ui_make_box(parent, design_x(5), design_y(245), design_x(178), design_y(22));
    ui_set_bg_color_opaque(bar, 0x393C41);
    ui_make_label(parent, design_x(5), design_y(247), design_x(178), "PEQ", 3, 0xFFFFFF, UI_ALIGN_CENTER);
    lv_obj_t *area = ui_make_box(parent, design_x(5), design_y(267), design_x(178), design_y(88));
    lv_obj_set_style_bg_color(area, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(area, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(area, 1, 0);
    lv_obj_set_style_border_color(area, ui_color(0x4A4C4A), 0);
    lv_obj_set_style_border_opa(area, LV_OPA_COVER, 0);
    lv_obj_t *inner = ui_make_box(parent, design_x(6), design_y(268), design_x(176), design_y(86));
    lv_obj_set_style_border_width(inner, 1, 0);
    lv_obj_set_style_border_color(inner, ui_color(0x737173), 0);
    lv_obj_set_style_border_opa(inner, LV_OPA_COVER, 0);
    // The lines are made before the curve box, so the curve is drawn over them. Where design_x(1)
    // scales down to 0, a line is still 1 pixel wide.
    for (int i = 0; i < EFFECT_PEQ_GRID_LINES; i++) {
        lv_obj_t *v = ui_make_box(parent, design_x(effect_peq_grid_x(i)), design_y(269), design_x(1) ? design_x(1) : 1,
                                  design_y(84));
        ui_set_bg_color_opaque(v, 0x4A484A);
    }
    static const int32_t rows[7] = {279, 290, 300, 311, 321, 332, 342};
    for (int i = 0; i < 7; i++) {
        lv_obj_t *h = ui_make_box(parent, design_x(7), design_y(rows[i]), design_x(174), 1);
        // Row 3, at 311, is the middle of the inner box (268 + 86 / 2) and gets its own colour as
        // the centre line.
        ui_set_bg_color_opaque(h, i == 3 ? 0x316D9C : 0x4A484A);
    }
    st.peq_curve = ui_make_box(parent, design_x(5), design_y(267), design_x(178), design_y(88));
    lv_obj_add_event_cb(st.peq_curve, eq_fx_curve_draw_cb, LV_EVENT_DRAW_MAIN, (void *)(intptr_t)st.fx);
    // The listener redraws the graph table's FX entry; its DELETE forgets it.
    processing_graph_object_set(GRAPH_OBJ_FX_CURVE, st.peq_curve);
    eq_subscribe_fx(st.fx, eq_fx_curve_invalidate_cb, st.peq_curve);
    // Without an EQ the frame stays a plain picture. With one, it is moved to the front because
    // the boxes made after it lie on top of it, and the clickable object has to be the uppermost.
    if (eq_fx_index_valid(st.fx)) {
        lv_obj_add_flag(frame, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(frame, peq_thumb_click_cb, LV_EVENT_CLICKED, nullptr);
        lv_obj_move_foreground(frame);
    }
}

// Builds the return's own strip and the three fader panels. It must run before the centre of the
// screen, since the slots and the PEQ page use st.param_fader, which is filled in here. meter is
// false in the PEQ and FADER views.
void strip_column_build(lv_obj_t *parent, bool meter)
{
    const ModelDescriptor *m = M();
    uint16_t base = fx_base(st.fx);
    char name[40];
    st.name_panel = ui_make_box(parent, design_x(1356), design_y(68), design_x(80), design_y(56));
    ui_set_bg_color_opaque(st.name_panel, 0x393C41);
    lv_obj_set_style_radius(st.name_panel, 4, 0);
    lv_obj_add_flag(st.name_panel, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(st.name_panel, fx_select_return_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_t *second = ui_make_box(parent, design_x(1357), design_y(69), design_x(78), design_y(22));
    lv_obj_add_flag(second, LV_OBJ_FLAG_HIDDEN);
    char def[16];
    // Returns count from 0 and names from 1, so return 0 falls back to "FX1" when it has no stored
    // name.
    snprintf(def, sizeof def, "FX%d", st.fx + 1);
    stored_name_or_default(name_slot_of_fx(st.fx), def, name, sizeof name);
    lv_obj_t *l = ui_make_boxed_label(parent, design_x(1356), design_y(70), design_x(80), "", 3, 0xFFFFFF, 2);
    lv_label_set_text(l, name);
    lv_obj_set_style_text_color(l, ui_c565(0xF7BF), 0);
    lv_obj_align(l, LV_ALIGN_CENTER, 0, 0);
    lv_obj_t *rn = rename_box_create(parent, design_x(1356), design_y(68), design_x(80), design_y(24),
                                     name_slot_of_fx(st.fx), def);
    // The rename box covers the top of the name panel and would swallow a tap there, so its short
    // click selects the return just like the panel below it.
    lv_obj_add_event_cb(rn, fx_select_return_cb, LV_EVENT_SHORT_CLICKED, nullptr);

    uint16_t level = (uint16_t)(base + m->fx_level);
    lv_obj_t *ll = ui_make_label(parent, design_x(1362), design_y(96), design_x(68), "", 3, 0xFFFFFF, UI_ALIGN_CENTER);
    param_subscribe(level, fx_level_text_cb, ll);
    // Called once by hand to show the present level; the subscription handles changes after that.
    fx_level_text_cb(level, param_get(level), ll);

    lv_obj_t *box = ui_make_box(parent, design_x(1356), design_y(128), design_x(80), design_y(558));
    ui_set_bg_color_opaque(box, 0x183041);
    lv_obj_set_style_radius(box, 4, 0);
    UiButton mute = ui_make_button(parent, design_x(1359), design_y(131), design_x(74), design_y(32), "MUTE", 3);
    toggle_button_bind(mute, (uint16_t)(base + m->fx_mute), 2, true);
    UiButton solo = ui_make_button(parent, design_x(1359), design_y(171), design_x(74), design_y(32), "SOLO", 3);
    solo_button_bind(solo, (uint16_t)(base + m->fx_solo), (uint16_t)(base + m->fx_solo2), 1);

    st.panels[FX_PANEL_LEVEL] = fader_create_edit_slot_fx(parent, 3, level, nullptr);
    if (meter) {
        level_meter_create(parent, design_x(1336), design_y(377), design_x(12), design_y(298), 2025 + st.fx);
        static const char *const scale[12] = {"14", "10", "7", "4", "2", "0", "-2", "-4", "-7", "-10", "-20", "-30"};
        for (int k = 0; k < 12; k++)
            ui_make_label(parent, design_x(1313), design_y(377 + 24 * k), design_x(21), scale[k], 5, 0xC6C3C6,
                          UI_ALIGN_RIGHT);
    }
    // Starts on slot 0's word; slot_click_cb binds it to the tapped slot later. The state pointer
    // is kept for that, while the level fader's is not needed.
    st.panels[FX_PANEL_PARAM] = fader_create_edit_slot_fx(parent, 6, param_word(st.fx, 0), &st.param_fader);
    // The send fader needs some parameter to start with and gets the first channel's send to this
    // return. Another send is bound once one is chosen.
    uint16_t first_send = (uint16_t)(chan_block_base(0) + m->ch_fx_send + st.fx);
    st.panels[FX_PANEL_SEND] = fader_create_edit_slot_fx(parent, 5, first_send, &st.send_fader);
    // The three panels occupy the same place, so two of them have to be hidden before the build
    // ends.
    fx_screen_panel_show(FX_PANEL_LEVEL);
}

/* ---- hooks and the SENDS ON FADERS view's window into this screen -------- */

int hook_current(void) { return st.fx; }
// Bit 0 is the PEQ view and bit 1 the FADER view, so both together give 3.
int hook_flags(void) { return (st.peq_view ? 1 : 0) | (st.fader_view ? 2 : 0); }
// Changes the flags without a rebuild; the screen looks different from its next build on.
void hook_flags_clear(void)
{
    st.peq_view = 0;
    st.fader_view = 0;
}
bool view_fader(void) { return st.fader_view != 0; }
bool view_peq(void) { return st.peq_view != 0; }
int view_slot(void) { return st.selected_slot; }
// Drops the slot but leaves the visible panel and edit_send_id as they are, unlike
// selection_clear. That lets the send view put its own send on the fader next.
void view_slot_clear(void)
{
    int old = st.selected_slot;
    st.selected_slot = -1;
    if (old >= 0) fx_slot_style(old);
}
void view_edit_send(uint16_t id) { st.edit_send_id = id; }
FaderState *view_send_fader(void) { return st.send_fader; }
void view_send_panel(void) { fx_screen_panel_show(FX_PANEL_SEND); }
void view_peq_clear(void) { st.peq_view = 0; }

}  // namespace

bool fx_screen_build(lv_obj_t *parent, int row)
{
    const ModelDescriptor *m = M();
    int fx = (row >= 0 && row < m->fx_count) ? row : 0;
    // A different return cancels a kept view, so its build starts without the previous return's
    // edited send unless fx_rebuild_flag is set.
    if (fx != st.fx) st.keep_view = 0;
    st.fx = fx;
    selected_fx_set(fx);
    bool keep = st.keep_view || fx_rebuild_flag;
    if (!keep) {
        st.edit_send_id = 0;
        // The header arrows keep the PEQ page open while stepping between returns, but the edited
        // send is dropped. This test has to come before the flag is cleared below. fader_view is
        // left alone in both cases.
        if (!header_arrow_flag) st.peq_view = 0;
    }
    if (header_arrow_flag) {
        header_arrow_flag = 0;
        rta_source_set_local(1);
    } else if (st.rta_chosen) {
        rta_source_set_local(1);
    } else {
        // The first ordinary build of a run takes the quiet selection, and later builds set the
        // source locally. A build reached by a header arrow does not set rta_chosen.
        st.rta_chosen = true;
        rta_source_select_quiet(1);
    }
    // A kept PEQ view on a return without an EQ falls back before anything
    // is built, so the left column and the meter match the effect controls.
    if (st.peq_view && !eq_fx_index_valid(fx)) st.peq_view = 0;
    // Also puts selected_slot back to -1, so after a rebuild no slot is drawn as selected.
    forget_build();
    eq_target_clear();

    char name[40];
    fx_display_name(fx, name, sizeof name);
    DetailHeaderSpec h = {};
    h.section = "EFFECT";
    h.name = name;
    h.close = fx_screen_close_cb;
    h.highlight_strip = strip_id(STRIP_FX, fx);
    h.page_click = nav_open_channel_row_cb;
    h.level_param = fx_strip_level_param;
    h.arrow = fx_header_nav_cb;
    h.arrow_data[0] = fx - 1;
    h.arrow_data[1] = fx + 1;
    h.aux = {nav_open_bus_cb, 0, false};
    h.dca = {nullptr, 0, false};
    h.main = {nav_open_bus_cb, 256, false};
    h.status_icon = true;
    detail_header_build(parent, &h);

    bool views = st.peq_view || st.fader_view;
    if (views) view_left_column_build(parent);
    // The meter's scale is built for the PARAMETERS view alone, and this call comes before the
    // centre, which needs the parameter fader.
    strip_column_build(parent, !views);

    if (st.peq_view) {
        if (st.fader_view) bank_mini_strips_build(parent, strip_id(STRIP_FX, fx));
        else peq_page_build_fx(parent, fx, st.param_fader, editor_fader_cb);
    } else if (st.fader_view) {
        bank_mini_strips_build(parent, strip_id(STRIP_FX, fx));
    } else {
        effect_controls_build(parent);
    }

    detail_group_toggles_build(parent, name_slot_of_fx(fx));
    detail_select_pair_build(parent, st.fader_view, open_view_cb);
    sends_on_faders_view_build(parent);
    // strip_column_build has just shown the level fader. If a send was being edited and the build
    // was a kept one, its fader is bound again here and its panel brought back.
    if (st.edit_send_id && st.send_fader) {
        fader_watch_param(st.send_fader, st.edit_send_id);
        fader_bind_param(st.send_fader, st.edit_send_id);
        fx_screen_panel_show(FX_PANEL_SEND);
    }
    level_meters_start();
    return true;
}

// Hides the panels other than the given one and tolerates those that are not built. Before the
// name panel exists it stops after the panels. The name panel is lit for the level fader because
// then the return itself is selected.
void fx_screen_panel_show(int panel)
{
    for (int i = 0; i < 3; i++) {
        if (!st.panels[i]) continue;
        if (i == panel) lv_obj_clear_flag(st.panels[i], LV_OBJ_FLAG_HIDDEN);
        else lv_obj_add_flag(st.panels[i], LV_OBJ_FLAG_HIDDEN);
    }
    if (!st.name_panel) return;
    bool lit = panel == FX_PANEL_LEVEL;
    lv_obj_set_style_bg_color(st.name_panel, ui_c565(lit ? 0x09C9 : 0x1904), 0);
    lv_obj_set_style_bg_opa(st.name_panel, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(st.name_panel, lit ? 2 : 0, 0);
    lv_obj_set_style_border_color(st.name_panel, ui_c565(0x059C), 0);
    lv_obj_set_style_border_opa(st.name_panel, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(st.name_panel, 8, 0);
}

void fx_slot_style(int slot)
{
    if (slot < 0 || slot > 1) return;
    FxSlotObjs &s = st.slots[slot];
    if (!s.box) return;
    bool sel = slot == st.selected_slot;
    ui_set_bg_color_raw(s.box, sel ? 0x0B3A4D : 0x1E2126);
    lv_obj_set_style_border_width(s.box, sel ? 2 : 0, 0);
    lv_obj_set_style_border_color(s.box, ui_c565(0x059C), 0);
    lv_obj_set_style_border_opa(s.box, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(s.box, 12, 0);
    lv_obj_set_style_bg_opa(s.marker, LV_OPA_TRANSP, 0);
    lv_obj_set_style_text_color(s.name, ui_c565(0xB5D8), 0);
}

// The user data must come from lv_mem_alloc and belong to the deleted object alone, or it would be
// freed twice.
void fx_view_user_data_free_cb(lv_event_t *e) { lv_mem_free(lv_event_get_user_data(e)); }

void fx_select_return_cb(lv_event_t *)
{
    int old = st.selected_slot;
    st.selected_slot = -1;
    if (old >= 0) fx_slot_style(old);
    fx_send_row_select(-1);
    // The PEQ page has a knob selection of its own, which has to go as well before the level fader
    // takes over.
    if (st.peq_view) knob_deselect();
    st.edit_send_id = 0;
    fx_screen_panel_show(FX_PANEL_LEVEL);
}

// Fills the function tables through which other screens read and change this screen's selection.
// Run it before those entries are used.
void fx_screen_install(void)
{
    hooks.fx_current = hook_current;
    hooks.fx_view_flags = hook_flags;
    hooks.fx_view_flags_clear = hook_flags_clear;
    hooks.fx_selection_clear = selection_clear;
    fx_screen_view.current_fx = hook_current;
    fx_screen_view.fader_view = view_fader;
    fx_screen_view.peq_view = view_peq;
    fx_screen_view.selected_slot = view_slot;
    fx_screen_view.selected_slot_clear = view_slot_clear;
    fx_screen_view.edit_send_set = view_edit_send;
    fx_screen_view.send_fader = view_send_fader;
    fx_screen_view.send_panel_show = view_send_panel;
    fx_screen_view.reopen = reopen;
    fx_screen_view.peq_view_clear = view_peq_clear;
}
