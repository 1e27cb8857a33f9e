// EQ curves: renderer, big graph with partial redraw, strip graph, FX box,
// thumbnails and the anti-aliased helpers.
#include "screens/processing/eq_curve.h"

#include <math.h>
#include <string.h>

#include "model/param.h"
#include "ui/ui_look.h"
#include "ui/ui_palette.h"
#include "ui/ui_widgets.h"

// Graph objects by role, null where none is on screen. Listeners look the object up here when they
// run, and its DELETE event clears the entry, so they need no pointer of their own.
lv_obj_t *processing_graph_objects[PROCESSING_GRAPH_OBJECTS];
EqGraphState eq_graph = {nullptr, -1, false, false, {}, {}};
// Slot that eq_curve_cache_update works on. Callers must set it first, since the function does not
// take the slot as an argument.
int eq_cache_current_slot = EQ_SLOT_GRAPH;
// When set, it replaces eq_graph_update as the response to a parameter change.
void (*eq_graph_refresh_fn)(void) = nullptr;

namespace {

const ColorRgb CURVE_BLUE = 0x03B1E7;
const ColorRgb CURVE_GREY = 0x7A8088;

inline uint16_t themed(ColorRgb c) { return rgb565(palette_remap(c)); }

int hor_res(void) { return lv_disp_get_hor_res(NULL); }
int ver_res(void) { return lv_disp_get_ver_res(NULL); }

// Pixels may be written straight into the buffer only if no LVGL draw mask touches the clip area.
// With a mask the drawing must go through lv_draw_rect, which respects it.
bool direct_ok(lv_draw_ctx_t *dc)
{
    return dc && dc->buf && dc->buf_area && dc->clip_area && !lv_draw_mask_is_any(dc->clip_area);
}

// One column x from y1 to y2 (absolute pixels, inclusive) at opa.
void vfill(lv_draw_ctx_t *dc, bool direct, int x, int y1, int y2, uint16_t c, lv_opa_t opa)
{
    // Opacities this low are not worth drawing. Coverage code relies on this for edge rows that
    // come out almost empty.
    if (opa <= 2 || !dc || !dc->clip_area) return;
    // Callers fill between a curve and its zero line without knowing which is higher, so the ends
    // may come in either order.
    if (y2 < y1) {
        int t = y1;
        y1 = y2;
        y2 = t;
    }
    lv_area_t a = {(lv_coord_t)x, (lv_coord_t)y1, (lv_coord_t)x, (lv_coord_t)y2};
    lv_area_t part;
    if (!_lv_area_intersect(&part, &a, dc->clip_area)) return;
    if (!direct) {
        lv_draw_rect_dsc_t d;
        lv_draw_rect_dsc_init(&d);
        d.bg_color.full = c;
        d.bg_opa = opa;
        lv_draw_rect(dc, &d, &part);
        return;
    }
    // The buffer may hold just a strip of the screen. Without this second cut the pointer below
    // could leave it.
    if (!_lv_area_intersect(&part, &part, dc->buf_area)) return;
    const lv_area_t *ba = dc->buf_area;
    int32_t stride = lv_area_get_width(ba);
    // Offset from the buffer's own corner. With a 50-pixel-wide buffer starting at (100, 40),
    // pixel (110, 42) is 2 * 50 + 10 = 110 entries in.
    uint16_t *px = (uint16_t *)dc->buf + (part.y1 - ba->y1) * stride + (part.x1 - ba->x1);
    // From 253 up the pixel is stored outright, which saves reading and blending the old one.
    for (int32_t y = part.y1; y <= part.y2; y++, px += stride) *px = opa >= 253 ? c : ui_blend565(*px, c, opa);
}

// A horizontal run (absolute pixels).
void hfill(lv_draw_ctx_t *dc, bool direct, int x1, int x2, int y, uint16_t c, lv_opa_t opa)
{
    // Unlike vfill, the ends are not swapped: x1 must not be greater than x2, or nothing is drawn.
    if (!dc || !dc->clip_area) return;
    lv_area_t a = {(lv_coord_t)x1, (lv_coord_t)y, (lv_coord_t)x2, (lv_coord_t)y};
    lv_area_t part;
    if (!_lv_area_intersect(&part, &a, dc->clip_area)) return;
    if (!direct) {
        lv_draw_rect_dsc_t d;
        lv_draw_rect_dsc_init(&d);
        d.bg_color.full = c;
        d.bg_opa = opa;
        lv_draw_rect(dc, &d, &part);
        return;
    }
    if (!_lv_area_intersect(&part, &part, dc->buf_area)) return;
    const lv_area_t *ba = dc->buf_area;
    uint16_t *px = (uint16_t *)dc->buf + (part.y1 - ba->y1) * lv_area_get_width(ba) + (part.x1 - ba->x1);
    for (int32_t x = part.x1; x <= part.x2; x++, px++) *px = opa >= 253 ? c : ui_blend565(*px, c, opa);
}

// Scales full by the covered share, rounds and clamps to 0..255. A quarter covered at 255 gives
// 64.
lv_opa_t opa_of(float coverage, float full)
{
    float v = coverage * full;
    if (v >= 255.0f) return 255;
    return v <= 0.0f ? 0 : (lv_opa_t)(v + 0.5f);
}

// The span lo..hi (rows r cover [r, r + 1)) of one column, coverage-weighted
// at its ends; rows limited to top..bottom.
void coverage_span(lv_draw_ctx_t *dc, bool direct, int x, float lo, float hi, int top, int bottom, uint16_t c)
{
    if (lo < (float)top) lo = (float)top;
    if (hi > (float)(bottom + 1)) hi = (float)(bottom + 1);
    // Written as a negated test so that a NaN end also leaves here.
    if (!(hi > lo)) return;
    int r0 = (int)floorf(lo);
    // Last row the span touches. For lo 3.25 and hi 6.5 the rows are 3 to 6: row 3 is drawn at
    // 0.75, rows 4 and 5 in full, row 6 at 0.5.
    int rl = (int)ceilf(hi) - 1;
    if (rl <= r0) {
        // The whole span lies within one row, so its height is the coverage. The two-ended case
        // below would draw that row twice.
        vfill(dc, direct, x, r0, r0, c, opa_of(hi - lo, 255.0f));
        return;
    }
    float first = (float)(r0 + 1) - lo;
    if (first > 0.02f) vfill(dc, direct, x, r0, r0, c, opa_of(first, 255.0f));
    if (rl - 1 >= r0 + 1) vfill(dc, direct, x, r0 + 1, rl - 1, c, 255);
    float last = hi - (float)rl;
    if (last > 0.02f && rl <= bottom) vfill(dc, direct, x, rl, rl, c, opa_of(last, 255.0f));
}

// Clears each entry that holds the dying object, so the listeners never reach a deleted one.
void forget_graph_object_cb(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    for (lv_obj_t *&o : processing_graph_objects)
        if (o == obj) o = nullptr;
}

void forget_big_graph_cb(lv_event_t *e)
{
    // Compared first, because the page may already have set another graph object before the old
    // one is deleted.
    if (eq_graph.obj == lv_event_get_target(e)) {
        eq_graph.obj = nullptr;
        eq_graph.prev_valid = false;
    }
}

// The curve's y (canvas pixels, clamped) of a dB value.
inline float curve_y(float db, int zero_y, float ppd, int ver, float top, float bottom)
{
    // Design units first, then pixels. With the zero line at 294 and 5.4166665 units per dB, +6 dB
    // is y 261.5, or 156.9 pixels on a display 600 high.
    float y = ((float)zero_y - db * ppd) * (float)ver / 1000.0f;
    if (y < top) y = top;
    if (y > bottom) y = bottom;
    return y;
}

// Pixel position of the design origin (0, 0) for a draw context.
inline int origin_x(const DirectDrawCtx *ctx) { return ctx->obj_x - design_x_for(ctx->x0, hor_res()); }
inline int origin_y(const DirectDrawCtx *ctx) { return ctx->obj_y - design_y_for(ctx->y0, ver_res()); }

}  // namespace

