// The 48 V button and its PHANTOM POWER confirmation.
#include "screens/mixing/phantom.h"

#include "model/param.h"
#include "ui/bound_controls.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

// Turns a click on a bound button either into an immediate write of 0 or into a modal layer whose
// confirm button writes 1. Each button owns one heap binding, which serves its click handler and
// its parameter listener and dies with the button. The current dialog is held in the shared layer
// pointer; cancel, confirm and a click beside the panel all end in phantom_dialog_close. The
// dialog carries the id alone, so it does not depend on the binding that opened it.
struct PhantomBinding {
    UiButton btn;
    uint16_t id;
    ParamSubHandle sub;
};

lv_obj_t *layer;

void binding_delete_cb(lv_event_t *e)
{
    // Unsubscribe comes before the free: the listener's ctx is this binding, and a later
    // notification would read freed memory.
    PhantomBinding *b = (PhantomBinding *)lv_event_get_user_data(e);
    param_unsubscribe(b->sub);
    lv_mem_free(b);
}

void layer_deleted_cb(lv_event_t *e)
{
    // Deletion is deferred, so an old layer can die after a new dialog has opened. The comparison
    // keeps that late event from clearing the new pointer.
    if (lv_event_get_target(e) == layer) layer = nullptr;
}

void layer_click_cb(lv_event_t *e)
{
    if (lv_event_get_target(e) == layer) phantom_dialog_close();
}

}  // namespace

void phantom_button_refresh_cb(uint16_t, uint16_t value, void *ctx)
{
    PhantomBinding *b = (PhantomBinding *)ctx;
    if (switch_button_refresh(b->btn, value != 0)) return;
    ui_button_set_look(b->btn, value ? 2 : 0);
}

void phantom_button_bind(UiButton btn, uint16_t id)
{
    PhantomBinding *b = (PhantomBinding *)lv_mem_alloc(sizeof(PhantomBinding));
    b->btn = btn;
    b->id = id;
    b->sub = 0;
    lv_obj_add_event_cb(btn.obj, phantom_confirm_cb, LV_EVENT_CLICKED, b);
    control_registry_put_button(btn.obj, id);
    lv_obj_add_event_cb(btn.obj, binding_delete_cb, LV_EVENT_DELETE, b);
    // The subscription reports later changes; the direct call below gives the button its look for
    // the value held now.
    b->sub = param_subscribe(id, phantom_button_refresh_cb, b);
    phantom_button_refresh_cb(id, param_get(id), b);
}

void phantom_confirm_cb(lv_event_t *e)
{
    const PhantomBinding *b = (const PhantomBinding *)lv_event_get_user_data(e);
    uint16_t id = b->id;
    // The word is read at click time, not taken from the button's look. Any nonzero value counts
    // as on.
    if (param_get(id) != 0) {
        param_set(id, 0);
        return;
    }
    // Drops a dialog that is still open, so the assignment below never loses track of a visible
    // layer.
    phantom_dialog_close();
    lv_coord_t W = lv_disp_get_hor_res(nullptr), H = lv_disp_get_ver_res(nullptr);
    layer = ui_make_box(lv_layer_top(), 0, 0, W, H);
    lv_obj_add_flag(layer, LV_OBJ_FLAG_CLICKABLE);
    ui_set_bg_color(layer, 0x000000, 170);
    lv_obj_add_event_cb(layer, layer_click_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_add_event_cb(layer, layer_deleted_cb, LV_EVENT_DELETE, nullptr);

    lv_coord_t x = (lv_coord_t)((W - 660) / 2), y = (lv_coord_t)((H - 300) / 2);
    lv_obj_t *panel = ui_make_box(layer, x, y, 660, 300);
    lv_obj_set_style_bg_color(panel, ui_c565(0x1904), 0);
    lv_obj_set_style_bg_opa(panel, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(panel, 12, 0);
    lv_obj_set_style_border_width(panel, 1, 0);
    lv_obj_set_style_border_color(panel, ui_c565(0x424A), 0);
    lv_obj_set_style_border_opa(panel, LV_OPA_COVER, 0);
    // Clickable so that a press on the panel stops here instead of reaching the layer behind it,
    // which would close the dialog.
    lv_obj_add_flag(panel, LV_OBJ_FLAG_CLICKABLE);

    lv_obj_t *dot = ui_make_box(layer, x + 32, y + 30, 52, 52);
    lv_obj_set_style_radius(dot, LV_RADIUS_CIRCLE, 0);
    lv_obj_set_style_bg_color(dot, ui_c565(0xF5A7), 0);
    lv_obj_set_style_bg_opa(dot, LV_OPA_COVER, 0);
    lv_obj_t *bang = ui_make_label(layer, x + 32, y + 36, 52, "!", 7, 0, UI_ALIGN_CENTER);
    lv_obj_set_style_text_color(bang, ui_c565(0x1880), 0);

    ui_make_label(layer, x + 104, y + 30, 524, "PHANTOM POWER", 6, 0xF5F7F9, UI_ALIGN_LEFT);
    lv_obj_t *q = ui_make_label(layer, x + 104, y + 70, 524, "Are you sure to turn on the phantom power?", 4,
                                0xF5F7F9, UI_ALIGN_LEFT);
    lv_label_set_long_mode(q, LV_LABEL_LONG_WRAP);
    lv_obj_t *n = ui_make_label(layer, x + 104, y + 130, 524, "Make sure the device on this input accepts 48V.", 3,
                                0xB3B9C0, UI_ALIGN_LEFT);
    lv_label_set_long_mode(n, LV_LABEL_LONG_WRAP);

    UiButton cancel = ui_make_button(layer, x + 212, y + 208, 200, 64, "CANCEL", 4);
    lv_obj_add_event_cb(cancel.obj, phantom_dialog_cancel_cb, LV_EVENT_CLICKED, nullptr);
    UiButton on = ui_make_button(layer, x + 428, y + 208, 200, 64, "TURN ON 48V", 4);
    lv_obj_set_style_bg_color(on.obj, ui_c565(0xE249), 0);
    lv_obj_set_style_bg_color(on.obj, ui_c565(0xC1C7), LV_STATE_PRESSED);
    lv_obj_set_style_text_color(on.label, ui_c565(0xFFFF), 0);
    // The id travels inside the pointer value itself, so there is nothing to allocate or free.
    lv_obj_add_event_cb(on.obj, phantom_dialog_confirm_cb, LV_EVENT_CLICKED, (void *)(uintptr_t)id);
}

void phantom_dialog_cancel_cb(lv_event_t *) { phantom_dialog_close(); }

void phantom_dialog_confirm_cb(lv_event_t *e)
{
    uint16_t id = (uint16_t)(uintptr_t)lv_event_get_user_data(e);
    phantom_dialog_close();
    param_set(id, 1);
}

void phantom_dialog_close(void)
{
    if (!layer) return;
    lv_obj_t *l = layer;
    // Cleared at once, before the layer is really gone: a second close in the meantime returns
    // early and cannot queue the same object twice.
    layer = nullptr;
    // Called from the dialog's own buttons too: the layer goes after the event.
    lv_obj_del_async(l);
}

lv_obj_t *phantom_dialog_layer(void) { return layer; }
