// Level meters, the bridge, meter polls and the dynamics columns.
#include "ui/level_meter.h"

#include <math.h>

#include "model/hooks.h"
#include "model/model.h"
#include "ui/ui_design.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"
#include "ui/ui_palette.h"

namespace {

// Shows signal levels in two ways, each driven by its own timer. A level meter is a set of
// objects, a fixed gradient under a cover that is resized to reveal it, and its heap record lives
// as long as the cover. A dynamics column is a static slot whose draw callback reads the levels,
// advances the ballistics and paints the bar; its timer only invalidates it. Registered level
// meters move once level_meters_start has run, whereas creating a column starts the column timer
// itself. The poll functions share one poll record and are reached through hooks.
LevelMeter *registry[METER_REGISTRY_MAX];
int registry_count;
lv_timer_t *meter_timer;
MeterPoll poll;

// Even slots use level and odd slots use gr. obj also tells a draw callback whether the slot is
// still its own.
struct DynColumn {
    lv_obj_t *obj;  // none = empty slot
    DynLevelColumn level;
    DynGrColumn gr;
};
DynColumn dyn_cols[DYN_COLUMNS];
lv_timer_t *dyn_timer;
ParamSubHandle dyn_subs[2];

// Stores the raw word without conversion or palette remap, so it relies on a 16-bit lv_color_t.
lv_color_t c565(uint16_t v)
{
    lv_color_t c;
    c.full = v;
    return c;
}

lv_obj_t *solid(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, lv_color_t c)
{
    lv_obj_t *b = ui_make_box(parent, x, y, w, h);
    lv_obj_set_style_bg_color(b, c, 0);
    lv_obj_set_style_bg_opa(b, LV_OPA_COVER, 0);
    return b;
}

void meter_timer_cb(lv_timer_t *)
{
    for (int i = 0; i < registry_count; i++) level_meter_update(registry[i]);
}

void registry_remove(LevelMeter *m)
{
    for (int i = 0; i < registry_count; i++)
        if (registry[i] == m) {
            // The last entry fills the gap, so the order is not kept. A meter that found the
            // registry full is not in it, and the loop then changes nothing.
            registry[i] = registry[--registry_count];
            registry[registry_count] = nullptr;
            return;
        }
}

/* dynamics columns */

void dyn_meter_timer_cb(lv_timer_t *)
{
    // The ballistics advance in the draw callback that this triggers, not here.
    for (DynColumn &c : dyn_cols)
        if (c.obj) lv_obj_invalidate(c.obj);
}

int live_columns()
{
    int n = 0;
    for (DynColumn &c : dyn_cols) n += c.obj != nullptr;
    return n;
}

// Each column empties its own slot; the shared timer goes with the last.
void dyn_column_delete_cb(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    // If a newer column took the slot before the old object was deleted, obj no longer matches and
    // the new column stays, along with the timer and subscriptions.
    for (DynColumn &c : dyn_cols)
        if (c.obj == obj) c.obj = nullptr;
    if (live_columns() == 0) {
        if (dyn_timer) lv_timer_del(dyn_timer);
        dyn_timer = nullptr;
        for (ParamSubHandle &h : dyn_subs) {
            param_unsubscribe(h);
            h = 0;
        }
    }
}

int dyn_meter_level(int group)
{
    const ModelDescriptor *m = model_desc;
    int ch = hooks.dyn_editor_channel();
    if (ch < 0) return METER_SILENCE_DB;
    uint16_t word;
    // Two channels share a word, the even one in the low byte and the odd one in the high byte.
    // Channel 5 therefore reads the word at offset 2 of its group, high byte.
    if (m->meter_first_id) {
        word = (uint16_t)(m->meter_first_id + ch / 2 + group * meter_group_stride());
    } else if (m->channel_meter_count > 2 && group < m->channel_meter_count) {
        word = (uint16_t)(m->channel_meter_ids[group] + ch / 2);
    } else {
        return METER_SILENCE_DB;
    }
    uint16_t v = param_get(word);
    // The byte is signed dB: 0xEC reads as -20.
    return (int)(int8_t)((ch & 1) ? (v >> 8) : (v & 0xFF));
}

ColorRgb blend(ColorRgb c0, ColorRgb c1, int r, int first, int rows)
{
    ColorRgb out = 0;
    for (int sh = 0; sh <= 16; sh += 8) {
        // Each colour byte is interpolated separately. The first row is exactly c0 and the last
        // stops one step short of c1, which the next band starts with. At r = 221 in the 12-row
        // band from 215, green goes from 0x14 to 20 + 69 * 6 / 12 = 54.
        int a = (c0 >> sh) & 0xFF, b = (c1 >> sh) & 0xFF;
        out |= (ColorRgb)((a + (b - a) * (r - first) / rows) & 0xFF) << sh;
    }
    return out;
}

ColorRgb stripe_color(int r)
{
    // r is a design row, 197 at the top and 545 at the bottom. When moving a limit, change the
    // blend's first row and row count with it: 215 to 226 is 12 rows.
    if (r <= 214) return 0xD51410;
    if (r <= 226) return blend(0xD51410, 0xCD5908, r, 215, 12);
    if (r <= 239) return blend(0xCD5908, 0xBDA500, r, 227, 13);
    if (r <= 331) return 0xBDA500;
    if (r <= 353) return blend(0xBDA500, 0x008131, r, 332, 22);
    return 0x008131;
}

ColorRgb darken(ColorRgb c)
{
    // Keeps 28 percent of each byte, rounded down: 0xD5 becomes 0x3B.
    return (((c >> 16) & 0xFF) * 28 / 100) << 16 | (((c >> 8) & 0xFF) * 28 / 100) << 8 | ((c & 0xFF) * 28 / 100);
}

void dyn_meter_column_draw_cb(lv_event_t *e)
{
    int column = (int)(intptr_t)lv_event_get_user_data(e);
    DynColumn &c = dyn_cols[column & 3];
    lv_obj_t *obj = lv_event_get_target(e);
    // An object whose slot was given to a newer column draws nothing, so the two never advance the
    // same ballistics.
    if (c.obj != obj) return;
    lv_draw_ctx_t *ctx = lv_event_get_draw_ctx(e);
    lv_area_t a;
    lv_obj_get_coords(obj, &a);
    uint32_t now = lv_tick_get();
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    d.bg_opa = LV_OPA_COVER;

    if ((column & 1) == 0) {
        // Column 0 shows group 1, the words labelled IN in dyn_meters_build, and column 2 shows
        // group 2, labelled OUT.
        float h = dyn_level_height((float)dyn_meter_level(column == 0 ? 1 : 2));
        float shown = dyn_level_column_update(&c.level, h, now);
        if (shown < 1.0f) return;
        int32_t w = lv_area_get_width(&a);
        // Fills upward from row 545: a height of 100 paints rows 446 to 545.
        for (int r = 546 - (int)shown; r <= 545; r++) {
            // Each stripe ends one pixel above the next one's start, so scaling leaves no gaps.
            // When the scale puts two design rows on the same pixel, y1 falls above y0 and the
            // stripe is forced to one pixel.
            int32_t y0 = a.y1 + design_y(r - 197), y1 = a.y1 + design_y(r + 1 - 197) - 1;
            if (y1 < y0) y1 = y0;
            ColorRgb col = stripe_color(r);
            lv_area_t full = {a.x1, (lv_coord_t)y0, a.x2, (lv_coord_t)y1};
            d.bg_color = lv_color_hex(palette_remap(darken(col)));
            lv_draw_rect(ctx, &d, &full);
            // The full-width stripe is dark and the bright one is inset by a pixel, leaving a dark
            // edge on both sides.
            if (w > 2) {
                lv_area_t inner = {(lv_coord_t)(a.x1 + 1), (lv_coord_t)y0, (lv_coord_t)(a.x2 - 1), (lv_coord_t)y1};
                d.bg_color = lv_color_hex(palette_remap(col));
                lv_draw_rect(ctx, &d, &inner);
            }
        }
        return;
    }
    float db = hooks.dynamics_meter_gr_level(column) / 2.0f;
    // The hook counts in half dB, so 13 means 6.5, and a negative result selects this fallback.
    // Only column 1 with a bus base of 0 derives the reduction, from the gain parameter and the
    // group 1 and 2 levels; otherwise it is 0.
    if (db < 0.0f) {
        uint16_t bus_base = 0;
        int row = 0;
        hooks.dyn_editor_target(&bus_base, &row);
        db = 0.0f;
        if (column == 1 && bus_base == 0) {
            uint16_t gain = param_get(dyn_param_addr(CH_COMP_GAIN - model_desc->ch_proc, true, false, 0, row));
            db = dyn_gr_from_levels(gain, dyn_meter_level(1), dyn_meter_level(2));
        }
    }
    float shown = dyn_gr_column_update(&c.gr, dyn_gr_height(db), now);
    int32_t px = (int32_t)lroundf(shown);
    // Zero rows would put the bar's bottom above its top.
    if (px == 0) return;
    // Hangs from the top and grows downward with more reduction, opposite to the level stripes.
    lv_area_t bar = {a.x1, a.y1, a.x2, (lv_coord_t)(a.y1 + design_y(px) - 1)};
    d.bg_color = c565(0xFA27);
    d.radius = LV_RADIUS_CIRCLE;
    lv_draw_rect(ctx, &d, &bar);
}

}  // namespace

