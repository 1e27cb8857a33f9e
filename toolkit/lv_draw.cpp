// Drawing into the draw buffer.
//
// Shapes (rounded rectangles, borders, outlines, shadows, gradients, arcs,
// lines) go through cairo on a CAIRO_FORMAT_RGB16_565 surface laid over the
// buffer; the refresh gives the buffer an even stride so that cairo's 4-byte
// row alignment holds. Plain fills, glyph coverage and image pixels are
// blended straight into the RGB565 words. Clip-corner masks save the corner
// pixels when pushed and put back, weighted by the rounded shape's coverage,
// what the children drew outside the corners when popped.
#include "toolkit/lv_draw.h"

#include <cairo.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <vector>

// Paints rectangles, lines, arcs, images and text into a pixel buffer, in screen coordinates that
// are shifted by the buffer's own origin. A draw call first narrows the clip area to the buffer,
// then takes one of two routes: a cairo operation bracketed by cr_begin and cr_end, or a loop that
// ends in blend_px. Both write the same memory, so the bracket also keeps cairo informed of pixels
// changed outside it. The cairo surface is cached in the draw context and rebuilt when the buffer
// or its size changes. Corner masks form a file-wide stack, emptied when a context begins or ends;
// a pop must see the same buffer as its push.
typedef struct _lv_draw_backend_t lv_draw_backend_t;

struct _lv_draw_backend_t {
    // buf, stride and rows record what surf was built for; backend_get compares them with the
    // context to decide whether the surface can be reused. The pixels are not owned here.
    void *buf;
    lv_coord_t stride;   // pixels per row
    lv_coord_t rows;
    cairo_surface_t *surf;
    // Null when the buffer's stride does not suit cairo; cr_begin then returns null and the cairo
    // shapes are left out while direct fills still work.
    cairo_t *cr;
};

