// The parametric EQ pages and the processing screen (kind 7).
//
// One page at a time: `peq` holds the current page's objects and is cleared
// by every build; the widgets' DELETE events are not needed because a screen
// switch clears the state through the next build and drops every
// subscription. Maths and decisions come from peq_logic and eq_math.
#include "screens/processing/peq_page.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/input_screen.h"
#include "screens/processing/dyn_math.h"
#include "screens/processing/dyn_page.h"
#include "screens/processing/eq_curve.h"
#include "screens/processing/eq_math.h"
#include "screens/processing/geq_panel.h"
#include "screens/processing/peq_logic.h"
#include "screens/processing/rta.h"
#include "screens/screens.h"
#include "ui/bound_controls.h"
#include "ui/editor_law.h"
#include "ui/encoder_focus.h"
#include "ui/level_meter.h"
#include "ui/meter_law.h"
#include "ui/screen_logic.h"
#include "ui/ui_design.h"
#include "ui/ui_font.h"
#include "ui/ui_look.h"

// Builds the equalizer pages for input channels, effects and buses, and keeps their controls,
// handles and curve in step with the stored parameters. Touches on buttons and handles write
// through param_set and mostly leave the drawing alone; callbacks subscribed to the same ids then
// set the texts and call eq_graph_refresh, which redraws the curve and moves the handles. The
// shared state is peq plus eq_target, which picks the parameter block. A build therefore sets
// eq_target first, clears peq, stores the fader and lp_tab, and only then creates widgets.
PeqPageState peq;
// Index 0 is the normal bus panel and index 1 the wide one; peq.wide picks between them.
const PeqBusLayout peq_bus_layouts[2] = {{957, 1165, 144}, {1096, 1304, 165}};

