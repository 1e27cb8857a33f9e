// OUTPUT screen: builder, header, sections, FADER view, strip column and
// right column, the detail strip, MODE popup, AUX pair link and sends.
#include "screens/mixing/bus_screen.h"

#include <stdio.h>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/bus_header.h"
#include "screens/mixing/bus_logic.h"
#include "screens/mixing/channel_names.h"
#include "screens/mixing/detail_header.h"
#include "screens/mixing/input_screen.h"
#include "screens/mixing/strips.h"
#include "screens/processing/dyn_page.h"
#include "screens/processing/geq_panel.h"
#include "screens/processing/peq_page.h"
#include "screens/processing/rta.h"
#include "screens/processing/dyn_curve.h"
#include "screens/processing/dyn_meter.h"
#include "screens/processing/eq_curve.h"
#include "ui/bound_controls.h"
#include "ui/level_meter.h"
#include "ui/page_tabs.h"
#include "ui/screen_manager.h"
#include "ui/ui_look.h"
#include "ui/ui_popup.h"
#include "ui/ui_text.h"
#include "ui/value_controls.h"
#include "ui/value_law.h"

// Shows and edits one AUX or main bus, with this object holding the state that outlives a build.
// bus_screen_build fixes the row, forgets the old widgets, applies the arrival flags and then
// creates header, faders, middle view and sends. Callbacks that change the layout alter a field
// here and call reshow. Parameter edits go through param_set, and subscriptions update the widgets
// without a rebuild. The name panel, DELAY, a processing parameter and a send compete for one
// fader column, so each selection routine resets the others before showing its own fader.
BusScreenState bus_state;

