// Parameter-bound controls and the control registry's object side.
#include "ui/bound_controls.h"

#include <stdio.h>

#include "model/hooks.h"
#include "model/model.h"
#include "ui/bound_rules.h"
#include "ui/ui_design.h"
#include "ui/ui_lang.h"
#include "ui/ui_text.h"

namespace {

// A parameter id fits into the user data pointer itself, so callbacks that need only the id have
// no record to allocate or free. id_ptr packs it, this unpacks it, and 16 bits survive the round
// trip unchanged.
uint16_t id_of(lv_event_t *e) { return (uint16_t)(uintptr_t)lv_event_get_user_data(e); }
void *id_ptr(uint16_t id) { return (void *)(uintptr_t)id; }

void binding_delete_cb(lv_event_t *e)
{
    ParamBinding *b = (ParamBinding *)lv_event_get_user_data(e);
    // The subscription has to end before the record is freed, or a later parameter change would
    // call the listener with a dangling context. The handle is read only now, so it may be stored
    // in the record any time after attaching.
    param_unsubscribe(b->sub);
    lv_mem_free(b);
}

// The level label keeps no record: its handle rides in the user data.
void handle_delete_cb(lv_event_t *e)
{
    param_unsubscribe((ParamSubHandle)(uintptr_t)lv_event_get_user_data(e));
}

void toggle_refresh_cb(uint16_t, uint16_t value, void *ctx)
{
    ParamBinding *b = (ParamBinding *)ctx;
    ui_button_set_look(UiButton{b->obj, b->label}, toggle_look(value, b->on_look, b->inverted != 0));
}

void switch_refresh_cb(uint16_t, uint16_t value, void *ctx)
{
    ParamBinding *b = (ParamBinding *)ctx;
    switch_set_on(b->obj, value != 0);
    // 90 of 255 is about 35 % opacity. This changes only how the dimmed object is drawn; it still
    // takes clicks. The record holds a plain pointer, so that object must live at least as long as
    // the switch.
    if (b->dim) lv_obj_set_style_opa(b->dim, value ? LV_OPA_COVER : 90, 0);
}

void bit_toggle_click_cb(lv_event_t *e)
{
    ParamBinding *b = (ParamBinding *)lv_event_get_user_data(e);
    // Computes the new value from the current parameter, not from what the button shows. Nothing
    // is drawn here; the look follows through the subscription.
    param_set(b->id, bit_toggle_next(param_get(b->id), b->mask));
}

void bit_toggle_refresh_cb(uint16_t, uint16_t value, void *ctx)
{
    ParamBinding *b = (ParamBinding *)ctx;
    ui_button_set_look(UiButton{b->obj, b->label}, bit_toggle_look(value, b->mask));
}

void dca_onoff_refresh_cb(uint16_t, uint16_t value, void *ctx)
{
    ParamBinding *b = (ParamBinding *)ctx;
    ui_button_set_look(UiButton{b->obj, b->label}, value ? 3 : 0);
    // Replaces the caption as well as the look, so the text given at creation lasts only until the
    // first refresh.
    if (b->label) lv_label_set_text(b->label, lang_translate(value ? "ON" : "OFF"));
}

void indicator_refresh_cb(uint16_t, uint16_t value, void *ctx)
{
    ParamBinding *b = (ParamBinding *)ctx;
    lv_color_t c;
    // Goes into the colour unconverted, so indicator_color must return the display's own pixel
    // format, not a 24-bit RGB value.
    c.full = indicator_color(value, b->color);
    lv_obj_set_style_bg_color(b->obj, c, 0);
}

void level_label_update_cb(uint16_t, uint16_t value, void *ctx)
{
    // Bits 14-15 are flags (PRE and the like), not level.
    char buf[24];
    // Example: 0x8123 and 0x0123 both come out as level 0x0123. The context here is the label
    // itself, not a ParamBinding.
    format_level_db(buf, sizeof buf, (uint16_t)(value & 0x3FFF));
    lv_label_set_text((lv_obj_t *)ctx, buf);
}

// Shared builder of the bit and group toggles, which differ only in the click callback, the
// listener and bit_pos. Position and size are design units and are scaled here.
UiButton bit_toggle_make(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, const char *caption, uint16_t id,
                         int bit, lv_event_cb_t click, ParamChangeFn listener, int32_t bit_pos)
{
    UiButton btn = ui_make_button(parent, design_x(x), design_y(y), design_x(w), design_y(48), caption, 3);
    // Id 0 means no parameter: the caller gets a plain button without record, click callback or
    // subscription.
    if (id == 0) return btn;
    // Attached without a listener because the first refresh reads the mask. It has to be stored
    // before the listener is subscribed and called, or the first look would be worked out from a
    // mask of 0.
    ParamBinding *b = param_binding_attach(btn.obj, btn.label, id, nullptr);
    b->mask = bit_toggle_mask(bit);
    b->bit_pos = bit_pos;
    lv_obj_add_event_cb(btn.obj, click, LV_EVENT_CLICKED, b);
    b->sub = param_subscribe(id, listener, b);
    listener(id, param_get(id), b);
    return btn;
}

}  // namespace

