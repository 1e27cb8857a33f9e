// Strip builders and the controls they carry.
#include "screens/mixing/strips.h"

#include <stdio.h>
#include <string.h>

#include "model/param.h"
#include "screens/mixing/channel_names.h"
#include "screens/mixing/mix_ops.h"
#include "screens/mixing/phantom.h"
#include "screens/mixing/phones_row.h"
#include "screens/mixing/strip_logic.h"
#include "screens/processing/eq_curve.h"
#include "screens/processing/eq_math.h"
#include "ui/bound_controls.h"
#include "ui/encoder_focus.h"
#include "ui/fader.h"
#include "ui/level_meter.h"
#include "ui/screen_logic.h"
#include "ui/screen_manager.h"
#include "ui/ui_look.h"
#include "ui/ui_text.h"
#include "ui/value_controls.h"
#include "ui/value_law.h"

namespace {

// AUX bus whose strip is highlighted, bus 0 at start. The highlight is decided while a strip is
// built, so a change shows only on strips built after it.
int selected_aux;

// Carries a small integer in an event's user data pointer; user_index takes it out again. Nothing
// is allocated, so nothing has to be freed with the widget.
void *ip(intptr_t v) { return (void *)v; }
int user_index(lv_event_t *e) { return (int)(intptr_t)lv_event_get_user_data(e); }

// Null for a row outside the model or a model without a label table, so callers must test the
// result before comparing it.
const char *label_of_row(int row)
{
    const ModelDescriptor *m = model_desc;
    if (row < 0 || row >= m->row_count || !m->row_labels) return nullptr;
    return m->row_labels[row];
}

// Row number of the stereo partner, or -1. Row 0 can be a partner, so test for >= 0 and not for
// nonzero.
int partner_of(int row)
{
    const ModelDescriptor *m = model_desc;
    if (row < 0 || row >= m->row_count || !m->row_partner) return -1;
    return m->row_partner[row];
}

bool label_is_digi(int row)
{
    const char *l = label_of_row(row);
    return l && strcmp(l, "DIGI") == 0;
}

// Address of the left (side 0) or right main bus block; the bus_ offsets of the model are added to
// it.
uint16_t main_block(int side)
{
    const ModelDescriptor *m = model_desc;
    return (uint16_t)(m->main_base + (side ? m->main_r_index : m->main_l_index) * m->bus_stride);
}

// The link flags sit in the word after link_mask_id. The result means something only when
// link_mask_id is not 0, which lr_rule and the AUX strip test first.
uint16_t bus_link_id(void) { return (uint16_t)(model_desc->link_mask_id + 1); }

bool lr_rule(void) { return model_desc->stereo_link && model_desc->link_mask_id != 0; }

lv_coord_t abs_x(lv_obj_t *parent)
{
    // LVGL computes coordinates lazily; without this a parent placed in the same pass could still
    // report its old position.
    lv_obj_update_layout(parent);
    lv_area_t a;
    lv_obj_get_coords(parent, &a);
    return a.x1;
}

/* ---- solo records -------------------------------------------------------- */

enum SoloKind { SOLO_SINGLE, SOLO_PAIR, SOLO_MAIN_RIGHT };

// State of one solo button, allocated by solo_record and passed as context to its event and
// parameter callbacks. The button's delete event frees it, so no callback may outlive the widget.
struct SoloRecord {
    lv_obj_t *obj, *label;
    // A single button and the right main button use the first two, word 1 and word 2 of one block.
    // A pair uses all four: both words of the first row, then both of the second.
    uint16_t ids[4];
    int32_t kind;
    // Read for SOLO_SINGLE only: nonzero writes the same value to both words, zero turns the
    // second one off.
    int32_t pair;
    // Only the right main button fills all three; the other kinds use the first and leave the rest
    // value-initialised.
    ParamSubHandle subs[3];
};

void solo_set_look(SoloRecord *r, bool on) { ui_button_set_look(UiButton{r->obj, r->label}, on ? 5 : 0); }

void solo_first_word_cb(uint16_t, uint16_t value, void *ctx) { solo_set_look((SoloRecord *)ctx, solo_word_on(value)); }

// The right main button lights for its own second word, and also for the first word while left and
// right are linked. It reads the current words itself, so one callback can serve all three
// subscriptions.
void main_right_look(SoloRecord *r)
{
    bool on = solo_word_on(param_get(r->ids[1])) || (main_link_is_set() && solo_word_on(param_get(r->ids[0])));
    solo_set_look(r, on);
}

void main_right_look_cb(uint16_t, uint16_t, void *ctx) { main_right_look((SoloRecord *)ctx); }

// Writes the words only and leaves the button's look to the parameter subscriptions, so a click
// and a change from elsewhere take the same path. Turning on a word of 0x8000 gives 0x84B0,
// turning it off gives 0x8000 again.
void solo_click_cb(lv_event_t *e)
{
    SoloRecord *r = (SoloRecord *)lv_event_get_user_data(e);
    uint16_t a = r->ids[0], b = r->ids[1];
    // main_solo_toggle works out the addresses itself, so the ids of this record serve only the
    // look.
    if (r->kind == SOLO_MAIN_RIGHT) {
        main_solo_toggle();
        return;
    }
    uint16_t va = param_get(a);
    // Taken before the first write, because the pair branch below needs the old state again for
    // its fourth word.
    bool was_on = solo_word_on(va);
    uint16_t na = was_on ? solo_word_clear(va) : solo_word_set(va);
    param_set(a, na);
    if (r->kind == SOLO_SINGLE) {
        // With pair set, word 2 becomes an exact copy of the new word 1, bits 14-15 included;
        // without it, word 2 is cleared and keeps its own flags.
        param_set(b, r->pair ? na : solo_word_clear(param_get(b)));
        return;
    }
    // A stereo pair: the left row solos on word 1, the right row on word 2;
    // the two words between are turned off with their flags kept.
    uint16_t a2 = r->ids[2], b2 = r->ids[3];
    param_set(b, solo_word_clear(param_get(b)));
    param_set(a2, solo_word_clear(param_get(a2)));
    uint16_t vb2 = param_get(b2);
    // Follows the first row's old state and not vb2's own, so both rows end up on or off together
    // even if they differed before the click.
    param_set(b2, was_on ? solo_word_clear(vb2) : solo_word_set(vb2));
}

void solo_delete_cb(lv_event_t *e)
{
    SoloRecord *r = (SoloRecord *)lv_event_get_user_data(e);
    // Unsubscribe before the free: the subscriptions hold r as their context and would otherwise
    // be called with freed memory. Unused handles pass through this loop too.
    for (ParamSubHandle h : r->subs) param_unsubscribe(h);
    lv_mem_free(r);
}

// Makes the record and hooks click and delete. The ids are still 0 on return, so a binder must
// fill them before it subscribes or paints.
SoloRecord *solo_record(UiButton btn, int kind)
{
    // lv_mem_alloc does not clear the memory; the assignment below gives the unused ids and
    // handles a defined value.
    SoloRecord *r = (SoloRecord *)lv_mem_alloc(sizeof(SoloRecord));
    *r = SoloRecord{};
    r->obj = btn.obj;
    r->label = btn.label;
    r->kind = kind;
    lv_obj_add_event_cb(btn.obj, solo_click_cb, LV_EVENT_CLICKED, r);
    lv_obj_add_event_cb(btn.obj, solo_delete_cb, LV_EVENT_DELETE, r);
    return r;
}

// Binders call this last, since it reads ids[0]. The direct call after the subscription paints the
// present state without waiting for a change.
void solo_follow_first(SoloRecord *r)
{
    r->subs[0] = param_subscribe(r->ids[0], solo_first_word_cb, r);
    solo_first_word_cb(r->ids[0], param_get(r->ids[0]), r);
}

/* ---- send slider --------------------------------------------------------- */

struct SendSlider {
    // The record belongs to this slider: touch, encoder and parameter callbacks share it, and the
    // slider's delete event frees it.
    lv_obj_t *slider;
    uint16_t id;
    ParamSubHandle sub;
};

void send_slider_show(SendSlider *s, uint16_t v)
{
    // Setting the value from code sends no LV_EVENT_VALUE_CHANGED, so showing a parameter change
    // does not write it back.
    lv_slider_set_value(s->slider, send_slider_pos(v), LV_ANIM_OFF);
    // Bit 15 of the send word picks the colour: green when set, orange when clear.
    lv_color_t c = ui_color((v & 0x8000) ? 0x52DE41 : 0xFF9A00);
    // Setting a style makes LVGL refresh and redraw the object, so the colours are touched only
    // when bit 15 has really changed and not for each level step.
    if (lv_obj_get_style_bg_color(s->slider, LV_PART_INDICATOR).full != c.full) {
        lv_obj_set_style_bg_color(s->slider, c, LV_PART_INDICATOR);
        lv_obj_set_style_bg_color(s->slider, c, LV_PART_MAIN);
    }
}

void send_param_cb(uint16_t, uint16_t value, void *ctx) { send_slider_show((SendSlider *)ctx, value); }

void send_changed_cb(lv_event_t *e)
{
    SendSlider *s = (SendSlider *)lv_event_get_user_data(e);
    uint16_t level = send_slider_level(lv_slider_get_value(s->slider));
    // The word is read again here, so a drag changes the low 14 bits and keeps the flags as they
    // are at that moment.
    param_set(s->id, level_keep_flags(param_get(s->id), level));
}

void send_pressed_cb(lv_event_t *e)
{
    SendSlider *s = (SendSlider *)lv_event_get_user_data(e);
    // Hands the encoder the same record and step function as the registration in
    // send_slider_create, so turning after a touch moves this send.
    encoder_focus_on_touch(s->slider, s->id, send_slider_step_cb, s);
}

void send_delete_cb(lv_event_t *e)
{
    SendSlider *s = (SendSlider *)lv_event_get_user_data(e);
    // Has to come before the free, because the subscription's context is s.
    param_unsubscribe(s->sub);
    lv_mem_free(s);
}

/* ---- pieces ------------------------------------------------------------- */

UiButton mute_button(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, FontSizeIndex font, uint16_t id)
{
    UiButton b = ui_make_button(parent, x, y, w, h, "M", font);
    toggle_button_bind(b, id, 2, true);
    return b;
}

UiButton name_button(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, const char *name, NameSlot slot,
                     const char *def, lv_event_cb_t click, int index)
{
    UiButton b = ui_make_button(parent, x, y, w, h, "", 3);
    lv_label_set_text(b.label, name);
    lv_label_set_long_mode(b.label, LV_LABEL_LONG_DOT);
    // Dotted shortening needs a fixed width. Four pixels stay free on each side, except on a
    // button too narrow to spare them, where the width would drop to zero or below.
    lv_obj_set_width(b.label, w > 8 ? w - 8 : w);
    lv_obj_set_style_text_align(b.label, LV_TEXT_ALIGN_CENTER, 0);
    lv_obj_center(b.label);
    rename_on_long_press(b.obj, slot, def);
    channel_color_bind(b.obj, slot, 0);
    // A null click leaves the name without a page to open, while long press still renames it; the
    // FX strip uses this.
    if (click) lv_obj_add_event_cb(b.obj, click, LV_EVENT_CLICKED, ip(index));
    return b;
}

// The mini EQ of a strip (pixels; the thumbnail takes design units).
lv_obj_t *eq_area(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, EqTargetCode code)
{
    int32_t hr = lv_disp_get_hor_res(nullptr), vr = lv_disp_get_ver_res(nullptr);
    // Callers pass whatever height is left between the buttons and the bottom controls, which can
    // be tiny or negative on a low strip.
    if (h < 4) h = 4;
    // Pixels to design units, rounded up. Size is the difference of the two converted edges and
    // not a converted width, so the right and bottom edges follow the same rounding as a neighbour
    // starting there.
    int32_t dx = (x * DESIGN_W + hr - 1) / hr, dy = (y * DESIGN_H + vr - 1) / vr;
    int32_t dw = ((x + w) * DESIGN_W + hr - 1) / hr - dx, dh = ((y + h) * DESIGN_H + vr - 1) / vr - dy;
    return eq_thumb_create(parent, dx, dy, dw, dh, code);
}

lv_obj_t *level_box(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, uint16_t id)
{
    return level_label_bind(parent, x, y, w, id);
}

// The common frame of input, AUX and FX strips.
struct StripFrame {
    int32_t s;       // meter column width
    bool wide;
    int32_t H;       // fader height
    int32_t cx, cw;  // controls column
    int32_t y0, y1;  // controls from y0 to y1
};

// Divides a strip into meter column and controls with a 7-pixel margin around and 4 pixels between
// them. A strip 200 by 400 with s = 50 gets controls 132 wide from x + 61, and a height of 386
// from y + 7 to y + 393.
StripFrame strip_frame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t s, bool wide)
{
    StripFrame f;
    f.s = s;
    f.wide = wide;
    f.H = h - 14;
    f.cx = x + s + 11;
    f.cw = w - s - 18;
    f.y0 = y + 7;
    f.y1 = y + 7 + f.H;
    return f;
}

