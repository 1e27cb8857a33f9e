// Send strips: the channel sends page along the bottom of the INPUT screen
// (and of a channel's processing screen), and the SENDS ON FADERS view of
// an FX return on the EFFECT screen.
#include <stdio.h>
#include <string.h>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/detail_header.h"
#include "screens/mixing/input_layout_logic.h"
#include "screens/mixing/input_names.h"
#include "screens/mixing/input_screen.h"
#include "ui/level_meter.h"
#include "ui/page_tabs.h"
#include "ui/screen_manager.h"
#include "ui/ui_look.h"
#include "ui/ui_text.h"
#include "ui/value_controls.h"

// Builds rows of send strips and keeps one strip selected at a time. A strip ties a name button, a
// POS / PRE pair, a fader and a level text to one parameter id, so a touch writes the parameter
// and subscriptions repaint the strip. The channel page records its boxes and ids in
// channel_sends, and send_row_select uses them to move the highlight and rebind the shared edit
// fader. The FX view does the same with sof and fx_send_row_select, reaching its screen through
// the function pointers in fx_screen_view. The builders reset these tables, so an index is good
// only for the page built last.
ChannelSendsState channel_sends;
// Kept outside sof because choosing a tab reopens the view and the choice must survive the
// rebuild. The build moves an index outside the plan to the last group.
int sof_selected_group;

