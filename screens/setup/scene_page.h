// The SCENE page of the setup menu: the console's twelve scene slots, CALL,
// SAVE, RENAME, the scene-key lock and the scene-name poll; and the scene
// transfers (EXPORT to a file, IMPORT from one).
//
// Page state and the name cache live for the whole run; the page's widgets
// only while it is shown. One CALL/SAVE, export or import runs at a time.
// Developer notes about scene actions go to the standard output as lines
// beginning "cena: ".
#pragma once

#include <cstddef>
#include <cstdint>

#include "screens/setup/scene_file.h"
#include "toolkit/lvgl.h"
#include "ui/ui_palette.h"

enum {
    SCENE_SLOTS = 12,
    SCENE_DESK_NAMES = 16,
    SCENE_NAME_MAX = 32,
    SCENE_CALL_RESEND_MS = 3300,
    SCENE_CALL_SENDS = 3,
    SCENE_OVERLAY_TICK = 5,      // progress ticks of 100 ms before the overlay
    SCENE_FAIL_TICK = 50,
    SCENE_REMEMBER_MS = 9999,    // a CALL this recent outranks the console's current scene
    SCENE_NAME_GAP_MS = 32,      // channel-name requests after a CALL
    SCENE_POLL_RESEND_MS = 300,
    SCENE_IMPORT_RESEND_MS = 101,
    SCENE_EXPORT_RESEND_MS = 101,
    SCENE_COMMIT_POLL_MS = 501,
    SCENE_IMPORT_GIVE_UP_MS = 3000,
    SCENE_STALL_MS = 5000,
    SCENE_BLOCK_VALUES = 60,
};

// The page's buttons.
enum SceneAction {
    SCENE_ACTION_RENAME = 0,
    SCENE_ACTION_CALL = 1,
    SCENE_ACTION_SAVE = 2,
    SCENE_ACTION_IMPORT = 3,
    SCENE_ACTION_EXPORT = 4,
    SCENE_ACTION_LOCK = 5,
};

// ---- Page ------------------------------------------------------------------

// The page builder of the setup menu, inside its content rectangle.
void scene_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);
// CLICKED of an action button (user data: the SceneAction).
void scene_action_cb(lv_event_t *e);
// CLICKED of a slot box (user data: the slot index).
void scene_select_cb(lv_event_t *e);
// DELETE of the first slot box: stops the page's timers and its CALL/SAVE.
void scene_page_deleted_cb(lv_event_t *e);

int scene_selected_slot(void);
void scene_slot_style(int slot);
void scene_lock_button_style(void);
bool scene_keylock_on(void);

// ---- Names -----------------------------------------------------------------

// The display name of a slot into buf (NUL-terminated): the local name or
// the console's record, accepted whole (printable, well-formed UTF-8, shorter
// than size) or shown empty.
void scene_name_cache_get(char *buf, size_t size, int slot);
// Stores at most 32 bytes of a local name for slot 0..11 and refreshes its
// label when the page is shown.
void scene_name_cache_set(int slot, const char *text, size_t length);
// Renames a slot on the console and in the cache, cut to 32 bytes at a
// character boundary. Nothing for a null text.
void set_scene_name(const char *text, int slot);

// ---- CALL and SAVE ---------------------------------------------------------

// Starts a CALL (kind 1) or SAVE (kind 17) of scene 1..12. Non-zero (the
// running kind, or -1 for a transfer) when something runs and nothing started.
int scene_call_save_start(int kind, int scene);
void scene_call_save_send(void);
// The kind of the CALL/SAVE in progress, 0 when none.
int scene_call_save_kind(void);

// The busy overlay's text in colour (through status_colour_theme), its box
// fitted to the text and centred.
void scene_status_popup_text(const char *text, ColorRgb colour);
ColorRgb status_colour_theme(ColorRgb colour);

// Reads the console's scene names again, 1..16, one at a time.
void scene_names_poll_start(void);

// ---- Transfers -------------------------------------------------------------

// Export state: 0 idle, 1 values, 2 texts, 3 name. Import: 0 idle, 1 values,
// 2 texts, 3 name, 4 commit poll.
int scene_export_state(void);
int scene_import_state(void);
// Starts the export of scene 1..12 (nothing while a transfer runs).
void scene_export_start(int scene);
// The open dialog's completion: the chosen file's bytes, or (null, 0).
void scene_import_file_cb(const uint8_t *data, size_t size, void *context);
// Gives up an export or import with no progress for more than 5000 ms.
void scene_transfer_stall_check(void);
// The record the last transfer filled.
const SceneRecord *scene_transfer_record(void);

// Reply handlers of the transfers.
void scene_export_values_cb(uint32_t kind, const uint8_t *payload, size_t length);
void scene_export_text_cb(uint32_t kind, const uint8_t *payload, size_t length);
void scene_export_finish_cb(uint32_t kind, const uint8_t *payload, size_t length);
void scene_import_ack_cb(uint32_t kind, const uint8_t *payload, size_t length);

// The table scene files are scrambled with; null means none is configured
// (every export and import then fails).
extern const uint8_t *scene_scramble;

// ---- Shared ----------------------------------------------------------------

// Where the "cena: " lines go (a whole line with its newline); the default
// writes to the standard output. Tests catch them here.
extern void (*scene_line_sink)(const char *line);
void scene_line(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Closes the busy overlay after ms, unless another overlay replaced the one
// shown now.
void scene_overlay_close_later(uint32_t ms);

// Back to the state of a fresh start (page state, cache, transfers, timers).
// For tests.
void scene_state_reset(void);
void scene_transfer_reset(void);
