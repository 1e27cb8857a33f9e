// The navigation header of the top-level screens (page tabs, logo, the
// full-screen button and the connection icon), the detail headers' two-line
// title and close-button look, the navigation ring of the detail screens and
// the connection icons' state.
#pragma once

#include "toolkit/lvgl.h"
#include "ui/tab_layout.h"

enum { CONN_ICON_SLOTS = 4, CONN_ICON_TIMER_MS = 200 };

// Read and cleared by the DCA and EFFECT builders: the screen was reached by
// a header arrow.
extern int header_arrow_flag;

void page_tab_bar_build(lv_obj_t *container, int current_page);
void page_tab_click_cb(lv_event_t *e);
void fullscreen_button_click_cb(lv_event_t *e);

void header_title_build(lv_obj_t *container, lv_obj_t *icon, const char *section, const char *name);
void header_close_button_style(lv_obj_t *back, lv_obj_t *hide, lv_obj_t *title_box, lv_obj_t *frame_box);

void nav_open_bus_cb(lv_event_t *e);
void nav_open_channel_cb(lv_event_t *e);
void nav_open_channel_row_cb(lv_event_t *e);
void nav_open_dca_cb(lv_event_t *e);
void nav_open_fx_cb(lv_event_t *e);
void fx_strip_open_cb(lv_event_t *e);
void nav_open_fx_checked_cb(lv_event_t *e);
void fx_strip_select_cb(lv_event_t *e);
void nav_open_processing_cb(lv_event_t *e);
void nav_open_strip_cb(lv_event_t *e);
void input_header_nav_cb(lv_event_t *e);
void output_header_nav_cb(lv_event_t *e);
void fx_header_nav_cb(lv_event_t *e);
void dca_header_nav_cb(lv_event_t *e);

void conn_icon_register(lv_obj_t *img);
void conn_icon_set(lv_obj_t *img, bool online);
void conn_icon_deleted_cb(lv_event_t *e);
void conn_icon_timer_cb(lv_timer_t *t);
bool conn_online(void);
int conn_icon_count(void);

// The channels offered on one side of the COPY page; returns the count.
int copy_channel_list(int side, int *out);