ParamBinding *param_binding_attach(lv_obj_t *obj, lv_obj_t *label, uint16_t id, ParamChangeFn listener)
{
    ParamBinding *b = (ParamBinding *)lv_mem_alloc(sizeof(ParamBinding));
    *b = ParamBinding{};
    b->obj = obj;
    b->label = label;
    b->id = id;
    // Registered even when no listener is given. A caller that subscribes later is cleaned up the
    // same way, provided it stores the handle in sub.
    lv_obj_add_event_cb(obj, binding_delete_cb, LV_EVENT_DELETE, b);
    // Passing a listener suits controls whose refresh needs only obj, label and id. Those with
    // further fields pass null, fill the fields, then subscribe and draw once themselves.
    if (listener) {
        b->sub = param_subscribe(id, listener, b);
        listener(id, param_get(id), b);
    }
    return b;
}

void param_toggle_click_cb(lv_event_t *e)
{
    uint16_t id = id_of(e);
    param_set(id, toggle_next_value(param_get(id)));
}

void toggle_button_bind(UiButton btn, uint16_t id, uint32_t on_look, bool inverted)
{
    lv_obj_add_event_cb(btn.obj, param_toggle_click_cb, LV_EVENT_CLICKED, id_ptr(id));
    // on_look and inverted must be in the record before toggle_refresh_cb runs for the first time,
    // hence the separate subscription below.
    ParamBinding *b = param_binding_attach(btn.obj, btn.label, id, nullptr);
    b->on_look = on_look;
    b->inverted = inverted;
    b->sub = param_subscribe(id, toggle_refresh_cb, b);
    toggle_refresh_cb(id, param_get(id), b);
}

lv_obj_t *switch_bind(lv_obj_t *parent, int32_t x, int32_t y, uint16_t id, lv_obj_t *dim)
{
    lv_obj_t *sw = ui_make_switch(parent, design_x(x), design_y(y), 0x3DBE6B);
    // The switch itself takes no clicks; a transparent box over it does.
    lv_obj_t *hit = ui_make_box(parent, design_x(x - 14), design_y(y - 6), design_x(70), design_y(36));
    lv_obj_set_style_bg_opa(hit, LV_OPA_TRANSP, 0);
    lv_obj_add_flag(hit, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(hit, param_toggle_click_cb, LV_EVENT_CLICKED, id_ptr(id));
    ParamBinding *b = param_binding_attach(sw, nullptr, id, nullptr);
    b->dim = dim;
    b->sub = param_subscribe(id, switch_refresh_cb, b);
    switch_refresh_cb(id, param_get(id), b);
    return sw;
}

lv_obj_t *switch_bind_fwd(lv_obj_t *parent, int32_t x, int32_t y, uint16_t id, lv_obj_t *dim)
{
    return switch_bind(parent, x, y, id, dim);
}

void onoff_button_refresh_cb(uint16_t, uint16_t value, void *ctx)
{
    ParamBinding *b = (ParamBinding *)ctx;
    UiButton btn = {b->obj, b->label};
    // A button that was turned into a switch is fully drawn by this call. The colours below apply
    // only to plain buttons.
    if (switch_button_refresh(btn, value != 0)) return;
    if (value) {
        ui_set_bg_color_opaque(b->obj, 0x189D29);
        ui_set_border_if_colored(b->obj, 1, 0x6BB673, LV_OPA_COVER);
    } else {
        ui_button_set_look(btn, 0);
        ui_set_border_if_colored(b->obj, 1, 0xE7E3E7, LV_OPA_COVER);
    }
    // Both plain states are flat, so a gradient left from an earlier look must not show through.
    lv_obj_set_style_bg_grad_dir(b->obj, LV_GRAD_DIR_NONE, 0);
}

// The first refresh happens inside this call, so a button meant to be a switch should be converted
// before it is bound.
void onoff_button_bind(UiButton btn, uint16_t id)
{
    lv_obj_add_event_cb(btn.obj, param_toggle_click_cb, LV_EVENT_CLICKED, id_ptr(id));
    param_binding_attach(btn.obj, btn.label, id, onoff_button_refresh_cb);
}

UiButton bit_toggle_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, const char *caption, uint16_t id,
                           int bit)
{
    // The trailing 0 is bit_pos, which the plain bit callbacks don't read; they work with the mask
    // alone.
    return bit_toggle_make(parent, x, y, w, caption, id, bit, bit_toggle_click_cb, bit_toggle_refresh_cb, 0);
}

