// Dynamics drawing: curves, grids, the page graph and its handles, previews.
#include "screens/processing/dyn_curve.h"

#include <math.h>

#include <initializer_list>

#include "model/model.h"
#include "model/param.h"
#include "screens/processing/dyn_meter.h"
#include "screens/processing/eq_curve.h"
#include "ui/ui_font.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

// These are curve colours before theming, and the drawing code passes them through palette_remap.
// CURVE_OFF serves both gate and compressor while their mode word is 0.
const ColorRgb COMP_ON = 0xF2B53A;
const ColorRgb GATE_ON = 0x3DBE6B;
const ColorRgb CURVE_OFF = 0x7A8088;

// NULL selects LVGL's default display, so design coordinates scale to whatever resolution it
// currently has.
int hor_res(void) { return lv_disp_get_hor_res(NULL); }
int ver_res(void) { return lv_disp_get_ver_res(NULL); }

// Design x / y of ctx to absolute pixels.
int ax(const DirectDrawCtx *c, int x) { return c->obj_x + design_x_for(x, hor_res()) - design_x_for(c->x0, hor_res()); }
// Point and object origin are scaled separately and then subtracted, so a point rounds as it would
// on the full screen and lands relative to where the object really is.
int ay(const DirectDrawCtx *c, int y) { return c->obj_y + design_y_for(y, ver_res()) - design_y_for(c->y0, ver_res()); }

// An explicit colour for the drawing helpers, themed.
uint32_t draw_rgb(ColorRgb c) { return palette_remap(c) | UI_DRAW_COLOR_RAW; }

// Runs on LV_EVENT_DELETE and clears each stored pointer to the dying object, so later refreshes
// and parameter callbacks find null instead of freed memory. A new pointer field in dyn_state that
// is filled through keep() must be added to this list.
void forget_cb(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    void **slots[] = {&dyn_state.graph,       &dyn_state.handles[0],  &dyn_state.handles[1],
                      &dyn_state.previews[0], &dyn_state.previews[1], &dyn_state.bus_preview,
                      &dyn_state.attached[0], &dyn_state.attached[1]};
    for (void **s : slots)
        if (*s == obj) *s = nullptr;
    // An input preview is registered here as well as in dyn_state.previews, so both places have to
    // forget it.
    for (lv_obj_t *&o : processing_graph_objects)
        if (o == obj) o = nullptr;
}

// The callback is not told which slot it belongs to; it searches by object. If the slot has since
// been given to a newer object, deleting the old one therefore leaves the newer pointer alone.
void keep(void **slot, lv_obj_t *obj)
{
    *slot = obj;
    lv_obj_add_event_cb(obj, forget_cb, LV_EVENT_DELETE, nullptr);
}

// A null slot means the object was not created or is already deleted, and is skipped.
void invalidate(void *obj)
{
    if (obj) lv_obj_invalidate((lv_obj_t *)obj);
}

lv_obj_t *plain_object(lv_obj_t *parent, int x, int y, int w, int h)
{
    // Width and height are differences of scaled edges rather than scaled lengths, so the right
    // and bottom edges fall exactly where a neighbour starting at x + w or y + h begins.
    lv_obj_t *o = ui_make_box(parent, design_x(x), design_y(y), design_x(x + w) - design_x(x),
                              design_y(y + h) - design_y(y));
    lv_obj_set_style_bg_opa(o, LV_OPA_TRANSP, 0);
    lv_obj_set_style_border_width(o, 0, 0);
    lv_obj_set_style_pad_all(o, 0, 0);
    return o;
}

}  // namespace

/* ---- curves -------------------------------------------------------------- */