namespace {

// One pushed corner clip: the rounded shape plus a copy of the pixels that lay under its corners
// at push time.
struct CornerMask {
    // Only compared as a key, to match a pop with its push; never dereferenced.
    const void *owner;
    lv_area_t area;
    lv_coord_t radius;
    // The four corner squares already cut to the clip area; an entry is meaningful only where
    // zone_ok is true.
    lv_area_t zones[4];
    bool zone_ok[4];
    // The pixels of the usable zones back to back, zone by zone and row by row. Pop must read them
    // in that same order.
    std::vector<uint16_t> saved;
};

// Used as a stack, with the innermost mask last. It is shared by all draw contexts, not kept per
// context.
std::vector<CornerMask> masks;

// Blends colour c over *dst with a in 0..255, rounding each channel as
// cairo's compositing does closely enough that both kinds of drawing match.
inline void blend_px(uint16_t *dst, uint16_t c, uint32_t a)
{
    // Full coverage is a plain store, so the old pixel is not even read.
    if (a >= 255) {
        *dst = c;
        return;
    }
    if (a == 0) return;
    uint32_t d = *dst, ia = 255 - a;
    // Multiplying by 257 and shifting by 16 stands in for a division by 255, and the 127 rounds to
    // nearest. Example: red 31 over 0 with a = 128 gives 31 * 128 + 127 = 4095, and 4095 * 257 >>
    // 16 = 16. The largest sum, 63 * 255 + 127, still fits easily in 32 bits after the
    // multiplication.
    uint32_t r = ((c >> 11) * a + (d >> 11) * ia + 127) * 257 >> 16;
    uint32_t g = (((c >> 5) & 0x3F) * a + ((d >> 5) & 0x3F) * ia + 127) * 257 >> 16;
    uint32_t b = ((c & 0x1F) * a + (d & 0x1F) * ia + 127) * 257 >> 16;
    *dst = (uint16_t)((r << 11) | (g << 5) | b);
}

// Rows are packed, so the width of the buffer area is also the distance between rows in pixels.
inline lv_coord_t buf_stride(const lv_draw_ctx_t *ctx) { return lv_area_get_width(ctx->buf_area); }

// x and y are screen coordinates and must lie inside buf_area, as nothing is checked here; callers
// loop over areas already cut by clip_of. With a buffer area starting at (0, 100) and 320 wide,
// pixel (10, 102) is word 2 * 320 + 10 = 650.
inline uint16_t *px_ptr(const lv_draw_ctx_t *ctx, lv_coord_t x, lv_coord_t y)
{
    return (uint16_t *)ctx->buf + (size_t)(y - ctx->buf_area->y1) * buf_stride(ctx) + (x - ctx->buf_area->x1);
}

// The clip area limited to the buffer.
bool clip_of(const lv_draw_ctx_t *ctx, lv_area_t *res)
{
    // A missing buffer or area counts as nothing to draw. On false, callers must not use res.
    if (!ctx || !ctx->buf || !ctx->buf_area || !ctx->clip_area) return false;
    return _lv_area_intersect(res, ctx->clip_area, ctx->buf_area);
}

// Returns the context's backend, building the surface on first use and again whenever the buffer
// pointer or its dimensions differ. buf_area must be set, since it is read without a check. The
// returned backend may have a null cr.
lv_draw_backend_t *backend_get(lv_draw_ctx_t *ctx)
{
    lv_draw_backend_t *b = ctx->backend;
    lv_coord_t stride = buf_stride(ctx);
    lv_coord_t rows = lv_area_get_height(ctx->buf_area);
    if (b && b->buf == ctx->buf && b->stride == stride && b->rows == rows && b->cr) return b;
    if (!b) {
        b = new lv_draw_backend_t();
        ctx->backend = b;
    }
    // Cairo keeps using the caller's memory, so the old surface goes before a new one is laid over
    // a possibly different buffer.
    if (b->cr) cairo_destroy(b->cr);
    if (b->surf) cairo_surface_destroy(b->surf);
    b->cr = nullptr;
    b->surf = nullptr;
    b->buf = ctx->buf;
    b->stride = stride;
    b->rows = rows;
    int cstride = stride * 2;
    // A row of 240 pixels is 480 bytes and passes; 241 pixels make 482 bytes, which is not a
    // multiple of 4, so no surface is made.
    if (cstride % 4 != 0) return b;  // cairo cannot take this buffer: shapes are skipped
    b->surf = cairo_image_surface_create_for_data((unsigned char *)ctx->buf, CAIRO_FORMAT_RGB16_565, stride, rows,
                                                  cstride);
    b->cr = cairo_create(b->surf);
    return b;
}

// Starts a cairo operation clipped to the clip area; NULL when nothing to do.
cairo_t *cr_begin(lv_draw_ctx_t *ctx)
{
    lv_area_t clip;
    if (!clip_of(ctx, &clip)) return nullptr;
    lv_draw_backend_t *b = backend_get(ctx);
    if (!b->cr) return nullptr;
    // Direct blends may have changed the buffer since the last cairo call, so cairo is told not to
    // rely on anything it has cached about it.
    cairo_surface_mark_dirty(b->surf);
    cairo_t *cr = b->cr;
    cairo_save(cr);
    // After this shift, callers can use screen coordinates although the surface starts at (0, 0).
    cairo_translate(cr, -ctx->buf_area->x1, -ctx->buf_area->y1);
    cairo_rectangle(cr, clip.x1, clip.y1, lv_area_get_width(&clip), lv_area_get_height(&clip));
    cairo_clip(cr);
    // The current path is not part of the state that cairo_save keeps, so it is emptied explicitly
    // before the caller adds its own.
    cairo_new_path(cr);
    return cr;
}

// Restoring undoes the clip, translation, fill rule and line settings made since cr_begin. The
// flush finishes pending cairo drawing so that later direct blends read up-to-date pixels.
void cr_end(lv_draw_ctx_t *ctx)
{
    cairo_restore(ctx->backend->cr);
    cairo_surface_flush(ctx->backend->surf);
}

void set_source(cairo_t *cr, lv_color_t c, lv_opa_t opa)
{
    uint32_t c32 = lv_color_to32(c);
    cairo_set_source_rgba(cr, ((c32 >> 16) & 0xFF) / 255.0, ((c32 >> 8) & 0xFF) / 255.0, (c32 & 0xFF) / 255.0,
                          opa / 255.0);
}

void add_stop(cairo_pattern_t *p, double ofs, lv_color_t c, double a)
{
    uint32_t c32 = lv_color_to32(c);
    cairo_pattern_add_color_stop_rgba(p, ofs, ((c32 >> 16) & 0xFF) / 255.0, ((c32 >> 8) & 0xFF) / 255.0,
                                      (c32 & 0xFF) / 255.0, a);
}

// A rounded rectangle in continuous coordinates.
void path_rrect(cairo_t *cr, double x, double y, double w, double h, double r)
{
    if (w <= 0 || h <= 0) return;
    if (r > w / 2) r = w / 2;
    if (r > h / 2) r = h / 2;
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Without a new sub-path, cairo would join the first arc to the previous point with a straight
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Areas have inclusive ends, and the width already counts the last pixel, so the outline ends on
// the outer edge of x2 and y2. grow pushes every side outwards; r is the radius of the grown
// outline.
void path_area(cairo_t *cr, const lv_area_t *a, double grow, double r)
{
    path_rrect(cr, a->x1 - grow, a->y1 - grow, lv_area_get_width(a) + 2 * grow, lv_area_get_height(a) + 2 * grow, r);
}

// Limits a radius to half the shorter side, rounded down, so that opposite corners never overlap:
// a 9 pixel high shape gets at most 4. Negative radii become 0.
lv_coord_t clamp_r(const lv_area_t *a, lv_coord_t r)
{
    lv_coord_t w = lv_area_get_width(a), h = lv_area_get_height(a);
    lv_coord_t m = (lv_coord_t)((w < h ? w : h) / 2);
    if (r > m) r = m;
    return r < 0 ? 0 : r;
}

// The blur's falloff: 1 well inside the edge, 0.5 on it, 0 at h outside.
double shadow_profile(double d_out, double h)
{
    if (h <= 0) return d_out <= 0 ? 1.0 : 0.0;
    double f = 0.5 * erfc(1.2 * d_out / h);
    // Tapered to nothing at the edge of the drawn area, which ends at h + 1.
    if (d_out > 0) {
        // With h = 10 and d_out = 10 the curve alone gives about 0.045; t = 10 / 11 lowers that to
        // about 0.011, and at 11 it reaches zero, so no visible rim is left.
        double t = d_out / (h + 1);
        f *= t >= 1 ? 0 : 1 - t * t * t;
    }
    return f;
}

// Fills one straight side of a shadow. The gradient starts edge_d inside the shape's edge and runs
// outwards, so a stop at t lies t * len - edge_d from the edge. Eleven stops approximate the curve
// with straight pieces. With length 19 and edge_d 8, the middle stop is 1.5 pixels outside.
void shadow_region_linear(cairo_t *cr, double x, double y, double w, double h, double gx0, double gy0, double gx1,
                          double gy1, double edge_d, double blur, lv_color_t c, double opa)
{
    if (w <= 0 || h <= 0) return;
    cairo_pattern_t *p = cairo_pattern_create_linear(gx0, gy0, gx1, gy1);
    const int N = 10;
    double len = hypot(gx1 - gx0, gy1 - gy0);
    for (int k = 0; k <= N; k++) {
        double t = (double)k / N;
        add_stop(p, t, c, opa * shadow_profile(t * len - edge_d, blur));
    }
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Fills one corner of a shadow as a quarter of a radial gradient. The last stop is where the
// falloff ends, and gradients continue their end colour by default, so the part of the square
// beyond the circle stays transparent.
void shadow_region_radial(cairo_t *cr, double cx, double cy, double sx, double sy, double rout, double edge_d,
                          double blur, lv_color_t c, double opa)
{
    // The corner box lies from the centre towards (sx, sy) = (+-1, +-1).
    cairo_pattern_t *p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, rout);
    const int N = 12;
    for (int k = 0; k <= N; k++) {
        double t = (double)k / N;
        add_stop(p, t, c, opa * shadow_profile(t * rout - edge_d, blur));
    }
    cairo_set_source(cr, p);
    double x = sx < 0 ? cx - rout : cx, y = sy < 0 ? cy - rout : cy;
    cairo_rectangle(cr, x, y, rout, rout);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Builds the shadow from nine tiles around a core, which is the shape moved by the offset and
// grown by the spread. No blurred bitmap is needed, as each tile gets its falloff from a gradient.
void draw_shadow(lv_draw_ctx_t *ctx, const lv_draw_rect_dsc_t *dsc, const lv_area_t *coords, lv_coord_t r)
{
    lv_area_t core = *coords;
    lv_area_move(&core, dsc->shadow_ofs_x, dsc->shadow_ofs_y);
    lv_area_increase(&core, dsc->shadow_spread, dsc->shadow_spread);
    // A negative spread can shrink the core until nothing is left.
    if (core.x2 < core.x1 || core.y2 < core.y1) return;
    double blur = dsc->shadow_width / 2.0;
    lv_area_t bound = core;
    lv_area_increase(&bound, (lv_coord_t)(blur + 1), (lv_coord_t)(blur + 1));
    lv_area_t clip;
    if (!clip_of(ctx, &clip) || !_lv_area_is_on(&clip, &bound)) return;
    cairo_t *cr = cr_begin(ctx);
    if (!cr) return;

    // The shadow is not drawn under the object itself.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // A large rectangle with the shape inside it, clipped under the even-odd rule, leaves a hole
    // where the object is. The extra pixel covers the cut-off fraction: shadow_width 5 gives blur
    // 2.5 and a bound grown by 3, while the falloff ends at 3.5.
    cairo_rectangle(cr, bound.x1 - 1, bound.y1 - 1, lv_area_get_width(&bound) + 2, lv_area_get_height(&bound) + 2);
    path_area(cr, coords, 0, r);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);

    double sr = clamp_r(&core, (lv_coord_t)(r + dsc->shadow_spread));
    // The far edges are one past the last pixel, because cairo works with continuous edges and
    // areas with inclusive pixels.
    double X1 = core.x1, Y1 = core.y1, X2 = core.x2 + 1.0, Y2 = core.y2 + 1.0;
    double cxl = X1 + sr, cxr = X2 - sr, cyt = Y1 + sr, cyb = Y2 - sr;
    double rout = sr + blur + 1;
    double opa = dsc->shadow_opa / 255.0;
    lv_color_t c = dsc->shadow_color;
    // Centre, four edges, four corners; d measured outwards from the shape.
    set_source(cr, c, (lv_opa_t)(opa * 255 * shadow_profile(-sr - blur, blur) + 0.5));
    if (cxr > cxl && cyb > cyt) {
        cairo_rectangle(cr, cxl, cyt, cxr - cxl, cyb - cyt);
        cairo_fill(cr);
    }
    // The tiles meet along whole pixel edges and do not overlap; an overlap would show as a darker
    // band when the shadow is translucent. When a shape is too round to have a straight side, the
    // width or height is 0 and the call returns at once.
    shadow_region_linear(cr, cxl, cyt - rout, cxr - cxl, rout, 0, cyt, 0, cyt - rout, sr, blur, c, opa);
    shadow_region_linear(cr, cxl, cyb, cxr - cxl, rout, 0, cyb, 0, cyb + rout, sr, blur, c, opa);
    shadow_region_linear(cr, cxl - rout, cyt, rout, cyb - cyt, cxl, 0, cxl - rout, 0, sr, blur, c, opa);
    shadow_region_linear(cr, cxr, cyt, rout, cyb - cyt, cxr, 0, cxr + rout, 0, sr, blur, c, opa);
    shadow_region_radial(cr, cxl, cyt, -1, -1, rout, sr, blur, c, opa);
    shadow_region_radial(cr, cxr, cyt, 1, -1, rout, sr, blur, c, opa);
    shadow_region_radial(cr, cxl, cyb, -1, 1, rout, sr, blur, c, opa);
    shadow_region_radial(cr, cxr, cyb, 1, 1, rout, sr, blur, c, opa);
    cr_end(ctx);
}

// Fills the part of area that is visible in the clip area and the buffer; an area wholly outside
// draws nothing. From LV_OPA_MAX upwards the colour is stored as if opaque.
void fill_solid(lv_draw_ctx_t *ctx, const lv_area_t *area, uint16_t c, lv_opa_t opa)
{
    lv_area_t clip, a;
    if (!clip_of(ctx, &clip) || !_lv_area_intersect(&a, &clip, area)) return;
    lv_coord_t w = lv_area_get_width(&a);
    if (opa >= LV_OPA_MAX) {
        // The first row pixel by pixel, every further row a copy of it: the
        // copy runs at memory speed, a 16-bit store loop does not.
        uint16_t *first = px_ptr(ctx, a.x1, a.y1);
        std::fill_n(first, w, c);
        for (lv_coord_t y = (lv_coord_t)(a.y1 + 1); y <= a.y2; y++)
            memcpy(px_ptr(ctx, a.x1, y), first, (size_t)w * sizeof(uint16_t));
        return;
    }
    for (lv_coord_t y = a.y1; y <= a.y2; y++) {
        uint16_t *p = px_ptr(ctx, a.x1, y);
        for (lv_coord_t i = 0; i < w; i++) blend_px(p + i, c, opa);
    }
}

// ---- Rounded corners from cached masks ---------------------------------------
// Cairo rasterises the top-left corner of a rounded shape once per radius
// (and border width) into an 8-bit coverage mask; rounded rectangles and
// their borders are then composed from those masks and straight runs.

struct CornerMaskKey {
    lv_coord_t r;
    lv_coord_t bw;  // 0: the filled corner; else a ring this wide
    bool operator<(const CornerMaskKey &o) const { return r != o.r ? r < o.r : bw < o.bw; }
};

// Returns r * r coverage bytes for the top-left corner, rows packed. r must be above 0. Entries
// stay in the map for the life of the program, and map entries do not move when others are added,
// so a returned pointer stays valid.
const uint8_t *corner_mask(lv_coord_t r, lv_coord_t bw)
{
    static std::map<CornerMaskKey, std::vector<uint8_t>> cache;
    CornerMaskKey key{r, bw};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.data();
    // Cairo may pad each row, so its stride can be larger than r; a radius of 10 typically needs
    // 12 bytes per row. The padding is dropped when the rows are copied below.
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, r);
    std::vector<uint8_t> buf((size_t)stride * r, 0);
    cairo_surface_t *surf = cairo_image_surface_create_for_data(buf.data(), CAIRO_FORMAT_A8, r, r, stride);
    cairo_t *cr = cairo_create(surf);
    // The even-odd rule turns the second, smaller circle into a hole, which leaves the ring.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // The circle is centred on the far corner of the r x r image, so only its top-left quarter
    // falls inside.
    cairo_arc(cr, r, r, r, 0, 2 * M_PI);
    if (bw > 0 && bw < r) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, r, r, r - bw, 0, 2 * M_PI);
    }
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surf);
    cairo_surface_destroy(surf);
    std::vector<uint8_t> &m = cache[key];
    m.resize((size_t)r * r);
    for (lv_coord_t y = 0; y < r; y++) memcpy(&m[(size_t)y * r], &buf[(size_t)y * stride], (size_t)r);
    return m.data();
}

