// The DCA screen (kind 12): the members of one DCA group in a grid, with
// RESET, and the FADERS view of every DCA side by side.
#pragma once

#include "toolkit/lvgl.h"

bool dca_screen_build(lv_obj_t *parent, int row);
// Clicks: a DCA button or grid column (user data = the DCA), the MEMBERS /
// FADERS tabs (user data = 0 or 1), the close button.
void dca_select_cb(lv_event_t *e);
void dca_tab_select_cb(lv_event_t *e);
void dca_screen_close_cb(lv_event_t *e);

// The DCA the screen shows, and whether it keeps the MEMBERS (0) or FADERS
// (1) view; both last the run.
int dca_screen_current(void);
int dca_screen_view(void);
// The member rows of the last MEMBERS build (tests).
int dca_screen_row_count(void);

// The screen's hook entries (dca_selected, dca_screen_arrive).
void dca_screen_install(void);
// Back to the start of a run (tests).
void dca_screen_reset(void);
