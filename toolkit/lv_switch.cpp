// The switch: a checkable object that draws its indicator and knob.
#include "toolkit/lv_switch.h"
#include "toolkit/lv_draw.h"

static void lv_switch_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_switch_event(const lv_obj_class_t *class_p, lv_event_t *e);

// Entries are positional, so their order must follow lv_obj_class_t. The default size uses integer
// division: an LV_DPI_DEF of 130 would give 52 by 30.
const lv_obj_class_t lv_switch_class = {
    &lv_obj_class,
    lv_switch_constructor,
    nullptr,
    nullptr,
    lv_switch_event,
    (lv_coord_t)((4 * LV_DPI_DEF) / 10),  // width_def
    (lv_coord_t)((4 * LV_DPI_DEF) / 17),  // height_def
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_TRUE,
    sizeof(lv_switch_t),
};

lv_obj_t *lv_switch_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(&lv_switch_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

static void lv_switch_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    // CHECKABLE leaves toggling to the base object; the event handler below only sizes and draws.
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CHECKABLE | LV_OBJ_FLAG_SCROLL_ON_FOCUS);
}

// Paints the indicator first so that the knob lies on top of it. Both take their look from the
// styles of the object's current state.
static void draw(lv_obj_t *obj, lv_draw_ctx_t *ctx)
{
    // The indicator covers the track inside the MAIN padding.
    lv_area_t indic = obj->coords;
    indic.x1 = (lv_coord_t)(indic.x1 + lv_obj_get_style_pad_left(obj, LV_PART_MAIN));
    indic.x2 = (lv_coord_t)(indic.x2 - lv_obj_get_style_pad_right(obj, LV_PART_MAIN));
    indic.y1 = (lv_coord_t)(indic.y1 + lv_obj_get_style_pad_top(obj, LV_PART_MAIN));
    indic.y2 = (lv_coord_t)(indic.y2 - lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN));
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_INDICATOR, &d);
    lv_draw_rect(ctx, &d, &indic);

    // A square knob of the object's height at either end, grown by its padding.
    lv_coord_t h = lv_area_get_height(&obj->coords);
    lv_area_t k;
    k.y1 = obj->coords.y1;
    k.y2 = obj->coords.y2;
    if (lv_obj_has_state(obj, LV_STATE_CHECKED)) {
        k.x2 = obj->coords.x2;
        // Coordinates are inclusive, hence the 1: with x2 = 61 and h = 30 the knob runs from 32 to
        // 61, which is 30 pixels.
        k.x1 = (lv_coord_t)(k.x2 - h + 1);
    } else {
        k.x1 = obj->coords.x1;
        k.x2 = (lv_coord_t)(k.x1 + h - 1);
    }
    // Knob padding works outwards, opposite to the MAIN padding above; a negative value shrinks
    // the knob.
    k.x1 = (lv_coord_t)(k.x1 - lv_obj_get_style_pad_left(obj, LV_PART_KNOB));
    k.x2 = (lv_coord_t)(k.x2 + lv_obj_get_style_pad_right(obj, LV_PART_KNOB));
    k.y1 = (lv_coord_t)(k.y1 - lv_obj_get_style_pad_top(obj, LV_PART_KNOB));
    k.y2 = (lv_coord_t)(k.y2 + lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB));
    lv_draw_rect_dsc_t kd;
    lv_draw_rect_dsc_init(&kd);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_KNOB, &kd);
    lv_draw_rect(ctx, &kd, &k);
}

static void lv_switch_event(const lv_obj_class_t *, lv_event_t *e)
{
    // The base class goes first. Any result but LV_RES_OK can mean that the object is gone, so it
    // must not be touched afterwards.
    if (lv_obj_event_base(&lv_switch_class, e) != LV_RES_OK) return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    // Skips events that bubbled up from a child.
    if (obj != lv_event_get_current_target(e)) return;

    if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        // A knob padded outwards draws past the object.
        lv_coord_t pad = LV_MAX(LV_MAX(lv_obj_get_style_pad_left(obj, LV_PART_KNOB),
                                       lv_obj_get_style_pad_right(obj, LV_PART_KNOB)),
                                LV_MAX(lv_obj_get_style_pad_top(obj, LV_PART_KNOB),
                                       lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB)));
        // One margin serves all four sides, so the largest padding counts. Paddings of 4, 4, 2 and
        // 2 with a calculated size of 5 give 9; negative paddings count as 0 and leave 5.
        lv_coord_t ext = (lv_coord_t)(LV_MAX(pad, 0) + lv_obj_calculate_ext_draw_size(obj, LV_PART_KNOB));
        lv_event_set_ext_draw_size(e, ext);
    } else if (code == LV_EVENT_STYLE_CHANGED) {
        // New styles may change the knob's padding or shadow, so the margin is asked for again,
        // which leads back to the branch above.
        lv_obj_refresh_ext_draw_size(obj);
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw(obj, lv_event_get_draw_ctx(e));
    }
}