// Blends the r x r corner mask with its corner at (x0, y0); flip_x / flip_y
// mirror the top-left mask to the other corners.
void blit_corner(lv_draw_ctx_t *ctx, const uint8_t *mask, lv_coord_t r, lv_coord_t x0, lv_coord_t y0, bool flip_x,
                 bool flip_y, uint16_t c, lv_opa_t opa, const lv_area_t *clip)
{
    // The square the mask covers on screen. Only its overlap with the clip is visited, which also
    // keeps the mask indexes within 0..r-1.
    lv_area_t box = {x0, y0, (lv_coord_t)(x0 + r - 1), (lv_coord_t)(y0 + r - 1)};
    lv_area_t a;
    if (!_lv_area_intersect(&a, &box, clip)) return;
    for (lv_coord_t y = a.y1; y <= a.y2; y++) {
        lv_coord_t my = (lv_coord_t)(flip_y ? r - 1 - (y - y0) : y - y0);
        const uint8_t *row = mask + (size_t)my * r;
        uint16_t *p = px_ptr(ctx, a.x1, y);
        for (lv_coord_t x = a.x1; x <= a.x2; x++, p++) {
            // With r = 10, the leftmost column of a flipped corner reads mask column 9 and the
            // rightmost reads column 0.
            lv_coord_t mx = (lv_coord_t)(flip_x ? r - 1 - (x - x0) : x - x0);
            uint32_t cov = row[mx];
            if (cov == 0) continue;
            // Coverage and opacity multiply: 128 of each gives (16384 + 127) / 255 = 64.
            if (opa < LV_OPA_MAX) cov = (cov * opa + 127) / 255;
            blend_px(p, c, cov);
        }
    }
}

// The shape must be at least 2 * r wide and high, or the corner squares overlap and blend twice;
// both callers make sure of this.
void blit_corners(lv_draw_ctx_t *ctx, const lv_area_t *coords, lv_coord_t r, lv_coord_t bw, uint16_t c, lv_opa_t opa)
{
    lv_area_t clip;
    if (!clip_of(ctx, &clip)) return;
    const uint8_t *m = corner_mask(r, bw);
    lv_coord_t xr = (lv_coord_t)(coords->x2 - r + 1), yb = (lv_coord_t)(coords->y2 - r + 1);
    blit_corner(ctx, m, r, coords->x1, coords->y1, false, false, c, opa, &clip);
    blit_corner(ctx, m, r, xr, coords->y1, true, false, c, opa, &clip);
    blit_corner(ctx, m, r, coords->x1, yb, false, true, c, opa, &clip);
    blit_corner(ctx, m, r, xr, yb, true, true, c, opa, &clip);
}

// A plain (not gradient) rounded background: runs plus corner masks.
void fill_rounded(lv_draw_ctx_t *ctx, const lv_area_t *coords, lv_coord_t r, uint16_t c, lv_opa_t opa)
{
    lv_area_t a = *coords;
    a.y1 = (lv_coord_t)(coords->y1 + r);
    a.y2 = (lv_coord_t)(coords->y2 - r);
    // Empty when the height is exactly 2 * r, since the corner rows then meet.
    if (a.y1 <= a.y2) fill_solid(ctx, &a, c, opa);
    lv_area_t t = {(lv_coord_t)(coords->x1 + r), coords->y1, (lv_coord_t)(coords->x2 - r),
                   (lv_coord_t)(coords->y1 + r - 1)};
    lv_area_t b = {t.x1, (lv_coord_t)(coords->y2 - r + 1), t.x2, coords->y2};
    if (t.x1 <= t.x2) {
        fill_solid(ctx, &t, c, opa);
        fill_solid(ctx, &b, c, opa);
    }
    blit_corners(ctx, coords, r, 0, c, opa);
}

// Two equal stop colours count as no gradient, and draw_bg then paints bg_color. Only the first
// two stops are looked at.
bool grad_active(const lv_draw_rect_dsc_t *dsc)
{
    return dsc->bg_grad.dir != LV_GRAD_DIR_NONE && dsc->bg_grad.stops_count >= 2 &&
           dsc->bg_grad.stops[0].color.full != dsc->bg_grad.stops[1].color.full;
}

// Picks the cheapest way to paint the background: a straight fill for square plain shapes, cached
// masks for rounded plain ones, and a cairo pattern for gradients.
void draw_bg(lv_draw_ctx_t *ctx, const lv_draw_rect_dsc_t *dsc, const lv_area_t *coords, lv_coord_t r)
{
    bool grad = grad_active(dsc);
    if (!grad && r == 0) {
        fill_solid(ctx, coords, dsc->bg_color.full, dsc->bg_opa);
        return;
    }
    lv_area_t clip;
    if (!clip_of(ctx, &clip) || !_lv_area_is_on(&clip, coords)) return;
    if (!grad && r > 0 && 2 * r <= lv_area_get_width(coords) && 2 * r <= lv_area_get_height(coords)) {
        fill_rounded(ctx, coords, r, dsc->bg_color.full, dsc->bg_opa);
        return;
    }
    if (!grad && r > 0) {
        // The straight middle rows are filled directly; cairo only does the
        // rounded top and bottom bands.
        lv_area_t mid = *coords;
        mid.y1 = (lv_coord_t)(coords->y1 + r);
        mid.y2 = (lv_coord_t)(coords->y2 - r);
        if (mid.y1 <= mid.y2) fill_solid(ctx, &mid, dsc->bg_color.full, dsc->bg_opa);
        lv_area_t top = *coords, bottom = *coords;
        top.y2 = (lv_coord_t)(mid.y1 - 1);
        bottom.y1 = (lv_coord_t)(mid.y2 + 1);
        if (mid.y1 > mid.y2) {
            top.y2 = coords->y2;
            bottom.y1 = (lv_coord_t)(coords->y2 + 1);
        }
        for (const lv_area_t *band : {&top, &bottom}) {
            lv_area_t b;
            if (band->y1 > band->y2 || !_lv_area_intersect(&b, band, &clip)) continue;
            cairo_t *cr = cr_begin(ctx);
            if (!cr) return;
            cairo_rectangle(cr, b.x1, b.y1, lv_area_get_width(&b), lv_area_get_height(&b));
            cairo_clip(cr);
            path_area(cr, coords, 0, r);
            set_source(cr, dsc->bg_color, dsc->bg_opa);
            cairo_fill(cr);
            cr_end(ctx);
        }
        return;
    }
    cairo_t *cr = cr_begin(ctx);
    if (!cr) return;
    path_area(cr, coords, 0, r);
    const lv_grad_dsc_t *g = &dsc->bg_grad;
    double x0 = coords->x1, y0 = coords->y1, x1 = x0, y1 = y0;
    double w = lv_area_get_width(coords), h = lv_area_get_height(coords);
    if (g->dir == LV_GRAD_DIR_VER) {
        // Stop positions are fractions of the side in 1/255 steps: a height of 100 and a frac of
        // 64 put the start about 25.1 pixels down.
        y0 = coords->y1 + h * g->stops[0].frac / 255.0;
        y1 = coords->y1 + h * g->stops[1].frac / 255.0;
        // Stops that coincide or run backwards would leave no gradient axis; this tiny length
        // turns them into a sharp change of colour at the first stop.
        if (y1 <= y0) y1 = y0 + 0.01;
    } else {
        x0 = coords->x1 + w * g->stops[0].frac / 255.0;
        x1 = coords->x1 + w * g->stops[1].frac / 255.0;
        if (x1 <= x0) x1 = x0 + 0.01;
    }
    cairo_pattern_t *p = cairo_pattern_create_linear(x0, y0, x1, y1);
    add_stop(p, 0, g->stops[0].color, dsc->bg_opa / 255.0);
    add_stop(p, 1, g->stops[1].color, dsc->bg_opa / 255.0);
    // Pixels before the first stop and after the second keep that stop's colour.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cr_end(ctx);
}

