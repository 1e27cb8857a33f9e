// The LOCK sub-page, the console lock overlay and the factory restore.
#pragma once

#include <stdint.h>

#include "screens/setup/system_reply_logic.h"
#include "toolkit/lvgl.h"

// The value written to the guarded command parameter to ask the console for
// its factory settings: one constant shared with the console's firmware.
enum : uint16_t { FACTORY_RESET_GUARD = 0xA55A };

void lock_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);
// Dialog mode := 0 (another tile was opened).
void lock_dialog_mode_reset(void);
int lock_dialog_mode(void);

// Password slots: 0 current, 1 new, 2 confirmation, 3 Lock dialog, 4 overlay.
void password_entered(const char *text, int slot);
const char *password_text(int slot);

// The console's lock-state value (every received value).
void lock_state_apply(uint16_t value);
void lock_overlay_show(void);
bool lock_is_active(void);
// The control panel's lock-now.
void force_lock(void);
lv_obj_t *lock_overlay_layer(void);

// A kind-58 reply with a CMD key.
void password_reply_handle(const TextReply *reply);

void factory_reset_dialog_show(void);
void factory_reset_confirm_cb(lv_event_t *e);
void factory_reset_dialog_close(void);
lv_obj_t *factory_reset_dialog_layer(void);

// Back to the start of a run (no overlay, texts empty). For tests.
void lock_state_reset_for_tests(void);