/* ---- graph objects ------------------------------------------------------- */

void processing_graph_objects_clear(void)
{
    for (lv_obj_t *&o : processing_graph_objects) o = nullptr;
}

void processing_graph_object_set(int i, lv_obj_t *obj)
{
    // An index outside the table is ignored. A null object just empties the entry.
    if (i < 0 || i >= PROCESSING_GRAPH_OBJECTS) return;
    processing_graph_objects[i] = obj;
    if (obj) lv_obj_add_event_cb(obj, forget_graph_object_cb, LV_EVENT_DELETE, nullptr);
}

void eq_graph_reset(void)
{
    eq_graph.obj = nullptr;
    eq_graph.selected_section = -1;
    eq_graph.prev_valid = false;
    // A new page starts without the insert GEQ view: only a channel page that
    // shows it sets the flag again, so another page's switched-off EQ is grey.
    eq_graph.geq_view_shown = false;
}

void eq_graph_set_object(lv_obj_t *obj)
{
    eq_graph.obj = obj;
    // The stored columns belong to the old object. Dropping them makes the next eq_graph_update
    // treat the picture as new.
    eq_graph.prev_valid = false;
    if (obj) lv_obj_add_event_cb(obj, forget_big_graph_cb, LV_EVENT_DELETE, nullptr);
}

/* ---- cache and renderer -------------------------------------------------- */

bool eq_curve_cache_update(int first, int last, EqFreqLaw law)
{
    // Brings the current slot up to date for columns first to last. False means there is no usable
    // cache, and the caller must manage without it.
    ResponseCache *c = eq_cache_slot(eq_cache_current_slot);
    if (!c) return false;
    return eq_cache_update(c, hor_res(), first, last, law);
}

