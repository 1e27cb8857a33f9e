// The LOCK sub-page with its Change Password and Lock dialogs, the lock
// overlay that follows the console's lock-state parameter, the replies to
// the lock and password commands, and the factory restore.
#include "screens/setup/lock_page.h"

#include <string.h>

#include "link/frame.h"
#include "link/text.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/panel_bridge.h"
#include "screens/setup/lock_logic.h"
#include "screens/setup/system_page.h"
#include "ui/screen_logic.h"
#include "ui/screen_manager.h"
#include "ui/ui_look.h"
#include "ui/ui_popup.h"
#include "ui/ui_text.h"
#include "ui/ui_text_entry.h"
#include "ui/ui_widgets.h"

namespace {

// Builds the Change Password and Lock dialogs, the lock overlay and the factory restore dialog
// around one shared record, lk. Typed text goes through password_entered into a slot of lk.text,
// and the dialog buttons read the slots from there to send text commands. The page is stateless: a
// change of dialog_mode shows only when lock_page_build runs again and reads it. The overlay
// follows the values given to lock_state_apply, except that force_lock puts it up at once. Delete
// callbacks clear the stored object pointers, so a rebuild leaves none pointing at a deleted
// object.
struct LockPage {
    char text[PASSWORD_SLOTS][PASSWORD_LONG_BUF];  // slots 0..2 use 16 bytes
    // Null while the slot has no field on screen; the text can still be stored then.
    lv_obj_t *box[PASSWORD_SLOTS];
    int dialog_mode;   // 0 none, 1 Change Password, 2 Lock
    bool prev_locked;  // the last applied lock-state value was non-zero
    bool active;       // the overlay is shown
    lv_obj_t *overlay;
    lv_obj_t *factory;
};
LockPage lk;

// Slots 0..2 pass an 8-byte limit in password_check and so fit the short size; slots 3 and 4 have
// no such check and are bounded by this capacity alone.
size_t slot_capacity(int slot) { return slot < 3 ? PASSWORD_SHORT_BUF : PASSWORD_LONG_BUF; }

void lock_redraw(void) { system_subpage_redraw(SYSTEM_SLOT_LOCK); }

void dialog_texts_clear(void)
{
    // Slot 4 is left out because it belongs to the overlay, which has a life of its own and
    // empties the slot when it is created.
    for (int s = 0; s <= 3; s++) lk.text[s][0] = '\0';
}

void password_mask_show(lv_obj_t *box, const char *text)
{
    // The old mask goes first, so that a text that became empty leaves an empty box.
    lv_obj_clean(box);
    size_t n = strlen(text);
    if (n == 0) return;
    char stars[64];
    // One star stands for one byte, not one character: a two-byte UTF-8 letter shows two stars.
    // The limit of 63 leaves room for the terminator.
    if (n > 63) n = 63;
    memset(stars, '*', n);
    stars[n] = '\0';
    lv_obj_t *label = ui_make_plain_label(box, stars, font_for_size(4), 0);
    lv_obj_set_style_text_color(label, ui_color(0xF5F7F9), 0);
    lv_obj_set_pos(label, 10, 4);
    lv_obj_set_width(label, (lv_coord_t)(lv_obj_get_width(box) - 20));
}

// The slot number travels inside the context pointer itself, so there is nothing to allocate or
// free.
void password_done(const char *text, void *ctx) { password_entered(text, (int)(intptr_t)ctx); }

void password_field_edit_cb(lv_event_t *e)
{
    int slot = (int)(intptr_t)lv_event_get_user_data(e);
    text_entry_open_over(lv_event_get_target(e), "", 0, true, password_done, (void *)(intptr_t)slot);
}

void password_field_deleted_cb(lv_event_t *e)
{
    int slot = (int)(intptr_t)lv_event_get_user_data(e);
    // The comparison matters when a new field for the same slot exists before the old one is
    // deleted: the late delete event must not clear the new pointer.
    if (lk.box[slot] == lv_event_get_target(e)) lk.box[slot] = nullptr;
}

lv_obj_t *password_field_create(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, int slot)
{
    lv_obj_t *box = ui_make_field_box(parent, x, y, w, 36, nullptr);
    // The layout is computed now because password_mask_show reads the box width below, and a new
    // object has no final width before that.
    lv_obj_update_layout(box);
    lv_obj_add_flag(box, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(box, password_field_edit_cb, LV_EVENT_CLICKED, (void *)(intptr_t)slot);
    lv_obj_add_event_cb(box, password_field_deleted_cb, LV_EVENT_DELETE, (void *)(intptr_t)slot);
    lk.box[slot] = box;
    // The mask comes from the stored text, so a page rebuilt with its dialog open shows again what
    // was typed.
    password_mask_show(box, lk.text[slot]);
    return box;
}

// A click on a dialog's layer itself (not inside the box).
bool layer_click(lv_event_t *e) { return lv_event_get_current_target(e) == lv_event_get_target(e); }

void lock_option_set(int mode)
{
    // The mode is stored before the screen is shown, since the page builder picks the dialog from
    // it. Mode 0 closes either dialog, and every change of mode drops the typed texts.
    lk.dialog_mode = mode;
    dialog_texts_clear();
    screen_show(SCREEN_SYSTEM, -1);
}

void lock_option_cb(lv_event_t *e) { lock_option_set((int)(intptr_t)lv_event_get_user_data(e)); }

void dialog_layer_cb(lv_event_t *e)
{
    if (layer_click(e)) lock_option_set(0);
}

// keys and values are parallel arrays of n entries, added to the command in their order.
void command_send(const char *const *keys, const char *const *values, int n)
{
    TextCommand c;
    text_command_init(&c);
    for (int i = 0; i < n; i++) text_command_add_str(&c, keys[i], values[i]);
    text_command_send(&c, MSG_TEXT_COMMAND);
}

void lock_state_request(void)
{
    uint16_t id = model_desc->lock_state_id;
    // With an id of 0 nothing is requested.
    if (id) param_request(&id, 1);
}

void password_change_cb(lv_event_t *e)
{
    (void)e;
    // The confirmation is compared here because the console is sent only the current and the new
    // password. After a mismatch the dialog and its texts stay for another try.
    if (strcmp(lk.text[1], lk.text[2]) != 0) {
        ui_popup_message("Passwords do not match. Please try again.", 0xFF0000, 3000, 4, true);
        return;
    }
    const char *const keys[] = {"CMD", "PWD", "NEWPWD"};
    const char *const values[] = {"CHGPWD", lk.text[0], lk.text[1]};
    command_send(keys, values, 3);
}

void lock_command(const char *password, const char *state)
{
    const char *const keys[] = {"CMD", "PWD", "LOCK"};
    const char *const values[] = {"CHGLOCK", password, state};
    command_send(keys, values, 3);
    // The overlay changes on the lock-state value and not on the command's reply, so the value is
    // asked for right after the command.
    lock_state_request();
}

void lock_now_cb(lv_event_t *e)
{
    (void)e;
    lock_command(lk.text[3], "ON");
}

void unlock_cb(lv_event_t *e)
{
    (void)e;
    // The overlay stays up until a lock-state value of 0 arrives; a refused command only brings
    // the message from password_reply_handle.
    lock_command(lk.text[4], "OFF");
}

void overlay_deleted_cb(lv_event_t *e)
{
    if (lk.overlay == lv_event_get_target(e)) lk.overlay = nullptr;
}

void factory_deleted_cb(lv_event_t *e)
{
    if (lk.factory == lv_event_get_target(e)) lk.factory = nullptr;
}

lv_obj_t *full_screen_layer(lv_obj_t *parent)
{
    lv_disp_t *disp = lv_disp_get_default();
    return ui_make_box(parent, 0, 0, lv_disp_get_hor_res(disp), lv_disp_get_ver_res(disp));
}

void change_dialog_build(lv_obj_t *parent)
{
    static const char *const captions[3] = {"Current Password:", "New Password:", "Confirm Password:"};
    lv_obj_t *layer = full_screen_layer(parent);
    lv_obj_t *box = dialog_box_create(layer, 700, 376, "Change Password");
    for (int i = 0; i < 3; i++) {
        // The captions land at y 88, 148 and 208, each field 4 higher. The loop index is also the
        // password slot, so the captions must keep the slot order.
        lv_coord_t y = (lv_coord_t)(88 + 60 * i);
        ui_make_label(box, 32, y, 0, captions[i], 4, 0xB3B9C0, UI_ALIGN_LEFT);
        password_field_create(box, 240, (lv_coord_t)(y - 4), 428, i);
    }
    UiButton ok = dialog_button_add(box, 0, "Change Password", 0x03B1E7);
    UiButton cancel = dialog_button_add(box, 1, "Cancel", 0);
    lv_obj_add_event_cb(ok.obj, password_change_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_add_event_cb(cancel.obj, lock_option_cb, LV_EVENT_CLICKED, (void *)0);
    lv_obj_add_event_cb(layer, dialog_layer_cb, LV_EVENT_CLICKED, nullptr);
}

// The "Password:" row of the Lock dialog and of the overlay.
void password_row_build(lv_obj_t *box, int slot)
{
    // These fixed positions serve two callers, both with a box of 600 by 260.
    ui_make_label(box, 109, 86, 0, "Password:", 4, 0xFFFFFF, UI_ALIGN_LEFT);
    password_field_create(box, 219, 82, 272, slot);
}

void lock_dialog_build(lv_obj_t *parent)
{
    lv_obj_t *layer = full_screen_layer(parent);
    lv_obj_t *box = dialog_box_create(layer, 600, 260, "LOCK");
    password_row_build(box, 3);
    UiButton ok = dialog_button_add(box, 0, "Lock", 0x03B1E7);
    UiButton cancel = dialog_button_add(box, 1, "Cancel", 0);
    lv_obj_add_event_cb(ok.obj, lock_now_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_add_event_cb(cancel.obj, lock_option_cb, LV_EVENT_CLICKED, (void *)0);
    lv_obj_add_event_cb(layer, dialog_layer_cb, LV_EVENT_CLICKED, nullptr);
}

void option_row(lv_obj_t *panel, lv_coord_t y, lv_coord_t w, const char *title, const char *text,
                const char *button, int mode)
{
    ui_make_label(panel, 32, (lv_coord_t)(y + 26), (lv_coord_t)(w - 364), title, 6, 0xF5F7F9, UI_ALIGN_LEFT);
    ui_make_label(panel, 32, (lv_coord_t)(y + 62), 0, text, 3, 0xB3B9C0, UI_ALIGN_LEFT);
    // With w = 1000 the button spans 704 to 904 in a panel 936 wide, which leaves 32 at the right.
    // The title ends at 668, clear of the button.
    UiButton b = ui_make_button(panel, (lv_coord_t)(w - 296), (lv_coord_t)(y + 28), 200, 56, button, 4);
    if (mode == 2) ui_button_set_look(b, 1);
    lv_obj_add_event_cb(b.obj, lock_option_cb, LV_EVENT_CLICKED, (void *)(intptr_t)mode);
}

}  // namespace

void lock_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    system_subpage_header(parent, x, y, w, h, "LOCK");
    lv_obj_t *panel = ui_make_panel(parent, (lv_coord_t)(x + 32), (lv_coord_t)(y + 96), (lv_coord_t)(w - 64), 208);
    option_row(panel, 0, w, "Password", "Change the password used to lock and unlock", "CHANGE", 1);
    lv_obj_t *divider = ui_make_box(panel, 32, 104, (lv_coord_t)(w - 128), 1);
    ui_set_bg_color_raw(divider, 0x2E3135);
    option_row(panel, 96, w, "Lock screen", "Lock the console until the password is entered", "LOCK", 2);
    // The dialogs are created last because later children of a parent are drawn above earlier
    // ones.
    if (lk.dialog_mode == 1) change_dialog_build(parent);
    if (lk.dialog_mode == 2) lock_dialog_build(parent);
}

void lock_dialog_mode_reset(void) { lk.dialog_mode = 0; }
int lock_dialog_mode(void) { return lk.dialog_mode; }
// A slot out of range gives an empty string and not null, so the result can be used as text
// without a check.
const char *password_text(int slot) { return slot >= 0 && slot < PASSWORD_SLOTS ? lk.text[slot] : ""; }

void password_entered(const char *text, int slot)
{
    if (!text || slot < 0 || slot >= PASSWORD_SLOTS) return;
    // A rejected text returns before the copy, so the slot keeps its earlier text and mask. Length
    // is checked first: nine bytes with a blank among them bring the length message.
    switch (password_check(slot, text)) {
    case PASSWORD_TOO_LONG:
        ui_popup_message("Password length must not exceed 8 characters.", 0xFF0000, 3000, 4, true);
        return;
    case PASSWORD_HAS_BLANK:
        ui_popup_message("Password cannot contain spaces.", 0xFF0000, 3000, 4, true);
        return;
    case PASSWORD_ACCEPTED:
        break;
    }
    text_copy_utf8(lk.text[slot], slot_capacity(slot), text);
    // The field may have been deleted while the text entry was open; the text is then stored
    // without a mask.
    if (lk.box[slot]) password_mask_show(lk.box[slot], lk.text[slot]);
}

void lock_state_apply(uint16_t value)
{
    // The step needs the previous value, so prev_locked is overwritten only afterwards. After
    // force_lock the overlay is up with prev_locked false: a value of 0 then removes it, while a
    // value of 1 asks for show and finds it already there.
    LockStep s = lock_state_step(lk.prev_locked, lk.overlay != nullptr, value);
    lk.prev_locked = value != 0;
    if (s.remove) {
        if (lk.overlay) lv_obj_del(lk.overlay);
        lk.overlay = nullptr;
        // Cleared before the faders are synced, so code that asks lock_is_active during the sync
        // already gets false.
        lk.active = false;
        panel_bank_faders_sync();
    }
    if (s.show) lock_overlay_show();
}

void lock_overlay_show(void)
{
    // An overlay already up is kept together with a half-typed password, as when the console
    // confirms a force_lock.
    if (!lk.overlay) {
        lk.text[4][0] = '\0';
        // The top layer lies above the screens and outlives a change of screen, so navigation
        // cannot remove the overlay.
        lk.overlay = full_screen_layer(lv_layer_top());
        lv_obj_t *box = dialog_box_create(lk.overlay, 600, 260, "LOCKED");
        // Nothing of the mixer may show or be reached while locked.
        lv_obj_set_style_bg_color(lk.overlay, ui_c565(0x0861), 0);
        lv_obj_set_style_bg_opa(lk.overlay, LV_OPA_COVER, 0);
        lv_obj_add_event_cb(lk.overlay, overlay_deleted_cb, LV_EVENT_DELETE, nullptr);
        password_row_build(box, 4);
        UiButton unlock = dialog_button_add(box, 0, "Unlock", 0x03B1E7);
        lv_obj_add_event_cb(unlock.obj, unlock_cb, LV_EVENT_CLICKED, nullptr);
    }
    lk.active = true;
    // The Lock dialog has done its work, so the page is redrawn without it. An open Change
    // Password dialog keeps its mode and is there again after unlocking.
    if (lk.dialog_mode == 2) {
        lk.dialog_mode = 0;
        lock_redraw();
    }
}

bool lock_is_active(void) { return lk.active; }
lv_obj_t *lock_overlay_layer(void) { return lk.overlay; }

void force_lock(void)
{
    // With the overlay up nothing is sent, so repeated presses give one command. The command
    // carries no password, and the overlay does not wait for the console's answer.
    if (lk.overlay) return;
    const char *const keys[] = {"CMD", "LOCK"};
    const char *const values[] = {"FORCELOCK", "ON"};
    command_send(keys, values, 2);
    lock_state_request();
    lock_overlay_show();
}

void password_reply_handle(const TextReply *r)
{
    switch (password_reply_action(r->cmd, r->has_result, r->result)) {
    case REPLY_RESET_OK:
        ui_popup_message("Factory settings restored successfully!\nThe device will restart automatically.", 0x00FF00,
                         3000, 4, false);
        break;
    case REPLY_CHGPWD_OK:
        ui_popup_message("CHANGE PASSWORD SUCCESS!", 0x00FF00, 1500, 4, true);
        // The user may have closed the dialog or opened the Lock dialog before the reply came;
        // clearing the texts then would wipe a password being typed there.
        if (lk.dialog_mode == 1) {
            lk.dialog_mode = 0;
            dialog_texts_clear();
            lock_redraw();
        }
        break;
    case REPLY_CHGPWD_FAIL:
        // The dialog and its texts stay, so that one wrong field can be corrected.
        ui_popup_message("CHANGE PASSWORD FAIL!", 0xFF0000, 1500, 4, true);
        break;
    case REPLY_CHGLOCK_FAIL:
        ui_popup_message("fail!", 0xFF0000, 1500, 4, true);
        break;
    case REPLY_SHOWS_NOTHING:
        break;
    }
}

void factory_reset_dialog_show(void)
{
    // An earlier dialog is closed first; otherwise it would stay on the top layer with no pointer
    // left to it.
    factory_reset_dialog_close();
    lk.factory = full_screen_layer(lv_layer_top());
    lv_obj_add_event_cb(lk.factory, factory_deleted_cb, LV_EVENT_DELETE, nullptr);
    lv_obj_t *box = dialog_box_create(lk.factory, 640, 250, "Restore Factory Settings?");
    dialog_text_add(box, 80, "The device restarts after restoring the factory settings.", true);
    UiButton restore = dialog_button_add(box, 0, "RESTORE", 0xE5484D);
    UiButton cancel = dialog_button_add(box, 1, "CANCEL", 0);
    // One callback serves both buttons and the layer: non-null user data means restore, null means
    // cancel.
    lv_obj_add_event_cb(restore.obj, factory_reset_confirm_cb, LV_EVENT_CLICKED, (void *)1);
    lv_obj_add_event_cb(cancel.obj, factory_reset_confirm_cb, LV_EVENT_CLICKED, (void *)0);
    lv_obj_add_event_cb(lk.factory, factory_reset_confirm_cb, LV_EVENT_CLICKED, (void *)0);
}

void factory_reset_confirm_cb(lv_event_t *e)
{
    lv_obj_t *current = lv_event_get_current_target(e);
    // An event from inside the box that reaches the layer's handler is ignored. The buttons' own
    // handlers pass, as their current target is the button.
    if (current == lk.factory && !layer_click(e)) return;
    // Read before the close, which deletes the objects this event belongs to.
    bool restore = lv_event_get_user_data(e) != nullptr;
    factory_reset_dialog_close();
    uint16_t id = model_desc->guarded_cmd_id;
    if (restore && id) param_set(id, FACTORY_RESET_GUARD);
}

void factory_reset_dialog_close(void)
{
    lv_obj_t *layer = lk.factory;
    // The pointer is cleared before the delete, so the delete callback finds nothing of its own
    // and a second close does nothing.
    lk.factory = nullptr;
    if (layer) lv_obj_del(layer);
}

lv_obj_t *factory_reset_dialog_layer(void) { return lk.factory; }

void lock_state_reset_for_tests(void)
{
    // The layers go before the record is wiped; the other way round their pointers would be lost
    // and they would stay on the top layer.
    if (lk.overlay) lv_obj_del(lk.overlay);
    if (lk.factory) lv_obj_del(lk.factory);
    memset(&lk, 0, sizeof lk);
}
