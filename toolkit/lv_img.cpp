// The image widget.
#include "toolkit/lv_img.h"
#include "toolkit/lv_txt.h"

#include <string.h>

#define MY_CLASS &lv_img_class

static void lv_img_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_img_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_img_event(const lv_obj_class_t *class_p, lv_event_t *e);

// The initialisers are positional, so their order must follow lv_obj_class_t. Both default sizes
// are LV_SIZE_CONTENT, which is why the event handler answers LV_EVENT_GET_SELF_SIZE.
const lv_obj_class_t lv_img_class = {
    &lv_obj_class,
    lv_img_constructor,
    lv_img_destructor,
    nullptr,
    lv_img_event,
    LV_SIZE_CONTENT,
    LV_SIZE_CONTENT,
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    sizeof(lv_img_t),
};

namespace {

// Only paths and symbols are owned copies; a descriptor belongs to the caller and is just
// forgotten. src_type must still describe src when this runs.
void free_src(lv_img_t *img)
{
    if (img->src && (img->src_type == LV_IMG_SRC_FILE || img->src_type == LV_IMG_SRC_SYMBOL))
        lv_mem_free((void *)img->src);
    img->src = nullptr;
}

// The area the image covers with zoom and rotation, relative to the object.
void transformed_area(const lv_img_t *img, lv_area_t *a)
{
    _lv_img_buf_get_transformed_area(a, img->w, img->h, (int16_t)img->angle, img->zoom, &img->pivot);
}

}  // namespace

lv_obj_t *lv_img_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

// Measures the new source first, then swaps the stored pointer, then updates size and pivot. A
// symbol is measured as text in the object's current font, while files and descriptors are sized
// by the decoder from their header.
void lv_img_set_src(lv_obj_t *obj, const void *src)
{
    lv_img_t *img = (lv_img_t *)obj;
    // Marks the area of the old image while its size is still known; the call at the end covers
    // the new one.
    lv_obj_invalidate(obj);
    lv_img_src_t type = lv_img_src_get_type(src);
    lv_img_header_t header;
    memset(&header, 0, sizeof(header));
    bool ok = false;
    if (type == LV_IMG_SRC_SYMBOL) {
        const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
        lv_point_t size;
        // LV_COORD_MAX as the width limit keeps the text from wrapping, so only its own line
        // breaks make new lines.
        lv_txt_get_size(&size, (const char *)src, font, lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN),
                        lv_obj_get_style_text_line_space(obj, LV_PART_MAIN), LV_COORD_MAX, LV_TEXT_FLAG_NONE);
        header.w = (uint32_t)size.x;
        header.h = (uint32_t)size.y;
        ok = true;
    } else if (type != LV_IMG_SRC_UNKNOWN) {
        ok = lv_img_decoder_get_info(src, &header) == LV_RES_OK;
    }
    // Passing the pointer already stored keeps the copy and only measures again, which the style
    // handler relies on.
    if (src != img->src) {
        const void *old = img->src;
        uint8_t old_type = img->src_type;
        img->src = nullptr;
        if (ok && (type == LV_IMG_SRC_FILE || type == LV_IMG_SRC_SYMBOL)) {
            size_t n = strlen((const char *)src) + 1;
            char *copy = (char *)lv_mem_alloc(n);
            memcpy(copy, src, n);
            img->src = copy;
        } else if (ok) {
            img->src = src;
        }
        // Freed only after the new copy is made, since src may point into the old string.
        if (old && (old_type == LV_IMG_SRC_FILE || old_type == LV_IMG_SRC_SYMBOL)) lv_mem_free((void *)old);
    }
    if (!ok) {
        // An unreadable source shows nothing and takes no space.
        free_src(img);
        // Must follow free_src, which reads the type to decide whether src is owned.
        img->src_type = LV_IMG_SRC_UNKNOWN;
        img->w = img->h = 0;
    } else {
        img->src_type = type;
        img->cf = (uint8_t)header.cf;
        img->w = (lv_coord_t)header.w;
        img->h = (lv_coord_t)header.h;
    }
    // Each call puts the pivot back at the centre, (50, 25) for a 100x51 image, so a custom pivot
    // has to be set after the source.
    img->pivot.x = (lv_coord_t)(img->w / 2);
    img->pivot.y = (lv_coord_t)(img->h / 2);
    lv_obj_refresh_ext_draw_size(obj);
    lv_obj_mark_layout_as_dirty(obj);
    lv_obj_invalidate(obj);
}

void lv_img_set_offset_x(lv_obj_t *obj, lv_coord_t x)
{
    lv_img_t *img = (lv_img_t *)obj;
    // Whole widths make no difference to a repeated image: on a width of 100, 250 becomes 50. The
    // remainder keeps its sign, so -30 stays -30, and drawing handles both. The test avoids
    // dividing by zero when there is no image.
    img->offset.x = img->w > 0 ? (lv_coord_t)(x % img->w) : x;
    lv_obj_invalidate(obj);
}

