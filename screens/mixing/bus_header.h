// The header row and the right column that the OUTPUT, EFFECT and DCA
// screens share: the close button with its frame, the title, the page
// buttons of the fader-bank pages and of AUX, DCA and MAIN, the name button
// between two arrows, the DCA and mute-group toggles of a name slot and the
// DELETE callbacks that free event user data.
#pragma once

#include <stdint.h>

#include "toolkit/lvgl.h"
#include "ui/ui_widgets.h"

// One of the AUX, DCA and MAIN selectors.
struct DetailSelector {
    lv_event_cb_t click;  // none: no action
    intptr_t data;
    bool highlighted;
};

struct DetailHeaderSpec {
    const char *section;        // "OUTPUT", "EFFECT", "DCA"
    const char *name;           // the object's display name
    lv_event_cb_t close;
    int highlight_strip;        // StripId a highlighted page lists, -1 none
    lv_event_cb_t page_click;   // with the page's first input row
    uint16_t (*level_param)(uint16_t strip);
    lv_event_cb_t arrow;        // with arrow_data[0] left, [1] right
    intptr_t arrow_data[2];
    DetailSelector aux, dca, main;
    bool dca_title_bar;         // the DCA selector in the title-bar look
    bool status_icon;           // the connection icon (else a fixed online image)
};

// Builds the header row (y 4..64).
void detail_header_build(lv_obj_t *parent, const DetailHeaderSpec *spec);
// The fader-bank pages the header lists (at most 4).
int detail_header_page_count(void);

// DCA GROUP and MUTE GROUP toggles of a name slot in the right column.
void detail_group_toggles_build(lv_obj_t *parent, int slot);
// The SELECT pair (PARAMETERS / FADER) at y 556..682, click with 0 and 1.
void detail_select_pair_build(lv_obj_t *parent, int which, lv_event_cb_t click);

// DELETE: free the event's user data with the toolkit allocator.
void bus_view_user_data_free_cb(lv_event_t *e);
void dca_view_user_data_free_cb(lv_event_t *e);
