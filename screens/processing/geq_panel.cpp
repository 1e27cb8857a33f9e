// The graphic EQ panel, the insert helpers, the GEQ view and the GEQ box.
#include "screens/processing/geq_panel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/input_screen.h"
#include "screens/processing/dyn_curve.h"
#include "screens/processing/eq_math.h"
#include "screens/processing/eq_curve.h"
#include "screens/processing/geq_logic.h"
#include "screens/processing/peq_page.h"
#include "screens/processing/rta.h"
#include "ui/encoder_focus.h"
#include "ui/fader.h"
#include "ui/level_meter.h"
#include "ui/screen_logic.h"
#include "ui/screen_manager.h"
#include "ui/ui_font.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

enum { GEQ_CAP_H = 42 };

/* ---------------------------------------------------------------- insert state */

struct InsertState {
    int slot;      // 0 A, 1 B, -1 none
    bool stereo;
};
InsertState ins = {-1, false};

uint16_t base(void)
{
    return model_desc->geq_insert_base;
}

int slot_for_row(int row, bool *stereo)
{
    *stereo = false;
    if (!base()) return -1;
    return geq_slot_for(param_get(base()), param_get((uint16_t)(base() + 1)), model_desc->row_count, row, stereo);
}

// The "of" helpers work on a row and leave the screen's slot as it was.
struct SlotScope {
    InsertState saved;
    explicit SlotScope(int row) : saved(ins) { ins.slot = slot_for_row(row, &ins.stereo); }
    ~SlotScope() { ins = saved; }
};

/* ---------------------------------------------------------------- bus */

int bus_index = 0;

uint16_t bus_block(void)
{
    return eq_bus_block_of(bus_index);
}

int bus_get(int band)
{
    return (int)param_get((uint16_t)(bus_block() + BUS_GEQ_BANDS + 4 * band + 2)) - 500;
}

void bus_set(int band, int tenths)
{
    const uint16_t id = (uint16_t)(bus_block() + BUS_GEQ_BANDS + 4 * band + 2);
    const uint16_t v = (uint16_t)(500 + tenths);
    if (param_get(id) != v) param_set(id, v);
}

bool bus_is_on(void)
{
    return param_get((uint16_t)(bus_block() + BUS_GEQ_ON)) != 0;
}

void bus_toggle(void)
{
    const uint16_t id = (uint16_t)(bus_block() + BUS_GEQ_ON);
    param_set(id, param_get(id) == 0 ? 1 : 0);
}

const uint16_t geq_band_table[GEQ_BANDS] = {0x80FA, 0x8190, 0x8276, 100,  163,  250,  400,  630,
                                            1000,   1600,   2500,   4000, 6300, 10000, 12000};

void bus_reset(void)
{
    const uint16_t b = bus_block();
    param_set((uint16_t)(b + BUS_GEQ_ON), 1);
    for (int i = 0; i < GEQ_BANDS; i++) {
        const uint16_t w = (uint16_t)(b + BUS_GEQ_BANDS + 4 * i);
        param_set(w, 7);
        param_set((uint16_t)(w + 1), geq_band_table[i]);
        param_set((uint16_t)(w + 2), 500);
        param_set((uint16_t)(w + 3), 100);
    }
}

/* ---------------------------------------------------------------- panel */

struct GeqBandView {
    lv_obj_t *slider, *cap, *bar, *box, *label;
    int band;
    bool drag;
    int shown;  // 999 none
    int grab;
};

struct PanelState {
    const GeqOps *ops;
    GeqBandView *views[GEQ_BANDS];
    UiButton on_button;
    int32_t in, out;  // meters of the next panel
    int32_t pitch;
};
PanelState panel = {nullptr, {}, {}, -1, -1, 0};

