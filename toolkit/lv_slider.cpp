// The slider: value keeping, drag handling and drawing of its three parts.
#include "toolkit/lv_slider.h"
#include "toolkit/lv_draw.h"
#include "toolkit/lv_indev.h"

static void lv_slider_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_slider_event(const lv_obj_class_t *class_p, lv_event_t *e);

// The fields are positional, so their order must match lv_obj_class_t. The default size works out
// at 260 by 13 (130 * 2 and 130 / 10), which is_hor() treats as horizontal.
const lv_obj_class_t lv_slider_class = {
    &lv_obj_class,
    lv_slider_constructor,
    nullptr,
    nullptr,
    lv_slider_event,
    LV_DPI_DEF * 2,  // width_def
    LV_DPI_DEF / 10, // height_def
    LV_OBJ_CLASS_EDITABLE_TRUE,
    LV_OBJ_CLASS_GROUP_DEF_TRUE,
    sizeof(lv_slider_t),
};

// The cast relies on lv_obj_t being the first member of lv_slider_t. It also drops const, which
// lets the getters accept a const object.
#define SLIDER(o) ((lv_slider_t *)(o))

namespace {

// A square object counts as horizontal. The test uses the outer coords, not the padded track, so
// drawing and pointer handling agree on the axis whatever the padding.
bool is_hor(const lv_obj_t *obj) { return lv_area_get_width(&obj->coords) >= lv_area_get_height(&obj->coords); }

// Moves only the drawn value; cur_value already holds the target. The pair of object and this
// function also identifies the animation when lv_anim_del() has to stop it.
void anim_exec(void *var, int32_t v)
{
    lv_obj_t *obj = (lv_obj_t *)var;
    SLIDER(obj)->anim_value = v;
    lv_obj_invalidate(obj);
}

// Shared by both setters: target points at cur_value or start_value inside the same slider. The
// value is clamped before it is compared or stored.
void set_value_core(lv_obj_t *obj, int32_t *target, int32_t value, lv_anim_enable_t anim)
{
    lv_slider_t *s = SLIDER(obj);
    if (value < s->min_value) value = s->min_value;
    if (value > s->max_value) value = s->max_value;
    // Compared after clamping, so asking for 150 in 0..100 while at 100 does nothing. Repeating
    // the current target also leaves a running glide alone.
    if (*target == value) return;
    // A glide starts from what is on screen. If the knob shows 30 on its way to 80 and 50 is
    // requested, the new run goes from 30 to 50.
    int32_t drawn = s->anim_value;
    *target = value;
    // start_value has no animated counterpart, so it changes at once whatever anim says.
    if (target != &s->cur_value) {
        lv_obj_invalidate(obj);
        return;
    }
    uint32_t t = lv_obj_get_style_anim_time(obj, LV_PART_MAIN);
    if (anim == LV_ANIM_ON && t > 0) {
        lv_anim_t a;
        lv_anim_init(&a);
        lv_anim_set_var(&a, obj);
        lv_anim_set_exec_cb(&a, anim_exec);
        lv_anim_set_values(&a, drawn, value);
        lv_anim_set_time(&a, t);
        lv_anim_start(&a);
    } else {
        // Stop the glide before writing anim_value, or its next step would overwrite the new
        // value.
        lv_anim_del(obj, anim_exec);
        s->anim_value = value;
        lv_obj_invalidate(obj);
    }
}

// The area the indicator may fill: the object inside its MAIN padding.
void get_track_area(lv_obj_t *obj, lv_area_t *a)
{
    *a = obj->coords;
    a->x1 = (lv_coord_t)(a->x1 + lv_obj_get_style_pad_left(obj, LV_PART_MAIN));
    a->x2 = (lv_coord_t)(a->x2 - lv_obj_get_style_pad_right(obj, LV_PART_MAIN));
    a->y1 = (lv_coord_t)(a->y1 + lv_obj_get_style_pad_top(obj, LV_PART_MAIN));
    a->y2 = (lv_coord_t)(a->y2 - lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN));
}

