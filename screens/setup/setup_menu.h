// The setup menu (screen kind 5): a column of item tiles on the left and the
// selected item's page on the right. Every page of the menu is built through
// one page-builder interface, so pages owned by other areas plug into the
// table below without the menu knowing them.
#pragma once

#include "toolkit/lvgl.h"

// Builds a page into the content rectangle (pixels) of the menu screen.
typedef void (*SetupPageBuilder)(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);

// One row of the menu table.
struct SetupMenuEntry {
    const char *title;         // tile caption, matched against the model's list
    const char *second_title;  // shown above the page; "" for none
    SetupPageBuilder build;    // none: the page area stays empty
};

// Rows of the table, in table order.
enum SetupMenuRow {
    SETUP_ROW_SYSTEM = 0,
    SETUP_ROW_SCENE = 1,
    SETUP_ROW_COPY = 2,
    SETUP_ROW_MUTE_GROUP = 3,
    SETUP_ROW_PHANTOM_GROUP = 4,
    SETUP_ROW_LAMP = 5,
    SETUP_ROW_GEQ_INSERT = 6,
    SETUP_ROW_SIGNAL = 7,
    SETUP_ROW_SOLO_MODE = 8,
    SETUP_MENU_ROWS = 9,
};

extern const SetupMenuEntry setup_menu_table[SETUP_MENU_ROWS];

// The kind-5 screen builder (screen_builder_set).
bool setup_menu_build(lv_obj_t *parent, int row);

// CLICKED of an item tile; the user data is the item index.
void setup_menu_item_cb(lv_event_t *e);

// The table row of the selected item (-1 before the first build).
int setup_menu_selected_row(void);
// Selects the item showing a table row, when the menu lists it (the SYSTEM
// sub-page close comes back to SYSTEM this way).
void setup_menu_select_row(int row);

// Back to the first visit (item 0, no flags). For tests.
void setup_menu_reset_for_tests(void);

// Kind 5 and the setup pages' hook entries; called once by setup_install.
void setup_pages_install(void);

// The text "<title>: not available on this model" across a page (at y + dy).
lv_obj_t *setup_not_available(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, const char *title,
                              lv_coord_t dy);
