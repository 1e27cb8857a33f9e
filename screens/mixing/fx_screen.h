// The EFFECT screen (kind 11): the detail screen of one FX return, with its
// effect type grid, the two effect parameters with TAP, the return's own
// strip, its PEQ and FADER views and the SENDS ON FADERS view of the sends
// to this effect.
//
// The state lives for the run; the SENDS ON FADERS view reads and sets the
// selection fields and the send edit fader through it.
#pragma once

#include <stdint.h>

#include "toolkit/lvgl.h"
#include "ui/fader.h"
#include "ui/ui_widgets.h"

// The three fader panels of the strip column; exactly one is shown.
enum FxPanel { FX_PANEL_LEVEL = 0, FX_PANEL_PARAM = 1, FX_PANEL_SEND = 2 };

// One effect parameter slot of the current build.
struct FxSlotObjs {
    lv_obj_t *box, *marker, *name, *value, *bar;
    int32_t full_w;  // the bar's full width in pixels
};

struct EffectScreenState {
    int fx;              // the FX return shown
    int keep_view;       // set while the screen's own re-show runs screen_show
    int peq_view;        // the return's PEQ replaces the effect controls
    int fader_view;      // 0 PARAMETERS, 1 FADER; kept for the run
    int selected_slot;   // 0 or 1 drives the parameter fader, -1 none
    int law_max;         // maximum of the parameter fader's laws
    uint32_t last_tap;   // tick of the last TAP, 0 none
    uint16_t edit_send_id;  // the send on the send edit fader, 0 none
    bool rta_chosen;     // the RTA source was selected once this run
    // Objects of the current build (none outside it).
    lv_obj_t *panels[3];
    FaderState *param_fader, *send_fader;
    lv_obj_t *name_panel;
    UiButton tap;
    FxSlotObjs slots[2];
    UiButton types[16];
    lv_obj_t *peq_curve;
};

extern EffectScreenState fx_state;

// Builder of kind 11; row = FX return (2 or more shows FX 1).
bool fx_screen_build(lv_obj_t *parent, int row);
// Shows one FxPanel and hides the others; the name panel is lit with the
// level fader.
void fx_screen_panel_show(int panel);
// The look of parameter slot 0 or 1 (selected or not).
void fx_slot_style(int slot);
// DELETE: frees the event's user data (records of this screen's views).
void fx_view_user_data_free_cb(lv_event_t *e);
// The return is selected again: no slot, no send strip, the level fader.
void fx_select_return_cb(lv_event_t *e);

// The screen's hook entries (fx_current, view flags, selection clearing).
void fx_screen_install(void);