namespace {

// The POS / PRE pair of one strip (freed with the POS button).
struct SendStripRecord {
    // The POS button owns the record. PRE's click callback holds the same pointer, so PRE must not
    // be used after POS is gone.
    UiButton pos, pre;
    // One word holds both the tap choice and the level: the fader and the level text of the strip
    // are bound to this same id.
    uint16_t id;
    int32_t index;
    ParamSubHandle sub;
};

struct SofState {
    // box and id run in parallel by strip index. A build adds at most 16 sends and then the two
    // main sends, so SOF_MAX_ENTRIES has to be at least 18.
    lv_obj_t *box[SOF_MAX_ENTRIES];
    uint16_t id[SOF_MAX_ENTRIES];
    int count;
    // Strip index, or -1 when no strip is selected.
    int selected;
};
SofState sof;

// Carries a small integer in the user-data pointer. Callbacks cast it back through intptr_t, and
// there is nothing to free.
void *ud(intptr_t v) { return (void *)v; }

void strip_box_style(lv_obj_t *box, bool selected)
{
    ui_set_bg_color_opaque(box, selected ? 0x29597B : 0x183041);
    // A one-unit border can scale down to 0 pixels on a small display, so 1 pixel is the minimum.
    // An unselected box has its border in the fill colour.
    ui_set_border_if_colored(box, design_x(1) ? design_x(1) : 1, selected ? 0x4AA5D5 : 0x183041, LV_OPA_COVER);
}

lv_obj_t *strip_box(lv_obj_t *parent, int32_t x, int32_t w)
{
    // The box is only the backdrop. The strip's buttons, fader and texts are siblings on the same
    // parent, so their coordinates are not relative to the box and they must be created after it
    // to lie on top.
    lv_obj_t *box = ui_make_box(parent, design_x(x), design_y(694), design_x(w), design_y(298));
    strip_box_style(box, false);
    lv_obj_set_style_radius(box, 4, 0);
    return box;
}

void tap_looks(SendStripRecord *r, uint16_t v)
{
    ui_button_set_look(r->pos, send_pos_look(v));
    ui_button_set_look(r->pre, send_pre_look(v));
}

// Repaints the pair from the new word, so a change made elsewhere shows here as well as a tap on
// the buttons.
void tap_look_cb(uint16_t, uint16_t value, void *ctx) { tap_looks((SendStripRecord *)ctx, value); }

// Unsubscribes before freeing; otherwise the next change of the parameter would call tap_look_cb
// with a freed record. It is attached to POS alone, so the record is freed once.
void record_deleted_cb(lv_event_t *e)
{
    SendStripRecord *r = (SendStripRecord *)lv_event_get_user_data(e);
    param_unsubscribe(r->sub);
    lv_mem_free(r);
}

void level_text_cb(uint16_t, uint16_t value, void *label) { label_gain_tenths(nullptr, value, (lv_obj_t *)label); }

lv_obj_t *level_label(lv_obj_t *parent, int32_t x, int32_t w, uint16_t id)
{
    lv_obj_t *l = ui_box_label_create(parent, design_x(x), design_y(963), design_x(w), design_y(26), 2);
    param_subscribe(id, level_text_cb, l);
    // The subscription reports changes, so the callback is also run by hand to show the present
    // value.
    level_text_cb(id, param_get(id), l);
    return l;
}

// The POS and PRE buttons with their record.
SendStripRecord *tap_pair(lv_obj_t *parent, lv_coord_t pos_x, lv_coord_t pos_w, lv_coord_t pre_x, lv_coord_t pre_w,
                          FontSizeIndex font, uint16_t id, int index, lv_event_cb_t post_cb, lv_event_cb_t pre_cb)
{
    // lv_mem_alloc returns raw memory, so the record is given defined values before its fields are
    // filled in.
    SendStripRecord *r = (SendStripRecord *)lv_mem_alloc(sizeof(SendStripRecord));
    *r = SendStripRecord{};
    r->id = id;
    r->index = index;
    r->pos = ui_make_button(parent, pos_x, design_y(740), pos_w, design_y(34), "POS", font);
    r->pre = ui_make_button(parent, pre_x, design_y(740), pre_w, design_y(34), "PRE", font);
    lv_obj_add_event_cb(r->pos.obj, post_cb, LV_EVENT_CLICKED, r);
    lv_obj_add_event_cb(r->pre.obj, pre_cb, LV_EVENT_CLICKED, r);
    lv_obj_add_event_cb(r->pos.obj, record_deleted_cb, LV_EVENT_DELETE, r);
    // Subscribed only once both buttons are stored, because tap_look_cb reads r->pos and r->pre.
    r->sub = param_subscribe(id, tap_look_cb, r);
    tap_looks(r, param_get(id));
    return r;
}

/* ---- channel sends page -------------------------------------------------------- */

void chan_send_post_cb(lv_event_t *e)
{
    SendStripRecord *r = (SendStripRecord *)lv_event_get_user_data(e);
    // The index is copied out first, so nothing after param_set has to read the record. The PRE
    // callback keeps the same order.
    int index = r->index;
    param_set(r->id, send_tap_post(param_get(r->id)));
    send_row_select(index);
}

void chan_send_pre_cb(lv_event_t *e)
{
    SendStripRecord *r = (SendStripRecord *)lv_event_get_user_data(e);
    int index = r->index;
    param_set(r->id, send_tap_pre(param_get(r->id)));
    send_row_select(index);
}

// PRESSING repeats for as long as the finger is down. send_row_select returns at once when the
// strip is already selected, so the repeats cost little.
void send_fader_press_cb(lv_event_t *e) { send_row_select((int)(intptr_t)lv_event_get_user_data(e)); }

void aux_link_rebuild_timer_cb(lv_timer_t *)
{
    // The timer has a repeat count of 1 and LVGL deletes it after this run, so the pointer is
    // dropped before any return.
    channel_sends.rebuild = nullptr;
    // Nothing is rebuilt if the user has moved to another kind of screen, or if the links are back
    // to what the page was built with, as when a link is switched on and off again within the
    // delay.
    if (screen_get_kind() != channel_sends.kind || aux_link_bits() == channel_sends.link_bits) return;
    if (channel_sends.kind == SCREEN_INPUT) input_state.keep = true;
    screen_show(channel_sends.kind, -1);
}

// Linked and unlinked pairs have different layouts, so a link change needs a new page. The rebuild
// waits for a timer instead of replacing the screen inside the parameter notification, and a
// pending timer absorbs further changes.
void aux_link_watch_cb(uint16_t, uint16_t, void *)
{
    if (channel_sends.rebuild || aux_link_bits() == channel_sends.link_bits) return;
    lv_timer_t *t = lv_timer_create(aux_link_rebuild_timer_cb, 10, nullptr);
    lv_timer_set_repeat_count(t, 1);
    channel_sends.rebuild = t;
}

// For an aux strip, b is the bus index and the name button opens that bus. With b at -1, click and
// data decide both the target and which name slot is used.
void send_strip_create(lv_obj_t *parent, int32_t x, int32_t w, const char *name, uint16_t id, int b,
                       lv_event_cb_t click, intptr_t data, bool linked)
{
    ChannelSendsState &cs = channel_sends;
    lv_obj_t *box = strip_box(parent, x, w);
    // Taken before count grows. When the table is full the strip is still drawn, but its index
    // equals count and send_row_select ignores it.
    int index = cs.count;
    if (cs.count < CHANNEL_SENDS_MAX) {
        if (cs.count == 0) input_state_forget_on_delete(box);
        cs.box[cs.count] = box;
        cs.id[cs.count] = id;
        cs.count++;
    }
    // The inner margin is 2 units a side on a wide page and 5 otherwise, so a strip of width 60
    // has 56 usable units in the first case and 50 in the second.
    int32_t m = cs.wide ? 2 : 5, iw = cs.wide ? w - 4 : w - 10, xi = x + m;

    // Stays -1 when no name slot applies, and then the caption is the plain name passed in.
    int slot = -1;
    if (b >= 0)
        slot = input_aux_name_slot(b);
    else if (click == nav_open_fx_cb)
        slot = input_fx_name_slot((int)data);
    else if (click == nav_open_bus_cb && data >= 256)
        slot = input_main_name_slot((int)data - 256);
    char caption[40];
    if (slot >= 0)
        input_slot_name(slot, name, caption, 34);
    else
        snprintf(caption, 34, "%s", name);
    UiButton nb = ui_make_button(parent, design_x(xi), design_y(699), design_x(iw), design_y(37), "", 3);
    lv_label_set_text(nb.label, caption);
    if (slot >= 0) input_slot_color_bind(nb, slot);
    if (b >= 0)
        lv_obj_add_event_cb(nb.obj, nav_open_bus_cb, LV_EVENT_CLICKED, ud(b));
    else if (click)
        lv_obj_add_event_cb(nb.obj, click, LV_EVENT_CLICKED, ud(data));

    // The halves are 2 units apart and an odd unit goes to PRE. With iw = 91, POS takes 44, PRE
    // starts at 46 and takes 45, which ends exactly at 91.
    tap_pair(parent, design_x(xi), design_x(iw / 2 - 1), design_x(xi + iw / 2 + 1), design_x(iw - iw / 2 - 1),
             cs.wide ? 5 : 2, id, index, chan_send_post_cb, chan_send_pre_cb);

    // On a named pair the aux strips carry L and R marks beside the fader, 19 units apart at 781
    // and 800.
    if (cs.named && b >= 0) {
        const char *lr[2] = {"L", "R"};
        for (int i = 0; i < 2; i++) {
            lv_obj_t *mk = ui_make_box(parent, design_x(xi + 5), design_y(781 + 19 * i), design_x(11), design_y(14));
            ui_set_bg_color_opaque(mk, 0x2A7BE4);
            lv_obj_t *l = ui_make_label(mk, 0, 0, design_x(11), lr[i], 1, 0xFFFFFF, UI_ALIGN_CENTER);
            lv_obj_center(l);
        }
    }

    // The + 50 rounds 53 percent of the width to the nearest unit: w = 90 gives 4820 / 100 = 48.
    // The fader is then placed 26 units to the left of fx.
    int32_t fx = cs.wide ? xi + 32 + (iw - 56) / 2 : x + (53 * w + 50) / 100;
    // A linked strip starts its fader 24 units lower to leave room for the pan slider across the
    // pair. Both cases end at 961, just above the level text.
    int32_t fy = linked ? 802 : 778, fh = linked ? 159 : 183;
    FaderState *f = fader_create(parent, design_x(fx - 26), design_y(fy), design_x(56), design_y(fh), 4, id, -1);
    lv_obj_add_event_cb(f->body, send_fader_press_cb, LV_EVENT_PRESSING, ud(index));

    if (index < CHANNEL_SENDS_MAX) {
        // All the strips share one edit fader. The first strip creates it hidden, later ones only
        // add their id to what it watches, and send_row_select binds and shows it.
        if (!input_state.send_fader_state) {
            input_state.send_fader = fader_create_edit_slot(parent, 5, id, &input_state.send_fader_state);
            input_state_forget_on_delete(input_state.send_fader);
            lv_obj_add_flag(input_state.send_fader, LV_OBJ_FLAG_HIDDEN);
        } else {
            fader_watch_param(input_state.send_fader_state, id);
        }
    }
    level_label(parent, xi + 4, iw - 8, id);
}

void aux_send_strip_create(lv_obj_t *parent, int32_t x, int32_t w, int row, int b, uint16_t id)
{
    const ModelDescriptor *m = model_desc;
    char name[24];
    snprintf(name, sizeof name, "AUX%d", b + 1);
    // b ^ 1 is the other bus of the pair. With 7 auxes, bus 6 would pair with bus 7, which does
    // not exist, so it gets a plain strip.
    if ((b ^ 1) >= m->aux_count) {
        send_strip_create(parent, x, w, name, id, b, nullptr, 0, false);
        return;
    }
    // One link bit serves two buses: buses 4 and 5 both test bit 2.
    bool linked = (channel_sends.link_bits >> (b / 2)) & 1;
    send_strip_create(parent, x, w, name, id, b, nullptr, 0, linked);
    if (!linked) return;
    // The left strip only leaves its x for the right one, which draws the pan slider over both.
    // The even bus therefore has to be created before its odd partner.
    if (!(b & 1)) {
        channel_sends.pair_left_x = x;
        return;
    }
    int32_t left = channel_sends.pair_left_x, end = x + w;
    ui_make_label(parent, design_x(left + 10), design_y(781), design_x(10), "L", 1, 0xFFFFFF, UI_ALIGN_LEFT);
    ui_make_label(parent, design_x(end - 20), design_y(781), design_x(10), "R", 1, 0xFFFFFF, UI_ALIGN_LEFT);
    // A pair shares one pan parameter. For row 3 and bus 5 it is send_pan_base + 3 *
    // send_pan_stride + 2.
    uint16_t pan = (uint16_t)(m->send_pan_base + m->send_pan_stride * row + b / 2);
    // The slider runs from left + 22 to end - 24, between the L and R letters.
    pan_slider_create_std(parent, design_x(left + 22), design_y(777), design_x(end - left - 46), pan,
                          design_x(left + 22), design_x(end - left - 46));
}

/* ---- SENDS ON FADERS ------------------------------------------------------------- */

void fx_send_select_if(int index)
{
    if (index != sof.selected && index >= 0 && index < sof.count) fx_send_row_select(index);
}

void fx_send_post_cb(lv_event_t *e)
{
    SendStripRecord *r = (SendStripRecord *)lv_event_get_user_data(e);
    int index = r->index;
    param_set(r->id, send_tap_post(param_get(r->id)));
    fx_send_select_if(index);
}

void fx_send_pre_cb(lv_event_t *e)
{
    SendStripRecord *r = (SendStripRecord *)lv_event_get_user_data(e);
    int index = r->index;
    param_set(r->id, send_tap_pre(param_get(r->id)));
    fx_send_select_if(index);
}

void fx_send_fader_press_cb(lv_event_t *e) { fx_send_select_if((int)(intptr_t)lv_event_get_user_data(e)); }

int fx_none(void) { return hooks.fx_current(); }
bool no_view(void) { return false; }
int no_slot(void) { return -1; }
void no_call(void) {}
void no_send(uint16_t) {}
FaderState *no_fader(void) { return nullptr; }

}  // namespace

