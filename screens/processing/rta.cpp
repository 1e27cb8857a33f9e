// The real-time analyser.
#include "screens/processing/rta.h"

#include <cstring>

#include "link/link.h"
#include "link/reply.h"
#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/processing/rta_logic.h"
#include "ui/screen_manager.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

// No control panel attaches to this host, so the poll keeps the 20 ms slot.
const bool PANEL_ATTACHED = false;

// What the bar objects look like now, so a refresh touches them only when something differs.
// BARS_UNKNOWN, set for a new panel, makes the next refresh apply the shown or hidden state in
// full.
enum BarsState { BARS_UNKNOWN, BARS_SHOWN, BARS_HIDDEN };

// The analyser's single shared state. timer_cb sends requests, rta_levels_reply puts the levels
// into band, and rta_bars_refresh draws the bands whose shown value differs from drawn.
struct RtaState {
    int source;
    bool quiet;
    lv_obj_t *panel;
    lv_obj_t *bars[RTA_BANDS];
    lv_coord_t panel_h;
    UiButton rta_button;
    lv_obj_t *color_button;
    lv_obj_t *swatch;
    lv_obj_t *dialog;
    lv_obj_t *swatches[RTA_COLOR_COUNT];
    lv_obj_t *check;
    lv_obj_t *apply, *cancel;
    int selected;
    lv_timer_t *timer;
    RtaPacer pacer;
    uint32_t last_peak;
    bool peak_started;
    BarsState bars_state;
    int color_applied;  // -1 none
    RtaBandState band[RTA_BANDS];
};
RtaState rs = {};

bool rta_on(void)
{
    // A parameter id of 0 means the model lacks the parameter, which counts as off.
    return model_desc->rta_on_id && param_get(model_desc->rta_on_id) == 1;
}

// The result is cast to lv_palette_t wherever the colour is drawn; it is 0 without a colour
// parameter.
int color_index(void)
{
    return model_desc->rta_color_id ? rta_color_index(param_get(model_desc->rta_color_id)) : 0;
}

void source_send(void)
{
    const ModelDescriptor *m = model_desc;
    // Nothing goes out while no source is chosen; a second source parameter, where the model has
    // one, gets the same code.
    if (!rs.source || !m->rta_source_id) return;
    param_set(m->rta_source_id, (uint16_t)rs.source);
    if (m->rta_source2_id) param_set(m->rta_source2_id, (uint16_t)rs.source);
}

void timer_cb(lv_timer_t *t)
{
    const int kind = screen_get_kind();
    if ((kind < 6 || kind > 8) || !rs.source || !rta_on()) {
        // LVGL lets a callback delete its own timer. Clearing rs.timer is what allows
        // rta_timer_start to create a new one later.
        lv_timer_del(t);
        rs.timer = nullptr;
        return;
    }
    const uint32_t now = lv_tick_get();
    // The timer ticks every 5 ms, but only a due slot goes on, so the peak fall and the requests
    // share one pace.
    if (!rta_pace_due(&rs.pacer, now, PANEL_ATTACHED)) return;
    // The first due slot has no earlier time to measure from, so its step is 0. Later ones turn
    // the gap into seconds: 40 ms gives 0.04.
    float dt = rs.peak_started ? (now - rs.last_peak) / 1000.0f : 0.0f;
    rs.last_peak = now;
    rs.peak_started = true;
    if (rta_peak_fall(rs.band, dt)) rta_bars_refresh();
    // Visibility holds back only the request; peaks keep falling in a hidden window.
    if (rta_request_due(&rs.pacer, now, hooks.window_is_visible())) {
        static const uint8_t req[2] = {0, RTA_BANDS};
        link_send_message(RTA_KIND, req, sizeof req);
    }
}

void source_update(int code)
{
    const ModelDescriptor *m = model_desc;
    if (!m->rta_on_id) return;
    // The old code is kept for the write decision, and rs.source must hold the new one before
    // source_send, which sends that field.
    const int previous = rs.source;
    rs.source = code;
    if (rta_source_write_due(m->rta_send_policy, rs.quiet, screen_get_kind(), code, previous, rta_on()))
        source_send();
    rta_timer_start();
    rta_bars_refresh();
}

