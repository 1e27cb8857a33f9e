// The MEDIA page (screen kind 4): the source tabs, the player with its USB
// list, the recorder, Bluetooth and the digital-input cards, the claim
// banner, the media timers, and the entry points for the dispatcher and the
// control-panel bridge.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/lvgl.h"

#define MEDIA_SCREEN_KIND 4

// Fills hooks.media_status_parse, the kind-4 builder and the page's view.
void media_install(void);

// Builder of kind 4: enters the page inside the screen manager's container.
bool media_screen_enter(lv_obj_t *parent, int row);
// Every kind-113 payload (the dispatcher, through hooks).
void media_status_parse(const uint8_t *payload, size_t length);
// A media key of the console's control panel: 0..2 transport for the mode
// (previous, next, play), 3..6 the recorder, Bluetooth and player sources
// (showing the MEDIA page first).
void media_panel_transport(int key);

// The page's parts, rebuilt from the media state.
void media_screen_build(void);
void media_screen_rebuild_cb(void *unused);
void media_screen_deleted_cb(lv_event_t *e);
void recorder_forget_widgets(void);
void media_source_tab_cb(lv_event_t *e);
void media_transport_button_cb(lv_event_t *e);
void media_status_timer_cb(lv_timer_t *t);
void media_claim_timer_cb(lv_timer_t *t);
void media_bt_state_show(void);
void media_time_display(void);

// The USB list panel (usb_list.cpp).
void media_list_panel_build(lv_obj_t *parent, lv_coord_t w, lv_coord_t h);
void media_list_build(void);
void media_list_refresh_cb(void *unused);
void media_scan_counter_show(void);
void media_list_forget_widgets(void);
void media_list_reset(void);  // also drops a pending redraw (media_page_reset)
void media_file_clicked_cb(lv_event_t *e);
void media_folder_back_cb(lv_event_t *e);
void media_list_page_cb(lv_event_t *e);
void media_rescan_cb(lv_event_t *e);
// Rows per page of the list shown now (0 when none is shown).
int media_list_rows(void);

// Deletes the media timers and forgets the page (tests, before the toolkit
// goes away).
void media_page_reset(void);

// For tests: the page container (null when not shown) and the timers.
lv_obj_t *media_page_container(void);
lv_timer_t *media_status_timer(void);
lv_timer_t *media_claim_timer(void);
