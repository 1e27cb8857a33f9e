// The arc: angles, value to angle, and drawing of the three parts.
#include "toolkit/lv_arc.h"
#include "toolkit/lv_draw.h"

#include <math.h>

static void lv_arc_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_arc_event(const lv_obj_class_t *class_p, lv_event_t *e);

const lv_obj_class_t lv_arc_class = {
    &lv_obj_class,
    lv_arc_constructor,
    nullptr,
    nullptr,
    lv_arc_event,
    0,  // width_def: the base's
    0,
    LV_OBJ_CLASS_EDITABLE_TRUE,
    LV_OBJ_CLASS_GROUP_DEF_TRUE,
    sizeof(lv_arc_t),
};

#define ARC(o) ((lv_arc_t *)(o))
// No value yet: the indicator keeps its own angles until one is set.
#define ARC_VALUE_UNSET INT16_MIN

namespace {

uint16_t norm(int32_t a)
{
    a %= 360;
    if (a < 0) a += 360;
    return (uint16_t)a;
}

// An end angle: taken mod 360, except that a whole turn from start stays
// start + 360 (a full circle, not an empty one).
uint16_t keep_end(uint16_t start, int32_t end)
{
    if (end != start && norm(end) == start) return (uint16_t)(start + 360);
    return norm(end);
}

// The sweep from start to end, clockwise, in 0..360 (equal angles: none).
int32_t sweep(uint16_t start, uint16_t end)
{
    if (end >= start + 360) return 360;
    return (int32_t)norm((int32_t)end - start);
}

// Centre and outer radius: the content area's inscribed circle.
void get_center(lv_obj_t *obj, lv_point_t *c, lv_coord_t *r)
{
    lv_coord_t l = lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    lv_coord_t ri = lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    lv_coord_t t = lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
    lv_coord_t b = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    lv_coord_t w = (lv_coord_t)(lv_area_get_width(&obj->coords) - l - ri);
    lv_coord_t h = (lv_coord_t)(lv_area_get_height(&obj->coords) - t - b);
    *r = (lv_coord_t)(LV_MIN(w, h) / 2);
    c->x = (lv_coord_t)(obj->coords.x1 + l + w / 2);
    c->y = (lv_coord_t)(obj->coords.y1 + t + h / 2);
}

lv_coord_t indic_inset(lv_obj_t *obj)
{
    return LV_MAX(LV_MAX(lv_obj_get_style_pad_left(obj, LV_PART_INDICATOR),
                         lv_obj_get_style_pad_right(obj, LV_PART_INDICATOR)),
                  LV_MAX(lv_obj_get_style_pad_top(obj, LV_PART_INDICATOR),
                         lv_obj_get_style_pad_bottom(obj, LV_PART_INDICATOR)));
}

void draw_arc_part(lv_obj_t *obj, lv_draw_ctx_t *ctx, uint32_t part, const lv_point_t *c, lv_coord_t r,
                   uint16_t start, uint16_t end, uint16_t rotation)
{
    int32_t sw = sweep(start, end);
    if (r <= 0 || sw == 0) return;
    start = norm(start + rotation);
    end = (uint16_t)(start + sw);
    lv_draw_arc_dsc_t d;
    lv_draw_arc_dsc_init(&d);
    lv_obj_init_draw_arc_dsc(obj, part, &d);
    if (d.width <= 0 || d.opa <= LV_OPA_MIN) return;
    lv_draw_arc(ctx, &d, c, (uint16_t)r, start, end);
}

// Moves the indicator to the value.
void value_update(lv_obj_t *obj)
{
    lv_arc_t *a = ARC(obj);
    if (a->value == ARC_VALUE_UNSET) {
        lv_obj_invalidate(obj);
        return;
    }
    int32_t range = a->max_value - a->min_value;
    int32_t bg = sweep(a->bg_angle_start, a->bg_angle_end);
    int32_t v = a->value - a->min_value;
    int32_t ang = range > 0 ? (int32_t)((int64_t)bg * v / range) : 0;
    switch (a->type) {
    case LV_ARC_MODE_SYMMETRICAL: {
        int32_t mid = a->bg_angle_start + bg / 2;
        int32_t pos = a->bg_angle_start + ang;
        if (pos >= mid) lv_arc_set_angles(obj, norm(mid), norm(pos));
        else lv_arc_set_angles(obj, norm(pos), norm(mid));
        break;
    }
    case LV_ARC_MODE_REVERSE:
        lv_arc_set_angles(obj, norm(a->bg_angle_start + bg - ang), (uint16_t)(a->bg_angle_start + bg));
        break;
    default:
        lv_arc_set_angles(obj, a->bg_angle_start, norm(a->bg_angle_start + ang));
        break;
    }
}

void knob_area(lv_obj_t *obj, const lv_point_t *c, lv_coord_t r, lv_area_t *k)
{
    lv_arc_t *a = ARC(obj);
    lv_coord_t indic_w = lv_obj_get_style_arc_width(obj, LV_PART_INDICATOR);
    lv_coord_t rr = (lv_coord_t)(r - indic_inset(obj) - indic_w / 2);
    uint16_t ang = a->type == LV_ARC_MODE_REVERSE ? a->indic_angle_start : a->indic_angle_end;
    double rad = (double)norm(ang + a->rotation) * M_PI / 180.0;
    lv_coord_t kx = (lv_coord_t)(c->x + lround(rr * cos(rad)));
    lv_coord_t ky = (lv_coord_t)(c->y + lround(rr * sin(rad)));
    lv_coord_t half = (lv_coord_t)(indic_w / 2);
    k->x1 = (lv_coord_t)(kx - half - lv_obj_get_style_pad_left(obj, LV_PART_KNOB));
    k->x2 = (lv_coord_t)(kx + half + lv_obj_get_style_pad_right(obj, LV_PART_KNOB));
    k->y1 = (lv_coord_t)(ky - half - lv_obj_get_style_pad_top(obj, LV_PART_KNOB));
    k->y2 = (lv_coord_t)(ky + half + lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB));
}