void band_view_set(GeqBandView *v, int tenths)
{
    int b = tenths < -GEQ_GAIN_MAX ? -GEQ_GAIN_MAX : tenths > GEQ_GAIN_MAX ? GEQ_GAIN_MAX : tenths;
    const int c = geq_value_offset(b);
    // The cap's height as made (its layout may not have run yet).
    const int cap_h = GEQ_CAP_H + FADER_CAP_SHADOW_PX;
    lv_obj_set_y(v->cap, (lv_coord_t)(design_y(GEQ_ZERO_Y - c) - (cap_h - 3) / 2));
    if (b == v->shown) return;
    v->shown = b;
    const int top = c > 0 ? GEQ_ZERO_Y - c : GEQ_ZERO_Y, bottom = c > 0 ? GEQ_ZERO_Y : GEQ_ZERO_Y - c;
    lv_obj_set_y(v->bar, design_y(top));
    lv_obj_set_height(v->bar, design_y(bottom) - design_y(top));
    char text[16];
    ColorRgb color;
    if (b > 0) {
        snprintf(text, sizeof text, "+%d.%d", b / 10, b % 10);
        color = 0x52FF7B;
        lv_obj_set_style_bg_opa(v->bar, LV_OPA_COVER, 0);
        ui_set_bg_color(v->box, 0x0E341A, LV_OPA_COVER);
    } else if (b < 0) {
        snprintf(text, sizeof text, "-%d.%d", -b / 10, -b % 10);
        color = 0xFFD63C;
        lv_obj_set_style_bg_opa(v->bar, LV_OPA_COVER, 0);
        ui_set_bg_color(v->box, 0x3C320A, LV_OPA_COVER);
    } else {
        snprintf(text, sizeof text, "0.0");
        color = 0x969696;
        lv_obj_set_style_bg_opa(v->bar, LV_OPA_TRANSP, 0);
        ui_set_bg_color(v->box, 0x000000, LV_OPA_COVER);
    }
    // Bar and text in the theme's colours: a boost reads green, a cut in
    // the accent, like every other themed colour of the interface.
    lv_obj_set_style_bg_color(v->bar, ui_color(color), 0);
    lv_label_set_text(v->label, text);
    lv_obj_set_style_text_color(v->label, ui_color(color), 0);
}

int band_step(void *ctx, int step)
{
    GeqBandView *v = (GeqBandView *)ctx;
    if (!panel.ops) return 0;
    int cur = panel.ops->get(v->band);
    int n = cur + step;
    n = n < -GEQ_GAIN_MAX ? -GEQ_GAIN_MAX : n > GEQ_GAIN_MAX ? GEQ_GAIN_MAX : n;
    if (n == cur) return 0;
    panel.ops->set(v->band, n);
    return 1;
}

void slider_press_cb(lv_event_t *e)
{
    GeqBandView *v = (GeqBandView *)lv_event_get_user_data(e);
    v->drag = false;
    encoder_focus_on_touch(v->slider, 0x10000 + v->band, band_step, v);
    lv_indev_t *in = lv_indev_get_act();
    if (!in || !panel.ops) return;
    lv_point_t p;
    lv_indev_get_point(in, &p);
    lv_area_t cap;
    lv_obj_get_coords(v->cap, &cap);
    if (p.y < cap.y1 || p.y > cap.y2) return;  // a press outside the cap does not drag
    v->drag = true;
    lv_area_t s;
    lv_obj_get_coords(v->slider, &s);
    v->grab = geq_grab_offset(p.y, s.y1, panel.ops->get(v->band), lv_disp_get_ver_res(nullptr));
}

void slider_drag_cb(lv_event_t *e)
{
    GeqBandView *v = (GeqBandView *)lv_event_get_user_data(e);
    lv_indev_t *in = lv_indev_get_act();
    if (!v->drag || !in || !panel.ops) return;
    lv_point_t p;
    lv_indev_get_point(in, &p);
    lv_area_t s;
    lv_obj_get_coords(v->slider, &s);
    panel.ops->set(v->band, geq_drag_value(p.y, v->grab, s.y1, lv_disp_get_ver_res(nullptr)));
}

void slider_release_cb(lv_event_t *e)
{
    GeqBandView *v = (GeqBandView *)lv_event_get_user_data(e);
    v->drag = false;
    v->grab = 0;
}

void band_delete_cb(lv_event_t *e)
{
    GeqBandView *v = (GeqBandView *)lv_event_get_user_data(e);
    if (v->band >= 0 && v->band < GEQ_BANDS && panel.views[v->band] == v) panel.views[v->band] = nullptr;
    delete v;
}

