// Strip builders and the controls the strips carry: the input, AUX, FX, DCA
// and main strips of the banks, the compact strips of the detail screens,
// the horizontal send slider, the solo buttons, the meter and dB scale
// column, and the selection they share (channel row and FX return through
// the screen manager, the AUX bus here).
//
// Every builder takes a rectangle in pixels, already scaled by its caller.
// Ids come from the model as block base + index x stride + word offset.
#pragma once

#include <stdint.h>

#include "model/model.h"
#include "toolkit/lvgl.h"
#include "ui/ui_widgets.h"

// ---- Selection --------------------------------------------------------------
// The selected AUX bus (initially 0), set by a click on an AUX strip.
int selected_aux_get(void);
void selected_aux_set(int bus);

// ---- Strip builders ---------------------------------------------------------
void input_strip_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int row);
void aux_strip_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int bus);
void fx_strip_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int fx);
// Returns the EDIT button (its click is the caller's), or NULL.
lv_obj_t *dca_strip_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int dca);
// The main-bus strip with the headphone row above it.
void main_strip_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h);

// The compact strips of the detail screens (INPUT, EFFECT) for strip id s:
// the channel and FX strips of the first fader-bank page that holds s (or,
// for a channel row, its fixed partner). 1 when such a page was found, else
// 0 and nothing is built.
int bank_mini_strips_build(lv_obj_t *parent, StripId s);

// ---- Send slider ------------------------------------------------------------
// A horizontal send-level slider (pixels) on a send word: bit 15 (PRE)
// colours it green, the level sits in the low 14 bits, the slider's end is
// 0 dB (1200, never more) and drags keep bits 14-15. Registered as an
// encoder target under the send id. Returns the slider.
lv_obj_t *send_slider_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t send_id);
// One encoder step of a send slider (context = the slider's record);
// 1 when it wrote.
int send_slider_step_cb(void *ctx, int direction);

// ---- Solo buttons -----------------------------------------------------------
// Each gives the button its amber look (ButtonLook 5) while word a is on and
// keeps it current. A solo word is on while its low 14 bits are not 0; on
// writes 1200 there and off clears them, bits 14-15 kept.
// pair 1: b gets the value written to a; pair 0: b is turned off.
void solo_button_bind(UiButton btn, uint16_t a, uint16_t b, int pair);
// A stereo pair: writes a, b, a2, b2 in that order; the left row solos on
// word 1 and the right row on word 2, the other two words are turned off.
void solo_button_bind_pair(UiButton btn, uint16_t a, uint16_t b, uint16_t a2, uint16_t b2);
// The same on the SOLO pairs of two channel blocks (lower row, higher row).
void solo_button_bind_rows(UiButton btn, uint16_t lower_block, uint16_t higher_block);
// The right main's solo with the L&R rule: toggles its word 2, then turns
// its word 1 off. Also the control panel's.
void main_solo_toggle(void);
// The right main's S look: amber while its word 2 is on, or while L&R are
// linked and its word 1 is on (follows both words and the bus-link word).
void main_solo_button_bind(UiButton btn);

// ---- Meter scale column -----------------------------------------------------
// Meters (source2 < 0: one) at the right edge of the column and twelve dB
// ticks with labels; returns the x where the fader track starts.
int32_t strip_meter_scale(lv_obj_t *parent, int32_t x, int32_t y, int32_t width, int32_t height, int32_t source1,
                          int32_t source2, bool wide);

// ---- EQ thumbnail -----------------------------------------------------------
// Makes obj draw the EQ thumbnail of a target (kind 1 bus block, 2 FX
// return, else channel) and follow its EQ words. OUTPUT and EFFECT screens.
void eq_thumb_bind(lv_obj_t *obj, int kind, int index);

// ---- Click callbacks (event user data = the index) --------------------------
void input_strip_click_cb(lv_event_t *e);   // select the row, show again
void input_name_click_cb(lv_event_t *e);    // select the row, INPUT screen
void fx_strip_click_cb(lv_event_t *e);      // select the FX return, show again
void fx_name_click_cb(lv_event_t *e);       // EFFECT screen
void aux_strip_click_cb(lv_event_t *e);     // select the AUX bus, show again
void aux_name_click_cb(lv_event_t *e);      // OUTPUT screen of the bus (256: main)

// Writes the level text of a value's low 14 bits into a label (ctx).
void strip_level_text_cb(uint16_t id, uint16_t value, void *label);

// ---- Control-panel fader slots ----------------------------------------------
// The panel fader slot of a strip: a channel strip (id below 256) gets the
// model's slot base + row mod 8, any other strip -1 (none). The main strip
// uses the model's main L and main R slots.
int panel_fader_slot(StripId s);