void dyn_comp_curve_draw(DirectDrawCtx *ctx, int x, int y, int size, uint32_t on, int range)
{
    DynComp c;
    dyn_comp_from_words(param_get(dyn_comp_threshold_id()), param_get(dyn_comp_ratio_id()),
                        param_get(dyn_comp_gain_id()), &c);
    // The top of both axes in dB: range 80 gives 0 dB, range 100 gives +20 dB. The bottom is -80
    // dB either way.
    float top = (float)(range - 80);
    // Maps -80 dB to x and the top level to x + size. With size 302 and range 80, -20 dB gives 60
    // * 302 / 80 = 226.5, rounded to x + 227.
    auto px = [&](float t) { return (int)((float)x + (t + 80.0f) * (float)size / (float)range + 0.5f); };
    // Levels above the top are held at the upper edge and levels below -80 dB at the lower edge,
    // so the curve stays in its frame.
    auto py = [&](float o) {
        int v = (int)((float)y + (top - fminf(top, o)) * (float)size / (float)range + 0.5f);
        return v > y + size ? y + size : v;
    };
    // The curve is straight between breakpoints, so evaluating it there is enough. These arrays
    // hold four points, which is the most dyn_comp_breakpoints may return.
    float inputs[4];
    int n = dyn_comp_breakpoints(&c, range, inputs);
    int pxs[4], pys[4], k = 0;
    for (int i = 0; i < n; i++) {
        int X = px(inputs[i]);
        // Points that round to the same column as the previous one are dropped, which keeps pxs
        // strictly rising and the segment widths above zero.
        if (k > 0 && X <= pxs[k - 1]) continue;
        pxs[k] = X;
        pys[k] = py(dyn_comp_eval(&c, inputs[i]));
        k++;
    }
    if (k == 0) return;
    ColorRgb col = on == DYN_COLOR_ON ? COMP_ON : CURVE_OFF;
    ColorRgb themed = palette_remap(col);
    // The span settings are globals shared with other drawing, so they are set for the translucent
    // fill and put back to 255 and no column right after it. A return added in between would leave
    // later fills translucent.
    ui_span_opa = 52;
    ui_span_last_x = UI_SPAN_NO_COLUMN;
    int seg = 0;
    // Columns rise steadily, so seg only moves forward and the segment for each column is found
    // without a new search. It stops at the last segment.
    for (int j = x + 1; j <= x + size; j++) {
        while (seg + 1 < k - 1 && j > pxs[seg + 1]) seg++;
        float yv, s = 0.0f;
        if (k == 1) {
            yv = (float)pys[0];
        } else {
            // Clamping t makes columns left of the first breakpoint or right of the last one take
            // that point's height instead of extending the slope.
            int x0 = pxs[seg], x1 = pxs[seg + 1];
            float t = x1 > x0 ? (float)(j - x0) / (float)(x1 - x0) : 0.0f;
            if (t < 0.0f) t = 0.0f;
            if (t > 1.0f) t = 1.0f;
            yv = (float)pys[seg] + t * (float)(pys[seg + 1] - pys[seg]);
            s = x1 > x0 ? fabsf((float)(pys[seg + 1] - pys[seg]) / (float)(x1 - x0)) : 0.0f;
        }
        // Raises the start of the fill on steep parts so that it meets the line. At yv 300 on the
        // range 80 graph, slope 1 lifts by 0.8 and starts at row 300, while slope 1.5 or more
        // lifts by 1.175 and starts at row 299.
        float lift = range == 80 ? fminf(1.5f, s) * 0.75f + 0.05f : 0.3f;
        int from = (int)floorf(yv - lift) + 1;
        if (from <= y + size - 1) draw_column_span(ctx, j, from, y + size - 1, themed);
    }
    ui_span_opa = 255;
    ui_span_last_x = UI_SPAN_NO_COLUMN;
    uint32_t line = draw_rgb(col);
    // A single remaining point has no segment to draw, so the curve becomes a level line across
    // the whole frame.
    if (k == 1) {
        aa_line_draw_design(ctx, (float)x, (float)pys[0], (float)(x + size), (float)pys[0], line, range == 80 ? 2.0f : 1.0f);
        return;
    }
    for (int i = 0; i + 1 < k; i++) {
        int y0 = pys[i] > y + size ? y + size : pys[i];
        int y1 = pys[i + 1] > y + size ? y + size : pys[i + 1];
        aa_line_draw_design(ctx, (float)pxs[i], (float)y0, (float)pxs[i + 1], (float)y1, line, 2.0f);
    }
}

