// Colour marks, the name tile, rename on press and the one rename dialog.
#include "screens/mixing/channel_names.h"

#include <stdio.h>
#include <string.h>

#include "link/names.h"
#include "model/model.h"
#include "model/param.h"
#include "ui/screen_logic.h"
#include "ui/screen_manager.h"
#include "ui/ui_look.h"
#include "ui/ui_popup.h"
#include "ui/ui_text_entry.h"
#include "ui/ui_widgets.h"

namespace {

/* ---- colour binding ------------------------------------------------------ */

struct ColorBinding {
    // The record is freed by this widget's DELETE event, so the pointer stays valid for as long as
    // the subscription can use it.
    lv_obj_t *obj;
    // Kept so that channel_color_free_cb can end the subscription before the record's memory goes.
    ParamSubHandle sub;
    int32_t mode;
};

/* ---- rename ------------------------------------------------------------- */

struct RenameRecord {
    int32_t slot;
    // A copy cut to 23 characters, so the caller's string may be a temporary buffer.
    char def[24];
};

// The index of a swatch is the colour value it stands for: 0 is "no colour", 1 to 12 are the table
// colours.
enum { SWATCH_COUNT = CHANNEL_COLOR_COUNT + 1 };

// The open dialog; one at a time.
struct NameDialog {
    // The full-screen backdrop and parent of the box; null means that no dialog is open. Deleting
    // it deletes the widgets below it too.
    lv_obj_t *layer;
    lv_obj_t *box;
    lv_obj_t *field;
    lv_obj_t *swatch[SWATCH_COUNT];
    lv_obj_t *check;
    uint16_t color_id;  // 0: no colour choice
    // Colour values at opening and now; they are compared on completion, so an unchanged colour is
    // not written.
    int opened, chosen;
    NameDialogDoneCb done;
    void *ctx;
} dlg;

// Indexed by screen kind; a null entry makes screen_refresh_after_rename fall back to its general
// ways.
void (*refreshers[SCREEN_KIND_COUNT])(void);

void rename_free_cb(lv_event_t *e) { lv_mem_free(lv_event_get_user_data(e)); }

// Serves both the long press and the click, with the record made by rename_record as user data.
void rename_open_cb(lv_event_t *e)
{
    const RenameRecord *r = (const RenameRecord *)lv_event_get_user_data(e);
    char current[40];
    stored_name_or_default(r->slot, r->def, current, sizeof current);
    lv_indev_t *indev = lv_indev_get_act();
    // After a long press the finger is still down. Without this the release would send a click to
    // the same object, and a tile set up by rename_on_click would open the dialog a second time.
    if (indev) lv_indev_wait_release(indev);
    char title[48];
    snprintf(title, sizeof title, "%s NAME", r->def);
    // A name still equal to its default opens fully selected, so typing replaces it; a stored one
    // gets the caret at its end. The context is the slot number itself and not r, because r is
    // freed with its widget.
    name_color_dialog(title, current, NAME_TEXT_MAX, strcmp(current, r->def) == 0 ? 1 : 0, r->slot, rename_apply,
                      (void *)(intptr_t)r->slot);
}

// Allocates the data the open handlers share and ties it to the widget's DELETE event. The caller
// adds the handlers; however many it adds, there is one record and one free.
RenameRecord *rename_record(lv_obj_t *obj, NameSlot slot, const char *def)
{
    RenameRecord *r = (RenameRecord *)lv_mem_alloc(sizeof(RenameRecord));
    r->slot = slot;
    snprintf(r->def, sizeof r->def, "%s", def ? def : "");
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(obj, rename_free_cb, LV_EVENT_DELETE, r);
    return r;
}

void field_area(lv_area_t *a)
{
    // Coordinates are stale after a move until the layout has run, so it is forced before they are
    // read.
    lv_obj_update_layout(dlg.field);
    lv_obj_get_coords(dlg.field, a);
}

void entry_follow_field(void)
{
    if (!dlg.field) return;
    lv_area_t a;
    field_area(&a);
    // Area corners are inclusive, hence the + 1: x1 = 100 and x2 = 611 make a width of 512.
    text_entry_move(a.x1, a.y1, (lv_coord_t)(a.x2 - a.x1 + 1), (lv_coord_t)(a.y2 - a.y1 + 1));
}

void dialog_forget(void) { dlg = NameDialog{}; }

// The layer can also go with its parent (a test cleaning the top layer).
void layer_deleted_cb(lv_event_t *e)
{
    // The comparison fails once dialog_forget has run, so a layer whose delayed deletion comes
    // after a new dialog opened does not wipe the new dialog's state.
    if (lv_event_get_target(e) == dlg.layer) dialog_forget();
}

void dialog_delete_now(void)
{
    if (!dlg.layer) return;
    lv_obj_t *layer = dlg.layer;
    // The state is cleared before the deletion, because lv_obj_del sends DELETE at once and
    // layer_deleted_cb must find nothing left to do. The done callback is not called on this path.
    dialog_forget();
    lv_obj_del(layer);
}

// The entry's close hook: a screen switch or a new entry ends the dialog.
void dialog_close_hook(void) { dialog_delete_now(); }

// Completion for both outcomes: text when applied, null when cancelled. The callback and its
// context are copied first because dialog_forget clears them.
void dialog_done_cb(const char *text, void *)
{
    NameDialogDoneCb done = dlg.done;
    void *ctx = dlg.ctx;
    // The colour is written before done runs, so a screen that done rebuilds reads the new value.
    if (text && dlg.color_id != 0 && dlg.chosen != dlg.opened) param_set(dlg.color_id, (uint16_t)dlg.chosen);
    if (dlg.layer) {
        lv_obj_t *layer = dlg.layer;
        dialog_forget();
        // Deleted later and not at once, because this can run inside a click event of a button
        // that belongs to the layer.
        lv_obj_del_async(layer);
    }
    // Called last, with dlg already empty, so the callback can open another dialog without mixing
    // the two states.
    if (done) done(text, ctx);
}

// With the entry open, cancelling goes through the entry, which holds dialog_done_cb as its
// completion. Without it the completion is called directly.
void dialog_cancel(void)
{
    if (text_entry_is_open()) text_entry_complete(nullptr);
    else dialog_done_cb(nullptr, nullptr);
}

void backdrop_click_cb(lv_event_t *e)
{
    // A click that bubbled up from a child has another target and must not cancel.
    if (lv_event_get_target(e) == dlg.layer) dialog_cancel();
}

void box_click_cb(lv_event_t *) { entry_follow_field(); }
void apply_click_cb(lv_event_t *)
{
    if (text_entry_is_open()) text_entry_commit();
}
void cancel_click_cb(lv_event_t *) { dialog_cancel(); }

// Puts the ring on one swatch and takes it off the others. The tick is shown for 1 to 12 only,
// since swatch 0 carries its own cross. In a dialog without colours the swatches and the tick are
// null and are skipped.
void swatch_mark(int index)
{
    for (int i = 0; i < SWATCH_COUNT; i++) {
        lv_obj_t *s = dlg.swatch[i];
        if (!s) continue;
        lv_obj_set_style_outline_width(s, i == index ? 3 : 0, 0);
        lv_obj_set_style_outline_pad(s, 3, 0);
        lv_obj_set_style_outline_color(s, ui_c565(0xF7BF), 0);
        lv_obj_set_style_outline_opa(s, LV_OPA_COVER, 0);
    }
    if (!dlg.check) return;
    if (index >= 1 && index <= CHANNEL_COLOR_COUNT) {
        lv_obj_clear_flag(dlg.check, LV_OBJ_FLAG_HIDDEN);
        lv_obj_move_foreground(dlg.check);
        // lv_obj_align_to places the object once and does not follow later, so it is repeated for
        // each choice.
        lv_obj_align_to(dlg.check, dlg.swatch[index], LV_ALIGN_CENTER, 0, 0);
    } else {
        lv_obj_add_flag(dlg.check, LV_OBJ_FLAG_HIDDEN);
    }
}

// Changes the pending choice and its mark only; the parameter is written in dialog_done_cb, so a
// cancel has nothing to undo.
void swatch_click_cb(lv_event_t *e)
{
    int i = (int)(intptr_t)lv_event_get_user_data(e);
    dlg.chosen = i;
    swatch_mark(i);
    entry_follow_field();
}

lv_obj_t *circle(lv_obj_t *parent, lv_coord_t x, lv_coord_t y)
{
    lv_obj_t *c = ui_make_box(parent, x, y, 56, 56);
    lv_obj_set_style_radius(c, LV_RADIUS_CIRCLE, 0);
    lv_obj_set_style_bg_opa(c, LV_OPA_COVER, 0);
    lv_obj_add_flag(c, LV_OBJ_FLAG_CLICKABLE);
    return c;
}

}  // namespace