namespace {

// One-shot request: geq_view_request sets it and the next processing_screen_build consumes it. A
// dynamics page (1 or 2) drops it, so it can't surface on a later visit.
bool geq_request_pending = false;
// Lives outside peq, so clear_page_state does not lose it. A negative value means the bus panel
// gets no meter.
int32_t bus_meter_source = -1;
// Shared by all value buttons; the button index passed with each event tells the gesture code
// which one is meant.
TileGesture gesture;

const EqGraphGeometry *geom(void)
{
    return eq_graph_geometry();
}

// Built afresh on each call, so a geometry changed by peq_bus_target_set reaches handle placement
// and dragging without any cached copy to refresh.
PeqGraphGeom logic_geom(void)
{
    const EqGraphGeometry *g = geom();
    return PeqGraphGeom{g->law_offset, g->law_scale, g->px_per_db, g->zero_db_y, g->frame_left, g->frame_top};
}

// Layout numbers in this file are in a 1600 x 1000 design space, and these two turn them into
// display pixels. Numbers passed without them, such as the handle size, are raw pixels.
lv_coord_t dx(int32_t v) { return design_x(v); }
lv_coord_t dy(int32_t v) { return design_y(v); }

void clear_page_state(void)
{
    // The fader pointer survives the wipe, so a builder whose fader belongs to a new screen has to
    // replace it afterwards, as processing_screen_build does. The bus, wide and refresh_cb members
    // do not survive and must be set after this call.
    FaderState *keep_fader = peq.fader;
    peq = PeqPageState{};
    peq.fader = keep_fader;
    // Zero is a valid button index and a valid tab (HP), so "nothing selected" has to be -1 rather
    // than the zeroed default.
    peq.selected = -1;
    peq.selected_handle = -1;
    gesture_reset(&gesture);
    eq_graph_reset();
}

int lp_tab(void)
{
    // Bands take tabs 1 to n and the LP tab comes after them. The bus panel has 7 bands, hence 8.
    // Otherwise a variant of 6 gives 7, while 5 and below all give 6, which can leave unused tabs
    // between the last band and LP.
    if (eq_target.bus_block) return 8;
    int v = model_desc->eq_variant;
    return v > 5 ? v + 1 : 6;
}

int section_of_tab(int t)
{
    // Curve sections put both filters first: HP is 0, LP is 1, and bands follow from 2. Band tab 3
    // is therefore section 4.
    return t == 0 ? 0 : t == peq.lp_tab ? 1 : t + 1;
}

// Tab of a parameter id: HP 0, LP the LP tab, else the band whose word it is.
int tab_of(uint16_t id)
{
    // The filter words are tested before the division, because any non-negative offset is
    // otherwise taken for a band word. Offset 6 gives 6 / 4 + 1 = tab 2; an id below the block
    // gives -1.
    int B = eq_base_id();
    int off = (int)id - B;
    if (off == EQ_OFS_HP_FREQ || off == EQ_OFS_HP_SLOPE) return 0;
    if (off == EQ_OFS_LP_FREQ || off == EQ_OFS_LP_SLOPE) return peq.lp_tab;
    return off >= 0 ? off / 4 + 1 : -1;
}

/* ---------------------------------------------------------------- handles */

PeqHandleKind kind_of_tab(int t)
{
    return t == 0 ? PEQ_HANDLE_HP : t == peq.lp_tab ? PEQ_HANDLE_LP : PEQ_HANDLE_BAND;
}

void handle_words(int t, uint16_t *freq, uint16_t *gain, uint16_t *q)
{
    // Gain and Q are left at 0 for the two filters, which have no such words.
    const int B = eq_base_id();
    *gain = *q = 0;
    if (t == 0) {
        *freq = param_get((uint16_t)(B + EQ_OFS_HP_FREQ));
    } else if (t == peq.lp_tab) {
        *freq = param_get((uint16_t)(B + EQ_OFS_LP_FREQ));
    } else {
        // Each band owns four consecutive words: type, frequency, gain and Q. Tab 3 is band index
        // 2, so its frequency is at base + 9, gain at + 10 and Q at + 11.
        const int i = t - 1;
        *freq = param_get((uint16_t)(B + 4 * i + 1));
        *gain = param_get((uint16_t)(B + 4 * i + 2));
        *q = param_get((uint16_t)(B + 4 * i + 3));
    }
}

void handle_place(int t)
{
    // Tabs without a handle hold null, which lets eq_graph_refresh walk all tabs up to LP without
    // knowing how many bands exist.
    lv_obj_t *h = peq.handles[t];
    if (!h) return;
    uint16_t f, g, q;
    handle_words(t, &f, &g, &q);
    double x, y;
    peq_handle_centre(logic_geom(), kind_of_tab(t), f, g, &x, &y);
    const EqGraphGeometry *gg = geom();
    // The handle's parent is handle_box, whose origin is the frame corner, so the corner is
    // subtracted before scaling. The 11 is half of the 23 pixel handle and is taken off after
    // scaling because that size is in raw pixels.
    lv_obj_set_pos(h, (lv_coord_t)(dx((int32_t)lround(x - gg->frame_left)) - 11),
                   (lv_coord_t)(dy((int32_t)lround(y - gg->frame_top)) - 11));
}

void readout_update(void)
{
    // Nothing to do before the first press has created the bubble, or while no handle is held.
    if (!peq.readout || peq.selected_handle < 0) return;
    const int t = peq.selected_handle;
    uint16_t f, g, q;
    handle_words(t, &f, &g, &q);
    char text[64];
    peq_readout_text(text, sizeof text, kind_of_tab(t), f, g, q);
    lv_label_set_text(peq.readout_label, text);
    lv_obj_t *h = peq.handles[t];
    lv_coord_t hx = lv_obj_get_x(h), hy = lv_obj_get_y(h);
    lv_coord_t cw = lv_obj_get_width(peq.handle_box), ch = lv_obj_get_height(peq.handle_box);
    // The bubble is 65 x 67 pixels and starts 10 pixels right of the 23 pixel handle. If it would
    // pass the right edge it flips to the left with the same gap: in an 800 wide box a handle at
    // 750 gives 783, 783 + 65 is too far, so x becomes 675.
    lv_coord_t x = (lv_coord_t)(hx + 33), y = (lv_coord_t)(hy + 11);
    if (x + 65 > cw) x = (lv_coord_t)(hx - 75);
    if (y + 67 > ch) y = (lv_coord_t)(hy - 56);
    // After flipping, the position is still clamped to the box. The tests against 0 come last, so
    // in a box smaller than the bubble the left and top edges win.
    if (x + 65 > cw) x = (lv_coord_t)(cw - 65);
    if (y + 67 > ch) y = (lv_coord_t)(ch - 67);
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    lv_obj_set_pos(peq.readout, x, y);
    lv_obj_clear_flag(peq.readout, LV_OBJ_FLAG_HIDDEN);
    lv_obj_move_foreground(peq.readout);
}

void handle_drag_cb(lv_event_t *e)
{
    // Runs repeatedly while a handle is held and writes parameters only. The handle itself moves
    // when the callbacks subscribed to those ids reach handle_place through eq_graph_refresh.
    const int t = (int)(intptr_t)lv_event_get_user_data(e);
    lv_indev_t *in = lv_indev_get_act();
    if (!in) return;
    lv_point_t p;
    lv_indev_get_point(in, &p);
    // The touch point is in display pixels while the graph maths works in design units. On a 1280
    // pixel wide display, x = 640 becomes 800.
    const double x = p.x * 1600.0 / lv_disp_get_hor_res(nullptr);
    const double y = p.y * 1000.0 / lv_disp_get_ver_res(nullptr);
    PeqDragWrite w = peq_handle_drag(logic_geom(), kind_of_tab(t), x, y);
    const int B = eq_base_id();
    uint16_t fid = t == 0 ? (uint16_t)(B + EQ_OFS_HP_FREQ)
                 : t == peq.lp_tab ? (uint16_t)(B + EQ_OFS_LP_FREQ)
                                   : (uint16_t)(B + 4 * (t - 1) + 1);
    // Unchanged values are not written, so holding a finger still does not cause a stream of
    // parameter writes.
    if (param_get(fid) != w.freq) param_set(fid, w.freq);
    if (w.count == 2) {
        // Gain is the word right after frequency. It is written only when the drag result carries
        // two values.
        uint16_t gid = (uint16_t)(fid + 1);
        if (param_get(gid) != w.gain) param_set(gid, w.gain);
    }
}

void handle_event_cb(lv_event_t *e)
{
    const int t = (int)(intptr_t)lv_event_get_user_data(e);
    const lv_event_code_t code = lv_event_get_code(e);
    if (code == LV_EVENT_PRESSED) {
        // The bubble is made on the first press and then reused by all handles of the page.
        // clear_page_state nulls the pointer, so a new page makes its own.
        if (!peq.readout) {
            peq.readout = lv_obj_create(peq.handle_box);
            lv_obj_remove_style_all(peq.readout);
            lv_obj_set_size(peq.readout, 65, 67);
            lv_obj_set_style_bg_color(peq.readout, ui_c565(0x31C8), 0);
            lv_obj_set_style_bg_opa(peq.readout, 245, 0);
            lv_obj_set_style_radius(peq.readout, 6, 0);
            lv_obj_set_style_pad_left(peq.readout, 5, 0);
            lv_obj_set_style_pad_right(peq.readout, 5, 0);
            lv_obj_clear_flag(peq.readout, LV_OBJ_FLAG_CLICKABLE);
            peq.readout_label = lv_label_create(peq.readout);
            lv_obj_set_style_text_font(peq.readout_label, font_for_size(3), 0);
            lv_obj_set_style_text_color(peq.readout_label, lv_color_white(), 0);
            lv_obj_align(peq.readout_label, LV_ALIGN_LEFT_MID, 0, 0);
        }
        peq.selected_handle = t;
        eq_graph.selected_section = section_of_tab(t);
        // Carries the kind of value over to the touched handle: with Q selected on band 2,
        // pressing handle 4 selects Q of band 4. A filter has no such button, so the second search
        // takes the first button of its column. With nothing selected, or a value of the same tab
        // selected, the selection stays as it is.
        int target = -1;
        if (peq.selected >= 0 && peq.buttons[peq.selected].tab != t) {
            const int want = peq.buttons[peq.selected].type;
            for (int i = 0; i < peq.count && target < 0; i++)
                if (peq.buttons[i].tab == t && peq.buttons[i].type == want) target = i;
            for (int i = 0; i < peq.count && target < 0; i++)
                if (peq.buttons[i].tab == t) target = i;
            if (target >= 0)
                eq_value_select(target);
            else
                eq_band_tab_select(t);
        }
        eq_graph_update();
        readout_update();
    } else {  // RELEASED, PRESS_LOST
        // Clearing the held handle before the redraw removes the section highlight and keeps
        // readout_update from showing the bubble again.
        peq.selected_handle = -1;
        eq_graph.selected_section = -1;
        eq_graph_update();
        if (peq.readout) lv_obj_add_flag(peq.readout, LV_OBJ_FLAG_HIDDEN);
    }
}

void handle_create(int t, const char *text, bool filter)
{
    lv_obj_t *h = lv_obj_create(peq.handle_box);
    lv_obj_remove_style_all(h);
    // Raw pixels, not scaled. The offsets in handle_place and readout_update are worked out from
    // this 23 and must change with it.
    lv_obj_set_size(h, 23, 23);
    lv_obj_set_style_radius(h, LV_RADIUS_CIRCLE, 0);
    lv_obj_set_style_bg_opa(h, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(h, ui_c565(filter ? 0x10A2 : 0x059C), 0);
    lv_obj_set_style_border_width(h, 2, 0);
    lv_obj_set_style_border_color(h, ui_c565(0x059C), 0);
    lv_obj_set_style_bg_color(h, lv_color_white(), LV_STATE_PRESSED);
    lv_obj_set_style_border_color(h, lv_color_white(), LV_STATE_PRESSED);
    lv_obj_set_style_border_color(h, lv_color_white(), LV_STATE_CHECKED);
    lv_obj_set_style_border_width(h, 3, LV_STATE_CHECKED);
    lv_obj_add_flag(h, LV_OBJ_FLAG_CLICKABLE);
    // Handle drags move the band, never the screen under it.
    lv_obj_clear_flag(h, (lv_obj_flag_t)(LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_CHAIN));
    lv_obj_t *l = lv_label_create(h);
    lv_label_set_text(l, text);
    lv_obj_set_style_text_font(l, font_for_size(2), 0);
    lv_obj_set_style_text_color(l, ui_c565(filter ? 0xF7BF : 0x0083), 0);
    lv_obj_center(l);
    // The tab index itself travels in the user data pointer, so no memory has to be kept or freed
    // for it.
    lv_obj_add_event_cb(h, handle_drag_cb, LV_EVENT_PRESSING, (void *)(intptr_t)t);
    lv_obj_add_event_cb(h, handle_event_cb, LV_EVENT_PRESSED, (void *)(intptr_t)t);
    lv_obj_add_event_cb(h, handle_event_cb, LV_EVENT_RELEASED, (void *)(intptr_t)t);
    lv_obj_add_event_cb(h, handle_event_cb, LV_EVENT_PRESS_LOST, (void *)(intptr_t)t);
    peq.handles[t] = h;
}

/* ---------------------------------------------------------------- value buttons */

bool is_shelf_q(const EqValueButton &b)
{
    // The type test has to come first: id - 3 is the band's type word only for a Q button. For a
    // gain button it would be the Q word of the band before.
    if (b.type != EQ_VT_Q) return false;
    uint16_t type = param_get((uint16_t)(b.id - 3));
    return type == EQ_BAND_H_SHELF || type == EQ_BAND_L_SHELF;
}

void selected_value(int *type, bool *shelf)
{
    *type = EQ_VT_FREQ;
    *shelf = false;
    // With no valid selection the caller gets frequency and no shelf.
    if (peq.selected < 0 || peq.selected >= peq.count) return;
    *type = peq.buttons[peq.selected].type;
    *shelf = is_shelf_q(peq.buttons[peq.selected]);
}

void value_text_set(int k)
{
    EqValueButton &b = peq.buttons[k];
    char text[32];
    // Returns the text and also the value's position from 0 to 1, which sets the length of the
    // bar.
    float pos = eq_value_text(text, sizeof text, b.type, param_get(b.id));
    if (is_shelf_q(b) && pos > 1) pos = 1;
    lv_label_set_text(b.button.label, text);
    // A position outside 0 to 1 is clamped, and the bar is never narrower than one pixel. With
    // bar_width 120, a position of 0.25 gives 30 pixels.
    int w = (int)lround(b.bar_width * (pos < 0 ? 0 : pos > 1 ? 1 : pos));
    lv_obj_set_width(b.bar, (lv_coord_t)(w < 1 ? 1 : w));
}

void value_param_cb(uint16_t, uint16_t, void *ctx)
{
    // The context is an index into peq.buttons rather than a pointer, so it can be checked against
    // the count of the current page before use.
    int k = (int)(intptr_t)ctx;
    if (k < peq.count) value_text_set(k);
    eq_graph_refresh();
}

int button_of(lv_obj_t *obj)
{
    for (int i = 0; i < peq.count; i++)
        if (peq.buttons[i].button.obj == obj) return i;
    return -1;
}

void value_press_cb(lv_event_t *e)
{
    // One handler serves both the press and the moves that follow. The press only records where
    // the finger went down; moves are left to gesture_move, which returns false as long as there
    // is nothing to act on.
    const int k = button_of(lv_event_get_current_target(e));
    if (k < 0) return;
    lv_indev_t *in = lv_indev_get_act();
    if (!in) return;
    lv_point_t p;
    lv_indev_get_point(in, &p);
    if (lv_event_get_code(e) == LV_EVENT_PRESSED) {
        gesture_press(&gesture, k, p.x);
        return;
    }
    bool started;
    float pos;
    if (!gesture_move(&gesture, k, p.x, lv_disp_get_hor_res(nullptr), &started, &pos)) return;
    EqValueButton &b = peq.buttons[k];
    // At the start of a drag the button is selected first and the gesture is then given the
    // position of the current value, so the drag works from that value and not from where the
    // finger lies. No parameter is written in this step.
    if (started) {
        if (peq.selected != k) eq_value_select(k);
        gesture_start(&gesture, freq_to_pos_by_mode(b.type, param_get(b.id)));
        return;
    }
    // slider_pos_to_freq takes no type although it serves frequency, gain and Q alike, the same as
    // for the fader in eq_value_select. The dragged button was selected when the drag started.
    uint16_t v = slider_pos_to_freq(pos);
    if (v != param_get(b.id)) param_set(b.id, v);
}

void value_click_cb(lv_event_t *e)
{
    const int k = button_of(lv_event_get_current_target(e));
    if (k < 0) return;
    EqValueButton &b = peq.buttons[k];
    // The gesture code decides what the click means and is told whether the button is a gain.
    // Result 2 puts the value back to PEQ_GAIN_ZERO, 1 selects the button, and other results are
    // ignored.
    int r = gesture_click(&gesture, k, b.type == EQ_VT_GAIN, lv_tick_get());
    if (r == 2) {
        param_set(b.id, PEQ_GAIN_ZERO);
    } else if (r == 1) {
        eq_value_select(k);
    }
}

void value_button_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t id, int type)
{
    // When the table is full the button is silently not created.
    if (peq.count >= PEQ_VALUE_BUTTONS_MAX) return;
    const int k = peq.count++;
    EqValueButton &b = peq.buttons[k];
    b.button = ui_make_button(parent, dx(x), dy(y), dx(w), dy(h), "", 3);
    if (b.button.label) lv_obj_set_style_text_font(b.button.label, font_for_size(4), 0);
    b.bar = lv_obj_create(parent);
    lv_obj_remove_style_all(b.bar);
    ui_style_accent_bar(b.bar);
    lv_obj_set_pos(b.bar, dx(x + 10), dy(y + h - 12));
    lv_obj_set_height(b.bar, dy(4));
    b.id = id;
    b.type = type;
    b.bar_width = dx(w - 20);
    // Filter buttons get their tab from the type, the others from the parameter id. Both ways use
    // peq.lp_tab, so it must be set before any button is made.
    b.tab = (int8_t)(type == EQ_VT_HP ? 0 : type == EQ_VT_LP ? peq.lp_tab : tab_of(id));
    // A drag on the button changes its value, so it must not scroll the page behind it.
    lv_obj_clear_flag(b.button.obj, (lv_obj_flag_t)(LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_CHAIN));
    lv_obj_add_event_cb(b.button.obj, value_press_cb, LV_EVENT_PRESSED, nullptr);
    lv_obj_add_event_cb(b.button.obj, value_press_cb, LV_EVENT_PRESSING, nullptr);
    lv_obj_add_event_cb(b.button.obj, value_click_cb, LV_EVENT_CLICKED, nullptr);
    control_registry_put_button(b.button.obj, id);
    if (peq.fader) fader_watch_param(peq.fader, id);
    param_subscribe(id, value_param_cb, (void *)(intptr_t)k);
    // Comes last because it reads the label, bar, id, type and bar width filled in above.
    value_text_set(k);
}

/* ---------------------------------------------------------------- filter and type buttons */

void filter_text_set(int i)
{
    lv_obj_t *btn = peq.filter_buttons[i];
    if (!btn) return;
    // Button index is side * 2 + kind: 0 HP family, 1 HP slope, 2 LP family, 3 LP slope. Both
    // buttons of a side show parts of the same slope word, so they read the same id.
    const int side = i / 2, kind = i % 2;
    const uint16_t id = (uint16_t)(eq_base_id() + (side ? EQ_OFS_LP_SLOPE : EQ_OFS_HP_SLOPE));
    const int code = param_get(id);
    lv_obj_t *l = lv_obj_get_child(btn, 0);
    if (l) lv_label_set_text(l, kind ? peq_filter_slope_text(code) : peq_filter_family_text(code, side));
}

void filter_click_cb(lv_event_t *e)
{
    const int i = (int)(intptr_t)lv_event_get_user_data(e);
    const int side = i / 2, kind = i % 2;
    const uint16_t id = (uint16_t)(eq_base_id() + (side ? EQ_OFS_LP_SLOPE : EQ_OFS_HP_SLOPE));
    // Moves only the column highlight to this filter; the selected value and the fader binding
    // stay where they were.
    eq_band_tab_select(side ? peq.lp_tab : 0);
    param_set(id, (uint16_t)peq_filter_click(param_get(id), side, kind));
}

void filter_param_cb(uint16_t, uint16_t, void *)
{
    // Family and slope share one word, so a change can alter both texts of a side. Rewriting all
    // four spares working out which side the id belongs to.
    for (int i = 0; i < 4; i++) filter_text_set(i);
    eq_graph_refresh();
}

void filter_button_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int side, int kind)
{
    UiButton b = ui_make_button(parent, dx(x), dy(y), dx(w), dy(h), "", 3);
    if (b.label) lv_obj_set_style_text_align(b.label, LV_TEXT_ALIGN_CENTER, 0);
    const int i = side * 2 + kind;
    peq.filter_buttons[i] = b.obj;
    lv_obj_add_event_cb(b.obj, filter_click_cb, LV_EVENT_CLICKED, (void *)(intptr_t)i);
    // Needs the pointer stored just above, since it finds the button through peq.filter_buttons.
    filter_text_set(i);
}