void on_deleted_cb(lv_event_t *e)
{
    if (panel.on_button.obj == lv_event_get_target(e)) panel.on_button = UiButton{};
}

void ops_toggle_cb(lv_event_t *)
{
    if (panel.ops) panel.ops->toggle();
}

void ops_reset_cb(lv_event_t *)
{
    if (panel.ops) panel.ops->reset();
}


/* ---------------------------------------------------------------- view and box */

// One re-show at a time: several insert words changing together (a commit
// writes up to 19) rebuild the screen once.
lv_timer_t *reshow_timer = nullptr;

void reshow_timer_cb(lv_timer_t *)
{
    reshow_timer = nullptr;  // a one-shot timer deletes itself
    screen_show(screen_get_kind(), -1);
}

void reshow_later(void)
{
    if (reshow_timer) return;
    reshow_timer = lv_timer_create(reshow_timer_cb, 10, nullptr);
    lv_timer_set_repeat_count(reshow_timer, 1);
}

void view_refresh_cb(uint16_t, uint16_t, void *)
{
    geq_insert_view_refresh();
}

void geq_button_cb(lv_event_t *)
{
    geq_insert_view_toggle();
}

struct GeqBox {
    lv_obj_t *sw, *panel;
    int row;
    bool has_insert;
};

void box_deleted_cb(lv_event_t *e)
{
    delete (GeqBox *)lv_event_get_user_data(e);
}

void box_param_cb(uint16_t, uint16_t, void *ctx)
{
    GeqBox *b = (GeqBox *)ctx;
    const bool has = geq_insert_slot_of(b->row) >= 0;
    if (has != b->has_insert) {
        // The row gained or lost its insert: rebuild the screen around it.
        b->has_insert = has;
        reshow_later();
        return;
    }
    if (!b->panel) return;
    const bool bypassed = geq_insert_bypassed_of(b->row);
    switch_set_on(b->sw, !bypassed);
    lv_obj_set_style_opa(b->panel, bypassed ? 90 : 255, 0);
    lv_obj_invalidate(b->panel);
}

void box_open_cb(lv_event_t *)
{
    geq_view_request();
    screen_show(SCREEN_PROCESSING, input_state.row);
}

void box_toggle_cb(lv_event_t *e)
{
    geq_insert_toggle_of((int)(intptr_t)lv_event_get_user_data(e));
}

void thumb_bars_draw(lv_event_t *e, int (*value)(int band, void *ctx), void *ctx)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_draw_ctx_t *dc = lv_event_get_draw_ctx(e);
    lv_area_t a;
    lv_obj_get_coords(obj, &a);
    dyn_grid_lines(dc, &a, 4, 4);
    const int w = lv_area_get_width(&a), h = lv_area_get_height(&a);
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    d.bg_color = ui_c565(0x059C);
    d.bg_opa = 200;
    for (int i = 0; i < GEQ_BANDS; i++) {
        GeqThumbBar bar = geq_thumb_bar(w, h, i, value(i, ctx));
        lv_area_t r = {(lv_coord_t)(a.x1 + bar.x), (lv_coord_t)(a.y1 + bar.y0), (lv_coord_t)(a.x1 + bar.x + bar.w - 1),
                       (lv_coord_t)(a.y1 + bar.y1 - 1)};
        lv_draw_rect(dc, &d, &r);
    }
}

int box_band_value(int band, void *ctx)
{
    return geq_insert_band_of(((GeqBox *)ctx)->row, band);
}

void box_thumb_draw_cb(lv_event_t *e)
{
    thumb_bars_draw(e, box_band_value, lv_event_get_user_data(e));
}

// The thumbnail's user data names the bus block (the OUTPUT screen passes
// it); without one the current bus is drawn.
int bus_band_value(int band, void *ctx)
{
    const uint16_t block = (uint16_t)(uintptr_t)ctx;
    if (!block) return bus_get(band);
    return (int)param_get((uint16_t)(block + BUS_GEQ_BANDS + 4 * band + 2)) - 500;
}

}  // namespace

