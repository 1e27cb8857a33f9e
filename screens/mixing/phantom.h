// The 48 V button and its PHANTOM POWER confirmation: phantom power goes on
// only after the user confirms; it goes off at once.
#pragma once

#include <stdint.h>

#include "toolkit/lvgl.h"
#include "ui/ui_widgets.h"

// Binds btn to the 48 V word id: a click turns it off at once, or opens the
// confirmation when it is off. Registered in the control registry under id.
// A switch button shows the switch; any other button look 2 while on.
void phantom_button_bind(UiButton btn, uint16_t id);
void phantom_button_refresh_cb(uint16_t id, uint16_t value, void *ctx);
void phantom_confirm_cb(lv_event_t *e);        // user data = the binding
void phantom_dialog_cancel_cb(lv_event_t *e);
void phantom_dialog_confirm_cb(lv_event_t *e); // user data = the id
// Deletes the open confirmation, if any (every screen switch; also
// hooks.phantom_dialog_close).
void phantom_dialog_close(void);
// The open confirmation's layer, else NULL (tests).
lv_obj_t *phantom_dialog_layer(void);
