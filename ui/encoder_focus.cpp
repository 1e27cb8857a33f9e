// Encoder focus.
#include "ui/encoder_focus.h"

#include "toolkit/lvgl.h"
#include "ui/encoder_table.h"
#include "ui/bound_controls.h"
#include "ui/screen_manager.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

// Holds the single focused control and sends encoder steps to its callback. Setting the focus also
// records the control's index for the current screen kind. When the object is deleted the focus
// empties itself, and a later registration under the same index on that kind of screen takes it
// back.
EncoderFocus focus;
bool click_simulated;

void encoder_focus_deleted_cb(lv_event_t *e)
{
    if (lv_event_get_target(e) == focus.obj) focus = EncoderFocus{};
}

}  // namespace

void encoder_focus_set(lv_obj_t *obj, int32_t index, EncoderStepFn step, void *context)
{
    // The delete callback moves with the focus. Both tests skip an object that is already focused,
    // so focusing it again does not stack a second callback.
    if (focus.obj && focus.obj != obj) lv_obj_remove_event_cb(focus.obj, encoder_focus_deleted_cb);
    if (obj && focus.obj != obj) lv_obj_add_event_cb(obj, encoder_focus_deleted_cb, LV_EVENT_DELETE, nullptr);
    focus.obj = obj;
    focus.step = step;
    focus.context = context;
    encoder_remember(screen_get_kind(), index);
    // A panel outline would be drawn here; this host never has a panel.
}

void encoder_target_register(lv_obj_t *obj, int32_t index, EncoderStepFn step, void *context)
{
    control_registry_put(obj, index, step, context);
    if (encoder_register_takes_focus(screen_get_kind(), index, focus.obj != nullptr))
        encoder_focus_set(obj, index, step, context);
}

void encoder_focus_on_touch(lv_obj_t *obj, int32_t index, EncoderStepFn step, void *context)
{
    // Handlers can also run without pointer input, and those calls must not move the focus.
    if (lv_indev_get_act() == nullptr && !click_simulated) return;
    encoder_focus_set(obj, index, step, context);
}

void encoder_click_simulation(bool on) { click_simulated = on; }

int encoder_step_forward(int step)
{
    int dir = encoder_step_direction(step);
    if (!focus.obj || !focus.step || dir == 0) return 0;
    // The walk starts at the control itself, so hiding it or any parent blocks the step.
    for (lv_obj_t *o = focus.obj; o; o = lv_obj_get_parent(o))
        if (lv_obj_has_flag(o, LV_OBJ_FLAG_HIDDEN)) return 0;
    return focus.step(focus.context, dir);
}

const EncoderFocus *encoder_focus_get(void) { return &focus; }

void knob_tile_set_selected(KnobTile tile, bool selected)
{
    // The look is reset first because the selected colours below are laid over it.
    ui_button_set_look(UiButton{tile.box, tile.label}, 0);
    if (!selected) {
        lv_obj_set_style_border_width(tile.box, 0, 0);
        return;
    }
    lv_color_t bg, border;
    bg.full = 0x09C9;
    border.full = 0x059C;
    lv_obj_set_style_bg_color(tile.box, bg, 0);
    lv_obj_set_style_border_color(tile.box, border, 0);
    lv_obj_set_style_border_opa(tile.box, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(tile.box, 2, 0);
    if (tile.label) lv_obj_set_style_text_color(tile.label, lv_color_white(), 0);
}