// Type icons: 7 points each inside the 42 x 28 type button.
const lv_point_t type_icons[3][7] = {
    {{4, 17}, {11, 16}, {16, 10}, {20, 5}, {24, 10}, {29, 16}, {36, 17}},   // BELL
    {{4, 6}, {12, 6}, {17, 8}, {23, 15}, {28, 17}, {36, 17}, {36, 17}},     // L SHELF
    {{4, 17}, {12, 17}, {17, 15}, {23, 8}, {28, 6}, {36, 6}, {36, 6}},      // H SHELF
};
// lv_line_set_points keeps the pointer and does not copy the points, so they need static storage,
// with one row for each of the two type buttons.
lv_point_t type_points[2][7];

void band_type_label(int which)
{
    lv_obj_t *line = peq.type_lines[which];
    if (!line) return;
    // Index 0 is the first band and 1 the last, whatever the band count; these are the two bands
    // with a type button.
    const int band = which == 0 ? 0 : eq_band_count() - 1;
    const int type = param_get((uint16_t)(eq_base_id() + 4 * band));
    const int icon = type == EQ_BAND_L_SHELF ? 1 : type == EQ_BAND_H_SHELF ? 2 : 0;
    const int W = lv_disp_get_hor_res(nullptr), H = lv_disp_get_ver_res(nullptr);
    // Icon points are shifted by (1, 2) and then scaled to the display. At 1280 x 800 the bell's
    // peak (20, 5) becomes 21 * 1280 / 1600 = 16 and 7 * 800 / 1000 = 5, both rounded down.
    for (int i = 0; i < 7; i++)
        type_points[which][i] = {(lv_coord_t)((type_icons[icon][i].x + 1) * W / 1600),
                                 (lv_coord_t)((type_icons[icon][i].y + 2) * H / 1000)};
    lv_line_set_points(line, type_points[which], 7);
}