UiButton bit_toggle_create_fx(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, const char *caption,
                              uint16_t id, int bit)
{
    return bit_toggle_create(parent, x, y, w, caption, id, bit);
}

namespace {

void group_click_cb(lv_event_t *e)
{
    ParamBinding *b = (ParamBinding *)lv_event_get_user_data(e);
    // The hook decides what a click does and gets the id, mask and bit position from the record.
    // Nothing is written to the parameter here.
    hooks.group_toggle_click(b->id, b->mask, b->bit_pos);
}

void group_refresh_cb(uint16_t id, uint16_t value, void *ctx)
{
    ParamBinding *b = (ParamBinding *)ctx;
    // The hook chooses the look too, but it is asked again only when this record's own parameter
    // changes.
    int look = hooks.group_toggle_look(id, value, b->mask, b->bit_pos);
    ui_button_set_look(UiButton{b->obj, b->label}, (uint32_t)look);
}

}  // namespace

UiButton group_toggle_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, const char *caption, uint16_t id,
                             int bit_pos)
{
    // bit_pos goes in twice: once to build the mask and once to be kept as a number for the hooks.
    return bit_toggle_make(parent, x, y, w, caption, id, bit_pos, group_click_cb, group_refresh_cb, bit_pos);
}

// Takes final coordinates, unlike the bit toggles, which scale theirs from design units.
UiButton dca_onoff_button_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int dca)
{
    uint16_t id = dca_on_param(dca);
    UiButton btn = ui_make_button(parent, x, y, w, h, "OFF", 4);
    lv_obj_add_event_cb(btn.obj, param_toggle_click_cb, LV_EVENT_CLICKED, id_ptr(id));
    param_binding_attach(btn.obj, btn.label, id, dca_onoff_refresh_cb);
    return btn;
}

lv_obj_t *param_indicator_create(lv_obj_t *parent, int32_t x, int32_t y, ColorRgb color, uint16_t id)
{
    lv_obj_t *box = ui_make_box(parent, x, y, 14, 10);
    lv_obj_set_style_radius(box, 3, 0);
    lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
    ParamBinding *b = param_binding_attach(box, nullptr, id, nullptr);
    // Set before the first refresh, because indicator_refresh_cb passes it to indicator_color.
    b->color = color;
    b->sub = param_subscribe(id, indicator_refresh_cb, b);
    indicator_refresh_cb(id, param_get(id), b);
    return box;
}

lv_obj_t *level_label_bind(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, uint16_t id)
{
    lv_obj_t *label = ui_box_label_create(parent, x, y, w, 38, 3);
    // The label serves as its own context, so no record is allocated. The DELETE callback is added
    // after subscribing because it carries the handle, and it ends the subscription before the
    // label pointer goes stale.
    ParamSubHandle h = param_subscribe(id, level_label_update_cb, label);
    lv_obj_add_event_cb(label, handle_delete_cb, LV_EVENT_DELETE, (void *)(uintptr_t)h);
    level_label_update_cb(id, param_get(id), label);
    return label;
}