/* ---- level meters -------------------------------------------------------- */

LevelMeter *level_meter_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int32_t source)
{
    // The cover's DELETE event frees this record, so the pointer dies with the cover or any of its
    // ancestors.
    LevelMeter *m = (LevelMeter *)lv_mem_alloc(sizeof(LevelMeter));
    *m = LevelMeter{};
    m->height = h;
    m->source = source;
    meter_ballistics_init(&m->b);

    lv_obj_t *box = solid(parent, x, y, w, h, lv_color_hex(palette_remap(0x000000)));
    lv_obj_set_style_radius(box, LV_RADIUS_CIRCLE, 0);
    lv_obj_set_style_clip_corner(box, true, 0);
    if (h > 2) {
        // The gradient style blends two colours, so red to amber and amber to green take two boxes
        // that meet in amber at g. With h = 349, f is 47 and g is 134: the upper box stays red to
        // row 18, is amber from row 47, and the lower box turns green over its first 22 rows.
        int32_t f = h * 135 / 1000;
        int32_t g = h * 5 / 12 - 11;
        // Keeps the amber stop inside the upper box and both divisors, g and lh, at least 1. With
        // h = 24, f is 3 and g would be -1, so it becomes 4.
        if (g < f + 1) g = f + 1;
        if (g > h - 1) g = h - 1;
        lv_obj_t *up = solid(box, 0, 0, w, g, lv_color_hex(0xFF453A));
        lv_obj_set_style_bg_grad_color(up, lv_color_hex(0xF2B53A), 0);
        lv_obj_set_style_bg_grad_dir(up, LV_GRAD_DIR_VER, 0);
        lv_obj_set_style_bg_main_stop(up, (lv_coord_t)((h * 52 / 1000) * 255 / g), 0);
        lv_obj_set_style_bg_grad_stop(up, (lv_coord_t)(f * 255 / g), 0);
        int32_t lh = h - g;
        lv_obj_t *low = solid(box, 0, g, w, lh, lv_color_hex(0xF2B53A));
        lv_obj_set_style_bg_grad_color(low, lv_color_hex(0x3DBE6B), 0);
        lv_obj_set_style_bg_grad_dir(low, LV_GRAD_DIR_VER, 0);
        lv_obj_set_style_bg_main_stop(low, 0, 0);
        lv_obj_set_style_bg_grad_stop(low, (lv_coord_t)((lh < 22 ? lh : 22) * 255 / lh), 0);
    }
    // Hangs from the top at full height, which hides the whole gradient until the first update
    // shrinks it. The peak line is created later, so it draws above the cover.
    m->cover = solid(box, 0, 0, w, h, lv_color_hex(palette_remap(0x000000)));
    lv_obj_set_user_data(m->cover, m);
    lv_obj_add_event_cb(m->cover, level_meter_deleted_cb, LV_EVENT_DELETE, m);
    m->peak = solid(box, 0, h, w, 2, lv_color_hex(palette_remap(0xE0E0E0)));
    lv_obj_add_flag(m->peak, LV_OBJ_FLAG_HIDDEN);

    if (registry_count < METER_REGISTRY_MAX)
        registry[registry_count++] = m;
    else
        level_meter_update(m);  // drawn once, never again
    return m;
}