// Draws the border inside coords. Square corners use strips, a full rounded border uses strips
// plus ring masks, and the rest, such as single sides or a width of at least the radius, goes
// through cairo.
void draw_border(lv_draw_ctx_t *ctx, const lv_draw_rect_dsc_t *dsc, const lv_area_t *coords, lv_coord_t r)
{
    lv_coord_t bw = dsc->border_width;
    lv_border_side_t side = (lv_border_side_t)(dsc->border_side & LV_BORDER_SIDE_FULL);
    if (side == LV_BORDER_SIDE_NONE) return;
    lv_area_t clip;
    if (!clip_of(ctx, &clip) || !_lv_area_is_on(&clip, coords)) return;
    if (r == 0) {
        // Square borders are up to four plain strips.
        lv_area_t s;
        if (side & LV_BORDER_SIDE_TOP) {
            s = *coords;
            s.y2 = (lv_coord_t)(s.y1 + bw - 1);
            fill_solid(ctx, &s, dsc->border_color.full, dsc->border_opa);
        }
        if (side & LV_BORDER_SIDE_BOTTOM) {
            s = *coords;
            s.y1 = (lv_coord_t)(s.y2 - bw + 1);
            fill_solid(ctx, &s, dsc->border_color.full, dsc->border_opa);
        }
        // The side strips leave out the rows already painted by the top and bottom strips, so
        // translucent corners are not blended twice. A 20 pixel high shape with width 3 on all
        // sides gets side strips on rows 3..16.
        lv_coord_t top = (side & LV_BORDER_SIDE_TOP) ? bw : 0, bottom = (side & LV_BORDER_SIDE_BOTTOM) ? bw : 0;
        if (side & LV_BORDER_SIDE_LEFT) {
            s = *coords;
            s.x2 = (lv_coord_t)(s.x1 + bw - 1);
            s.y1 = (lv_coord_t)(s.y1 + top);
            s.y2 = (lv_coord_t)(s.y2 - bottom);
            fill_solid(ctx, &s, dsc->border_color.full, dsc->border_opa);
        }
        if (side & LV_BORDER_SIDE_RIGHT) {
            s = *coords;
            s.x1 = (lv_coord_t)(s.x2 - bw + 1);
            s.y1 = (lv_coord_t)(s.y1 + top);
            s.y2 = (lv_coord_t)(s.y2 - bottom);
            fill_solid(ctx, &s, dsc->border_color.full, dsc->border_opa);
        }
        return;
    }
    // The width must be below the radius because the ring mask needs an inner circle of radius r -
    // bw; corner_mask would otherwise return a filled corner.
    if (side == LV_BORDER_SIDE_FULL && bw < r && 2 * r <= lv_area_get_width(coords) &&
        2 * r <= lv_area_get_height(coords)) {
        // Four straight strips between the corners, and ring masks.
        uint16_t c = dsc->border_color.full;
        lv_opa_t opa = dsc->border_opa;
        lv_area_t s;
        s = {(lv_coord_t)(coords->x1 + r), coords->y1, (lv_coord_t)(coords->x2 - r), (lv_coord_t)(coords->y1 + bw - 1)};
        fill_solid(ctx, &s, c, opa);
        s = {(lv_coord_t)(coords->x1 + r), (lv_coord_t)(coords->y2 - bw + 1), (lv_coord_t)(coords->x2 - r), coords->y2};
        fill_solid(ctx, &s, c, opa);
        s = {coords->x1, (lv_coord_t)(coords->y1 + r), (lv_coord_t)(coords->x1 + bw - 1), (lv_coord_t)(coords->y2 - r)};
        fill_solid(ctx, &s, c, opa);
        s = {(lv_coord_t)(coords->x2 - bw + 1), (lv_coord_t)(coords->y1 + r), coords->x2, (lv_coord_t)(coords->y2 - r)};
        fill_solid(ctx, &s, c, opa);
        blit_corners(ctx, coords, r, bw, c, opa);
        return;
    }
    cairo_t *cr = cr_begin(ctx);
    if (!cr) return;
    if (side != LV_BORDER_SIDE_FULL) {
        // Only the strips of the drawn sides keep the ring.
        double x = coords->x1, y = coords->y1, w = lv_area_get_width(coords), h = lv_area_get_height(coords);
        if (side & LV_BORDER_SIDE_TOP) cairo_rectangle(cr, x, y, w, bw);
        if (side & LV_BORDER_SIDE_BOTTOM) cairo_rectangle(cr, x, y + h - bw, w, bw);
        if (side & LV_BORDER_SIDE_LEFT) cairo_rectangle(cr, x, y, bw, h);
        if (side & LV_BORDER_SIDE_RIGHT) cairo_rectangle(cr, x + w - bw, y, bw, h);
        cairo_clip(cr);
    }
    // Set only after the side clip above: the strips of neighbouring sides overlap at the corners,
    // and the even-odd rule would cut that overlap out of the clip.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    path_area(cr, coords, 0, r);
    lv_area_t in = *coords;
    lv_area_increase(&in, (lv_coord_t)-bw, (lv_coord_t)-bw);
    // The hole keeps its corners concentric with the outer edge. When the border is so thick that
    // no inner area remains, the hole is left out and the whole shape is filled.
    if (in.x1 <= in.x2 && in.y1 <= in.y2) path_area(cr, &in, 0, r - bw > 0 ? r - bw : 0);
    set_source(cr, dsc->border_color, dsc->border_opa);
    cairo_fill(cr);
    cr_end(ctx);
}

// Fills the ring between two grown copies of the shape. With radius 8, pad 2 and width 3, the
// inner radius is 10 and the outer 13, so the gap and the ring keep an even thickness round the
// corners; a square shape keeps square corners.
void draw_outline(lv_draw_ctx_t *ctx, const lv_draw_rect_dsc_t *dsc, const lv_area_t *coords, lv_coord_t r)
{
    lv_area_t outer = *coords;
    lv_coord_t grow = (lv_coord_t)(dsc->outline_pad + dsc->outline_width);
    lv_area_increase(&outer, grow, grow);
    lv_area_t clip;
    if (!clip_of(ctx, &clip) || !_lv_area_is_on(&clip, &outer)) return;
    cairo_t *cr = cr_begin(ctx);
    if (!cr) return;
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    double ri = r > 0 ? r + dsc->outline_pad : 0;
    double ro = r > 0 ? ri + dsc->outline_width : 0;
    path_area(cr, coords, grow, ro);
    path_area(cr, coords, dsc->outline_pad, ri);
    set_source(cr, dsc->outline_color, dsc->outline_opa);
    cairo_fill(cr);
    cr_end(ctx);
}