// The strip's fader from the meter column's track start to the controls.
void strip_fader(lv_obj_t *parent, const StripFrame &f, int32_t track_x, uint16_t id, StripId sid)
{
    // The right end, cx - 4, is the right edge of the meter column. With the track start that
    // strip_meter_scale returns, the width is therefore 25, 36 or 39 pixels.
    int32_t fw = f.cx - 4 - track_x;
    if (fw < 24) fw = 24;
    FaderState *fs = fader_create(parent, track_x, f.y0, fw, f.H, 0, id, panel_fader_slot(sid));
    // The meter column beside it carries the strip's dB scale; a second
    // scale of the fader's own would print over it.
    fs->mark_count = 0;
}

// The meters at the right edge A of a meter column, G high from y + 4.
void meter_pair(lv_obj_t *parent, int32_t A, int32_t y, int32_t G, int32_t source1, int32_t source2, bool wide)
{
    // A negative second source means a single meter. In each of the four layouts the last bar ends
    // one pixel before A, and two bars have one pixel between them.
    bool two = source2 >= 0;
    if (wide) {
        if (two) {
            level_meter_create(parent, A - 10, y + 4, 4, G, source1);
            level_meter_create(parent, A - 5, y + 4, 4, G, source2);
        } else {
            level_meter_create(parent, A - 7, y + 4, 6, G, source1);
        }
    } else {
        level_meter_create(parent, A - 6, y + 4, two ? 2 : 5, G, source1);
        if (two) level_meter_create(parent, A - 3, y + 4, 2, G, source2);
    }
}

}  // namespace

