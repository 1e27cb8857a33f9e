// Fader widget: creation, scale and cap drawing, input and the encoder.
#include "ui/fader.h"

#include "model/hooks.h"
#include "model/model.h"
#include "ui/encoder_focus.h"
#include "ui/ui_design.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"
#include "ui/ui_lang.h"
#include "ui/ui_palette.h"

namespace {

// Builds faders from a clickable body with a painted scale, a slot, a fill and a cap, and ties
// each to a parameter. Press, drag, release and encoder steps ask the input and track helpers for
// a new value, and write_value stores it. Parameter notifications come back through
// fader_param_changed_cb, which moves the cap and fill and updates the panel target. The
// FaderState is shared by all callbacks and lives until the body is deleted. The tick side and cap
// style are settings for faders created afterwards.
int next_tick_side;
// Copied into each cap when it is created; changing it leaves existing caps as they are.
int cap_style = 2;

lv_color_t c565(uint16_t v)
{
    lv_color_t c;
    c.full = v;
    return c;
}

// A colour given opaque is cut as it stands; any other goes through the
// theme first.
void fill_rect(lv_draw_ctx_t *ctx, const lv_area_t *obj, int32_t x, int32_t y, int32_t w, int32_t h,
               ColorRgb color, lv_opa_t opa, int32_t radius)
{
    // The cap drawing subtracts fixed insets, which can leave a small cap with an empty or
    // negative size.
    if (w <= 0 || h <= 0) return;
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    d.bg_color = lv_color_hex(opa == LV_OPA_COVER ? color : palette_remap(color));
    d.bg_opa = opa;
    d.radius = (lv_coord_t)radius;
    // LVGL areas include their last pixel, hence the -1.
    lv_area_t a = {(lv_coord_t)(obj->x1 + x), (lv_coord_t)(obj->y1 + y), (lv_coord_t)(obj->x1 + x + w - 1),
                   (lv_coord_t)(obj->y1 + y + h - 1)};
    lv_draw_rect(ctx, &d, &a);
}

void fader_cap_draw_cb(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_draw_ctx_t *ctx = lv_event_get_draw_ctx(e);
    uint32_t ud = (uint32_t)(uintptr_t)lv_event_get_user_data(e);
    // Unpacks what fader_cap_create packed, 8 bits each: 0x023C26 is width 38, height 60, style 2.
    int32_t W = ud & 0xFF, H = (ud >> 8) & 0xFF, style = (ud >> 16) & 0xFF;
    lv_area_t a;
    lv_obj_get_coords(obj, &a);

    // The face takes 85 percent of the cap and is centred: 40 by 60 gives a 34 by 51 face at 3, 4.
    int32_t fw = W * 85 / 100, fh = H * 85 / 100;
    int32_t fx = (W - fw) / 2, fy = (H - fh) / 2;
    int32_t r = W < 38 ? 3 : (W <= 56 ? 5 : 6);
    int32_t line_h = W < 38 ? 2 : 3;
    // The shadow is painted before the face, so only the part below it stays visible. Being
    // translucent, its colour passes through the theme.
    if (W > 3 && H >= 2) fill_rect(ctx, &a, fx + 1, fy + 3, fw - 2, fh, 0x000000, 120, r);

    // The band heights scale with the face: a height of 51 gives 11 and 18, with the middle 25
    // below the face's top.
    int32_t p22 = fh * 22 / 100, p36 = fh * 36 / 100, mid = fy + fh / 2;
    switch (style) {
    case 1:  // ridged face
        fill_rect(ctx, &a, fx, fy, fw, fh, 0x9AA3AE, LV_OPA_COVER, r);
        fill_rect(ctx, &a, fx + 1, fy + 1, fw - 2, fh - 2, 0xC3CAD2, LV_OPA_COVER, r);
        fill_rect(ctx, &a, fx + 2, fy + 2, fw - 4, p36, 0xF6F8FA, LV_OPA_COVER, r);
        fill_rect(ctx, &a, fx + 1, fy + fh / 4, 2, fh / 2, 0xDDE2E8, LV_OPA_COVER, 0);
        fill_rect(ctx, &a, fx + fw - 3, fy + fh / 4, 2, fh / 2, 0xB4BCC6, LV_OPA_COVER, 0);
        fill_rect(ctx, &a, fx + 3, fy + fh - p22, fw - 6, p22 - 2, 0xCDD3DA, LV_OPA_COVER, r);
        fill_rect(ctx, &a, fx + r, fy + 1, fw - 2 * r, 1, 0xFFFFFF, LV_OPA_COVER, 0);
        break;
    case 3:  // banded face with grip lines
        fill_rect(ctx, &a, fx, fy, fw, fh, 0x8D96A1, LV_OPA_COVER, r);
        fill_rect(ctx, &a, fx + 1, fy + 1, fw - 2, fh - 2, 0xC5CCD4, LV_OPA_COVER, r);
        fill_rect(ctx, &a, fx + 2, fy + 2, fw - 4, fh - 4, 0xE9EDF1, LV_OPA_COVER, r);
        fill_rect(ctx, &a, fx + 4, fy + 4, fw - 8, fh / 2 - 4, 0xF5F7F9, LV_OPA_COVER, r);
        fill_rect(ctx, &a, fx + 4, fy + fh / 2, fw - 8, fh / 2 - 4, 0xE2E7EC, LV_OPA_COVER, r);
        if (W >= 38)
            for (int i = 0; i < 5; i++) {
                // Five lines run down from an eighth of the face, spread over a quarter of its
                // height; the second call mirrors them from the bottom. A face height of 51 gives
                // offsets 0, 2, 4, 7 and 9.
                int32_t gy = fy + fh / 8 + i * (fh / 4) / 5;
                fill_rect(ctx, &a, fx + 6, gy, fw - 12, 1, i & 1 ? 0xC6CDD5 : 0xD2D8DF, LV_OPA_COVER, 0);
                fill_rect(ctx, &a, fx + 6, fy + fh - fh / 8 - i * (fh / 4) / 5, fw - 12, 1,
                          i & 1 ? 0xC6CDD5 : 0xD2D8DF, LV_OPA_COVER, 0);
            }
        break;
    // Any style number other than 1 and 3 is drawn this way.
    default:  // 2: the rounded light cap
        fill_rect(ctx, &a, fx, fy, fw, fh, 0x8A939E, LV_OPA_COVER, r);
        fill_rect(ctx, &a, fx + 1, fy + 1, fw - 2, fh - 2, 0xAAB2BC, LV_OPA_COVER, r);
        fill_rect(ctx, &a, fx + 2, fy + 2, fw - 4, fh / 2 - 2, 0xE6EAEE, LV_OPA_COVER, r);
        fill_rect(ctx, &a, fx + 2, fy + 2, fw - 4, p22, 0xF8FAFB, LV_OPA_COVER, r);
        fill_rect(ctx, &a, fx + 2, fy + 2 + p22, fw - 4, p36 - p22, 0xEBEEF2, LV_OPA_COVER, 0);
        // The height is whatever remains down to the middle, so rounding in the percentages leaves
        // no gap between the bands.
        fill_rect(ctx, &a, fx + 2, fy + 2 + p36, fw - 4, mid - (fy + 2 + p36), 0xDDE2E7, LV_OPA_COVER, 0);
        fill_rect(ctx, &a, fx + 2, mid, fw - 4, fh / 2 - 2, 0xCBD1D8, LV_OPA_COVER, r);
        fill_rect(ctx, &a, fx + 3, mid + fh / 8, fw - 6, fh / 4, 0xD6DBE1, LV_OPA_COVER, 0);
        if (W > 8) fill_rect(ctx, &a, fx + r, fy + 2, fw - 2 * r, 1, 0xFFFFFF, LV_OPA_COVER, 0);
        break;
    }
    // Painted last so that the centre line lies over every face style.
    fill_rect(ctx, &a, fx + 1, mid - line_h / 2, fw - 2, line_h, 0x15181C, LV_OPA_COVER, 0);
}

void fader_scale_draw_cb(lv_event_t *e)
{
    FaderState *f = (FaderState *)lv_event_get_user_data(e);
    lv_draw_ctx_t *ctx = lv_event_get_draw_ctx(e);
    lv_area_t body;
    lv_obj_get_coords(f->body, &body);
    for (int i = 0; i < f->mark_count; i++) {
        const FaderMark &m = f->marks[i];
        lv_area_t a = {(lv_coord_t)(body.x1 + m.x), (lv_coord_t)(body.y1 + m.y),
                       (lv_coord_t)(body.x1 + m.x + m.w - 1), (lv_coord_t)(body.y1 + m.y + m.h - 1)};
        lv_area_t clip;
        // Marks outside the region being redrawn are skipped; so are marks of zero width, which
        // fader_create uses to switch a mark off.
        if (!_lv_area_intersect(&clip, &a, ctx->clip_area)) continue;
        if (m.text) {
            if (!f->scale_font) continue;
            lv_draw_label_dsc_t d;
            lv_draw_label_dsc_init(&d);
            d.color = f->scale_color;
            d.font = f->scale_font;
            d.align = UI_ALIGN_RIGHT;
            // Translation happens at each draw, so the stored mark keeps its untranslated text.
            lv_draw_label(ctx, &d, &a, lang_translate(m.text), nullptr);
        } else {
            lv_draw_rect_dsc_t d;
            lv_draw_rect_dsc_init(&d);
            d.bg_color = f->scale_color;
            d.bg_opa = LV_OPA_COVER;
            lv_draw_rect(ctx, &d, &a);
        }
    }
}

// LVGL clips an object's drawing to its own area plus this margin. Without it, scale labels left
// of the body would be cut off.
void fader_ext_size_cb(lv_event_t *e)
{
    FaderState *f = (FaderState *)lv_event_get_user_data(e);
    lv_event_set_ext_draw_size(e, (lv_coord_t)f->ext_left);
}

void fader_delete_cb(lv_event_t *e)
{
    FaderState *f = (FaderState *)lv_event_get_user_data(e);
    // The subscriptions carry f as their context, so they must end before the memory is freed.
    // Pointers to f kept elsewhere are dead after this.
    for (int i = 0; i < f->sub_count; i++) param_unsubscribe(f->subs[i]);
    lv_mem_free(f);
}

void subscribe(FaderState *f, uint16_t id)
{
    if (f->sub_count >= FADER_MAX_WATCH) return;  // a screen watches a handful at most
    ParamSubHandle h = param_subscribe(id, fader_param_changed_cb, f);
    // Only valid handles are kept, so the delete callback can release every entry up to sub_count.
    if (h) f->subs[f->sub_count++] = h;
}

// Callers pass only values of 0 or more. last_written is set before param_set, so anything that
// call triggers already sees the new value. A negative panel_slot means the fader has no panel
// counterpart.
void write_value(FaderState *f, int32_t v)
{
    f->input.last_written = v;
    param_set(f->param_id, (uint16_t)v);
    if (f->panel_slot >= 0) hooks.panel_fader_target_set(f->panel_slot, (uint16_t)v);
}

// Returns false and leaves p untouched when no input device is being processed, as with an event
// sent by code.
bool pointer(lv_point_t *p)
{
    lv_indev_t *in = lv_indev_get_act();
    if (!in) return false;
    lv_indev_get_point(in, p);
    return true;
}

// Places a fader at a given design column with fixed row and size, scaled to the screen, and
// without a panel slot. The body is returned and the state goes through out when that is given.
lv_obj_t *fixed_slot(lv_obj_t *container, int32_t design_x0, int kind, uint16_t id, FaderState **out)
{
    FaderState *f = fader_create(container, design_x(design_x0), design_y(211), design_x(74), design_y(472), kind,
                                 id, -1);
    if (out) *out = f;
    return f->body;
}

}  // namespace

