// Names and colours of the mixer's objects: which slot of the channel-name
// table belongs to each channel row, FX return, AUX bus, main side and DCA,
// the name a screen shows for it (the stored one or a default), the colour
// mark bound to the slot's colour word, and the one rename dialog.
//
// Slots come from the model's counts, never from fixed numbers. Row space:
// one integer selects any strip of the FADER page: 0..99 a channel row,
// 100.. a main side, 200.. an FX return, 300.. an AUX bus.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "toolkit/lvgl.h"
#include "ui/ui_palette.h"

// An index into the 64-slot channel-name table.
typedef int32_t NameSlot;

enum {
    ROW_SPACE_MAIN = 100,
    ROW_SPACE_FX = 200,
    ROW_SPACE_AUX = 300,
    CHANNEL_COLOR_COUNT = 12,  // colour values 1..12; 0 and above 12 mean none
};

// ---- Slots (plain integers, no range checks) -------------------------------
NameSlot name_slot_of_channel(int row);
NameSlot name_slot_of_fx(int fx);
NameSlot name_slot_of_aux(int bus);
NameSlot name_slot_of_main(int side);  // 0 left, 1 right
NameSlot name_slot_of_dca(int dca);
NameSlot name_slot_of_row(int row_space);

// The colour word of a slot; 0 when the model has no colour words (or the
// id comes out as 0).
uint16_t channel_color_param(NameSlot slot);

// The table colour of value 1..12 (cut without the palette); 0 otherwise.
ColorRgb channel_color_rgb(int value);
extern const ColorRgb channel_color_table[CHANNEL_COLOR_COUNT];

// ---- Names ----------------------------------------------------------------
// The stored name of slot when it has one of length above 0 whose every byte
// lies in 32..254 (cut to size - 1 bytes), else def; always terminated.
// Returns the length written.
int stored_name_or_default(NameSlot slot, const char *def, char *dst, size_t size);

// The display names; each returns the length the formatting reports.
int channel_display_name(int row, char *dst, size_t size);
int fx_display_name(int fx, char *dst, size_t size);
int aux_display_name(int bus, char *dst, size_t size);
int main_display_name(int side, char *dst, size_t size);
int dca_display_name(int dca, char *dst, size_t size);
// The display name of any row-space value.
int row_space_display_name(int row_space, char *dst, size_t size);

// The default of a channel row alone (its fixed label or "CH%d"), at most 16
// bytes with the terminator.
void channel_default_name(char *dst, int row);
// The default of a slot's object ("CH%d", "FX%d", "AUX%d", "LEFT", "DCA%d"...).
void name_slot_default(NameSlot slot, char *dst, size_t size);

// A row's name, or with pair set a stereo pair's "%s/%s" (unnamed rows 0
// and 1 give "CH1/2"); a row with a fixed label ignores pair.
int channel_pair_display_name(char *dst, size_t size, int row, int pair);

// ---- Colour marks ---------------------------------------------------------
// Binds obj to the colour word of slot. mode 0: background 0x31C8 with a
// 4-pixel top border in the colour (none without); mode 1: the same with 6
// pixels; mode 2: the whole background in the colour, grey 0x4A6A without.
// While the word reads 0 at bind time obj keeps the look it has. Nothing
// happens when the slot has no colour word. The record is freed on DELETE.
void channel_color_bind(lv_obj_t *obj, NameSlot slot, int mode);
void channel_color_refresh_cb(uint16_t id, uint16_t value, void *ctx);
void channel_color_free_cb(lv_event_t *e);

// ---- Rename ---------------------------------------------------------------
// The name tile of the detail screens (design units): a button with a colour
// bar, and the name (narrow tile) or a caption and the name (w >= 150).
// name may be NULL (the slot's display name is shown). Returns the button.
lv_obj_t *channel_name_tile_create(lv_obj_t *parent, NameSlot slot, const char *name, const char *def,
                                   int32_t x, int32_t y, int32_t w, int32_t h);

// Makes obj clickable; a long press opens the rename dialog of slot (def is
// the default name, up to 23 characters kept). rename_on_click: a short
// click opens it too.
void rename_on_long_press(lv_obj_t *obj, NameSlot slot, const char *def);
void rename_on_click(lv_obj_t *obj, NameSlot slot, const char *def);
// A transparent box (pixels) carrying rename_on_long_press, laid over a
// name label. Returns the box.
lv_obj_t *rename_box_create(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h,
                            NameSlot slot, const char *def);

// Completion of the rename dialog: text, or NULL when cancelled.
typedef void (*NameDialogDoneCb)(const char *text, void *ctx);

// The rename dialog over the text entry: title, the name field with
// initial (max_len bytes), and the 13 colour swatches when slot >= 0 has a
// colour word (slot < 0: no colour choice, as the scene names use it).
// select_flag 1 selects the whole text, 0 puts the caret at the end. APPLY
// writes a changed colour first, then calls done(text, ctx); CANCEL and a
// click on the backdrop call done(NULL, ctx) and write nothing; an aborted
// entry (a change of screen kind) just closes the dialog. One dialog at a
// time: opening another replaces it.
void name_color_dialog(const char *title, const char *initial, int32_t max_len, int select_flag, NameSlot slot,
                       NameDialogDoneCb done, void *ctx);
// The dialog's backdrop while it is open (tests), else NULL.
lv_obj_t *name_color_dialog_layer(void);

// The rename path's completion: ctx carries the slot; stores and sends the
// name, then refreshes the screen. NULL does nothing.
void rename_apply(const char *text, void *ctx);

// Shows the current screen again after a name change: the EFFECT screen
// through fx_screen_reopen, a kind with a registered refresh through it (the
// INPUT and OUTPUT screens keep their view that way), any other kind by
// screen_show (kind, -1). Also hooks.screen_refresh_after_rename.
void screen_refresh_after_rename(void);
// Registers the own refresh of a screen kind (0..12), e.g. the INPUT
// screen's reopen that keeps its view; NULL takes it away. The clipboard's
// rebuild of the INPUT screen uses the refresh of kind 6 too.
void screen_refresh_register(int kind, void (*refresh)(void));