/* ---------------------------------------------------------------- buttons */

void rta_button_refresh(void)
{
    // The look follows the parameter, not a flag of the button, so this can run after any change
    // of it and does nothing while no button exists.
    if (!rs.rta_button.obj) return;
    if (!switch_button_refresh(rs.rta_button, rta_on())) {
        if (rta_on())
            ui_set_bg_color_raw(rs.rta_button.obj, 0x21AE39);
        else
            ui_button_set_look(rs.rta_button, 0);
    }
}

void swatch_refresh(void)
{
    if (rs.swatch) lv_obj_set_style_bg_color(rs.swatch, lv_palette_main((lv_palette_t)color_index()), 0);
}

void rta_button_cb(lv_event_t *)
{
    const uint16_t on_id = model_desc->rta_on_id;
    if (on_id) {
        if (rta_on()) {
            param_set(on_id, 0);
        } else {
            source_send();  // the source first, so the analyser starts on it
            param_set(on_id, 1);
        }
    }
    // Needed in both directions: switching on starts the poll, while switching off hides the bars
    // at once and leaves the timer to end itself on its next tick.
    rta_button_refresh();
    rta_timer_start();
    rta_bars_refresh();
}

// The user data is the address of the pointer to clear. Comparing it with the deleted object keeps
// the late deletion of an old widget from wiping a pointer that already names its successor.
void forget_cb(lv_event_t *e)
{
    lv_obj_t **slot = (lv_obj_t **)lv_event_get_user_data(e);
    if (*slot == lv_event_get_target(e)) *slot = nullptr;
}

void rta_button_deleted_cb(lv_event_t *e)
{
    if (rs.rta_button.obj == lv_event_get_target(e)) rs.rta_button = UiButton{};
}

// The bars are children of the panel and go with it, so their pointers are dropped together;
// rta_bars_refresh then returns early.
void panel_deleted_cb(lv_event_t *e)
{
    if (rs.panel != lv_event_get_target(e)) return;
    rs.panel = nullptr;
    memset(rs.bars, 0, sizeof rs.bars);
}

/* ---------------------------------------------------------------- dialog */

void dialog_close(void)
{
    if (rs.dialog) lv_obj_del(rs.dialog);  // its DELETE clears the pointers
}

// Runs however the layer goes, through dialog_close or along with the page object it sits on. Its
// children die with it, so every pointer to them is cleared here.
void dialog_deleted_cb(lv_event_t *e)
{
    if (rs.dialog != lv_event_get_target(e)) return;
    rs.dialog = nullptr;
    memset(rs.swatches, 0, sizeof rs.swatches);
    rs.check = rs.apply = rs.cancel = nullptr;
}

// Marks the choice only in rs. The parameter is written on APPLY, so CANCEL has nothing to undo.
void swatch_select(int i)
{
    if (rs.selected >= 0 && rs.selected < RTA_COLOR_COUNT && rs.swatches[rs.selected])
        lv_obj_set_style_outline_width(rs.swatches[rs.selected], 0, 0);
    rs.selected = i;
    lv_obj_t *s = rs.swatches[i];
    lv_obj_set_style_outline_width(s, 3, 0);
    lv_obj_set_style_outline_color(s, ui_c565(0xF7BF), 0);
    lv_obj_set_style_outline_pad(s, 3, 0);
    lv_obj_set_style_outline_opa(s, LV_OPA_COVER, 0);
    // One check mark serves all swatches by changing its parent; it is centred afterwards because
    // the alignment is relative to the new parent.
    lv_obj_set_parent(rs.check, s);
    lv_obj_center(rs.check);
}

void swatch_click_cb(lv_event_t *e)
{
    swatch_select((int)(intptr_t)lv_event_get_user_data(e));
}

void apply_cb(lv_event_t *)
{
    // The parameter is written first because both refreshes below read the colour back from it.
    if (model_desc->rta_color_id) param_set(model_desc->rta_color_id, (uint16_t)rs.selected);
    dialog_close();
    rta_bars_refresh();
    swatch_refresh();
}

