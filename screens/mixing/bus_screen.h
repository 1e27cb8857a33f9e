// The OUTPUT screen (kind 8): the detail screen of one output bus (AUX 1-8,
// main L or main R) with its OUTPUT and PROCESSING sections, the PEQ, GEQ
// and COMP sub-views, the FADER view of the eight AUX buses, its own strip,
// the right column, the bus detail strip with the MODE popup and the AUX
// pair LINK, and the sends of the inputs and FX returns to the bus.
#pragma once

#include <stdint.h>

#include "toolkit/lvgl.h"
#include "ui/fader.h"
#include "ui/ui_widgets.h"

enum BusSubview { BUS_SUB_NONE = -1, BUS_SUB_PEQ = 0, BUS_SUB_DYN = 1, BUS_SUB_GEQ = 2 };
enum BusPanel { BUS_PANEL_LEVEL = 0, BUS_PANEL_PARAM = 1, BUS_PANEL_SEND = 2 };
enum { BUS_SENDS_MAX = 16 };

struct BusScreenLayout {
    int32_t strip_x;   // the fader strip column
    int32_t geq_base;  // GEQ width base
};

struct BusScreenState {
    int32_t row;
    BusScreenLayout layout;
    int subview;          // BusSubview
    int keep_view;        // set while the screen's own re-show runs
    int keep_subview;     // set by the header arrows
    int fader_view;       // 0 PARAMETERS, 1 FADER; kept for the run
    int32_t sends_page;   // page-table row of the sends section; kept for the run
    int32_t selected_send;
    uint16_t edit_send_id;
    int delay_selected;
    // Objects of the current build.
    lv_obj_t *panels[3];
    FaderState *param_fader, *send_fader;
    lv_obj_t *name_panel;
    lv_obj_t *delay_box, *delay_indicator, *delay_backing;
    lv_obj_t *mode_label;
    UiButton link;
    void (*dyn_deselect)(void);
    lv_obj_t *send_box[BUS_SENDS_MAX];
    uint16_t send_id[BUS_SENDS_MAX];
    int send_count;
    // Link watcher.
    bool built_linked;
    lv_timer_t *link_timer;
    // MODE popup.
    lv_obj_t *mode_layer;
    UiButton mode_aux, mode_group;
};

extern BusScreenState bus_state;

bool bus_screen_build(lv_obj_t *parent, int row);
// Re-shows kind 8 for the current row with keep_view (after a rename).
void bus_screen_reopen(void);
void bus_screen_panel_show(int panel);
void bus_name_panel_look(bool selected);

// Clicks.
void bus_select_bus_cb(lv_event_t *e);
void bus_delay_select_cb(lv_event_t *e);
void bus_processing_open_cb(lv_event_t *e);  // user data: BusSubview
void bus_detail_open_cb(lv_event_t *e);      // user data 0 PEQ, 1 COMP, 3 GEQ
void open_bus_screen_cb(lv_event_t *e);      // user data 0 PARAMETERS, 1 FADER
void bus_close_cb(lv_event_t *e);
void bus_link_toggle_cb(lv_event_t *e);
void bus_sends_page_cb(lv_event_t *e);       // user data: page-table row
void bus_mode_popup_open_cb(lv_event_t *e);
void bus_mode_choice_cb(lv_event_t *e);      // user data 0 AUX, 1 GROUP
void bus_mode_popup_close_cb(lv_event_t *e);
// The send strip with index becomes the one the send edit fader edits.
void bus_send_strip_select(int index);
void bus_editor_fader_cb(void);

// Fills the screen's hook entries (keep sub-view, strip column x).
void bus_screen_install(void);
