// The top-level mixing screens under the page-tab bar: the fader bank
// (kind 0, and kinds 9 and 10 on page row 0), the AUX and DCA banks (kinds 1
// and 2) and the FADER page (kind 3) with page selection, sends on faders
// and CLEAR SOLO. A row outside the page table is a page without strips.
#pragma once

#include <stdint.h>

#include "toolkit/lvgl.h"

void fader_bank_screen_build(lv_obj_t *parent, int page_row);
void bank_screen_build(lv_obj_t *parent, int kind, int page_row);
// row >= 0 clears the highlighted strip.
void fader_page_screen_build(lv_obj_t *parent, int row);

// One strip's words on the FADER page (all 0 when absent).
struct StripParamSet {
    const char *label;
    int32_t row_space;
    uint16_t mute, solo1, solo2, level;
    uint16_t p_mute, p_solo1, p_solo2, p_level;  // the fixed partner's
};
// Fills e for a row-space value (channel row, FX return or AUX bus).
void strip_param_set_init(StripParamSet *e, const char *label, int row_space);

// A FADER-page strip (pixels): name button, M, S, a level fader and its
// text. partner (may be NULL) supplies the fixed partner's words. mode 0 a
// channel, 1 the left main, 2 the right main.
void page_select_strip_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, const char *label,
                             int row_space, uint16_t mute, uint16_t solo1, uint16_t solo2, uint16_t level,
                             const StripParamSet *partner, int mode);

// CLICKED of a FADER-page name (user data = the row-space value).
void on_page_button_clicked(lv_event_t *e);
// CLICKED of a DCA strip's EDIT (user data = the DCA).
void open_dca_screen_cb(lv_event_t *e);
// The highlight box look: 0x0B3A4D with a 0x059C border when selected.
void select_box_style(lv_obj_t *obj, bool selected);

// FADER-page state that lives for the run.
int fader_page_mode_get(void);        // 0 channels, 1 stereo rows, FX, AUX
int sends_on_faders_bus_get(void);    // -1 none; 0..AUX-1 AUX, then FX
int fader_page_highlight_get(void);   // row-space value, -1 none
// The bank selection memory back to its start (tests).
void bank_memory_reset(void);

// Registers kinds 0-3, 9 and 10 and fills the mixing hook entries this
// module owns (rename refresh, phantom dialog close).
void strips_install(void);