const GeqOps geq_insert_ops = {geq_insert_band_get, geq_insert_band_set, geq_insert_is_on, geq_insert_toggle_on,
                               geq_insert_reset};
const GeqOps geq_bus_ops = {bus_get, bus_set, bus_is_on, bus_toggle, bus_reset};

void geq_bus_set(int bus)
{
    bus_index = bus;
}

/* ---------------------------------------------------------------- insert ops */

int geq_insert_band_get(int band)
{
    if (ins.slot < 0 || !base()) return 0;
    bool high;
    uint16_t id = geq_band_word(base(), ins.slot, band, &high);
    return geq_band_from_word(param_get(id), high);
}

void geq_insert_band_set(int band, int tenths)
{
    if (ins.slot < 0 || !base()) return;
    tenths = tenths < -GEQ_GAIN_MAX ? -GEQ_GAIN_MAX : tenths > GEQ_GAIN_MAX ? GEQ_GAIN_MAX : tenths;
    bool high;
    uint16_t id = geq_band_word(base(), ins.slot, band, &high);
    uint16_t old = param_get(id), w = geq_band_into_word(old, high, tenths);
    if (w != old) param_set(id, w);
}

bool geq_insert_is_on(void)
{
    if (ins.slot < 0 || !base()) return false;
    return !(param_get((uint16_t)(base() + ins.slot)) & 0x100);
}

void geq_insert_toggle_on(void)
{
    if (ins.slot < 0 || !base()) return;
    uint16_t a = param_get(base()), b = param_get((uint16_t)(base() + 1));
    const uint16_t a0 = a, b0 = b;
    geq_toggle_words(&a, &b, ins.slot, ins.stereo);
    if (a != a0) param_set(base(), a);
    if (b != b0) param_set((uint16_t)(base() + 1), b);
}

void geq_insert_reset(void)
{
    if (ins.slot < 0 || !base()) return;
    if (ins.slot == 0) {
        for (int i = 2; i <= 9; i++) param_set((uint16_t)(base() + i), 0);
    } else {
        for (int i = 10; i <= 16; i++) param_set((uint16_t)(base() + i), 0);
        param_set((uint16_t)(base() + 18), 0);
    }
}

int geq_insert_slot_current(void)
{
    ins.slot = slot_for_row(eq_target.channel, &ins.stereo);
    return ins.slot;
}

const char *geq_insert_title(void)
{
    if (!base()) return "GEQ A";
    return geq_title_for(param_get(base()), param_get((uint16_t)(base() + 1)), model_desc->row_count,
                         eq_target.channel, ins.slot, ins.stereo);
}

int geq_insert_slot_of(int row)
{
    bool st;
    return slot_for_row(row, &st);
}

bool geq_insert_bypassed_of(int row)
{
    SlotScope s(row);
    return ins.slot >= 0 && !geq_insert_is_on();
}

int geq_insert_band_of(int row, int band)
{
    SlotScope s(row);
    return geq_insert_band_get(band);
}

void geq_insert_toggle_of(int row)
{
    SlotScope s(row);
    geq_insert_toggle_on();
}

/* ---------------------------------------------------------------- panel */

void geq_panel_set_meters(int32_t in, int32_t out)
{
    panel.in = in;
    panel.out = out;
}

void geq_panel_refresh(void)
{
    if (!panel.ops) return;
    for (GeqBandView *v : panel.views)
        if (v) band_view_set(v, panel.ops->get(v->band));
    if (panel.on_button.obj) switch_button_refresh(panel.on_button, panel.ops->is_on());
}

