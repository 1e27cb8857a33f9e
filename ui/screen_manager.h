// The screen manager: screen_show is the only way the system changes what
// is on the screen. One full-screen container on the active screen holds the
// current screen; a switch drops every screen-scoped binding, deletes the
// container and builds the new one. Also the navigation state that screens
// share: the current page, the saved top-level row and the selected channel.
#pragma once

#include "toolkit/lvgl.h"
#include "ui/screen_logic.h"

void screen_show(int kind, int row);
int screen_get_kind(void);
int screen_get_row(void);
int screen_get_page(void);
void screen_show_page(int page);
void screen_select_page(int page);
lv_obj_t *screen_container(void);

void selected_channel_set(int row);
int selected_channel_get(void);
void selected_fx_set(int fx);
int selected_fx_get(void);

// Set while fx_screen_reopen rebuilds the EFFECT screen; its builder reads it.
extern int fx_rebuild_flag;

// Rebuilds the EFFECT screen of its current FX return with fx_rebuild_flag
// set for the duration of the show.
void fx_screen_reopen(void);
// CLICKED of the EFFECT TYPES button: out of a sub-view back to the effect
// types, else the selections are reset.
void fx_types_button_cb(lv_event_t *e);
// Drops the EFFECT screen's selections (and the knob selection in its
// parameter view) and shows its first panel.
void fx_selection_reset(void);

// The builders of later subsystems answer through hooks.screen_build; a kind
// whose builder is not there shows its title on an empty screen.
const char *screen_kind_title(int kind);

// Fills the screen manager's hook entries (screen_show, screen_current_kind).
void screen_manager_install(void);

// Fills every hook entry of the widget kit's controls and screen manager:
// the screen manager's and the meter polls'. Called once at GUI start-up.
void ui_controls_install(void);