/* ---- selection ------------------------------------------------------------ */

int selected_aux_get(void) { return selected_aux; }
void selected_aux_set(int bus) { selected_aux = bus; }

void input_strip_click_cb(lv_event_t *e)
{
    // Select first, then show: the strips read the selection while they are built. The same order
    // holds in the FX and AUX click handlers.
    selected_channel_set(user_index(e));
    screen_show(screen_get_kind(), -1);
}

void input_name_click_cb(lv_event_t *e)
{
    // The input name selects its row as well as opening its page; the FX and AUX names pass only
    // their index to the page and leave the selection alone.
    int row = user_index(e);
    selected_channel_set(row);
    screen_show(SCREEN_INPUT, row);
}

void fx_strip_click_cb(lv_event_t *e)
{
    selected_fx_set(user_index(e));
    screen_show(screen_get_kind(), -1);
}

void fx_name_click_cb(lv_event_t *e) { screen_show(SCREEN_EFFECT, user_index(e)); }

void aux_strip_click_cb(lv_event_t *e)
{
    selected_aux = user_index(e);
    screen_show(screen_get_kind(), -1);
}

void aux_name_click_cb(lv_event_t *e) { screen_show(SCREEN_OUTPUT, user_index(e)); }

void strip_level_text_cb(uint16_t, uint16_t value, void *label)
{
    char buf[24];
    // Bits 14-15 are flags and would be read as a huge level, so they are masked off before
    // formatting.
    format_level_db(buf, sizeof buf, (uint16_t)(value & 0x3FFF));
    lv_label_set_text((lv_obj_t *)label, buf);
}

/* ---- solo binders --------------------------------------------------------- */

void solo_button_bind(UiButton btn, uint16_t a, uint16_t b, int pair)
{
    SoloRecord *r = solo_record(btn, SOLO_SINGLE);
    r->ids[0] = a;
    r->ids[1] = b;
    r->pair = pair;
    // The ids and pair must be in place by now, since this subscribes to ids[0] and reads it.
    solo_follow_first(r);
}

// a and b are words 1 and 2 of the first row, a2 and b2 those of the second. The lamp follows a
// alone; b2 is brought into step by the next click.
void solo_button_bind_pair(UiButton btn, uint16_t a, uint16_t b, uint16_t a2, uint16_t b2)
{
    SoloRecord *r = solo_record(btn, SOLO_PAIR);
    r->ids[0] = a;
    r->ids[1] = b;
    r->ids[2] = a2;
    r->ids[3] = b2;
    solo_follow_first(r);
}

// Takes channel block addresses, not row numbers. lower must be the first row of the pair, because
// that one solos on word 1 and higher on word 2.
void solo_button_bind_rows(UiButton btn, uint16_t lower, uint16_t higher)
{
    const ModelDescriptor *m = model_desc;
    solo_button_bind_pair(btn, (uint16_t)(lower + m->ch_solo), (uint16_t)(lower + m->ch_solo2),
                          (uint16_t)(higher + m->ch_solo), (uint16_t)(higher + m->ch_solo2));
}

// The right main side solos on word 2 of its block. The new state comes from word 2 alone, and
// word 1 is turned off in either case.
void main_solo_toggle(void)
{
    const ModelDescriptor *m = model_desc;
    uint16_t r = main_block(1);
    uint16_t w1 = (uint16_t)(r + m->bus_solo), w2 = (uint16_t)(r + m->bus_solo2);
    uint16_t v2 = param_get(w2);
    param_set(w2, solo_word_on(v2) ? solo_word_clear(v2) : solo_word_set(v2));
    param_set(w1, solo_word_clear(param_get(w1)));
}

// Use only where lr_rule holds, as main_strip_build does, because it subscribes to the bus link
// word.
void main_solo_button_bind(UiButton btn)
{
    const ModelDescriptor *m = model_desc;
    SoloRecord *r = solo_record(btn, SOLO_MAIN_RIGHT);
    uint16_t rb = main_block(1);
    r->ids[0] = (uint16_t)(rb + m->bus_solo);
    r->ids[1] = (uint16_t)(rb + m->bus_solo2);
    r->subs[0] = param_subscribe(r->ids[0], main_right_look_cb, r);
    r->subs[1] = param_subscribe(r->ids[1], main_right_look_cb, r);
    // Linking or unlinking can change the lamp while both solo words stay the same, so the link
    // word is followed too.
    r->subs[2] = param_subscribe(bus_link_id(), main_right_look_cb, r);
    main_right_look(r);
}

/* ---- send slider ---------------------------------------------------------- */

lv_obj_t *send_slider_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t send_id)
{
    lv_obj_t *sl = lv_slider_create(parent);
    lv_obj_set_pos(sl, x, y);
    lv_obj_set_size(sl, w, h);
    // Must match the 0..1000 range that send_slider_pos and send_slider_level convert to and from.
    lv_slider_set_range(sl, 0, 1000);
    // The slider can be thin; this lets a touch up to 6 pixels outside it still count.
    lv_obj_set_ext_click_area(sl, 6);
    lv_obj_set_style_bg_color(sl, ui_color(0xFF9A00), LV_PART_MAIN);
    // 51 of 255 is 20 percent, so the track shows as a faint version of the indicator's colour.
    lv_obj_set_style_bg_opa(sl, 51, LV_PART_MAIN);
    ui_set_border_if_colored(sl, 1, 0xD6DBDE, 76);
    lv_obj_set_style_radius(sl, LV_RADIUS_CIRCLE, LV_PART_MAIN);
    lv_obj_set_style_bg_color(sl, ui_color(0xFF9A00), LV_PART_INDICATOR);
    lv_obj_set_style_bg_opa(sl, LV_OPA_COVER, LV_PART_INDICATOR);
    lv_obj_set_style_radius(sl, LV_RADIUS_CIRCLE, LV_PART_INDICATOR);
    lv_obj_set_style_bg_color(sl, lv_color_hex(0xFFFFFF), LV_PART_KNOB);
    lv_obj_set_style_bg_opa(sl, LV_OPA_COVER, LV_PART_KNOB);
    lv_obj_set_style_radius(sl, LV_RADIUS_CIRCLE, LV_PART_KNOB);
    lv_obj_set_style_pad_all(sl, 3, LV_PART_KNOB);

    // Not cleared, unlike the solo record: the three fields are all assigned in the next lines,
    // before a callback is hooked to a slider event.
    SendSlider *s = (SendSlider *)lv_mem_alloc(sizeof(SendSlider));
    s->slider = sl;
    s->id = send_id;
    s->sub = param_subscribe(send_id, send_param_cb, s);
    lv_obj_add_event_cb(sl, send_delete_cb, LV_EVENT_DELETE, s);
    lv_obj_add_event_cb(sl, send_changed_cb, LV_EVENT_VALUE_CHANGED, s);
    lv_obj_add_event_cb(sl, send_pressed_cb, LV_EVENT_PRESSED, s);
    // Shows the present word at once; the orange set above is only a start value, and a word with
    // bit 15 set turns green here.
    send_slider_show(s, param_get(send_id));
    encoder_target_register(sl, send_id, send_slider_step_cb, s);
    return sl;
}