FxScreenView fx_screen_view;

void fx_screen_view_reset(void)
{
    // The initializer is positional, so its order must follow the fields of FxScreenView.
    fx_screen_view = FxScreenView{fx_none, no_view, no_view, no_slot, no_call, no_send, no_fader, no_call,
                                  no_call, no_call};
}

namespace {
struct ViewInit {
    // Runs during static initialization. fx_screen_view is defined above it in the same file, so
    // the pointers are set before main starts.
    ViewInit() { fx_screen_view_reset(); }
} view_init;
}  // namespace

uint16_t aux_link_bits(void)
{
    const ModelDescriptor *m = model_desc;
    if (!m->link_mask_id) return 0;
    // Keeps one bit for each aux pair, so 16 buses give the mask 0xFF. Higher bits of the word are
    // cut off and cannot be mistaken for a change of an aux link.
    return (uint16_t)(param_get((uint16_t)(m->link_mask_id + 1)) & ((1u << (m->aux_count / 2)) - 1));
}

void send_strip_box_normal(lv_obj_t *box)
{
    if (box) strip_box_style(box, false);
}

void input_sends_page_show(lv_obj_t *parent, int row)
{
    input_sends_page_build(parent, row);
    level_meters_start();
}

void input_sends_page_build(lv_obj_t *parent, int row)
{
    const ModelDescriptor *m = model_desc;
    ChannelSendsState &cs = channel_sends;
    // Emptied before any strip is made: the boxes of an earlier page may be gone, and a leftover
    // count or selection would let send_row_select restyle them.
    cs.count = 0;
    input_state.selected_send = -1;
    cs.wide = m->aux_count > 8;
    cs.named = chan_row_is_named_pair(row);
    cs.link_bits = 0;
    if (m->link_mask_id) {
        // A snapshot of the links this page is drawn with. The watch callback compares later
        // values against it.
        cs.link_bits = aux_link_bits();
        param_subscribe((uint16_t)(m->link_mask_id + 1), aux_link_watch_cb, nullptr);
    }
    cs.kind = screen_get_kind();
    uint16_t b = chan_block_base(row);
    // The two main sends take their bases from the first and second side of the pair, while aux
    // and FX sends use the row's own block.
    uint16_t main_l = (uint16_t)(chan_pair_first_base(row) + m->ch_main_l);
    uint16_t main_r = (uint16_t)(chan_pair_second_base(row) + m->ch_main_r);

    SendStripPlace places[SENDS_MAX_STRIPS];
    int n = sends_page_layout(m->aux_count, m->fx_count, places, SENDS_MAX_STRIPS);
    for (int i = 0; i < n; i++) {
        const SendStripPlace &p = places[i];
        char name[24];
        if (p.kind == SEND_AUX) {
            aux_send_strip_create(parent, p.x, p.w, row, p.index, (uint16_t)(b + m->ch_aux_send + p.index));
        } else if (p.kind == SEND_FX) {
            snprintf(name, sizeof name, "FX%d", p.index + 1);
            send_strip_create(parent, p.x, p.w, name, (uint16_t)(b + m->ch_fx_send + p.index), -1, nav_open_fx_cb,
                              p.index, false);
        } else {
            // The MAIN captions need both mono_main and fewer than 8 auxes; otherwise the strips
            // read LEFT and RIGHT.
            const char *caption = p.index == 0 ? (m->mono_main && m->aux_count < 8 ? "MAIN(L)" : "LEFT")
                                               : (m->mono_main && m->aux_count < 8 ? "MAIN(R)" : "RIGHT");
            // Main sides are passed as 256 and 257, which keeps them apart from aux bus numbers.
            // send_strip_create subtracts 256 again to find the name slot.
            send_strip_create(parent, p.x, p.w, caption, p.index == 0 ? main_l : main_r, -1, nav_open_bus_cb,
                              256 + p.index, false);
        }
    }
}