// ---- Images ----------------------------------------------------------------

struct ImgPixels {
    const uint8_t *data;
    lv_img_cf_t cf;
    lv_coord_t w, h;
};

// Reads one source pixel as an RGB565 colour and an alpha. x and y are not checked, so callers
// must stay inside the image. Colours are stored low byte first: bytes 0x00, 0xF8 give 0xF800.
// alpha_color is used only for images that carry alpha alone.
inline void img_read(const ImgPixels &img, int32_t x, int32_t y, uint16_t *c, uint8_t *a, uint16_t alpha_color)
{
    size_t i = (size_t)y * img.w + x;
    switch (img.cf) {
    case LV_IMG_CF_TRUE_COLOR:
        *c = (uint16_t)(img.data[i * 2] | (img.data[i * 2 + 1] << 8));
        *a = 255;
        break;
    case LV_IMG_CF_TRUE_COLOR_ALPHA:
        *c = (uint16_t)(img.data[i * 3] | (img.data[i * 3 + 1] << 8));
        *a = img.data[i * 3 + 2];
        break;
    case LV_IMG_CF_ALPHA_8BIT:
        *c = alpha_color;
        *a = img.data[i];
        break;
    // Other formats read as fully transparent, so such an image draws nothing.
    default:
        *c = 0;
        *a = 0;
        break;
    }
}

// The recolour goes in as the first colour of the mix, so a higher opa moves the result towards
// rc.
inline uint16_t recolor_px(uint16_t c, uint16_t rc, lv_opa_t opa)
{
    lv_color_t a, b;
    a.full = rc;
    b.full = c;
    return lv_color_mix(a, b, opa).full;
}

// Copies an unscaled, unrotated image with its top-left pixel at (x0, y0). Cutting the destination
// to the clip also keeps every source coordinate inside the image.
void blit_plain(lv_draw_ctx_t *ctx, const lv_draw_img_dsc_t *dsc, const ImgPixels &img, lv_coord_t x0, lv_coord_t y0,
                const lv_area_t *clip)
{
    lv_area_t dst = {x0, y0, (lv_coord_t)(x0 + img.w - 1), (lv_coord_t)(y0 + img.h - 1)};
    lv_area_t a;
    if (!_lv_area_intersect(&a, &dst, clip)) return;
    // An alpha-only image already gets the recolour as its pixel colour from img_read, so mixing
    // it in again would change nothing.
    bool recolor = dsc->recolor_opa > LV_OPA_MIN && img.cf != LV_IMG_CF_ALPHA_8BIT;
    uint16_t rc = dsc->recolor.full;
    uint32_t opa = dsc->opa;
    for (lv_coord_t y = a.y1; y <= a.y2; y++) {
        uint16_t *p = px_ptr(ctx, a.x1, y);
        // A run of equal source pixels shares one recolour computation.
        uint16_t last_c = 0, last_out = 0;
        bool have_last = false;
        for (lv_coord_t x = a.x1; x <= a.x2; x++, p++) {
            uint16_t c;
            uint8_t al;
            img_read(img, x - x0, y - y0, &c, &al, rc);
            if (al == 0) continue;
            uint16_t out = c;
            if (recolor) {
                if (have_last && c == last_c) out = last_out;
                else {
                    out = recolor_px(c, rc, dsc->recolor_opa);
                    last_c = c;
                    last_out = out;
                    have_last = true;
                }
            }
            // Image opacity scales the pixel's own alpha: 255 with an opacity of 128 becomes 127.
            blend_px(p, out, opa >= LV_OPA_MAX ? al : (al * opa) >> 8);
        }
    }
}

// Walks the destination pixels and maps each one back to the source, so enlarging leaves no holes.
// The pivot stays at the same place on the screen.
void blit_transformed(lv_draw_ctx_t *ctx, const lv_draw_img_dsc_t *dsc, const ImgPixels &img, const lv_area_t *coords,
                      const lv_area_t *clip)
{
    lv_area_t bound;
    _lv_img_buf_get_transformed_area(&bound, img.w, img.h, dsc->angle, dsc->zoom, &dsc->pivot);
    // The bounding box is relative to the image's own top-left corner and has to be moved to the
    // screen before clipping.
    lv_area_move(&bound, coords->x1, coords->y1);
    lv_area_t a;
    if (!_lv_area_intersect(&a, &bound, clip)) return;
    double zoom = dsc->zoom / 256.0;
    if (zoom <= 0) return;
    // Angles are in tenths of a degree, so 900 becomes a quarter turn.
    double ang = dsc->angle * M_PI / 1800.0;
    double cs = cos(ang), sn = sin(ang);
    double px = coords->x1 + dsc->pivot.x, py = coords->y1 + dsc->pivot.y;
    bool recolor = dsc->recolor_opa > LV_OPA_MIN && img.cf != LV_IMG_CF_ALPHA_8BIT;
    uint16_t rc = dsc->recolor.full;
    for (lv_coord_t y = a.y1; y <= a.y2; y++) {
        uint16_t *p = px_ptr(ctx, a.x1, y);
        for (lv_coord_t x = a.x1; x <= a.x2; x++, p++) {
            // Back from the destination pixel centre to the source.
            double dx = x + 0.5 - px, dy = y + 0.5 - py;
            // The inverse rotation and division by zoom undo the forward transform. Subtracting
            // 0.5 puts source pixel centres on whole numbers: at double zoom with pivot and origin
            // at 0, destination column 3 gives 3.5 / 2 - 0.5 = 1.25, a quarter of the way from
            // source column 1 to 2.
            double u = (dx * cs + dy * sn) / zoom + dsc->pivot.x - 0.5;
            double v = (-dx * sn + dy * cs) / zoom + dsc->pivot.y - 0.5;
            uint16_t out;
            uint32_t alpha;
            if (!dsc->antialias) {
                // Without antialiasing the nearest source pixel is taken; 1.25 becomes column 1.
                int32_t iu = (int32_t)floor(u + 0.5), iv = (int32_t)floor(v + 0.5);
                if (iu < 0 || iv < 0 || iu >= img.w || iv >= img.h) continue;
                uint8_t al;
                img_read(img, iu, iv, &out, &al, rc);
                alpha = al;
            } else {
                int32_t u0 = (int32_t)floor(u), v0 = (int32_t)floor(v);
                double fu = u - u0, fv = v - v0;
                double acc_a = 0, acc_r = 0, acc_g = 0, acc_b = 0;
                for (int k = 0; k < 4; k++) {
                    int32_t su = u0 + (k & 1), sv = v0 + (k >> 1);
                    double wgt = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
                    // Neighbours beyond the image add nothing, which acts like transparent pixels
                    // and softens the image's edges.
                    if (wgt <= 0 || su < 0 || sv < 0 || su >= img.w || sv >= img.h) continue;
                    uint16_t c;
                    uint8_t al;
                    img_read(img, su, sv, &c, &al, rc);
                    // Colours are weighted by alpha as well as distance, so the hidden colour of a
                    // transparent neighbour does not tint the result.
                    double wa = wgt * al;
                    acc_a += wa;
                    acc_r += wa * ((c >> 11) & 0x1F);
                    acc_g += wa * ((c >> 5) & 0x3F);
                    acc_b += wa * (c & 0x1F);
                }
                // Almost nothing visible here, and skipping it also avoids dividing the colour
                // sums by zero.
                if (acc_a < 1) continue;
                out = (uint16_t)(((uint16_t)(acc_r / acc_a + 0.5) << 11) | ((uint16_t)(acc_g / acc_a + 0.5) << 5) |
                                 (uint16_t)(acc_b / acc_a + 0.5));
                alpha = (uint32_t)(acc_a + 0.5);
            }
            if (recolor) out = recolor_px(out, rc, dsc->recolor_opa);
            if (dsc->opa < LV_OPA_MAX) alpha = (alpha * dsc->opa) >> 8;
            blend_px(p, out, alpha);
        }
    }
}

// ---- Corner masks ----------------------------------------------------------

uint32_t corner_coverage(const CornerMask &m, lv_coord_t x, lv_coord_t y)
{
    double r = m.radius;
    double cx = x + 0.5 < m.area.x1 + r ? m.area.x1 + r : (x + 0.5 > m.area.x2 + 1 - r ? m.area.x2 + 1 - r : x + 0.5);
    double cy = y + 0.5 < m.area.y1 + r ? m.area.y1 + r : (y + 0.5 > m.area.y2 + 1 - r ? m.area.y2 + 1 - r : y + 0.5);
    double d = hypot(x + 0.5 - cx, y + 0.5 - cy);
    double cov = r - d + 0.5;
    if (cov >= 1) return 255;
    if (cov <= 0) return 0;
    return (uint32_t)(cov * 255 + 0.5);
}

}  // namespace