// One encoder step: returns 1 when the word was written and 0 when the step changes nothing, for
// example at the end of the travel.
int send_slider_step_cb(void *ctx, int direction)
{
    SendSlider *s = (SendSlider *)ctx;
    // The step size depends on the width in pixels. Before a layout the width could still be 0,
    // which send_slider_step would treat as 100.
    lv_obj_update_layout(s->slider);
    int32_t v = send_slider_step(param_get(s->id), lv_obj_get_width(s->slider), direction);
    // Only the "nothing changes" result is negative; a real word is at most 0xFFFF and fits
    // int32_t.
    if (v < 0) return 0;
    param_set(s->id, (uint16_t)v);
    return 1;
}

/* ---- meter scale ---------------------------------------------------------- */

int32_t strip_meter_scale(lv_obj_t *parent, int32_t x, int32_t y, int32_t width, int32_t height, int32_t source1,
                          int32_t source2, bool wide)
{
    // Twelve of the scale's thirteen points; the lowest, -60, gets no mark. The values and the
    // texts below must stay in the same order.
    static const int db[12] = {14, 10, 7, 4, 2, 0, -2, -4, -7, -10, -20, -30};
    static const char *const text[12] = {"14", "10", "7", "4", "2", "0", "-2", "-4", "-7", "-10", "-20", "-30"};
    // A is the column's right edge, from which meters, ticks and labels are all placed leftwards.
    // G is the length of the scale, the same for the meters and the ticks, so the marks line up
    // with the bars.
    int32_t A = x + width, G = height - 14;
    bool two = source2 >= 0;
    meter_pair(parent, A, y, G, source1, source2, wide);
    // This is the x where the fader's track starts; the labels end 6 pixels to its left and the
    // ticks lie to its right.
    int32_t ret = wide ? (two ? A - 39 : A - 36) : A - 25;
    int32_t tick_x = wide ? (two ? A - 16 : A - 13) : A - 10;
    int32_t tick_w = wide ? 4 : 3, label_w = wide ? 28 : 20;
    FontSizeIndex font = wide ? 1 : 0;
    for (int i = 0; i < 12; i++) {
        int32_t u = meter_scale_offset(db[i], G);
        // The bars cover y + 4 to y + G + 3, so an offset of 0 would put the tick one row below
        // them and is moved up. With G = 372, 0 dB has offset 217 and lands at y + 159.
        int32_t ty = u == 0 ? y + G + 3 : y + G + 4 - u;
        lv_obj_t *t = ui_make_box(parent, tick_x, ty, tick_w, 1);
        ui_set_bg_color(t, 0xB3B9C0, LV_OPA_COVER);
        lv_obj_t *l = ui_make_label(parent, ret - 6 - label_w, ty - (wide ? 7 : 6), label_w, "", font, 0xF5F7F9,
                                    UI_ALIGN_RIGHT);
        lv_label_set_text(l, text[i]);
    }
    return ret;
}

/* ---- EQ thumbnail --------------------------------------------------------- */

namespace {

struct ThumbBinding {
    // Only the first n handles are set; the rest is uninitialised memory, so the delete callback
    // must stop at n.
    ParamSubHandle h[48];
    int n;
};

void thumb_binding_delete_cb(lv_event_t *e)
{
    ThumbBinding *t = (ThumbBinding *)lv_event_get_user_data(e);
    for (int i = 0; i < t->n; i++) param_unsubscribe(t->h[i]);
    lv_mem_free(t);
}

// The EQ target code of a detail thumbnail's (kind, index).
EqTargetCode thumb_code(int kind, int index)
{
    const ModelDescriptor *m = model_desc;
    if (kind == EQ_DETAIL_FX) return eq_code_fx(index);
    // Any kind but FX and bus already carries its target code as the index.
    if (kind != EQ_DETAIL_BUS) return index;
    // For a bus, index is a block address. The two main blocks are compared first, since they have
    // codes of their own and must not reach the division below.
    if (index == main_block(0)) return eq_code_bus(EQ_BUS_MAIN_L);
    if (index == main_block(1)) return eq_code_bus(EQ_BUS_MAIN_L + 1);
    // Address back to bus number: with a base of 1000 and a stride of 100, 1200 gives bus 2. The
    // fallback to 1 avoids dividing by zero.
    return eq_code_bus((index - param_bus_base(0)) / (m->bus_stride ? m->bus_stride : 1));
}

}  // namespace

// Makes an existing object draw the EQ curve and redraw when one of the curve's parameters
// changes. The handles are released with the object, as the subscriptions point to it.
void eq_thumb_bind(lv_obj_t *obj, int kind, int index)
{
    lv_obj_add_event_cb(obj, eq_thumb_detail_draw_cb, LV_EVENT_DRAW_MAIN, eq_thumb_detail_data(kind, index));
    ThumbBinding *t = (ThumbBinding *)lv_mem_alloc(sizeof(ThumbBinding));
    // The 48 is the size of h and has to change with it; n records how many handles were stored.
    t->n = eq_subscribe_code_keep(thumb_code(kind, index), eq_thumb_invalidate_cb, obj, t->h, 48);
    lv_obj_add_event_cb(obj, thumb_binding_delete_cb, LV_EVENT_DELETE, t);
}

/* ---- input strip ---------------------------------------------------------- */