// Negative fields in the frame carry meaning: peak_y below 0 hides the peak line, and cover_h
// below 0 leaves the cover as it is. A peak_color of 0 keeps the line's colour.
void level_meter_update(LevelMeter *m)
{
    float level = (float)meter_source_read(m->source);
    MeterFrame f = meter_ballistics_update(&m->b, level, lv_tick_get(), m->height);
    if (f.peak_y >= 0) {
        lv_obj_set_y(m->peak, (lv_coord_t)f.peak_y);
        lv_obj_clear_flag(m->peak, LV_OBJ_FLAG_HIDDEN);
        if (f.peak_color)
            lv_obj_set_style_bg_color(m->peak, lv_color_hex(palette_remap(f.peak_color == 2 ? 0xFF3030 : 0xE0E0E0)),
                                      0);
    } else if (!lv_obj_has_flag(m->peak, LV_OBJ_FLAG_HIDDEN)) {
        lv_obj_add_flag(m->peak, LV_OBJ_FLAG_HIDDEN);
    }
    if (f.cover_h >= 0) lv_obj_set_height(m->cover, (lv_coord_t)f.cover_h);
}

void level_meter_deleted_cb(lv_event_t *e)
{
    LevelMeter *m = (LevelMeter *)lv_event_get_user_data(e);
    // Must come before the free, or the next timer tick would update a freed record.
    registry_remove(m);
    param_unsubscribe(m->sub);
    lv_mem_free(m);
}