/* ---- colour marks --------------------------------------------------------- */

void channel_color_refresh_cb(uint16_t, uint16_t value, void *ctx)
{
    ColorBinding *b = (ColorBinding *)ctx;
    // 0 stands for "no colour" here, which works because no table entry is 0.
    ColorRgb c = channel_color_rgb(value);
    lv_obj_t *o = b->obj;
    lv_obj_set_style_bg_grad_dir(o, LV_GRAD_DIR_NONE, 0);
    lv_obj_set_style_bg_opa(o, LV_OPA_COVER, 0);
    // Mode 2 paints the whole object and returns before the border code, so a border the object
    // already has stays.
    if (b->mode == 2) {
        lv_obj_set_style_bg_color(o, c ? ui_color_raw(c) : ui_c565(0x4A6A), 0);
        return;
    }
    lv_obj_set_style_bg_color(o, ui_c565(0x31C8), 0);
    if (c) {
        lv_obj_set_style_border_side(o, LV_BORDER_SIDE_TOP, 0);
        lv_obj_set_style_border_width(o, b->mode == 1 ? 6 : 4, 0);
        lv_obj_set_style_border_color(o, ui_color_raw(c), 0);
        lv_obj_set_style_border_opa(o, LV_OPA_COVER, 0);
    } else {
        // Width 0 is enough to hide the mark; the other border styles are set again when a colour
        // returns.
        lv_obj_set_style_border_width(o, 0, 0);
    }
}

