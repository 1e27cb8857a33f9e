// The LAMP page: the panel lamp switch and its brightness.
#include <stdio.h>

#include "model/model.h"
#include "model/param.h"
#include "screens/setup/setup_pages.h"
#include "ui/encoder_focus.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

// Ties a switch and a slider to two values in the store. Touching a widget writes its value, and
// so does an encoder step for the level; lamp_refresh_cb is subscribed to both values and repaints
// both widgets from the store. lamp holds the widget pointers and is cleared when the switch is
// deleted, after which a refresh does nothing.
struct LampView {
    lv_obj_t *sw, *slider;
};
LampView lamp = {nullptr, nullptr};

void lamp_refresh_cb(uint16_t id, uint16_t value, void *ctx)
{
    (void)id, (void)value, (void)ctx;
    const ModelDescriptor *m = model_desc;
    // lamp_switch_deleted_cb clears both pointers together, so testing sw covers the slider as
    // well.
    if (!lamp.sw) return;
    if (param_get(m->lamp_switch_id))
        lv_obj_add_state(lamp.sw, LV_STATE_CHECKED);
    else
        lv_obj_clear_state(lamp.sw, LV_STATE_CHECKED);
    uint16_t level = param_get(m->lamp_level_id);
    // A stored level above the maximum is shown at the maximum but left as it is in the store.
    // Setting the value from code sends no LV_EVENT_VALUE_CHANGED, so lamp_brightness_cb is not
    // called back.
    lv_slider_set_value(lamp.slider, level < m->lamp_level_max ? level : m->lamp_level_max, LV_ANIM_OFF);
}

void lamp_switch_cb(lv_event_t *e)
{
    lv_obj_t *sw = lv_event_get_target(e);
    // LVGL has already flipped the checked state when this event arrives.
    param_set(model_desc->lamp_switch_id, lv_obj_has_state(sw, LV_STATE_CHECKED) ? 1 : 0);
}

void lamp_brightness_cb(lv_event_t *e)
{
    uint16_t v = (uint16_t)lv_slider_get_value(lv_event_get_target(e));
    if (v != param_get(model_desc->lamp_level_id)) param_set(model_desc->lamp_level_id, v);
}

int lamp_brightness_step(void *ctx, int step)
{
    (void)ctx;
    const ModelDescriptor *m = model_desc;
    // Worked out as int so that a result below 0 can be caught before the cast: level 2 with step
    // -5 gives -3, then 0. A further step down finds no change, writes nothing and returns 0.
    int v = param_get(m->lamp_level_id) + step;
    if (v < 0) v = 0;
    if (v > m->lamp_level_max) v = m->lamp_level_max;
    if (v == param_get(m->lamp_level_id)) return 0;
    param_set(m->lamp_level_id, (uint16_t)v);
    return 1;
}

void lamp_slider_pressed_cb(lv_event_t *e)
{
    encoder_focus_on_touch(lv_event_get_target(e), model_desc->lamp_level_id, lamp_brightness_step, nullptr);
}

void lamp_switch_deleted_cb(lv_event_t *e)
{
    (void)e;
    lamp = LampView{nullptr, nullptr};
}

}  // namespace

void lamp_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    (void)h;
    const ModelDescriptor *m = model_desc;
    lv_obj_t *panel = ui_make_panel(parent, (lv_coord_t)(x + 32), (lv_coord_t)(y + 96), (lv_coord_t)(w - 64), 220);
    // The controls are siblings of the panel, so it goes to the bottom of the drawing order to
    // stay behind them.
    lv_obj_move_to_index(panel, 0);
    ui_make_label(parent, (lv_coord_t)(x + 32), (lv_coord_t)(y + 24), (lv_coord_t)(w - 64), "LAMP", 9, 0xF5F7F9,
                  UI_ALIGN_LEFT);

    lv_obj_t *caption = ui_make_label(parent, (lv_coord_t)(x + 64), (lv_coord_t)(y + 124), 0, "Panel lamp", 6,
                                      0xF5F7F9, UI_ALIGN_LEFT);
    lv_obj_set_style_text_color(caption, ui_c565(0xF7BF), 0);
    lamp.sw = lv_switch_create(parent);
    lv_obj_set_pos(lamp.sw, (lv_coord_t)(x + w - 116), (lv_coord_t)(y + 126));
    lv_obj_set_size(lamp.sw, 52, 30);
    lv_obj_set_style_bg_color(lamp.sw, ui_c565(0x4A8B), 0);
    lv_obj_set_style_bg_color(lamp.sw, ui_c565(UI_RGB_ACCENT), LV_PART_INDICATOR | LV_STATE_CHECKED);
    lv_obj_add_event_cb(lamp.sw, lamp_switch_cb, LV_EVENT_VALUE_CHANGED, nullptr);
    lv_obj_add_event_cb(lamp.sw, lamp_switch_deleted_cb, LV_EVENT_DELETE, nullptr);

    ui_make_label(parent, (lv_coord_t)(x + 64), (lv_coord_t)(y + 192), (lv_coord_t)(w - 128), "Brightness", 3,
                  0xB3B9C0, UI_ALIGN_LEFT);
    char max_text[8];
    snprintf(max_text, sizeof max_text, "%d", m->lamp_level_max);
    const char *ends[2] = {"0", max_text};
    for (int i = 0; i < 2; i++) {
        lv_obj_t *l = ui_make_label(parent, (lv_coord_t)(i ? x + w - 104 : x + 64), (lv_coord_t)(y + 232), 0,
                                    ends[i], 4, 0xFFFFFF, UI_ALIGN_LEFT);
        lv_obj_set_style_text_color(l, ui_c565(0xB5D8), 0);
    }

    lamp.slider = lv_slider_create(parent);
    lv_obj_set_pos(lamp.slider, (lv_coord_t)(x + 120), (lv_coord_t)(y + 236));
    // Ends at x + w - 120, 16 short of the maximum label at x + w - 104.
    lv_obj_set_size(lamp.slider, (lv_coord_t)(w - 240), 8);
    lv_slider_set_range(lamp.slider, 0, m->lamp_level_max);
    lv_obj_set_style_bg_color(lamp.slider, ui_c565(0x0861), 0);
    lv_obj_set_style_bg_color(lamp.slider, ui_c565(UI_RGB_ACCENT), LV_PART_INDICATOR);
    lv_obj_set_style_bg_color(lamp.slider, ui_c565(0xF7BF), LV_PART_KNOB);
    lv_obj_set_style_pad_all(lamp.slider, 10, LV_PART_KNOB);
    // Extends the touch area of the 8 high bar by 20 on each side, to a height of 48.
    lv_obj_set_ext_click_area(lamp.slider, 20);
    lv_obj_add_event_cb(lamp.slider, lamp_brightness_cb, LV_EVENT_VALUE_CHANGED, nullptr);
    lv_obj_add_event_cb(lamp.slider, lamp_slider_pressed_cb, LV_EVENT_PRESSED, nullptr);
    encoder_target_register(lamp.slider, m->lamp_level_id, lamp_brightness_step, nullptr);

    // Subscribed once both widgets exist and the slider has its range, since lamp_refresh_cb sets
    // both.
    param_subscribe(m->lamp_switch_id, lamp_refresh_cb, nullptr);
    param_subscribe(m->lamp_level_id, lamp_refresh_cb, nullptr);
    lamp_refresh_cb(0, 0, nullptr);
}
