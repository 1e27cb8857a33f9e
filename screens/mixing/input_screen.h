// The INPUT screen (kind 6): the detail screen of one channel row, with its
// PARAMETERS and FADER layouts, the settings column on the right, the detail
// strip on the left of the FADER layout and the channel sends along the
// bottom. The processing screen of a channel (kind 7) reuses its header,
// state, settings column, detail strip and sends page.
#pragma once

#include <stdint.h>

#include "toolkit/lvgl.h"
#include "ui/fader.h"
#include "ui/ui_widgets.h"

enum InputLayout { INPUT_LAYOUT_PARAMETERS = 0, INPUT_LAYOUT_FADER = 1 };

// One for the run; the object references belong to the current build.
struct InputScreenState {
    int32_t row;
    int32_t editor_page;   // -1 on the INPUT screen
    int layout;            // InputLayout, kept for the run
    bool keep;             // set by the screen's own rebuilds around screen_show
    lv_obj_t *level_fader;
    lv_obj_t *send_fader;
    FaderState *send_fader_state;
    lv_obj_t *overlay;
    void (*overlay_close)(void);
    lv_obj_t *channel_tile;
    lv_obj_t *channel_tile_label;
    int32_t selected_send;
};

extern InputScreenState input_state;

// Forgets the state's reference to obj when obj is deleted, so that no
// callback of a later screen reaches an object of this one.
void input_state_forget_on_delete(lv_obj_t *obj);

// Builder of kind 6.
bool input_screen_build(lv_obj_t *parent, int row);
void input_header_build(lv_obj_t *parent, int row);
void input_header_show(lv_obj_t *parent, int row);
// The processing screen's start for a row and editor page.
void input_screen_state_reset(int row, int editor_page);
void input_editor_overlay_set(lv_obj_t *overlay, void (*close)(void));
void input_editor_overlay_show(void);
// Rebuilds kind 6 for the current row, keeping the RTA source and the knob tab.
void input_screen_reopen(void);

void open_input_screen_cb(lv_event_t *e);       // user data: InputLayout
void open_input_from_strip_cb(lv_event_t *e);   // user data: row
void input_header_close_cb(lv_event_t *e);

// A processing tile at (x, 292), w x 200 opening editor page `page`; returns
// its inner box (design units).
lv_obj_t *processing_tile_create(lv_obj_t *parent, int32_t x, int32_t w, const char *caption, int page);

// Registers the builder and fills the hook entries the INPUT screen owns.
void input_install(void);

/* Channel settings column */

void input_settings_page_build(lv_obj_t *parent, int row);
void input_settings_page_show(lv_obj_t *parent, int row);
void channel_tile_click_cb(lv_event_t *e);
void channel_tile_highlight(bool on);
void channel_level_text_cb(uint16_t id, uint16_t value, void *label);
void group_toggle_click_cb(uint16_t id, uint16_t mask, int row);
int group_toggle_refresh_look(uint16_t id, uint16_t value, uint16_t mask, int row);

/* Input detail strip */

extern int detail_row;  // the processing editors' channel row
void input_detail_strip_show(lv_obj_t *parent, int row);
void input_detail_strip_build(lv_obj_t *parent, int row);
void detail_value_tab_click_cb(lv_event_t *e);  // user data 0 GAIN, 1 DELAY
void detail_value_tabs_refresh(void);
void detail_value_tab_clear(void);
// The processing screen's edit fader: the value tiles drive it while it
// exists; its DELETE forgets it.
void detail_edit_fader_set(lv_obj_t *fader, FaderState *state);
void detail_open_processing_cb(lv_event_t *e);  // user data: editor page

void gain_value_text_cb(uint16_t id, uint16_t value, void *label);
void delay_value_text_cb(uint16_t id, uint16_t value, void *label);
void delay_distance_text_cb(uint16_t id, uint16_t value, void *label);

void phase_toggle_click_cb(lv_event_t *e);  // user data: parameter id
void detail_phase_toggle_cb(lv_event_t *e);
void phase_icon_refresh_cb(uint16_t id, uint16_t value, void *holder);
void detail_phase_icon_cb(uint16_t id, uint16_t value, void *image);
lv_obj_t *phase_box_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t id);
const char *phase_image_src(uint16_t value);

lv_obj_t *detail_strip_section_create(lv_obj_t *parent, int32_t y, const char *caption);
lv_obj_t *bus_strip_section_create(lv_obj_t *parent, int32_t y, const char *caption);

/* Channel sends and SENDS ON FADERS */

enum { CHANNEL_SENDS_MAX = 24 };
struct ChannelSendsState {
    lv_obj_t *box[CHANNEL_SENDS_MAX];
    uint16_t id[CHANNEL_SENDS_MAX];
    int count;
    bool wide, named;
    uint16_t link_bits;
    int kind;              // screen kind at build
    lv_timer_t *rebuild;   // pending AUX-link rebuild
    int32_t pair_left_x;
};
extern ChannelSendsState channel_sends;

void input_sends_page_build(lv_obj_t *parent, int row);
void input_sends_page_show(lv_obj_t *parent, int row);
void send_row_select(int index);
void send_strip_box_normal(lv_obj_t *box);
uint16_t aux_link_bits(void);

// What SENDS ON FADERS reads of the EFFECT screen (filled by that screen).
struct FxScreenView {
    int (*current_fx)(void);
    bool (*fader_view)(void);          // FADER view: no title and no tabs
    bool (*peq_view)(void);
    int (*selected_slot)(void);        // -1 none
    void (*selected_slot_clear)(void); // selected := -1 and restyle the slot
    void (*edit_send_set)(uint16_t id);
    FaderState *(*send_fader)(void);   // the send edit fader or null
    void (*send_panel_show)(void);
    void (*reopen)(void);              // rebuild kind 11 with keep_view set
    void (*peq_view_clear)(void);
};
extern FxScreenView fx_screen_view;
void fx_screen_view_reset(void);

extern int sof_selected_group;
void sends_on_faders_view_build(lv_obj_t *parent);
void sends_group_tab_cb(lv_event_t *e);
void fx_send_row_select(int index);
void fx_screen_close_cb(lv_event_t *e);
uint16_t fx_strip_level_param(uint16_t strip);
void fx_level_text_cb(uint16_t id, uint16_t value, void *label);