void geq_panel_build(lv_obj_t *parent, int32_t xo, int32_t yo, const GeqPanelLayout *layout, const GeqOps *ops)
{
    panel.ops = ops;
    const int32_t W = layout->width, P = (W - 132) / 15;
    panel.pitch = P;
    auto X = [&](int32_t x) { return (lv_coord_t)(design_x(x) - xo); };
    auto Y = [&](int32_t y) { return (lv_coord_t)(design_y(y) - yo); };
    ui_make_label(parent, X(W / 2 - 4), Y(92), design_x(400), "GRAPHIC EQUALIZER", 6, 0xFFFFFF, UI_ALIGN_CENTER);
    lv_obj_t *frame = ui_make_box(parent, X(232), Y(138), design_x(W - 72), design_y(390));
    ui_set_bg_color(frame, 0x4A484A, LV_OPA_COVER);
    lv_obj_set_style_radius(frame, 4, 0);
    if (panel.in >= 0) level_meter_with_scale(parent, xo, yo, 214, 171, 314, panel.in, "IN");
    if (panel.out >= 0) level_meter_with_scale(parent, xo, yo, W + 182, 171, 314, panel.out, "OUT");
    if (panel.in >= 0 || panel.out >= 0) level_meters_start();
    panel.in = panel.out = -1;
    static const char *const scale[3] = {"12", "0", "-12"};
    static const int scale_y[3] = {184, 320, 456};
    for (int i = 0; i < 3; i++) {
        ui_make_label(parent, X(232), Y(scale_y[i]), design_x(30), scale[i], 2, 0xFFFFFF, UI_ALIGN_CENTER);
        ui_make_label(parent, X(15 * P + 257), Y(scale_y[i]), design_x(30), scale[i], 2, 0xFFFFFF, UI_ALIGN_CENTER);
    }
    static const char *const labels[GEQ_BANDS] = {"25.0", "40.0", "63.0", "100", "163", "250", "400", "630",
                                                  "1k",   "1.6k", "2.5k", "4k",  "6.3k", "10k", "12k"};
    const int32_t sw = P - 2;
    for (int i = 0; i < GEQ_BANDS; i++) {
        const int32_t x = 262 + i * P;
        ui_make_label(parent, X(x), Y(147), design_x(sw), labels[i], 2, 0xFFFFFF, UI_ALIGN_CENTER);
        GeqBandView *v = new GeqBandView{};
        v->band = i;
        v->shown = 999;
        v->slider = ui_make_box(parent, X(x), Y(171), design_x(sw), design_y(314));
        lv_obj_add_flag(v->slider, LV_OBJ_FLAG_CLICKABLE);
        // A vertical drag moves the band, never the screen under it.
        lv_obj_clear_flag(v->slider, (lv_obj_flag_t)(LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_CHAIN));
        const lv_coord_t track_x = (lv_coord_t)((design_x(sw) - 8) / 2);
        lv_obj_t *track = ui_make_box(v->slider, track_x, 0, 8, design_y(314));
        ui_set_bg_color(track, 0x000000, LV_OPA_COVER);
        lv_obj_t *mark = ui_make_box(v->slider, (lv_coord_t)(track_x + 4 - 13), design_y(GEQ_ZERO_Y), 26, 1);
        ui_set_bg_color(mark, 0x969696, LV_OPA_COVER);
        v->bar = ui_make_box(v->slider, track_x, design_y(GEQ_ZERO_Y), 8, 1);
        v->box = ui_make_box(parent, X(x + sw / 2 - 28), Y(490), design_x(56), design_y(24));
        lv_obj_set_style_radius(v->box, 3, 0);
        v->label = lv_label_create(v->box);
        lv_obj_set_style_text_font(v->label, font_for_size(3), 0);
        lv_obj_center(v->label);
        v->cap = fader_cap_create(v->slider, 32, GEQ_CAP_H);
        lv_obj_set_x(v->cap, (lv_coord_t)(track_x - 12));
        lv_obj_clear_flag(v->cap, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(v->slider, slider_press_cb, LV_EVENT_PRESSED, v);
        lv_obj_add_event_cb(v->slider, slider_drag_cb, LV_EVENT_PRESSING, v);
        lv_obj_add_event_cb(v->slider, slider_release_cb, LV_EVENT_RELEASED, v);
        lv_obj_add_event_cb(v->slider, slider_release_cb, LV_EVENT_PRESS_LOST, v);
        lv_obj_add_event_cb(v->slider, band_delete_cb, LV_EVENT_DELETE, v);
        panel.views[i] = v;
        band_view_set(v, 0);
        encoder_target_register(v->slider, 0x10000 + i, band_step, v);
    }
    UiButton reset = ui_make_button(parent, X(W + 76), Y(92), design_x(84), design_y(36), "RESET", 2);
    lv_obj_add_event_cb(reset.obj, ops_reset_cb, LV_EVENT_CLICKED, nullptr);
    panel.on_button = ui_make_button(parent, X(W + 4), Y(90), design_x(64), design_y(40), "ON", 2);
    button_to_inline_switch(panel.on_button, 0x3DBE6B, false);
    lv_obj_add_event_cb(panel.on_button.obj, ops_toggle_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_add_event_cb(panel.on_button.obj, on_deleted_cb, LV_EVENT_DELETE, nullptr);
    geq_panel_refresh();
}

lv_obj_t *geq_band_slider(int band)
{
    return band >= 0 && band < GEQ_BANDS && panel.views[band] ? panel.views[band]->slider : nullptr;
}

lv_obj_t *geq_band_label(int band)
{
    return band >= 0 && band < GEQ_BANDS && panel.views[band] ? panel.views[band]->label : nullptr;
}

/* ---------------------------------------------------------------- GEQ view */

void geq_insert_view_build(lv_obj_t *c)
{
    const uint16_t b = base();
    peq.geq_view_shown = false;
    if (!b) return;
    lv_obj_t *view = ui_make_box(c, design_x(190), design_y(64), design_x(1122), design_y(626));
    ui_set_bg_color(view, 0x10414A, LV_OPA_COVER);
    lv_obj_add_flag(view, LV_OBJ_FLAG_HIDDEN);
    peq.geq_view = view;
    int32_t in, out;
    peq_meter_ids(&in, &out);
    geq_panel_set_meters(in, out);
    // The 1122-wide view holds a panel 930 wide: its OUT meter at W + 182
    // and RESET at W + 76 .. W + 160 stay inside the view's right edge.
    static const GeqPanelLayout layout = {930};
    geq_panel_build(view, design_x(190), design_y(64), &layout, &geq_insert_ops);
    peq.geq_title = ui_make_label(view, design_x(10), design_y(28), design_x(160), "GEQ A", 4, 0x9CCFFF,
                                  UI_ALIGN_LEFT);
    UiButton gb = ui_make_button(c, design_x(1165), design_y(272), design_x(144), design_y(72), "GEQ", 4);
    lv_obj_t *arrow = lv_label_create(gb.obj);
    lv_label_set_text(arrow, LV_SYMBOL_RIGHT);
    lv_obj_set_style_text_font(arrow, &lv_font_builtin_20, 0);
    lv_obj_align(arrow, LV_ALIGN_BOTTOM_MID, 0, -4);
    lv_obj_add_event_cb(gb.obj, geq_button_cb, LV_EVENT_CLICKED, nullptr);
    peq.geq_button = gb.obj;
    for (int i = 0; i <= 16; i++) param_subscribe((uint16_t)(b + i), view_refresh_cb, nullptr);
    param_subscribe((uint16_t)(b + 18), view_refresh_cb, nullptr);
    if (model_desc->link_mask_id) param_subscribe(model_desc->link_mask_id, view_refresh_cb, nullptr);
    geq_insert_view_refresh();
}

void geq_insert_view_toggle(void)
{
    if (geq_insert_slot_current() < 0 || !peq.geq_view) return;
    peq.geq_view_shown = !peq.geq_view_shown;
    if (peq.geq_view_shown) {
        lv_obj_clear_flag(peq.geq_view, LV_OBJ_FLAG_HIDDEN);
        if (peq.handle_box) lv_obj_add_flag(peq.handle_box, LV_OBJ_FLAG_HIDDEN);
    } else {
        lv_obj_add_flag(peq.geq_view, LV_OBJ_FLAG_HIDDEN);
        if (peq.handle_box) lv_obj_clear_flag(peq.handle_box, LV_OBJ_FLAG_HIDDEN);
    }
    geq_insert_view_refresh();
}

void geq_insert_view_refresh(void)
{
    if (!peq.geq_button) return;
    const int slot = geq_insert_slot_current();
    eq_graph.geq_view_shown = peq.geq_view_shown;
    if (slot < 0) {
        lv_obj_add_flag(peq.geq_button, LV_OBJ_FLAG_HIDDEN);
        if (peq.geq_view_shown) {
            peq.geq_view_shown = false;
            lv_obj_add_flag(peq.geq_view, LV_OBJ_FLAG_HIDDEN);
            if (peq.handle_box) lv_obj_clear_flag(peq.handle_box, LV_OBJ_FLAG_HIDDEN);
        }
    } else {
        if (peq.geq_view_shown)
            lv_obj_add_flag(peq.geq_button, LV_OBJ_FLAG_HIDDEN);
        else
            lv_obj_clear_flag(peq.geq_button, LV_OBJ_FLAG_HIDDEN);
        const char *title = geq_insert_title();
        lv_obj_t *cap = lv_obj_get_child(peq.geq_button, 0);
        if (cap) lv_label_set_text(cap, title);
        lv_label_set_text(peq.geq_title, title);
        if (peq.geq_view_shown) geq_panel_refresh();
    }
    UiButton gb{peq.geq_button, lv_obj_get_child(peq.geq_button, 0)};
    if (peq.geq_view_shown) {
        ui_button_set_look(gb, 1);
    } else {
        ui_button_set_look(gb, 0);
        lv_obj_set_style_bg_color(gb.obj, ui_c565(0x31C8), 0);
        if (gb.label) lv_obj_set_style_text_color(gb.label, ui_c565(0xB5D8), 0);
    }
    // The PEQ controls give way to the GEQ view.
    RtaView rv = rta_view();
    lv_obj_t *hide[] = {peq.title, rv.rta_button, rv.color_button, peq.bypass.obj, peq.reset.obj};
    for (lv_obj_t *o : hide) {
        if (!o) continue;
        if (peq.geq_view_shown)
            lv_obj_add_flag(o, LV_OBJ_FLAG_HIDDEN);
        else
            lv_obj_clear_flag(o, LV_OBJ_FLAG_HIDDEN);
    }
    const bool bypassed = peq.geq_view_shown ? !geq_insert_is_on() : param_get((uint16_t)(eq_base_id() - 6)) == 0;
    if (peq.bypass.obj) switch_button_refresh(peq.bypass, !bypassed);
    const bool has = slot >= 0;
    if (has != peq.had_insert && (model_desc->peq_panel_variant || model_desc->geq_insert_view_flag)) {
        peq.had_insert = has;
        reshow_later();
    }
}

/* ---------------------------------------------------------------- INPUT box */

bool geq_insert_box_create(lv_obj_t *parent, int row, int32_t x, int32_t w)
{
    GeqBox *b = new GeqBox{nullptr, nullptr, row, geq_insert_slot_of(row) >= 0};
    lv_obj_t *holder = lv_obj_create(parent);
    lv_obj_remove_style_all(holder);
    lv_obj_set_size(holder, 0, 0);
    lv_obj_add_event_cb(holder, box_deleted_cb, LV_EVENT_DELETE, b);
    // Without an insert the row shows nothing but still learns when it
    // gains one (then the screen is rebuilt around the new box).
    if (base()) {
        for (int i = 0; i <= 16; i++) param_subscribe((uint16_t)(base() + i), box_param_cb, b);
        param_subscribe((uint16_t)(base() + 18), box_param_cb, b);
    }
    if (!b->has_insert) return false;
    b->panel = ui_make_section_panel(parent, x, 292, w, 200, "GEQ", box_open_cb, nullptr);
    lv_obj_add_event_cb(b->panel, box_thumb_draw_cb, LV_EVENT_DRAW_MAIN, b);
    b->sw = ui_make_switch(parent, design_x(x + w - 60), design_y(306), 0x3DBE6B);
    lv_obj_t *area = ui_make_box(parent, design_x(x + w - 74), design_y(300), design_x(70), design_y(36));
    lv_obj_add_flag(area, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(area, box_toggle_cb, LV_EVENT_CLICKED, (void *)(intptr_t)row);
    box_param_cb(0, 0, b);
    return true;
}

void geq_bus_thumb_draw_cb(lv_event_t *e)
{
    thumb_bars_draw(e, bus_band_value, lv_event_get_user_data(e));
}