void eq_curve_render(DirectDrawCtx *ctx, int x1, int x2, int y1, int y2, EqFreqLaw law, int zero_y, float ppd,
                     int slot)
{
    lv_draw_ctx_t *dc = ctx->draw_ctx;
    if (!dc || !dc->clip_area) return;
    bool direct = ctx->direct != 0;
    int hor = hor_res(), ver = ver_res();
    ColorRgb rgb = CURVE_BLUE;
    // Only the big graph turns grey with its EQ switched off, and not while the insert GEQ view is
    // shown. The other slots keep the blue.
    if (slot == EQ_SLOT_GRAPH && param_get((uint16_t)(eq_base_id() + EQ_OFS_ON)) == 0 && !eq_graph.geq_view_shown)
        rgb = CURVE_GREY;
    uint16_t color = themed(rgb);

    // The corners come in as 1600 by 1000 design units; columns and rows from here on are canvas
    // pixels, and ox and oy move them to the screen.
    int c1 = x1 * hor / 1600, c2 = x2 * hor / 1600;
    int top = y1 * ver / 1000, bottom = y2 * ver / 1000;
    int zero = zero_y * ver / 1000;
    int ox = origin_x(ctx), oy = origin_y(ctx);

    ResponseCache *cache = nullptr;
    if (slot >= 1) {
        eq_cache_current_slot = slot;
        // The cache is asked for the full width even if little is being redrawn, so that its index
        // is c - c1 whatever the clip area.
        if (eq_curve_cache_update(c1, c2, law)) cache = eq_cache_slot(slot);
    }
    // Only columns inside the clip area are drawn, which is what makes the narrow areas from
    // eq_graph_update cheap.
    int from = c1, to = c2;
    if (dc->clip_area->x1 - ox > from) from = dc->clip_area->x1 - ox;
    if (dc->clip_area->x2 - ox < to) to = dc->clip_area->x2 - ox;
    if (from > to) return;

    int sel = -1;
    // The selected section is checked against the cache's count, as it indexes the cache's rows
    // below.
    if (slot == EQ_SLOT_GRAPH && cache && eq_graph.selected_section >= 0 &&
        eq_graph.selected_section < cache->section_count)
        sel = eq_graph.selected_section;

    // Without a cache each column's response is computed on the spot: slower, but the same curve
    // is drawn.
    auto db_at = [&](int c) -> float {
        if (cache) return eq_cache_total(cache, c - c1);
        return eq_response_db(law(eq_column_to_design(c, hor)));
    };
    float ftop = (float)top, fbottom = (float)bottom;
    float prev = -1.0f;
    // A redraw that starts in mid-curve needs the column to its left, or the line would show a
    // break at the edge of the redrawn area. A negative prev means there is no such column.
    if (from > c1) prev = curve_y(db_at(from - 1), zero_y, ppd, ver, ftop, fbottom);

    int atop = oy + top, abottom = oy + bottom, azero = oy + zero;
    for (int c = from; c <= to; c++) {
        int ax = ox + c;
        float y = curve_y(db_at(c), zero_y, ppd, ver, ftop, fbottom);
        float ay = y + (float)oy;
        // Fill between the 0 dB line and the curve, its edge row by coverage.
        if (ay < (float)azero) {
            // Curve above the zero line. At 100.3 the fill starts with row 101, and row 100 gets
            // the remaining 0.7 of the opacity, so the edge moves smoothly.
            int r = (int)ceilf(ay);
            vfill(dc, direct, ax, r, azero, color, 52);
            float frac = (float)r - ay;
            if (frac > 0.02f && r - 1 >= atop) vfill(dc, direct, ax, r - 1, r - 1, color, opa_of(frac, 52.0f));
        } else {
            // The mirror case below the zero line: whole rows down to the floor, then one partly
            // covered row beneath, as long as it stays within the graph.
            int r = (int)floorf(ay);
            vfill(dc, direct, ax, azero, r, color, 52);
            float frac = ay - (float)r;
            if (frac > 0.02f && r < abottom) vfill(dc, direct, ax, r + 1, r + 1, color, opa_of(frac, 52.0f));
        }
        if (sel >= 0) {
            // The selected section's own response is filled on top, more strongly, while the line
            // still follows the total.
            float ys = curve_y(cache->db[sel][c - c1], zero_y, ppd, ver, ftop, fbottom);
            vfill(dc, direct, ax, oy + (int)lroundf(ys), azero, color, 95);
        }
        // Each column spans from the previous height to this one, plus a pixel at each end. Going
        // from 40 to 50 it covers 39 to 51, so steep flanks stay joined and flat parts are two
        // pixels thick.
        float lo = (prev < 0.0f ? y : fminf(prev, y)) - 1.0f;
        float hi = (prev < 0.0f ? y : fmaxf(prev, y)) + 1.0f;
        coverage_span(dc, direct, ax, lo + (float)oy, hi + (float)oy, atop, abottom, color);
        prev = y;
    }
}