// Derives both areas from anim_value rather than cur_value, so they follow a glide. draw() calls
// it before reading either area.
void calc_areas(lv_obj_t *obj)
{
    lv_slider_t *s = SLIDER(obj);
    lv_area_t track;
    get_track_area(obj, &track);
    int32_t range = s->max_value - s->min_value;
    int32_t v = s->anim_value - s->min_value;
    bool hor = is_hor(obj);
    s->indic_area = track;
    int32_t len = hor ? lv_area_get_width(&track) : lv_area_get_height(&track);
    // The product is taken in 64 bits because length times value can exceed 32. An empty range
    // gives no fill instead of a division by zero. With len 200, range 100 and v 25, fill is 50.
    int32_t fill = range > 0 ? (int32_t)((int64_t)len * v / range) : 0;
    lv_coord_t knob_size;
    lv_area_t k;
    if (hor) {
        // Area ends are inclusive, hence the -1: a track starting at 0 with fill 50 covers 0..49.
        // Fill 0 gives x2 = x1 - 1, which draw() takes as empty.
        s->indic_area.x2 = (lv_coord_t)(track.x1 + fill - 1);
        knob_size = lv_area_get_height(&obj->coords);
        // The knob is a square as wide as the object is high, centred on the end of the fill. With
        // fill 50 and height 20 it spans 40..59, and at either end of the range half of it can
        // hang past the track.
        k.x1 = (lv_coord_t)(track.x1 + fill - knob_size / 2);
        k.x2 = (lv_coord_t)(k.x1 + knob_size - 1);
        k.y1 = obj->coords.y1;
        k.y2 = obj->coords.y2;
    } else {
        // Screen y grows downwards and the minimum is at the bottom, so the fill grows by raising
        // its top edge. For a track 0..99 with fill 25 it covers 75..99.
        s->indic_area.y1 = (lv_coord_t)(track.y2 - fill + 1);
        knob_size = lv_area_get_width(&obj->coords);
        k.y1 = (lv_coord_t)(track.y2 - fill - knob_size / 2 + 1);
        k.y2 = (lv_coord_t)(k.y1 + knob_size - 1);
        k.x1 = obj->coords.x1;
        k.x2 = obj->coords.x2;
    }
    // KNOB padding enlarges the knob outwards, whereas MAIN padding shrinks the track inwards.
    k.x1 = (lv_coord_t)(k.x1 - lv_obj_get_style_pad_left(obj, LV_PART_KNOB));
    k.x2 = (lv_coord_t)(k.x2 + lv_obj_get_style_pad_right(obj, LV_PART_KNOB));
    k.y1 = (lv_coord_t)(k.y1 - lv_obj_get_style_pad_top(obj, LV_PART_KNOB));
    k.y2 = (lv_coord_t)(k.y2 + lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB));
    s->knob_area = k;
}

// The value under the pointer, rounded to the nearest step, in the range.
int32_t value_at_point(lv_obj_t *obj, const lv_point_t *p)
{
    lv_slider_t *s = SLIDER(obj);
    lv_area_t track;
    get_track_area(obj, &track);
    int32_t range = s->max_value - s->min_value;
    int32_t len, pos;
    if (is_hor(obj)) {
        len = lv_area_get_width(&track);
        pos = p->x - track.x1;
    } else {
        len = lv_area_get_height(&track);
        // Measured up from the bottom edge, matching the vertical layout in calc_areas().
        pos = track.y2 - p->y;
    }
    // Padding can use up the whole object; this also guards the division below.
    if (len <= 0) return s->min_value;
    // Adding len / 2 rounds to nearest: with len 200 and range 100, position 51 gives (5100 + 100)
    // / 200 = 26. A pointer beyond the track gives a value outside the range, which the clamps
    // below pull back.
    int32_t v = (int32_t)(((int64_t)pos * range + len / 2) / len) + s->min_value;
    if (v < s->min_value) v = s->min_value;
    if (v > s->max_value) v = s->max_value;
    return v;
}

// Draws the indicator first so that the knob lies on top of it. The base class has already handled
// the same draw event by then.
void draw(lv_obj_t *obj, lv_draw_ctx_t *ctx)
{
    lv_slider_t *s = SLIDER(obj);
    calc_areas(obj);
    bool hor = is_hor(obj);
    // Tests the axis along which calc_areas() shortened the fill, so that no inverted rectangle is
    // passed on at the minimum.
    bool empty = hor ? s->indic_area.x2 < s->indic_area.x1 : s->indic_area.y1 > s->indic_area.y2;
    if (!empty) {
        lv_draw_rect_dsc_t d;
        lv_draw_rect_dsc_init(&d);
        lv_obj_init_draw_rect_dsc(obj, LV_PART_INDICATOR, &d);
        lv_draw_rect(ctx, &d, &s->indic_area);
    }
    lv_draw_rect_dsc_t k;
    lv_draw_rect_dsc_init(&k);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_KNOB, &k);
    lv_draw_rect(ctx, &k, &s->knob_area);
}

}  // namespace

// ---- Public functions ---------------------------------------------------------

lv_obj_t *lv_slider_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(&lv_slider_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_slider_set_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim)
{
    set_value_core(obj, &SLIDER(obj)->cur_value, value, anim);
}

void lv_slider_set_left_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim)
{
    set_value_core(obj, &SLIDER(obj)->start_value, value, anim);
}