void dyn_gate_curve_draw(DirectDrawCtx *ctx, int x, int y, int size, int range, bool on)
{
    // The word counts dB below 0 and is capped at 80, the left edge. A word of 30 with size 310
    // and range 80 gives 310 * 50 / 80 = 193.75, so the threshold stands at x + 194.
    uint16_t g = param_get(dyn_gate_threshold_id());
    int gv = g > 80 ? 80 : g;
    int xt = x + (int)lroundf((float)size * (float)(80 - gv) / (float)range);
    ColorRgb col = on ? GATE_ON : CURVE_OFF;
    ColorRgb themed = palette_remap(col);
    ui_span_opa = 52;
    ui_span_last_x = UI_SPAN_NO_COLUMN;
    // Above the threshold output equals input, so the fill's top climbs one row per column. With
    // word 0 and range 80 the threshold is at the right edge and nothing is filled.
    for (int i = xt; i <= x + size - 1; i++) draw_column_span(ctx, i, y + size - (i - x), y + size, themed);
    ui_span_opa = 255;
    ui_span_last_x = UI_SPAN_NO_COLUMN;
    // The height of the diagonal at the threshold: the outline rises vertically from the floor to
    // this point, then follows the diagonal to the top right corner.
    int yd = y + size - (xt - x);
    uint32_t line = draw_rgb(col);
    aa_line_draw_design(ctx, (float)xt, (float)(y + size), (float)xt, (float)yd, line, 2.0f);
    aa_line_draw_design(ctx, (float)xt, (float)yd, (float)(x + size), (float)y, line, 2.0f);
}

void dyn_gate_preview_draw(DirectDrawCtx *ctx, int x, int y, int size, int range)
{
    dyn_gate_curve_draw(ctx, x, y, size, range, true);
}

// Works in absolute pixels, column by column, and evaluates the curve only for columns inside the
// clip area plus one to their left.
void dynamics_curve_draw(lv_draw_ctx_t *dc, const lv_area_t *area, float (*curve)(float), ColorRgb color)
{
    if (!dc || !dc->clip_area) return;
    int w = lv_area_get_width(area), h = lv_area_get_height(area);
    // The scales divide by w - 1 and h - 1, so an area one pixel wide or high cannot be drawn.
    if (w < 2 || h < 2) return;
    int yb = area->y2;
    // The reference line for output equal to input. It ends at 0.8 of each side because 0 dB lies
    // 80 dB up an axis of 100 dB.
    aa_line_draw(dc, (float)area->x1, (float)yb, (float)area->x1 + 0.8f * (float)(w - 1),
                 (float)yb - 0.8f * (float)(h - 1), 0x39E8, 1.0f, 255);
    uint16_t c = rgb565(palette_remap(color));
    int from = area->x1 > dc->clip_area->x1 ? area->x1 : dc->clip_area->x1;
    int to = area->x2 < dc->clip_area->x2 ? area->x2 : dc->clip_area->x2;
    float prev = -1.0f;
    // Starts one column early just to obtain prev, so a partial redraw joins the part already on
    // screen. At the area's own left edge there is no such column and prev is still -1.
    for (int px = from - 1; px <= to; px++) {
        if (px < area->x1) continue;
        int i = px - area->x1;
        // The first column is -80 dB and the last +20 dB; in an area 101 pixels wide each column
        // is 1 dB.
        float xdb = (float)i * 100.0f / (float)(w - 1) - 80.0f;
        float o = curve(xdb);
        if (o < -80.0f) o = -80.0f;
        if (o > 20.0f) o = 20.0f;
        float y = (float)lroundf((float)yb - (o + 80.0f) * (float)(h - 1) / 100.0f);
        if (px >= from) {
            if ((int)y < yb) px_vline(dc, px, (int)y, yb, c, 46);
            aa_vspan_draw(dc, px, prev, y, area->y1, area->y2, c);
        }
        prev = y;
    }
}

/* ---- grids --------------------------------------------------------------- */

void dyn_grid_draw(DirectDrawCtx *ctx, int x, int y, int size, int divisions, bool centred)
{
    if (divisions < 1) return;
    for (int k = 0; k <= divisions; k++) {
        // Centred rounds to the nearest pixel, the other form rounds down. For size 303 and 4
        // divisions the first inner line is at 75.5, which gives 76 centred and 75 otherwise.
        int off = centred ? (divisions + 2 * k * (size - 1)) / (2 * divisions) : k * (size - 1) / divisions;
        uint16_t c = (k == 0 || k == divisions) ? 0x2986 : 0x1904;
        px_vline(ctx->draw_ctx, ax(ctx, x + off), ay(ctx, y), ay(ctx, y + size - 1), c, 255);
        px_hline(ctx->draw_ctx, ax(ctx, x), ax(ctx, x + size - 1), ay(ctx, y + off), c, 255);
    }
}