void lv_img_set_offset_y(lv_obj_t *obj, lv_coord_t y)
{
    lv_img_t *img = (lv_img_t *)obj;
    img->offset.y = img->h > 0 ? (lv_coord_t)(y % img->h) : y;
    lv_obj_invalidate(obj);
}

// Shared path for angle, pivot and zoom. The first invalidate covers the old outline; the extra
// draw size is refreshed before the second so that it covers the new one. apply is a plain
// function pointer, so the lambdas can't capture and take their values through a and b.
static void transform_changed(lv_obj_t *obj, void (*apply)(lv_img_t *, int32_t, int32_t), int32_t a, int32_t b)
{
    lv_img_t *img = (lv_img_t *)obj;
    lv_obj_invalidate(obj);
    apply(img, a, b);
    lv_obj_refresh_ext_draw_size(obj);
    lv_obj_invalidate(obj);
}

// Brings the angle into 0 to 3599 before storing it unsigned: -900 becomes 2700 and 3700 becomes
// 100.
void lv_img_set_angle(lv_obj_t *obj, int16_t angle)
{
    while (angle >= 3600) angle = (int16_t)(angle - 3600);
    while (angle < 0) angle = (int16_t)(angle + 3600);
    transform_changed(obj, [](lv_img_t *img, int32_t v, int32_t) { img->angle = (uint16_t)v; }, angle, 0);
}

void lv_img_set_pivot(lv_obj_t *obj, lv_coord_t x, lv_coord_t y)
{
    transform_changed(
        obj,
        [](lv_img_t *img, int32_t px, int32_t py) {
            img->pivot.x = (lv_coord_t)px;
            img->pivot.y = (lv_coord_t)py;
        },
        x, y);
}

void lv_img_set_zoom(lv_obj_t *obj, uint16_t zoom)
{
    // Keeps the scale from ever being zero.
    if (zoom == 0) zoom = 1;
    transform_changed(obj, [](lv_img_t *img, int32_t v, int32_t) { img->zoom = (uint16_t)v; }, zoom, 0);
}

void lv_img_set_antialias(lv_obj_t *obj, bool antialias)
{
    ((lv_img_t *)obj)->antialias = antialias;
    lv_obj_invalidate(obj);
}

void lv_img_set_size_mode(lv_obj_t *obj, lv_img_size_mode_t mode)
{
    ((lv_img_t *)obj)->obj_size_mode = mode;
    // The mode changes the answer to LV_EVENT_GET_SELF_SIZE, so the layout has to be worked out
    // again.
    lv_obj_mark_layout_as_dirty(obj);
}

const void *lv_img_get_src(lv_obj_t *obj) { return ((lv_img_t *)obj)->src; }
lv_coord_t lv_img_get_offset_x(lv_obj_t *obj) { return ((lv_img_t *)obj)->offset.x; }
lv_coord_t lv_img_get_offset_y(lv_obj_t *obj) { return ((lv_img_t *)obj)->offset.y; }
uint16_t lv_img_get_angle(lv_obj_t *obj) { return ((lv_img_t *)obj)->angle; }
void lv_img_get_pivot(lv_obj_t *obj, lv_point_t *pivot) { *pivot = ((lv_img_t *)obj)->pivot; }
uint16_t lv_img_get_zoom(lv_obj_t *obj) { return ((lv_img_t *)obj)->zoom; }
bool lv_img_get_antialias(lv_obj_t *obj) { return ((lv_img_t *)obj)->antialias; }

static void lv_img_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_img_t *img = (lv_img_t *)obj;
    img->src = nullptr;
    img->src_type = LV_IMG_SRC_UNKNOWN;
    img->cf = LV_IMG_CF_UNKNOWN;
    img->w = img->h = 0;
    img->zoom = LV_IMG_ZOOM_NONE;
    img->antialias = 1;
    img->obj_size_mode = LV_IMG_SIZE_MODE_VIRTUAL;
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    // Makes hit tests go through LV_EVENT_HIT_TEST, so that a zoomed or rotated image can answer
    // with its transformed area.
    lv_obj_add_flag(obj, LV_OBJ_FLAG_ADV_HITTEST);
}

static void lv_img_destructor(const lv_obj_class_t *, lv_obj_t *obj) { free_src((lv_img_t *)obj); }