// Finds which columns of the big graph moved since the last call and invalidates only the
// rectangle around them. It draws nothing itself; LVGL then calls eq_graph_draw_cb for that area.
void eq_graph_update(void)
{
    lv_obj_t *obj = eq_graph.obj;
    if (!obj) return;
    const EqGraphGeometry *g = eq_graph_geometry();
    int hor = hor_res(), ver = ver_res();
    int c1 = g->curve_left * hor / 1600, c2 = g->curve_right * hor / 1600;
    eq_cache_current_slot = EQ_SLOT_GRAPH;
    // With no response to compare, the whole object is redrawn and the stored columns no longer
    // count.
    if (!eq_curve_cache_update(c1, c2, eq_graph_freq_law)) {
        lv_obj_invalidate(obj);
        eq_graph.prev_valid = false;
        return;
    }
    ResponseCache *cache = eq_cache_slot(EQ_SLOT_GRAPH);
    int top = g->curve_top * ver / 1000, bottom = g->curve_bottom * ver / 1000;
    int zero = g->zero_db_y * ver / 1000;
    float ftop = (float)top, fbottom = (float)bottom;
    int sel = eq_graph.selected_section;
    if (sel >= cache->section_count) sel = -1;

    int first_changed = -1, last_changed = -1;
    // The range starts at the zero line because the fill always reaches it; a moved column changes
    // everything between there and the curve.
    int row_lo = zero, row_hi = zero;
    bool was_valid = eq_graph.prev_valid;
    int n = c2 - c1 + 1;
    for (int i = 0; i < n; i++) {
        float y = curve_y(eq_cache_total(cache, i), g->zero_db_y, g->px_per_db, ver, ftop, fbottom);
        // Heights are compared in eighths of a pixel: 123.4 is kept as 987. Smaller movements do
        // not cause a redraw.
        int16_t y8 = (int16_t)lroundf(y * 8.0f);
        // -1 stands for no selected section. Choosing or dropping one therefore counts as a change
        // in the columns.
        int16_t s8 = -1;
        if (sel >= 0)
            s8 = (int16_t)lroundf(curve_y(cache->db[sel][i], g->zero_db_y, g->px_per_db, ver, ftop, fbottom) * 8.0f);
        int16_t old_y8 = was_valid ? eq_graph.curve_y8[i] : (int16_t)(top * 8);
        int16_t old_s8 = was_valid ? eq_graph.sel_y8[i] : (int16_t)-1;
        if (y8 != old_y8 || s8 != old_s8) {
            if (first_changed < 0) first_changed = i;
            last_changed = i;
            // Old and new heights both count: the old picture has to be erased and the new one
            // painted.
            int vals[4] = {old_y8, y8, old_s8, s8};
            for (int v : vals) {
                if (v < 0) continue;
                if (v / 8 < row_lo) row_lo = v / 8;
                if (v / 8 + 1 > row_hi) row_hi = v / 8 + 1;
            }
        }
        eq_graph.curve_y8[i] = y8;
        eq_graph.sel_y8[i] = s8;
    }
    eq_graph.prev_valid = true;
    if (first_changed < 0) return;
    // There was no earlier picture to go by, so the full height is redrawn.
    if (!was_valid) {
        row_lo = top;
        row_hi = bottom;
    }
    // A column's line starts at its left neighbour's height, so one more column is taken at each
    // side.
    if (first_changed > 0) first_changed--;
    if (last_changed < n - 1) last_changed++;
    // The neighbours' line segments reach into the moved columns.
    for (int i = first_changed; i <= last_changed; i++) {
        int v = eq_graph.curve_y8[i];
        if (v / 8 < row_lo) row_lo = v / 8;
        if (v / 8 + 1 > row_hi) row_hi = v / 8 + 1;
    }
    int ox = obj->coords.x1 - design_x_for(EQ_GRAPH_X, hor);
    int oy = obj->coords.y1 - design_y_for(EQ_GRAPH_Y, ver);
    // Two spare rows above and below take in the line's thickness and its soft edge.
    lv_area_t a = {(lv_coord_t)(ox + c1 + first_changed), (lv_coord_t)(oy + row_lo - 2),
                   (lv_coord_t)(ox + c1 + last_changed), (lv_coord_t)(oy + row_hi + 2)};
    lv_obj_invalidate_area(obj, &a);
}