namespace {

BusScreenState &st = bus_state;
// Main buses have no right column, so their strip column can stand at 1516. For an AUX it starts
// at 1356 and is 80 wide, which leaves it clear of the toggles that begin at 1444.
const BusScreenLayout AUX_LAYOUT = {1356, 957}, MAIN_LAYOUT = {1516, 1096};

const ModelDescriptor *M() { return model_desc; }
bool is_main(void) { return bus_row_is_main(st.row); }
uint16_t base(void) { return bus_row_base(st.row); }
uint16_t word(int offset) { return (uint16_t)(base() + offset); }
// Meter sources are consecutive: AUX 1 to 8 use 2027 to 2034, and the mains 2035 and 2036.
int32_t meter_source(int row) { return bus_row_is_main(row) ? 2035 + (row - BUS_ROW_MAIN_L) : 2027 + row; }
intptr_t arg(lv_event_t *e) { return (intptr_t)lv_event_get_user_data(e); }

// Word offsets from the start of a bus block, to be used through word(), which adds the base of
// the bus on screen. The GEQ bands are 4 words apart, so the 15 bands lie at 51, 55 and so on up
// to 107.
enum { W_LEVEL = 0, W_PHASE = 1, W_MUTE = 2, W_MODE = 3, W_DELAY = 5, W_COMP_ON = 6, W_SOLO = 12, W_SOLO2 = 13,
       W_GEQ_ON = 14, W_PEQ_ON = 15, W_PARAM_START = 22, W_GEQ_BANDS = 51 };

// keep_view is raised just for the duration of screen_show, so it relies on the build running
// inside that call. Clearing it afterwards makes a later visit from another screen count as a
// fresh arrival.
void reshow(void)
{
    st.keep_view = 1;
    screen_show(SCREEN_OUTPUT, st.row);
    st.keep_view = 0;
}

void bus_name(int row, char *buf, size_t size)
{
    if (bus_row_is_main(row)) main_display_name(row - BUS_ROW_MAIN_L, buf, size);
    else aux_display_name(row, buf, size);
}

int name_slot(void) { return is_main() ? name_slot_of_main(st.row - BUS_ROW_MAIN_L) : name_slot_of_aux(st.row); }

// Common body of the text callbacks, which differ in their formatter alone. LVGL copies the text
// into the label, so the stack buffer may go out of scope.
void text_cb(uint16_t, uint16_t value, void *label, void (*fmt)(char *, size_t, uint16_t))
{
    char buf[32];
    fmt(buf, sizeof buf, value);
    lv_label_set_text((lv_obj_t *)label, buf);
}
void level_text_cb(uint16_t id, uint16_t v, void *l) { text_cb(id, v, l, bus_level_text); }
void delay_text_cb(uint16_t id, uint16_t v, void *l) { text_cb(id, v, l, bus_delay_text); }
void distance_text_cb(uint16_t id, uint16_t v, void *l) { text_cb(id, v, l, bus_delay_distance_text); }
void strip_delay_text_cb(uint16_t id, uint16_t v, void *l) { text_cb(id, v, l, bus_strip_delay_text); }
void gain_text_cb(uint16_t, uint16_t v, void *l) { label_gain_tenths(nullptr, v, (lv_obj_t *)l); }

// Subscribing covers later changes; the direct call fills in the present value, so the label is
// right from the start.
lv_obj_t *label_follow(lv_obj_t *label, uint16_t id, ParamChangeFn cb)
{
    param_subscribe(id, cb, label);
    cb(id, param_get(id), label);
    return label;
}

void phase_icon_cb(uint16_t, uint16_t value, void *img) { lv_img_set_src((lv_obj_t *)img, phase_image_src(value)); }

// Main buses have no AUX/GROUP choice, and a model can switch it off for the AUX buses too.
// Callers use this to decide whether MODE takes up space in the layout.
bool has_mode(void) { return !is_main() && dynamics_caps_get(1) != 0; }

void box_border(lv_obj_t *obj, int width, uint16_t c565)
{
    lv_obj_set_style_border_width(obj, width, 0);
    lv_obj_set_style_border_color(obj, ui_c565(c565), 0);
    lv_obj_set_style_border_opa(obj, LV_OPA_COVER, 0);
}

// Drops the pointers to the previous build's widgets, so a helper that runs before its widget
// exists finds null and does nothing. It has to run before the first widget of a build is created.
// A pending link timer and an open MODE layer are left alone, because they clear their own
// pointers.
void forget_build(void)
{
    for (lv_obj_t *&p : st.panels) p = nullptr;
    st.param_fader = st.send_fader = nullptr;
    st.name_panel = st.delay_box = st.delay_indicator = st.delay_backing = st.mode_label = nullptr;
    st.link = UiButton{nullptr, nullptr};
    st.dyn_deselect = nullptr;
    st.send_count = 0;
    st.selected_send = -1;
    st.delay_selected = 0;
}

void delay_look(void)
{
    // Two layouts share this routine, and delay_backing tells them apart: it exists in the detail
    // strip but not in the PROCESSING section. The strip swaps the colours of its caption bar and
    // backing, while the section shows or hides the thin bar and draws a border.
    bool sel = st.delay_selected != 0;
    if (st.delay_backing) {
        ColorRgb ind = sel ? 0xFF9900 : 0x393C41, back = sel ? 0x108D52 : 0x393C41;
        if (st.delay_indicator) ui_set_bg_color_opaque(st.delay_indicator, ind);
        ui_set_bg_color_opaque(st.delay_backing, back);
        if (st.delay_box) {
            lv_obj_set_style_border_width(st.delay_box, sel ? 1 : 0, 0);
            lv_obj_set_style_border_color(st.delay_box, ui_color(0xFF9900), 0);
            lv_obj_set_style_border_opa(st.delay_box, LV_OPA_COVER, 0);
        }
        return;
    }
    if (st.delay_indicator) {
        if (sel) lv_obj_clear_flag(st.delay_indicator, LV_OBJ_FLAG_HIDDEN);
        else lv_obj_add_flag(st.delay_indicator, LV_OBJ_FLAG_HIDDEN);
    }
    if (st.delay_box) box_border(st.delay_box, sel ? 2 : 0, 0x059C);
}

void send_strip_normal(int i)
{
    // The range check accepts -1, so send_selection_clear can run when nothing is selected.
    if (i < 0 || i >= st.send_count || !st.send_box[i]) return;
    ui_set_bg_color_opaque(st.send_box[i], 0x183041);
    lv_obj_set_style_border_color(st.send_box[i], ui_color(0x183041), 0);
}

void send_selection_clear(void)
{
    send_strip_normal(st.selected_send);
    st.selected_send = -1;
}

/* ---- MODE popup ---------------------------------------------------------- */

void mode_refresh(void)
{
    // Bit 13 of the MODE word means GROUP. The label and the popup buttons are updated separately
    // because the popup is usually closed; a missing one is skipped.
    uint16_t v = param_get(word(W_MODE));
    bool group = (v & 0x2000) != 0;
    if (st.mode_label) lv_label_set_text(st.mode_label, group ? "GROUP" : "AUX");
    if (st.mode_layer) {
        if (st.mode_aux.obj) ui_button_set_look(st.mode_aux, group ? 0 : 1);
        if (st.mode_group.obj) ui_button_set_look(st.mode_group, group ? 1 : 0);
    }
}

void mode_changed_cb(uint16_t, uint16_t, void *) { mode_refresh(); }

void mode_popup_deleted_cb(lv_event_t *e)
{
    // Closing deletes the layer later and clears mode_layer at once, so a new popup may be open by
    // the time the old layer's DELETE arrives. The comparison keeps that late event from wiping
    // the pointers of the new one.
    if (lv_event_get_target(e) != st.mode_layer) return;
    st.mode_layer = nullptr;
    st.mode_aux = st.mode_group = UiButton{nullptr, nullptr};
}

/* ---- link watcher -------------------------------------------------------- */

void link_rebuild_timer_cb(lv_timer_t *)
{
    // The timer runs once and LVGL then deletes it, so the pointer is dropped first to let the
    // watcher start another. In the meantime the user may have left for another screen or a
    // rebuild may already have happened; both are checked before showing the screen again.
    st.link_timer = nullptr;
    if (screen_get_kind() != SCREEN_OUTPUT || is_main()) return;
    if (bus_is_linked(st.row) != st.built_linked) reshow();
}

void link_watch_cb(uint16_t, uint16_t, void *)
{
    // The button look follows at once, but the PAN box and the send pans exist only while the pair
    // is linked, so a change needs a rebuild. It is put off by 10 ms because rebuilding here would
    // remove widgets from inside their own parameter callback. The null test on link_timer keeps
    // several changes in a row from queuing several rebuilds.
    bool linked = bus_is_linked(st.row);
    if (st.link.obj) ui_button_set_look(st.link, linked ? 1 : 0);
    if (!st.link_timer && linked != st.built_linked) {
        st.link_timer = lv_timer_create(link_rebuild_timer_cb, 10, nullptr);
        lv_timer_set_repeat_count(st.link_timer, 1);
    }
}

/* ---- sends --------------------------------------------------------------- */

struct BusSendRecord {
    // Context shared by one strip's two tap buttons and its parameter subscription. index is the
    // strip's position on the current sends page, the same index that send_box and send_id use.
    UiButton pos, pre;
    uint16_t id;
    int index;
};

void tap_look_cb(uint16_t, uint16_t value, void *ctx)
{
    BusSendRecord *r = (BusSendRecord *)ctx;
    bool pre = (value & 0x8000) != 0;
    ui_button_set_look(r->pos, pre ? 0 : 4);
    ui_button_set_look(r->pre, pre ? 3 : 0);
}

void send_tap_write(BusSendRecord *r, bool pre)
{
    // Changes bit 15 and keeps the rest of the send word, then moves the selection to this strip.
    // A strip that is already selected is not selected again.
    if (!r->id) return;  // a source without a send word (a model without FX sends)
    param_set(r->id, bus_send_with_pre(param_get(r->id), pre));
    if (r->index != st.selected_send && r->index >= 0 && r->index < st.send_count) bus_send_strip_select(r->index);
}

void send_post_cb(lv_event_t *e) { send_tap_write((BusSendRecord *)lv_event_get_user_data(e), false); }
void send_pre_cb(lv_event_t *e) { send_tap_write((BusSendRecord *)lv_event_get_user_data(e), true); }

// PRESSING repeats for as long as the finger stays down. Comparing with selected_send lets the
// first event do the work and the later ones pass through cheaply during a drag.
void send_fader_press_cb(lv_event_t *e)
{
    int i = (int)arg(e);
    if (i != st.selected_send && i >= 0 && i < st.send_count) bus_send_strip_select(i);
}

void sends_build(lv_obj_t *parent)
{
    const ModelDescriptor *m = M();
    // sends_page lives on between builds, so it is checked against the page table again before it
    // is used as an index.
    if (st.sends_page < 0 || st.sends_page >= m->page_count || m->page_table[st.sends_page].kind != 0)
        st.sends_page = 0;
    int pages = 0;
    for (int i = 0; i < m->page_count; i++)
        if (m->page_table[i].kind == 0) pages++;
    if (pages > 4) pages = 4;
    // The faders of the AUX FADER view reach down to y 686 and would cover this bar, which starts
    // at 650; the page buttons are therefore left out there, and the sends stay on the page chosen
    // before.
    if (!(!is_main() && st.fader_view)) {
        lv_obj_t *tb = ui_make_box(parent, design_x(4), design_y(650), design_x(148 + 128 * pages), design_y(40));
        ui_set_bg_color_opaque(tb, 0x102031);
        lv_obj_set_style_radius(tb, 4, 0);
        // One line: the caption may reach under the first page button's edge.
        lv_obj_t *title = ui_make_label(parent, design_x(8), design_y(659), 0, "SENDS ON FADERS", 3, 0xFFFFFF,
                                        UI_ALIGN_LEFT);
        lv_obj_move_to_index(title, (int32_t)lv_obj_get_index(tb) + 1);
        int k = 0;
        for (int j = 0; j < m->page_count && k < pages; j++) {
            if (m->page_table[j].kind != 0) continue;
            const char *cap = m->page_captions ? m->page_captions[j] : m->page_table[j].label;
            UiButton b = ui_make_button(parent, design_x(156 + 128 * k), design_y(654), design_x(120), design_y(32),
                                        cap, 3);
            if (j == st.sends_page) ui_button_set_look(b, 1);
            // The callback receives the page table row j and not the button number k, so
            // bus_sends_page_cb can store it directly.
            lv_obj_add_event_cb(b.obj, bus_sends_page_cb, LV_EVENT_CLICKED, (void *)(intptr_t)j);
            k++;
        }
    }
    lv_obj_t *bg = ui_make_box(parent, design_x(4), design_y(690), design_x(1592), design_y(306));
    ui_set_bg_color_opaque(bg, 0x102031);
    st.send_count = 0;
    st.selected_send = -1;

    const PageTableRow &page = m->page_table[st.sends_page];
    // Only inputs and FX returns are kept, the two families for which bus_send_param can return a
    // send. The limit protects the send_box and send_id arrays.
    StripId strips[BUS_SENDS_MAX];
    int n = 0;
    for (int i = 0; i < page.count && page.strips && n < BUS_SENDS_MAX; i++) {
        int f = strip_family(page.strips[i]);
        if (f == STRIP_CHANNEL || f == STRIP_FX) strips[n++] = page.strips[i];
    }
    int mini = m->mini_strip_count ? m->mini_strip_count : 8;
    char name[40];
    for (int i = 0; i < n; i++) {
        int32_t x, w;
        bus_send_strip_geometry(i, n, mini, &x, &w);
        StripId s = strips[i];
        int t = strip_index(s);
        bool input = strip_family(s) == STRIP_CHANNEL;
        // A send of 0 means the source has no such word. Its strip is still drawn, but the
        // subscriptions below are skipped and the tap buttons write nothing.
        uint16_t send = bus_send_param(st.row, s);
        uint16_t pan = input ? bus_send_pan_param(st.row, t) : 0;
        // A pan slider takes 24 units from the top of the fader. Both variants end at 961, just
        // above the level text at 963.
        int32_t fy = pan ? 802 : 778, fh = pan ? 159 : 183;

        lv_obj_t *box = ui_make_box(parent, design_x(x), design_y(694), design_x(w), design_y(298));
        ui_set_bg_color_opaque(box, 0x183041);
        lv_obj_set_style_border_width(box, 1, 0);
        lv_obj_set_style_border_color(box, ui_color(0x183041), 0);
        lv_obj_set_style_border_opa(box, LV_OPA_COVER, 0);
        lv_obj_set_style_radius(box, 4, 0);
        st.send_box[st.send_count] = box;
        st.send_id[st.send_count++] = send;

        UiButton nb = ui_make_button(parent, design_x(x + 5), design_y(699), design_x(w - 10), design_y(37), "", 3);
        if (input) channel_display_name(t, name, sizeof name);
        else fx_display_name(t, name, sizeof name);
        lv_label_set_text(nb.label, name);
        channel_color_bind(nb.obj, input ? name_slot_of_channel(t) : name_slot_of_fx(t), 0);
        lv_obj_add_event_cb(nb.obj, input ? nav_open_channel_cb : nav_open_fx_checked_cb, LV_EVENT_CLICKED,
                            (void *)(intptr_t)(input ? s : t));

        // L is the inner width. For w = 95, L is 85: POS is 41 wide from x + 5, and PRE starts at
        // x + 48 and is 42 wide, which leaves a gap of 2 and ends flush at x + 90.
        int32_t L = w - 10;
        BusSendRecord *r = (BusSendRecord *)lv_mem_alloc(sizeof(BusSendRecord));
        r->pos = ui_make_button(parent, design_x(x + 5), design_y(740), design_x(L / 2 - 1), design_y(34), "POS", 2);
        r->pre = ui_make_button(parent, design_x(x + L / 2 + 6), design_y(740), design_x(L - (L / 2 - 1) - 2),
                                design_y(34), "PRE", 2);
        r->id = send;
        r->index = i;
        lv_obj_add_event_cb(r->pos.obj, send_post_cb, LV_EVENT_CLICKED, r);
        lv_obj_add_event_cb(r->pre.obj, send_pre_cb, LV_EVENT_CLICKED, r);
        // The record is freed with POS alone; PRE shares it and gets no DELETE callback, so it is
        // released once.
        lv_obj_add_event_cb(r->pos.obj, bus_view_user_data_free_cb, LV_EVENT_DELETE, r);
        if (send) {
            param_subscribe(send, tap_look_cb, r);
            tap_look_cb(send, param_get(send), r);
        }

        FaderState *f = fader_create(parent, design_x(x + (w - 66) / 2 + 11), design_y(fy), design_x(56), design_y(fh),
                                     4, send, -1);
        lv_obj_add_event_cb(f->body, send_fader_press_cb, LV_EVENT_PRESSING, (void *)(intptr_t)i);
        // Registers each send of the page with the shared edit fader, which bus_send_strip_select
        // later binds to one of them. For this the fader has to exist before sends_build runs.
        if (st.send_fader && send) fader_watch_param(st.send_fader, send);

        // Rows with a fixed partner carry L and R marks beside the fader, as they stand for both
        // sides of a stereo source.
        int partner = input && M()->row_partner && t < M()->row_count ? M()->row_partner[t] : -1;
        if (partner >= 0) {
            for (int k = 0; k < 2; k++) {
                lv_obj_t *mk = ui_make_box(parent, design_x(x + 5), design_y(fy + 20 * k), design_x(20), design_y(18));
                ui_set_bg_color_opaque(mk, 0x3199FF);
                lv_obj_t *ml = ui_make_label(mk, 0, 0, design_x(20), k ? "R" : "L", 1, 0xFFFFFF, UI_ALIGN_CENTER);
                lv_obj_align(ml, LV_ALIGN_LEFT_MID, 0, 0);
            }
        }
        lv_obj_t *lvl = ui_box_label_create(parent, design_x(x + 9), design_y(963), design_x(w - 18), design_y(26), 2);
        if (send) label_follow(lvl, send, gain_text_cb);

        if (pan) {
            // The slider gives up 40 units for the L and R letters and stops growing at strips of
            // 160. For w = 95 it is 55 wide and starts 20 units into the strip.
            int32_t sw = (w < 160 ? w : 160) - 40, left = x + (w - sw) / 2;
            ui_make_label(parent, design_x(left - 12), design_y(781), design_x(10), "L", 1, 0xFFFFFF, UI_ALIGN_LEFT);
            ui_make_label(parent, design_x(left + sw + 4), design_y(781), design_x(10), "R", 1, 0xFFFFFF,
                          UI_ALIGN_LEFT);
            pan_slider_create_std(parent, design_x(left), design_y(777), design_x(sw), pan, design_x(left),
                                  design_x(sw));
            // The partner row's pan is registered as a mirror of this one, provided that row has a
            // pan word for this bus as well.
            if (partner >= 0 && partner < M()->row_count) {
                uint16_t other = bus_send_pan_param(st.row, partner);
                if (other) param_mirror_add(pan, other);
            }
        }
    }
}

/* ---- sections ------------------------------------------------------------ */

void bus_selector_build(lv_obj_t *parent)
{
    char name[40];
    for (int k = 0; k < 10; k++) {
        // Positions 8 and 9 stand for the mains, so k turns into row 256 or 257. AUX buses the
        // model lacks are skipped without closing the gap, which keeps MAIN in the fifth row of
        // the two-column grid.
        int row = k < 8 ? k : BUS_ROW_MAIN_L + (k - 8);
        if (k < 8 && k >= M()->aux_count) continue;
        UiButton b = ui_make_button(parent, design_x(k % 2 ? 97 : 6), design_y(70 + 72 * (k / 2)), design_x(85),
                                    design_y(66), "", 3);
        bus_name(row, name, sizeof name);
        lv_label_set_text(b.label, name);
        lv_label_set_long_mode(b.label, LV_LABEL_LONG_DOT);
        // The current bus gets the selected look in place of its name colour.
        if (row == st.row) ui_button_set_look(b, 1);
        else channel_color_bind(b.obj, bus_row_is_main(row) ? name_slot_of_main(row - 256) : name_slot_of_aux(row), 0);
        lv_obj_add_event_cb(b.obj, nav_open_bus_cb, LV_EVENT_CLICKED, (void *)(intptr_t)row);
    }
}

void pan_box_build(lv_obj_t *parent, int32_t M0, int32_t E)
{
    const ModelDescriptor *m = M();
    ui_caption_box(parent, M0, 136, E - M0, 86, "PAN");
    ui_make_label(parent, design_x(M0 + 23), design_y(182), design_x(12), "L", 1, 0xFFFFFF, UI_ALIGN_LEFT);
    ui_make_label(parent, design_x(E - 31), design_y(182), design_x(12), "R", 1, 0xFFFFFF, UI_ALIGN_LEFT);
    // Keeps 38 units free at each end for the letters: between 923 and 1234 the slider starts at
    // 961 and is 235 wide. The balance words hold one entry per AUX pair and then one for the main
    // pair, so AUX 5 and 6 share entry 2.
    int32_t x = M0 + 38, w = E - M0 - 76;
    if (is_main()) {
        pan_slider_create_centred(parent, design_x(x), design_y(178), design_x(w),
                                  (uint16_t)(m->bus_balance_base + m->aux_pairs), design_x(x), design_x(w), 7, 22, 2, 7);
    } else {
        pan_slider_create_std(parent, design_x(x), design_y(178), design_x(w),
                              (uint16_t)(m->bus_balance_base + st.row / 2), design_x(x), design_x(w));
    }
}

void output_section_build(lv_obj_t *parent)
{
    int32_t E = is_main() ? 1490 : 1234;
    char name[40];
    section_title_create(parent, 263, 110, 345, E, "OUTPUT", false);
    bus_name(st.row, name, sizeof name);
    channel_name_tile_create(parent, name_slot(), nullptr, name, 263, 136, 260, 86);
    phase_box_create(parent, 543, 136, 160, 86, word(W_PHASE));
    bool mode = has_mode();
    if (mode) {
        lv_obj_t *box = ui_caption_box(parent, 723, 136, 180, 86, "MODE");
        lv_obj_add_flag(box, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(box, bus_mode_popup_open_cb, LV_EVENT_CLICKED, nullptr);
        ui_link_press_to_next(box);
        st.mode_label = ui_make_label(parent, design_x(723), design_y(174), design_x(180), "", 6, 0xF5F7F9,
                                      UI_ALIGN_CENTER);
        param_subscribe(word(W_MODE), mode_changed_cb, nullptr);
        mode_refresh();
    }
    // PAN exists only for a linked bus. It moves up to 723 when there is no MODE box to its left.
    if (bus_is_linked(st.row)) pan_box_build(parent, mode ? 923 : 723, E);
}

void processing_section_build(lv_obj_t *parent)
{
    bool main = is_main();
    int32_t E = main ? 1490 : 1234;
    section_title_create(parent, 263, 266, 385, E, "PROCESSING", true);
    st.delay_box = ui_caption_box(parent, 263, 292, 135, 200, "DELAY");
    lv_obj_add_flag(st.delay_box, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(st.delay_box, bus_delay_select_cb, LV_EVENT_CLICKED, nullptr);
    // ui_caption_box places the caption directly after its box among the parent's children, and
    // that is how it is found here. The label is then moved below the indicator bar.
    lv_obj_t *cap = lv_obj_get_child(parent, (int32_t)lv_obj_get_index(st.delay_box) + 1);
    if (cap) lv_obj_set_pos(cap, design_x(279), design_y(309));
    st.delay_indicator = ui_make_box(parent, design_x(275), design_y(298), design_x(30), 3);
    lv_obj_set_style_bg_color(st.delay_indicator, ui_c565(0x059C), 0);
    lv_obj_set_style_bg_opa(st.delay_indicator, LV_OPA_COVER, 0);
    lv_obj_t *v = ui_make_label(parent, design_x(264), design_y(376), design_x(133), "", 6, 0xFFFFFF, UI_ALIGN_CENTER);
    lv_obj_t *d = ui_make_label(parent, design_x(264), design_y(414), design_x(133), "", 3, 0xB3B9C0, UI_ALIGN_CENTER);
    label_follow(v, word(W_DELAY), delay_text_cb);
    label_follow(d, word(W_DELAY), distance_text_cb);
    st.delay_selected = 0;
    delay_look();

    // Each pair of positions holds the AUX variant first and the wider main variant second, picked
    // by k. word is the on/off switch's offset in the bus block, and sub is the value
    // bus_processing_open_cb stores as the sub-view.
    struct Panel {
        const char *caption;
        int32_t x[2], w[2], sx[2];
        int word, sub;
    } panels[3] = {
        {"PEQ", {418, 418}, {258, 344}, {616, 702}, W_PEQ_ON, BUS_SUB_PEQ},
        {"GEQ", {696, 782}, {258, 344}, {894, 1066}, W_GEQ_ON, BUS_SUB_GEQ},
        {"COMP", {974, 1146}, {260, 344}, {1174, 1430}, W_COMP_ON, BUS_SUB_DYN},
    };
    for (const Panel &p : panels) {
        int k = main ? 1 : 0;
        lv_obj_t *inner = ui_make_section_panel(parent, p.x[k], 292, p.w[k], 200, p.caption, bus_processing_open_cb,
                                                (void *)(intptr_t)p.sub);
        switch_bind_fwd(parent, p.sx[k], 306, word(p.word), nullptr);
        if (p.sub == BUS_SUB_PEQ) {
            eq_thumb_bind(inner, EQ_DETAIL_BUS, base());
        } else if (p.sub == BUS_SUB_GEQ) {
            lv_obj_add_event_cb(inner, geq_bus_thumb_draw_cb, LV_EVENT_DRAW_MAIN, (void *)(intptr_t)base());
            // The GEQ thumbnail is drawn by a callback that is given just the bus base, so each of
            // the 15 band words has to be watched to have it redrawn.
            for (int i = 0; i < 15; i++) param_subscribe(word(W_GEQ_BANDS + 4 * i), eq_thumb_invalidate_cb, inner);
        } else {
            dyn_preview_attach_bus(inner, base());
        }
    }
}

void fader_view_build(lv_obj_t *parent)
{
    const ModelDescriptor *m = M();
    char def[16], name[40];
    for (int j = 0; j < 8 && j < m->aux_count; j++) {
        // The first two columns are 143 wide and the others 144, with gaps of 2. The eighth starts
        // at 188 + 1015 + 5 = 1208 and ends at 1352, just short of the strip column at 1356.
        int32_t x = 188 + 145 * j + (j >= 2 ? j - 2 : 0), w = j >= 2 ? 144 : 143;
        lv_obj_t *box = ui_make_box(parent, design_x(x), design_y(68), design_x(w), design_y(618));
        ui_set_bg_color_opaque(box, 0x183041);
        lv_obj_set_style_radius(box, 4, 0);
        snprintf(def, sizeof def, "AUX%d", j + 1);
        stored_name_or_default(name_slot_of_aux(j), def, name, sizeof name);
        lv_obj_t *l = ui_make_boxed_label(parent, design_x(x + 3), design_y(78), design_x(w - 6), "", 3, 0xFFFFFF, 2);
        lv_label_set_text(l, name);
        lv_obj_align(l, LV_ALIGN_CENTER, 0, 0);
        // Each column addresses its own bus, so ids are built from that bus's base; word() would
        // give the bus on screen for all of them.
        uint16_t b = param_bus_base(j);
        UiButton mute = ui_make_button(parent, design_x(x + 3), design_y(109), design_x(w - 6), design_y(32), "MUTE", 3);
        toggle_button_bind(mute, (uint16_t)(b + m->bus_mute), 2, true);
        UiButton solo = ui_make_button(parent, design_x(x + 3), design_y(149), design_x(w - 6), design_y(32), "SOLO", 3);
        solo_button_bind(solo, (uint16_t)(b + m->bus_solo), (uint16_t)(b + m->bus_solo2), 1);
        fader_create(parent, design_x(x + 3), design_y(189), design_x(w - 6), design_y(494), 8,
                     (uint16_t)(b + m->bus_level), -1);
    }
}

void strip_column_build(lv_obj_t *parent)
{
    const ModelDescriptor *m = M();
    int32_t S = st.layout.strip_x;
    char def[16], name[40];
    name_slot_default(name_slot(), def, sizeof def);
    stored_name_or_default(name_slot(), def, name, sizeof name);
    st.name_panel = ui_titled_panel(parent, S, 68, 80, 56, "");
    // ui_titled_panel adds its parts as siblings, so they are reached by their position after the
    // panel. The second is hidden and the label box is reused for the bus name. A change in the
    // order in which that helper creates its parts would break this lookup.
    int32_t idx = (int32_t)lv_obj_get_index(st.name_panel);
    lv_obj_t *second = lv_obj_get_child(parent, idx + 1);
    lv_obj_t *label_box = lv_obj_get_child(parent, idx + 2);
    if (second) lv_obj_add_flag(second, LV_OBJ_FLAG_HIDDEN);
    if (label_box) {
        lv_obj_set_pos(label_box, design_x(S), design_y(70));
        lv_obj_t *l = lv_obj_get_child(label_box, 0);
        if (l) {
            lv_label_set_text(l, name);
            lv_obj_set_style_text_color(l, ui_c565(0xF7BF), 0);
            lv_obj_align(l, LV_ALIGN_CENTER, 0, 0);
        }
    }
    lv_obj_add_flag(st.name_panel, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(st.name_panel, bus_select_bus_cb, LV_EVENT_CLICKED, nullptr);
    // The rename box covers the top 24 units of the name panel and takes the taps there. A short
    // click on it therefore selects the bus just as a tap on the panel does.
    lv_obj_t *rn = rename_box_create(parent, design_x(S), design_y(68), design_x(80), design_y(24), name_slot(), def);
    lv_obj_add_event_cb(rn, bus_select_bus_cb, LV_EVENT_SHORT_CLICKED, nullptr);

    lv_obj_t *ll = ui_make_label(parent, design_x(S + 6), design_y(96), design_x(68), "", 3, 0xFFFFFF, UI_ALIGN_CENTER);
    label_follow(ll, word(m->bus_level), level_text_cb);
    lv_obj_t *box = ui_make_box(parent, design_x(S), design_y(128), design_x(80), design_y(558));
    ui_set_bg_color_opaque(box, 0x183041);
    lv_obj_set_style_radius(box, 4, 0);
    UiButton mute = ui_make_button(parent, design_x(S + 3), design_y(131), design_x(74), design_y(32), "MUTE", 3);
    toggle_button_bind(mute, word(m->bus_mute), 2, true);
    UiButton solo = ui_make_button(parent, design_x(S + 3), design_y(171), design_x(74), design_y(32), "SOLO", 3);
    solo_button_bind(solo, word(m->bus_solo), word(m->bus_solo2), is_main() ? 0 : 1);
    st.panels[BUS_PANEL_LEVEL] = fader_create_bus_slot(parent, 3, word(m->bus_level), nullptr);
}

void right_column_build(lv_obj_t *parent)
{
    detail_group_toggles_build(parent, name_slot());
    ui_make_label(parent, design_x(1444), design_y(356), design_x(148), "LINK", 3, 0xFFFFFF, UI_ALIGN_CENTER);
    char cap[16];
    bus_link_caption(cap, sizeof cap, st.row);
    st.link = ui_make_button(parent, design_x(1444), design_y(382), design_x(148), design_y(58), "", 3);
    lv_label_set_text(st.link.label, cap);
    // Without a partner bus or a link word the button is shown but has no callback. The watcher is
    // called once by hand to set the button's look; it compares with built_linked, which has to be
    // set by then or a needless rebuild would be scheduled.
    if (bus_link_available(st.row)) {
        lv_obj_add_event_cb(st.link.obj, bus_link_toggle_cb, LV_EVENT_CLICKED, nullptr);
        param_subscribe(bus_link_word_id(), link_watch_cb, nullptr);
        link_watch_cb(0, 0, nullptr);
    }
    ui_make_label(parent, design_x(1444), design_y(456), design_x(72), "COPY", 3, 0xFFFFFF, UI_ALIGN_CENTER);
    ui_make_label(parent, design_x(1520), design_y(456), design_x(72), "PASTE", 3, 0xFFFFFF, UI_ALIGN_CENTER);
    static const char *const icons[2] = {"A:res/setting/png_icon_copy.png", "A:res/setting/png_icon_paste.png"};
    for (int i = 0; i < 2; i++) {
        // The clipboard serves input channels only; these carry no action.
        UiButton b = ui_make_button(parent, design_x(1444 + 76 * i), design_y(482), design_x(72), design_y(58), "", 3);
        lv_obj_t *img = lv_img_create(b.obj);
        lv_img_set_src(img, icons[i]);
        lv_obj_center(img);
        copy_paste_icon_style_bus(img);
    }
    detail_select_pair_build(parent, st.fader_view, open_bus_screen_cb);
}

void header_build(lv_obj_t *parent)
{
    char name[40];
    bus_name(st.row, name, sizeof name);
    DetailHeaderSpec h = {};
    h.section = "OUTPUT";
    h.name = name;
    h.close = bus_close_cb;
    h.highlight_strip = -1;
    h.page_click = nav_open_channel_cb;
    h.level_param = strip_level_param;
    h.arrow = output_header_nav_cb;
    // The arrow data can be a bus row or one of the negative ring codes for the INPUT, EFFECT and
    // DCA screens.
    h.arrow_data[0] = bus_neighbour_row(st.row, -1);
    h.arrow_data[1] = bus_neighbour_row(st.row, +1);
    h.aux = {output_header_nav_cb, 0, !is_main()};
    h.dca = {nav_open_dca_cb, 0, false};
    h.main = {output_header_nav_cb, BUS_ROW_MAIN_L, is_main()};
    h.status_icon = true;
    detail_header_build(parent, &h);
}

/* ---- detail strip -------------------------------------------------------- */

void detail_strip_build(lv_obj_t *parent)
{
    const ModelDescriptor *m = M();
    lv_obj_t *dp = ui_titled_panel(parent, 4, 68, 89, 64, "DELAY");
    lv_obj_add_flag(dp, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(dp, bus_delay_select_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_set_style_bg_opa(dp, LV_OPA_TRANSP, 0);
    st.delay_box = dp;
    st.delay_indicator = ui_make_box(parent, design_x(5), design_y(69), design_x(87), design_y(22));
    ui_set_bg_color_opaque(st.delay_indicator, 0x393C41);
    ui_make_label(parent, design_x(4), design_y(69), design_x(89), "DELAY", 3, 0xFFFFFF, UI_ALIGN_CENTER);
    lv_obj_t *dv = ui_make_label(parent, design_x(5), design_y(97), design_x(87), "0.0mS", 4, 0xFFFFFF, UI_ALIGN_CENTER);
    label_follow(dv, word(W_DELAY), strip_delay_text_cb);
    st.delay_backing = ui_make_box(parent, design_x(5), design_y(91), design_x(87), design_y(40));
    // The panel is made transparent and brought to the front so it takes the taps, while the
    // backing, created last, is pushed behind the value label it would otherwise cover.
    lv_obj_move_foreground(dp);
    lv_obj_move_background(st.delay_backing);
    st.delay_selected = 0;
    delay_look();

    lv_obj_t *pp = ui_titled_panel(parent, 95, 68, 89, 64, "PHASE");
    lv_obj_add_flag(pp, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(pp, phase_toggle_click_cb, LV_EVENT_CLICKED, (void *)(intptr_t)word(W_PHASE));
    ui_link_press_to_next(pp);
    lv_obj_t *img = lv_img_create(parent);
    lv_obj_set_pos(img, design_x(127), design_y(99));
    lv_obj_set_style_img_recolor(img, lv_color_white(), 0);
    lv_obj_set_style_img_recolor_opa(img, LV_OPA_COVER, 0);
    param_subscribe(word(W_PHASE), phase_icon_cb, img);
    phase_icon_cb(0, param_get(word(W_PHASE)), img);

    UiButton geq = ui_make_button(parent, design_x(4), design_y(136), design_x(89), design_y(64), "GEQ", 6);
    // 3 is this callback's own code for GEQ; bus_detail_open_cb translates it, whereas 0 and 1
    // below are sub-view values already.
    lv_obj_add_event_cb(geq.obj, bus_detail_open_cb, LV_EVENT_CLICKED, (void *)(intptr_t)3);
    char name[40];
    bus_name(st.row, name, sizeof name);
    UiButton hidden = ui_make_button(parent, design_x(95), design_y(136), design_x(89), design_y(64), "", 3);
    lv_label_set_text(hidden.label, name);
    lv_obj_add_flag(hidden.obj, LV_OBJ_FLAG_HIDDEN);
    channel_name_tile_create(parent, name_slot(), nullptr, name, 95, 136, 89, 64);

    // q is the height used by MODE and o the height used by MODE and PAN together, 68 each. A
    // linked AUX with MODE has o = 136 and starts PEQ at 340; an unlinked main starts it at 204.
    int32_t q = 0;
    if (has_mode()) {
        lv_obj_t *mp = ui_titled_panel(parent, 4, 204, 180, 64, "MODE");
        lv_obj_add_flag(mp, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(mp, bus_mode_popup_open_cb, LV_EVENT_CLICKED, nullptr);
        lv_obj_set_style_bg_opa(mp, LV_OPA_TRANSP, 0);
        lv_obj_t *back = ui_make_box(parent, design_x(5), design_y(227), design_x(178), design_y(40));
        ui_set_bg_color_opaque(back, 0x393C41);
        st.mode_label = ui_make_label(parent, design_x(4), design_y(233), design_x(180), "", 6, 0xFFFFFF,
                                      UI_ALIGN_CENTER);
        lv_obj_move_foreground(mp);
        lv_obj_move_background(back);
        param_subscribe(word(W_MODE), mode_changed_cb, nullptr);
        mode_refresh();
        q = 68;
    }
    int32_t o = q;
    if (bus_is_linked(st.row)) {
        ui_titled_panel(parent, 4, 204 + q, 180, 64, "PAN");
        ui_make_label(parent, design_x(20), design_y(240 + q), design_x(12), "L", 1, 0xFFFFFF, UI_ALIGN_LEFT);
        ui_make_label(parent, design_x(156), design_y(240 + q), design_x(12), "R", 1, 0xFFFFFF, UI_ALIGN_LEFT);
        uint16_t bal = (uint16_t)(m->bus_balance_base + (is_main() ? m->aux_pairs : st.row / 2));
        if (is_main())
            pan_slider_create_centred(parent, design_x(31), design_y(234 + q), design_x(120), bal, design_x(31),
                                      design_x(120), 7, 22, 2, 7);
        else
            pan_slider_create_std(parent, design_x(31), design_y(234 + q), design_x(120), bal, design_x(31),
                                  design_x(120));
        o = q + 68;
    }
    int32_t R = 204 + o;
    // COMP follows 122 below PEQ. The two preview builders are given the offset o and not the
    // absolute position R, so they have to move along with q and o.
    bus_strip_section_create(parent, R, "PEQ");
    for (int k = 0; k < 2; k++) {
        lv_obj_t *hit = ui_make_box(parent, design_x(4), design_y(R + 122 * k), design_x(180), design_y(118));
        lv_obj_set_style_bg_opa(hit, LV_OPA_TRANSP, 0);
        lv_obj_add_flag(hit, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(hit, bus_detail_open_cb, LV_EVENT_CLICKED, (void *)(intptr_t)k);
        lv_obj_move_background(hit);
    }
    eq_strip_graph_build(parent, o);
    bus_strip_section_create(parent, R + 122, "COMP");
    dyn_preview_create_bus(parent, base(), o);
}

/* ---- GEQ sub-view ---------------------------------------------------------- */

void geq_refresh_cb(uint16_t, uint16_t, void *) { geq_panel_refresh(); }

void geq_subview_build(lv_obj_t *parent)
{
    geq_panel_set_meters(-1, meter_source(st.row));
    GeqPanelLayout layout = {st.layout.geq_base + (is_main() ? 177 : 156)};
    geq_panel_build(parent, 0, 0, &layout, &geq_bus_ops);
    // The callback ignores its arguments and redraws the whole panel, so one function serves the
    // 15 bands and the on/off word.
    for (int i = 0; i < 15; i++) param_subscribe(word(W_GEQ_BANDS + 4 * i), geq_refresh_cb, nullptr);
    param_subscribe(word(W_GEQ_ON), geq_refresh_cb, nullptr);
    geq_panel_refresh();
}

/* ---- hooks ----------------------------------------------------------------- */

void hook_keep_subview(void) { st.keep_subview = 1; }
// Before the first build strip_x is still 0, and the AUX position is reported instead.
int hook_column_x(void) { return st.layout.strip_x ? st.layout.strip_x : 1356; }

}  // namespace

bool bus_screen_build(lv_obj_t *parent, int row)
{
    const ModelDescriptor *m = M();
    // The row comes first because base(), is_main() and word() read it. The PEQ, GEQ and meter
    // targets are set next, before any panel is built on them.
    st.row = bus_row_clamp(row);
    st.layout = is_main() ? MAIN_LAYOUT : AUX_LAYOUT;
    peq_bus_target_set(base(), is_main());
    geq_bus_set(st.row);
    peq_bus_meter_set(meter_source(st.row));
    forget_build();

    // The flags pass through a plain copy so that the rules stay in bus_arrive. The sub-view and
    // edited send are copied back; keep_view is not, since reshow clears it.
    BusArrival a = {st.subview, st.keep_view != 0, st.keep_subview != 0, st.edit_send_id};
    bool fresh = bus_arrive(&a);
    int code = bus_rta_source(st.row);
    if (fresh) rta_source_select(code);
    else rta_source_set_local(code);
    st.subview = a.subview;
    st.edit_send_id = a.edit_send_id;
    st.keep_subview = 0;
    st.built_linked = bus_is_linked(st.row);

    header_build(parent);
    // fader_view stays set when the user moves on to a main bus, but has no effect there.
    bool aux_fader = !is_main() && st.fader_view;
    if (st.subview >= 0 || aux_fader) detail_strip_build(parent);
    strip_column_build(parent);
    // The level, parameter and send faders share one place in the strip column, and
    // bus_screen_panel_show leaves one of them visible. The send fader starts on the first input's
    // send until a strip is selected.
    st.panels[BUS_PANEL_PARAM] = fader_create_bus_slot(parent, 6, word(W_PARAM_START), &st.param_fader);
    fader_watch_param(st.param_fader, word(W_DELAY));
    uint16_t first_send = bus_send_param(st.row, strip_id(STRIP_CHANNEL, 0));
    st.panels[BUS_PANEL_SEND] = fader_create_bus_slot(parent, 5, first_send, &st.send_fader);
    bus_screen_panel_show(BUS_PANEL_LEVEL);

    // For an AUX, the FADER view wins over an open sub-view; the overview sections appear when
    // neither is active.
    if (aux_fader) {
        fader_view_build(parent);
    } else if (st.subview < 0) {
        bus_selector_build(parent);
        output_section_build(parent);
        processing_section_build(parent);
    } else if (st.subview == BUS_SUB_PEQ) {
        peq_panel_build(parent, st.param_fader, bus_editor_fader_cb);
    } else if (st.subview == BUS_SUB_DYN) {
        dynamics_out_meter_set(meter_source(st.row));
        dyn_page_build_bus(parent, base(), 0, st.param_fader, bus_editor_fader_cb);
        // Set only while the dynamics page is on screen. forget_build clears it, so
        // bus_select_bus_cb does not call into a page that is gone.
        st.dyn_deselect = dyn_knob_deselect;
    } else {
        geq_subview_build(parent);
    }
    if (!is_main()) right_column_build(parent);
    sends_build(parent);
    // A re-show keeps the send being edited. It may belong to a page other than the one now
    // listed, so sends_build may not have registered it; it is watched here again before the fader
    // is bound.
    if (st.edit_send_id && st.send_fader) {
        fader_watch_param(st.send_fader, st.edit_send_id);
        fader_bind_param(st.send_fader, st.edit_send_id);
        bus_screen_panel_show(BUS_PANEL_SEND);
    }
    bus_name_panel_look(st.edit_send_id == 0);
    (void)m;
    level_meters_start();
    return true;
}

void bus_screen_reopen(void) { reshow(); }

void bus_screen_panel_show(int panel)
{
    for (int i = 0; i < 3; i++) {
        if (!st.panels[i]) continue;
        if (i == panel) lv_obj_clear_flag(st.panels[i], LV_OBJ_FLAG_HIDDEN);
        else lv_obj_add_flag(st.panels[i], LV_OBJ_FLAG_HIDDEN);
    }
}

void bus_name_panel_look(bool selected)
{
    if (!st.name_panel) return;
    lv_obj_set_style_bg_color(st.name_panel, ui_c565(selected ? 0x09C9 : 0x1904), 0);
    lv_obj_set_style_bg_opa(st.name_panel, LV_OPA_COVER, 0);
    box_border(st.name_panel, selected ? 2 : 0, 0x059C);
    lv_obj_set_style_radius(st.name_panel, 8, 0);
}

void bus_select_bus_cb(lv_event_t *)
{
    // Ends every other kind of edit and returns to the level fader. Clearing edit_send_id matters
    // beyond this build, as the next re-show would otherwise bring the send fader back.
    if (st.delay_selected) {
        st.delay_selected = 0;
        delay_look();
    }
    send_selection_clear();
    knob_deselect();
    if (st.dyn_deselect) st.dyn_deselect();
    st.edit_send_id = 0;
    bus_screen_panel_show(BUS_PANEL_LEVEL);
    bus_name_panel_look(true);
}

void bus_editor_fader_cb(void)
{
    // Handed to the PEQ and dynamics pages, which use it to bring up the parameter fader for their
    // own control. It does not deselect knobs, unlike the other selection routines.
    st.delay_selected = 0;
    delay_look();
    send_selection_clear();
    st.edit_send_id = 0;
    bus_name_panel_look(false);
    bus_screen_panel_show(BUS_PANEL_PARAM);
}

void bus_delay_select_cb(lv_event_t *)
{
    knob_deselect();
    send_selection_clear();
    st.edit_send_id = 0;
    st.delay_selected = 1;
    delay_look();
    bus_name_panel_look(false);
    if (st.param_fader) {
        // The parameter fader is shared with the processing pages, so the delay law is installed
        // before binding; otherwise the word could be shown under a law left from another
        // parameter.
        fader_set_laws(st.param_fader, delay_law_pos_to_value, delay_law_value_to_pos);
        fader_bind_param(st.param_fader, word(W_DELAY));
    }
    bus_screen_panel_show(BUS_PANEL_PARAM);
}

void bus_processing_open_cb(lv_event_t *e)
{
    st.subview = (int)arg(e);
    st.edit_send_id = 0;
    reshow();
}

void bus_detail_open_cb(lv_event_t *e)
{
    int d = (int)arg(e);
    st.subview = d == 3 ? BUS_SUB_GEQ : d;
    // The FADER view would hide the sub-view until PARAMETERS is chosen.
    st.fader_view = 0;
    st.edit_send_id = 0;
    reshow();
}

void open_bus_screen_cb(lv_event_t *e)
{
    st.fader_view = (int)arg(e);
    reshow();
}

void bus_close_cb(lv_event_t *)
{
    const ModelDescriptor *m = M();
    // Only an AUX bus shows the FADER view; a main side's sub-view closes.
    if (st.subview < 0 || (st.fader_view && !is_main())) {
        int page = 0;
        if (!is_main()) {
            for (int i = 0; i < m->page_count; i++)
                if (m->page_table[i].kind == SCREEN_AUX_BANK) {
                    page = i;
                    break;
                }
        } else {
            // A main bus returns to the fader-bank page that lists the selected channel. If no
            // page lists it, page stays 0.
            int sel = selected_channel_get();
            bool found = false;
            for (int i = 0; i < m->page_count && !found; i++) {
                const PageTableRow &p = m->page_table[i];
                if (p.kind != 0) continue;
                for (int k = 0; k < p.count && p.strips && !found; k++)
                    if (p.strips[k] == sel) {
                        page = i;
                        found = true;
                    }
            }
        }
        screen_show_page(page);
        return;
    }
    st.subview = BUS_SUB_NONE;
    st.edit_send_id = 0;
    reshow();
}

void bus_link_toggle_cb(lv_event_t *)
{
    // The write may already have made link_watch_cb schedule a rebuild. Showing the screen at once
    // updates built_linked, so that timer then finds nothing left to do.
    bus_link_toggle_apply(st.row);
    reshow();
}

void bus_sends_page_cb(lv_event_t *e)
{
    st.sends_page = (int32_t)arg(e);
    reshow();
}

void bus_send_strip_select(int index)
{
    // The old selection is cleared before the range check, so an index outside the page leaves no
    // strip selected.
    send_selection_clear();
    knob_deselect();
    // The send edit fader takes over from DELAY: its indicator goes out.
    if (st.delay_selected) {
        st.delay_selected = 0;
        delay_look();
    }
    if (index < 0 || index >= st.send_count) return;
    ui_set_bg_color_opaque(st.send_box[index], 0x29597B);
    lv_obj_set_style_border_color(st.send_box[index], ui_color(0x4AA5D5), 0);
    st.selected_send = index;
    st.edit_send_id = st.send_id[index];
    // The box index also picks the send id, as sends_build fills both arrays together.
    if (st.send_fader) fader_bind_param(st.send_fader, st.edit_send_id);
    bus_name_panel_look(false);
    bus_screen_panel_show(BUS_PANEL_SEND);
}

void bus_mode_popup_open_cb(lv_event_t *)
{
    // One popup at a time, and none on a bus without MODE, where mode_label is null.
    if (st.mode_layer || !st.mode_label) return;
    // On the screen's container, so the layer goes with its screen.
    lv_obj_t *holder = screen_container();
    if (!holder) holder = lv_obj_get_screen(st.mode_label);
    lv_obj_t *layer = ui_make_box(holder, 0, 0, lv_disp_get_hor_res(nullptr), lv_disp_get_ver_res(nullptr));
    lv_obj_set_style_bg_opa(layer, LV_OPA_TRANSP, 0);
    st.mode_layer = layer;
    lv_obj_add_event_cb(layer, mode_popup_deleted_cb, LV_EVENT_DELETE, nullptr);
    // The layer covers the whole display, so a tap beside the dialog closes it and does not reach
    // the controls below.
    lv_obj_add_event_cb(layer, bus_mode_popup_close_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_t *box = dialog_box_create(layer, 520, 290, "MODE");
    char name[40];
    bus_name(st.row, name, sizeof name);
    lv_obj_t *nl = ui_make_boxed_label(box, 32, 64, 456, "", 3, 0xB3B9C0, 1);
    lv_label_set_text(nl, name);
    st.mode_aux = ui_make_button(box, 32, 98, 198, 62, "AUX", 4);
    st.mode_group = ui_make_button(box, 246, 98, 198, 62, "GROUP", 4);
    lv_obj_add_event_cb(st.mode_aux.obj, bus_mode_choice_cb, LV_EVENT_CLICKED, (void *)(intptr_t)0);
    lv_obj_add_event_cb(st.mode_group.obj, bus_mode_choice_cb, LV_EVENT_CLICKED, (void *)(intptr_t)1);
    UiButton close = dialog_button_add(box, 0, "CLOSE", 0);
    lv_obj_add_event_cb(close.obj, bus_mode_popup_close_cb, LV_EVENT_CLICKED, nullptr);
    mode_refresh();
}

void bus_mode_choice_cb(lv_event_t *e)
{
    uint16_t id = word(W_MODE);
    uint16_t old = param_get(id), v = bus_mode_value(old, (int)arg(e));
    // An unchanged choice sends nothing. A word of 0x2005 with choice 0 becomes 0x0005 and is
    // written. The popup stays open, so the buttons are refreshed in either case.
    if (v != old) param_set(id, v);
    mode_refresh();
}

void bus_mode_popup_close_cb(lv_event_t *)
{
    if (!st.mode_layer) return;
    // The call can come from the CLOSE button inside the layer, and deleting at once would free
    // that button during its own event. The pointers are cleared right away so the popup can be
    // opened again.
    lv_obj_del_async(st.mode_layer);
    st.mode_layer = nullptr;
    st.mode_aux = st.mode_group = UiButton{nullptr, nullptr};
}

void bus_screen_install(void)
{
    // Lets other screens ask for the sub-view to be kept and read the fader column's position
    // without including this screen. A refresh runs through bus_screen_reopen, so it keeps the
    // view as a re-show does.
    hooks.output_keep_subview = hook_keep_subview;
    hooks.bus_fader_column_x = hook_column_x;
    screen_refresh_register(SCREEN_OUTPUT, bus_screen_reopen);
}
