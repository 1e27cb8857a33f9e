// The dynamics editor: the gate and compressor pages of an input channel
// and the compressor page (with limiter) of an output bus. Transfer-curve
// graph with T and R handles, knob tiles edited by dragging, a double tap or
// the screen's value fader, ON, RESET, DETECTOR, LIMITER and SIDECHAIN as
// the console offers them, and the level and gain-reduction meters.
#pragma once

#include <stdint.h>

#include "toolkit/lvgl.h"
#include "ui/fader.h"

// Builds the page (type 1 GATE, 2 COMPRESSOR) for an input row; returns the
// page's close callback (deselects the knob).
void (*dyn_page_build(lv_obj_t *parent, int row, int type, FaderState *fader))(void);
void dyn_page_build_bus(lv_obj_t *parent, uint16_t bus_base, int unused, FaderState *fader,
                        void (*knob_selected)(void));
void dynamics_out_meter_set(int32_t source);
void dyn_knob_deselect(void);
void sidechain_source_set(uint16_t v);
void dyn_page_install(void);

// For tests: the page's objects.
struct DynPageView {
    lv_obj_t *tiles[6];
    lv_obj_t *values[6];
    int count;
    lv_obj_t *on_button, *reset_button;
    lv_obj_t *detector, *limiter, *sidechain, *limit_label;
    lv_obj_t *popup;
    lv_obj_t *popup_entries[64];
    int popup_rows[64];
    int popup_count;
    int selected;
    lv_obj_t *graph;
};
DynPageView dyn_page_view(void);
