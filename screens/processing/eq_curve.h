// EQ curves: the big PEQ graph with its partial redraw, the strip graph, the
// FX screen's EQ box, the strip and detail thumbnails, and the anti-aliased
// line helpers the dynamics graphs share. All draw inside DRAW_MAIN (or
// DRAW_MAIN_END) events, straight into the RGB565 buffer when no mask is
// active, else through the toolkit's rectangles.
#pragma once

#include "screens/processing/eq_math.h"
#include "toolkit/lvgl.h"
#include "ui/ui_draw.h"

/* ---- graph objects ------------------------------------------------------- */

// Objects that parameter listeners invalidate: 0 and 1 the dynamics previews,
// 2 the FX screen's EQ curve, 4 the strip EQ graph. Screen builders clear it
// (processing_graph_objects_clear); an entry is also forgotten when its object
// is deleted.
enum { PROCESSING_GRAPH_OBJECTS = 5, GRAPH_OBJ_FX_CURVE = 2, GRAPH_OBJ_STRIP_EQ = 4 };
extern lv_obj_t *processing_graph_objects[PROCESSING_GRAPH_OBJECTS];
void processing_graph_objects_clear(void);
// Stores obj as entry i and forgets it again on the object's DELETE.
void processing_graph_object_set(int i, lv_obj_t *obj);

/* ---- the big graph's state (set by the PEQ pages) ------------------------ */

struct EqGraphState {
    lv_obj_t *obj;            // the big graph object (forgotten on its DELETE)
    int selected_section;     // curve section of the pressed handle, -1 none
    bool geq_view_shown;      // the insert GEQ view shows: never grey
    bool prev_valid;          // the history below holds the last frame
    int16_t curve_y8[EQ_CACHE_COLUMNS];  // curve y x 8 per column
    int16_t sel_y8[EQ_CACHE_COLUMNS];    // selected section y x 8, -1 none
};
extern EqGraphState eq_graph;

// A page build: no object, no selection, history invalid (the first update
// invalidates the full height), the insert GEQ view not shown.
void eq_graph_reset(void);
// The big graph object (at design EQ_GRAPH_X, EQ_GRAPH_Y), kept until its
// DELETE.
void eq_graph_set_object(lv_obj_t *obj);

/* ---- cache and renderer -------------------------------------------------- */

// Slot used by eq_curve_cache_update (set by eq_curve_render).
extern int eq_cache_current_slot;
// Brings the current slot up to date over pixel columns first..last of the
// display.
bool eq_curve_cache_update(int first, int last, EqFreqLaw law);

// Draws the current target's curve: x1..x2 x y1..y2 the curve rectangle
// (design), zero_y the 0 dB line (design), origin the design position of the
// drawing object's top-left; slot 1 big graph, 2 strip graph (0: no cache).
void eq_curve_render(DirectDrawCtx *ctx, int x1, int x2, int y1, int y2, EqFreqLaw law,
                     int zero_y, float px_per_db, int slot);

// After an EQ change: slot 1 brought up to date, only the moved columns of
// the big graph invalidated.
void eq_graph_update(void);
// DRAW_MAIN of the big graph: grid, frame, curve (main or bus geometry).
void eq_graph_draw_cb(lv_event_t *e);

// The strip graph of a detail strip (y offset a): grid objects and the curve
// object (5, a + 227) 178 x 94, stored as graph object 4, redrawn on every
// word of the target bus's EQ (screen-scoped). Returns the curve object. The
// input strip may put eq_strip_graph_draw_cb on its own object.
lv_obj_t *eq_strip_graph_build(lv_obj_t *parent, int32_t a);
void eq_strip_graph_draw_cb(lv_event_t *e);

// DRAW_MAIN of the FX screen's EQ box (object at design 5, 267) for the FX
// return in the event's user data ((void *)(intptr_t)fx).
void eq_fx_curve_draw_cb(lv_event_t *e);

// The mini EQ box of a strip (height at most 90 pixels, centred in h). Code
// -1 draws only a centre line and listens to nothing.
lv_obj_t *eq_thumb_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, EqTargetCode code);
void eq_thumb_draw_cb(lv_event_t *e);
// The detail thumbnail of the input and bus screens: user data = kind << 16 |
// index (kind 1 bus block base, 2 FX return, else channel row).
void eq_thumb_detail_draw_cb(lv_event_t *e);
enum { EQ_DETAIL_BUS = 1, EQ_DETAIL_FX = 2 };
static inline void *eq_thumb_detail_data(int kind, int index)
{
    return (void *)(intptr_t)(kind << 16 | (index & 0xFFFF));
}

// Parameter listeners: invalidate the context object; graph object 2; run
// eq_graph_refresh_fn (the PEQ page's refresh) when set, else eq_graph_update.
void eq_thumb_invalidate_cb(uint16_t id, uint16_t value, void *ctx);
void eq_thumb_param_cb(uint16_t id, uint16_t value, void *ctx);
void eq_fx_curve_invalidate_cb(uint16_t id, uint16_t value, void *ctx);
void eq_graph_refresh_cb(uint16_t id, uint16_t value, void *ctx);
extern void (*eq_graph_refresh_fn)(void);

/* ---- anti-aliased primitives (absolute pixels) --------------------------- */

// One column x of a curve line from prev_y to y (prev_y < 0: none), limited
// to top..bottom + 1; RGB565 colour without remap.
void aa_vspan_draw(lv_draw_ctx_t *dc, int x, float prev_y, float y, int top, int bottom, uint16_t color);
// A thick line with coverage-weighted end pixels.
void aa_line_draw(lv_draw_ctx_t *dc, float x1, float y1, float x2, float y2, uint16_t color, float width,
                  lv_opa_t opa);
// Design units of ctx; colour code through ui_draw_color; opacity 255.
void aa_line_draw_design(const DirectDrawCtx *ctx, float x1, float y1, float x2, float y2, uint32_t color,
                         float width);
// Pixel runs (absolute pixels, inclusive ends) in an RGB565 colour at opa:
// straight into the buffer without a mask, else through the toolkit.
void px_vline(lv_draw_ctx_t *dc, int x, int y1, int y2, uint16_t color, lv_opa_t opa);
void px_hline(lv_draw_ctx_t *dc, int x1, int x2, int y, uint16_t color, lv_opa_t opa);
// One pixel blended at opa (clip area and buffer respected; toolkit fallback
// when the context is not direct).
void aa_pixel(lv_draw_ctx_t *dc, int x, int y, uint16_t color, lv_opa_t opa);