void input_strip_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int row)
{
    const ModelDescriptor *m = model_desc;
    uint16_t B = chan_block_base(row);
    int p = partner_of(row);
    uint16_t P = p >= 0 ? chan_block_base(p) : 0;
    int sel_row = selected_channel_get();
    // At most one kind is highlighted: while an FX is selected no input is. A linked channel
    // lights with its neighbour, row ^ 1, so 4 and 5 light together.
    bool selected = selected_fx_get() < 0 &&
                    (sel_row == row || (sel_row == (row ^ 1) && param_is_linked_channel(B, nullptr, nullptr)));
    // Created before the other widgets because LVGL draws later siblings on top and offers them
    // the touch first.
    strip_panel_create(parent, x, y, w, h, selected, input_strip_click_cb, row);

    // Ties each control word of this row to the same word of the partner: mute, pan, level, sends
    // and main assigns. Solo is left out, as the two rows solo on different words and the pair
    // binder writes them itself.
    if (p >= 0) {
        param_mirror_add((uint16_t)(B + m->ch_mute), (uint16_t)(P + m->ch_mute));
        param_mirror_add((uint16_t)(B + m->ch_pan), (uint16_t)(P + m->ch_pan));
        param_mirror_add((uint16_t)(B + m->ch_level), (uint16_t)(P + m->ch_level));
        for (int a = 0; a < m->aux_count; a++)
            param_mirror_add((uint16_t)(B + m->ch_aux_send + a), (uint16_t)(P + m->ch_aux_send + a));
        for (int f = 0; f < m->fx_count; f++)
            param_mirror_add((uint16_t)(B + m->ch_fx_send + f), (uint16_t)(P + m->ch_fx_send + f));
        param_mirror_add((uint16_t)(B + m->ch_main_l), (uint16_t)(P + m->ch_main_l));
        param_mirror_add((uint16_t)(B + m->ch_main_r), (uint16_t)(P + m->ch_main_r));
    }

    bool wide;
    int32_t s = strip_meter_width(w, &wide);
    StripFrame f = strip_frame(x, y, w, h, s, wide);
    // The partner's row is the second meter, so one strip shows both sides. The returned track
    // start is needed by the fader, so the scale has to be built first.
    int32_t track = strip_meter_scale(parent, x + 7, f.y0, s, f.H, row, p >= 0 ? p : -1, wide);
    strip_fader(parent, f, track, (uint16_t)(B + m->ch_level), strip_id(STRIP_CHANNEL, row));

    char name[40], def[24];
    channel_default_name(def, row);
    channel_display_name(row, name, sizeof name);
    // Name and button heights scale with the fader height: 386 pixels give 57 and 46.
    int32_t nh = f.H * 15 / 100, bh = f.H * 12 / 100;
    int32_t cy = f.y0;
    name_button(parent, f.cx, cy, f.cw, nh, name, name_slot_of_channel(row), def, input_name_click_cb, row);
    cy += nh + 6;

    FontSizeIndex bf = f.cw >= 80 ? 3 : 2;
    // A row without a partner has gain, gate and compressor lamps and phantom power. A stereo
    // strip drops all but the compressor lamp, which also leaves more height for the EQ.
    if (p < 0) {
        lv_obj_t *g = ui_make_label(parent, f.cx, cy, f.cw - 22, "", f.cw >= 80 ? 1 : 0, 0xF5F7F9, UI_ALIGN_LEFT);
        lv_label_set_text(g, "GAIN\n0.0dB");
        // The label's binding holds the subscription handle. No update function goes into the
        // binding itself; gain_label_update_cb is subscribed separately and called once below for
        // the first text.
        param_binding_attach(g, nullptr, (uint16_t)(B + m->ch_gain), nullptr)->sub =
            param_subscribe((uint16_t)(B + m->ch_gain), gain_label_update_cb, g);
        gain_label_update_cb((uint16_t)(B + m->ch_gain), param_get((uint16_t)(B + m->ch_gain)), g);
        ui_make_label(parent, f.cx + f.cw - 34, cy, 14, "G", 0, 0xB3B9C0, UI_ALIGN_CENTER);
        param_indicator_create(parent, f.cx + f.cw - 18, cy + 3, 0x18F700, (uint16_t)(B + CH_GATE_ON));
        ui_make_label(parent, f.cx + f.cw - 34, cy + 14, 14, "C", 0, 0xB3B9C0, UI_ALIGN_CENTER);
        param_indicator_create(parent, f.cx + f.cw - 18, cy + 17, 0xD60800, (uint16_t)(B + m->ch_proc - 13));
        cy += 30;
        // Three buttons with two 2-pixel gaps. The division rounds down and the last button takes
        // the rest: a width of 132 gives 42, 42 and 44.
        int32_t third = (f.cw - 4) / 3;
        UiButton ph = ui_make_button(parent, f.cx, cy, third, bh, "48v", 3);
        // Picks a font that fits the text into the button less 4 pixels, starting from size 3.
        lv_obj_set_style_text_font(ph.label, font_for_size(font_fit_size("48v", third - 4, 3)), 0);
        phantom_button_bind(ph, (uint16_t)(B + m->ch_phantom));
        mute_button(parent, f.cx + third + 2, cy, third, bh, bf, (uint16_t)(B + m->ch_mute));
        UiButton so = ui_make_button(parent, f.cx + 2 * third + 4, cy, f.cw - 2 * third - 4, bh, "S", bf);
        solo_button_bind(so, (uint16_t)(B + m->ch_solo), (uint16_t)(B + m->ch_solo2), 1);
    } else {
        ui_make_label(parent, f.cx + f.cw - 34, cy, 14, "C", 0, 0xB3B9C0, UI_ALIGN_CENTER);
        param_indicator_create(parent, f.cx + f.cw - 18, cy + 3, 0xD60800, (uint16_t)(B + m->ch_proc - 13));
        cy += 18;
        int32_t half = (f.cw - 2) / 2;
        mute_button(parent, f.cx, cy, half, bh, bf, (uint16_t)(B + m->ch_mute));
        UiButton so = ui_make_button(parent, f.cx + half + 2, cy, f.cw - half - 2, bh, "S", bf);
        // Addressed by position in the pair and not as own row and partner, so the words keep
        // their roles whichever of the two rows this strip was built for.
        uint16_t lo = chan_pair_first_base(row), hi = chan_pair_second_base(row);
        solo_button_bind_pair(so, (uint16_t)(lo + m->ch_solo), (uint16_t)(lo + m->ch_solo2),
                              (uint16_t)(hi + m->ch_solo), (uint16_t)(hi + m->ch_solo2));
    }
    cy += bh + 6;
    // Level and pan are placed upwards from the bottom and the EQ gets what remains. In a mono
    // strip 400 high they sit at y + 355 and y + 325, and the EQ, starting at y + 152, is 169
    // high.
    int32_t level_y = f.y1 - 38, pan_y = level_y - 30;
    eq_area(parent, f.cx, cy, f.cw, pan_y - 4 - cy, row);
    ui_make_label(parent, f.cx, pan_y + 5, 12, "L", 1, 0xF5F7F9, UI_ALIGN_CENTER);
    ui_make_label(parent, f.cx + f.cw - 12, pan_y + 5, 12, "R", 1, 0xF5F7F9, UI_ALIGN_CENTER);
    // The slider is also told its track position in screen coordinates, which differ from its own
    // x when the parent does not start at 0.
    lv_coord_t ox = abs_x(parent);
    pan_slider_create_std(parent, f.cx + 16, pan_y, f.cw - 32, (uint16_t)(B + m->ch_pan), ox + f.cx + 16, f.cw - 32);
    level_box(parent, f.cx, level_y, f.cw, (uint16_t)(B + m->ch_level));
}

/* ---- AUX strip ------------------------------------------------------------ */

