// The matrix grid widget: rows by columns of dots set by taps and drags,
// described by a MatrixGridSpec whose callbacks hold the data. One grid
// exists at a time; the logic is matrix_logic's.
#pragma once

#include "toolkit/lvgl.h"
#include "ui/matrix_logic.h"

// Builds the grid in (x, y, w, h) pixels. Returns -1 and builds nothing when
// the grid description cannot be laid out (no columns, no room).
int matrix_grid_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, const MatrixGridSpec *desc);
void matrix_grid_highlight_column(int column);
void matrix_grid_invalidate(void);
bool matrix_grid_is_built(void);

void matrix_grid_draw_cb(lv_event_t *e);
void matrix_grid_touch_cb(lv_event_t *e);
void matrix_caption_click_cb(lv_event_t *e);
void matrix_caption_long_press_cb(lv_event_t *e);
