// Direct drawing helpers.
#include "ui/ui_draw.h"

#include "ui/ui_design.h"

uint8_t ui_span_opa = 255;
lv_coord_t ui_span_last_x = UI_SPAN_NO_COLUMN;
uint8_t ui_direct_fill = 0;

namespace {

void rect_through_toolkit(lv_draw_ctx_t *draw_ctx, const lv_area_t *a, uint16_t c, lv_opa_t opa)
{
    lv_draw_rect_dsc_t dsc;
    lv_draw_rect_dsc_init(&dsc);
    dsc.bg_color.full = c;
    dsc.bg_opa = opa;
    lv_draw_rect(draw_ctx, &dsc, a);
}

// Writes area (already inside the clip area) into the buffer: opaque from
// `opaque_from` on, blended below it.
void rect_into_buffer(lv_draw_ctx_t *draw_ctx, const lv_area_t *a, uint16_t c, lv_opa_t opa, lv_opa_t opaque_from)
{
    const lv_area_t *ba = draw_ctx->buf_area;
    uint16_t *buf = (uint16_t *)draw_ctx->buf;
    int32_t stride = lv_area_get_width(ba);
    for (int32_t y = a->y1; y <= a->y2; y++) {
        // The buffer holds only buf_area, so absolute coordinates are taken relative to its
        // top-left corner before indexing.
        uint16_t *row = buf + (y - ba->y1) * stride;
        for (int32_t x = a->x1; x <= a->x2; x++) {
            uint16_t *px = row + (x - ba->x1);
            *px = opa >= opaque_from ? c : ui_blend565(*px, c, opa);
        }
    }
}

// The part of a that may be written: inside the clip area and the buffer.
bool writable_part(lv_draw_ctx_t *draw_ctx, const lv_area_t *a, lv_area_t *out)
{
    // out is meaningful only when this returns true; an empty overlap with either area means
    // nothing is to be drawn.
    if (!_lv_area_intersect(out, a, draw_ctx->clip_area)) return false;
    return _lv_area_intersect(out, out, draw_ctx->buf_area);
}

}  // namespace

void custom_draw_begin(DirectDrawCtx *ctx, lv_event_t *e, int32_t x0, int32_t y0)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_draw_ctx_t *draw_ctx = lv_event_get_draw_ctx(e);
    ctx->x0 = x0;
    ctx->y0 = y0;
    ctx->obj_x = obj->coords.x1;
    ctx->obj_y = obj->coords.y1;
    ctx->draw_ctx = draw_ctx;
    // Raw pixel writes would ignore draw masks, so any mask touching the clip area sends the spans
    // through the rectangle renderer.
    ctx->direct = draw_ctx && draw_ctx->buf && draw_ctx->buf_area && draw_ctx->clip_area &&
                  !lv_draw_mask_is_any(draw_ctx->clip_area);
}

void draw_column_span(DirectDrawCtx *ctx, int32_t x, int32_t y1, int32_t y2, ColorRgb color)
{
    int32_t hor = lv_disp_get_hor_res(NULL);
    int32_t ver = lv_disp_get_ver_res(NULL);
    int32_t top_d = y1 < y2 ? y1 : y2;
    int32_t bottom_d = y1 < y2 ? y2 : y1;
    lv_area_t span;
    // Point and origin are converted separately and then subtracted, so truncation matches
    // positions converted on their own. At hor = 800, x = 100 and x0 = 1 give 50 - 0 = 50, while
    // converting the difference 99 would give 49.
    span.x1 = (lv_coord_t)(design_x_for(x, hor) + ctx->obj_x - design_x_for(ctx->x0, hor));
    span.x2 = span.x1;
    span.y1 = (lv_coord_t)(design_y_for(top_d, ver) + ctx->obj_y - design_y_for(ctx->y0, ver));
    span.y2 = (lv_coord_t)(design_y_for(bottom_d, ver) + ctx->obj_y - design_y_for(ctx->y0, ver));

    uint16_t c = rgb565(color);
    lv_opa_t opa = ui_span_opa;
    if (opa != 255) {
        // Neighbouring design columns can share a pixel: at hor = 800, x = 100 and x = 101 both
        // land on 50, and blending twice would darken it. Only the last column is remembered, so
        // translucent spans of a graph should arrive in column order. Opaque spans neither test
        // nor update it.
        if (span.x1 == ui_span_last_x) return;
        ui_span_last_x = span.x1;
    }
    if (!ctx->direct) {
        rect_through_toolkit(ctx->draw_ctx, &span, c, opa);
        return;
    }
    lv_area_t part;
    if (!writable_part(ctx->draw_ctx, &span, &part)) return;
    // At 253 the blend would already reach full weight, (253 + 4) >> 3 = 32 of 32, so the
    // threshold skips the blending without changing the colour.
    rect_into_buffer(ctx->draw_ctx, &part, c, opa, 253);
}

void draw_fill_area(lv_draw_ctx_t *draw_ctx, lv_coord_t x1, lv_coord_t y1, lv_coord_t x2, lv_coord_t y2,
                    ColorRgb color, lv_opa_t opa)
{
    if (opa <= 2 || !draw_ctx) return;
    lv_area_t a = {x1, y1, x2, y2};
    lv_area_t part;
    if (!_lv_area_intersect(&part, &a, draw_ctx->clip_area)) return;
    // Both paths draw the remapped colour, so the switch changes speed, not looks.
    uint16_t c = rgb565(palette_remap(color));
    if (!ui_direct_fill || !draw_ctx->buf || !draw_ctx->buf_area) {
        // The renderer clips for itself and gets the whole rectangle; part serves the early exit
        // and the direct path.
        rect_through_toolkit(draw_ctx, &a, c, opa);
        return;
    }
    if (!_lv_area_intersect(&part, &part, draw_ctx->buf_area)) return;
    rect_into_buffer(draw_ctx, &part, c, opa, 253);
}