void band_type_click_cb(lv_event_t *e)
{
    const int which = (int)(intptr_t)lv_event_get_user_data(e);
    const int band = which == 0 ? 0 : eq_band_count() - 1;
    const uint16_t tid = (uint16_t)(eq_base_id() + 4 * band);
    // The old type must be read before the write, because the Q correction depends on the type
    // being left.
    const int old = param_get(tid);
    param_set(tid, (uint16_t)peq_band_type_next(old, band));
    // Zero means the Q may stay as it is, so it is not written.
    uint16_t q = peq_band_type_q_fix(old, param_get((uint16_t)(tid + 3)));
    if (q) param_set((uint16_t)(tid + 3), q);
}

void band_type_param_cb(uint16_t, uint16_t, void *ctx)
{
    band_type_label((int)(intptr_t)ctx);
    // A Q button's bar depends on whether its band is a shelf, so a new type needs the Q buttons
    // redrawn although the Q words have not changed.
    for (int i = 0; i < peq.count; i++)
        if (peq.buttons[i].type == EQ_VT_Q) value_text_set(i);
    eq_graph_refresh();
}

void graph_refresh_cb(uint16_t, uint16_t, void *)
{
    // Used for the type words of the middle bands: they have no type button to relabel, but their
    // type still shapes the curve.
    eq_graph_refresh();
}

