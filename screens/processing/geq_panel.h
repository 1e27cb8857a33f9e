// The graphic EQ panel over a table of operations (insert or bus), the
// insert helpers other screens use, the processing screen's insert GEQ view
// and the INPUT screen's GEQ box with its 15-bar thumbnail.
#pragma once

#include <stdint.h>

#include "toolkit/lvgl.h"

struct GeqOps {
    int (*get)(int band);             // tenths of dB
    void (*set)(int band, int tenths);
    bool (*is_on)(void);
    void (*toggle)(void);
    void (*reset)(void);
};
extern const GeqOps geq_insert_ops;
extern const GeqOps geq_bus_ops;

struct GeqPanelLayout {
    int32_t width;  // design units
};

void geq_panel_build(lv_obj_t *parent, int32_t x_off, int32_t y_off, const GeqPanelLayout *layout, const GeqOps *ops);
void geq_panel_set_meters(int32_t in, int32_t out);
void geq_panel_refresh(void);

// Insert operations on the current slot.
int geq_insert_band_get(int band);
void geq_insert_band_set(int band, int tenths);
bool geq_insert_is_on(void);
void geq_insert_toggle_on(void);
void geq_insert_reset(void);
// Bus operations on the OUTPUT screen's bus (index < 256, 256 main L, else main R).
void geq_bus_set(int bus);

// Insert helpers.
int geq_insert_slot_current(void);  // for eq_target.channel; sets the stereo flag
const char *geq_insert_title(void);
int geq_insert_slot_of(int row);
bool geq_insert_bypassed_of(int row);
int geq_insert_band_of(int row, int band);
void geq_insert_toggle_of(int row);

// The processing screen's GEQ view: objects, toggle, refresh.
void geq_insert_view_build(lv_obj_t *container);
void geq_insert_view_toggle(void);
void geq_insert_view_refresh(void);

// The INPUT screen's box (design x and width); false when the row has no insert.
bool geq_insert_box_create(lv_obj_t *parent, int row, int32_t x, int32_t w);
// DRAW_MAIN of a bus GEQ thumbnail; user data: the bus block base (0: the
// OUTPUT screen's current bus).
void geq_bus_thumb_draw_cb(lv_event_t *e);

// For tests: the band sliders of the last panel (null when deleted).
lv_obj_t *geq_band_slider(int band);
lv_obj_t *geq_band_label(int band);
