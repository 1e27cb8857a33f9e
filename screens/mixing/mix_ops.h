// Operations that change many parameters at once: the stereo link of two
// channel rows, LINK L&R of the main bus, the channel clipboard, the solo of
// an AUX bus or FX return by index, the any-solo test with the CLEAR SOLO
// button, and mute-all. Every write goes through param_set in the order the
// console expects.
#pragma once

#include <stdint.h>

#include "toolkit/lvgl.h"
#include "ui/ui_widgets.h"

// ---- Channel link ---------------------------------------------------------
// The record of a LINK button: the button and the row it was built for. It
// is the user data of channel_link_toggle_cb and the context of
// channel_link_look_cb.
struct ChannelLinkRecord {
    lv_obj_t *obj;
    lv_obj_t *label;
    int row;
};

// CLICKED: links or unlinks the row's pair (row XOR 1). Nothing when the
// partner is not an input row or the model has no link word.
void channel_link_toggle_cb(lv_event_t *e);
// Listener of the channel-link word: ButtonLook 1 while the pair is linked.
void channel_link_look_cb(uint16_t id, uint16_t value, void *ctx);
// Binds a button as the LINK button of row: allocates the record (freed on
// DELETE), attaches the click, subscribes and applies the look.
void channel_link_button_bind(UiButton btn, int row);
// The link itself (also what the click runs).
void channel_link_toggle(int row);
// True when row's pair is linked (rows below 32 only).
bool channel_link_is_set(int row);

// ---- LINK L&R ---------------------------------------------------------------
// Unlinks (the right main keeps soloing on its own word 2) or links (copies
// main L's block to main R, rewrites the words that hold the main's
// memberships, sets the L&R bit last).
void main_link_copy(void);
// Listener of the bus-link word for param_binding_attach (ctx = the
// button's ParamBinding): ButtonLook 1 while L&R are linked.
void main_link_look_cb(uint16_t id, uint16_t value, void *ctx);
// 1 when the model has a link word and the L&R bit is set.
int main_link_is_set(void);

// ---- Clipboard --------------------------------------------------------------
void channel_copy(int row);
void channel_paste(int row);
void channel_copy_cb(lv_event_t *e);   // user data = the row
void channel_paste_cb(lv_event_t *e);  // user data = the row
// The control panel's COPY / PASTE keys: only on the INPUT screen of a row
// that is not a labelled stereo pair.
void panel_copy_paste(int paste);
// The clipboard's source row (-1 empty) and has-copy flag (tests, looks).
int channel_clipboard_source(void);
bool channel_clipboard_has_copy(void);
// Empties the clipboard (tests).
void channel_clipboard_reset(void);

// ---- Solo -------------------------------------------------------------------
// index 0..AUX-1 an AUX bus, AUX..AUX+FX-1 an FX return; others do nothing.
void bus_solo_set(int index, bool on);
// True when any strip's solo word is on (its low 14 bits not 0).
bool solo_any_on(void);
// The CLEAR SOLO button (pixels): amber while any solo is on, polled every
// 150 ms; a click writes the clear command. Four buttons are restyled at a
// time; a fifth works but keeps its look.
UiButton clear_solo_button_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h);
// Parameter 8201 := 1: the console clears every solo.
void clear_solo_send(void);
// One poll: restyles the registered buttons when the any-solo state changed.
void clear_solo_poll(void);

// ---- Mute all ---------------------------------------------------------------
// Writes v to every strip's MUTE word that differs from it: input rows, AUX
// buses, main L, main R, FX returns.
void mute_all_set(uint16_t v);