void aux_strip_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int bus)
{
    const ModelDescriptor *m = model_desc;
    uint16_t B = param_bus_base(bus);
    // One link bit serves two buses, so buses 4 and 5 share bit 2. The test on bus ^ 1 keeps a
    // last bus without a neighbour unlinked.
    bool linked = m->stereo_link && m->link_mask_id != 0 && (bus ^ 1) < m->aux_count &&
                  (param_get(bus_link_id()) & (1u << (bus / 2))) != 0;
    bool selected = selected_aux == bus || (linked && selected_aux == (bus ^ 1));
    strip_panel_create(parent, x, y, w, h, selected, aux_strip_click_cb, bus);

    bool wide;
    int32_t s = aux_meter_width(w, m->aux_balance_flag != 0, &wide);
    StripFrame f = strip_frame(x, y, w, h, s, wide);
    // Meter sources are counted from the end of the label table: the last two are main left and
    // right, and the AUX ones come just before. With 30 labels and 8 AUX buses, bus 0 is 2020.
    int32_t src = 2000 + m->meter_label_count - 2 - m->aux_count + bus;
    int32_t track = strip_meter_scale(parent, x + 7, f.y0, s, f.H, src, -1, wide);
    strip_fader(parent, f, track, (uint16_t)(B + m->bus_level), strip_id(STRIP_AUX, bus));

    char name[40], def[16];
    snprintf(def, sizeof def, "AUX%d", bus + 1);
    aux_display_name(bus, name, sizeof name);
    int32_t nh = f.H * 15 / 100, bh = f.H * 12 / 100;
    int32_t cy = f.y0;
    name_button(parent, f.cx, cy, f.cw, nh, name, name_slot_of_aux(bus), def, aux_name_click_cb, bus);
    cy += nh + 6;
    ui_make_label(parent, f.cx, cy, f.cw - 20, "COMP", 1, 0xF5F7F9, UI_ALIGN_LEFT);
    lv_obj_t *mark = ui_make_box(parent, f.cx + f.cw - 18, cy + 3, 14, 10);
    lv_obj_set_style_radius(mark, 3, 0);
    ui_set_bg_color(mark, 0xD60800, LV_OPA_COVER);
    cy += 20;
    FontSizeIndex bf = f.cw >= 80 ? 3 : 2;
    int32_t half = (f.cw - 2) / 2;
    mute_button(parent, f.cx, cy, half, bh, bf, (uint16_t)(B + m->bus_mute));
    UiButton so = ui_make_button(parent, f.cx + half + 2, cy, f.cw - half - 2, bh, "S", bf);
    solo_button_bind(so, (uint16_t)(B + m->bus_solo), (uint16_t)(B + m->bus_solo2), 1);
    cy += bh + 6;

    int32_t level_y = f.y1 - 38;
    // A linked pair gets a balance slider, which takes 30 pixels from the EQ. Its word belongs to
    // the pair, so both strips show and write the same one.
    if (linked) {
        int32_t bal_y = level_y - 30;
        eq_area(parent, f.cx, cy, f.cw, bal_y - 4 - cy, eq_code_bus(bus));
        // Scales the slider area with the column: a width of 132 gives 108, and after the inset of
        // 4 on each side a slider of 100 pixels, clear of the L and R labels.
        int32_t bw = f.cw * 108 / 132;
        int32_t bx = f.cx + (f.cw - bw) / 2;
        ui_make_label(parent, f.cx, bal_y + 5, 12, "L", 1, 0xF5F7F9, UI_ALIGN_CENTER);
        ui_make_label(parent, f.cx + f.cw - 12, bal_y + 5, 12, "R", 1, 0xF5F7F9, UI_ALIGN_CENTER);
        lv_coord_t ox = abs_x(parent);
        pan_slider_create_std(parent, bx + 4, bal_y, bw - 8, (uint16_t)(m->bus_balance_base + bus / 2), ox + bx + 4,
                              bw - 8);
    } else {
        eq_area(parent, f.cx, cy, f.cw, level_y - 6 - cy, eq_code_bus(bus));
    }
    if (m->aux_balance_flag) {
        int32_t lw = f.cw * 9 / 10;
        level_box(parent, f.cx + (f.cw - lw) / 2, level_y, lw, (uint16_t)(B + m->bus_level));
    } else {
        level_box(parent, f.cx + 12, level_y, f.cw - 24, (uint16_t)(B + m->bus_level));
    }
}

/* ---- FX strip ------------------------------------------------------------- */

void fx_strip_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int fx)
{
    const ModelDescriptor *m = model_desc;
    strip_panel_create(parent, x, y, w, h, selected_fx_get() == fx, fx_strip_click_cb, fx);
    // A model without FX blocks has no addresses to bind, so the strip stays an empty panel that
    // can still be clicked.
    if (m->fx_stride == 0) return;
    uint16_t B = (uint16_t)(m->fx_base + fx * m->fx_stride);

    bool wide;
    int32_t s = strip_meter_width(w, &wide);
    StripFrame f = strip_frame(x, y, w, h, s, wide);
    // FX meters precede the AUX ones in the label table: with 30 labels, 8 AUX buses and 4 FX, the
    // first FX has index 16.
    int i = m->meter_label_count - 2 - m->aux_count - m->fx_count + fx;
    // By default both bars show the same source. If the label names a parameter word with byte_sel
    // 0, the second bar reads that word through its own source; i is checked first because it
    // indexes the table.
    int32_t src2 = 2000 + i;
    if (i >= 0 && i < m->meter_label_count && m->meter_labels[i].word != 0 && m->meter_labels[i].byte_sel == 0)
        src2 = meter_source_param_byte(m->meter_labels[i].word, true);
    int32_t track = strip_meter_scale(parent, x + 7, f.y0, s, f.H, 2000 + i, src2, wide);
    strip_fader(parent, f, track, (uint16_t)(B + m->fx_level), strip_id(STRIP_FX, fx));

    char name[40], def[16];
    snprintf(def, sizeof def, "FX%d", fx + 1);
    fx_display_name(fx, name, sizeof name);
    int32_t nh = f.H * 15 / 100, bh = f.H * 12 / 100;
    int32_t cy = f.y0;
    // The effect page opens only on models with an effect engine; the other models get a name that
    // can just be renamed.
    name_button(parent, f.cx, cy, f.cw, nh, name, name_slot_of_fx(fx), def,
                m->fx_engine_base ? fx_name_click_cb : nullptr, fx);
    cy += nh + 6;
    FontSizeIndex bf = f.cw >= 80 ? 3 : 2;
    int32_t half = (f.cw - 2) / 2;
    mute_button(parent, f.cx, cy, half, bh, bf, (uint16_t)(B + m->fx_mute));
    UiButton so = ui_make_button(parent, f.cx + half + 2, cy, f.cw - half - 2, bh, "S", bf);
    solo_button_bind(so, (uint16_t)(B + m->fx_solo), (uint16_t)(B + m->fx_solo2), 1);
    cy += bh + 6;
    int32_t level_y = f.y1 - 38;
    // FX from fx_eq_limit on have no EQ target; the area is still created so the layout stays the
    // same.
    eq_area(parent, f.cx, cy, f.cw, level_y - 6 - cy, fx < m->fx_eq_limit ? eq_code_fx(fx) : EQ_CODE_NONE);
    level_box(parent, f.cx, level_y, f.cw, (uint16_t)(B + m->fx_level));
}

/* ---- DCA strip ------------------------------------------------------------ */