void close_cb(lv_event_t *e)
{
    // The layer closes on its own clicks only, not on those inside the box.
    if (lv_event_get_current_target(e) == rs.dialog && lv_event_get_target(e) != rs.dialog) return;
    dialog_close();
}

void color_dialog_open(lv_event_t *e)
{
    // Climbs from the clicked button to its ancestor directly under the active screen, so the
    // layer can cover the page and not just the button.
    lv_obj_t *top = lv_event_get_target(e);
    lv_obj_t *scr = lv_scr_act();
    while (lv_obj_get_parent(top) && lv_obj_get_parent(top) != scr) top = lv_obj_get_parent(top);
    // Deleting a dialog that is still open also clears its pointers, which has to happen before
    // the new ones are stored.
    dialog_close();
    lv_obj_t *layer = lv_obj_create(top);
    lv_obj_remove_style_all(layer);
    lv_obj_set_pos(layer, 0, 0);
    lv_obj_set_size(layer, lv_disp_get_hor_res(nullptr), lv_disp_get_ver_res(nullptr));
    lv_obj_add_flag(layer, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_bg_color(layer, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(layer, 170, 0);
    lv_obj_add_event_cb(layer, close_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_add_event_cb(layer, dialog_deleted_cb, LV_EVENT_DELETE, nullptr);
    rs.dialog = layer;

    lv_obj_t *box = lv_obj_create(layer);
    lv_obj_remove_style_all(box);
    lv_obj_set_size(box, 500, 412);
    lv_obj_center(box);
    lv_obj_set_style_bg_color(box, ui_c565(0x1904), 0);
    lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(box, 12, 0);
    lv_obj_set_style_border_width(box, 1, 0);
    lv_obj_set_style_border_color(box, ui_c565(0x424A), 0);
    // The box takes clicks between the swatches itself; otherwise they would land on the layer and
    // close the dialog.
    lv_obj_add_flag(box, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(box, LV_OBJ_FLAG_SCROLLABLE);
    ui_make_label(box, 32, 30, 0, "RTA COLOR", 6, 0xF5F7F9, UI_ALIGN_LEFT);
    for (int i = 0; i < RTA_COLOR_COUNT; i++) {
        lv_obj_t *s = lv_obj_create(box);
        lv_obj_remove_style_all(s);
        // Six swatches to a row, 76 pixels apart: index 7 is column 1 of row 1, at x 108 and y
        // 160.
        lv_obj_set_pos(s, (lv_coord_t)((i % 6) * 76 + 32), (lv_coord_t)((i / 6) * 76 + 84));
        lv_obj_set_size(s, 56, 56);
        lv_obj_set_style_radius(s, LV_RADIUS_CIRCLE, 0);
        lv_obj_set_style_bg_color(s, lv_palette_main((lv_palette_t)i), 0);
        lv_obj_set_style_bg_opa(s, LV_OPA_COVER, 0);
        lv_obj_add_flag(s, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(s, swatch_click_cb, LV_EVENT_CLICKED, (void *)(intptr_t)i);
        rs.swatches[i] = s;
    }
    rs.check = lv_label_create(box);
    lv_label_set_text(rs.check, LV_SYMBOL_OK);
    lv_obj_set_style_text_font(rs.check, &lv_font_builtin_20, 0);
    lv_obj_set_style_text_color(rs.check, lv_color_white(), 0);
    UiButton cancel = ui_make_button(box, 52, 320, 200, 64, "CANCEL", 4);
    UiButton apply = ui_make_button(box, 268, 320, 200, 64, "APPLY", 4);
    ui_button_set_look(apply, 1);
    lv_obj_add_event_cb(cancel.obj, [](lv_event_t *) { dialog_close(); }, LV_EVENT_CLICKED, nullptr);
    lv_obj_add_event_cb(apply.obj, apply_cb, LV_EVENT_CLICKED, nullptr);
    rs.apply = apply.obj;
    rs.cancel = cancel.obj;
    rs.selected = -1;
    // Comes last because the selection needs the swatches and the check mark to exist.
    swatch_select(color_index());
}

}  // namespace

/* ---------------------------------------------------------------- public */

void rta_reset_state(void)
{
    // The handle is taken out before rs is cleared, or the running timer could no longer be found
    // and deleted. Widgets are only forgotten, not deleted.
    lv_timer_t *t = rs.timer;
    rs = RtaState{};
    if (t) lv_timer_del(t);
    rs.color_applied = -1;
    rs.selected = -1;
}

int rta_source_get(void)
{
    return rs.source;
}

void rta_source_select(int code)
{
    source_update(code);
}

void rta_source_select_quiet(int code)
{
    rs.quiet = true;
    source_update(code);
}

// As nothing is written here, the bars appear only while the source parameter already holds this
// code.
void rta_source_set_local(int code)
{
    rs.source = code;
    rta_timer_start();
    rta_bars_refresh();
}

void rta_timer_start(void)
{
    // Once per screen: a screen switch empties the registry, repeated starts
    // on one screen must not fill its 16 entries.
    if (!reply_handler_registered(RTA_KIND, rta_levels_reply)) register_reply_handler(RTA_KIND, rta_levels_reply);
    // Repeated calls are harmless to the poll: an existing timer is kept, and none is made while
    // the analyser is off or has no source.
    if (model_desc->rta_on_id && rta_on() && rs.source && !rs.timer)
        rs.timer = lv_timer_create(timer_cb, RTA_TIMER_MS, nullptr);
}

void rta_levels_reply(uint32_t, const uint8_t *payload, size_t length)
{
    // Cleared even when the payload is too short to apply, so the next due slot can ask again
    // without waiting for the retry time.
    rs.pacer.pending = false;
    if (rta_reply_apply(rs.band, payload, length)) rta_bars_refresh();
}

void rta_bars_refresh(void)
{
    if (!rs.panel) return;
    const ModelDescriptor *m = model_desc;
    // The levels describe the source held in the parameter. When that differs from the chosen one,
    // the bars hide instead of showing another source's levels.
    const bool show = rta_on() && rs.source && m->rta_source_id && param_get(m->rta_source_id) == rs.source;
    if (show) {
        const int ci = color_index();
        // After a hide or on a new panel every bar is placed, coloured and revealed; otherwise
        // only changed heights and a changed colour are applied.
        const bool all = rs.bars_state != BARS_SHOWN;
        const bool recolor = all || ci != rs.color_applied;
        const lv_color_t c = lv_palette_main((lv_palette_t)ci);
        for (int i = 0; i < RTA_BANDS; i++) {
            RtaBandState &b = rs.band[i];
            lv_obj_t *bar = rs.bars[i];
            if (all || b.shown != b.drawn) {
                int y, h;
                rta_bar_geometry(b.shown, rs.panel_h, &y, &h);
                lv_obj_set_y(bar, (lv_coord_t)y);
                lv_obj_set_height(bar, (lv_coord_t)h);
                b.drawn = b.shown;
            }
            if (all) lv_obj_clear_flag(bar, LV_OBJ_FLAG_HIDDEN);
            if (recolor) lv_obj_set_style_bg_color(bar, c, 0);
        }
        rs.bars_state = BARS_SHOWN;
        rs.color_applied = ci;
    } else if (rs.bars_state != BARS_HIDDEN) {
        for (lv_obj_t *bar : rs.bars) lv_obj_add_flag(bar, LV_OBJ_FLAG_HIDDEN);
        rs.bars_state = BARS_HIDDEN;
    }
}

void rta_bars_create(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    lv_obj_t *panel = lv_obj_create(parent);
    lv_obj_remove_style_all(panel);
    lv_obj_set_pos(panel, x, y);
    lv_obj_set_size(panel, w, h);
    // The panel and its bars take no clicks, leaving them to the objects around and beneath.
    lv_obj_clear_flag(panel, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(panel, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_add_event_cb(panel, panel_deleted_cb, LV_EVENT_DELETE, nullptr);
    rs.panel = panel;
    rs.panel_h = h;
    // Only the shown value is zeroed. The current level and peak carry over, so the next peak step
    // brings the bars back to their height.
    for (auto &b : rs.band) b.shown = 0;
    // The drawn values still describe the previous panel; this state makes the next refresh ignore
    // them.
    rs.bars_state = BARS_UNKNOWN;
    rs.color_applied = -1;
    const bool wide = rta_layout_wide(w, lv_disp_get_hor_res(nullptr));
    for (int i = 0; i < RTA_BANDS; i++) {
        int bx, bw;
        rta_bar_span(w, wide, i, &bx, &bw);
        lv_obj_t *bar = lv_obj_create(panel);
        lv_obj_remove_style_all(bar);
        // The same one-pixel line at the bottom that rta_bar_geometry gives for 0 percent.
        lv_obj_set_pos(bar, (lv_coord_t)bx, (lv_coord_t)(h - 1));
        lv_obj_set_size(bar, (lv_coord_t)bw, 1);
        lv_obj_set_style_bg_opa(bar, 76, 0);
        lv_obj_clear_flag(bar, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_flag(bar, LV_OBJ_FLAG_HIDDEN);
        rs.bars[i] = bar;
    }
    // Resumes the poll on a new page if the timer ended itself on another screen.
    rta_timer_start();
}

void rta_buttons_create(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, lv_coord_t gap)
{
    rs.rta_button = ui_make_button(parent, x, y, w, h, "RTA", 4);
    button_add_switch_or_icon(rs.rta_button, 0x3DBE6B, nullptr);
    lv_obj_add_event_cb(rs.rta_button.obj, rta_button_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_add_event_cb(rs.rta_button.obj, rta_button_deleted_cb, LV_EVENT_DELETE, nullptr);
    rta_button_refresh();

    UiButton color = ui_make_button(parent, x, (lv_coord_t)(y + gap), w, (lv_coord_t)(h + 1), "COLOR", 4);
    lv_obj_t *icon = button_add_switch_or_icon(color, 0, LV_SYMBOL_EDIT);
    // The test is on the real height, h + 1: an h of 59 already gets the larger offset of 13.
    lv_obj_align(icon, LV_ALIGN_BOTTOM_MID, 14, (lv_coord_t)(h + 1 >= 60 ? -13 : -3));
    // The swatch is placed from the icon's coordinates further down, so the layout must be
    // computed first.
    lv_obj_update_layout(color.obj);
    rs.swatch = lv_obj_create(color.obj);
    lv_obj_remove_style_all(rs.swatch);
    lv_obj_set_size(rs.swatch, 20, 20);
    lv_obj_set_style_radius(rs.swatch, LV_RADIUS_CIRCLE, 0);
    lv_obj_set_style_bg_opa(rs.swatch, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(rs.swatch, 2, 0);
    lv_obj_set_style_border_color(rs.swatch, lv_color_white(), 0);
    // LVGL objects are clickable by default; without this a tap on the swatch would not reach the
    // COLOR button.
    lv_obj_clear_flag(rs.swatch, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_align_to(rs.swatch, icon, LV_ALIGN_OUT_LEFT_MID, -10, 0);
    lv_obj_add_event_cb(rs.swatch, forget_cb, LV_EVENT_DELETE, &rs.swatch);
    rs.color_button = color.obj;
    lv_obj_add_event_cb(color.obj, forget_cb, LV_EVENT_DELETE, &rs.color_button);
    lv_obj_add_event_cb(color.obj, color_dialog_open, LV_EVENT_CLICKED, nullptr);
    swatch_refresh();
}

RtaView rta_view(void)
{
    RtaView v{};
    v.panel = rs.panel;
    // The copies use the view's own array sizes, 31 and 18, which must stay equal to RTA_BANDS and
    // RTA_COLOR_COUNT.
    memcpy(v.bars, rs.bars, sizeof v.bars);
    v.rta_button = rs.rta_button.obj;
    v.color_button = rs.color_button;
    v.swatch = rs.swatch;
    v.dialog = rs.dialog;
    memcpy(v.dialog_swatches, rs.swatches, sizeof v.dialog_swatches);
    v.dialog_apply = rs.apply;
    v.dialog_cancel = rs.cancel;
    v.dialog_selected = rs.selected;
    v.timer_running = rs.timer != nullptr;
    v.request_pending = rs.pacer.pending;
    return v;
}