void draw(lv_obj_t *obj, lv_draw_ctx_t *ctx)
{
    lv_arc_t *a = ARC(obj);
    lv_point_t c;
    lv_coord_t r;
    get_center(obj, &c, &r);
    draw_arc_part(obj, ctx, LV_PART_MAIN, &c, r, a->bg_angle_start, a->bg_angle_end, a->rotation);
    draw_arc_part(obj, ctx, LV_PART_INDICATOR, &c, (lv_coord_t)(r - indic_inset(obj)), a->indic_angle_start,
                  a->indic_angle_end, a->rotation);
    lv_area_t k;
    knob_area(obj, &c, r, &k);
    lv_draw_rect_dsc_t kd;
    lv_draw_rect_dsc_init(&kd);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_KNOB, &kd);
    lv_draw_rect(ctx, &kd, &k);
}

}  // namespace

// ---- Public functions ---------------------------------------------------------

lv_obj_t *lv_arc_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(&lv_arc_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_arc_set_start_angle(lv_obj_t *obj, uint16_t start)
{
    ARC(obj)->indic_angle_start = norm(start);
    lv_obj_invalidate(obj);
}

void lv_arc_set_end_angle(lv_obj_t *obj, uint16_t end)
{
    ARC(obj)->indic_angle_end = keep_end(ARC(obj)->indic_angle_start, end);
    lv_obj_invalidate(obj);
}

void lv_arc_set_angles(lv_obj_t *obj, uint16_t start, uint16_t end)
{
    ARC(obj)->indic_angle_start = norm(start);
    ARC(obj)->indic_angle_end = keep_end(ARC(obj)->indic_angle_start, end);
    lv_obj_invalidate(obj);
}

void lv_arc_set_bg_start_angle(lv_obj_t *obj, uint16_t start)
{
    ARC(obj)->bg_angle_start = norm(start);
    value_update(obj);
}

void lv_arc_set_bg_end_angle(lv_obj_t *obj, uint16_t end)
{
    ARC(obj)->bg_angle_end = keep_end(ARC(obj)->bg_angle_start, end);
    value_update(obj);
}

void lv_arc_set_bg_angles(lv_obj_t *obj, uint16_t start, uint16_t end)
{
    ARC(obj)->bg_angle_start = norm(start);
    ARC(obj)->bg_angle_end = keep_end(ARC(obj)->bg_angle_start, end);
    value_update(obj);
}

void lv_arc_set_rotation(lv_obj_t *obj, uint16_t rotation)
{
    uint16_t r = norm(rotation);
    if (ARC(obj)->rotation == r) return;
    ARC(obj)->rotation = r;
    lv_obj_invalidate(obj);
}

void lv_arc_set_mode(lv_obj_t *obj, lv_arc_mode_t type)
{
    ARC(obj)->type = type;
    value_update(obj);
}

void lv_arc_set_value(lv_obj_t *obj, int16_t value)
{
    lv_arc_t *a = ARC(obj);
    if (value < a->min_value) value = a->min_value;
    if (value > a->max_value) value = a->max_value;
    if (a->value == value) return;
    a->value = value;
    value_update(obj);
}

void lv_arc_set_range(lv_obj_t *obj, int16_t min, int16_t max)
{
    lv_arc_t *a = ARC(obj);
    if (max < min) max = min;
    a->min_value = min;
    a->max_value = max;
    if (a->value == ARC_VALUE_UNSET) return;
    if (a->value < min) a->value = min;
    if (a->value > max) a->value = max;
    value_update(obj);
}

void lv_arc_set_change_rate(lv_obj_t *obj, uint16_t rate) { ARC(obj)->chg_rate = rate; }

uint16_t lv_arc_get_angle_start(lv_obj_t *obj) { return ARC(obj)->indic_angle_start; }
uint16_t lv_arc_get_angle_end(lv_obj_t *obj) { return ARC(obj)->indic_angle_end; }
uint16_t lv_arc_get_bg_angle_start(lv_obj_t *obj) { return ARC(obj)->bg_angle_start; }
uint16_t lv_arc_get_bg_angle_end(lv_obj_t *obj) { return ARC(obj)->bg_angle_end; }
uint16_t lv_arc_get_rotation(lv_obj_t *obj) { return ARC(obj)->rotation; }
int16_t lv_arc_get_value(const lv_obj_t *obj) { return ARC(obj)->value; }
int16_t lv_arc_get_min_value(const lv_obj_t *obj) { return ARC(obj)->min_value; }
int16_t lv_arc_get_max_value(const lv_obj_t *obj) { return ARC(obj)->max_value; }
lv_arc_mode_t lv_arc_get_mode(const lv_obj_t *obj) { return ARC(obj)->type; }

// ---- Class -------------------------------------------------------------------

static void lv_arc_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_arc_t *a = ARC(obj);
    a->rotation = 0;
    a->bg_angle_start = 135;
    a->bg_angle_end = 45;
    a->indic_angle_start = 135;
    a->indic_angle_end = 270;
    a->type = LV_ARC_MODE_NORMAL;
    a->value = ARC_VALUE_UNSET;
    a->min_value = 0;
    a->max_value = 100;
    a->chg_rate = 720;
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_CHAIN);
    lv_obj_set_ext_click_area(obj, LV_DPI_DEF / 10);
}

static void lv_arc_event(const lv_obj_class_t *, lv_event_t *e)
{
    if (lv_obj_event_base(&lv_arc_class, e) != LV_RES_OK) return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    if (obj != lv_event_get_current_target(e)) return;

    if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        // A padded knob centred on the indicator may stick out of the circle.
        lv_coord_t knob_pad = LV_MAX(LV_MAX(lv_obj_get_style_pad_left(obj, LV_PART_KNOB),
                                            lv_obj_get_style_pad_right(obj, LV_PART_KNOB)),
                                     LV_MAX(lv_obj_get_style_pad_top(obj, LV_PART_KNOB),
                                            lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB)));
        lv_coord_t ext = (lv_coord_t)(LV_MAX(knob_pad, 0) + 2 + lv_obj_calculate_ext_draw_size(obj, LV_PART_KNOB));
        lv_event_set_ext_draw_size(e, ext);
    } else if (code == LV_EVENT_STYLE_CHANGED) {
        lv_obj_refresh_ext_draw_size(obj);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw(obj, lv_event_get_draw_ctx(e));
    }
}
