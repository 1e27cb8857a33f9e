// Start and stop of the toolkit.
#pragma once

// Sets up every module; call once before anything else.
void lv_init(void);
// Deletes every display, input device, timer, animation and cached image,
// so that lv_init can start afresh (tests, shutdown).
void lv_deinit(void);
bool lv_is_initialized(void);
