// The SYSTEM page of the setup menu: nine tiles opening sub-pages of the
// console's own settings, the common sub-page header, and the text-reply
// handlers (kinds 57 and 58) that serve every setup page.
#pragma once

#include "toolkit/lvgl.h"

// Sub-pages by tile slot.
enum SystemSlot {
    SYSTEM_SLOT_NETWORK = 0,
    SYSTEM_SLOT_RESET = 1,
    SYSTEM_SLOT_LOCK = 2,
    SYSTEM_SLOT_RECORD = 3,
    SYSTEM_SLOT_PHONES = 4,
    SYSTEM_SLOT_LANGUAGE = 5,
    SYSTEM_SLOT_VERSION = 6,
    SYSTEM_SLOT_INPUT = 7,
    SYSTEM_SLOT_OUTPUT = 8,
    SYSTEM_SLOTS = 9,
};

typedef void (*SystemSubpageBuilder)(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);

// Title, description and builder of every tile (RESET has no builder: its
// tile opens the factory-restore dialog).
struct SystemSubpageTable {
    const char *title[SYSTEM_SLOTS];
    const char *description[SYSTEM_SLOTS];
    SystemSubpageBuilder build[SYSTEM_SLOTS];
};
extern const SystemSubpageTable system_subpages;

// The SYSTEM item's page builder: the tile grid, or the open sub-page.
void system_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);
void system_tile_cb(lv_event_t *e);
void system_back_cb(lv_event_t *e);
void system_subpage_close(void);
// The open sub-page when the menu shows SYSTEM (-1 = the tile grid), else -1.
int system_open_subpage(void);
// Forgets the open sub-page (another setup item was chosen).
void system_subpage_forget(void);
// The back button and title of a sub-page; returns y + 76 + (h - 76) / 2.
lv_coord_t system_subpage_header(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h,
                                 const char *title);
// Shows the setup screen again when sub-page slot is the open one.
void system_subpage_redraw(int slot);

// Registers kind 57 -> device_info_reply_cb and kind 58 ->
// text_command_reply_cb. The menu calls it before any page is built.
void system_reply_handlers_register(void);
void device_info_reply_cb(uint32_t kind, const uint8_t *payload, size_t length);
void text_command_reply_cb(uint32_t kind, const uint8_t *payload, size_t length);

// The device-information query of the menu.
void system_device_query_send(void);
