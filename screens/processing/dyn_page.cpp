// The dynamics editor pages.
//
// The page keeps no copy of a value: every control reads with param_get,
// writes with param_set and redraws from subscriptions. Laws, texts, handle
// maths and RESET lists are dyn_logic's; curves and handles dyn_curve's.
#include "screens/processing/dyn_page.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/channel_names.h"
#include "screens/mixing/input_screen.h"
#include "screens/processing/dyn_curve.h"
#include "screens/processing/dyn_logic.h"
#include "screens/processing/dyn_math.h"
#include "screens/processing/dyn_meter.h"
#include "screens/processing/peq_logic.h"
#include "ui/bound_controls.h"
#include "ui/editor_law.h"
#include "ui/encoder_focus.h"
#include "ui/level_meter.h"
#include "ui/ui_font.h"
#include "ui/ui_look.h"
#include "ui/ui_popup.h"
#include "ui/ui_widgets.h"

namespace {

// The limits size the arrays below and match the fixed arrays of DynPageView, which dyn_page_view
// fills. 64 popup entries are SELF plus at most 63 source rows.
enum { KNOBS_MAX = 6, POPUP_MAX = 64 };

// A captioned value box. A null box means the page does not offer that tile, and other code tests
// for this. Only knob tiles fill bar and id; the others leave them null and 0.
struct Tile {
    lv_obj_t *box, *caption, *value, *bar;
    uint16_t id;
};

// State of the one dynamics page. build clears it whole and fills it, and the graph's DELETE event
// ends it by clearing exists. Callbacks and hooks that may run without a page must test exists
// first, because the object pointers stay set after the objects are gone.
struct DynPage {
    bool exists;
    int row;
    // Base of the output bus block, or 0 on an input channel page. The rest of the code tests it
    // to tell the two kinds of page apart.
    uint16_t bus;
    int type;  // 1 gate, 2 compressor
    FaderState *fader;
    lv_obj_t *parent;
    const DynKnobDesc *knobs;
    int count;
    int selected;
    Tile tiles[KNOBS_MAX];
    // Knob tile width and left edge of the knob panel, both in design units, so they go through dx
    // before use as pixels.
    int32_t K, x;
    lv_obj_t *panel_box;
    UiButton on_button;
    lv_obj_t *on_switch;
    lv_obj_t *reset;
    Tile detector, limiter, sidechain;
    lv_obj_t *limit_label;
    lv_obj_t *popup;
    lv_obj_t *popup_entries[POPUP_MAX];
    // Runs parallel to popup_entries: the source row of each button, or -1 for SELF.
    int popup_rows[POPUP_MAX];
    int popup_count;
    TileGesture g;
    int handle;  // pressed handle, -1 none
    void (*knob_selected)(void);
    // Pending one-shot timer, null once it has fired or been deleted.
    lv_timer_t *reread;
    int32_t out_meter;
};
DynPage dp = {};
// Handed over once: dynamics_out_meter_set stores a source, and the next bus page takes it and
// puts -1 back. Building an input page leaves it alone.
int32_t next_out_meter = -1;

int side(void)
{
    return dp.bus ? 1 : 0;
}

uint8_t caps(void)
{
    return dynamics_caps_get(side());
}

// Built anew on each use, so the value laws work with the current capabilities of this page's
// side.
DynLawCtx law_ctx(void)
{
    return DynLawCtx{dp.bus != 0, caps() != 0, model_desc->type6_min};
}

uint16_t knob_id(const DynKnobDesc &k)
{
    return dyn_param_addr(k.offset, k.section == 1, k.flags_word != 0, dp.bus, dp.row);
}

uint16_t mode_id(void)
{
    return dyn_mode_param_addr(dp.bus, dp.row, dp.type == 1);
}

// Address of a word shared by several settings: bit 0x40 selects RMS, bit 0x80 switches the
// limiter on, and bits 8 to 12 hold the limit in half-dB steps. Writers must keep the bits they do
// not mean to change.
uint16_t flags_id(void)
{
    return dyn_param_addr(0, false, true, dp.bus, dp.row);
}

// Address of the source word: 0 means SELF, any other value is the source row plus 1.
uint16_t sidechain_id(void)
{
    return dyn_sidechain_word(chan_block_base(dp.row), dp.type);
}

lv_coord_t dx(int32_t v) { return design_x(v); }
lv_coord_t dy(int32_t v) { return design_y(v); }

/* ---------------------------------------------------------------- values */

void tile_text(Tile &t, const char *text, uint16_t color565)
{
    lv_label_set_text(t.value, text);
    lv_obj_set_style_text_color(t.value, ui_c565(color565), 0);
}

// Redraws each value on the page from the parameters. One routine serves the knob, mode and flags
// subscriptions, so a change made by a control, by RESET or elsewhere shows the same way. It
// changes no parameter.
void values_refresh(void)
{
    if (!dp.exists) return;
    const DynLawCtx c = law_ctx();
    for (int i = 0; i < dp.count; i++) {
        const DynKnobDesc &k = dp.knobs[i];
        const uint16_t v = param_get(dp.tiles[i].id);
        char text[DYN_TEXT_MAX];
        dyn_value_text(k.type, v, text, sizeof text);
        lv_label_set_text(dp.tiles[i].value, text);
        const float pos = dyn_value_to_pos(k, v, c);
        // The bar's full track is the tile width less 12 units at each side. With K = 196 and a
        // position of 0.5 it is 86 design units wide.
        lv_obj_set_width(dp.tiles[i].bar, (lv_coord_t)lround(dx(dp.K - 24) * pos));
    }
    if (dp.on_switch) switch_set_on(dp.on_switch, param_get(mode_id()) != 0);
    const uint16_t flags = param_get(flags_id());
    if (dp.detector.box) tile_text(dp.detector, (flags & 0x40) ? "RMS" : "PEAK", 0xF7BF);
    if (dp.limiter.box) tile_text(dp.limiter, (flags & 0x80) ? "ON" : "OFF", (flags & 0x80) ? 0x3DED : 0xF7BF);
    dyn_graph_refresh();
    if (dp.limit_label) {
        // A negative position means there is no marker to label, so the label is hidden rather
        // than moved.
        const int y = dyn_limiter_marker_y();
        if (y < 0) {
            lv_obj_add_flag(dp.limit_label, LV_OBJ_FLAG_HIDDEN);
        } else {
            char c_text[DYN_TEXT_MAX], text[40];
            // Half-dB steps below zero: 7 gives 7 / 2 = 3 and an odd remainder, so the text is
            // "-3.5dB". Zero takes the other branch to avoid "-0.0dB".
            const unsigned ce = (flags >> 8) & 0x1F;
            if (ce)
                snprintf(c_text, sizeof c_text, "-%u.%udB", ce / 2, (ce & 1) ? 5u : 0u);
            else
                snprintf(c_text, sizeof c_text, "0.0dB");
            snprintf(text, sizeof text, "LIMIT %s", c_text);
            lv_label_set_text(dp.limit_label, text);
            lv_obj_set_y(dp.limit_label, dy(y + 4));
            lv_obj_clear_flag(dp.limit_label, LV_OBJ_FLAG_HIDDEN);
        }
    }
    const bool on = param_get(mode_id()) != 0;
    // A gate page creates only the T handle, so entries can be null. The border colour shows
    // whether the processor is on.
    for (void *h : dyn_state.handles)
        if (h) {
            lv_obj_set_style_border_width((lv_obj_t *)h, 2, 0);
            lv_obj_set_style_border_color((lv_obj_t *)h, ui_c565(on ? 0xF7BF : 0x7C11), 0);
        }
}

void values_cb(uint16_t, uint16_t, void *)
{
    values_refresh();
}

/* ---------------------------------------------------------------- knobs */

void knob_select(int n)
{
    // The old tile loses its highlight first. Choosing the selected tile again skips this step but
    // still binds the fader and shows the overlay again.
    if (dp.selected >= 0 && dp.selected != n)
        knob_tile_set_selected(KnobTile{dp.tiles[dp.selected].box, dp.tiles[dp.selected].caption}, false);
    // Must be set before the fader is bound below, since pos_to_param and param_to_pos work on
    // whichever knob is selected here.
    dp.selected = n;
    knob_tile_set_selected(KnobTile{dp.tiles[n].box, dp.tiles[n].caption}, true);
    if (dp.fader) {
        fader_set_laws(dp.fader, slider_pos_to_param, slider_param_to_pos);
        fader_set_law_unclamped(dp.fader, false);
        fader_bind_param(dp.fader, dp.tiles[n].id);
    }
    // A bus page's own callback takes precedence. Without one, an input page shows the INPUT
    // screen's overlay and a bus page shows nothing.
    if (dp.knob_selected)
        dp.knob_selected();
    else if (!dp.bus)
        input_editor_overlay_show();
}

int tile_of(lv_obj_t *obj)
{
    for (int i = 0; i < dp.count; i++)
        if (dp.tiles[i].box == obj) return i;
    return -1;
}

// Serves both PRESSED and PRESSING. The press records where the finger went down; gesture_move
// then decides when the movement counts as a drag. Values change only after that.
void knob_drag_cb(lv_event_t *e)
{
    const int n = tile_of(lv_event_get_current_target(e));
    lv_indev_t *in = lv_indev_get_act();
    if (n < 0 || !in || !dp.knobs) return;
    lv_point_t p;
    lv_indev_get_point(in, &p);
    if (lv_event_get_code(e) == LV_EVENT_PRESSED) {
        gesture_press(&dp.g, n, p.x);
        return;
    }
    const DynKnobDesc &k = dp.knobs[n];
    // Tested after the press was recorded, so a knob that cannot be dragged still has its press on
    // record for knob_click_cb.
    if (k.no_drag) return;
    bool started;
    float pos;
    if (!gesture_move(&dp.g, n, p.x, lv_disp_get_hor_res(nullptr), &started, &pos)) return;
    const uint16_t id = dp.tiles[n].id;
    // The first move of a drag writes nothing. It selects the knob and anchors the gesture at the
    // present value, so the value does not jump to the finger.
    if (started) {
        if (dp.selected != n) knob_select(n);
        gesture_start(&dp.g, dyn_value_to_pos(k, param_get(id), law_ctx()));
        return;
    }
    const uint16_t v = dyn_pos_to_value(k, pos, param_get(id), law_ctx());
    // PRESSING repeats for as long as the finger is down; writing only a changed value keeps a
    // resting finger from sending the same parameter over and over.
    if (v != param_get(id)) param_set(id, v);
}

void knob_click_cb(lv_event_t *e)
{
    const int n = tile_of(lv_event_get_current_target(e));
    if (n < 0 || !dp.knobs) return;
    // Only knobs of type 3 let the gesture return 2, which writes the fixed value 1200 without
    // selecting the knob. A result of 1 is a plain selection, and other results do nothing.
    const int r = gesture_click(&dp.g, n, dp.knobs[n].type == 3, lv_tick_get());
    if (r == 2)
        param_set(dp.tiles[n].id, 1200);
    else if (r == 1)
        knob_select(n);
}

// Fader law for the selected knob, reached through the hook. It also passes the present value to
// the law, and returns 0 when no page or knob is there to convert for.
uint16_t pos_to_param(float p)
{
    if (!dp.exists || dp.selected < 0) return 0;
    const uint16_t id = dp.tiles[dp.selected].id;
    return dyn_pos_to_value(dp.knobs[dp.selected], p, param_get(id), law_ctx());
}

float param_to_pos(uint16_t v)
{
    if (!dp.exists || dp.selected < 0) return 0;
    return dyn_value_to_pos(dp.knobs[dp.selected], v, law_ctx());
}

// Row of the channel whose page is open, or -1 with no page or on a bus page, where row is just 0.
int editor_channel(void)
{
    return dp.exists && !dp.bus ? dp.row : -1;
}

/* ---------------------------------------------------------------- buttons */

void on_toggle_cb(lv_event_t *)
{
    const uint16_t id = mode_id();
    // Any nonzero mode counts as on and goes to 0; the switch itself moves only when the mode
    // subscription calls values_refresh.
    param_set(id, param_get(id) == 0 ? 1 : 0);
}

void reset_cb(lv_event_t *)
{
    DynWrite w[DYN_RESET_MAX];
    int n;
    const uint16_t e = chan_block_base(dp.row);
    // Each page type has its own list of writes. The flags word is passed in so that the list can
    // be worked out from the present bits; a bus gate would pass 0 instead.
    if (dp.type == 1)
        n = dyn_reset_gate(e, caps() != 0, dp.bus ? 0 : param_get(flags_id()), w);
    else if (dp.bus)
        n = dyn_reset_comp_bus(dp.bus, w);
    else
        n = dyn_reset_comp_channel(e, param_get(flags_id()), w);
    for (int i = 0; i < n; i++) param_set(w[i].id, w[i].value);
    // The source is not in the lists above. It returns to SELF only on an input page, and only
    // while the sidechain is offered.
    if (!dp.bus && dyn_sidechain_offered(param_get(8193))) sidechain_source_set(0);
}

void flag_toggle_cb(lv_event_t *e)
{
    // The tile's bit travels in the event's user data: 0x40 from DETECTOR, 0x80 from LIMITER.
    const uint16_t bit = (uint16_t)(intptr_t)lv_event_get_user_data(e);
    param_set(flags_id(), dyn_flags_toggle(param_get(flags_id()), bit));
}

/* ---------------------------------------------------------------- sidechain */

void source_name(int row, char *dst, size_t n)
{
    dyn_sidechain_source_name(row, dst, n);
}

// Marks the entries that match the stored source. It does nothing without a popup, so
// sidechain_refresh can call it freely.
void popup_highlight(void)
{
    if (!dp.popup) return;
    const int v = param_get(sidechain_id());
    const int src = v - 1;
    const int8_t *partner = model_desc->row_partner;
    for (int i = 0; i < dp.popup_count; i++) {
        const int r = dp.popup_rows[i];
        bool on;
        if (r < 0)
            on = v == 0;
        else
            on = v != 0 && (r == src || (partner && src >= 0 && src < model_desc->row_count && partner[src] == r));
        ui_button_set_look(UiButton{dp.popup_entries[i], lv_obj_get_child(dp.popup_entries[i], 0)}, on ? 1 : 0);
    }
}

// Deleting the layer fires popup_deleted_cb at once, and that is where the pointer and the count
// are cleared.
void popup_close(void)
{
    if (dp.popup) lv_obj_del(dp.popup);
}

void popup_deleted_cb(lv_event_t *e)
{
    // Clearing on DELETE also covers the case where the parent screen takes the popup down with
    // it. The comparison keeps an older layer from wiping a newer one's state.
    if (dp.popup == lv_event_get_target(e)) {
        dp.popup = nullptr;
        dp.popup_count = 0;
    }
}

void popup_entry_cb(lv_event_t *e)
{
    const int r = (int)(intptr_t)lv_event_get_user_data(e);
    // Row -1 becomes 0 for SELF, row 4 becomes 5. The popup stays open, so the new choice is
    // marked right away.
    sidechain_source_set((uint16_t)(r < 0 ? 0 : r + 1));
    popup_highlight();
}

void popup_backdrop_cb(lv_event_t *e)
{
    // Only a click on the layer itself closes the popup; a click that came from the dialog or a
    // button has another target.
    if (lv_event_get_target(e) == dp.popup) popup_close();
}

void popup_close_cb(lv_event_t *)
{
    popup_close();
}

void sidechain_popup_open(lv_event_t *)
{
    // One popup at a time: a second layer would overwrite the pointer and leave the first without
    // an owner.
    if (dp.popup || !dp.exists) return;
    int rows[63];
    const int n = dyn_sidechain_rows(rows, 63);
    lv_obj_t *layer = ui_make_box(dp.parent, 0, 0, lv_disp_get_hor_res(nullptr), lv_disp_get_ver_res(nullptr));
    lv_obj_add_event_cb(layer, popup_deleted_cb, LV_EVENT_DELETE, nullptr);
    lv_obj_add_event_cb(layer, popup_backdrop_cb, LV_EVENT_CLICKED, nullptr);
    dp.popup = layer;
    // Seven entries per line at 60 units each. With 40 rows there are 40 / 7 = 5 further lines,
    // giving a height of 568.
    lv_obj_t *box = dialog_box_create(layer, 976, (lv_coord_t)((n / 7) * 60 + 268), "SIDECHAIN");
    char name[48], text[96];
    source_name(dp.row, name, sizeof name);
    snprintf(text, sizeof text, "%s  -  %s", name, dp.type == 1 ? "GATE" : "COMP");
    ui_make_label(box, 32, 64, 912, text, 3, 0xB3B9C0, UI_ALIGN_LEFT);
    const int8_t *partner = model_desc->row_partner;
    const int own_partner = partner ? partner[dp.row] : -1;
    dp.popup_count = 0;
    for (int j = 0; j <= n && dp.popup_count < POPUP_MAX; j++) {
        const int r = j == 0 ? -1 : rows[j - 1];
        if (r >= 0)
            source_name(r, name, sizeof name);
        else
            snprintf(name, sizeof name, "SELF");
        const lv_coord_t x = (lv_coord_t)(j == 0 ? 32 : (j % 7) * 132 + 32);
        const lv_coord_t y = (lv_coord_t)(j == 0 ? 100 : (j / 7) * 60 + 100);
        UiButton b = ui_make_button(box, x, y, 120, 48, name, 3);
        // Disabled entries are recorded too, so that highlighting still covers them and the two
        // arrays stay in step.
        dp.popup_entries[dp.popup_count] = b.obj;
        dp.popup_rows[dp.popup_count] = r;
        dp.popup_count++;
        if (r >= 0 && (r == dp.row || r == own_partner)) {
            // The edited channel (and its fixed partner) cannot feed itself.
            lv_obj_set_style_opa(b.obj, 90, 0);
            lv_obj_clear_flag(b.obj, LV_OBJ_FLAG_CLICKABLE);
        } else {
            lv_obj_add_event_cb(b.obj, popup_entry_cb, LV_EVENT_CLICKED, (void *)(intptr_t)r);
        }
    }
    UiButton close = dialog_button_add(box, 0, "CLOSE", 0);
    lv_obj_add_event_cb(close.obj, popup_close_cb, LV_EVENT_CLICKED, nullptr);
    popup_highlight();
}

void panel_height_fit(void)
{
    if (!dp.panel_box) return;
    // One line is 80 units. A gate needs 2 lines (221), a compressor 3 (301) and one with limiter
    // 4 (381). An offered sidechain adds a line on input pages, giving 301 for the gate and 381
    // for the compressor.
    const int rows = dp.type == 1 ? 2 : dp.limiter.box ? 4 : 3;
    int32_t h = rows * 80 + 61;
    if (!dp.bus && dyn_sidechain_offered(param_get(8193))) h = dp.type == 1 ? 301 : 381;
    lv_obj_set_height(dp.panel_box, dy(h));
}

void sidechain_refresh(void)
{
    if (!dp.sidechain.box) return;
    // Parameter 8193 decides whether the tile is offered, and it can change while the page is
    // open. The popup then closes as well, so no source can be picked from it.
    const bool offered = dyn_sidechain_offered(param_get(8193));
    if (!offered) {
        lv_obj_add_flag(dp.sidechain.box, LV_OBJ_FLAG_HIDDEN);
        popup_close();
    } else {
        lv_obj_clear_flag(dp.sidechain.box, LV_OBJ_FLAG_HIDDEN);
    }
    panel_height_fit();
    const uint16_t v = param_get(sidechain_id());
    if (v) {
        char name[48];
        source_name(v - 1, name, sizeof name);
        tile_text(dp.sidechain, name, rgb565(0xFFB000));
        lv_obj_set_style_border_width(dp.sidechain.box, 2, 0);
        lv_obj_set_style_border_color(dp.sidechain.box, ui_c565(rgb565(0xFFB000)), 0);
    } else {
        tile_text(dp.sidechain, "SELF", 0xFFFF);
        lv_obj_set_style_border_width(dp.sidechain.box, 0, 0);
    }
    popup_highlight();
}

void sidechain_cb(uint16_t, uint16_t, void *)
{
    sidechain_refresh();
}

void reread_cb(lv_timer_t *)
{
    // LVGL deletes the timer itself after its single run. The pointer is cleared so that
    // graph_deleted_cb does not delete it a second time.
    dp.reread = nullptr;
    const uint16_t id = 8193;
    param_request(&id, 1);
}

// The page's teardown, tied to the graph object because that goes with its parent screen. It
// withdraws the meter target and stops the pending timer before marking the page gone.
void graph_deleted_cb(lv_event_t *)
{
    dynamics_meter_set_target(0, 0, -1);
    if (dp.reread) lv_timer_del(dp.reread);
    dp.reread = nullptr;
    dp.exists = false;
}

/* ---------------------------------------------------------------- handles */

void handle_cb(lv_event_t *e)
{
    const int idx = (int)(intptr_t)lv_event_get_user_data(e);
    lv_indev_t *in = lv_indev_get_act();
    if (!in || !dp.exists) return;
    lv_point_t p;
    lv_indev_get_point(in, &p);
    // Screen pixels become design units of 1600 by 1000, the space the handle positions are kept
    // in. On a display 800 pixels wide, pixel 400 is x 800.
    const double x = p.x * 1600.0 / lv_disp_get_hor_res(nullptr);
    const double y = p.y * 1000.0 / lv_disp_get_ver_res(nullptr);
    const lv_event_code_t code = lv_event_get_code(e);
    if (code == LV_EVENT_PRESSED) {
        dp.handle = idx;
        // Decided on the press only, so a drag keeps its handle even when the two pass over each
        // other later.
        if (idx == 1 && fabs(x - dyn_state.handle_x[0]) <= 14 && fabs(y - dyn_state.handle_y[0]) <= 14)
            dp.handle = 0;  // a press on R over T takes T
    }
    const uint16_t ratio_id = dyn_comp_ratio_id(), thr_id = dp.type == 1 ? dyn_gate_threshold_id()
                                                                         : dyn_comp_threshold_id();
    uint16_t ratio = param_get(ratio_id), thr = param_get(thr_id);
    if (dp.type == 1) {
        if (dp.handle != 0) return;
        param_set(thr_id, dyn_gate_threshold_at(x));
        return;
    }
    if (dp.handle == 0)
        thr = dyn_comp_threshold_at(x);
    else if (dp.handle == 1)
        ratio = dyn_comp_ratio_at(y, dyn_state.handle_x[0], dyn_state.handle_y[0]);
    else
        return;
    // Both values are written each time; the one not being dragged is written back as just read.
    // Release passes through here too, so the last position counts.
    param_set(ratio_id, ratio);
    param_set(thr_id, thr);
    if (code == LV_EVENT_RELEASED) dp.handle = -1;
}

/* ---------------------------------------------------------------- build */

Tile tile_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, const char *caption)
{
    // Starts from zeros, so bar and id stay empty until build fills them for a knob tile.
    Tile t{};
    t.box = ui_make_box(parent, dx(x), dy(y), dx(w), dy(72));
    ui_button_set_look(UiButton{t.box, nullptr}, 0);
    lv_obj_add_flag(t.box, LV_OBJ_FLAG_CLICKABLE);
    // Tile drags change the value, never scroll the screen under it.
    lv_obj_clear_flag(t.box, (lv_obj_flag_t)(LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_CHAIN));
    lv_obj_set_style_radius(t.box, 8, 0);
    t.caption = ui_make_label(t.box, dx(12), dy(7), 0, caption, 2, 0xB3B9C0, UI_ALIGN_LEFT);
    t.value = ui_make_label(t.box, 0, 0, dx(w), "", 4, 0xF5F7F9, UI_ALIGN_CENTER);
    lv_obj_align(t.value, LV_ALIGN_CENTER, 0, dy(5));
    return t;
}