int level_meter_count(void) { return registry_count; }

// Can be called again after adding meters: the timer is created once, and the direct call updates
// every registered meter without waiting for a tick.
void level_meters_start(void)
{
    if (!meter_timer) meter_timer = lv_timer_create(meter_timer_cb, METER_TIMER_MS, nullptr);
    meter_timer_cb(meter_timer);
}

LevelMeter *level_meter_with_scale(lv_obj_t *parent, int32_t x_off, int32_t y_off, int32_t dx, int32_t dy,
                                   int32_t dh, int32_t source, const char *caption)
{
    LevelMeter *m = level_meter_create(parent, design_x(dx) - x_off, design_y(dy) - y_off, design_x(12),
                                       design_y(dh), source);
    // The cover's parent is the meter's box. Both need the same colour, or the cover would stand
    // out against the box.
    lv_obj_set_style_bg_color(lv_obj_get_parent(m->cover), c565(0x10A2), 0);
    lv_obj_set_style_bg_color(m->cover, c565(0x10A2), 0);
    for (int i = 0; i < 12; i++)
        ui_make_label(parent, design_x(dx - 19) - x_off, design_y(dy + i * dh / 12) - y_off, design_x(17),
                      meter_scale_labels[i], 5, 0xC6C3C6, UI_ALIGN_RIGHT);
    if (caption)
        ui_make_label(parent, design_x(dx - 12) - x_off, design_y(dy + dh + 4) - y_off, design_x(36), caption, 1,
                      0xB3B9C0, UI_ALIGN_CENTER);
    return m;
}

lv_obj_t *meter_bridge_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h)
{
    const ModelDescriptor *md = model_desc;
    lv_obj_t *box = solid(parent, x, y, w, h, c565(0x1904));
    lv_obj_set_style_radius(box, 8, 0);
    bool variant = md->meter_bridge_variant != 0;
    int n = md->meter_label_count;
    for (int i = 0; i < n; i++) {
        int32_t cx = meter_bridge_column_x(i, x, w);
        // The variant lowers odd labels and the last one by 13 pixels, staggering the 40-pixel
        // texts; with five labels, 1, 3 and 4 go down.
        int32_t ly = y + ((variant && ((i & 1) || i == n - 1)) ? 13 : 0);
        lv_obj_t *l = ui_make_label(parent, cx - 14, ly, 40, md->meter_labels[i].label, 1, 0xFFFFFF,
                                    UI_ALIGN_CENTER);
        lv_obj_set_style_text_color(l, c565(0xB5D8), 0);
        // Labels and meters are children of parent, not of the returned box, so deleting the box
        // leaves them. Both layouts end 5 pixels above the bridge's lower edge.
        level_meter_create(parent, cx, y + (variant ? 30 : 18), 12, h - (variant ? 35 : 23), 1000 + i);
    }
    return box;
}

void meter_poll_request(const uint16_t *ids, int count, uint32_t now)
{
    // Also guards ids[0] below, which identifies the poll and is what a reply is matched with.
    if (count <= 0) return;
    if (!meter_poll_due(&poll, count, ids[0], hooks.window_is_visible(), now)) return;
    param_request(ids, count);
}

void meter_poll_reply_seen(uint16_t first_id) { meter_poll_reply(&poll, first_id); }

void meter_poll_forget(void) { poll = MeterPoll{}; }

