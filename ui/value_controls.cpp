// Knob panel, pan slider and percent bar.
#include "ui/value_controls.h"

#include <stdio.h>

#include "model/hooks.h"
#include "ui/bound_controls.h"
#include "ui/bound_rules.h"
#include "ui/encoder_focus.h"
#include "ui/pan_map.h"
#include "ui/ui_design.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"
#include "ui/value_law.h"

// Connects on-screen controls to model parameters. For the pan slider and the percent bar, a touch
// does not redraw anything directly: it works out a value and calls param_set, and drawing is left
// to the callback given to param_subscribe. Both keep their state in LVGL heap memory, which the
// delete event of their touch area frees after unsubscribing. The knob panel shares this one
// global instead: knob_panel_reset clears it, knob_panel_add_tab fills slots 0 and 1, and a tab
// click stores the selection before knob_panel_apply_tab moves the highlight and rebinds the
// shared fader.
KnobPanelState knob_panel = {-1, {nullptr, nullptr}, {nullptr, nullptr}, {0, 0, 0, 0}, nullptr, nullptr};

namespace {

// -1 means no override, since 0 is a real pan value. It carries the value from
// pan_slider_create_centred into the pan_slider_create call right after it, which clears it again.
int start_value = -1;  // one-shot start value of the next pan slider

// Takes the raw pixel word, so the constants passed here depend on LVGL's 16-bit colour format;
// lv_color_hex takes 24-bit RGB instead.
lv_color_t c565(uint16_t v)
{
    lv_color_t c;
    c.full = v;
    return c;
}

lv_obj_t *solid_box(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, lv_color_t c, int32_t radius)
{
    lv_obj_t *b = ui_make_box(parent, x, y, w, h);
    lv_obj_set_style_bg_color(b, c, 0);
    lv_obj_set_style_bg_opa(b, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(b, (lv_coord_t)radius, 0);
    return b;
}

// Gives absolute screen coordinates. Returns false and leaves p unset when no input device is
// being processed.
bool pointer(lv_point_t *p)
{
    lv_indev_t *in = lv_indev_get_act();
    if (!in) return false;
    lv_indev_get_point(in, p);
    return true;
}

// Deleting the touch area ends the life of the PanSlider. The unsubscribe comes first because the
// subscription holds s as its context.
void pan_delete_cb(lv_event_t *e)
{
    PanSlider *s = (PanSlider *)lv_event_get_user_data(e);
    param_unsubscribe(s->sub);
    lv_mem_free(s);
}

void percent_delete_cb(lv_event_t *e)
{
    PercentBar *b = (PercentBar *)lv_event_get_user_data(e);
    param_unsubscribe(b->sub);
    lv_mem_free(b);
}

// The handle itself travels in the user data pointer, so a tab label needs no heap state.
void knob_label_delete_cb(lv_event_t *e)
{
    param_unsubscribe((ParamSubHandle)(uintptr_t)lv_event_get_user_data(e));
}

}  // namespace

/* ---- knob panel ---------------------------------------------------------- */

void knob_panel_reset(void) { knob_panel = KnobPanelState{-1, {nullptr, nullptr}, {nullptr, nullptr}, {0, 0, 0, 0}, nullptr, nullptr}; }

void knob_value_label_cb(uint16_t id, uint16_t value, void *label)
{
    char buf[16];
    // Slot 1 needs both the label and the id to match; anything else is formatted as slot 0.
    // knob_panel_add_tab therefore stores value_label and ids before it calls this for the first
    // text.
    int slot = (label == knob_panel.value_label[1] && id == knob_panel.ids[1]) ? 1 : 0;
    knob_value_text(slot, value, buf, sizeof buf);
    lv_label_set_text((lv_obj_t *)label, buf);
}

void knob_panel_add_tab(lv_obj_t *parent, int slot, int32_t x, int32_t w, const char *caption, uint16_t id)
{
    // ids has four entries, but only slots 0 and 1 have a tab.
    if (slot < 0 || slot > 1) return;
    lv_obj_t *tab = solid_box(parent, design_x(x), design_y(187), design_x(w), design_y(86), c565(0x1904), 8);
    ui_make_label(parent, design_x(x + 12), design_y(195), design_x(w - 24), caption, 2, 0xB3B9C0,
                  UI_ALIGN_LEFT);
    lv_obj_t *value = ui_make_label(parent, design_x(x + 1), design_y(224), design_x(w - 2), "", 6, 0xFFFFFF,
                                    UI_ALIGN_CENTER);
    knob_panel.tab[slot] = tab;
    knob_panel.value_label[slot] = value;
    knob_panel.ids[slot] = id;
    // Without a parameter the tab keeps a fixed text and gets neither a subscription nor a click
    // handler.
    if (id == 0) {
        lv_label_set_text(value, slot == 1 ? "0.0ms" : "0");
        return;
    }
    ParamSubHandle h = param_subscribe(id, knob_value_label_cb, value);
    // The label is the subscription's context, so its own delete event has to end the
    // subscription.
    lv_obj_add_event_cb(value, knob_label_delete_cb, LV_EVENT_DELETE, (void *)(uintptr_t)h);
    knob_value_label_cb(id, param_get(id), value);
    if (hooks.input_editor_page() < 0) {
        lv_obj_add_flag(tab, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(tab, knob_tab_click_cb, LV_EVENT_CLICKED, (void *)(intptr_t)slot);
        control_registry_put_button(tab, id);
    }
}

void knob_tab_click_cb(lv_event_t *e)
{
    knob_panel.selected = (int)(intptr_t)lv_event_get_user_data(e);
    knob_panel_apply_tab();
}

void knob_panel_apply_tab(void)
{
    // Both tabs are restyled on every call, which removes the previous highlight. Selections 2 and
    // 3 have no tab and leave both plain.
    for (int i = 0; i < 2; i++) {
        lv_obj_t *tab = knob_panel.tab[i];
        if (!tab) continue;
        bool sel = knob_panel.selected == i;
        lv_obj_set_style_bg_color(tab, c565(sel ? 0x09C9 : 0x1904), 0);
        lv_obj_set_style_border_color(tab, c565(0x059C), 0);
        lv_obj_set_style_border_width(tab, sel ? 2 : 0, 0);
    }
    if (!knob_panel.knob_fader || !knob_panel.knob_fader_state) return;
    int s = knob_panel.selected;
    if (s < 0 || s > 3) {
        lv_obj_add_flag(knob_panel.knob_fader, LV_OBJ_FLAG_HIDDEN);
        return;
    }
    FaderState *f = knob_panel.knob_fader_state;
    if (s == 0)
        fader_set_laws(f, gain_law_pos_to_value, gain_law_value_to_pos);
    else if (s == 1)
        fader_set_laws(f, delay_law_pos_to_value, delay_law_value_to_pos);
    else
        fader_set_laws(f, percent_law_pos_to_value, percent_law_value_to_pos);
    // The laws of the new slot are already installed when its parameter is bound. With selected 2,
    // for example, the fader gets the percent pair first and then ids[2].
    fader_bind_param(f, knob_panel.ids[s]);
    lv_obj_clear_flag(knob_panel.knob_fader, LV_OBJ_FLAG_HIDDEN);
    hooks.input_knob_fader_shown();
}

void knob_deselect(void) { hooks.editor_knob_deselect(); }

/* ---- pan slider ---------------------------------------------------------- */

PanSlider *pan_slider_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t track_w, uint16_t id, int32_t origin,
                             int32_t span, int32_t knob_w, int32_t knob_h, int32_t knob_dy, int32_t track_h)
{
    // The allocation is raw memory; the assignment below gives touch and sub a defined start
    // state.
    PanSlider *s = (PanSlider *)lv_mem_alloc(sizeof(PanSlider));
    *s = PanSlider{};
    s->id = id;
    s->track_x = x;
    s->track_w = track_w;
    s->origin = origin;
    s->span = span;
    s->knob_w = knob_w;
    // Keeps the middle of the track near y + 12 whatever its height: track_h 7 gives y + 9, as 1 /
    // 2 truncates to 0, and track_h 10 gives y + 7.
    int32_t ty = y - (track_h - 6) / 2 + 9;
    solid_box(parent, x, ty, track_w, track_h, lv_color_hex(palette_remap(0x9C999C)), LV_RADIUS_CIRCLE);
    s->fill = solid_box(parent, x, ty, 1, track_h, c565(0x059C), 0);
    // Knobs wider than 7 get fully rounded ends, so a width of 20 gives radius 10; narrower ones
    // get slightly softened corners.
    s->knob = solid_box(parent, x, y + knob_dy, knob_w, knob_h, lv_color_hex(palette_remap(0xFFFFFF)),
                        knob_w > 7 ? knob_w / 2 : 2);
    // Reaches 6 past the track on both sides so the end positions are easy to grab. Being created
    // last, it lies above the fill and the knob and receives their presses.
    s->area = ui_make_box(parent, x - 6, y, track_w + 12, 25);
    lv_obj_add_flag(s->area, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(s->area, pan_slider_touch_cb, LV_EVENT_PRESSED, s);
    lv_obj_add_event_cb(s->area, pan_slider_touch_cb, LV_EVENT_PRESSING, s);
    lv_obj_add_event_cb(s->area, pan_slider_touch_cb, LV_EVENT_RELEASED, s);
    lv_obj_add_event_cb(s->area, pan_delete_cb, LV_EVENT_DELETE, s);
    s->sub = param_subscribe(id, pan_slider_param_cb, s);
    // A start value changes only this first drawing. The parameter is not written, and later
    // changes to it move the knob as usual.
    pan_slider_set(s, start_value >= 0 ? start_value : param_get(id));
    start_value = -1;
    encoder_target_register(s->area, id, pan_slider_encoder_cb, s);
    return s;
}

PanSlider *pan_slider_create_std(lv_obj_t *parent, int32_t x, int32_t y, int32_t track_w, uint16_t id,
                                 int32_t origin, int32_t span)
{
    return pan_slider_create(parent, x, y, track_w, id, origin, span, 7, 22, 2, 7);
}

PanSlider *pan_slider_create_knob(lv_obj_t *parent, int32_t x, int32_t y, int32_t track_w, uint16_t id,
                                  int32_t origin, int32_t span, int32_t knob_w, int32_t knob_h, int32_t knob_dy)
{
    return pan_slider_create(parent, x, y, track_w, id, origin, span, knob_w, knob_h, knob_dy, 7);
}

PanSlider *pan_slider_create_centred(lv_obj_t *parent, int32_t x, int32_t y, int32_t track_w, uint16_t id,
                                     int32_t origin, int32_t span, int32_t knob_w, int32_t knob_h, int32_t knob_dy,
                                     int32_t track_h)
{
    start_value = PAN_CENTRE;
    return pan_slider_create(parent, x, y, track_w, id, origin, span, knob_w, knob_h, knob_dy, track_h);
}

void pan_slider_set(PanSlider *s, int value)
{
    PanGeometry g = pan_geometry(s->track_x, s->track_w, s->knob_w, value);
    lv_obj_set_x(s->knob, (lv_coord_t)g.knob_x);
    // The knob has already moved at this point; hiding the fill keeps the previous bar from
    // staying on screen.
    if (g.fill_w <= 0) {
        lv_obj_add_flag(s->fill, LV_OBJ_FLAG_HIDDEN);
        return;
    }
    lv_obj_set_x(s->fill, (lv_coord_t)g.fill_x);
    lv_obj_set_width(s->fill, (lv_coord_t)g.fill_w);
    lv_obj_clear_flag(s->fill, LV_OBJ_FLAG_HIDDEN);
}

void pan_slider_touch_cb(lv_event_t *e)
{
    PanSlider *s = (PanSlider *)lv_event_get_user_data(e);
    lv_point_t p;
    lv_event_code_t code = lv_event_get_code(e);
    // Handled before the pointer is read, because a release needs only the touch state, the
    // current value and the tick. A negative result, here and in the drag, means nothing is
    // written.
    if (code == LV_EVENT_RELEASED) {
        int v = pan_touch_release(&s->touch, param_get(s->id), lv_tick_get());
        if (v >= 0) param_set(s->id, (uint16_t)v);
        return;
    }
    if (!pointer(&p)) return;
    if (code == LV_EVENT_PRESSED) {
        lv_area_t k;
        // Screen coordinates, to match p.x. track_x is relative to the parent and could not be
        // compared with it.
        lv_obj_get_coords(s->knob, &k);
        pan_touch_press(&s->touch, p.x, param_get(s->id), k.x1, k.x2);
        encoder_focus_on_touch(s->area, s->id, pan_slider_encoder_cb, s);
    } else if (code == LV_EVENT_PRESSING) {
        int v = pan_touch_drag(&s->touch, p.x, s->origin, s->span, param_get(s->id));
        if (v >= 0) param_set(s->id, (uint16_t)v);
    }
}

void pan_slider_param_cb(uint16_t, uint16_t value, void *ctx) { pan_slider_set((PanSlider *)ctx, value); }

// Returns 1 when a new value was written and 0 when pan_encoder_next had none to offer.
int pan_slider_encoder_cb(void *ctx, int direction)
{
    PanSlider *s = (PanSlider *)ctx;
    int v = pan_encoder_next(param_get(s->id), s->span, direction);
    if (v < 0) return 0;
    param_set(s->id, (uint16_t)v);
    return 1;
}

/* ---- percent bar --------------------------------------------------------- */

PercentBar *percent_bar_create(lv_obj_t *parent, int32_t x, const char *caption, uint16_t id)
{
    PercentBar *b = (PercentBar *)lv_mem_alloc(sizeof(PercentBar));
    *b = PercentBar{};
    b->id = id;
    b->track_x = design_x(x);
    b->track_w = design_x(343);
    ui_make_label(parent, design_x(x), design_y(566), design_x(273), caption, 2, 0xB3B9C0, UI_ALIGN_LEFT);
    b->label = ui_make_label(parent, design_x(x + 273), design_y(564), design_x(70), "", 3, 0xF7BF,
                             UI_ALIGN_RIGHT);
    lv_obj_set_style_text_color(b->label, c565(0xF7BF), 0);
    solid_box(parent, b->track_x, design_y(594), b->track_w, design_y(6), c565(0x0861), LV_RADIUS_CIRCLE);
    b->fill = solid_box(parent, b->track_x, design_y(594), 1, design_y(6), c565(0x059C), LV_RADIUS_CIRCLE);
    b->knob = solid_box(parent, b->track_x, design_y(586), design_x(18), design_y(22), c565(0xF7BF), 5);
    // Extends 12 design units past the track on both sides, hence the 24 in the width.
    b->area = ui_make_box(parent, b->track_x - design_x(12), design_y(576), b->track_w + design_x(24), design_y(42));
    lv_obj_add_event_cb(b->area, percent_bar_touch_cb, LV_EVENT_PRESSED, b);
    lv_obj_add_event_cb(b->area, percent_bar_touch_cb, LV_EVENT_PRESSING, b);
    lv_obj_add_event_cb(b->area, percent_delete_cb, LV_EVENT_DELETE, b);
    if (id) {
        lv_obj_add_flag(b->area, LV_OBJ_FLAG_CLICKABLE);
        b->sub = param_subscribe(id, percent_bar_param_cb, b);
        percent_bar_set(b, param_get(id));
    } else {
        percent_bar_set(b, 0);
        // Has to follow percent_bar_set, which would overwrite the dash with a percentage.
        lv_label_set_text(b->label, "-");
    }
    return b;
}

void percent_bar_set(PercentBar *b, int value)
{
    // 9 is half the knob's design width of 18.
    PercentGeometry g = percent_geometry(b->track_x, b->track_w, design_x(9), value);
    lv_obj_set_width(b->fill, (lv_coord_t)g.fill_w);
    lv_obj_set_x(b->knob, (lv_coord_t)g.knob_x);
    lv_label_set_text_fmt(b->label, "%d%%", g.shown);
}

void percent_bar_touch_cb(lv_event_t *e)
{
    PercentBar *b = (PercentBar *)lv_event_get_user_data(e);
    // The flag is tested here as well as by LVGL, so clearing it on the area is enough to make the
    // bar ignore touches.
    if (!b->id || !lv_obj_has_flag(b->area, LV_OBJ_FLAG_CLICKABLE)) return;
    lv_point_t p;
    if (!pointer(&p)) return;
    lv_area_t fill;
    lv_obj_get_coords(b->fill, &fill);
    // The fill starts at the left end of the track and only its width changes, so its x1 serves as
    // the track origin in screen coordinates.
    int v = percent_at(p.x, fill.x1, b->track_w);
    // PRESSING repeats while the finger is down; an unchanged value is not written again.
    if (v != param_get(b->id)) param_set(b->id, (uint16_t)v);
}

void percent_bar_param_cb(uint16_t, uint16_t value, void *ctx) { percent_bar_set((PercentBar *)ctx, value); }
