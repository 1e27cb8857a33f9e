// Popups, toasts, dialogs and the busy overlay.
#include "ui/ui_popup.h"

#include "ui/ui_lang.h"
#include "ui/ui_look.h"
#include "ui/ui_text.h"
#include "ui/ui_text_entry.h"

namespace {

// Shows timed messages, toasts and a busy overlay, and builds dialogs on layers that callers
// supply. Three static records hold the objects on show; a show call drops the previous one,
// builds the new objects and stores them, and popup and toast also start a one-shot timer that
// drops them. The drop functions empty the record before deleting, while forget_cb empties it when
// something else deletes the objects. Dialogs leave no record here, so their layer stays the
// caller's to close, for instance through popup_release_close.
struct PopupState {
    lv_obj_t *box;
    lv_obj_t *dim;
    lv_timer_t *timer;
};

// The box and label are children of layer, so deleting layer removes the whole toast.
struct ToastState {
    lv_obj_t *layer;
    lv_timer_t *timer;
};

struct BusyState {
    lv_obj_t *layer;
    lv_obj_t *label;
};

PopupState popup;
ToastState toast;
BusyState busy;

lv_obj_t *full_screen_layer(void)
{
    lv_obj_t *top = lv_disp_get_layer_top(NULL);
    lv_obj_t *layer =
        ui_make_box(top, 0, 0, lv_disp_get_hor_res(NULL), lv_disp_get_ver_res(NULL));
    lv_obj_add_flag(layer, LV_OBJ_FLAG_CLICKABLE);  // swallows every press
    return layer;
}

// Takes copies of the pointers, empties the record, then deletes. Does nothing when no popup is
// shown, so ui_popup_message can call it unconditionally.
void popup_drop(void)
{
    lv_timer_t *timer = popup.timer;
    lv_obj_t *box = popup.box;
    lv_obj_t *dim = popup.dim;
    popup = PopupState{};  // first, so the DELETE events find nothing to forget
    if (timer) lv_timer_del(timer);
    if (dim)
        lv_obj_del(dim);  // the box is its child
    else if (box)
        lv_obj_del(box);
}

void popup_timer_cb(lv_timer_t *)
{
    popup.timer = nullptr;  // a one-shot timer is deleted by the toolkit after this call
    popup_drop();
}

void toast_drop(void)
{
    lv_timer_t *timer = toast.timer;
    lv_obj_t *layer = toast.layer;
    toast = ToastState{};
    if (timer) lv_timer_del(timer);
    if (layer) lv_obj_del(layer);
}

void toast_timer_cb(lv_timer_t *)
{
    // Cleared for the same reason as in popup_timer_cb: toast_drop would otherwise delete the
    // timer that is running now, and the toolkit would delete it again.
    toast.timer = nullptr;
    toast_drop();
}

// A repeat count of 1 makes the toolkit delete the timer after its single run. Callers keep the
// pointer so they can cancel it earlier, and must clear it once the callback has started.
lv_timer_t *one_shot(lv_timer_cb_t cb, uint32_t ms)
{
    lv_timer_t *t = lv_timer_create(cb, ms, NULL);
    lv_timer_set_repeat_count(t, 1);
    return t;
}

// Forgets whichever global refers to obj when it is deleted from outside (a
// parent deleted, the top layer cleaned), with its timer, so no pointer
// outlives its object.
void forget_cb(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    if (obj == popup.box || obj == popup.dim) {
        // Deleting the dim layer takes the box with it, so both pointers go at once and the box's
        // own DELETE event then matches nothing.
        if (obj == popup.dim) popup.box = nullptr;  // it was the box's parent
        if (obj == popup.box) popup.box = nullptr;
        if (obj == popup.dim) popup.dim = nullptr;
        // The timer goes only when both objects are gone. If just the box of a modal popup is
        // deleted, the timer must live on, or the dim layer would stay and block the screen.
        if (!popup.box && !popup.dim && popup.timer) {
            lv_timer_del(popup.timer);
            popup.timer = nullptr;
        }
    }
    if (obj == toast.layer) {
        if (toast.timer) lv_timer_del(toast.timer);
        toast = ToastState{};
    }
    if (obj == busy.layer) busy = BusyState{};
}

// Marks a layer whose deletion is already scheduled.
#define UI_FLAG_CLOSING LV_OBJ_FLAG_USER_4

void release_close_cb(lv_event_t *e)
{
    lv_obj_t *layer = lv_event_get_current_target(e);
    // RELEASED and PRESS_LOST are both registered; a second call must not
    // schedule a second deletion.
    if (lv_obj_has_flag(layer, UI_FLAG_CLOSING)) return;
    lv_obj_add_flag(layer, UI_FLAG_CLOSING);
    // Clears the text entry's note of this layer before the object goes, so a later layer at the
    // same address is not mistaken for one still under a finger.
    text_entry_forget_pressed_layer(layer);
    // Deferred because this runs inside an event of the layer itself; the object has to outlive
    // its own event handling.
    lv_obj_del_async(layer);
}

// The turning arc: a 60-degree indicator over a full grey ring.
lv_obj_t *busy_arc_create(lv_obj_t *parent, lv_coord_t x, lv_coord_t y)
{
    lv_obj_t *arc = lv_arc_create(parent);
    lv_obj_set_pos(arc, x, y);
    lv_obj_set_size(arc, 130, 130);
    lv_obj_remove_style(arc, NULL, LV_PART_KNOB);
    // The arc only displays progress of time; without this a drag on it could change its value.
    lv_obj_clear_flag(arc, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_arc_width(arc, 12, LV_PART_MAIN);
    lv_obj_set_style_arc_width(arc, 12, LV_PART_INDICATOR);
    lv_obj_set_style_arc_color(arc, ui_c565(UI_RGB_BUTTON), LV_PART_MAIN);
    lv_obj_set_style_arc_color(arc, ui_c565(UI_RGB_ACCENT), LV_PART_INDICATOR);
    lv_obj_set_style_arc_rounded(arc, true, LV_PART_INDICATOR);
    lv_arc_set_bg_angles(arc, 0, 360);
    // Angles run clockwise from the right, so 270 to 330 starts at the top and spans 60 degrees.
    // The animation later turns the whole arc and leaves these angles alone.
    lv_arc_set_angles(arc, 270, 330);
    return arc;
}

void busy_arc_rotate_cb(void *arc, int32_t v) { lv_arc_set_rotation((lv_obj_t *)arc, (uint16_t)v); }

}  // namespace

// Builds the box under the top layer, or under a dim layer when modal, and sizes it to its label
// plus padding. A NULL text shows as empty. Being modal changes only the parent, so the timer and
// the clean-up work the same way in both cases.
void ui_popup_message(const char *text, ColorRgb color, uint32_t duration_ms, FontSizeIndex font, bool modal)
{
    popup_drop();
    lv_obj_t *parent = lv_disp_get_layer_top(NULL);
    if (modal) {
        popup.dim = full_screen_layer();
        // Black passes through the remap: brightness 0 is below 120, which gives the darkest grey
        // 0x050607, cut to 0x0020. That is the value dialog_box_create sets directly. Opacity 170
        // of 255 is about two thirds.
        ui_set_bg_color(popup.dim, 0x000000, 170);
        lv_obj_add_event_cb(popup.dim, forget_cb, LV_EVENT_DELETE, NULL);
        parent = popup.dim;
    }
    popup.box = lv_obj_create(parent);
    lv_obj_clear_flag(popup.box, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_size(popup.box, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    lv_obj_set_style_pad_left(popup.box, 48, 0);
    lv_obj_set_style_pad_right(popup.box, 48, 0);
    lv_obj_set_style_pad_top(popup.box, 16, 0);
    lv_obj_set_style_pad_bottom(popup.box, 16, 0);
    lv_obj_t *label = lv_label_create(popup.box);
    lv_obj_set_style_text_font(label, font_for_size(font), 0);
    lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_CENTER, 0);
    lv_label_set_text(label, lang_translate(text ? text : ""));
    ui_style_popup(popup.box, label, color);
    lv_obj_add_event_cb(popup.box, forget_cb, LV_EVENT_DELETE, NULL);
    lv_obj_center(popup.box);
    popup.timer = one_shot(popup_timer_cb, duration_ms);
}

void ui_popup_notice(const char *text, ColorRgb color, uint32_t duration_ms)
{
    ui_popup_message(text, color, duration_ms, 4, false);
}

void ui_popup_notice_font(const char *text, ColorRgb color, uint32_t duration_ms, FontSizeIndex font)
{
    ui_popup_message(text, color, duration_ms, font, false);
}

void ui_toast_show(const char *text, ColorRgb color)
{
    toast_drop();
    toast.layer = full_screen_layer();
    lv_obj_add_event_cb(toast.layer, forget_cb, LV_EVENT_DELETE, NULL);
    lv_obj_t *box = lv_obj_create(toast.layer);
    lv_obj_clear_flag(box, LV_OBJ_FLAG_SCROLLABLE);
    // Presses on the box pass to the layer behind it, which swallows them like those anywhere
    // else.
    lv_obj_clear_flag(box, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_size(box, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    lv_obj_set_style_pad_all(box, 16, 0);
    lv_obj_center(box);
    lv_obj_t *label = lv_label_create(box);
    lv_obj_set_style_text_font(label, font_for_size(6), 0);
    lv_obj_set_style_text_align(label, LV_TEXT_ALIGN_CENTER, 0);
    lv_label_set_text(label, lang_translate(text ? text : ""));
    lv_obj_center(label);
    ui_style_popup(box, label, color);
    toast.timer = one_shot(toast_timer_cb, UI_TOAST_MS);
}

lv_obj_t *dialog_box_create(lv_obj_t *layer, lv_coord_t w, lv_coord_t h, const char *title)
{
    // Sizes set just before are not computed until a layout pass; without it the width and height
    // read next could be stale and the box would land off centre.
    lv_obj_update_layout(layer);
    lv_coord_t lw = lv_obj_get_width(layer);
    lv_coord_t lh = lv_obj_get_height(layer);
    lv_obj_add_flag(layer, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_bg_color(layer, ui_c565(0x0020), 0);
    lv_obj_set_style_bg_opa(layer, 170, 0);

    lv_obj_t *box = lv_obj_create(layer);
    lv_obj_clear_flag(box, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_add_flag(box, LV_OBJ_FLAG_CLICKABLE);  // a click inside the box must not reach the layer
    // A 600 by 400 box on a 1280 by 800 layer goes to 340, 200.
    lv_obj_set_pos(box, (lv_coord_t)((lw - w) / 2), (lv_coord_t)((lh - h) / 2));
    lv_obj_set_size(box, w, h);
    lv_obj_set_style_bg_color(box, ui_c565(UI_RGB_PANEL), 0);
    lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(box, 12, 0);
    lv_obj_set_style_border_width(box, 1, 0);
    lv_obj_set_style_border_color(box, ui_c565(UI_RGB_BORDER), 0);
    lv_obj_set_style_border_opa(box, LV_OPA_COVER, 0);
    if (title) ui_make_label(box, 32, 30, (lv_coord_t)(w - 64), title, 6, 0xF5F7F9, UI_ALIGN_LEFT);
    return box;
}

lv_obj_t *dialog_text_add(lv_obj_t *box, lv_coord_t y, const char *text, bool secondary)
{
    // The text width comes from the box, 32 pixels in on both sides, so the box must have its
    // final size before texts are added.
    lv_obj_update_layout(box);
    lv_coord_t w = (lv_coord_t)(lv_obj_get_width(box) - 64);
    lv_obj_t *label = secondary ? ui_make_label(box, 32, y, w, text, 3, 0xB3B9C0, UI_ALIGN_LEFT)
                                : ui_make_label(box, 32, y, w, text, 4, 0xF5F7F9, UI_ALIGN_LEFT);
    lv_label_set_long_mode(label, LV_LABEL_LONG_WRAP);
    return label;
}

UiButton dialog_button_add(lv_obj_t *box, int slot, const char *text, ColorRgb color)
{
    lv_obj_update_layout(box);
    lv_coord_t bw = lv_obj_get_width(box);
    lv_coord_t bh = lv_obj_get_height(box);
    // A slot is 216 wide, 200 for the button and 16 for the gap. In a 600 by 400 box slot 0 starts
    // at x 368 and ends 32 short of the width, slot 1 starts at 152, and both sit at y 308. Slot 2
    // would start at -64, so the box width limits how many buttons fit.
    UiButton btn = ui_make_button(box, (lv_coord_t)(bw - slot * 216 - 232), (lv_coord_t)(bh - 92), 200, 64, text, 4);
    if (color == 0x03B1E7) {
        ui_button_set_look(btn, 1);
    } else if (color != 0) {
        // The raw helper keeps the caller's exact colour, which the remap could turn into a theme
        // shade. Since 0 means the plain style, a black body cannot be asked for.
        ui_set_bg_color_raw(btn.obj, color);
        lv_obj_set_style_text_color(btn.label, ui_c565(0xFFFF), 0);
    }
    return btn;
}

void busy_overlay_show(const char *message)
{
    busy_overlay_close();
    lv_coord_t w = lv_disp_get_hor_res(NULL);
    lv_coord_t h = lv_disp_get_ver_res(NULL);
    busy.layer = full_screen_layer();
    ui_set_bg_color(busy.layer, 0x000000, 170);
    lv_obj_add_event_cb(busy.layer, forget_cb, LV_EVENT_DELETE, NULL);

    // Arc and message box together are centred on the screen: the arc covers h/2 - 103 to h/2 +
    // 27, the box h/2 + 51 to h/2 + 103, with a gap of 24 between them.
    lv_obj_t *arc = busy_arc_create(busy.layer, (lv_coord_t)(w / 2 - 65), (lv_coord_t)(h / 2 - 103));
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, arc);
    lv_anim_set_exec_cb(&a, busy_arc_rotate_cb);
    // A rotation of 360 looks the same as 0, so the endless repeat shows no jump. One turn takes a
    // second.
    lv_anim_set_values(&a, 0, 360);
    lv_anim_set_time(&a, 1000);
    lv_anim_set_path_cb(&a, lv_anim_path_linear);
    lv_anim_set_repeat_count(&a, LV_ANIM_REPEAT_INFINITE);
    // The toolkit keeps its own copy of the animation, so the local variable may go out of scope.
    lv_anim_start(&a);

    // Translate first, then cut: a long key still translates, and the cut
    // never splits a character.
    char text[UI_BUSY_MSG_MAX];
    text_copy_utf8(text, sizeof text, lang_translate(message ? message : ""));
    lv_obj_t *box = ui_make_box(busy.layer, (lv_coord_t)(w / 2 - 129), (lv_coord_t)(h / 2 + 51), 257, 52);
    busy.label = lv_label_create(box);
    lv_obj_set_style_text_font(busy.label, font_for_size(4), 0);
    lv_obj_set_style_text_align(busy.label, LV_TEXT_ALIGN_CENTER, 0);
    lv_label_set_text(busy.label, text);
    lv_obj_center(busy.label);
    ui_style_popup(box, busy.label, 0xF5F7F9);
}

// Empties the record before deleting, so forget_cb finds no match and busy_overlay_label returns
// NULL from here on. Does nothing when no overlay is shown.
void busy_overlay_close(void)
{
    lv_obj_t *layer = busy.layer;
    busy = BusyState{};
    if (layer) lv_obj_del(layer);  // its arc animation goes with the arc
}

lv_obj_t *busy_overlay_label(void) { return busy.label; }

// Call it only while a press is held on layer: the deletion hangs on that press ending, and
// nothing else here would remove the layer. The caller must not delete the layer itself
// afterwards.
void popup_release_close(lv_obj_t *layer)
{
    lv_obj_clear_flag(layer, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_bg_opa(layer, LV_OPA_TRANSP, 0);
    uint32_t n = lv_obj_get_child_cnt(layer);
    // The children are only hidden, because one of them may be in the middle of an event; they are
    // deleted together with the layer.
    for (uint32_t i = 0; i < n; i++) lv_obj_add_flag(lv_obj_get_child(layer, (int32_t)i), LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_event_cb(layer, release_close_cb, LV_EVENT_RELEASED, NULL);
    // Covers a press that leaves the layer without a release on it; otherwise the invisible layer
    // would stay for good.
    lv_obj_add_event_cb(layer, release_close_cb, LV_EVENT_PRESS_LOST, NULL);
}

lv_obj_t *ui_popup_box(void) { return popup.box; }
lv_obj_t *ui_toast_layer(void) { return toast.layer; }
lv_obj_t *busy_overlay_layer(void) { return busy.layer; }