void eq_graph_draw_cb(lv_event_t *e)
{
    DirectDrawCtx ctx;
    custom_draw_begin(&ctx, e, EQ_GRAPH_X, EQ_GRAPH_Y);
    lv_draw_ctx_t *dc = ctx.draw_ctx;
    if (!dc || !dc->clip_area) return;
    const EqGraphGeometry *g = eq_graph_geometry();
    int hor = hor_res(), ver = ver_res();
    int ox = origin_x(&ctx), oy = origin_y(&ctx);
    bool direct = ctx.direct != 0;
    auto px = [&](int x) { return ox + design_x_for(x, hor); };
    auto py = [&](int y) { return oy + design_y_for(y, ver); };

    uint16_t dim = themed(0x1D2025), bright = themed(0x2C3137), zero_c = themed(0x3A3F46);
    // Runs over 20 to 90, 100 to 900, 1000 to 9000, then 10000 and 20000 Hz. The first decade
    // starts at 2 and the last stops at 2. Only 100, 1000 and 10000 Hz get the brighter colour.
    for (int decade = 10; decade <= 10000; decade *= 10)
        for (int k = (decade == 10 ? 2 : 1); k <= (decade == 10000 ? 2 : 9); k++) {
            float f = (float)(k * decade);
            int x = eq_graph_x_of_freq(g, f);
            int c = px(x);
            if (c < dc->clip_area->x1 || c > dc->clip_area->x2) continue;
            uint16_t col = (k == 1 && decade >= 100) ? bright : dim;
            vfill(dc, direct, c, py(g->frame_top + 1), py(g->frame_bottom - 1), col, 255);
        }
    for (int i = 0; i <= 6; i++) {
        int y = (int)lroundf((float)g->zero_db_y - (float)(i - 3) * 3.0f * g->px_per_db);
        hfill(dc, direct, px(g->frame_left), px(g->frame_right), py(y), i == 3 ? zero_c : dim, 255);
    }
    // The frame goes over the ends of the grid lines, and the curve is drawn last, over both.
    hfill(dc, direct, px(g->frame_left), px(g->frame_right), py(g->frame_top), bright, 255);
    hfill(dc, direct, px(g->frame_left), px(g->frame_right), py(g->frame_bottom), bright, 255);
    vfill(dc, direct, px(g->frame_left), py(g->frame_top), py(g->frame_bottom), bright, 255);
    vfill(dc, direct, px(g->frame_right), py(g->frame_top), py(g->frame_bottom), bright, 255);
    eq_curve_render(&ctx, g->curve_left, g->curve_right, g->curve_top, g->curve_bottom, eq_graph_freq_law,
                    g->zero_db_y, g->px_per_db, EQ_SLOT_GRAPH);
}

/* ---- strip graph, FX box, thumbnails ------------------------------------- */

