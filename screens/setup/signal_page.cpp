// The SIGNAL page: the console's signal generator (on, type, frequency,
// volume) and where it goes (AUX buses, LEFT, RIGHT).
#include <math.h>

#include <initializer_list>
#include <stdio.h>

#include "model/model.h"
#include "model/param.h"
#include "screens/processing/eq_math.h"
#include "screens/setup/setup_menu.h"
#include "screens/setup/setup_pages.h"
#include "screens/setup/signal_logic.h"
#include "ui/editor_law.h"
#include "ui/encoder_focus.h"
#include "ui/fader.h"
#include "ui/ui_lang.h"
#include "ui/ui_look.h"
#include "ui/ui_text.h"
#include "ui/ui_widgets.h"
#include "ui/value_law.h"

namespace {

// Shows and edits a signal generator held in parameters counted from siggen_base: on/off at +0,
// type at +1, frequency at +2, volume at +3 and destination levels from +4. Buttons, bar and
// encoder write these parameters, and signal_view_refresh, subscribed to them, repaints the whole
// page from their current values. One vertical bar serves both knobs: selected_knob says which one
// it moves, and with none selected the cap just keeps free_position. The widget pointers in sv
// last from signal_page_build until view_deleted_cb.
enum { KNOB_FREQUENCY = 0, KNOB_VOLUME = 1, SIGNAL_DEST_MAX = 24 };
// These encoder ids lie above 0xFFFF, beyond what a 16-bit parameter id can hold.
enum : int32_t { SIGNAL_FREQ_CONTROL = 0x10100, SIGNAL_VOLUME_CONTROL = 0x10101 };

// All null while no page is open; onoff and cap are the ones tested for that.
struct SignalView {
    lv_obj_t *onoff, *onoff_label;
    lv_obj_t *type[3];
    // Index 0 is frequency and 1 is volume, as in KNOB_FREQUENCY and KNOB_VOLUME.
    lv_obj_t *knob[2], *knob_label[2], *knob_fill[2];
    lv_obj_t *bar, *cap, *fill;
    lv_obj_t *dest[SIGNAL_DEST_MAX];
    int dest_count;
    bool dragging;
};
SignalView sv;
int selected_knob = -1;  // kept across visits
int free_position;       // the cap's place (0..1000) with no knob selected

uint16_t base(void) { return model_desc->siggen_base; }

int dest_count(void)
{
    const ModelDescriptor *m = model_desc;
    return m->aux_count + 2;
}

// Destination j: AUX 1..n, then LEFT and RIGHT after the source lists' AUX count.
uint16_t dest_param(int j)
{
    const ModelDescriptor *m = model_desc;
    // With 8 AUX buses and a source_aux_count of 12, AUX 1 to 8 are base + 4 to base + 11, LEFT is
    // base + 16 and RIGHT base + 17. A source_aux_count of 0 puts LEFT right after the last bus.
    int n = m->aux_count, lists = m->source_aux_count ? m->source_aux_count : n;
    if (j < n) return (uint16_t)(base() + 4 + j);
    return (uint16_t)(base() + 4 + lists + (j - n));
}

// Scales the knob's positions to the law's 0..1000: 0 gives 0, 120 gives 497 and 241 gives 1000.
uint16_t freq_law_at(int e) { return frequency_law(e * 1000 / SIGNAL_STEPS); }
uint16_t volume_law_at(int e) { return fader_law_pos_to_value((float)(e * 1000 / SIGNAL_STEPS) / 1000.0f); }
float freq_order(uint16_t w) { return freq_word_to_hz(w); }
// Orders by the low 14 bits, the same part the volume caption shows.
float level_order(uint16_t v) { return (float)(v & 0x3FFF); }

// The result is used as a fraction of the travel, for volume as well as frequency in spite of the
// function's name.
float knob_position(int knob) { return gen_freq_to_position(knob == KNOB_FREQUENCY ? 0 : 1); }

void look_selected(lv_obj_t *obj, bool selected)
{
    ui_set_bg_color_raw(obj, selected ? 0x0B3A4D : 0x353A41);
    // The caption is taken to be the first child, so a button must not get another child before
    // its label.
    lv_obj_t *label = lv_obj_get_child(obj, 0);
    if (label) lv_obj_set_style_text_color(label, ui_c565(selected ? UI_RGB_ACCENT : 0xF7BF), 0);
}

void cap_place(float pos)
{
    if (!sv.cap) return;
    // At 0.5, h is 121, so the cap stands at y 128 and the fill runs from the cap's middle at 160
    // down to 312, 152 px high.
    int h = (int)lroundf(SIGNAL_STEPS * pos);
    lv_obj_set_y(sv.cap, (lv_coord_t)(249 - h));
    lv_obj_set_y(sv.fill, (lv_coord_t)(249 - h + 32));
    lv_obj_set_height(sv.fill, (lv_coord_t)(312 - (249 - h + 32)));
}

void signal_view_refresh(uint16_t id, uint16_t value, void *ctx)
{
    (void)id, (void)value, (void)ctx;
    // A parameter change that arrives after view_deleted_cb has cleared sv stops here, before a
    // deleted widget is touched.
    if (!sv.onoff) return;
    uint16_t b = base();
    bool on = param_get(b) != 0;
    // Frequency cannot stay selected while the generator is off, but volume can. A click on
    // Frequency is then undone by the refresh that knob_click_cb itself calls.
    if (!on && selected_knob == KNOB_FREQUENCY) selected_knob = -1;
    if (on)
        ui_set_bg_color(sv.onoff, 0x3DBE6B, LV_OPA_COVER);
    else
        ui_set_bg_color_raw(sv.onoff, 0x353A41);
    lv_label_set_text(sv.onoff_label, lang_translate(on ? "ON" : "OFF"));
    lv_obj_set_style_text_color(sv.onoff_label, ui_c565(on ? 0x00A1 : 0xF7BF), 0);
    // Types are stored as 1 to 3 while the buttons count from 0.
    for (int t = 0; t < 3; t++) look_selected(sv.type[t], param_get((uint16_t)(b + 1)) == t + 1);
    for (int j = 0; j < sv.dest_count; j++) look_selected(sv.dest[j], param_get(dest_param(j)) != 0);

    char text[64], value_text[24];
    signal_frequency_text(value_text, sizeof value_text, param_get((uint16_t)(b + 2)));
    snprintf(text, sizeof text, "%s\n%s", lang_translate("Frequency"), value_text);
    lv_label_set_text(sv.knob_label[0], text);
    format_level_db(value_text, sizeof value_text, (uint16_t)(param_get((uint16_t)(b + 3)) & 0x3FFF));
    snprintf(text, sizeof text, "%s\n%s", lang_translate("Volume"), value_text);
    lv_label_set_text(sv.knob_label[1], text);
    for (int k = 0; k < 2; k++) {
        bool sel = k == selected_knob;
        lv_obj_set_style_border_width(sv.knob[k], sel ? 2 : 0, 0);
        lv_obj_set_style_border_color(sv.knob[k], ui_c565(UI_RGB_ACCENT), 0);
        lv_obj_set_style_border_opa(sv.knob[k], LV_OPA_COVER, 0);
        lv_obj_set_width(sv.knob_fill[k], (lv_coord_t)lroundf(136 * knob_position(k)));
    }
    cap_place(selected_knob >= 0 ? knob_position(selected_knob) : free_position / 1000.0f);
}

void knob_write(int knob, uint16_t v)
{
    uint16_t id = (uint16_t)(base() + (knob == KNOB_FREQUENCY ? 2 : 3));
    // LVGL repeats PRESSING while a finger rests, so an unchanged value is not written again.
    if (param_get(id) != v) param_set(id, v);
}

int signal_encoder_step(void *ctx, int step)
{
    int knob = (int)(intptr_t)ctx;
    // The encoder focus can still be on a knob that a refresh has deselected; its steps are
    // ignored.
    if (knob != selected_knob) return 0;
    uint16_t id = (uint16_t)(base() + (knob == KNOB_FREQUENCY ? 2 : 3));
    // The search starts at the nearest of the knob's positions and skips those that give the
    // current word, so a step that is found does change the parameter.
    int e = (int)lroundf(SIGNAL_STEPS * knob_position(knob));
    uint16_t v;
    bool found = knob == KNOB_FREQUENCY
                     ? signal_step_value(e, param_get(id), step, freq_law_at, freq_order, &v)
                     : signal_step_value(e, param_get(id), step, volume_law_at, level_order, &v);
    if (!found) return 0;
    param_set(id, v);
    return 1;
}

void knob_click_cb(lv_event_t *e)
{
    int knob = (int)(intptr_t)lv_event_get_user_data(e);
    selected_knob = knob;
    // Uses the same control id, step function and context as the registration in
    // signal_page_build; keep the two in step.
    encoder_focus_set(sv.knob[knob], knob ? SIGNAL_VOLUME_CONTROL : SIGNAL_FREQ_CONTROL, signal_encoder_step,
                      (void *)(intptr_t)knob);
    signal_view_refresh(0, 0, nullptr);
}

void signal_bar_drag_cb(lv_event_t *e)
{
    lv_event_code_t code = lv_event_get_code(e);
    if (code == LV_EVENT_PRESS_LOST || code == LV_EVENT_RELEASED) {
        sv.dragging = false;
        return;
    }
    lv_point_t pt;
    lv_indev_get_point(lv_indev_get_act(), &pt);
    lv_area_t bar, cap;
    lv_obj_get_coords(sv.bar, &bar);
    lv_obj_get_coords(sv.cap, &cap);
    if (code == LV_EVENT_PRESSED) {
        // A drag starts only when the press lands on the cap, 48 px wide from x 18 and 64 px high;
        // a press elsewhere on the bar changes nothing.
        int dx = pt.x - (bar.x1 + 18);
        sv.dragging = dx >= 0 && dx <= 47 && pt.y >= cap.y1 && pt.y <= cap.y1 + 63;
        return;
    }
    if (code != LV_EVENT_PRESSING || !sv.dragging) return;
    // The pointer sets the cap's middle, and the place where the cap was gripped is not kept. With
    // no knob selected, dy 160 gives 497, which puts the cap at y 129 and its middle at 161.
    int p = signal_bar_position(pt.y - bar.y1);
    // With no knob selected the cap moves alone and no parameter is written.
    if (selected_knob < 0) {
        free_position = p;
        cap_place(p / 1000.0f);
        return;
    }
    knob_write(selected_knob, selected_knob == KNOB_FREQUENCY ? frequency_law(p)
                                                              : fader_law_pos_to_value((float)p / 1000.0f));
}

void onoff_cb(lv_event_t *e)
{
    (void)e;
    param_set(base(), param_get(base()) == 0 ? 1 : 0);
}

void type_cb(lv_event_t *e) { param_set((uint16_t)(base() + 1), (uint16_t)(intptr_t)lv_event_get_user_data(e)); }

void dest_cb(lv_event_t *e)
{
    uint16_t id = dest_param((int)(intptr_t)lv_event_get_user_data(e));
    // Switches between 0 and LEVEL_ZERO_DB, so another level is not restored by switching off and
    // on again.
    param_set(id, param_get(id) ? 0 : LEVEL_ZERO_DB);
}

void view_deleted_cb(lv_event_t *e)
{
    (void)e;
    // selected_knob and free_position lie outside sv, so they survive for the next visit.
    sv = SignalView{};
}

lv_obj_t *button(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, const char *text,
                 lv_event_cb_t cb, intptr_t data)
{
    lv_obj_t *b = ui_make_flat_button(parent, x, y, w, h, text, 4);
    lv_obj_add_event_cb(b, cb, LV_EVENT_CLICKED, (void *)data);
    return b;
}

}  // namespace

