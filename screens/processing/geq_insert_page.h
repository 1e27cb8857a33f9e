// The GEQ INSERT page of the setup menu: both insert graphic EQs with their
// state, a channel choice, APPLY and RECOVER, a confirmation before any
// band is flattened, and the two-step write (flatten now, move 150 ms later).
#pragma once

#include "toolkit/lvgl.h"

// Builds the page into parent at (x, y), w pixels wide.
void geq_insert_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w);
// Texts, options and states from the parameters (when the page exists).
void geq_insert_page_refresh(void);
// True when row n starts a stereo pair (fixed partner or linked channels).
bool geq_insert_channel_is_pair(int row);

// For tests: the page's objects.
struct GeqInsertPageView {
    lv_obj_t *page;            // null while the page is not shown
    lv_obj_t *status[2];
    lv_obj_t *dropdown[2];
    lv_obj_t *apply[2];
    lv_obj_t *recover[2];
    lv_obj_t *dialog_layer;    // null while no dialog is open
    lv_obj_t *dialog_reset;    // its RESET and CANCEL buttons
    lv_obj_t *dialog_cancel;
    lv_obj_t *notice;          // the notice box, null when none
    int updating;              // listed writes while postponed ones wait
};
GeqInsertPageView geq_insert_page_view(void);