void limiter_toggle_cb(lv_event_t *)
{
    uint16_t bus_base = 0;
    int row = 0;
    // The target is looked up at each click and not fixed when the button is made, so one button
    // serves whichever bus and row the editor is showing.
    hooks.dyn_editor_target(&bus_base, &row);
    uint16_t id = limiter_flags_param(bus_base, row);
    param_set(id, limiter_flags_next(param_get(id)));
}

void dca_members_reset_cb(lv_event_t *)
{
    // Room for four ids, so dca_member_reset_params must never return more than that. With a
    // result of 0 nothing is written.
    uint16_t ids[4];
    int n = dca_member_reset_params(hooks.dca_selected(), ids);
    for (int i = 0; i < n; i++) param_set(ids[i], 0);
}

int lamp_slider_step_cb(void *, int step)
{
    const ModelDescriptor *m = model_desc;
    int old = param_get(m->lamp_level_id);
    int v = lamp_step_value(old, step, m->lamp_level_max);
    // Returns 0 and writes nothing when the step leaves the level as it was; 1 tells the caller
    // that the value changed.
    if (v == old) return 0;
    param_set(m->lamp_level_id, (uint16_t)v);
    return 1;
}

// The context is the bare label, so whoever subscribes this must unsubscribe before the label is
// deleted.
void gain_label_update_cb(uint16_t, uint16_t value, void *label)
{
    char buf[24];
    gain_label_text(value, buf, sizeof buf);
    lv_label_set_text((lv_obj_t *)label, buf);
}

lv_obj_t *strip_panel_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, bool selected,
                             lv_event_cb_t click, intptr_t user_data)
{
    lv_obj_t *p = ui_make_box(parent, x, y, w, h);
    lv_obj_set_style_radius(p, 8, 0);
    lv_obj_set_style_bg_opa(p, LV_OPA_COVER, 0);
    lv_color_t bg, border;
    // These go straight into the display's pixel format, without palette remapping. An unselected
    // strip has the same value for fill and border, so its 1 px border can't be seen.
    bg.full = selected ? 0x09C9 : 0x1904;
    border.full = selected ? 0x059C : 0x1904;
    lv_obj_set_style_bg_color(p, bg, 0);
    lv_obj_set_style_border_color(p, border, 0);
    lv_obj_set_style_border_width(p, selected ? 2 : 1, 0);
    // A negative user_data makes a panel that isn't given the clickable flag, and click is then
    // ignored. 0 is a valid value. Without a callback the panel is still made clickable.
    if (user_data >= 0) {
        lv_obj_add_flag(p, LV_OBJ_FLAG_CLICKABLE);
        if (click) lv_obj_add_event_cb(p, click, LV_EVENT_CLICKED, (void *)user_data);
    }
    return p;
}

void copy_paste_icon_style(lv_obj_t *img)
{
    // Full recolour opacity replaces the image's own colours and keeps only its transparency, so
    // the icon appears in one colour. lv_color_hex knows nothing of the palette, so the remapping
    // is done by hand.
    lv_obj_set_style_img_recolor(img, lv_color_hex(palette_remap(0xFFFFFF)), 0);
    lv_obj_set_style_img_recolor_opa(img, LV_OPA_COVER, 0);
    // 256 is full size, so 192 draws the icon at 75 %: 64 px become 48.
    lv_img_set_zoom(img, 192);
}

void copy_paste_icon_style_bus(lv_obj_t *img) { copy_paste_icon_style(img); }

void control_registry_put(lv_obj_t *obj, int32_t control_id, ControlStepFn step, void *context)
{
    // Only a result of 1 adds the DELETE callback. Adding it on every call would stack another
    // copy each time the same object is stored.
    if (control_registry_store(obj, control_id, step, context) == 1)
        lv_obj_add_event_cb(obj, control_registry_deleted_cb, LV_EVENT_DELETE, nullptr);
}

void control_registry_put_button(lv_obj_t *obj, int32_t control_id)
{
    // A null object is skipped here, while control_registry_put passes its object on unchecked.
    // Buttons are stored without a step function or context.
    if (obj) control_registry_put(obj, control_id, nullptr, nullptr);
}

// Needs no user data: the event's target is the object being deleted, and its pointer is all that
// control_registry_forget takes.
void control_registry_deleted_cb(lv_event_t *e) { control_registry_forget(lv_event_get_target(e)); }