// Draws inner lines only: 5 columns give 4 lines, and a count of 1 or less gives none, so the
// division never sees zero.
void dyn_grid_lines(lv_draw_ctx_t *dc, const lv_area_t *area, int columns, int rows)
{
    int w = lv_area_get_width(area), h = lv_area_get_height(area);
    for (int i = 1; i < columns; i++) px_vline(dc, area->x1 + w * i / columns, area->y1, area->y2, 0x2146, 255);
    for (int i = 1; i < rows; i++) px_hline(dc, area->x1, area->x2, area->y1 + h * i / rows, 0x2146, 255);
}

/* ---- the page graph ------------------------------------------------------ */

namespace {

// Any page type other than 1 is treated as the compressor here.
uint16_t page_mode_id(void) { return dyn_state.page_type == 1 ? dyn_gate_mode_id() : dyn_comp_mode_id(); }

}  // namespace

void dyn_graph_draw_cb(lv_event_t *e)
{
    bool gate = dyn_state.page_type == 1;
    DirectDrawCtx ctx;
    // This design origin has to match the object's real position, and dyn_graph_refresh uses the
    // same 412 and 414 to turn a design x into a pixel; change them together.
    custom_draw_begin(&ctx, e, DYN_X0 + (gate ? 412 : 414), 197);
    if (!ctx.draw_ctx) return;
    bool on = param_get(page_mode_id()) != 0;
    if (gate) {
        // The grid is given one more than the curve's size because its last line sits at size - 1.
        // Both then end at the same pixel, x + 310.
        dyn_grid_draw(&ctx, DYN_X0 + 466, 222, 311, 8, false);
        dyn_gate_curve_draw(&ctx, DYN_X0 + 466, 222, 310, 80, on);
        return;
    }
    dyn_grid_draw(&ctx, DYN_X0 + 456, 219, 303, 4, true);
    dyn_comp_curve_draw(&ctx, DYN_X0 + 456, 219, 302, on ? DYN_COLOR_ON : 0, 80);
    // A negative position means there is no ceiling to mark.
    int my = dyn_limiter_marker_y();
    if (my < 0) return;
    // Dashes of 8 with gaps of 4, the last one cut at the frame. The width of 302 leaves a final
    // dash of 2, from 756 to 758.
    for (int d = DYN_X0 + 456; d < DYN_X0 + 758; d += 12) {
        int end = d + 8 > DYN_X0 + 758 ? DYN_X0 + 758 : d + 8;
        aa_line_draw_design(&ctx, (float)d, (float)my, (float)end, (float)my, 0, 2.0f);
    }
}

void dyn_graph_set_object(lv_obj_t *obj)
{
    if (obj) keep(&dyn_state.graph, obj);
}