// Scale labels around the curve's square frame (the frame the curve
// drawing uses: gate 310 units from x 424, compressor 302 from x 414).
void scale_labels(lv_obj_t *parent)
{
    static const char *const side_gate[9] = {"0", "-10", "-20", "-30", "-40", "-50", "-60", "-70", "-80"};
    static const char *const side_comp[5] = {"0", "-20", "-40", "-60", "-80"};
    static const char *const bottom[5] = {"-80", "-60", "-40", "-20", "0"};
    const bool gate = dp.type == 1;
    // The labels must sit on the same frame as the curve, so position and size change with the
    // page type. Multiplying before dividing puts the last label exactly at the frame's end: gate
    // label 4 is 4 * 310 / 8 = 155 units down.
    const int32_t fx = gate ? DYN_GRAPH_X0 + 466 : DYN_GRAPH_X0 + 456, fy = gate ? 222 : 219, size = gate ? 310 : 302;
    const int n = gate ? 9 : 5;
    for (int i = 0; i < n; i++)
        ui_make_label(parent, dx(fx - 44), dy(fy + i * size / (n - 1) - 10), dx(40), gate ? side_gate[i] : side_comp[i],
                      4, 0xFFFFFF, UI_ALIGN_RIGHT);
    for (int i = 0; i < 5; i++)
        ui_make_label(parent, dx(fx + i * size / 4 - 20), dy(fy + size + 4), dx(40), bottom[i], 2, 0xFFFFFF,
                      UI_ALIGN_CENTER);
}