lv_obj_t *dca_strip_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int dca)
{
    const ModelDescriptor *m = model_desc;
    lv_obj_t *bg = ui_make_box(parent, x, y, w, h);
    lv_obj_set_style_bg_color(bg, ui_c565(0x1904), 0);
    lv_obj_set_style_bg_opa(bg, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(bg, 10, 0);

    lv_obj_t *bar = ui_make_box(parent, x + 10, y + 6, w - 20, 4);
    lv_obj_set_style_radius(bar, 2, 0);
    lv_obj_set_style_bg_color(bar, ui_c565(0x4A6A), 0);
    lv_obj_set_style_bg_opa(bar, LV_OPA_COVER, 0);
    channel_color_bind(bar, name_slot_of_dca(dca), 2);

    char name[40], def[16];
    snprintf(def, sizeof def, "DCA%d", dca + 1);
    dca_display_name(dca, name, sizeof name);
    lv_obj_t *nl = ui_make_boxed_label(parent, x + 6, y + 14, w - 12, "", 4, 0xFFFFFF, 2);
    lv_label_set_text(nl, name);
    // The rename press goes on the box around the label and not on the label, so the whole name
    // field reacts.
    lv_obj_t *box = lv_obj_get_parent(nl);
    rename_on_long_press(box, name_slot_of_dca(dca), def);

    UiButton edit = ui_make_button(parent, x + 9, y + 47, w - 18, 48, "EDIT", 4);
    // Without DCA blocks there is nothing to bind: a plain OFF button stands in for the switch,
    // and fader and level box are left out.
    if (m->dca_stride == 0) {
        ui_make_button(parent, x + 9, y + 103, w - 18, 48, "OFF", 4);
        return edit.obj;
    }
    dca_onoff_button_create(parent, x + 9, y + 103, w - 18, 48, dca);
    uint16_t level = (uint16_t)(m->dca_base + dca * m->dca_stride + m->dca_level);
    // The height of h - 211 ends the fader at y + h - 52, 6 pixels above the level box.
    fader_create(parent, x + 6, y + 159, w - 12, h - 211, 2, level, panel_fader_slot(strip_id(STRIP_DCA, dca)));
    level_box(parent, x + 17, y + h - 46, w - 34, level);
    return edit.obj;
}

/* ---- main strip ----------------------------------------------------------- */

namespace {

void main_title_click_cb(lv_event_t *) { screen_show(SCREEN_OUTPUT, OUTPUT_ROW_MAIN_L); }

void link_lr_click_cb(lv_event_t *) { main_link_copy(); }

lv_obj_t *main_level_box(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, uint16_t id, FontSizeIndex font)
{
    lv_obj_t *box = ui_make_box(parent, x, y, w, 38);
    ui_set_bg_color(box, 0x5A5D5A, LV_OPA_COVER);
    lv_obj_set_style_radius(box, 4, 0);
    // The label's own height is one text line, so it is moved down by half the free space of the
    // 38-pixel box.
    lv_obj_t *l = ui_make_label(box, 0, (38 - lv_font_get_line_height(font_for_size(font))) / 2, w, "", font,
                                0xFFFFFF, UI_ALIGN_CENTER);
    param_binding_attach(l, nullptr, id, nullptr)->sub = param_subscribe(id, strip_level_text_cb, l);
    strip_level_text_cb(id, param_get(id), l);
    return l;
}

}  // namespace

void main_strip_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h)
{
    const ModelDescriptor *m = model_desc;
    uint16_t L = main_block(0), R = main_block(1);

    lv_obj_t *top = ui_make_box(parent, x, y, w, 48);
    lv_obj_set_style_bg_color(top, ui_c565(0x1904), 0);
    lv_obj_set_style_bg_opa(top, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(top, 10, 0);
    // The headphone row must come after its background box, or the box would cover it.
    phones_level_row_build(parent, x + 8, y + 2, w - 16, 2);

    lv_obj_t *low = ui_make_box(parent, x, y + 52, w, h - 52);
    lv_obj_set_style_bg_color(low, ui_c565(0x1904), 0);
    lv_obj_set_style_bg_opa(low, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(low, 10, 0);

    ui_make_label(parent, x, y + 66, w, "MAIN", 4, 0xFFFFFF, UI_ALIGN_CENTER);
    // A transparent box over the title. It is larger than the text and created after it, so it
    // receives the touch for the whole title area.
    lv_obj_t *hit = ui_make_box(parent, x, y + 58, w, 36);
    lv_obj_set_style_bg_opa(hit, LV_OPA_TRANSP, 0);
    lv_obj_add_flag(hit, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(hit, main_title_click_cb, LV_EVENT_CLICKED, nullptr);

    int32_t c = w >= 170 ? 40 : 34;
    bool wide = w >= 170;
    int32_t level_y = y + h - 46;

    // One fader, mute and solo for both sides. The controls are bound to the left block and
    // mirrored to the right; solo writes both blocks directly.
    if (m->mono_main) {
        param_mirror_add((uint16_t)(L + m->bus_mute), (uint16_t)(R + m->bus_mute));
        param_mirror_add((uint16_t)(L + m->bus_level), (uint16_t)(R + m->bus_level));
        // Leaves 6 pixels at each edge and 10 between fader and meter column: a width of 170 gives
        // c = 40 and a fader of 108.
        int32_t bw = w - c - 22;
        int32_t by = y + 102;
        mute_button(parent, x + 6, by, bw, 48, 4, (uint16_t)(L + m->bus_mute));
        UiButton so = ui_make_button(parent, x + 6, by + 56, bw, 48, "S", 4);
        solo_button_bind_pair(so, (uint16_t)(L + m->bus_solo), (uint16_t)(L + m->bus_solo2),
                              (uint16_t)(R + m->bus_solo), (uint16_t)(R + m->bus_solo2));
        // Two 48-pixel buttons with 8 pixels below each make the 112; the fader then ends 6 pixels
        // above the level box.
        int32_t fy = by + 112, fh = level_y - 6 - fy;
        strip_meter_scale(parent, x + w - 6 - c, fy, c, fh, 1000 + m->meter_label_count - 2,
                          1000 + m->meter_label_count - 1, wide);
        FaderState *f = fader_create(parent, x + 6, fy, bw, fh, 2, (uint16_t)(L + m->bus_level), -1);
        fader_require_cap_grab(f);
        main_level_box(parent, x + 6, level_y, bw, (uint16_t)(L + m->bus_level), wide ? 3 : 2);
        return;
    }

    int32_t link_h = (8 * h - 512) / 100;
    UiButton link = ui_make_button(parent, x + 6, y + 102, w - 12, link_h, "LINK L&R", 4);
    // The button is drawn on every model with separate sides, but gets its action and its look
    // only where the model has a link word.
    if (lr_rule()) {
        lv_obj_add_event_cb(link.obj, link_lr_click_cb, LV_EVENT_CLICKED, nullptr);
        param_binding_attach(link.obj, link.label, bus_link_id(), main_link_look_cb);
    }
    int32_t link_bottom = y + 102 + link_h;
    // Two equal faders beside the meters: a width of 170 gives 60 each, with 6 pixels between them
    // for the scale labels to sit over.
    int32_t fw = (w - c - 10) / 2;
    int32_t fy = link_bottom + 120, fh = level_y - 6 - fy;
    int32_t bw = fw * 8 / 9;
    FontSizeIndex lf = wide ? 3 : 2;
    FaderState *faders[2] = {nullptr, nullptr};
    for (int side = 0; side < 2; side++) {
        uint16_t blk = side ? R : L;
        int32_t col = side ? x + fw + 12 : x + 6;
        int32_t bx = col + (fw - bw) / 2;
        mute_button(parent, bx, link_bottom + 8, bw, 48, 4, (uint16_t)(blk + m->bus_mute));
        UiButton so = ui_make_button(parent, bx, link_bottom + 64, bw, 48, "S", 4);
        // Both sides use pair 0, so word 2 is turned off. The right side differs when linking
        // exists: it then solos on word 2 and its lamp also follows the link.
        if (side == 0) solo_button_bind(so, (uint16_t)(L + m->bus_solo), (uint16_t)(L + m->bus_solo2), 0);
        else if (lr_rule()) main_solo_button_bind(so);
        else solo_button_bind(so, (uint16_t)(R + m->bus_solo), (uint16_t)(R + m->bus_solo2), 0);
        // Applies to the next fader created, so it has to stay directly before fader_create and be
        // set again for each side.
        fader_set_next_tick_side(side == 0 ? 1 : 2);
        faders[side] = fader_create(parent, col, fy, fw, fh, 1, (uint16_t)(blk + m->bus_level),
                                    side ? m->panel_main_r_slot : m->panel_main_l_slot);
        main_level_box(parent, col, level_y, fw, (uint16_t)(blk + m->bus_level), lf);
    }
    // Only the meters of the column: its dB labels would print over the
    // right fader's track, and the fader scale between the faders is there.
    meter_pair(parent, x + w - 6, fy, fh - 14, 1000 + m->meter_label_count - 2, 1000 + m->meter_label_count - 1,
               wide);
    // The scale labels between the two faders.
    for (int i = 0;; i++) {
        const char *text = nullptr;
        // Asks the left fader for its marks one by one; a negative row ends the loop. The labels
        // stand at the middle of the gap, x + fw + 9, and both faders have the same y and height,
        // so one set fits both.
        int32_t row = fader_scale_mark(faders[0], i, &text);
        if (row < 0) break;
        if (!text) continue;
        lv_obj_t *l = ui_make_label(parent, x + fw + 9 - 13, fy + row - 7, 26, "", wide ? 2 : 1, 0xF5F7F9,
                                    UI_ALIGN_CENTER);
        lv_label_set_text(l, text);
    }
}

/* ---- compact strips ------------------------------------------------------- */

namespace {

bool page_holds(const PageTableRow *p, StripId s)
{
    // The test for a null strip list stands in the loop condition, so such a page holds nothing
    // whatever its count says.
    for (int i = 0; i < p->count && p->strips; i++)
        if (p->strips[i] == s) return true;
    return false;
}

// Finds the bank page to show beside a strip. The first pass looks for the strip itself on every
// page of kind 0, and only then does the second look for its partner, so a page with the strip
// always wins.
const PageTableRow *bank_page_of(StripId s)
{
    const ModelDescriptor *m = model_desc;
    for (int k = 0; k < 2; k++) {
        StripId want = s;
        if (k == 1) {
            // Only input strips have partners; for the others the search ends after the first
            // pass.
            int p = s < 256 ? partner_of(s) : -1;
            if (p < 0) return nullptr;
            want = (StripId)p;
        }
        for (int i = 0; i < m->page_count; i++) {
            const PageTableRow *pg = &m->page_table[i];
            if (pg->kind == 0 && pg->count > 0 && pg->strips && page_holds(pg, want)) return pg;
        }
    }
    return nullptr;
}

// x and w are design units and are converted here. Only input and FX strips may be passed, since
// whatever is not FX is treated as a channel row.
void mini_strip(lv_obj_t *parent, int32_t x, int32_t w, StripId s)
{
    const ModelDescriptor *m = model_desc;
    lv_obj_t *box = ui_make_box(parent, design_x(x), design_y(68), design_x(w), design_y(618));
    ui_set_bg_color(box, 0x183041, LV_OPA_COVER);
    lv_obj_set_style_radius(box, 4, 0);
    int32_t ix = design_x(x + 3), iw = design_x(w - 6);
    char name[40];
    int fam = strip_family(s), idx = strip_index(s);
    uint16_t mute, s1, s2, level;
    if (fam == STRIP_FX) {
        if (m->fx_stride == 0) return;
        uint16_t B = (uint16_t)(m->fx_base + idx * m->fx_stride);
        fx_display_name(idx, name, sizeof name);
        mute = (uint16_t)(B + m->fx_mute);
        s1 = (uint16_t)(B + m->fx_solo);
        s2 = (uint16_t)(B + m->fx_solo2);
        level = (uint16_t)(B + m->fx_level);
    } else {
        uint16_t B = chan_block_base(idx);
        channel_display_name(idx, name, sizeof name);
        mute = (uint16_t)(B + m->ch_mute);
        s1 = (uint16_t)(B + m->ch_solo);
        s2 = (uint16_t)(B + m->ch_solo2);
        level = (uint16_t)(B + m->ch_level);
    }
    lv_obj_t *nl = ui_make_label(parent, ix, design_y(78), iw, "", 3, 0xFFFFFF, UI_ALIGN_CENTER);
    lv_label_set_long_mode(nl, LV_LABEL_LONG_DOT);
    lv_label_set_text(nl, name);
    UiButton mb = ui_make_button(parent, ix, design_y(109), iw, design_y(32), "MUTE", 3);
    toggle_button_bind(mb, mute, 2, true);
    UiButton sb = ui_make_button(parent, ix, design_y(149), iw, design_y(32), "SOLO", 3);
    // The family test matters: an FX index is also a valid row number and would find an unrelated
    // partner.
    int p = fam == STRIP_CHANNEL ? partner_of(idx) : -1;
    if (p >= 0) {
        uint16_t P = chan_block_base(p);
        // Only mute and level are tied to the partner, because these are the controls that a mini
        // strip has besides solo.
        param_mirror_add(mute, (uint16_t)(P + m->ch_mute));
        param_mirror_add(level, (uint16_t)(P + m->ch_level));
        solo_button_bind_rows(sb, chan_pair_first_base(idx), chan_pair_second_base(idx));
    } else {
        solo_button_bind(sb, s1, s2, 1);
    }
    fader_create(parent, design_x(x), design_y(189), design_x(w), design_y(494), 8, level, -1);
}

}  // namespace

// Returns 0 when no bank page holds the strip or its partner, otherwise 1, even if the page has
// nothing to draw.
int bank_mini_strips_build(lv_obj_t *parent, StripId s)
{
    const ModelDescriptor *m = model_desc;
    const PageTableRow *pg = bank_page_of(s);
    if (!pg) return 0;
    int count = 0;
    for (int i = 0; i < pg->count; i++) {
        StripId e = pg->strips[i];
        // The same condition as in the drawing loop below; if the two differed, the columns would
        // no longer match the count.
        if (e < 256 || strip_family(e) == STRIP_FX) count++;
    }
    // A page with few strips keeps the model's usual column width, and the columns to the right
    // stay empty.
    int n = count > m->mini_strip_count ? count : m->mini_strip_count;
    if (n <= 0) return 1;
    // 1164 design units less a gap of 2 between columns. Eight columns share 1150: 143 each and 6
    // left over, so the last six are 144 wide and the row ends exactly at its edge.
    int32_t total = 1164 - 2 * (n - 1);
    int32_t cw = total / n, extra = total % n;
    int col = 0;
    int32_t spent = 0;
    for (int i = 0; i < pg->count; i++) {
        StripId e = pg->strips[i];
        if (!(e < 256 || strip_family(e) == STRIP_FX)) continue;
        int32_t w = cw + (col >= n - extra ? 1 : 0);
        // spent counts the extra units of the columns already placed. With eight columns the third
        // starts at 478 and, being 144 wide, puts the fourth at 624.
        int32_t x = 188 + col * (cw + 2) + spent;
        if (col >= n - extra) spent++;
        col++;
        if (e < 256) {
            // col has already moved on, so a strip skipped here or on the next line leaves its
            // place empty and the others keep their positions.
            if (e >= m->row_count) continue;
            if (m->source_aux_count == 16 && label_is_digi(e)) continue;
        }
        mini_strip(parent, x, w, e);
    }
    return 1;
}
