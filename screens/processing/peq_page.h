// The parametric EQ pages: the processing screen's PEQ page of an input
// channel, the FX return's page (EFFECT screen) and the output bus page
// (OUTPUT screen). Big graph with band handles, editor columns with value
// buttons driving one value fader, BYPASS, RESET, scales and meters, the
// analyser and, on channels, the insert GEQ view.
#pragma once

#include <stdint.h>

#include "toolkit/lvgl.h"
#include "ui/fader.h"
#include "ui/ui_widgets.h"

// EqValueType: the value type of a value button and the law mode.
enum { EQ_VT_FREQ = 0, EQ_VT_HP = 1, EQ_VT_LP = 2, EQ_VT_GAIN = 3, EQ_VT_Q = 4 };

enum { PEQ_VALUE_BUTTONS_MAX = 24, PEQ_TABS = 9 };

struct EqValueButton {
    UiButton button;
    lv_obj_t *bar;
    uint16_t id;
    int32_t type;
    int32_t bar_width;  // full bar width, pixels
    int8_t tab;
};

struct PeqBusLayout {
    int16_t panel_w, rta_x, rta_w;
};
extern const PeqBusLayout peq_bus_layouts[2];

// The current page's objects (cleared by every page build).
struct PeqPageState {
    EqValueButton buttons[PEQ_VALUE_BUTTONS_MAX];
    int count, selected;
    lv_obj_t *handles[PEQ_TABS];
    lv_obj_t *column_boxes[PEQ_TABS];
    lv_obj_t *type_lines[2];     // first and last band
    lv_obj_t *type_buttons[2];
    int selected_handle;         // tab, -1 none
    lv_obj_t *readout, *readout_label;
    lv_obj_t *handle_box;
    lv_obj_t *graph;
    lv_obj_t *title;
    UiButton bypass, reset;
    lv_obj_t *geq_button, *geq_view, *geq_title;
    bool geq_view_shown, had_insert;
    lv_obj_t *hidden_by_geq[8];
    int hidden_count;
    void (*refresh_cb)(void);
    FaderState *fader;
    lv_obj_t *filter_buttons[4];
    int lp_tab;
    bool bus, wide, fx;
};
extern PeqPageState peq;

bool processing_screen_build(lv_obj_t *container, int row);
void peq_page_build(lv_obj_t *container);
void peq_page_build_fx(lv_obj_t *container, int fx, FaderState *fader, void (*refresh)(void));
void peq_bus_target_set(uint16_t bus_block, bool wide);
void peq_bus_meter_set(int32_t source);
void peq_panel_build(lv_obj_t *container, FaderState *fader, void (*refresh)(void));
void eq_target_clear(void);
void geq_view_request(void);
void peq_meter_ids(int32_t *in, int32_t *out);
void eq_graph_refresh(void);
void eq_value_select(int k);
void eq_band_tab_select(int tab);
// The value fader's overlay closed: no button is selected any more.
void peq_overlay_close_cb(void);
// The hooks this page fills.
void peq_install(void);
