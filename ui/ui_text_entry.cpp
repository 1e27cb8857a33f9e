// Text entry over the native box, with the toolkit fallback.
#include "ui/ui_text_entry.h"

#include <string.h>

#include "model/hooks.h"
#include "platform/window.h"
#include "ui/ui_look.h"
#include "ui/ui_popup.h"
#include "ui/ui_text.h"
#include "ui/ui_widgets.h"

namespace {

// Runs one text entry at a time, in the native edit box when it can be shown and otherwise in a
// toolkit text area with a keyboard. text_entry_open records the callback, limit and one-time
// settings in te and builds one of the two; key, press and hook events then lead to
// text_entry_complete, which closes everything and calls the callback once. A replaced or aborted
// entry closes without its callback, after its close hook has run. te.cb marks the entry as open,
// so it is cleared before anything else is torn down.
int shell_show(lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, const char *text, int select_all, int password)
{
    return native_edit_show(x, y, w, h, text, select_all != 0, password != 0) ? 1 : 0;
}
void shell_hide(void) { native_edit_hide(); }
int shell_get_text(char *buf, size_t size)
{
    return native_edit_get_text(buf, (int)size) >= 0 ? 1 : 0;
}

struct TextEntryState {
    TextEntryDoneCb cb;  // the entry is open while this is set
    void *ctx;
    // In bytes when the result is cut; values below 1 or above TEXT_ENTRY_MAX_BYTES mean that
    // maximum.
    int32_t max_len;
    bool password;
    lv_obj_t *overlay;   // fallback layer
    lv_obj_t *textarea;  // fallback text area
    lv_obj_t *catcher;   // native path: full-screen layer that ends the entry on a press outside the box
    // Set by text_entry_set_close_hook for the next open, which moves it to active_hook.
    TextEntryCloseHook pending_hook;
    // Hook of the open entry, called when another open or an abort ends it, and dropped uncalled
    // when the entry completes.
    TextEntryCloseHook active_hook;
    // Makes the next open inline: no press catcher with the native box, no dimming with the
    // fallback.
    bool inline_next;
    // Applies to one open. The native box selects the text for any value but 0, so also at rest,
    // while the fallback selects it only for 1.
    int select_mode;     // -1 at rest
    // Fallback: the initial text, so the first key typed over a selected
    // text replaces it. Large enough for any text an owner accepts.
    char initial[TEXT_ENTRY_MAX_BYTES + 1];
    // True from the opening until the first change of the text.
    bool preselected;
    lv_obj_t *pressed_layer;  // the layer a closing press landed on, until its release
};

TextEntryState te = {nullptr, nullptr, 0, false, nullptr, nullptr, nullptr, nullptr, nullptr, false, -1, {0}, false,
                     nullptr};

void hide_native(void) { native_edit_ops.hide(); }

// The open entry's text as it stands: the text area's, or the native box's
// (empty when it cannot be read).
void current_text(char *buf, size_t size)
{
    if (te.textarea) {
        text_copy_utf8(buf, size, lv_textarea_get_text(te.textarea));
        return;
    }
    if (!native_edit_ops.get_text(buf, size)) buf[0] = '\0';
}

// Ends the entry without telling its owner. Callers run the close hook first, so an owner that
// needs to know has already heard.
void close_entry_silently(void)
{
    te.cb = nullptr;
    text_entry_popup_close();
    hide_native();
}

bool is_open_hook(void) { return te.cb != nullptr; }

void build_fallback(lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, const char *text, bool password,
                    bool inline_mode)
{
    lv_coord_t hor = lv_disp_get_hor_res(NULL);
    lv_coord_t ver = lv_disp_get_ver_res(NULL);
    te.overlay = ui_make_box(lv_disp_get_layer_top(NULL), 0, 0, hor, ver);
    if (inline_mode) {
        lv_obj_set_style_bg_opa(te.overlay, LV_OPA_TRANSP, 0);
    } else {
        lv_obj_add_flag(te.overlay, LV_OBJ_FLAG_CLICKABLE);
        ui_set_bg_color(te.overlay, 0x000000, 170);
    }
    lv_obj_add_event_cb(te.overlay, text_entry_outside_press_cb, LV_EVENT_PRESSED, NULL);

    lv_coord_t k = (lv_coord_t)(ver * 2 / 5);
    // The keyboard takes the lower two fifths, and a field it would cover moves up to 8 pixels
    // above it. On a display 800 high the keyboard starts at 480, so a field at y 450 with height
    // 60 moves to 412 and ends at 472.
    if (ver - k < y + h) {
        y = (lv_coord_t)(ver - k - h - 8);
        if (y < 0) y = 0;
    }
    lv_obj_t *ta = lv_textarea_create(te.overlay);
    te.textarea = ta;
    lv_obj_set_pos(ta, x, y);
    lv_obj_set_size(ta, w, h);
    lv_textarea_set_one_line(ta, true);
    lv_textarea_set_password_mode(ta, password);
    if (te.max_len > 0) lv_textarea_set_max_length(ta, (uint32_t)te.max_len);
    lv_textarea_set_text(ta, text);
    lv_obj_set_style_text_font(ta, font_for_size(6), 0);
    lv_obj_set_style_bg_color(ta, ui_c565(UI_RGB_BUTTON), 0);
    lv_obj_set_style_bg_opa(ta, LV_OPA_COVER, 0);
    lv_obj_set_style_text_color(ta, ui_c565(UI_RGB_TEXT), 0);
    lv_obj_set_style_border_width(ta, 2, 0);
    lv_obj_set_style_border_color(ta, ui_c565(UI_RGB_ACCENT), 0);
    lv_obj_set_style_border_opa(ta, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(ta, 8, 0);
    lv_obj_set_style_pad_left(ta, 16, 0);
    lv_obj_set_style_pad_right(ta, 16, 0);
    // Leaves about 30 pixels for the line of text and so centres it: a height of 60 gives 15 above
    // and below. Fields under 32 get no padding, which would otherwise reach zero or below.
    lv_coord_t pad = (lv_coord_t)(h < 32 ? 0 : h / 2 - 15);
    lv_obj_set_style_pad_top(ta, pad, 0);
    lv_obj_set_style_pad_bottom(ta, pad, 0);
    lv_obj_set_style_border_side(ta, LV_BORDER_SIDE_LEFT, LV_PART_CURSOR);
    lv_obj_set_style_border_width(ta, 2, LV_PART_CURSOR);
    lv_obj_set_style_border_color(ta, ui_c565(UI_RGB_TEXT), LV_PART_CURSOR);

    lv_obj_t *kb = lv_keyboard_create(te.overlay);
    lv_obj_align(kb, LV_ALIGN_TOP_LEFT, 0, (lv_coord_t)(ver - k));  // the keyboard aligns itself to the bottom
    lv_obj_set_size(kb, hor, k);
    lv_obj_set_style_bg_color(kb, ui_c565(UI_RGB_PANEL), 0);
    lv_obj_set_style_bg_opa(kb, LV_OPA_COVER, 0);
    lv_obj_set_style_pad_all(kb, 6, 0);
    lv_obj_set_style_pad_gap(kb, 6, 0);
    lv_obj_set_style_text_font(kb, &lv_font_builtin_24, LV_PART_ITEMS);
    lv_obj_set_style_bg_color(kb, ui_c565(UI_RGB_BUTTON), LV_PART_ITEMS);
    lv_obj_set_style_bg_opa(kb, LV_OPA_COVER, LV_PART_ITEMS);
    lv_obj_set_style_text_color(kb, ui_c565(UI_RGB_TEXT), LV_PART_ITEMS);
    lv_obj_set_style_radius(kb, 8, LV_PART_ITEMS);
    lv_obj_set_style_bg_color(kb, ui_c565(UI_RGB_ACCENT), LV_PART_ITEMS | LV_STATE_PRESSED);
    lv_obj_set_style_bg_color(kb, ui_c565(UI_RGB_BUTTON_PRESSED), LV_PART_ITEMS | LV_STATE_CHECKED);
    lv_keyboard_set_textarea(kb, ta);
    lv_obj_add_event_cb(kb, text_entry_keyboard_cb, LV_EVENT_READY, ta);
    lv_obj_add_event_cb(kb, text_entry_keyboard_cb, LV_EVENT_CANCEL, ta);
    // Enter can arrive through the keyboard or through the text area, so both are wired. Once the
    // entry is closed, a second READY finds no callback and does nothing.
    lv_obj_add_event_cb(ta, text_entry_keyboard_cb, LV_EVENT_READY, ta);

    text_copy_utf8(te.initial, sizeof te.initial, text);
    te.preselected = te.select_mode == 1 && text[0] != '\0';
    // The cursor must be at the end even with a selection: text_entry_keyboard_cb recognises a
    // typed key by the initial text still standing in front of it.
    lv_textarea_set_cursor_pos(ta, LV_TEXTAREA_CURSOR_LAST);
    if (te.preselected) {
        lv_textarea_set_text_selection(ta, true);
        lv_label_set_text_sel_start(lv_textarea_get_label(ta), 0);
        // Selection ends are counted in characters, so the byte length would be wrong for texts
        // beyond ASCII.
        lv_label_set_text_sel_end(lv_textarea_get_label(ta), _lv_ta_char_count(text));
        lv_obj_set_style_bg_color(ta, ui_c565(UI_RGB_ACCENT), LV_PART_SELECTED);
        lv_obj_set_style_text_color(ta, ui_color(0xFFFFFF), LV_PART_SELECTED);
        // Registered after the text was set above, so that setting does not count as the first
        // key.
        lv_obj_add_event_cb(ta, text_entry_keyboard_cb, LV_EVENT_VALUE_CHANGED, ta);
    }
}

}  // namespace

// The code above and below reaches the native box only through this table, so replacing its
// entries swaps the box. A show that returns 0 selects the toolkit fallback.
NativeEditOps native_edit_ops = {shell_show, shell_hide, shell_get_text};

void text_entry_open(lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, const char *initial, int32_t max_len,
                     bool password, TextEntryDoneCb cb, void *ctx)
{
    text_entry_install_hooks();

    if (te.active_hook) {
        TextEntryCloseHook hook = te.active_hook;
        // Cleared before the call, so a hook that itself aborts or opens an entry does not run
        // again.
        te.active_hook = nullptr;
        hook();
    }
    // The hook may have closed the entry already; if not, it ends here and its callback is not
    // called.
    if (te.cb) close_entry_silently();

    // The pending hook belongs to this open only; an unrelated later open
    // must not inherit it.
    te.active_hook = te.pending_hook;
    te.pending_hook = nullptr;
    te.cb = cb;
    te.ctx = ctx;
    te.max_len = max_len;
    te.password = password;
    const char *text = initial ? initial : "";
    bool inline_mode = te.inline_next;

    bool native = native_edit_ops.show(x, y, w, h, text, te.select_mode != 0, password) != 0;
    if (native) {
        if (!inline_mode) {
            // The native box is not a toolkit object, so presses beside it reach the toolkit; this
            // layer catches them and ends the entry. Inline entries leave the widgets usable and
            // rely on their owner to close.
            te.catcher = ui_make_box(lv_disp_get_layer_top(NULL), 0, 0, lv_disp_get_hor_res(NULL),
                                     lv_disp_get_ver_res(NULL));
            lv_obj_add_flag(te.catcher, LV_OBJ_FLAG_CLICKABLE);
            lv_obj_add_event_cb(te.catcher, text_entry_outside_press_cb, LV_EVENT_PRESSED, NULL);
        }
    } else {
        build_fallback(x, y, w, h, text, password, inline_mode);
    }
    // Both settings hold for one open. They are reset only now because build_fallback still reads
    // select_mode.
    te.inline_next = false;
    te.select_mode = -1;
}

void text_entry_open_over(lv_obj_t *obj, const char *initial, int32_t max_len, bool password, TextEntryDoneCb cb,
                          void *ctx)
{
    lv_obj_update_layout(obj);
    lv_area_t a;
    lv_obj_get_coords(obj, &a);
    // Area coordinates include both ends, hence the + 1: x1 100 and x2 299 make a width of 200.
    text_entry_open(a.x1, a.y1, (lv_coord_t)(a.x2 - a.x1 + 1), (lv_coord_t)(a.y2 - a.y1 + 1), initial, max_len,
                    password, cb, ctx);
}

// Ends the entry as if confirmed, handing its present text to the callback. Does nothing when no
// entry is open.
void text_entry_commit(void)
{
    if (!te.cb) return;
    char buf[TEXT_ENTRY_READ_BYTES];
    current_text(buf, sizeof buf);
    text_entry_complete(buf);
}

// Ends the entry without a result: the hook runs, the callback does not. To report a cancel to the
// owner, text_entry_complete with NULL is the way.
void text_entry_abort(void)
{
    if (te.active_hook) {
        TextEntryCloseHook hook = te.active_hook;
        te.active_hook = nullptr;
        hook();
    }
    if (te.cb) close_entry_silently();
}

void text_entry_move(lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    // The fallback stays where build_fallback put it, clear of the keyboard.
    if (!te.cb || te.textarea) return;
    char buf[TEXT_ENTRY_READ_BYTES];
    if (!native_edit_ops.get_text(buf, sizeof buf)) buf[0] = '\0';
    // Showing the box again sets its text, so what was typed so far is read first and passed back.
    // Nothing is selected, or the next key would wipe it.
    native_edit_ops.show(x, y, w, h, buf, 0, te.password);
}

// Must come right before the open it is meant for, since whichever open comes next takes the hook.
// Even a NULL hook makes that open inline.
void text_entry_set_close_hook(TextEntryCloseHook hook)
{
    te.pending_hook = hook;
    te.inline_next = true;
}

void text_entry_set_select_mode(int mode) { te.select_mode = mode; }

bool text_entry_is_open(void) { return te.cb != nullptr; }

lv_obj_t *text_entry_get_textarea(void) { return te.textarea; }

void text_entry_complete(const char *text)
{
    if (!te.cb) return;
    TextEntryDoneCb cb = te.cb;
    void *ctx = te.ctx;
    // Callback and context were copied first, so the state is free before the callback runs. That
    // lets the callback open a new entry, and a nested complete returns at the top.
    te.cb = nullptr;
    te.active_hook = nullptr;
    text_entry_popup_close();
    hide_native();
    if (!text) {
        // NULL tells the owner that the entry was cancelled, as distinct from an empty text.
        cb(nullptr, ctx);
        return;
    }
    // Cut at the last whole character that fits, so a name never ends in half a character.
    size_t limit = te.max_len >= 1 && te.max_len <= TEXT_ENTRY_MAX_BYTES ? (size_t)te.max_len : TEXT_ENTRY_MAX_BYTES;
    char copy[TEXT_ENTRY_MAX_BYTES + 1];
    // The limit counts bytes while the text area counts characters, so its result may still be too
    // long. With a limit of 8, seven ASCII letters and a two-byte character come out as the seven
    // letters.
    text_copy_utf8(copy, limit + 1, text);
    // The copy lives on this stack frame, so an owner that wants to keep the text must copy it
    // during the call.
    cb(copy, ctx);
}

void text_entry_keyboard_cb(lv_event_t *e)
{
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *ta = (lv_obj_t *)lv_event_get_user_data(e);
    if (code == LV_EVENT_VALUE_CHANGED) {
        if (!te.preselected) return;
        // Cleared before the text is changed below, because that raises VALUE_CHANGED again and
        // the nested call must return at once.
        te.preselected = false;
        lv_textarea_clear_selection(ta);
        // The first key typed replaces the selected text.
        const char *now = lv_textarea_get_text(ta);
        size_t n = strlen(te.initial);
        // With "abc" selected, typing x gives "abcx" and only "x" is kept. A change that does not
        // extend the old text, such as a backspace giving "ab", empties the field.
        if (strncmp(now, te.initial, n) == 0 && strlen(now) > n) {
            char rest[TEXT_ENTRY_READ_BYTES];
            // Copied out first, because now points into the text area's own buffer, which the next
            // call rewrites.
            text_copy_utf8(rest, sizeof rest, now + n);
            lv_textarea_set_text(ta, rest);
        } else {
            lv_textarea_set_text(ta, "");
        }
    } else if (code == LV_EVENT_READY) {
        char buf[TEXT_ENTRY_READ_BYTES];
        text_copy_utf8(buf, sizeof buf, lv_textarea_get_text(ta));
        text_entry_complete(buf);
    } else if (code == LV_EVENT_CANCEL) {
        text_entry_complete(nullptr);
    }
}

void text_entry_outside_press_cb(lv_event_t *e)
{
    lv_obj_t *layer = lv_event_get_current_target(e);
    if (lv_event_get_target(e) != layer) return;  // a press on the text area or the keyboard
    // Must be set before text_entry_complete, which closes the layers and there decides whether
    // this one has to wait for the release. A press outside confirms the text; it does not cancel.
    te.pressed_layer = layer;
    char buf[TEXT_ENTRY_READ_BYTES];
    current_text(buf, sizeof buf);
    text_entry_complete(buf);
}

void text_entry_popup_close(void)
{
    // At most one of the two is normally set: the overlay for the fallback, the catcher for the
    // native box. Copying and clearing them first makes a repeated call do nothing.
    lv_obj_t *layers[2] = {te.overlay, te.catcher};
    te.overlay = nullptr;
    te.textarea = nullptr;
    te.catcher = nullptr;
    for (lv_obj_t *layer : layers) {
        if (!layer) continue;
        if (layer == te.pressed_layer)
            popup_release_close(layer);  // the finger is still down on it
        else
            lv_obj_del_async(layer);
    }
}

// Lets code that knows only the hooks table complete an entry or ask whether one is open. Repeated
// calls store the same pointers, so each open can call it.
void text_entry_install_hooks(void)
{
    hooks.text_entry_complete = text_entry_complete;
    hooks.text_entry_is_open = is_open_hook;
}

void text_entry_forget_pressed_layer(lv_obj_t *layer)
{
    // The comparison keeps the note of a newer pressed layer when an older one is released late.
    if (te.pressed_layer == layer) te.pressed_layer = nullptr;
}
