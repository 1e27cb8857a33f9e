// Telling the user things, all on the top layer so they survive a screen
// switch: the timed message popup, the toast, the modal dialog and the busy
// overlay. Popup, toast and overlay exist at most once each; a new one
// replaces the old. Texts are English keys, translated when shown.
#pragma once

#include "toolkit/lvgl.h"
#include "ui/ui_font.h"
#include "ui/ui_palette.h"
#include "ui/ui_widgets.h"

#define UI_TOAST_MS 2000
#define UI_BUSY_MSG_MAX 48  // bytes kept of a busy message, with the terminator

// A message popup for duration_ms; a modal one dims the screen and swallows
// every press until it closes.
void ui_popup_message(const char *text, ColorRgb color, uint32_t duration_ms, FontSizeIndex font, bool modal);
void ui_popup_notice(const char *text, ColorRgb color, uint32_t duration_ms);
void ui_popup_notice_font(const char *text, ColorRgb color, uint32_t duration_ms, FontSizeIndex font);
// The toast: 2000 ms, swallowing presses everywhere while shown.
void ui_toast_show(const char *text, ColorRgb color);

// The modal dialog on a caller's full-screen layer: the layer is dimmed and
// made clickable, the box centred on it. Returns the box.
lv_obj_t *dialog_box_create(lv_obj_t *layer, lv_coord_t w, lv_coord_t h, const char *title);
lv_obj_t *dialog_text_add(lv_obj_t *box, lv_coord_t y, const char *text, bool secondary);
// Slot 0 is the rightmost. Colour 0x03B1E7 gives the blue look; another
// non-zero colour a body of that exact colour with white text; 0 the plain style.
UiButton dialog_button_add(lv_obj_t *box, int slot, const char *text, ColorRgb color);

// The busy overlay: a turning arc and a message, until busy_overlay_close.
void busy_overlay_show(const char *message);
void busy_overlay_close(void);
// The overlay's message label while it is shown (its owner may change the text), else NULL.
lv_obj_t *busy_overlay_label(void);

// Closes a full-screen layer under a finger that is still down: the layer
// turns invisible and inert and is deleted on the press's release, so the
// release never reaches the widgets beneath.
void popup_release_close(lv_obj_t *layer);

// What is shown now (NULL when absent): for the screen manager and tests.
lv_obj_t *ui_popup_box(void);
lv_obj_t *ui_toast_layer(void);
lv_obj_t *busy_overlay_layer(void);