namespace {

// The 28 grid frequencies: 20..90, 100..900, 1k..9k, 10k, 20k.
int grid_freq(int i)
{
    static const int f[28] = {20,   30,   40,   50,   60,   70,   80,   90,   100,   200,   300,   400,   500,  600,
                              700,  800,  900,  1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000};
    return f[i];
}

// Makes a plain filled box for a grid line. The size is the difference of the scaled edges, raised
// to one pixel because a thin line can scale to nothing on a small display.
lv_obj_t *line_box(lv_obj_t *parent, int x, int y, int w, int h, ColorRgb c)
{
    lv_obj_t *o = ui_make_box(parent, design_x(x), design_y(y), design_x(x + w) - design_x(x) > 0 ? design_x(x + w) - design_x(x) : 1,
                              design_y(y + h) - design_y(y) > 0 ? design_y(y + h) - design_y(y) : 1);
    lv_obj_set_style_bg_color(o, ui_color(c), 0);
    lv_obj_set_style_bg_opa(o, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(o, 0, 0);
    lv_obj_set_style_radius(o, 0, 0);
    return o;
}

// Subscriptions of one thumbnail, ended when the box goes before the screen.
struct ThumbSubs {
    int count;
    // The capacity must match the limit passed to eq_subscribe_code_keep in eq_thumb_create.
    ParamSubHandle h[40];
};

// Ends the subscriptions before the box is gone, as their context is the box itself, then frees
// the record that eq_thumb_create allocated.
void thumb_delete_cb(lv_event_t *e)
{
    ThumbSubs *s = (ThumbSubs *)lv_event_get_user_data(e);
    if (!s) return;
    for (int i = 0; i < s->count; i++) param_unsubscribe(s->h[i]);
    lv_mem_free(s);
}

void strip_graph_invalidate_cb(uint16_t, uint16_t, void *)
{
    if (processing_graph_objects[GRAPH_OBJ_STRIP_EQ]) lv_obj_invalidate(processing_graph_objects[GRAPH_OBJ_STRIP_EQ]);
}

}  // namespace

lv_obj_t *eq_strip_graph_build(lv_obj_t *parent, int32_t a)
{
    for (int i = 0; i < 28; i++) {
        // Logarithmic axis with 53.7 units per decade: 20 Hz falls at 15, 200 Hz at 68 and 2000 Hz
        // at 122.
        int x = (int)(log10f((float)grid_freq(i) / 20.0f) * 53.7f + 15.0f);
        line_box(parent, x, a + 229, 1, 90, 0x4A484A);
    }
    // Seven lines at eighths of the 90-unit height. The fourth, 45 units down, is the zero line
    // and has its own colour.
    for (int k = 1; k <= 7; k++) line_box(parent, 7, a + 229 + 90 * k / 8, 174, 1, k == 4 ? 0x316D9C : 0x4A484A);
    // A transparent box above the grid lines carries the curve, so a redraw does not rebuild the
    // lines.
    lv_obj_t *o = ui_make_box(parent, design_x(5), design_y(a + 227), design_x(178), design_y(94));
    lv_obj_set_style_bg_opa(o, LV_OPA_TRANSP, 0);
    lv_obj_set_style_border_width(o, 0, 0);
    lv_obj_add_event_cb(o, eq_strip_graph_draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    processing_graph_object_set(GRAPH_OBJ_STRIP_EQ, o);
    // Beside the dynamics or GEQ page no PEQ page listens: the graph follows
    // its bus itself, through the table entry its DELETE clears.
    if (eq_target.bus_block) eq_subscribe_bus_block(eq_target.bus_block, strip_graph_invalidate_cb, nullptr);
    return o;
}

void eq_strip_graph_draw_cb(lv_event_t *e)
{
    DirectDrawCtx ctx;
    // The anchor is the box position for a = 0. Drawing coordinates are relative to the box, so
    // the fixed numbers below hold wherever a puts the graph.
    custom_draw_begin(&ctx, e, 5, 227);
    // The two layouts differ in height, but both reach +12 dB at the top: 45 / 3.75 on a bus and
    // 65 / 5.4166665 on a channel.
    bool bus = eq_target.bus_block != 0;
    eq_curve_render(&ctx, 7, 180, 229, bus ? 318 : 358, eq_strip_freq_law, bus ? 274 : 294, bus ? 3.75f : 5.4166665f,
                    EQ_SLOT_STRIP);
}

void eq_fx_curve_draw_cb(lv_event_t *e)
{
    DirectDrawCtx ctx;
    custom_draw_begin(&ctx, e, 5, 267);
    lv_draw_ctx_t *dc = ctx.draw_ctx;
    if (!dc || !dc->clip_area) return;
    int fx = (int)(intptr_t)lv_event_get_user_data(e);
    int hor = hor_res(), ver = ver_res();
    int ox = origin_x(&ctx), oy = origin_y(&ctx);
    uint16_t color = themed(0x229AFF);
    int zero = oy + 311 * ver / 1000;
    float lo = (float)(269 * ver) / 1000.0f, hi = (float)(353 * ver) / 1000.0f;
    for (int c = design_x_for(7, hor); c <= design_x_for(181, hor); c++) {
        if (ox + c < dc->clip_area->x1 || ox + c > dc->clip_area->x2) continue;
        int xd = c * 1600 / hor;
        // Reverses the strip grid's axis: design x 15 gives 20 Hz and each 53.7 units multiply by
        // ten.
        float f = 20.0f * powf(10.0f, (float)(xd - 15) / 53.7f);
        // 3.5 units per dB around 311. The limits 269 and 353 set above are therefore +12 and -12
        // dB.
        float y = (float)ver / 1000.0f * (311.0f - 3.5f * eq_response_db_fx(fx, f));
        if (y < lo) y = lo;
        if (y > hi) y = hi;
        vfill(dc, ctx.direct != 0, ox + c, zero, oy + (int)lroundf(y), color, 141);
    }
}

lv_obj_t *eq_thumb_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, EqTargetCode code)
{
    int pw = design_x(x + w) - design_x(x);
    int ph = design_y(y + h) - design_y(y);
    // At most 90 pixels high; a taller cell gets the box centred in it.
    int bh = ph > 90 ? 90 : ph;
    lv_obj_t *box = ui_make_box(parent, design_x(x), design_y(y) + (ph - bh) / 2, pw, bh);
    lv_obj_set_style_bg_color(box, ui_color(0x101010), 0);
    lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(box, 4, 0);
    lv_obj_set_style_border_width(box, 0, 0);
    // Without an EQ there is only a flat line, with no draw callback and no subscriptions.
    if (code == EQ_CODE_NONE) {
        lv_obj_t *line = ui_make_box(box, 0, bh / 2, pw, 1);
        lv_obj_set_style_bg_color(line, ui_color(0x2196F3), 0);
        lv_obj_set_style_bg_opa(line, LV_OPA_COVER, 0);
        lv_obj_set_style_border_width(line, 0, 0);
        return box;
    }
    lv_obj_add_event_cb(box, eq_thumb_draw_cb, LV_EVENT_DRAW_MAIN_END, (void *)(intptr_t)code);
    ThumbSubs *s = (ThumbSubs *)lv_mem_alloc(sizeof(ThumbSubs));
    // If memory runs out the thumbnail still draws, but parameter changes do not refresh it.
    if (s) {
        s->count = eq_subscribe_code_keep(code, eq_thumb_invalidate_cb, box, s->h, 40);
        lv_obj_add_event_cb(box, thumb_delete_cb, LV_EVENT_DELETE, s);
    }
    return box;
}

void eq_thumb_draw_cb(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_draw_ctx_t *dc = lv_event_get_draw_ctx(e);
    if (!dc || !dc->clip_area) return;
    EqTargetCode code = (EqTargetCode)(intptr_t)lv_event_get_user_data(e);
    bool direct = direct_ok(dc);
    const lv_area_t &a = obj->coords;
    int n = lv_area_get_width(&a), h = lv_area_get_height(&a);
    // Two columns are the least that keep the division by n - 1 valid, and a lower box leaves no
    // room for the curve.
    if (n < 2 || h < 3) return;
    float centre = (float)a.y1 + (float)h / 2.0f;
    // 12 dB fill half the height less 3.5 pixels. A box 90 high gets 41.5 / 12, about 3.46 pixels
    // per dB.
    float scale = ((float)h / 2.0f - 3.5f) / 12.0f;
    float ymin = (float)(a.y1 + 1), ymax = (float)(a.y2 - 1);
    uint16_t fill = themed(0x1879C5), line = themed(CURVE_BLUE);
    float prev = -1.0f;
    for (int i = 0; i < n; i++) {
        int x = a.x1 + i;
        // From 20 Hz in the first column to 20000 Hz in the last, with equal steps per octave.
        float f = 20.0f * powf(1000.0f, (float)i / (float)(n - 1));
        float y = centre - scale * eq_response_db_code(code, f);
        if (y < ymin) y = ymin;
        if (y > ymax) y = ymax;
        // Columns outside the clip area are still computed, so that prev is right where the
        // visible part begins.
        if (x >= dc->clip_area->x1 && x <= dc->clip_area->x2) {
            vfill(dc, direct, x, (int)centre, (int)lroundf(y), fill, 70);
            aa_vspan_draw(dc, x, prev, y, a.y1, a.y2, line);
        }
        prev = y;
    }
    hfill(dc, direct, a.x1, a.x2, (int)centre, 0x39E8, 255);
}

void eq_thumb_detail_draw_cb(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_draw_ctx_t *dc = lv_event_get_draw_ctx(e);
    if (!dc || !dc->clip_area) return;
    uint32_t data = (uint32_t)(uintptr_t)lv_event_get_user_data(e);
    // The user data packs two numbers: the kind of EQ in the upper 16 bits, and its index or block
    // address in the lower 16.
    int kind = (int)(data >> 16), index = (int)(data & 0xFFFF);
    bool direct = direct_ok(dc);
    const lv_area_t &a = obj->coords;
    int n = lv_area_get_width(&a), h = lv_area_get_height(&a);
    if (n < 2 || h < 2) return;
    // Thirds of a three-decade axis fall on 200, 2000 and 20000 Hz. The last line moves in by one
    // pixel to stay inside the object.
    for (int k = 1; k <= 3; k++) vfill(dc, direct, a.x1 + n * k / 3 - (k == 3 ? 1 : 0), a.y1, a.y2, 0x2146, 255);
    hfill(dc, direct, a.x1, a.x2, a.y1 + h / 4, 0x2146, 255);
    hfill(dc, direct, a.x1, a.x2, a.y1 + 3 * h / 4, 0x2146, 255);
    int centre = a.y1 + h / 2;
    hfill(dc, direct, a.x1, a.x2, centre, 0x39E8, 255);
    uint16_t line = themed(CURVE_BLUE);
    int from = a.x1 > dc->clip_area->x1 ? a.x1 : dc->clip_area->x1;
    int to = a.x2 < dc->clip_area->x2 ? a.x2 : dc->clip_area->x2;
    float prev = -1.0f;
    // Starts one column early to learn the previous height, but draws nothing there. At the
    // object's left edge that column does not exist and is skipped.
    for (int x = from - 1; x <= to; x++) {
        if (x < a.x1) continue;
        int i = x - a.x1;
        float f = 20.0f * powf(1000.0f, (float)i / (float)n);
        float db = kind == EQ_DETAIL_BUS  ? eq_response_db_block((uint16_t)index, f)
                   : kind == EQ_DETAIL_FX ? eq_response_db_fx(index, f)
                                          : eq_response_db_channel(index, f);
        // The full height stands for 30 dB. With h = 120, +6 dB is 24 pixels above the centre.
        if (db < -15.0f) db = -15.0f;
        if (db > 15.0f) db = 15.0f;
        float y = (float)lroundf((float)centre - (float)h * db / 30.0f);
        if (x >= from) {
            if ((int)y != centre) vfill(dc, direct, x, centre, (int)y, 0x059C, 60);
            aa_vspan_draw(dc, x, prev, y, a.y1, a.y2, line);
        }
        prev = y;
    }
}

/* ---- listeners ----------------------------------------------------------- */

void eq_thumb_invalidate_cb(uint16_t, uint16_t, void *ctx)
{
    if (ctx) lv_obj_invalidate((lv_obj_t *)ctx);
}

void eq_thumb_param_cb(uint16_t, uint16_t, void *ctx)
{
    if (ctx) lv_obj_invalidate((lv_obj_t *)ctx);
}

void eq_fx_curve_invalidate_cb(uint16_t, uint16_t, void *)
{
    if (processing_graph_objects[GRAPH_OBJ_FX_CURVE]) lv_obj_invalidate(processing_graph_objects[GRAPH_OBJ_FX_CURVE]);
}

void eq_graph_refresh_cb(uint16_t, uint16_t, void *)
{
    // A page with its own way of refreshing takes over here; otherwise the big graph updates
    // itself.
    if (eq_graph_refresh_fn)
        eq_graph_refresh_fn();
    else
        eq_graph_update();
}

/* ---- anti-aliased primitives --------------------------------------------- */

void px_vline(lv_draw_ctx_t *dc, int x, int y1, int y2, uint16_t color, lv_opa_t opa)
{
    // For callers with absolute pixels. Whether the buffer may be written directly is checked on
    // each call.
    vfill(dc, direct_ok(dc), x, y1, y2, color, opa);
}

void px_hline(lv_draw_ctx_t *dc, int x1, int x2, int y, uint16_t color, lv_opa_t opa)
{
    hfill(dc, direct_ok(dc), x1, x2, y, color, opa);
}

void aa_pixel(lv_draw_ctx_t *dc, int x, int y, uint16_t color, lv_opa_t opa)
{
    vfill(dc, direct_ok(dc), x, y, y, color, opa);
}

// Draws one column of a curve line, two pixels thick where flat, joined to the previous column's
// height. All heights are absolute pixels; a negative prev_y marks the first column.
void aa_vspan_draw(lv_draw_ctx_t *dc, int x, float prev_y, float y, int top, int bottom, uint16_t color)
{
    if (!dc || !dc->clip_area || x < dc->clip_area->x1 || x > dc->clip_area->x2) return;
    float lo = (prev_y < 0.0f ? y : fminf(prev_y, y)) - 1.0f;
    float hi = (prev_y < 0.0f ? y : fmaxf(prev_y, y)) + 1.0f;
    coverage_span(dc, direct_ok(dc), x, lo, hi, top, bottom, color);
}

void aa_line_draw(lv_draw_ctx_t *dc, float x1, float y1, float x2, float y2, uint16_t color, float width, lv_opa_t opa)
{
    if (!dc || !dc->clip_area) return;
    bool direct = direct_ok(dc);
    // Whole coordinates mean pixel centres here, while the coverage sums take a pixel as running
    // from n to n + 1.
    x1 += 0.5f;
    y1 += 0.5f;
    x2 += 0.5f;
    y2 += 0.5f;
    // Stepping along the longer axis gives one slice per pixel without gaps. Steep lines are
    // handled by exchanging the axes, and plot changes them back.
    bool steep = fabsf(y2 - y1) > fabsf(x2 - x1);
    // a: major axis, b: cross axis.
    float a1 = steep ? y1 : x1, b1 = steep ? x1 : y1, a2 = steep ? y2 : x2, b2 = steep ? x2 : y2;
    // The loop runs upwards, so the ends are exchanged if needed; the line has no direction.
    if (a2 < a1) {
        float t = a1;
        a1 = a2;
        a2 = t;
        t = b1;
        b1 = b2;
        b2 = t;
    }
    float slope = a2 > a1 ? (b2 - b1) / (a2 - a1) : 0.0f;
    // Width is measured across the line, but slices run along an axis and must be longer when it
    // slants. At 45 degrees a width of 2 needs 2.83, so half is 1.41.
    float half = width * sqrtf(1.0f + slope * slope) / 2.0f;
    int lo_clip = steep ? dc->clip_area->y1 : dc->clip_area->x1;
    int hi_clip = steep ? dc->clip_area->y2 : dc->clip_area->x2;
    int m0 = (int)floorf(a1), m1 = (int)floorf(a2);
    if (m1 == m0 && a2 == a1) m1 = m0;
    // Only the stepping axis is cut here, to save work on long lines. vfill cuts the other one.
    if (m0 < lo_clip) m0 = lo_clip;
    if (m1 > hi_clip) m1 = hi_clip;
    auto plot = [&](int m, int n, lv_opa_t o) {
        if (steep)
            vfill(dc, direct, n, m, m, color, o);
        else
            vfill(dc, direct, m, n, n, color, o);
    };
    for (int m = m0; m <= m1; m++) {
        float t = (float)m + 0.5f;
        // The first and last slices take their height at the real end points, so the line is not
        // extended past them.
        if (t < a1) t = a1;
        if (t > a2) t = a2;
        float centre = b1 + slope * (t - a1);
        float lo = centre - half, hi = centre + half;
        int r0 = (int)floorf(lo), rl = (int)ceilf(hi) - 1;
        // A line thinner than a pixel, within one row, becomes fainter instead of vanishing.
        if (rl <= r0) {
            plot(m, r0, opa_of(hi - lo, (float)opa));
            continue;
        }
        float first = (float)(r0 + 1) - lo;
        if (first > 0.01f) plot(m, r0, opa_of(first, (float)opa));
        for (int r = r0 + 1; r < rl; r++) plot(m, r, opa);
        float last = hi - (float)rl;
        if (last > 0.01f) plot(m, rl, opa_of(last, (float)opa));
    }
}

void aa_line_draw_design(const DirectDrawCtx *ctx, float x1, float y1, float x2, float y2, uint32_t color, float width)
{
    float hor = (float)hor_res(), ver = (float)ver_res();
    // Design units are measured from the context's anchor and then moved to the object's pixel
    // position. The line width is not scaled and stays in pixels.
    auto fx = [&](float x) { return (x - (float)ctx->x0) * hor / 1600.0f + (float)ctx->obj_x; };
    auto fy = [&](float y) { return (y - (float)ctx->y0) * ver / 1000.0f + (float)ctx->obj_y; };
    aa_line_draw(ctx->draw_ctx, fx(x1), fy(y1), fx(x2), fy(y2), ui_draw_color(color), width, 255);
}