// ---- Context ---------------------------------------------------------------

void _lv_draw_ctx_begin(lv_draw_ctx_t *draw_ctx)
{
    // Needs a context with buf_area set. Shapes also build the surface on demand, so this mainly
    // prepares it ahead of drawing.
    backend_get(draw_ctx);
    // Drops masks left on the stack, whose saved pixels belong to earlier drawing.
    masks.clear();
}

// Frees the cairo objects but not the pixel buffer. Call it before that buffer is freed, because
// the surface points into it. Calling it twice or with null is harmless, and a later shape simply
// builds a new backend.
void _lv_draw_ctx_end(lv_draw_ctx_t *draw_ctx)
{
    masks.clear();
    if (!draw_ctx || !draw_ctx->backend) return;
    lv_draw_backend_t *b = draw_ctx->backend;
    if (b->cr) cairo_destroy(b->cr);
    if (b->surf) cairo_surface_destroy(b->surf);
    delete b;
    draw_ctx->backend = nullptr;
}

void _lv_draw_fill(lv_draw_ctx_t *draw_ctx, const lv_area_t *area, lv_color_t color, lv_opa_t opa)
{
    fill_solid(draw_ctx, area, color.full, opa);
}

// ---- Rectangles ------------------------------------------------------------

void lv_draw_rect_dsc_init(lv_draw_rect_dsc_t *dsc)
{
    // The zeroed widths keep border, outline and shadow from being drawn, even though their
    // opacities are set to full below; a caller only has to give a width to see them.
    memset(dsc, 0, sizeof(*dsc));
    dsc->bg_color = lv_color_white();
    dsc->bg_grad.stops[0].color = lv_color_white();
    dsc->bg_grad.stops[1].color = lv_color_black();
    // Places the second stop at the far edge, so the default gradient spans the whole shape.
    dsc->bg_grad.stops[1].frac = 0xFF;
    dsc->bg_grad.stops_count = 2;
    dsc->border_color = lv_color_black();
    dsc->shadow_color = lv_color_black();
    dsc->bg_img_symbol_font = LV_FONT_DEFAULT;
    dsc->bg_opa = LV_OPA_COVER;
    dsc->bg_img_opa = LV_OPA_COVER;
    dsc->outline_opa = LV_OPA_COVER;
    dsc->border_opa = LV_OPA_COVER;
    dsc->shadow_opa = LV_OPA_COVER;
    dsc->border_side = LV_BORDER_SIDE_FULL;
}

// Paints from back to front: shadow, background, border, outline. Each part is skipped when its
// opacity is no more than LV_OPA_MIN. With border_post set, the border is left out of this call.
void lv_draw_rect(lv_draw_ctx_t *draw_ctx, const lv_draw_rect_dsc_t *dsc, const lv_area_t *coords)
{
    if (!draw_ctx || !dsc || !coords) return;
    if (coords->x2 < coords->x1 || coords->y2 < coords->y1) return;
    // Limited once here, so that the helpers can count on corners that fit inside the shape.
    lv_coord_t r = clamp_r(coords, dsc->radius);
    if ((dsc->shadow_width > 0 || dsc->shadow_spread > 0) && dsc->shadow_opa > LV_OPA_MIN)
        draw_shadow(draw_ctx, dsc, coords, r);
    if (dsc->bg_opa > LV_OPA_MIN) {
        // Under an opaque border the background stops a pixel short, so its
        // anti-aliased edge does not tint the border's outer edge.
        lv_area_t bg = *coords;
        if (!dsc->border_post && dsc->border_width > 1 && dsc->border_opa >= LV_OPA_MAX && r > 0) {
            if (dsc->border_side & LV_BORDER_SIDE_LEFT) bg.x1++;
            if (dsc->border_side & LV_BORDER_SIDE_RIGHT) bg.x2--;
            if (dsc->border_side & LV_BORDER_SIDE_TOP) bg.y1++;
            if (dsc->border_side & LV_BORDER_SIDE_BOTTOM) bg.y2--;
        }
        // The radius is limited again because the background may now be smaller than the shape.
        draw_bg(draw_ctx, dsc, &bg, clamp_r(&bg, r));
    }
    if (!dsc->border_post && dsc->border_width > 0 && dsc->border_opa > LV_OPA_MIN)
        draw_border(draw_ctx, dsc, coords, r);
    if (dsc->outline_width > 0 && dsc->outline_opa > LV_OPA_MIN) draw_outline(draw_ctx, dsc, coords, r);
}

// ---- Lines and arcs --------------------------------------------------------

void lv_draw_line_dsc_init(lv_draw_line_dsc_t *dsc)
{
    memset(dsc, 0, sizeof(*dsc));
    dsc->width = 1;
    dsc->opa = LV_OPA_COVER;
    dsc->color = lv_color_black();
}