void build(lv_obj_t *parent, int row, uint16_t bus, int type, FaderState *fader)
{
    // Clears everything from the previous page first. dyn_state is then reset before the bus and
    // type are set, as the reset would otherwise come after them.
    dp = DynPage{};
    dp.exists = true;
    dp.row = row;
    dp.bus = bus;
    dp.type = type;
    dp.fader = fader;
    dp.parent = parent;
    dp.selected = -1;
    dp.handle = -1;
    gesture_reset(&dp.g);
    dyn_state_reset(row);
    if (bus) dyn_state_set_bus(bus);
    dyn_state.page_type = type;
    // Capabilities of the input and output sides, then those of the side this page edits. The bits
    // choose the knob table and which tiles and meters appear.
    const uint8_t cin = dynamics_caps_get(0), cout = dynamics_caps_get(1), cs = bus ? cout : cin;
    if (type == 1) {
        dp.knobs = cin ? dyn_gate_knobs_caps : dyn_gate_knobs_plain;
        dp.count = 4;
    } else {
        dp.knobs = dyn_comp_knobs;
        dp.count = (bus && (cout & 0x20)) ? 6 : 5;
    }
    // Curve and handle code reads the same knob table through dyn_state, so both places must name
    // the same one.
    dyn_state.knob_table = dp.knobs;
    dyn_state.knob_count = dp.count;

    // Graph.
    const int32_t gx = type == 1 ? 370 : 372, gw = type == 1 ? 380 : 360, gh = 360;
    lv_obj_t *gbox = ui_make_box(parent, dx(gx), dy(197), dx(gw), dy(gh));
    lv_obj_set_style_bg_color(gbox, ui_c565(0x10A2), 0);
    lv_obj_set_style_bg_opa(gbox, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(gbox, 8, 0);
    // A second box over the background one: this one carries the draw callback and the DELETE
    // callback that ends the page.
    lv_obj_t *graph = ui_make_box(parent, dx(gx), dy(197), dx(gw), dy(gh));
    lv_obj_add_event_cb(graph, dyn_graph_draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    lv_obj_add_event_cb(graph, graph_deleted_cb, LV_EVENT_DELETE, nullptr);
    dyn_graph_set_object(graph);
    scale_labels(parent);
    const int32_t gright = gx + gw;

    // Meters.
    if (!bus) {
        dyn_meters_build(parent, gx, gright, type == 1 ? ((cin & 0x40) ? 3 : -1) : 1);
    } else {
        dp.out_meter = next_out_meter;
        next_out_meter = -1;
        if (dp.out_meter >= 0) {
            level_meter_with_scale(parent, 0, 0, gright + 90, 197, 349, dp.out_meter, "OUT");
            level_meters_start();
        }
        if (cout & 0x40) dyn_gr_column_create(parent, gright + 26, 1, "GR");
        if ((cout & 0x40) && (cout & 0x20)) dyn_gr_column_create(parent, gright + 58, 3, "LIM");
    }
    if (cs & 0x40) {
        const uint16_t mid = bus ? model_desc->dyn_meter_out_id : model_desc->dyn_meter_in_id;
        // An id of 0 means there is nothing to listen to. Otherwise two neighbouring parameters
        // redraw the meters.
        if (mid) {
            param_subscribe(mid, dyn_meters_invalidate_cb, nullptr);
            param_subscribe((uint16_t)(mid + 1), dyn_meters_invalidate_cb, nullptr);
        }
    }

    // Knob panel.
    dp.x = bus ? (gright > 818 ? gright : 818) + 122 : 880;
    dp.K = bus ? (1272 - dp.x) / 2 : 196;
    dp.panel_box = ui_make_box(parent, dx(dp.x), dy(197), dx(1310 - dp.x), dy(301));
    ui_set_bg_color_raw(dp.panel_box, 0x1E2126);
    lv_obj_set_style_radius(dp.panel_box, 10, 0);
    lv_obj_set_style_border_width(dp.panel_box, 2, 0);
    lv_obj_set_style_border_color(dp.panel_box, ui_c565(0x1904), 0);
    ui_make_label(parent, dx(dp.x + 16), dy(214), 0, type == 1 ? "GATE" : "COMPRESSOR", 4, 0xF5F7F9, UI_ALIGN_LEFT);

    dp.on_button = ui_make_button(parent, dx(1140), dy(205), dx(64), dy(40), "", 2);
    dp.on_switch = ui_make_switch(dp.on_button.obj, dx(10), dy(8), 0x3DBE6B);
    lv_obj_add_event_cb(dp.on_button.obj, on_toggle_cb, LV_EVENT_CLICKED, nullptr);
    param_subscribe(mode_id(), values_cb, nullptr);
    UiButton reset = ui_make_button(parent, dx(1212), dy(207), dx(84), dy(36), "RESET", 2);
    dp.reset = reset.obj;
    lv_obj_add_event_cb(reset.obj, reset_cb, LV_EVENT_CLICKED, nullptr);

    for (int i = 0; i < dp.count; i++) {
        const DynKnobDesc &k = dp.knobs[i];
        // Lines are 80 units apart from 252 for row 1. Row 0 sits at 207, level with the panel
        // heading. The tiles below, at 412 and 492, continue as rows 3 and 4.
        const int32_t tx = dp.x + k.column * (dp.K + 10) + 14, ty = k.row == 0 ? 207 : k.row * 80 + 172;
        Tile &t = dp.tiles[i];
        t = tile_create(parent, tx, ty, dp.K, k.name);
        t.id = knob_id(k);
        lv_obj_add_event_cb(t.box, knob_drag_cb, LV_EVENT_PRESSED, nullptr);
        lv_obj_add_event_cb(t.box, knob_drag_cb, LV_EVENT_PRESSING, nullptr);
        lv_obj_add_event_cb(t.box, knob_click_cb, LV_EVENT_CLICKED, nullptr);
        control_registry_put_button(t.box, t.id);
        // Created beside the tile rather than in it, so its position is given in the page's
        // coordinates.
        t.bar = lv_obj_create(parent);
        lv_obj_remove_style_all(t.bar);
        ui_style_accent_bar(t.bar);
        lv_obj_set_pos(t.bar, dx(tx + 12), dy(ty + 60));
        lv_obj_set_height(t.bar, dy(4));
        if (fader) fader_watch_param(fader, t.id);
        param_subscribe(t.id, values_cb, nullptr);
    }

    if (type == 2 && (cs & 0x04)) {
        dp.detector = tile_create(parent, dp.x + dp.K + 24, 412, dp.K, "DETECTOR");
        lv_obj_add_event_cb(dp.detector.box, flag_toggle_cb, LV_EVENT_CLICKED, (void *)(intptr_t)0x40);
    }
    if (bus && (cout & 0x20)) {
        dp.limiter = tile_create(parent, dp.x + 14, 492, dp.K, "LIMITER");
        lv_obj_add_event_cb(dp.limiter.box, flag_toggle_cb, LV_EVENT_CLICKED, (void *)(intptr_t)0x80);
        dp.limit_label = ui_make_label(parent, dx(gx + 8), dy(197), 0, "", 1, 0xFFB000, UI_ALIGN_LEFT);
        lv_obj_add_flag(dp.limit_label, LV_OBJ_FLAG_HIDDEN);
    }
    if (dp.detector.box || dp.limiter.box) param_subscribe(flags_id(), values_cb, nullptr);

    if (!bus) {
        dp.sidechain = tile_create(parent, dp.x + 14, type == 1 ? 412 : 492, 2 * dp.K + 10, "SIDECHAIN");
        lv_obj_add_event_cb(dp.sidechain.box, sidechain_popup_open, LV_EVENT_CLICKED, nullptr);
        param_subscribe(8193, sidechain_cb, nullptr);
        param_subscribe(sidechain_id(), sidechain_cb, nullptr);
        const uint16_t ids[2] = {8193, sidechain_id()};
        param_request(ids, 2);
        // Both words are requested now, and 8193 once more after 150 ms. The repeat count of 1
        // makes it a single run.
        dp.reread = lv_timer_create(reread_cb, 150, nullptr);
        lv_timer_set_repeat_count(dp.reread, 1);
        // Draws the tile from the values already held, without waiting for the request to be
        // answered.
        sidechain_refresh();
    }
    panel_height_fit();

    // Inputs use their row; buses follow from 26, counted by distance from the first bus. The
    // third bus is two strides on and gets 28.
    const int index = bus ? 26 + (bus - param_bus_base(0)) / model_desc->bus_stride : row;
    dynamics_meter_set_target(flags_id(), side(), index);

    // Handles are made after the graph so that they lie above it and get the touch. The user data
    // gives handle_cb its index: 0 for T, 1 for R.
    lv_obj_t *t = dyn_handle_create(parent, "T", 0);
    lv_obj_clear_flag(t, (lv_obj_flag_t)(LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_CHAIN));
    lv_obj_add_event_cb(t, handle_cb, LV_EVENT_PRESSED, (void *)(intptr_t)0);
    lv_obj_add_event_cb(t, handle_cb, LV_EVENT_PRESSING, (void *)(intptr_t)0);
    lv_obj_add_event_cb(t, handle_cb, LV_EVENT_RELEASED, (void *)(intptr_t)0);
    if (type == 2) {
        lv_obj_t *r = dyn_handle_create(parent, "R", 1);
        lv_obj_clear_flag(r, (lv_obj_flag_t)(LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_CHAIN));
        lv_obj_add_event_cb(r, handle_cb, LV_EVENT_PRESSED, (void *)(intptr_t)1);
        lv_obj_add_event_cb(r, handle_cb, LV_EVENT_PRESSING, (void *)(intptr_t)1);
        lv_obj_add_event_cb(r, handle_cb, LV_EVENT_RELEASED, (void *)(intptr_t)1);
    }
    // Comes last, when each tile, label and handle it updates has been created.
    values_refresh();
}

}  // namespace

void (*dyn_page_build(lv_obj_t *parent, int row, int type, FaderState *fader))(void)
{
    build(parent, row, 0, type, fader);
    return dyn_knob_deselect;
}

void dyn_page_build_bus(lv_obj_t *parent, uint16_t bus_base, int, FaderState *fader, void (*knob_selected)(void))
{
    build(parent, 0, bus_base, 2, fader);
    // Must follow build, which clears the whole page state and would drop the callback.
    dp.knob_selected = knob_selected;
}

void dynamics_out_meter_set(int32_t source)
{
    next_out_meter = source;
}

// Clears the selection without touching the fader. With no page left only the index is reset,
// because the tile objects have been deleted.
void dyn_knob_deselect(void)
{
    if (dp.exists && dp.selected >= 0)
        knob_tile_set_selected(KnobTile{dp.tiles[dp.selected].box, dp.tiles[dp.selected].caption}, false);
    dp.selected = -1;
}

// Takes the stored form, 0 for SELF or row plus 1, and applies it to the row and type of the
// current page.
void sidechain_source_set(uint16_t v)
{
    dyn_sidechain_source_write(dp.row, dp.type, v);
}

void dyn_page_install(void)
{
    hooks.dyn_knob_pos_to_param = pos_to_param;
    hooks.dyn_knob_param_to_pos = param_to_pos;
    hooks.dyn_editor_channel = editor_channel;
}

// Copies the object pointers as they are now; they hold only until the page or popup is deleted.
DynPageView dyn_page_view(void)
{
    DynPageView v{};
    for (int i = 0; i < dp.count && i < 6; i++) {
        v.tiles[i] = dp.tiles[i].box;
        v.values[i] = dp.tiles[i].value;
    }
    v.count = dp.count;
    v.on_button = dp.on_button.obj;
    v.reset_button = dp.reset;
    v.detector = dp.detector.box;
    v.limiter = dp.limiter.box;
    v.sidechain = dp.sidechain.box;
    v.limit_label = dp.limit_label;
    v.popup = dp.popup;
    for (int i = 0; i < dp.popup_count; i++) {
        v.popup_entries[i] = dp.popup_entries[i];
        v.popup_rows[i] = dp.popup_rows[i];
    }
    v.popup_count = dp.popup_count;
    v.selected = dp.selected;
    v.graph = (lv_obj_t *)dyn_state.graph;
    return v;
}
