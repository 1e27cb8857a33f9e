// Text entry: every text the user types goes through one entry laid over a
// rectangle of the screen. The normal path is the host's native line editor
// over the canvas (real keyboard, IME, clipboard); only when it cannot be
// shown does the entry fall back to a toolkit text area with an on-screen
// keyboard. At most one entry is open; its owner gets the final text, or
// NULL when the entry is cancelled.
#pragma once

#include <stddef.h>

#include "toolkit/lvgl.h"

#define TEXT_ENTRY_MAX_BYTES 127   // longest text handed to an owner
#define TEXT_ENTRY_READ_BYTES 256  // buffer for reading the native box

typedef void (*TextEntryDoneCb)(const char *text, void *ctx);
typedef void (*TextEntryCloseHook)(void);

// The native line editor: the shell's (tests put their own here). show: rectangle in canvas pixels, non-zero select_all
// selects the whole text (else caret at the end); non-zero when shown.
// get_text: the text as UTF-8, non-zero on success.
struct NativeEditOps {
    int (*show)(lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, const char *text, int select_all,
                int password);
    void (*hide)(void);
    int (*get_text)(char *buf, size_t size);
};
extern NativeEditOps native_edit_ops;

// Opens the entry (closing an open one without calling its callback).
// max_len in bytes; 1..127 cuts there, anything else at 127.
void text_entry_open(lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, const char *initial, int32_t max_len,
                     bool password, TextEntryDoneCb cb, void *ctx);
// The same over obj's absolute area (its layout updated first).
void text_entry_open_over(lv_obj_t *obj, const char *initial, int32_t max_len, bool password, TextEntryDoneCb cb,
                          void *ctx);
// Completes the open entry with its current text.
void text_entry_commit(void);
// Runs and clears the active close hook; closes an open entry without
// calling its callback (a change of screen kind).
void text_entry_abort(void);
// Native path: moves the open box, keeping its text (caret at the end).
void text_entry_move(lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);
// For the next open: a close hook (run on abort and on replacement by a new
// open), and the inline flag (the screen stays usable around the entry).
void text_entry_set_close_hook(TextEntryCloseHook hook);
// For the next open: non-zero selects the whole text, 0 puts the caret at the end.
void text_entry_set_select_mode(int mode);
bool text_entry_is_open(void);
lv_obj_t *text_entry_get_textarea(void);

// Finishes the open entry: the owner gets text cut to the maximum length at
// a character boundary, or NULL. Nothing when no entry is open.
void text_entry_complete(const char *text);
void text_entry_keyboard_cb(lv_event_t *e);
void text_entry_outside_press_cb(lv_event_t *e);
void text_entry_popup_close(void);

// The release of a closing press has ended on layer: forget it.
void text_entry_forget_pressed_layer(lv_obj_t *layer);
