// Direct drawing for graph callbacks: design coordinates relative to a
// design origin turned into absolute pixels, and RGB565 pixels written
// straight into the draw buffer when no mask is active (hundreds of one-pixel
// spans a frame would be slow through the rectangle renderer).
#pragma once

#include "toolkit/lvgl.h"
#include "ui/ui_palette.h"

struct DirectDrawCtx {
    int32_t x0;                // design origin
    int32_t y0;
    lv_coord_t obj_x;          // the drawn object's absolute top-left, pixels
    lv_coord_t obj_y;
    lv_draw_ctx_t *draw_ctx;
    uint8_t direct;            // buffer present and no mask: write pixels
};

// An impossible column: reset ui_span_last_x to it before each graph.
#define UI_SPAN_NO_COLUMN ((lv_coord_t)-8191)

// Shared state that graph callbacks set around their drawing.
extern uint8_t ui_span_opa;          // span opacity, 255 at start
extern lv_coord_t ui_span_last_x;    // last column a translucent span was drawn in
extern uint8_t ui_direct_fill;       // draw_fill_area writes pixels itself

// Fills ctx from a draw event of the object to be drawn.
void custom_draw_begin(DirectDrawCtx *ctx, lv_event_t *e, int32_t x0, int32_t y0);

// A one-pixel-wide vertical span at design x from y1 to y2 (either order),
// colour cut without remap, opacity ui_span_opa. A translucent span is drawn
// once per column, so overlapping curves do not darken.
void draw_column_span(DirectDrawCtx *ctx, int32_t x, int32_t y1, int32_t y2, ColorRgb color);

// A filled rectangle in absolute pixels in the remapped colour (on both the
// toolkit and the direct path). Nothing at opacity 2 or less.
void draw_fill_area(lv_draw_ctx_t *draw_ctx, lv_coord_t x1, lv_coord_t y1, lv_coord_t x2, lv_coord_t y2,
                    ColorRgb color, lv_opa_t opa);

// fg over bg at opacity opa in 32 steps, all three channels at once.
static inline uint16_t ui_blend565(uint16_t bg, uint16_t fg, lv_opa_t opa)
{
    uint32_t alpha5 = ((uint32_t)opa + 4) >> 3;
    uint32_t b = ((uint32_t)bg * 0x10001u) & 0x07E0F81Fu;
    uint32_t f = ((uint32_t)fg * 0x10001u) & 0x07E0F81Fu;
    uint32_t r = (b + ((f - b) * alpha5 >> 5)) & 0x07E0F81Fu;
    return (uint16_t)(r | r >> 16);
}