void lv_slider_set_range(lv_obj_t *obj, int32_t min, int32_t max)
{
    lv_slider_t *s = SLIDER(obj);
    // A reversed range collapses to a single value: (10, 5) becomes 10..10.
    if (max < min) max = min;
    s->min_value = min;
    s->max_value = max;
    // Outside range mode the start is pinned to the new minimum; in range mode it is only clamped.
    if (s->start_value < min || s->mode != LV_SLIDER_MODE_RANGE) s->start_value = min;
    if (s->start_value > max) s->start_value = max;
    int32_t v = s->cur_value < min ? min : (s->cur_value > max ? max : s->cur_value);
    // A running glide still aims at a value from the old range, so it is stopped before both
    // values are written. No LV_EVENT_VALUE_CHANGED is sent, even if clamping changed the value.
    lv_anim_del(obj, anim_exec);
    s->cur_value = v;
    s->anim_value = v;
    lv_obj_invalidate(obj);
}

void lv_slider_set_mode(lv_obj_t *obj, lv_slider_mode_t mode)
{
    SLIDER(obj)->mode = mode;
    lv_obj_invalidate(obj);
}

// Returns the target, so during a glide this is already the final value, not the one drawn.
int32_t lv_slider_get_value(const lv_obj_t *obj) { return SLIDER(obj)->cur_value; }
int32_t lv_slider_get_left_value(const lv_obj_t *obj) { return SLIDER(obj)->start_value; }
int32_t lv_slider_get_min_value(const lv_obj_t *obj) { return SLIDER(obj)->min_value; }
int32_t lv_slider_get_max_value(const lv_obj_t *obj) { return SLIDER(obj)->max_value; }
lv_slider_mode_t lv_slider_get_mode(lv_obj_t *obj) { return (lv_slider_mode_t)SLIDER(obj)->mode; }
// Set from the press itself, even before the pointer moves, until release or a lost press.
bool lv_slider_is_dragged(const lv_obj_t *obj) { return SLIDER(obj)->dragging; }

// ---- Class -------------------------------------------------------------------

static void lv_slider_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_slider_t *s = SLIDER(obj);
    s->min_value = 0;
    s->max_value = 100;
    s->cur_value = 0;
    s->anim_value = 0;
    // Without this a drag on the slider could be taken as scrolling of the slider or its parent.
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_CHAIN);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    // LV_DPX(8) is 7 pixels, which makes a bar only 13 pixels high easier to hit.
    lv_obj_set_ext_click_area(obj, LV_DPX(8));
}

static void lv_slider_event(const lv_obj_class_t *, lv_event_t *e)
{
    // The base class goes first; if it does not report OK, the object may no longer be valid and
    // must not be touched.
    if (lv_obj_event_base(&lv_slider_class, e) != LV_RES_OK) return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    // Skips events that bubbled up from a child, whose object is not a slider and must not be cast
    // to one.
    if (obj != lv_event_get_current_target(e)) return;
    lv_slider_t *s = SLIDER(obj);

    if (code == LV_EVENT_PRESSED) {
        s->dragging = 1;
    } else if (code == LV_EVENT_PRESSING) {
        lv_indev_t *indev = lv_indev_get_act();
        if (!s->dragging || !indev) return;
        lv_point_t p;
        lv_indev_get_point(indev, &p);
        int32_t v = value_at_point(obj, &p);
        // PRESSING repeats while the pointer is held, so this keeps listeners from being called
        // without a change.
        if (v == s->cur_value) return;
        // A drag follows the pointer directly, so any glide is cancelled first.
        lv_anim_del(obj, anim_exec);
        s->cur_value = v;
        s->anim_value = v;
        lv_obj_invalidate(obj);
        // Sent last, when the value and drawn value agree. Handlers may read the slider or even
        // delete it, so nothing may use s after this.
        lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
    } else if (code == LV_EVENT_RELEASED || code == LV_EVENT_PRESS_LOST) {
        s->dragging = 0;
        lv_obj_invalidate(obj);
    } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        // The knob reaches half its size past the ends, plus its padding.
        lv_coord_t knob = (lv_coord_t)(LV_MIN(lv_obj_get_width(obj), lv_obj_get_height(obj)) / 2 + 1);
        // The extra draw size is one number for all four sides, so the largest padding counts.
        lv_coord_t pad = LV_MAX(LV_MAX(lv_obj_get_style_pad_left(obj, LV_PART_KNOB),
                                       lv_obj_get_style_pad_right(obj, LV_PART_KNOB)),
                                LV_MAX(lv_obj_get_style_pad_top(obj, LV_PART_KNOB),
                                       lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB)));
        lv_coord_t ext = (lv_coord_t)(knob + pad + lv_obj_calculate_ext_draw_size(obj, LV_PART_KNOB));
        lv_event_set_ext_draw_size(e, ext);
    } else if (code == LV_EVENT_SIZE_CHANGED || code == LV_EVENT_STYLE_CHANGED) {
        // The extra size depends on the object's size and the knob's padding, so it must be worked
        // out again when either changes.
        lv_obj_refresh_ext_draw_size(obj);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw(obj, lv_event_get_draw_ctx(e));
    }
}