void signal_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    (void)h;
    const ModelDescriptor *m = model_desc;
    // A base of 0 stands for a model without the generator. 22 AUX buses plus LEFT and RIGHT fill
    // the 24 places of sv.dest, so a larger model gets the notice instead.
    if (!m->siggen_base || m->aux_count > 22) {
        setup_not_available(parent, x, y, w, "SIGNAL", 40);
        return;
    }
    sv = SignalView{};
    // Narrow pages scale the horizontal places in proportion.
    auto sx = [w](int v) { return (lv_coord_t)(w > 1362 ? v : v * w / 1363); };
    // The layout is drawn for a height of 1000 and shifted by half the difference: 40 px down on a
    // 1080-line display.
    lv_coord_t y0 = (lv_coord_t)(y + (lv_disp_get_ver_res(lv_disp_get_default()) - 1000) / 2);

    // Horizontal places and widths go through sx while heights stay fixed: at w 1000, sx(808) is
    // 592.
    lv_obj_t *gen = ui_make_panel(parent, (lv_coord_t)(x + sx(289)), (lv_coord_t)(y0 + 146), sx(808), 400);
    // The panel is deleted together with the page, so its DELETE event is the signal to clear sv.
    lv_obj_add_event_cb(gen, view_deleted_cb, LV_EVENT_DELETE, nullptr);
    ui_make_label(parent, (lv_coord_t)(x + sx(313)), (lv_coord_t)(y0 + 160), 0, "Generator", 3, 0xB3B9C0,
                  UI_ALIGN_LEFT);
    ui_make_panel(parent, (lv_coord_t)(x + sx(48)), (lv_coord_t)(y0 + 554), sx(1176), 208);
    ui_make_label(parent, (lv_coord_t)(x + sx(72)), (lv_coord_t)(y0 + 566), 0, "Destinations", 3, 0xB3B9C0,
                  UI_ALIGN_LEFT);

    sv.onoff = button(parent, (lv_coord_t)(x + sx(321)), (lv_coord_t)(y0 + 202), 64, 64, "OFF", onoff_cb, 0);
    sv.onoff_label = lv_obj_get_child(sv.onoff, 0);
    static const char *const types[3] = {"WHITE NOISE", "PINK NOISE", "SINE WAVE"};
    for (int t = 0; t < 3; t++)
        sv.type[t] = button(parent, (lv_coord_t)(x + sx(409 + 184 * t)), (lv_coord_t)(y0 + 202), sx(160), 64,
                            types[t], type_cb, t + 1);

    for (int k = 0; k < 2; k++) {
        lv_obj_t *b = ui_make_box(parent, (lv_coord_t)(x + sx(409 + 184 * k)), (lv_coord_t)(y0 + 290), sx(160), 64);
        lv_obj_add_flag(b, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_set_style_radius(b, 8, 0);
        ui_set_bg_color_raw(b, 0x353A41);
        sv.knob[k] = b;
        sv.knob_label[k] = ui_make_label(b, 0, 4, sx(160), "", 3, 0xF5F7F9, UI_ALIGN_CENTER);
        lv_obj_t *track = ui_make_box(b, 12, 57, (lv_coord_t)(sx(160) - 24), 4);
        ui_set_bg_color_raw(track, 0x0B0C0E);
        sv.knob_fill[k] = ui_make_box(b, 12, 57, 0, 4);
        ui_set_bg_color_raw(sv.knob_fill[k], 0x03B1E7);
        lv_obj_add_event_cb(b, knob_click_cb, LV_EVENT_CLICKED, (void *)(intptr_t)k);
        // Registering does not select: steps reach signal_encoder_step but do nothing until this
        // knob is the selected one.
        encoder_target_register(b, k ? SIGNAL_VOLUME_CONTROL : SIGNAL_FREQ_CONTROL, signal_encoder_step,
                                (void *)(intptr_t)k);
    }

    sv.bar = ui_make_box(parent, (lv_coord_t)(x + sx(962)), (lv_coord_t)(y0 + 202), 80, 320);
    lv_obj_add_flag(sv.bar, LV_OBJ_FLAG_CLICKABLE);
    // The outer ticks mark the ends of the travel: signal_bar_position gives 1000 at 39 and 0 at
    // 280.
    static const lv_coord_t ticks[10] = {39, 60, 88, 124, 152, 176, 200, 228, 253, 280};
    for (lv_coord_t ty : ticks)
        for (lv_coord_t tx : {13, 61}) ui_set_bg_color_raw(ui_make_box(sv.bar, tx, ty, 10, 1), 0x4A5059);
    ui_set_bg_color_raw(ui_make_box(sv.bar, 40, 8, 4, 304), 0x000000);
    // Created before the cap so that the cap is drawn over it; the height stays 0 until the first
    // refresh.
    sv.fill = ui_make_box(sv.bar, 40, 8, 4, 0);
    ui_set_bg_color_raw(sv.fill, 0x03B1E7);
    sv.cap = fader_cap_create(sv.bar, 48, 64);
    lv_obj_set_x(sv.cap, 18);
    // Presses on the cap have to reach the bar, whose handler decides whether the cap was hit.
    lv_obj_clear_flag(sv.cap, LV_OBJ_FLAG_CLICKABLE);
    for (lv_event_code_t c : {LV_EVENT_PRESSED, LV_EVENT_PRESSING, LV_EVENT_PRESS_LOST, LV_EVENT_RELEASED})
        lv_obj_add_event_cb(sv.bar, signal_bar_drag_cb, c, nullptr);

    char text[16];
    sv.dest_count = dest_count() < SIGNAL_DEST_MAX ? dest_count() : SIGNAL_DEST_MAX;
    int n = m->aux_count;
    for (int j = 0; j < sv.dest_count; j++) {
        // Eight AUX buttons to a row, with LEFT and RIGHT on a row of their own: 10 buses fill row
        // 0 and two places of row 1, and LEFT goes to row 2, column 0.
        int col = j < n ? j % 8 : j - n, row = j < n ? j / 8 : (n + 7) / 8;
        if (j < n)
            snprintf(text, sizeof text, "AUX%d", j + 1);
        else
            snprintf(text, sizeof text, "%s", j == n ? "LEFT" : "RIGHT");
        sv.dest[j] = button(parent, (lv_coord_t)(x + sx(col * 142 + 72)), (lv_coord_t)(y0 + 602 + row * 72),
                            sx(134), 64, text, dest_cb, j);
        param_subscribe(dest_param(j), signal_view_refresh, nullptr);
    }
    for (int i = 0; i < 4; i++) param_subscribe((uint16_t)(base() + i), signal_view_refresh, nullptr);
    // The first paint: until now the knob captions are empty and the fills have no length.
    signal_view_refresh(0, 0, nullptr);
}
