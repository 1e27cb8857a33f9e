// The real-time analyser: 31 bars behind the EQ graph, the RTA and COLOR
// buttons, the colour dialog, the source choice and the kind-70 poll.
//
// The bars, buttons and dialog live with the EQ page that made them (their
// DELETE events forget them); the chosen source, the band levels and the
// poll timer live for the run. The timer stops itself on the first tick
// outside screen kinds 6..8, without a source or with the analyser off.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/lvgl.h"

void rta_bars_create(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);
void rta_buttons_create(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, lv_coord_t gap);

// Chooses a source (RtaSourceCode: 0 none, row + 1, 27.. AUX, 35/36 main)
// and writes it by the model's policy; quiet marks a first visit of a
// screen that should not move the console's analyser under policy 2.
void rta_source_select(int code);
void rta_source_select_quiet(int code);
// Chooses a source without writing it.
void rta_source_set_local(int code);
int rta_source_get(void);

void rta_timer_start(void);
void rta_bars_refresh(void);
// The kind-70 reply handler.
void rta_levels_reply(uint32_t kind, const uint8_t *payload, size_t length);

// For tests and benchmarks.
struct RtaView {
    lv_obj_t *panel;
    lv_obj_t *bars[31];
    lv_obj_t *rta_button;
    lv_obj_t *color_button;
    lv_obj_t *swatch;
    lv_obj_t *dialog;          // the colour dialog's layer
    lv_obj_t *dialog_swatches[18];
    lv_obj_t *dialog_apply, *dialog_cancel;
    int dialog_selected;
    bool timer_running;
    bool request_pending;
};
RtaView rta_view(void);
// Forgets every level and the source (a fresh run).
void rta_reset_state(void);