// Strokes a line between two points, which must not be null. A line of zero length is drawn only
// when a round end is asked for, and then shows as a dot.
void lv_draw_line(lv_draw_ctx_t *draw_ctx, const lv_draw_line_dsc_t *dsc, const lv_point_t *point1,
                  const lv_point_t *point2)
{
    if (dsc->width <= 0 || dsc->opa <= LV_OPA_MIN) return;
    if (point1->x == point2->x && point1->y == point2->y && !dsc->round_start && !dsc->round_end) return;
    cairo_t *cr = cr_begin(draw_ctx);
    if (!cr) return;
    // Shifted to pixel centres, so a horizontal line of width 1 at y = 10 fills row 10 exactly
    // instead of half of two rows.
    double x1 = point1->x + 0.5, y1 = point1->y + 0.5, x2 = point2->x + 0.5, y2 = point2->y + 0.5;
    set_source(cr, dsc->color, dsc->opa);
    cairo_set_line_width(cr, dsc->width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    if (dsc->dash_width > 0 && dsc->dash_gap > 0) {
        double d[2] = {(double)dsc->dash_width, (double)dsc->dash_gap};
        cairo_set_dash(cr, d, 2, 0);
    }
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    double rr = dsc->width / 2.0;
    // Each end can be rounded on its own, while a cairo line cap applies to both ends, so round
    // ends are added as filled discs.
    if (dsc->round_start) {
        cairo_arc(cr, x1, y1, rr, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    if (dsc->round_end) {
        cairo_arc(cr, x2, y2, rr, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cr_end(draw_ctx);
}

void lv_draw_arc_dsc_init(lv_draw_arc_dsc_t *dsc)
{
    memset(dsc, 0, sizeof(*dsc));
    dsc->width = 1;
    dsc->opa = LV_OPA_COVER;
    dsc->color = lv_color_black();
}

// Draws an arc whose outer edge lies at radius. Angles are in degrees, start to the right of the
// centre and grow clockwise. Equal start and end angles draw nothing.
void lv_draw_arc(lv_draw_ctx_t *draw_ctx, const lv_draw_arc_dsc_t *dsc, const lv_point_t *center, uint16_t radius,
                 uint16_t start_angle, uint16_t end_angle)
{
    if (dsc->opa <= LV_OPA_MIN || dsc->width <= 0 || radius == 0 || start_angle == end_angle) return;
    cairo_t *cr = cr_begin(draw_ctx);
    if (!cr) return;
    double w = dsc->width > radius ? radius : dsc->width;
    // A stroke is centred on its path, so the path is moved in by half the width: radius 50 and
    // width 10 stroke at 45 and cover 40 to 50.
    double rr = radius - w / 2.0;
    double a0 = start_angle % 360, a1 = end_angle % 360;
    // Arcs that pass 0 degrees continue beyond 360: from 270 to 90 becomes 270 to 450.
    if (a1 <= a0) a1 += 360;
    // The remainders lose full turns, so they are recognised from the original angles: 10 to 400
    // would otherwise shrink to 10..40 and is drawn as 10..370.
    if (end_angle - start_angle >= 360) a1 = a0 + 360;
    set_source(cr, dsc->color, dsc->opa);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, dsc->rounded ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_new_sub_path(cr);
    cairo_arc(cr, center->x, center->y, rr, a0 * M_PI / 180.0, a1 * M_PI / 180.0);
    cairo_stroke(cr);
    cr_end(draw_ctx);
}

void lv_draw_arc_get_area(lv_coord_t x, lv_coord_t y, uint16_t radius, uint16_t, uint16_t, lv_coord_t w, bool rounded,
                          lv_area_t *area)
{
    // The whole circle's box: enough to invalidate any part of it.
    lv_coord_t extra = rounded ? (lv_coord_t)(w / 2 + 1) : 1;
    lv_area_set(area, (lv_coord_t)(x - radius - extra), (lv_coord_t)(y - radius - extra),
                (lv_coord_t)(x + radius + extra), (lv_coord_t)(y + radius + extra));
}

// ---- Images ----------------------------------------------------------------

void lv_draw_img_dsc_init(lv_draw_img_dsc_t *dsc)
{
    memset(dsc, 0, sizeof(*dsc));
    dsc->recolor = lv_color_black();
    dsc->opa = LV_OPA_COVER;
    // Must not stay zero, since lv_draw_img draws nothing at zoom 0.
    dsc->zoom = LV_IMG_ZOOM_NONE;
    dsc->antialias = 1;
}

// Computes the box that holds the scaled and rotated image, relative to the untransformed top-left
// corner, by moving all four corners around the pivot. A 10 x 10 image at zoom 512 with pivot (5,
// 5) gives corners at -5 and 15, so the area is -5..14.
void _lv_img_buf_get_transformed_area(lv_area_t *res, lv_coord_t w, lv_coord_t h, int16_t angle, uint16_t zoom,
                                      const lv_point_t *pivot)
{
    if (angle == 0 && zoom == LV_IMG_ZOOM_NONE) {
        lv_area_set(res, 0, 0, (lv_coord_t)(w - 1), (lv_coord_t)(h - 1));
        return;
    }
    double z = zoom / 256.0;
    double ang = angle * M_PI / 1800.0;
    double cs = cos(ang), sn = sin(ang);
    double xs[4] = {0, (double)w, 0, (double)w}, ys[4] = {0, 0, (double)h, (double)h};
    double minx = 1e9, miny = 1e9, maxx = -1e9, maxy = -1e9;
    for (int i = 0; i < 4; i++) {
        double dx = (xs[i] - pivot->x) * z, dy = (ys[i] - pivot->y) * z;
        double tx = dx * cs - dy * sn + pivot->x, ty = dx * sn + dy * cs + pivot->y;
        minx = std::min(minx, tx);
        maxx = std::max(maxx, tx);
        miny = std::min(miny, ty);
        maxy = std::max(maxy, ty);
    }
    // Rounded outwards so that partly covered pixels count; the -1 turns the far edge into an
    // inclusive last pixel.
    lv_area_set(res, (lv_coord_t)floor(minx), (lv_coord_t)floor(miny), (lv_coord_t)(ceil(maxx) - 1),
                (lv_coord_t)(ceil(maxy) - 1));
}

// Gets the decoded image from the cache and passes it to the plain or the transforming copy. If
// the source cannot be opened or a line cannot be read, nothing is drawn.
void lv_draw_img(lv_draw_ctx_t *draw_ctx, const lv_draw_img_dsc_t *dsc, const lv_area_t *coords, const void *src)
{
    if (!src || dsc->opa <= LV_OPA_MIN || dsc->zoom == 0) return;
    lv_area_t clip;
    // Tested before the cache is opened, so an image with no visible area costs no decoding.
    if (!clip_of(draw_ctx, &clip)) return;
    _lv_img_cache_entry_t *e = _lv_img_cache_open(src, dsc->recolor, dsc->frame_id);
    if (!e) return;
    ImgPixels img;
    img.data = e->dec_dsc.img_data;
    img.cf = (lv_img_cf_t)e->dec_dsc.header.cf;
    img.w = (lv_coord_t)e->dec_dsc.header.w;
    img.h = (lv_coord_t)e->dec_dsc.header.h;
    // Declared outside the block below because img.data may point into it until the copy is done.
    std::vector<uint8_t> lines;
    if (!img.data) {
        // A decoder that gives lines only: collect them as true colour with alpha.
        lines.resize((size_t)img.w * img.h * LV_IMG_PX_SIZE_ALPHA_BYTE);
        for (lv_coord_t y = 0; y < img.h; y++)
            if (lv_img_decoder_read_line(&e->dec_dsc, 0, y, img.w,
                                         &lines[(size_t)y * img.w * LV_IMG_PX_SIZE_ALPHA_BYTE]) != LV_RES_OK)
                return;
        img.data = lines.data();
        img.cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
    }
    if (img.w <= 0 || img.h <= 0) return;
    if (dsc->angle == 0 && dsc->zoom == LV_IMG_ZOOM_NONE) blit_plain(draw_ctx, dsc, img, coords->x1, coords->y1, &clip);
    else blit_transformed(draw_ctx, dsc, img, coords, &clip);
}

// ---- Text ------------------------------------------------------------------

void lv_draw_label_dsc_init(lv_draw_label_dsc_t *dsc)
{
    memset(dsc, 0, sizeof(*dsc));
    dsc->opa = LV_OPA_COVER;
    dsc->color = lv_color_black();
    dsc->font = LV_FONT_DEFAULT;
    dsc->sel_start = LV_DRAW_LABEL_NO_TXT_SEL;
    dsc->sel_end = LV_DRAW_LABEL_NO_TXT_SEL;
    dsc->sel_color = lv_color_black();
    dsc->sel_bg_color = lv_color_make(0x00, 0x80, 0xFF);
    dsc->bidi_dir = LV_BASE_DIR_LTR;
}

namespace {

// Draws one letter with its pen position at pen_x on the line whose top is line_y. next is handed
// to the font along with letter when the glyph is looked up.
void draw_glyph(lv_draw_ctx_t *ctx, const lv_draw_label_dsc_t *dsc, const lv_font_t *line_font, lv_coord_t pen_x,
                lv_coord_t line_y, uint32_t letter, uint32_t next, const lv_area_t *clip, lv_color_t color)
{
    lv_font_glyph_dsc_t g;
    bool found = lv_font_get_glyph_dsc(line_font, &g, letter, next);
    // The baseline lies base_line above the bottom of the line, and ofs_y lifts the glyph from it.
    // With line height 20, base_line 4, a box 10 high and no offset, the glyph takes rows 6..15 of
    // the line.
    lv_coord_t top = (lv_coord_t)(line_y + (line_font->line_height - line_font->base_line) - g.box_h - g.ofs_y);
    lv_coord_t left = (lv_coord_t)(pen_x + g.ofs_x);
    if (!found) {
        // Control characters, and glyphs without a placeholder box, leave no mark.
        if (letter < 0x20 || !g.is_placeholder || g.box_w == 0 || g.box_h == 0) return;
        // Unknown glyph: an outlined box keeps the gap visible.
        lv_area_t box = {left, top, (lv_coord_t)(left + g.box_w - 1), (lv_coord_t)(top + g.box_h - 1)};
        lv_area_t s = box;
        s.y2 = s.y1;
        lv_area_t c;
        for (int k = 0; k < 4; k++) {
            s = box;
            if (k == 0) s.y2 = s.y1;
            if (k == 1) s.y1 = s.y2;
            if (k == 2) s.x2 = s.x1;
            if (k == 3) s.x1 = s.x2;
            if (_lv_area_intersect(&c, &s, clip)) fill_solid(ctx, &c, color.full, dsc->opa);
        }
        return;
    }
    if (g.box_w == 0 || g.box_h == 0) return;
    lv_area_t ga = {left, top, (lv_coord_t)(left + g.box_w - 1), (lv_coord_t)(top + g.box_h - 1)};
    lv_area_t a;
    if (!_lv_area_intersect(&a, &ga, clip)) return;
    // The bitmap comes from the font that actually has the glyph, which may differ from line_font;
    // the position above still uses line_font, so mixed fonts share a baseline.
    const uint8_t *bm = lv_font_get_glyph_bitmap(g.resolved_font, letter);
    if (!bm) return;
    uint16_t c = color.full;
    uint32_t opa = dsc->opa;
    uint8_t bpp = g.bpp ? g.bpp : 8;
    for (lv_coord_t y = a.y1; y <= a.y2; y++) {
        uint16_t *p = px_ptr(ctx, a.x1, y);
        size_t row = (size_t)(y - top) * g.box_w;
        for (lv_coord_t x = a.x1; x <= a.x2; x++, p++) {
            size_t idx = row + (size_t)(x - left);
            uint32_t cov;
            if (bpp == 8) cov = bm[idx];
            else {
                // Pixels are packed from the high bit down with no padding between rows. With 4
                // bits and a box 5 wide, the first pixel of row 1 has index 5 and bit 20: byte 2,
                // shift 0, its low half. A value of 7 there scales to 7 * 255 / 15 = 119.
                size_t bit = idx * bpp;
                uint32_t v = (bm[bit >> 3] >> (8 - bpp - (bit & 7))) & ((1u << bpp) - 1);
                cov = v * 255 / ((1u << bpp) - 1);
            }
            if (cov == 0) continue;
            if (opa < LV_OPA_MAX) cov = (cov * opa) >> 8;
            blend_px(p, c, cov);
        }
    }
}

}  // namespace

// Draws a single letter with pos_p as the top-left of its line. There is no following letter, so 0
// is passed for it.
void lv_draw_letter(lv_draw_ctx_t *draw_ctx, const lv_draw_label_dsc_t *dsc, const lv_point_t *pos_p, uint32_t letter)
{
    lv_area_t clip;
    if (!dsc->font || !clip_of(draw_ctx, &clip)) return;
    draw_glyph(draw_ctx, dsc, dsc->font, pos_p->x, pos_p->y, letter, 0, &clip, dsc->color);
}

// Text layout lives in lv_txt.cpp; drawing walks its lines.
uint32_t _lv_txt_get_next_line(const char *txt, const lv_font_t *font, lv_coord_t letter_space, lv_coord_t max_width,
                               lv_coord_t *used_width, lv_text_flag_t flag);
lv_coord_t lv_txt_get_width(const char *txt, uint32_t length, const lv_font_t *font, lv_coord_t letter_space,
                            lv_text_flag_t flag);
uint32_t _lv_txt_encoded_next(const char *txt, uint32_t *i);

// Breaks the text into lines again on each call and draws the letters that can be seen. Text is
// cut at coords as well as at the clip area.
void lv_draw_label(lv_draw_ctx_t *draw_ctx, const lv_draw_label_dsc_t *dsc, const lv_area_t *coords, const char *txt,
                   lv_draw_label_hint_t *)
{
    const lv_font_t *font = dsc->font;
    if (!font || !txt || dsc->opa <= LV_OPA_MIN) return;
    lv_area_t clip_ctx, clip;
    if (!clip_of(draw_ctx, &clip_ctx) || !_lv_area_intersect(&clip, &clip_ctx, coords)) return;

    lv_coord_t w = lv_area_get_width(coords);
    // With the expand flag, lines are not wrapped at the width of coords, but alignment below
    // still uses that width.
    lv_coord_t max_w = (dsc->flag & LV_TEXT_FLAG_EXPAND) ? LV_COORD_MAX : w;
    int32_t line_h = font->line_height + dsc->line_space;
    int32_t y = coords->y1 + dsc->ofs_y;
    uint32_t start = 0;
    while (txt[start] != '\0') {
        uint32_t len = _lv_txt_get_next_line(&txt[start], font, dsc->letter_space, max_w, nullptr, dsc->flag);
        // A line of length 0 would never advance start, so the loop stops.
        if (len == 0) break;
        if (y > clip.y2) break;
        // Lines above the clip are not drawn but still have to be measured, since each line's
        // start depends on the one before.
        if (y + font->line_height >= clip.y1) {
            int32_t x = coords->x1 + dsc->ofs_x;
            if (dsc->align == LV_TEXT_ALIGN_CENTER || dsc->align == LV_TEXT_ALIGN_RIGHT) {
                lv_coord_t lw = lv_txt_get_width(&txt[start], len, font, dsc->letter_space, dsc->flag);
                // In a 100 pixel area, a line of 60 starts at 20 when centred and at 40 when
                // right-aligned. Other alignments start at the left.
                x += dsc->align == LV_TEXT_ALIGN_CENTER ? (w - lw) / 2 : w - lw;
            }
            uint32_t i = start;
            uint32_t end = start + len;
            while (i < end) {
                uint32_t letter = _lv_txt_encoded_next(txt, &i);
                if (letter == '\n' || letter == '\r') continue;
                // A copy of the index lets the following letter be read without consuming it; the
                // last letter of a line sees 0.
                uint32_t j = i;
                uint32_t next = i < end ? _lv_txt_encoded_next(txt, &j) : 0;
                // Everything further along the line is beyond the right edge too.
                if (x > clip.x2) break;
                lv_coord_t adv = (lv_coord_t)lv_font_get_glyph_width(font, letter, next);
                // The 8 spare pixels keep glyphs whose drawn box reaches beyond their advance
                // width; draw_glyph then clips exactly.
                if (x + adv + 8 >= clip.x1)
                    draw_glyph(draw_ctx, dsc, font, (lv_coord_t)x, (lv_coord_t)y, letter, next, &clip, dsc->color);
                x += adv + dsc->letter_space;
            }
        }
        y += line_h;
        start += len;
    }
}

// ---- Masks -----------------------------------------------------------------

void _lv_draw_mask_corner_push(lv_draw_ctx_t *draw_ctx, const lv_area_t *area, lv_coord_t radius, const void *owner)
{
    CornerMask m;
    m.owner = owner;
    m.area = *area;
    m.radius = clamp_r(area, radius);
    lv_area_t clip;
    bool clip_ok = clip_of(draw_ctx, &clip);
    lv_coord_t r = m.radius;
    lv_area_t z[4] = {
        {area->x1, area->y1, (lv_coord_t)(area->x1 + r - 1), (lv_coord_t)(area->y1 + r - 1)},
        {(lv_coord_t)(area->x2 - r + 1), area->y1, area->x2, (lv_coord_t)(area->y1 + r - 1)},
        {area->x1, (lv_coord_t)(area->y2 - r + 1), (lv_coord_t)(area->x1 + r - 1), area->y2},
        {(lv_coord_t)(area->x2 - r + 1), (lv_coord_t)(area->y2 - r + 1), area->x2, area->y2},
    };
    for (int k = 0; k < 4; k++) {
        // Corners outside the clip save nothing. A shape without a radius has no zones but is
        // still pushed, so that its pop finds an entry.
        m.zone_ok[k] = clip_ok && r > 0 && _lv_area_intersect(&m.zones[k], &z[k], &clip);
        if (!m.zone_ok[k]) continue;
        for (lv_coord_t y = m.zones[k].y1; y <= m.zones[k].y2; y++) {
            uint16_t *p = px_ptr(draw_ctx, m.zones[k].x1, y);
            m.saved.insert(m.saved.end(), p, p + lv_area_get_width(&m.zones[k]));
        }
    }
    masks.push_back(std::move(m));
}

void _lv_draw_mask_corner_pop(lv_draw_ctx_t *draw_ctx, const void *owner)
{
    int32_t at = -1;
    // The newest match wins, so the same owner may be pushed more than once.
    for (int32_t i = (int32_t)masks.size() - 1; i >= 0; i--)
        if (masks[i].owner == owner) {
            at = i;
            break;
        }
    // A pop without a matching push changes nothing.
    if (at < 0) return;
    CornerMask &m = masks[at];
    size_t si = 0;
    for (int k = 0; k < 4; k++) {
        if (!m.zone_ok[k]) continue;
        for (lv_coord_t y = m.zones[k].y1; y <= m.zones[k].y2; y++) {
            uint16_t *p = px_ptr(draw_ctx, m.zones[k].x1, y);
            // si advances in the loop header, so it stays in step with the saved pixels even when
            // a pixel is skipped.
            for (lv_coord_t x = m.zones[k].x1; x <= m.zones[k].x2; x++, p++, si++) {
                uint32_t cov = corner_coverage(m, x, y);
                if (cov >= 255) continue;
                // Inside the shape keeps what was drawn, outside gets back what was there.
                uint16_t drawn = *p;
                *p = m.saved[si];
                blend_px(p, drawn, cov);
            }
        }
    }
    // Masks pushed after this one and still open are removed as well, without putting their pixels
    // back.
    masks.erase(masks.begin() + at, masks.end());
}

// Tells whether a mask could affect area a: true as soon as a is not wholly inside one of the
// rounded shapes. A null area asks whether any mask is active at all.
bool lv_draw_mask_is_any(const lv_area_t *a)
{
    if (masks.empty()) return false;
    if (!a) return true;
    for (const CornerMask &m : masks)
        if (!_lv_area_is_in(a, &m.area, m.radius)) return true;
    return false;
}

uint8_t lv_draw_mask_get_cnt(void) { return (uint8_t)masks.size(); }