void type_button_create(lv_obj_t *parent, int32_t x, int32_t y, int which)
{
    lv_obj_t *b = lv_obj_create(parent);
    lv_obj_remove_style_all(b);
    lv_obj_set_pos(b, dx(x), dy(y));
    lv_obj_set_size(b, dx(42), dy(28));
    lv_obj_set_style_radius(b, 14, 0);
    lv_obj_set_style_border_width(b, 1, 0);
    lv_obj_set_style_border_color(b, ui_c565(0x4A8B), 0);
    lv_obj_set_style_bg_color(b, ui_c565(0x4A8B), LV_STATE_PRESSED);
    lv_obj_set_style_bg_opa(b, LV_OPA_COVER, LV_STATE_PRESSED);
    lv_obj_add_flag(b, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(b, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_t *line = lv_line_create(b);
    lv_obj_set_pos(line, 0, 0);
    lv_obj_set_style_line_width(line, 2, 0);
    lv_obj_set_style_line_color(line, ui_c565(0xF7BF), 0);
    lv_obj_set_style_line_rounded(line, true, 0);
    lv_obj_clear_flag(line, LV_OBJ_FLAG_CLICKABLE);
    peq.type_lines[which] = line;
    peq.type_buttons[which] = b;
    lv_obj_add_event_cb(b, band_type_click_cb, LV_EVENT_CLICKED, (void *)(intptr_t)which);
    band_type_label(which);
}

/* ---------------------------------------------------------------- columns */

void tab_click_cb(lv_event_t *e)
{
    const int t = (int)(intptr_t)lv_event_get_user_data(e);
    // Buttons are created with frequency first in each column, so a tap on the head selects the
    // frequency. Without any button in the column only the highlight moves.
    for (int i = 0; i < peq.count; i++)
        if (peq.buttons[i].tab == t) {
            eq_value_select(i);
            return;
        }
    eq_band_tab_select(t);
}

const char *band_caption(int n, int i)
{
    static const char *const four[4] = {"LOW", "L MID", "H MID", "HIGH"};
    static const char *const five[5] = {"LOW", "L MID", "MID", "H MID", "HIGH"};
    static const char *const six[6] = {"LOW", "L MID", "MID 1", "MID 2", "H MID", "HIGH"};
    // Band counts other than 4, 5 and 6 return null, so the 7 band bus panel shows its numbered
    // badges without captions.
    if (n == 4) return four[i];
    if (n == 5) return five[i];
    if (n == 6) return six[i];
    return nullptr;
}

void peq_columns_build(lv_obj_t *parent, int32_t R, int32_t T, int32_t H, int32_t D, int n)
{
    // Solves the column width so that the last column ends at R. 220 is the start at 196, the 14
    // extra before the bands and one 10 gap. With R = 1310 and n = 4, e is 1050 / 6 = 175; the
    // last band starts at 196 + 5 * 185 + 14 = 1135 and ends at 1310.
    const int32_t e = (R - 10 * n - 220) / (n + 2);
    const int B = eq_base_id();
    int32_t x = 196;
    for (int col = 0; col < n + 2; col++, x += e + 10) {
        const bool filter = col < 2;
        const int side = col;  // 0 HP, 1 LP for the filter columns
        const int band = col - 2;
        // Bands sit 14 units further right, which sets them apart from the two filter columns.
        const int32_t cx = filter ? x : x + 14;
        const int tab = filter ? (side ? peq.lp_tab : 0) : band + 1;
        // Height covers the head H, three rows of D, two gaps of 6 and a margin of 6 at the
        // bottom.
        lv_obj_t *box = ui_make_box(parent, dx(cx), dy(T), dx(e), dy(H + 3 * D + 18));
        lv_obj_set_style_bg_color(box, ui_c565(rgb565(0x1E2126)), 0);
        lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
        lv_obj_set_style_radius(box, 10, 0);
        lv_obj_set_style_border_width(box, 2, 0);
        lv_obj_set_style_border_color(box, ui_c565(0x1904), 0);
        peq.column_boxes[tab] = box;
        lv_obj_t *head = ui_make_box(parent, dx(cx), dy(T), dx(e), dy(H));
        lv_obj_add_flag(head, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(head, tab_click_cb, LV_EVENT_CLICKED, (void *)(intptr_t)tab);
        char digit[4];
        // For the filter columns this gives -1 or 0, which is not shown because the badge takes H
        // or L instead.
        snprintf(digit, sizeof digit, "%d", band + 1);
        lv_obj_t *badge = lv_obj_create(parent);
        lv_obj_remove_style_all(badge);
        lv_obj_set_pos(badge, dx(cx + 8), dy(T + H / 2 - 12));
        lv_obj_set_size(badge, dx(24), dx(24));
        lv_obj_set_style_radius(badge, LV_RADIUS_CIRCLE, 0);
        lv_obj_set_style_bg_opa(badge, LV_OPA_COVER, 0);
        lv_obj_set_style_bg_color(badge, ui_c565(filter ? 0x10A2 : 0x059C), 0);
        lv_obj_set_style_border_width(badge, 2, 0);
        lv_obj_set_style_border_color(badge, ui_c565(0x059C), 0);
        lv_obj_clear_flag(badge, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_t *bl = lv_label_create(badge);
        lv_label_set_text(bl, filter ? (side ? "L" : "H") : digit);
        lv_obj_set_style_text_font(bl, font_for_size(2), 0);
        lv_obj_set_style_text_color(bl, ui_c565(filter ? 0xF7BF : 0x0083), 0);
        lv_obj_center(bl);
        const bool has_type = !filter && (band == 0 || band == n - 1);
        // First and last bands give up room for the type button. With six bands and R = 1310 a
        // column is 128 wide, leaving 28 for their caption; that fails the limit of 33 below, so
        // LOW and HIGH are left out while the middle captions keep 82.
        const int32_t cap_w = has_type ? e - 100 : e - 46;
        const char *cap = filter ? (side ? "LP" : "HP") : band_caption(n, band);
        if (cap && cap_w > 33) {
            lv_obj_t *c = ui_make_label(parent, dx(cx + 38), dy(T + H / 2 - 10), dx(cap_w), cap, 3, 0xF5F7F9,
                                        UI_ALIGN_LEFT);
            lv_label_set_long_mode(c, LV_LABEL_LONG_CLIP);
            lv_obj_set_style_text_color(c, ui_c565(rgb565(0xF5F7F9)), 0);
        }
        const int32_t bx = cx + 6, bw = e - 12;
        if (filter) {
            value_button_create(parent, bx, T + H, bw, D,
                                (uint16_t)(B + (side ? EQ_OFS_LP_FREQ : EQ_OFS_HP_FREQ)), side ? EQ_VT_LP : EQ_VT_HP);
            filter_button_create(parent, bx, T + H + D + 6, bw, D, side, 0);
            filter_button_create(parent, bx, T + H + 2 * D + 12, bw, D, side, 1);
        } else {
            if (has_type) {
                const int which = band == 0 ? 0 : 1;
                type_button_create(parent, cx + e - 50, T + H / 2 - 14, which);
                param_subscribe((uint16_t)(B + 4 * band), band_type_param_cb, (void *)(intptr_t)which);
            } else {
                param_subscribe((uint16_t)(B + 4 * band), graph_refresh_cb, nullptr);
            }
            // Creation order matters: tab_click_cb and the fallback in handle_event_cb pick the
            // first button of a column, which is meant to be the frequency.
            value_button_create(parent, bx, T + H, bw, D, (uint16_t)(B + 4 * band + 1), EQ_VT_FREQ);
            value_button_create(parent, bx, T + H + D + 6, bw, D, (uint16_t)(B + 4 * band + 2), EQ_VT_GAIN);
            value_button_create(parent, bx, T + H + 2 * D + 12, bw, D, (uint16_t)(B + 4 * band + 3), EQ_VT_Q);
        }
    }
}

/* ---------------------------------------------------------------- BYPASS and RESET */

uint16_t eq_on_id(void)
{
    return (uint16_t)(eq_base_id() + EQ_OFS_ON);
}

void bypass_look_set(bool bypassed)
{
    // Also called when the page may have no BYPASS button yet, hence the test.
    if (!peq.bypass.obj) return;
    // The argument is inverted: the switch shows the EQ being on, not the bypass. If the button is
    // not handled as a switch, the look is set by hand.
    if (!switch_button_refresh(peq.bypass, !bypassed)) {
        ui_button_set_look(peq.bypass, 0);
        if (bypassed) {
            ui_set_bg_color_raw(peq.bypass.obj, 0x18AE31);
            lv_obj_set_style_border_width(peq.bypass.obj, 1, 0);
            lv_obj_set_style_border_color(peq.bypass.obj, ui_c565(rgb565(0x62AE6B)), 0);
        }
    }
}

void bypass_cb(lv_event_t *)
{
    // While the graphic EQ view is shown, BYPASS and RESET act on that insert and leave the
    // parametric EQ parameters alone.
    if (peq.geq_view_shown) {
        geq_insert_toggle_on();
        return;
    }
    const uint16_t id = eq_on_id();
    param_set(id, param_get(id) == 0 ? 1 : 0);
}

void eq_on_param_cb(uint16_t, uint16_t, void *)
{
    // On an input page the button may stand for either EQ, so the refresh goes through
    // geq_insert_view_refresh. Bus and effect pages show the on word directly, where 0 means
    // bypassed.
    if (!peq.bus && !peq.fx)
        geq_insert_view_refresh();
    else
        bypass_look_set(param_get(eq_on_id()) == 0);
    eq_graph_refresh();
    if (peq.graph) lv_obj_invalidate(peq.graph);
}

void reset_cb(lv_event_t *)
{
    if (peq.geq_view_shown) {
        geq_insert_reset();
        return;
    }
    // The list is computed first and then written one by one through param_set, so the subscribed
    // widgets follow as with any other edit. The array must hold the longest list, PEQ_RESET_MAX.
    ParamWrite w[PEQ_RESET_MAX];
    int n = peq_reset_list(eq_base_id(), eq_target.bus_block != 0, model_desc->eq_variant,
                           model_desc->eq_band_freqs, w);
    for (int i = 0; i < n; i++) param_set(w[i].id, w[i].value);
}

/* ---------------------------------------------------------------- labels and meters */

void db_labels_create(lv_obj_t *parent, int32_t db_y)
{
    const EqGraphGeometry *g = geom();
    static const char *const texts[4] = {"+12", "+6", "0", "-6"};
    static const int dbs[4] = {12, 6, 0, -6};
    for (int i = 0; i < 4; i++) {
        // Higher gain lies further up, so it is subtracted from the zero line; the final 10 moves
        // the label up to centre it on its grid line. With the zero line at 200 and 8 units per
        // dB, +6 lands at 200 - 48 - 10 = 142.
        int32_t y = (int32_t)lround(g->zero_db_y - dbs[i] * g->px_per_db) - 10;
        ui_make_label(parent, dx(220), dy(y), dx(40), texts[i], 3, 0xFFFFFF, UI_ALIGN_RIGHT);
    }
    ui_make_label(parent, dx(220), dy(db_y), dx(40), "dB", 3, 0xFFFFFF, UI_ALIGN_RIGHT);
}

void freq_labels_create(lv_obj_t *parent, int32_t hz_x, int32_t y)
{
    const EqGraphGeometry *g = geom();
    ui_make_label(parent, dx(hz_x), dy(y), dx(40), "Hz", 3, 0xFFFFFF, UI_ALIGN_CENTER);
    static const char *const texts[10] = {"20", "50", "100", "200", "500", "1K", "2K", "5K", "10K", "20K"};
    static const float fs[10] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    for (int i = 0; i < 10; i++) {
        // Half of the 60 wide label, which centres the text under its frequency.
        int32_t x = eq_graph_x_of_freq(g, fs[i]) - 30;
        ui_make_label(parent, dx(x), dy(y), dx(60), texts[i], 3, 0xFFFFFF, UI_ALIGN_CENTER);
    }
}

void title_create(lv_obj_t *parent, int32_t right)
{
    peq.title = ui_make_label(parent, dx(232), dy(72), dx(right - 232), "PARAMETRIC EQUALIZER", 6, 0xFFFFFF,
                              UI_ALIGN_CENTER);
}

void graph_create(lv_obj_t *parent, int32_t w, int32_t h)
{
    lv_obj_t *g = lv_obj_create(parent);
    lv_obj_remove_style_all(g);
    lv_obj_set_pos(g, dx(EQ_GRAPH_X), dy(EQ_GRAPH_Y));
    lv_obj_set_size(g, dx(w), dy(h));
    // The curve is only drawn on; touches belong to the handles in the box created over it.
    lv_obj_clear_flag(g, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(g, eq_graph_draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    eq_graph_set_object(g);
    peq.graph = g;
}

void handles_create(lv_obj_t *parent)
{
    const EqGraphGeometry *g = geom();
    // Covers exactly the graph frame, which is why handle positions are relative to the frame
    // corner.
    peq.handle_box = ui_make_box(parent, dx(g->frame_left), dy(g->frame_top), dx(g->frame_right - g->frame_left),
                                 dy(g->frame_bottom - g->frame_top));
    lv_obj_add_flag(peq.handle_box, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(peq.handle_box, (lv_obj_flag_t)(LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_CHAIN));
    const int n = eq_band_count();
    // Later children lie on top in LVGL. Creating the bands from last to first and the filters
    // afterwards puts low bands above high ones and H above all, which decides who gets the touch
    // when handles overlap.
    for (int i = n; i >= 1; i--) {
        char d[12];
        snprintf(d, sizeof d, "%d", i);
        handle_create(i, d, false);
    }
    handle_create(peq.lp_tab, "L", true);
    handle_create(0, "H", true);
}

void bypass_reset_create(lv_obj_t *parent, int32_t bx, int32_t rx)
{
    peq.bypass = ui_make_button(parent, dx(bx), dy(70), dx(64), dy(40), "BYPASS", 2);
    button_to_inline_switch(peq.bypass, 0x3DBE6B, false);
    lv_obj_add_event_cb(peq.bypass.obj, bypass_cb, LV_EVENT_CLICKED, nullptr);
    param_subscribe(eq_on_id(), eq_on_param_cb, nullptr);
    bypass_look_set(param_get(eq_on_id()) == 0);
    // Parameter ids are 16 bits, so the bits added above them give BYPASS and RESET registry keys
    // of their own, distinct from each other and from the plain ids of the value buttons.
    control_registry_put_button(peq.bypass.obj, (int32_t)(eq_on_id() | 0x20000));
    peq.reset = ui_make_button(parent, dx(rx), dy(72), dx(84), dy(36), "RESET", 2);
    lv_obj_add_event_cb(peq.reset.obj, reset_cb, LV_EVENT_CLICKED, nullptr);
    control_registry_put_button(peq.reset.obj, (int32_t)(eq_on_id() | 0x30000));
}

void filter_listeners(void)
{
    // The slope words have no value button and so no subscription from value_button_create; the
    // filter frequencies do.
    const int B = eq_base_id();
    param_subscribe((uint16_t)(B + EQ_OFS_HP_SLOPE), filter_param_cb, nullptr);
    param_subscribe((uint16_t)(B + EQ_OFS_LP_SLOPE), filter_param_cb, nullptr);
}

void overlay_close(void)
{
    peq_overlay_close_cb();
}

void knob_deselect_hook(void)
{
    if (peq.selected >= 0) peq_overlay_close_cb();
}

}  // namespace

/* ---------------------------------------------------------------- selection */

void eq_band_tab_select(int t)
{
    // Changes highlights only, never peq.selected. All tabs are walked so the old highlight is
    // removed, and tabs without a column or handle are skipped.
    for (int i = 0; i < PEQ_TABS; i++) {
        if (peq.column_boxes[i])
            lv_obj_set_style_border_color(peq.column_boxes[i], ui_c565(i == t ? 0x059C : 0x1904), 0);
        if (peq.handles[i]) {
            if (i == t)
                lv_obj_add_state(peq.handles[i], LV_STATE_CHECKED);
            else
                lv_obj_clear_state(peq.handles[i], LV_STATE_CHECKED);
        }
    }
}

void eq_value_select(int k)
{
    if (k < 0 || k >= peq.count) return;
    if (peq.selected >= 0 && peq.selected != k)
        knob_tile_set_selected(KnobTile{peq.buttons[peq.selected].button.obj, peq.buttons[peq.selected].button.label},
                               false);
    // Set before the fader is touched, since selected_value reports the type from this index.
    peq.selected = k;
    EqValueButton &b = peq.buttons[k];
    knob_tile_set_selected(KnobTile{b.button.obj, b.button.label}, true);
    // The detail strip belongs to the input pages, so its own selection is cleared only there.
    if (!peq.bus && !peq.fx) detail_value_tab_clear();
    if (peq.fader) {
        fader_set_laws(peq.fader, slider_pos_to_freq, slider_freq_to_pos);
        fader_set_law_unclamped(peq.fader, false);
        fader_bind_param(peq.fader, b.id);
    }
    // A page built with a refresh callback handles the selection itself; otherwise only input
    // pages open the editor overlay.
    if (peq.refresh_cb)
        peq.refresh_cb();
    else if (!peq.bus && !peq.fx)
        input_editor_overlay_show();
    eq_band_tab_select(b.tab);
}

void peq_overlay_close_cb(void)
{
    // Only the tile's selected look and the index are reset. The fader binding and the column
    // highlight are not changed.
    if (peq.selected >= 0 && peq.selected < peq.count)
        knob_tile_set_selected(KnobTile{peq.buttons[peq.selected].button.obj, peq.buttons[peq.selected].button.label},
                               false);
    peq.selected = -1;
}

void eq_graph_refresh(void)
{
    eq_graph_update();
    if (processing_graph_objects[4]) lv_obj_invalidate(processing_graph_objects[4]);
    // Handles are placed before the readout, because the bubble takes its position from the held
    // handle.
    for (int t = 0; t <= peq.lp_tab && t < PEQ_TABS; t++) handle_place(t);
    readout_update();
}

void eq_target_clear(void)
{
    // The channel is left as it is; with no bus block and no effect set, the target is that input
    // channel again.
    eq_target.bus_block = 0;
    eq_target.fx = -1;
    peq.refresh_cb = nullptr;
}

void geq_view_request(void)
{
    geq_request_pending = true;
}

void peq_meter_ids(int32_t *in, int32_t *out)
{
    const ModelDescriptor *m = model_desc;
    *in = *out = -1;
    // An id of -1 means no such meter, and the builders then skip it. Bus is tested before effect,
    // and both have an output meter only.
    if (eq_target.bus_block) {
        *out = bus_meter_source;
        return;
    }
    if (eq_target.fx >= 0) {
        *out = 1998 + m->meter_label_count - m->aux_count - m->fx_count + eq_target.fx;
        return;
    }
    const int c = eq_target.channel;
    if (!m->meter_first_id) return;
    const int stride = meter_group_stride();
    // A group holds stride words of two channels each, so on this model variant channels from 2 *
    // stride upward have no meters.
    if (m->model_variant == 0 && c >= 2 * stride) return;
    // Two channels share one meter word, and the low bit of the id picks the half. Channel 5 uses
    // word 2 of its group with high = 1; the input group starts one stride after meter_first_id
    // and the output group two.
    const int high = c & 1;
    *in = 0x10000 + 2 * (m->meter_first_id + stride + c / 2) + high;
    *out = 0x10000 + 2 * (m->meter_first_id + 2 * stride + c / 2) + high;
}

void peq_page_build(lv_obj_t *c)
{
    const bool input = eq_target.fx < 0 && eq_target.bus_block == 0;
    // Handles, columns and value buttons all look up the LP tab, so it is fixed before any of them
    // is created.
    peq.lp_tab = lp_tab();
    peq.fx = !input;
    lv_obj_t *bg = ui_make_box(c, dx(232), dy(112), dx(880), dy(257));
    lv_obj_set_style_bg_color(bg, ui_c565(0x10A2), 0);
    lv_obj_set_style_bg_opa(bg, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(bg, 8, 0);
    if (input) rta_bars_create(c, dx(265), dy(124), dx(829), dy(221));
    graph_create(c, 957, 301);
    db_labels_create(c, 323);
    title_create(c, 1112);
    freq_labels_create(c, 242, 347);
    handles_create(c);
    peq.had_insert = input && geq_insert_slot_of(eq_target.channel) >= 0;
    int32_t in, out;
    peq_meter_ids(&in, &out);
    if (in >= 0) level_meter_with_scale(c, 0, 0, 214, 124, 221, in, "IN");
    if (out >= 0) level_meter_with_scale(c, 0, 0, 1135, 124, 221, out, "OUT");
    // Started once, after both meters exist.
    if (in >= 0 || out >= 0) level_meters_start();
    if (input) rta_buttons_create(c, dx(1165), dy(112), dx(144), dy(72), dy(80));
    bypass_reset_create(c, 956, 1028);
    const bool is_fx = eq_target.fx >= 0;
    // The effect page uses a lower head and rows: it ends at 372 + 34 + 3 * 74 + 18 = 646, the
    // input page at 374 + 40 + 3 * 82 + 18 = 678.
    peq_columns_build(c, 1310, is_fx ? 372 : 374, is_fx ? 34 : 40, is_fx ? 74 : 82, eq_band_count());
    filter_listeners();
    // Effect pages stop here and get their first refresh from peq_page_build_fx.
    if (!input) return;
    geq_insert_view_build(c);
    eq_graph_refresh();
}

void peq_page_build_fx(lv_obj_t *c, int fx, FaderState *fader, void (*refresh)(void))
{
    eq_target.fx = fx;
    // The bus block is tested before the effect when picking the LP tab and meters, so a value
    // left from a bus page would win over fx.
    eq_target.bus_block = 0;
    clear_page_state();
    // Has to follow clear_page_state, which would wipe the callback and keep the previous fader.
    peq.fader = fader;
    peq.refresh_cb = refresh;
    peq_page_build(c);
    eq_graph_refresh();
}

void peq_bus_target_set(uint16_t bus_block, bool wide)
{
    // Must run before peq_panel_build, which does no clearing of its own and relies on the target,
    // the wide flag and the graph geometry set here.
    eq_target.fx = -1;
    eq_target.bus_block = bus_block;
    clear_page_state();
    peq.bus = true;
    peq.wide = wide;
    eq_bus_geometry_set(peq_bus_layouts[wide ? 1 : 0].panel_w, wide);
}

void peq_bus_meter_set(int32_t source)
{
    // Read only while the panel is built, so a change takes effect with the next peq_panel_build.
    bus_meter_source = source;
}

void peq_panel_build(lv_obj_t *c, FaderState *fader, void (*refresh)(void))
{
    peq.fader = fader;
    peq.refresh_cb = refresh;
    peq.bus = true;
    // One past the 7 bands passed to peq_columns_build below; the two numbers must change
    // together.
    peq.lp_tab = 8;
    const PeqBusLayout &L = peq_bus_layouts[peq.wide ? 1 : 0];
    const EqGraphGeometry *g = geom();
    lv_obj_t *bg = ui_make_box(c, dx(232), dy(112), dx(g->frame_right - 219), dy(g->height + 68 - 112));
    lv_obj_set_style_bg_color(bg, ui_c565(0x10A2), 0);
    lv_obj_set_style_bg_opa(bg, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(bg, 8, 0);
    // Scales the analyser width by how much of the nominal width, panel_w - 45, the frame really
    // takes. A frame of the full nominal width gives 905, or 1043 on the wide panel.
    const int32_t rta_w = (int32_t)lround((double)(g->frame_right - g->frame_left) / (L.panel_w - 45) *
                                          (peq.wide ? 1043 : 905));
    rta_bars_create(c, dx(265), dy(g->frame_top), dx(rta_w), dy(g->frame_bottom - g->frame_top));
    graph_create(c, L.panel_w, 281);
    db_labels_create(c, g->frame_bottom - 22);
    title_create(c, g->frame_right + 13);
    freq_labels_create(c, 243, 325);
    handles_create(c);
    if (bus_meter_source >= 0) {
        level_meter_with_scale(c, 0, 0, g->frame_right + 36, g->frame_top, g->frame_bottom - g->frame_top,
                               bus_meter_source, "OUT");
        level_meters_start();
    }
    bypass_reset_create(c, g->frame_right - 143, g->frame_right - 71);
    rta_buttons_create(c, dx(L.rta_x), dy(112), dx(L.rta_w), dy(72), dy(80));
    peq_columns_build(c, L.rta_x + L.rta_w, 356, 34, 74, 7);
    filter_listeners();
    eq_graph_refresh();
}

bool processing_screen_build(lv_obj_t *container, int row)
{
    // The row packs the channel in the low byte and the page in the two bits above it: 0x0105 is
    // channel 5, page 1. Pages 0 and 3 both lead to the parametric EQ.
    const int ch = row & 0xFF, page = (row >> 8) & 3;
    // The target comes first, since eq_base_id and the page builders further down work on it.
    eq_target.channel = ch;
    eq_target.fx = -1;
    eq_target.bus_block = 0;
    dyn_state_reset(ch);
    processing_graph_objects_clear();
    clear_page_state();
    // clear_page_state keeps the fader pointer, and the one it kept belongs to the previous page.
    peq.fader = nullptr;
    eq_graph_refresh_fn = eq_graph_refresh;

    input_screen_state_reset(ch, page);
    input_header_build(container, ch);
    input_detail_strip_build(container, ch);

    const uint16_t B = eq_base_id();
    // Made before the page so that each value button can register its id with it. It starts on the
    // first band's frequency and stays hidden until the editor overlay needs it.
    peq.fader = fader_create(container, 1359, 211, 74, 472, 6, (uint16_t)(B + 1), -1);
    lv_obj_add_flag(peq.fader->body, LV_OBJ_FLAG_HIDDEN);
    detail_edit_fader_set(peq.fader->body, peq.fader);

    void (*close)(void) = overlay_close;
    if (page == 1 || page == 2) {
        geq_request_pending = false;
        close = dyn_page_build(container, ch, page, peq.fader);
    } else {
        peq_page_build(container);
        if (geq_request_pending) {
            geq_request_pending = false;
            // The request is honoured only if the view is not already showing, the model has such
            // inserts and this channel has one assigned; otherwise it is dropped.
            if (!peq.geq_view_shown && model_desc->geq_insert_base && geq_insert_slot_of(ch) >= 0)
                geq_insert_view_toggle();
        }
    }
    input_settings_page_build(container, ch);
    // The page's widgets were created after the fader and would cover it, so it is raised once
    // they exist.
    lv_obj_move_foreground(peq.fader->body);
    input_editor_overlay_set(peq.fader->body, close);
    input_sends_page_build(container, ch);
    return true;
}

void peq_install(void)
{
    // The hook lets code outside this file ask which kind of value is selected without access to
    // peq.
    hooks.eq_selected_value = selected_value;
    hooks.editor_knob_deselect = knob_deselect_hook;
    screen_builder_set(SCREEN_PROCESSING, processing_screen_build);
}