// A send strip, a knob and the channel tile exclude one another. Selecting a strip therefore
// clears the other two and closes the overlay before the faders are swapped; channel_tile_click_cb
// is the way back.
void send_row_select(int index)
{
    ChannelSendsState &cs = channel_sends;
    if (index == input_state.selected_send || index < 0 || index >= cs.count) return;
    int prev = input_state.selected_send;
    if (prev >= 0 && prev < cs.count) strip_box_style(cs.box[prev], false);
    strip_box_style(cs.box[index], true);
    input_state.selected_send = index;
    if (input_state.overlay_close) input_state.overlay_close();
    if (input_state.overlay) lv_obj_add_flag(input_state.overlay, LV_OBJ_FLAG_HIDDEN);
    if (knob_panel.selected >= 0) {
        knob_panel.selected = -1;
        knob_panel_apply_tab();
    }
    channel_tile_highlight(false);
    // The swap needs both faders and the state. If one is missing, the fader now on screen stays
    // there. Binding comes first, so the send fader appears with the right parameter.
    if (input_state.level_fader && input_state.send_fader && input_state.send_fader_state) {
        fader_bind_param(input_state.send_fader_state, cs.id[index]);
        lv_obj_add_flag(input_state.level_fader, LV_OBJ_FLAG_HIDDEN);
        lv_obj_clear_flag(input_state.send_fader, LV_OBJ_FLAG_HIDDEN);
    }
}

