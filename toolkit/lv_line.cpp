// The line: content size from the points and segment drawing.
#include "toolkit/lv_line.h"
#include "toolkit/lv_draw.h"

// Draws a polyline through points owned by the caller and sizes the object to hold them. The
// setters store the array pointer, the count and the inversion flag; the event function lets the
// base class act first, then reads them to answer size queries and to draw. The array is read
// again at each size query and draw, so after editing it in place, call lv_line_set_points again
// to mark the layout dirty and redraw.
static void lv_line_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_line_event(const lv_obj_class_t *class_p, lv_event_t *e);

const lv_obj_class_t lv_line_class = {
    &lv_obj_class,
    lv_line_constructor,
    nullptr,
    nullptr,
    lv_line_event,
    LV_SIZE_CONTENT,
    LV_SIZE_CONTENT,
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    sizeof(lv_line_t),
};

#define LINE(o) ((lv_line_t *)(o))

lv_obj_t *lv_line_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(&lv_line_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_line_set_points(lv_obj_t *obj, const lv_point_t points[], uint16_t point_num)
{
    lv_obj_invalidate(obj);
    LINE(obj)->point_array = points;
    // A null array counts as zero points, so the size and draw loops never read through it.
    LINE(obj)->point_num = points ? point_num : 0;
    // The content size follows the points.
    lv_obj_mark_layout_as_dirty(obj);
    lv_obj_invalidate(obj);
}

void lv_line_set_y_invert(lv_obj_t *obj, bool en)
{
    if (LINE(obj)->y_inv == en) return;
    LINE(obj)->y_inv = en ? 1 : 0;
    lv_obj_invalidate(obj);
}

bool lv_line_get_y_invert(const lv_obj_t *obj) { return LINE(obj)->y_inv; }

static void lv_line_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    // The base constructor has already run and set this flag.
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICKABLE);
}

static void draw(lv_obj_t *obj, lv_draw_ctx_t *ctx)
{
    lv_line_t *l = LINE(obj);
    if (l->point_num < 2) return;
    lv_draw_line_dsc_t d;
    lv_draw_line_dsc_init(&d);
    lv_obj_init_draw_line_dsc(obj, LV_PART_MAIN, &d);
    lv_coord_t x0 = (lv_coord_t)(obj->coords.x1 - lv_obj_get_scroll_x(obj));
    lv_coord_t y0 = (lv_coord_t)(obj->coords.y1 - lv_obj_get_scroll_y(obj));
    lv_coord_t h = lv_area_get_height(&obj->coords);
    // Each step joins two neighbours: four points give i = 0, 1, 2 and three segments.
    for (uint16_t i = 0; i + 1 < l->point_num; i++) {
        lv_point_t a = l->point_array[i], b = l->point_array[i + 1];
        // With a height of 50, y = 0 lands on row 49 and y = 49 on row 0.
        if (l->y_inv) {
            a.y = (lv_coord_t)(h - 1 - a.y);
            b.y = (lv_coord_t)(h - 1 - b.y);
        }
        lv_point_t p1 = {(lv_coord_t)(a.x + x0), (lv_coord_t)(a.y + y0)};
        lv_point_t p2 = {(lv_coord_t)(b.x + x0), (lv_coord_t)(b.y + y0)};
        lv_draw_line(ctx, &d, &p1, &p2);
    }
}

static void lv_line_event(const lv_obj_class_t *, lv_event_t *e)
{
    if (lv_obj_event_base(&lv_line_class, e) != LV_RES_OK) return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    if (obj != lv_event_get_current_target(e)) return;
    lv_line_t *l = LINE(obj);

    if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        // A thick line is centred on the points and reaches half its width out.
        lv_coord_t w = lv_obj_get_style_line_width(obj, LV_PART_MAIN);
        // Integer division plus one rounds outwards: width 5 asks for 3 pixels.
        lv_event_set_ext_draw_size(e, (lv_coord_t)(w / 2 + 1));
    } else if (code == LV_EVENT_STYLE_CHANGED) {
        lv_obj_refresh_ext_draw_size(obj);
    } else if (code == LV_EVENT_GET_SELF_SIZE) {
        // The maxima start at 0, so negative coordinates add no size. Points (0,0) and (40,10)
        // with width 4 ask for 44 by 14; a larger size already in p is kept.
        lv_point_t *p = lv_event_get_self_size_info(e);
        lv_coord_t w = 0, h = 0;
        for (uint16_t i = 0; i < l->point_num; i++) {
            w = LV_MAX(w, l->point_array[i].x);
            h = LV_MAX(h, l->point_array[i].y);
        }
        lv_coord_t lw = lv_obj_get_style_line_width(obj, LV_PART_MAIN);
        p->x = LV_MAX(p->x, (lv_coord_t)(w + lw));
        p->y = LV_MAX(p->y, (lv_coord_t)(h + lw));
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw(obj, lv_event_get_draw_ctx(e));
    }
}