// Creates the widgets, shows the current value, and only then subscribes and registers for the
// encoder. The body owns the returned state; deleting the body frees it.
FaderState *fader_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int kind, uint16_t id,
                         int32_t panel_slot)
{
    FaderState *f = (FaderState *)lv_mem_alloc(sizeof(FaderState));
    *f = FaderState{};
    f->param_id = id;
    f->panel_slot = panel_slot;
    fader_track_init(&f->track, kind, h);
    fader_input_init(&f->input);
    const FaderKindInfo *k = fader_kind_info(kind);
    f->cap_w = k->cap_w;
    f->cap_h = k->cap_h;
    // All parts share one centre line. For w = 74 this is 35: the slot covers 34..39, the fill
    // 35..38, and a cap 38 wide starts at 18, so each is centred on x = 37.
    int32_t w2 = (w - 4) / 2;

    f->body = ui_make_box(parent, x, y, w, h);
    lv_obj_add_flag(f->body, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(f->body, fader_press_cb, LV_EVENT_PRESSED, f);
    lv_obj_add_event_cb(f->body, fader_drag_cb, LV_EVENT_PRESSING, f);
    lv_obj_add_event_cb(f->body, fader_double_tap_reset_cb, LV_EVENT_RELEASED, f);
    lv_obj_add_event_cb(f->body, fader_delete_cb, LV_EVENT_DELETE, f);

    // Scale.
    int font = fader_scale_font(kind, w);
    // A negative font index means a scale without text; the label height is then 0.
    f->scale_font = font >= 0 ? font_for_size((FontSizeIndex)font) : nullptr;
    f->scale_color = lv_color_hex(palette_remap(k->scale_color));
    int32_t label_h = f->scale_font ? lv_font_get_line_height(f->scale_font) : 0;
    f->mark_count = (uint8_t)fader_scale_marks(kind, w, h, next_tick_side, label_h, f->marks);
    // The second condition holds up to a fader width of 61.
    bool widget_labels = kind == 2 && w2 <= 28;
    for (int i = 0; i < f->mark_count; i++) {
        FaderMark &m = f->marks[i];
        if (!m.text) continue;
        if (widget_labels) {
            // Narrow kind-2 faders print real labels beside the body.
            ui_make_label(f->body, 0, m.y, w2 - 28, m.text, font, k->scale_color, UI_ALIGN_RIGHT);
            // The scale callback would paint a mark without text as a tick, so the width is zeroed
            // too and the mark has no area to draw.
            m.text = nullptr;
            m.w = 0;
            continue;
        }
        // Keeps the largest overhang: marks at x = -12 and x = -20 leave 20.
        if (-m.x > f->ext_left) f->ext_left = -m.x;
    }
    lv_obj_add_event_cb(f->body, fader_scale_draw_cb, LV_EVENT_DRAW_MAIN, f);
    if (f->ext_left > 0) {
        lv_obj_add_event_cb(f->body, fader_ext_size_cb, LV_EVENT_REFR_EXT_DRAW_SIZE, f);
        // The refresh queries the callback just added, so it has to follow it.
        lv_obj_refresh_ext_draw_size(f->body);
    }

    // Slot, fill and cap.
    lv_obj_t *slot = ui_make_box(f->body, w2 - 1, 2, 6, h - 4);
    lv_obj_set_style_radius(slot, LV_RADIUS_CIRCLE, 0);
    lv_obj_set_style_bg_color(slot, c565(0x0841), 0);
    lv_obj_set_style_bg_opa(slot, LV_OPA_COVER, 0);
    f->fill = ui_make_box(f->body, w2, f->track.top, 4, 1);
    lv_obj_set_style_radius(f->fill, LV_RADIUS_CIRCLE, 0);
    lv_obj_set_style_bg_color(f->fill, c565(0x059C), 0);
    lv_obj_set_style_bg_opa(f->fill, LV_OPA_COVER, 0);
    f->cap = fader_cap_create(f->body, f->cap_w, f->cap_h);
    lv_obj_set_x(f->cap, (lv_coord_t)(w2 - f->cap_w / 2 + 2));

    uint16_t v = param_get(id);
    // This moves the cap and fill, so both must exist by now.
    fader_show_value(f, v);
    subscribe(f, id);
    encoder_target_register(f->body, id, fader_step_cb, f);
    if (panel_slot >= 0) hooks.panel_fader_target_set(panel_slot, v);
    // The side applies to one fader only; the next starts from 0 unless it is set again.
    next_tick_side = 0;
    return f;
}

lv_obj_t *fader_create_bus_slot(lv_obj_t *container, int kind, uint16_t id, FaderState **out)
{
    return fixed_slot(container, hooks.bus_fader_column_x() + 3, kind, id, out);
}

lv_obj_t *fader_create_edit_slot(lv_obj_t *container, int kind, uint16_t id, FaderState **out)
{
    return fixed_slot(container, 1359, kind, id, out);
}

lv_obj_t *fader_create_edit_slot_fx(lv_obj_t *container, int kind, uint16_t id, FaderState **out)
{
    return fixed_slot(container, 1359, kind, id, out);
}

// Switches the fader to another parameter without subscribing to it. Changes of id made elsewhere
// reach the fader only if it was subscribed at creation or through fader_watch_param. Older
// subscriptions stay, and their notifications are dropped by the id test.
void fader_bind_param(FaderState *f, uint16_t id)
{
    f->param_id = id;
    fader_show_value(f, param_get(id));
    encoder_focus_on_touch(f->body, id, fader_step_cb, f);
}

void fader_watch_param(FaderState *f, uint16_t id) { subscribe(f, id); }

// Only the law pointers change; the cap stays where it is until the next fader_show_value.
void fader_set_laws(FaderState *f, ValueLawToValue to_value, ValueLawToPos to_pos)
{
    f->track.to_value = to_value;
    f->track.to_pos = to_pos;
}

void fader_set_law_unclamped(FaderState *f, bool on) { f->track.unclamped = on; }
void fader_set_step_truncate(FaderState *f) { f->track.truncate = true; }
void fader_require_cap_grab(FaderState *f) { f->input.cap_grab_required = true; }
// Any number other than 1 or 2 becomes 0.
void fader_set_next_tick_side(int side) { next_tick_side = (side == 1 || side == 2) ? side : 0; }
void fader_cap_style_set(int style) { cap_style = style; }

lv_obj_t *fader_cap_create(lv_obj_t *parent, int32_t w, int32_t drawn_h)
{
    // The box is taller than the drawn cap to leave room for the shadow, while the packed height
    // below excludes it. Width and height each have 8 bits, so neither may exceed 255.
    lv_obj_t *cap = ui_make_box(parent, 0, 0, w, drawn_h + FADER_CAP_SHADOW_PX);
    uint32_t ud = (uint32_t)(w & 0xFF) | (uint32_t)(drawn_h & 0xFF) << 8 | (uint32_t)(cap_style & 0xFF) << 16;
    lv_obj_add_event_cb(cap, fader_cap_draw_cb, LV_EVENT_DRAW_MAIN, (void *)(uintptr_t)ud);
    return cap;
}

int32_t fader_scale_mark(const FaderState *f, int i, const char **text)
{
    // A negative row means the scale has no mark for this point, and text is then set to null.
    int32_t row = fader_law_point_row(&f->track, i);
    if (text) *text = row >= 0 ? fader_law_points[i].label : nullptr;
    return row;
}

float fader_value_to_pos(const FaderState *f, uint16_t v) { return fader_track_value_to_pos(&f->track, v); }

void fader_show_value(FaderState *f, uint16_t v)
{
    float p = fader_value_to_pos(f, v);
    int32_t centre = fader_track_centre(&f->track, p);
    lv_obj_set_y(f->cap, (lv_coord_t)(centre - f->cap_h / 2));
    lv_obj_set_y(f->fill, (lv_coord_t)centre);
    // The fill runs from the cap's centre to 2 pixels above the body's bottom: with body_h 472 and
    // centre 200 it is 270 high.
    int32_t fh = f->track.body_h - centre - 2;
    lv_obj_set_height(f->fill, (lv_coord_t)(fh > 0 ? fh : 0));
    // The fill can keep some height at the bottom position, so kind 2 hides it there.
    if (f->track.kind == 2) {
        if (p <= 0.0f)
            lv_obj_add_flag(f->fill, LV_OBJ_FLAG_HIDDEN);
        else
            lv_obj_clear_flag(f->fill, LV_OBJ_FLAG_HIDDEN);
    }
}

void fader_param_changed_cb(uint16_t id, uint16_t value, void *ctx)
{
    FaderState *f = (FaderState *)ctx;
    // A fader can be subscribed to more ids than the one it shows.
    if (id != f->param_id) return;
    // The value is shown but not written back, so a notification does not start another write.
    fader_show_value(f, value);
    if (f->panel_slot >= 0) hooks.panel_fader_target_set(f->panel_slot, value);
}

void fader_press_cb(lv_event_t *e)
{
    FaderState *f = (FaderState *)lv_event_get_user_data(e);
    // The focus is taken on the press itself, before any value changes.
    encoder_focus_on_touch(f->body, f->param_id, fader_step_cb, f);
    lv_point_t p = {0, 0};
    bool has = pointer(&p);
    lv_area_t cap;
    lv_obj_get_coords(f->cap, &cap);
    fader_input_press(&f->input, f->track.kind, &cap, has, p);
}

void fader_drag_cb(lv_event_t *e)
{
    FaderState *f = (FaderState *)lv_event_get_user_data(e);
    lv_point_t p;
    if (!pointer(&p)) return;
    lv_area_t body;
    lv_obj_get_coords(f->body, &body);
    // The stored value is read afresh for each movement, so a change made elsewhere during the
    // drag is taken into account.
    uint16_t current = param_get(f->param_id);
    int32_t v = fader_input_drag(&f->input, &f->track, p, body.y1, current);
    // A negative result means nothing to write; 0 is a real value, and the 32-bit type leaves room
    // for both beside the full 16-bit range.
    if (v >= 0) write_value(f, v);
}

void fader_double_tap_reset_cb(lv_event_t *e)
{
    FaderState *f = (FaderState *)lv_event_get_user_data(e);
    // The tick count tells the input helper when the release happened.
    int32_t v = fader_input_release(&f->input, &f->track, param_get(f->param_id), lv_tick_get());
    if (v >= 0) write_value(f, v);
}

int fader_step_cb(void *ctx, int direction)
{
    FaderState *f = (FaderState *)ctx;
    int32_t v = fader_track_step(&f->track, param_get(f->param_id), direction);
    // The 0 tells encoder_step_forward's caller that nothing was written.
    if (v < 0) return 0;
    write_value(f, v);
    return 1;
}

// Gives the id of a strip's level word, or 0 when the strip's family is not handled here or its
// index is outside the model, so callers must treat 0 as no parameter.
uint16_t strip_level_param(uint16_t strip)
{
    const ModelDescriptor *m = model_desc;
    int idx = strip_index(strip);
    switch (strip_family(strip)) {
    case STRIP_CHANNEL:
        return chan_row_is_input(idx) ? (uint16_t)(m->chan_base + m->ch_level + idx * m->chan_stride) : 0;
    case STRIP_FX:
        return idx < m->fx_count ? (uint16_t)(m->fx_base + m->fx_level + idx * m->fx_stride) : 0;
    case STRIP_AUX:
        // A bus block's start comes from param_bus_base; the other families compute theirs from a
        // base and a stride.
        return idx < m->aux_count ? (uint16_t)(param_bus_base(idx) + m->bus_level) : 0;
    case STRIP_DCA:
        return idx < m->dca_count ? (uint16_t)(m->dca_base + m->dca_level + idx * m->dca_stride) : 0;
    }
    return 0;
}