void sends_on_faders_view_build(lv_obj_t *parent)
{
    const ModelDescriptor *m = model_desc;
    int fx = fx_screen_view.current_fx();
    uint16_t f = (uint16_t)(m->fx_base + fx * m->fx_stride);
    bool fader_view = fx_screen_view.fader_view();
    sof.count = 0;
    sof.selected = -1;

    SofPlan plan;
    sof_plan(m, &plan);
    // A stored tab can exceed the current plan: index 3 with only 2 groups becomes 1.
    if (sof_selected_group >= plan.group_count || sof_selected_group < 0) sof_selected_group = plan.group_count - 1;
    if (!fader_view) {
        // The title keeps to one line in its 140 units: the font steps down when needed.
        FontSizeIndex tf = font_fit_size("SENDS ON FADERS", design_x(140), 3);
        ui_make_label(parent, design_x(8), design_y(659), design_x(140), "SENDS ON FADERS", tf, 0xFFFFFF,
                      UI_ALIGN_LEFT);
        for (int i = 0; i < plan.group_count; i++) {
            UiButton t = ui_make_button(parent, design_x(156 + 128 * i), design_y(654), design_x(120), design_y(32),
                                        "", 3);
            lv_label_set_text(t.label, plan.groups[i].label);
            if (i == sof_selected_group) ui_button_set_look(t, 1);
            lv_obj_add_event_cb(t.obj, sends_group_tab_cb, LV_EVENT_CLICKED, ud(i));
        }
    }
    lv_obj_t *bg = ui_make_box(parent, design_x(4), design_y(690), design_x(1592), design_y(306));
    ui_set_bg_color_opaque(bg, 0x102031);

    const SendsGroup &g = plan.groups[sof_selected_group];
    char names[SOF_MAX_ENTRIES][12];
    uint16_t ids[SOF_MAX_ENTRIES];
    int n = 0;
    if (g.kind == SOF_AUX) {
        // In the aux group the ids lie in the FX return's own block, so the strips set how much of
        // this return goes to each bus. The limit of 16 leaves room for the two main entries.
        for (int b = 0; b < m->aux_count && b < 16; b++) {
            snprintf(names[n], 12, "AUX%d", (b + 1) % 1000);
            ids[n++] = (uint16_t)(f + m->fx_aux_send + b);
        }
    } else {
        for (int k = g.first; k < g.first + g.count && n < 16; k++) {
            // A channel group is a slice of plan.rows. Its ids lie in the channel blocks, so these
            // strips set how much each channel sends into this FX.
            int r = plan.rows[k];
            const char *label = m->row_labels ? m->row_labels[r] : nullptr;
            if (label)
                snprintf(names[n], 12, "%s", label);
            else
                snprintf(names[n], 12, "CH%d", (r + 1) % 1000);
            uint16_t id = (uint16_t)(chan_block_base(r) + m->ch_fx_send + fx);
            int p = m->row_partner ? m->row_partner[r] : -1;
            // The send of a row with a valid partner is mirrored to the same send of that partner,
            // so one strip serves both rows.
            if (p >= 0 && p < m->row_count) param_mirror_add(id, (uint16_t)(chan_block_base(p) + m->ch_fx_send + fx));
            ids[n++] = id;
        }
    }
    // The main sends of the return close the list in both kinds of group. The slot calculation
    // below relies on them being the last two entries.
    snprintf(names[n], 12, "%s", m->mono_main ? "MAIN(L)" : "LEFT");
    ids[n++] = (uint16_t)(f + m->fx_main_l);
    snprintf(names[n], 12, "%s", m->mono_main ? "MAIN(R)" : "RIGHT");
    ids[n++] = (uint16_t)(f + m->fx_main_r);

    int slots = sof_slot_count(g.kind, n, plan.columns);
    FaderState *edit = fx_screen_view.send_fader();
    for (int j = 0; j < n; j++) {
        // The last two entries go to the right end and a gap may remain before them. With n = 10
        // and 16 slots, entries 0 to 7 keep their places while 8 and 9 move to slots 14 and 15.
        int slot = j >= n - 2 ? slots - (n - j) : j;
        SplitCell c = sof_slot(slots, slot);
        int32_t x = c.x, w = c.w;
        lv_obj_t *box = strip_box(parent, x, w);
        int index = sof.count;
        sof.box[sof.count] = box;
        sof.id[sof.count++] = ids[j];
        UiButton nb = ui_make_button(parent, design_x(x + 5), design_y(699), design_x(w - 10), design_y(37), "", 3);
        lv_label_set_text(nb.label, names[j]);
        int32_t iw = w - 10;
        // With w = 88, iw is 78: POS covers x + 5 to x + 43 and PRE x + 45 to x + 83, which is the
        // right edge of the name button.
        tap_pair(parent, design_x(x + 5), design_x(iw / 2 - 1), design_x(x + 7 + iw / 2 - 1),
                 design_x(iw - (iw / 2 - 1) - 2), 2, ids[j], index, fx_send_post_cb, fx_send_pre_cb);
        FaderState *fs = fader_create(parent, design_x(x + 11 + (w - 66) / 2), design_y(778), design_x(56),
                                      design_y(183), 4, ids[j], -1);
        lv_obj_add_event_cb(fs->body, fx_send_fader_press_cb, LV_EVENT_PRESSING, ud(index));
        if (edit) fader_watch_param(edit, ids[j]);
        level_label(parent, x + 9, w - 18, ids[j]);
    }
}