static void lv_img_event(const lv_obj_class_t *, lv_event_t *e)
{
    lv_event_code_t code = lv_event_get_code(e);
    // The base class handles the event first; any result but LV_RES_OK ends the handling here,
    // before the object is touched.
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK) return;
    lv_obj_t *obj = lv_event_get_target(e);
    lv_img_t *img = (lv_img_t *)obj;

    if (code == LV_EVENT_STYLE_CHANGED) {
        // A symbol's size depends on the font and spacing, so it is measured again from its own
        // stored copy.
        if (img->src_type == LV_IMG_SRC_SYMBOL) lv_img_set_src(obj, img->src);
        lv_obj_refresh_ext_draw_size(obj);
    } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        if (img->angle || img->zoom != LV_IMG_ZOOM_NONE) {
            lv_area_t a;
            transformed_area(img, &a);
            lv_coord_t w = lv_area_get_width(&obj->coords), h = lv_area_get_height(&obj->coords);
            // Finds the furthest that the transformed area sticks out on any side. On a 100x50
            // object, an area of x -50 to 149 and y -25 to 74 gives 50, reported as 51 with the
            // spare pixel. An area inside the object leaves s at 0.
            lv_coord_t s = 0;
            s = LV_MAX(s, (lv_coord_t)-a.x1);
            s = LV_MAX(s, (lv_coord_t)-a.y1);
            s = LV_MAX(s, (lv_coord_t)(a.x2 - w + 1));
            s = LV_MAX(s, (lv_coord_t)(a.y2 - h + 1));
            lv_event_set_ext_draw_size(e, (lv_coord_t)(s + 1));
        }
    } else if (code == LV_EVENT_HIT_TEST) {
        lv_hit_test_info_t *info = (lv_hit_test_info_t *)lv_event_get_param(e);
        lv_area_t a;
        if (img->angle || img->zoom != LV_IMG_ZOOM_NONE) {
            transformed_area(img, &a);
            // The transformed area is relative to the object, while the tested point is in screen
            // coordinates.
            lv_area_move(&a, obj->coords.x1, obj->coords.y1);
        } else {
            lv_obj_get_click_area(obj, &a);
        }
        info->res = _lv_area_is_point_on(&a, info->point, 0);
    } else if (code == LV_EVENT_GET_SELF_SIZE) {
        lv_point_t *p = (lv_point_t *)lv_event_get_param(e);
        // Real mode reports the bounding box after zoom and rotation; virtual mode reports the
        // plain source size.
        if (img->obj_size_mode == LV_IMG_SIZE_MODE_REAL) {
            lv_area_t a;
            transformed_area(img, &a);
            p->x = lv_area_get_width(&a);
            p->y = lv_area_get_height(&a);
        } else {
            p->x = img->w;
            p->y = img->h;
        }
    } else if (code == LV_EVENT_DRAW_MAIN) {
        // Also guarantees that the tiling loops below advance, since they step by w and h.
        if (!img->src || img->w <= 0 || img->h <= 0) return;
        lv_draw_ctx_t *draw_ctx = lv_event_get_draw_ctx(e);
        lv_area_t content;
        lv_obj_get_content_coords(obj, &content);
        if (img->src_type == LV_IMG_SRC_SYMBOL) {
            lv_draw_label_dsc_t ld;
            lv_draw_label_dsc_init(&ld);
            lv_obj_init_draw_label_dsc(obj, LV_PART_MAIN, &ld);
            // Symbols take their text colour from the image recolour style. This branch uses
            // neither zoom, angle nor offset.
            ld.color = lv_obj_get_style_img_recolor(obj, LV_PART_MAIN);
            lv_draw_label(draw_ctx, &ld, &content, (const char *)img->src, nullptr);
            return;
        }
        lv_draw_img_dsc_t dsc;
        lv_draw_img_dsc_init(&dsc);
        lv_obj_init_draw_img_dsc(obj, LV_PART_MAIN, &dsc);
        dsc.zoom = img->zoom;
        dsc.angle = (int16_t)img->angle;
        dsc.pivot = img->pivot;
        dsc.antialias = img->antialias;
        // A transformed image is drawn once, without repeating or offset. The area passed is the
        // untransformed one; zoom, angle and pivot travel in dsc.
        if (dsc.angle || dsc.zoom != LV_IMG_ZOOM_NONE) {
            lv_area_t a = {content.x1, content.y1, (lv_coord_t)(content.x1 + img->w - 1),
                           (lv_coord_t)(content.y1 + img->h - 1)};
            lv_draw_img(draw_ctx, &dsc, &a, img->src);
            return;
        }
        // An object larger than the image repeats it.
        const lv_area_t *clip_ori = draw_ctx->clip_area;
        lv_area_t clip;
        // Tiles may start before the content area and end after it, so drawing is clipped to it.
        if (!_lv_area_intersect(&clip, clip_ori, &content)) return;
        draw_ctx->clip_area = &clip;
        // A positive offset starts one tile earlier to fill the gap before it: with width 100 and
        // offset 30, tiles begin at -70, 30, 130 from the content edge. With -30 they begin at
        // -30, 70. Rows work the same way.
        for (int32_t y = content.y1 + img->offset.y - (img->offset.y > 0 ? img->h : 0); y <= content.y2; y += img->h) {
            for (int32_t x = content.x1 + img->offset.x - (img->offset.x > 0 ? img->w : 0); x <= content.x2;
                 x += img->w) {
                lv_area_t a = {(lv_coord_t)x, (lv_coord_t)y, (lv_coord_t)(x + img->w - 1),
                               (lv_coord_t)(y + img->h - 1)};
                lv_draw_img(draw_ctx, &dsc, &a, img->src);
            }
        }
        // clip is a local, so the context must not keep pointing at it after the return.
        draw_ctx->clip_area = clip_ori;
    }
}
