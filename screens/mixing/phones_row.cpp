// The headphone level row.
#include "screens/mixing/phones_row.h"

#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/strip_logic.h"
#include "ui/ui_look.h"
#include "ui/ui_text.h"
#include "ui/ui_widgets.h"
#include "ui/value_law.h"

namespace {

// Builds a caption, a dB readout and a slider tied to the model's headphone level word, in a full
// or a compact layout. A drag goes through changed_cb to the parameter, and a parameter change
// comes back through level_cb to show, which updates slider and text together. Both layouts share
// slider_create, whose heap binding lives until the slider is deleted.
struct PhonesBinding {
    lv_obj_t *slider;
    lv_obj_t *value;
    ParamSubHandle sub;
};

void show(PhonesBinding *b, uint16_t v)
{
    uint16_t level = (uint16_t)(v & 0x3FFF);
    // The law's position is scaled to the slider's 0..1000 range, and 0.5 rounds to nearest:
    // 0.7346 gives 735.1, cut to 735. Setting the value from code sends no VALUE_CHANGED, so this
    // does not loop back into changed_cb.
    lv_slider_set_value(b->slider, (int32_t)(fader_law_value_to_pos(level) * 1000.0f + 0.5f), LV_ANIM_OFF);
    char buf[24];
    format_level_db(buf, sizeof buf, level);
    lv_label_set_text(b->value, buf);
}

void level_cb(uint16_t, uint16_t value, void *ctx) { show((PhonesBinding *)ctx, value); }

void changed_cb(lv_event_t *e)
{
    PhonesBinding *b = (PhonesBinding *)lv_event_get_user_data(e);
    uint16_t id = phones_level_param_id();
    uint16_t level = fader_law_pos_to_value((float)lv_slider_get_value(b->slider) / 1000.0f);
    // The top of the slider's travel cannot write a level above 1300.
    if (level > 1300) level = 1300;
    param_set(id, level_keep_flags(param_get(id), level));
}

void delete_cb(lv_event_t *e)
{
    PhonesBinding *b = (PhonesBinding *)lv_event_get_user_data(e);
    param_unsubscribe(b->sub);
    lv_mem_free(b);
}

// The value label must live as long as the slider, because show writes to both.
lv_obj_t *slider_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, lv_obj_t *value)
{
    lv_obj_t *s = lv_slider_create(parent);
    lv_obj_set_pos(s, x, y);
    lv_obj_set_size(s, w, h);
    lv_slider_set_range(s, 0, 1000);
    bool big = h >= 7;
    // Thin tracks get extra touch area: a height of 8 responds over 28 pixels, a height of 5 over
    // 17.
    lv_obj_set_ext_click_area(s, big ? 10 : 6);
    lv_obj_set_style_bg_color(s, ui_color(0x3499FF), LV_PART_MAIN);
    lv_obj_set_style_bg_opa(s, 51, LV_PART_MAIN);
    ui_set_border_if_colored(s, 1, 0xD6DBDE, 76);
    lv_obj_set_style_radius(s, LV_RADIUS_CIRCLE, LV_PART_MAIN);
    lv_obj_set_style_bg_color(s, ui_color(0x3499FF), LV_PART_INDICATOR);
    lv_obj_set_style_bg_opa(s, LV_OPA_COVER, LV_PART_INDICATOR);
    lv_obj_set_style_radius(s, LV_RADIUS_CIRCLE, LV_PART_INDICATOR);
    lv_obj_set_style_bg_color(s, lv_color_hex(0xFFFFFF), LV_PART_KNOB);
    lv_obj_set_style_bg_opa(s, LV_OPA_COVER, LV_PART_KNOB);
    lv_obj_set_style_radius(s, LV_RADIUS_CIRCLE, LV_PART_KNOB);
    lv_obj_set_style_pad_all(s, big ? 4 : 3, LV_PART_KNOB);

    PhonesBinding *b = (PhonesBinding *)lv_mem_alloc(sizeof(PhonesBinding));
    b->slider = s;
    b->value = value;
    b->sub = 0;
    lv_obj_add_event_cb(s, delete_cb, LV_EVENT_DELETE, b);
    lv_obj_add_event_cb(s, changed_cb, LV_EVENT_VALUE_CHANGED, b);
    uint16_t id = phones_level_param_id();
    if (id) b->sub = param_subscribe(id, level_cb, b);
    // Fills slider and text right away, without waiting for the first change.
    show(b, param_get(id));
    return s;
}

}  // namespace

uint16_t phones_level_param_id(void) { return model_desc->phones_level_id; }

lv_obj_t *phones_level_row_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t width, FontSizeIndex font)
{
    int32_t half = width / 2;
    ui_make_label(parent, x, y + 4, half, "PHONE", font, 0xC6C3C6, UI_ALIGN_LEFT);
    // The readout takes width - half, so an odd width loses no pixel: 201 splits into 100 and 101.
    lv_obj_t *value = ui_make_label(parent, x + half, y + 4, width - half, "", font, 0xFFFFFF, UI_ALIGN_RIGHT);
    return slider_create(parent, x + 4, y + 30, width - 8, 8, value);
}

lv_obj_t *phones_level_row_compact(lv_obj_t *parent, int32_t x, int32_t y, int32_t width)
{
    ui_make_label(parent, x, y, 46, "PHONE", 1, 0xC6C3C6, UI_ALIGN_LEFT);
    lv_obj_t *value = ui_make_label(parent, x + width - 48, y, 48, "", 1, 0xFFFFFF, UI_ALIGN_RIGHT);
    // The slider lies between caption and readout, so width must be well above 100. At width 200
    // it spans x + 50 to x + 150, and the readout starts at x + 152.
    return slider_create(parent, x + 50, y + 5, width - 100, 5, value);
}
