// The NETWORK, VERSION and LANGUAGE sub-pages of the SYSTEM page, with the
// network settings they edit.
#pragma once

#include "screens/setup/system_reply_logic.h"
#include "toolkit/lvgl.h"

void network_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);
void version_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);
void language_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);

// The settings (kept for the whole run).
NetworkSettings *network_settings(void);
// True once NETWORK has been built in this run.
bool network_was_opened(void);
// A tile was opened: the scan dialog closes and its password empties, the
// three queries go out again on the next build.
void network_page_reset(void);
// Applies the network keys of a reply and redraws NETWORK when it is open.
void network_info_apply(const char *text, size_t length);
// The device firmware text ("" until the console answers).
char *device_firmware_buffer(void);

// Field editing: the completion of the text entry (text, and the field as
// context). Exposed for tests.
void network_field_entered(const char *text, void *ctx);
// The scan dialog is open.
bool network_scan_dialog_open(void);

// device_rename changed the name: VERSION shows itself again when open.
void version_name_changed(void);

// Back to the start of a run. For tests.
void network_state_reset_for_tests(void);