// An index out of range is a valid way to clear the selection: the old strip, the selected slot
// and any knob are released before the range check returns.
void fx_send_row_select(int index)
{
    if (sof.selected >= 0 && sof.selected < sof.count) strip_box_style(sof.box[sof.selected], false);
    sof.selected = -1;
    if (fx_screen_view.selected_slot() >= 0) fx_screen_view.selected_slot_clear();
    if (fx_screen_view.peq_view()) knob_deselect();
    if (index < 0 || index >= sof.count) return;
    strip_box_style(sof.box[index], true);
    sof.selected = index;
    // The view learns the id and the fader is bound before the panel is shown, so the panel opens
    // on the new send.
    fx_screen_view.edit_send_set(sof.id[index]);
    FaderState *edit = fx_screen_view.send_fader();
    if (edit) fader_bind_param(edit, sof.id[index]);
    fx_screen_view.send_panel_show();
}

void sends_group_tab_cb(lv_event_t *e)
{
    sof_selected_group = (int)(intptr_t)lv_event_get_user_data(e);
    fx_screen_view.reopen();
}

// Closes in two steps. From the PEQ view outside the fader view it only returns to the FX screen;
// otherwise it leaves for the mixer page that holds this FX strip.
void fx_screen_close_cb(lv_event_t *)
{
    const ModelDescriptor *m = model_desc;
    if (!fx_screen_view.peq_view() || fx_screen_view.fader_view()) {
        StripId s = strip_id(STRIP_FX, fx_screen_view.current_fx());
        int page = -1;
        // The break leaves only the inner loop, and the page < 0 test ends the outer one, so the
        // first page with the strip wins. If none has it, page 0 is shown.
        for (int p = 0; p < m->page_count && page < 0; p++)
            for (int i = 0; i < m->page_table[p].count; i++)
                if (m->page_table[p].strips[i] == s) {
                    page = p;
                    break;
                }
        screen_show_page(page < 0 ? 0 : page);
        return;
    }
    fx_screen_view.peq_view_clear();
    fx_screen_view.reopen();
}

uint16_t fx_strip_level_param(uint16_t strip) { return strip_level_param(strip); }

void fx_level_text_cb(uint16_t, uint16_t value, void *label)
{
    char buf[24];
    // Only the low 14 bits are level: 0xC123 is shown as 0x0123.
    format_level_db(buf, sizeof buf, (uint16_t)(value & 0x3FFF));
    lv_label_set_text((lv_obj_t *)label, buf);
}