lv_obj_t *dyn_handle_create(lv_obj_t *parent, const char *letter, int index)
{
    if (index < 0 || index > 1) return nullptr;
    lv_obj_t *h = ui_make_box(parent, 0, 0, design_x(29), design_y(29));
    lv_obj_add_flag(h, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_bg_color(h, ui_c565(0x10A2), 0);
    lv_obj_set_style_bg_opa(h, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(h, LV_RADIUS_CIRCLE, 0);
    lv_obj_set_style_border_width(h, 2, 0);
    lv_obj_set_style_border_color(h, ui_c565(0xF7BF), 0);
    lv_obj_t *l = ui_make_plain_label(h, letter, font_for_size(3), 0xFFFFFF);
    lv_obj_center(l);
    keep(&dyn_state.handles[index], h);
    return h;
}

void dyn_handle_place(int index, int x, int y)
{
    if (index < 0 || index > 1) return;
    // The centre is stored even when no handle object exists. The object itself is placed 14 to
    // the left and above, half of its 29 pixel design size.
    dyn_state.handle_x[index] = (int16_t)x;
    dyn_state.handle_y[index] = (int16_t)y;
    if (dyn_state.handles[index])
        lv_obj_set_pos((lv_obj_t *)dyn_state.handles[index], design_x(x - 14), design_y(y - 14));
}

// Moves the handles and then redraws as little of the graph as dyn_invalidate_from allows, judged
// by the T handle's x and a signature of the other inputs.
void dyn_graph_refresh(void)
{
    if (dyn_state.page_type != 1 && dyn_state.page_type != 2) return;
    uint16_t mode = param_get(page_mode_id());
    int tx, ty;
    uint32_t sig;
    if (dyn_state.page_type == 1) {
        dyn_gate_handle_pos(param_get(dyn_gate_threshold_id()), &tx, &ty);
        dyn_handle_place(0, tx, ty);
        // The gate signature holds only the mode, since a threshold change already shows in tx.
        sig = dyn_gate_signature(mode);
    } else {
        uint16_t t = param_get(dyn_comp_threshold_id()), g = param_get(dyn_comp_gain_id());
        DynComp c;
        dyn_comp_from_words(t, param_get(dyn_comp_ratio_id()), g, &c);
        int rx, ry;
        dyn_comp_handle_pos(&c, &tx, &ty, &rx, &ry);
        dyn_handle_place(0, tx, ty);
        dyn_handle_place(1, rx, ry);
        sig = dyn_comp_signature(g, mode, t, dyn_limiter_marker_y());
    }
    for (void *h : dyn_state.handles)
        if (h) lv_obj_set_style_border_color((lv_obj_t *)h, ui_c565(mode ? 0xF7BF : 0x7C11), 0);
    // The comparison needs the values of the previous refresh, so they are overwritten only
    // afterwards. They are stored even when no graph exists.
    int from = dyn_invalidate_from(dyn_state.last_tx, dyn_state.signature, tx, sig);
    dyn_state.last_tx = (int16_t)tx;
    dyn_state.signature = sig;
    lv_obj_t *graph = (lv_obj_t *)dyn_state.graph;
    if (!graph) return;
    // A negative result asks for the whole graph; otherwise it is the design x from which
    // everything to the right is redrawn.
    if (from < 0) {
        lv_obj_invalidate(graph);
        return;
    }
    int origin = DYN_X0 + (dyn_state.page_type == 1 ? 412 : 414);
    lv_area_t a = graph->coords;
    a.x1 = (lv_coord_t)(graph->coords.x1 + design_x(from) - design_x(origin));
    // Keeps the strip inside the object when the start lies left of it.
    if (a.x1 < graph->coords.x1) a.x1 = graph->coords.x1;
    lv_obj_invalidate_area(graph, &a);
}

/* ---- previews ------------------------------------------------------------ */

namespace {

// Input previews: which 0 gate at (5, 389), 1 compressor at (5, 551).
void input_preview_draw_cb(lv_event_t *e)
{
    int which = (int)(intptr_t)lv_event_get_user_data(e);
    DirectDrawCtx ctx;
    custom_draw_begin(&ctx, e, 5, which ? 551 : 389);
    if (!ctx.draw_ctx) return;
    if (which == 0) {
        dyn_grid_draw(&ctx, 29, 391, 131, 8, false);
        // The range of 100 puts +20 dB at the top, unlike the page graph, which ends at 0 dB.
        dyn_gate_preview_draw(&ctx, 29, 391, 130, 100);
    } else {
        dyn_grid_draw(&ctx, 29, 553, 131, 5, false);
        // Input previews are coloured whatever the mode word says; the bus preview below turns
        // grey when its mode is 0.
        dyn_comp_curve_draw(&ctx, 29, 553, 130, DYN_COLOR_ON, 100);
    }
}

void bus_preview_draw_cb(lv_event_t *e)
{
    DirectDrawCtx ctx;
    // The origin stays at 349 even if the object was created with a y_offset: drawing is relative
    // to the object's real position, so the content moves with it.
    custom_draw_begin(&ctx, e, 5, 349);
    if (!ctx.draw_ctx) return;
    dyn_grid_draw(&ctx, 49, 351, 91, 5, false);
    bool on = param_get(dyn_comp_mode_id()) != 0;
    dyn_comp_curve_draw(&ctx, 49, 351, 90, on ? DYN_COLOR_ON : 0, 100);
}

void attached_draw_cb(lv_event_t *e)
{
    int which = (int)(intptr_t)lv_event_get_user_data(e);
    lv_obj_t *obj = lv_event_get_target(e);
    lv_draw_ctx_t *dc = lv_event_get_draw_ctx(e);
    if (!dc) return;
    // Five divisions of the 100 dB axes put a line every 20 dB.
    dyn_grid_lines(dc, &obj->coords, 5, 5);
    if (which == 0)
        dynamics_curve_draw(dc, &obj->coords, dyn_gate_curve, GATE_ON);
    else
        dynamics_curve_draw(dc, &obj->coords, dyn_comp_curve, COMP_ON);
}

// Addresses are worked out from dyn_state.row at the time of the call, so the row must be set
// first; a later row change does not move these subscriptions.
void subscribe_gate(ParamChangeFn cb)
{
    int row = dyn_state.row;
    uint16_t base = chan_block_base(row);
    param_subscribe((uint16_t)(base + CH_GATE_ON), cb, nullptr);
    for (int w : {CH_GATE_THRESHOLD, CH_GATE_ATTACK, CH_GATE_DECAY, CH_GATE_HOLD})
        param_subscribe((uint16_t)(base + w), cb, nullptr);
}

// The compressor's five knob words and its mode word.
void subscribe_comp(ParamChangeFn cb)
{
    param_subscribe(dyn_comp_mode_id(), cb, nullptr);
    // The offsets resolve through the current bus base and row, so both must be set before this is
    // called.
    for (int ofs : {-7, -9, -12, -11, -10})
        param_subscribe(dyn_param_addr(ofs, true, false, dyn_state.bus_base, dyn_state.row), cb, nullptr);
}

void attached_invalidate_cb(uint16_t, uint16_t, void *)
{
    invalidate(dyn_state.attached[0]);
    invalidate(dyn_state.attached[1]);
}

void bus_preview_invalidate_cb(uint16_t, uint16_t, void *) { invalidate(dyn_state.bus_preview); }

}  // namespace

void dyn_previews_invalidate_cb(uint16_t, uint16_t, void *)
{
    invalidate(dyn_state.previews[0]);
    invalidate(dyn_state.previews[1]);
}

lv_obj_t *dyn_preview_create(lv_obj_t *parent, int which)
{
    // Any nonzero value means the compressor, which keeps the array index within 0 and 1.
    which = which ? 1 : 0;
    // 178 wide: the width of the section it fills, so its grid is not cut.
    lv_obj_t *o = plain_object(parent, 5, which ? 551 : 389, 178, 134);
    lv_obj_add_event_cb(o, input_preview_draw_cb, LV_EVENT_DRAW_MAIN, (void *)(intptr_t)which);
    keep(&dyn_state.previews[which], o);
    processing_graph_object_set(which, o);
    if (which == 0)
        subscribe_gate(dyn_previews_invalidate_cb);
    else
        subscribe_comp(dyn_previews_invalidate_cb);
    return o;
}

lv_obj_t *dyn_preview_create_bus(lv_obj_t *parent, uint16_t bus_base, int32_t y_offset)
{
    // Must come before subscribe_comp, which takes its addresses from the bus base.
    dyn_state_set_bus(bus_base);
    lv_obj_t *o = plain_object(parent, 5, 349 + y_offset, 178, 94);
    lv_obj_add_event_cb(o, bus_preview_draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    keep(&dyn_state.bus_preview, o);
    subscribe_comp(bus_preview_invalidate_cb);
    return o;
}

void dyn_previews_attach(lv_obj_t *gate, lv_obj_t *comp, int row)
{
    // Sets the row before the subscriptions below read it.
    dyn_state_reset(row);
    lv_obj_t *objs[2] = {gate, comp};
    for (int i = 0; i < 2; i++) {
        if (!objs[i]) continue;
        lv_obj_add_event_cb(objs[i], attached_draw_cb, LV_EVENT_DRAW_MAIN, (void *)(intptr_t)i);
        keep(&dyn_state.attached[i], objs[i]);
    }
    // Both subscriptions are made even if one object is null, because the callback skips empty
    // slots.
    subscribe_gate(attached_invalidate_cb);
    subscribe_comp(attached_invalidate_cb);
}

void dyn_preview_attach_bus(lv_obj_t *obj, uint16_t bus_base)
{
    dyn_state_reset(dyn_state.row);
    dyn_state_set_bus(bus_base);
    // With no object the row and bus are still set, but nothing is drawn or subscribed.
    if (!obj) return;
    // The user data 1 selects the compressor curve in attached_draw_cb and matches the slot used
    // below.
    lv_obj_add_event_cb(obj, attached_draw_cb, LV_EVENT_DRAW_MAIN, (void *)(intptr_t)1);
    keep(&dyn_state.attached[1], obj);
    subscribe_comp(attached_invalidate_cb);
}
