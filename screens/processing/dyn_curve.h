// Dynamics drawing: the gate and compressor curves of the dynamics page
// graph with its grids, handles and ceiling marker, and the small curve
// previews of the input and output screens. Every curve is drawn in a
// DRAW_MAIN callback through a DirectDrawCtx.
#pragma once

#include "screens/processing/dyn_math.h"
#include "toolkit/lvgl.h"
#include "ui/ui_draw.h"

// Colour selector of dyn_comp_curve_draw meaning "on".
#define DYN_COLOR_ON 0x949500u

// A compressor curve in a square frame of size (design) at (x, y), axes -80
// .. range - 80 dB; on = DYN_COLOR_ON draws in colour, anything else grey.
void dyn_comp_curve_draw(DirectDrawCtx *ctx, int x, int y, int size, uint32_t on, int range);
// The gate curve (threshold of the edited row) likewise, always on; the page
// graph uses dyn_gate_curve_draw with its mode word.
void dyn_gate_preview_draw(DirectDrawCtx *ctx, int x, int y, int size, int range);
void dyn_gate_curve_draw(DirectDrawCtx *ctx, int x, int y, int size, int range, bool on);
// Any curve over an object's area (absolute pixels) on -80..+20 dB axes.
void dynamics_curve_draw(lv_draw_ctx_t *dc, const lv_area_t *area, float (*curve)(float), ColorRgb color);

// Frame grids: divisions + 1 lines each way over a square frame (design), or
// columns - 1 and rows - 1 lines over an area (absolute pixels).
void dyn_grid_draw(DirectDrawCtx *ctx, int x, int y, int size, int divisions, bool centred);
void dyn_grid_lines(lv_draw_ctx_t *dc, const lv_area_t *area, int columns, int rows);

// DRAW_MAIN of the dynamics page graph object, drawn for the page type of
// dyn_state: the gate graph's object sits at design (370, 197), the
// compressor's at (372, 197).
void dyn_graph_draw_cb(lv_event_t *e);
// The page graph object: kept in dyn_state.graph until its DELETE.
void dyn_graph_set_object(lv_obj_t *obj);

// The T (0) and R (1) handles: 29 x 29 circles with a white letter, kept in
// dyn_state.handles; the editor adds the drag callback.
lv_obj_t *dyn_handle_create(lv_obj_t *parent, const char *letter, int index);
// Centre of a handle at design (x, y).
void dyn_handle_place(int index, int x, int y);
// With every value refresh: handles placed and bordered by the mode word,
// the graph invalidated as far as the curve inputs changed.
void dyn_graph_refresh(void);

// Previews. dyn_preview_create: gate (0) or compressor (1) of the current row
// (dyn_state_reset first) on the input detail strip; _bus: the bus detail
// strip's compressor; _attach: objects of the INPUT and OUTPUT screens.
lv_obj_t *dyn_preview_create(lv_obj_t *parent, int which);
lv_obj_t *dyn_preview_create_bus(lv_obj_t *parent, uint16_t bus_base, int32_t y_offset);
void dyn_previews_attach(lv_obj_t *gate, lv_obj_t *comp, int row);
void dyn_preview_attach_bus(lv_obj_t *obj, uint16_t bus_base);
// Invalidates every preview of the current screen (parameter listener).
void dyn_previews_invalidate_cb(uint16_t id, uint16_t value, void *ctx);