void level_meters_install(void)
{
    hooks.meter_poll_request = meter_poll_request;
    hooks.meter_poll_answered = meter_poll_reply_seen;
    hooks.meter_poll_reset = meter_poll_forget;
}

/* ---- dynamics columns ---------------------------------------------------- */

lv_obj_t *dyn_meter_column_create(lv_obj_t *parent, int32_t x, int column)
{
    // Wraps rather than rejects: 5 becomes slot 1.
    column &= 3;
    lv_obj_t *outer = solid(parent, design_x(x), design_y(197), design_x(12), design_y(349), c565(0x10A2));
    lv_obj_set_style_radius(outer, LV_RADIUS_CIRCLE, 0);
    lv_obj_set_style_clip_corner(outer, true, 0);
    lv_obj_t *inner = ui_make_box(outer, 0, 0, design_x(12), design_y(349));
    lv_obj_add_event_cb(inner, dyn_meter_column_draw_cb, LV_EVENT_DRAW_MAIN, (void *)(intptr_t)column);
    lv_obj_add_event_cb(inner, dyn_column_delete_cb, LV_EVENT_DELETE, nullptr);
    // Overwriting the slot restarts the ballistics and disowns any earlier object there.
    dyn_cols[column] = DynColumn{inner, {}, {}};
    if (!dyn_timer) dyn_timer = lv_timer_create(dyn_meter_timer_cb, METER_TIMER_MS, nullptr);
    return inner;
}

lv_obj_t *dyn_gr_column_create(lv_obj_t *parent, int32_t x, int column, const char *caption)
{
    lv_obj_t *col = dyn_meter_column_create(parent, x, column);
    ui_make_label(parent, design_x(x - 21), design_y(197), design_x(17), "0", 5, 0xC6C3C6, UI_ALIGN_RIGHT);
    ui_make_label(parent, design_x(x - 21), design_y(535), design_x(17), "-30", 5, 0xC6C3C6, UI_ALIGN_RIGHT);
    ui_make_label(parent, design_x(x - 12), design_y(551), design_x(36), caption, 1, 0xB3B9C0,
                  UI_ALIGN_CENTER);
    return col;
}

// The value is ignored because the draw callback reads the parameters itself.
void dyn_meters_invalidate_cb(uint16_t, uint16_t, void *)
{
    for (DynColumn &c : dyn_cols)
        if (c.obj) lv_obj_invalidate(c.obj);
}

void dyn_meters_build(lv_obj_t *parent, int32_t in_x, int32_t out_x, int gr_column)
{
    const ModelDescriptor *m = model_desc;
    // Without a meter block there are no IN and OUT meters and no subscriptions; the GR column is
    // then redrawn by its timer alone.
    if (m->meter_first_id == 0) {
        if (gr_column != -1) dyn_gr_column_create(parent, out_x + 33, gr_column, "GR");
        return;
    }
    int ch = hooks.dyn_editor_channel();
    // With no channel selected the meters show channel 0, which keeps both ids inside their
    // groups.
    if (ch < 0) ch = 0;
    int stride = meter_group_stride();
    // With first id 100, stride 16 and channel 5, w1 is 118 and w2 is 134, both read from the high
    // byte.
    uint16_t w1 = (uint16_t)(m->meter_first_id + stride + ch / 2);
    uint16_t w2 = (uint16_t)(m->meter_first_id + 2 * stride + ch / 2);
    level_meter_with_scale(parent, 0, 0, in_x - 24, 197, 349, meter_source_param_byte(w1, ch & 1), "IN");
    level_meter_with_scale(parent, 0, 0, out_x + 76, 197, 349, meter_source_param_byte(w2, ch & 1), "OUT");
    level_meters_start();
    if (gr_column != -1) dyn_gr_column_create(parent, out_x + 33, gr_column, "GR");
    // The columns redraw on meter changes; the last column's DELETE ends it.
    if (live_columns() > 0) {
        // An earlier build may have subscribed for another channel, so its handles are ended
        // before being overwritten. With no live column there would be no DELETE event to end the
        // new ones, hence the check above.
        for (ParamSubHandle &h : dyn_subs) param_unsubscribe(h);
        dyn_subs[0] = param_subscribe(w1, dyn_meters_invalidate_cb, nullptr);
        dyn_subs[1] = param_subscribe(w2, dyn_meters_invalidate_cb, nullptr);
    }
}

int dyn_meter_live_columns(void) { return live_columns(); }