void channel_color_free_cb(lv_event_t *e)
{
    ColorBinding *b = (ColorBinding *)lv_event_get_user_data(e);
    // Must come before the free, or the next change of the colour word would call the refresh with
    // a dangling pointer.
    param_unsubscribe(b->sub);
    lv_mem_free(b);
}

// The subscription repaints the object on later changes, including a change back to 0, until
// DELETE ends it.
void channel_color_bind(lv_obj_t *obj, NameSlot slot, int mode)
{
    uint16_t id = channel_color_param(slot);
    if (!obj || id == 0) return;
    ColorBinding *b = (ColorBinding *)lv_mem_alloc(sizeof(ColorBinding));
    b->obj = obj;
    b->mode = mode;
    b->sub = 0;
    lv_obj_add_event_cb(obj, channel_color_free_cb, LV_EVENT_DELETE, b);
    b->sub = param_subscribe(id, channel_color_refresh_cb, b);
    uint16_t v = param_get(id);
    // The first paint is done by hand, and skipped for 0 so that the caller's own styling
    // survives.
    if (v != 0) channel_color_refresh_cb(id, v, b);
}

/* ---- name tile ------------------------------------------------------------ */

lv_obj_t *channel_name_tile_create(lv_obj_t *parent, NameSlot slot, const char *name, const char *def, int32_t x,
                                   int32_t y, int32_t w, int32_t h)
{
    // Only the outer sizes are scaled from design units; the offsets inside the tile are pixels.
    lv_coord_t tw = design_x(w), th = design_y(h);
    UiButton btn = ui_make_button(parent, design_x(x), design_y(y), tw, th, "", 4);
    lv_obj_set_style_bg_color(btn.obj, ui_c565(0x1904), 0);
    rename_on_click(btn.obj, slot, def);

    lv_obj_t *bar = ui_make_box(btn.obj, 12, 14, 6, (lv_coord_t)(th - 28));
    lv_obj_set_style_radius(bar, 3, 0);
    // This grey is needed because channel_color_bind paints nothing while the word reads 0.
    lv_obj_set_style_bg_color(bar, ui_c565(0x4A6A), 0);
    lv_obj_set_style_bg_opa(bar, LV_OPA_COVER, 0);
    channel_color_bind(bar, slot, 2);

    char shown[40];
    if (name) snprintf(shown, sizeof shown, "%s", name);
    else stored_name_or_default(slot, def, shown, sizeof shown);

    // The limit applies to the design width w, not to the scaled tw, so the form of the tile does
    // not depend on the display.
    if (w < 150) {
        lv_obj_t *l = ui_make_label(btn.obj, 24, (lv_coord_t)((th - 24) / 2), (lv_coord_t)(tw - 30), "", 3, 0xF5F7F9,
                                    UI_ALIGN_CENTER);
        lv_label_set_long_mode(l, LV_LABEL_LONG_DOT);
        lv_label_set_text(l, shown);
        return btn.obj;
    }
    int32_t vr = lv_disp_get_ver_res(nullptr);
    lv_coord_t cap_y = 4, name_y = 28;
    // From a product of 66000 on, m is at least 33, and 33 - 29 = 4 and 33 - 5 = 28 equal the
    // fixed positions, so there is no jump. With h = 100 and vr = 800, m is 40 and the lines go to
    // 11 and 35. Smaller tiles keep 4 and 28. The 64-bit product cannot overflow.
    if ((int64_t)h * vr > 65999) {
        uint32_t m = (uint32_t)((int64_t)h * vr / 2000);
        cap_y = (lv_coord_t)(m - 29);
        name_y = (lv_coord_t)(m - 5);
    }
    lv_obj_t *cap = ui_make_label(btn.obj, 30, cap_y, (lv_coord_t)(tw - 74), "", 2, 0xB3B9C0, UI_ALIGN_LEFT);
    lv_label_set_text(cap, def ? def : "");
    lv_obj_t *nl = ui_make_label(btn.obj, 30, name_y, (lv_coord_t)(tw - 74), "", 4, 0xF5F7F9, UI_ALIGN_LEFT);
    lv_label_set_long_mode(nl, LV_LABEL_LONG_DOT);
    lv_label_set_text(nl, shown);
    lv_obj_t *edit = ui_make_plain_label(btn.obj, LV_SYMBOL_EDIT, &lv_font_builtin_20, 0xC9CED4);
    // Lets a press on the icon reach the tile button below it.
    lv_obj_clear_flag(edit, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_align(edit, LV_ALIGN_RIGHT_MID, -16, 0);
    return btn.obj;
}

/* ---- rename --------------------------------------------------------------- */

void rename_on_long_press(lv_obj_t *obj, NameSlot slot, const char *def)
{
    RenameRecord *r = rename_record(obj, slot, def);
    lv_obj_add_event_cb(obj, rename_open_cb, LV_EVENT_LONG_PRESSED, r);
}

void rename_on_click(lv_obj_t *obj, NameSlot slot, const char *def)
{
    RenameRecord *r = rename_record(obj, slot, def);
    lv_obj_add_event_cb(obj, rename_open_cb, LV_EVENT_LONG_PRESSED, r);
    // Both events share r; the wait for release in rename_open_cb keeps one long press from
    // opening the dialog twice.
    lv_obj_add_event_cb(obj, rename_open_cb, LV_EVENT_CLICKED, r);
}

lv_obj_t *rename_box_create(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, NameSlot slot,
                            const char *def)
{
    lv_obj_t *box = ui_make_box(parent, x, y, w, h);
    lv_obj_set_style_bg_opa(box, LV_OPA_TRANSP, 0);
    rename_on_long_press(box, slot, def);
    return box;
}

void name_color_dialog(const char *title, const char *initial, int32_t max_len, int select_flag, NameSlot slot,
                       NameDialogDoneCb done, void *ctx)
{
    // The old entry ends first, while the field it lies over still exists. If its close hook has
    // already removed the dialog, dialog_delete_now does nothing.
    text_entry_abort();
    dialog_delete_now();

    // channel_color_param does no range check, so a negative slot has to be caught here or it
    // would address some other word.
    uint16_t color_id = slot >= 0 ? channel_color_param(slot) : 0;
    bool colors = color_id != 0;
    lv_coord_t field_w = colors ? 512 : 436;
    lv_coord_t box_w = colors ? 576 : 500, box_h = colors ? 460 : 264;
    lv_coord_t hr = lv_disp_get_hor_res(nullptr), vr = lv_disp_get_ver_res(nullptr);

    dlg.layer = ui_make_box(lv_layer_top(), 0, 0, hr, vr);
    lv_obj_add_event_cb(dlg.layer, layer_deleted_cb, LV_EVENT_DELETE, nullptr);
    dlg.box = dialog_box_create(dlg.layer, box_w, box_h, title);
    lv_obj_add_event_cb(dlg.layer, backdrop_click_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_add_event_cb(dlg.box, box_click_cb, LV_EVENT_CLICKED, nullptr);
    dlg.color_id = color_id;
    dlg.done = done;
    dlg.ctx = ctx;

    dlg.field = ui_make_box(dlg.box, 32, 84, field_w, 60);
    lv_obj_set_style_bg_color(dlg.field, ui_c565(0x31C8), 0);
    lv_obj_set_style_bg_opa(dlg.field, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(dlg.field, 8, 0);
    lv_obj_set_style_border_width(dlg.field, 2, 0);
    lv_obj_set_style_border_color(dlg.field, ui_c565(0x059C), 0);
    lv_obj_set_style_border_opa(dlg.field, LV_OPA_COVER, 0);

    if (colors) {
        ui_make_label(dlg.box, 32, 172, 200, "COLOR", 2, 0xB3B9C0, UI_ALIGN_LEFT);
        lv_obj_t *s0 = circle(dlg.box, 32, 208);
        lv_obj_set_style_bg_color(s0, ui_c565(0x31C8), 0);
        lv_obj_set_style_border_width(s0, 2, 0);
        lv_obj_set_style_border_color(s0, ui_c565(0x4A8B), 0);
        lv_obj_set_style_border_opa(s0, LV_OPA_COVER, 0);
        lv_obj_t *x = ui_make_plain_label(s0, LV_SYMBOL_CLOSE, &lv_font_builtin_20, 0);
        lv_obj_set_style_text_color(x, ui_c565(0xB5D8), 0);
        lv_obj_center(x);
        dlg.swatch[0] = s0;
        for (int i = 1; i <= CHANNEL_COLOR_COUNT; i++) {
            // Six columns with a pitch of 76, which is a 56-pixel circle and a gap of 20. Colour 8
            // gives column 1 and row 1, so x = 184 and y = 284. The sixth column ends at 488 + 56
            // = 544, the right edge of the field.
            lv_obj_t *s = circle(dlg.box, (lv_coord_t)(108 + 76 * ((i - 1) % 6)), (lv_coord_t)(208 + 76 * ((i - 1) / 6)));
            lv_obj_set_style_bg_color(s, ui_color_raw(channel_color_table[i - 1]), 0);
            dlg.swatch[i] = s;
        }
        for (int i = 0; i < SWATCH_COUNT; i++)
            lv_obj_add_event_cb(dlg.swatch[i], swatch_click_cb, LV_EVENT_CLICKED, (void *)(intptr_t)i);
        dlg.check = ui_make_plain_label(dlg.box, LV_SYMBOL_OK, &lv_font_builtin_24, palette_remap(0xFFFFFF));
        lv_obj_clear_flag(dlg.check, LV_OBJ_FLAG_CLICKABLE);
        int v = param_get(color_id);
        // A word above 12 counts as 0 in both fields, so APPLY without a new choice leaves the
        // stored word as it is.
        dlg.opened = dlg.chosen = v <= CHANNEL_COLOR_COUNT ? v : 0;
        swatch_mark(dlg.chosen);
    }

    UiButton apply = dialog_button_add(dlg.box, 0, "APPLY", 0x03B1E7);
    lv_obj_add_event_cb(apply.obj, apply_click_cb, LV_EVENT_CLICKED, nullptr);
    UiButton cancel = dialog_button_add(dlg.box, 1, "CANCEL", 0);
    lv_obj_add_event_cb(cancel.obj, cancel_click_cb, LV_EVENT_CLICKED, nullptr);

    if (select_flag == 0 || select_flag == 1) text_entry_set_select_mode(select_flag);
    text_entry_set_close_hook(dialog_close_hook);
    // The context is null because dialog_done_cb takes the caller's context from dlg.
    text_entry_open_over(dlg.field, initial, max_len, false, dialog_done_cb, nullptr);

    lv_obj_t *ta = text_entry_get_textarea();
    if (ta && dlg.box) {
        // Leaves the lowest two fifths of the display and 16 pixels free below the box. With vr =
        // 800 a box of 264 gets y = 200; one of 460 would get 4 and is held at 8.
        lv_coord_t y = (lv_coord_t)(vr - box_h - (2 * vr) / 5 - 16);
        if (y < 8) y = 8;
        lv_obj_set_y(dlg.box, y);
        lv_area_t a;
        field_area(&a);
        // The entry was opened over the field's earlier position, so after the box has moved the
        // text area is put back over the field.
        lv_obj_set_pos(ta, a.x1, a.y1);
        lv_obj_set_size(ta, (lv_coord_t)(a.x2 - a.x1 + 1), (lv_coord_t)(a.y2 - a.y1 + 1));
    }
}

lv_obj_t *name_color_dialog_layer(void) { return dlg.layer; }

void rename_apply(const char *text, void *ctx)
{
    if (!text) return;
    // The name is stored before the refresh, since the rebuilt screen reads it back from the
    // table.
    set_channel_name((int)(intptr_t)ctx, text);
    screen_refresh_after_rename();
}

void screen_refresh_register(int kind, void (*refresh)(void))
{
    // A kind out of range is ignored; a later call for the same kind replaces the earlier
    // function.
    if (kind >= 0 && kind < SCREEN_KIND_COUNT) refreshers[kind] = refresh;
}

// A registered refresh is tried first, so one registered for SCREEN_EFFECT would take the place of
// fx_screen_reopen.
void screen_refresh_after_rename(void)
{
    int kind = screen_get_kind();
    if (kind >= 0 && kind < SCREEN_KIND_COUNT && refreshers[kind]) {
        refreshers[kind]();
        return;
    }
    if (kind == SCREEN_EFFECT) {
        fx_screen_reopen();
        return;
    }
    screen_show(kind, -1);
}
