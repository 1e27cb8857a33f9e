// The refresh: joins the invalid areas, draws each in bands of the draw
// buffer's height and hands every band to flush_cb.
//
// Inside a band the drawing starts at the topmost object that covers the
// band (so hidden layers beneath are skipped), then its younger siblings
// and those of its ancestors, then the top and system layers.
#include "toolkit/lv_disp.h"
#include "toolkit/lv_draw.h"
#include "toolkit/lv_private.h"

#include <string.h>

namespace {

// A refresh of one display runs from refresh: it settles the layouts, joins overlapping invalid
// areas, and passes each remaining one to refr_area, which cuts it into bands that fit the draw
// buffer. refr_area_part draws a band through the object tree, flushes it and swaps buffers when
// there are two. disp_refr names the display being refreshed and also blocks a nested refresh of
// it. Drawing narrows ctx->clip_area on the way down the tree, and each level puts the caller's
// clip back before returning.
lv_disp_t *disp_refr = nullptr;
// Pixels flushed in the current refresh, reported to monitor_cb at its end.
uint32_t px_num = 0;

// An absorbed area is only flagged, so indexes stay valid. Two 10x10 areas shifted by 5 in x join,
// as 15 * 10 = 150 is below 200; shifted by 5 both ways they stay apart, as 15 * 15 = 225 is not.
void join_areas(lv_disp_t *d)
{
    for (uint32_t in = 0; in < d->inv_p; in++) {
        if (d->inv_area_joined[in]) continue;
        for (uint32_t from = 0; from < d->inv_p; from++) {
            if (d->inv_area_joined[from] || in == from) continue;
            if (!_lv_area_is_on(&d->inv_areas[in], &d->inv_areas[from])) continue;
            lv_area_t joined;
            _lv_area_join(&joined, &d->inv_areas[in], &d->inv_areas[from]);
            // Joined only when that draws fewer pixels than the two apart.
            if (lv_area_get_size(&joined) <
                lv_area_get_size(&d->inv_areas[in]) + lv_area_get_size(&d->inv_areas[from])) {
                d->inv_areas[in] = joined;
                d->inv_area_joined[from] = 1;
            }
        }
    }
}

lv_obj_t *get_top_obj(const lv_area_t *area, lv_obj_t *obj)
{
    // The area must lie wholly inside the object, so a result also means that it lies inside every
    // ancestor of that result.
    if (!_lv_area_is_in(area, &obj->coords, 0)) return nullptr;
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN)) return nullptr;
    lv_cover_check_info_t info;
    // Full cover is assumed until a handler of the event lowers it.
    info.res = LV_COVER_RES_COVER;
    info.area = area;
    lv_event_send(obj, LV_EVENT_COVER_CHECK, &info);
    // A masked object rules out its whole subtree, whereas one that merely does not cover may
    // still have a child that does.
    if (info.res == LV_COVER_RES_MASKED) return nullptr;
    // Youngest first, because later children are drawn over earlier ones.
    for (int32_t i = (int32_t)obj->child_cnt - 1; i >= 0; i--) {
        lv_obj_t *found = get_top_obj(area, obj->children[i]);
        if (found) return found;
    }
    return info.res == LV_COVER_RES_COVER ? obj : nullptr;
}

void send_draw(lv_obj_t *obj, lv_draw_ctx_t *ctx, lv_event_code_t first)
{
    // BEGIN, the event itself, END: three consecutive codes.
    for (int c = 0; c < 3; c++) lv_event_send(obj, (lv_event_code_t)(first + c), ctx);
}

// Draws top, then climbs to the root. At each level only the siblings after the branch already
// drawn follow, then the parent's post drawing; the parent's main drawing is left out because top
// lies over it.
void refr_obj_and_children(lv_draw_ctx_t *ctx, lv_obj_t *top)
{
    _lv_refr_obj(ctx, top);
    lv_obj_t *border = top;
    lv_obj_t *parent = top->parent;
    while (parent) {
        bool passed = false;
        for (uint32_t i = 0; i < parent->child_cnt; i++) {
            lv_obj_t *child = parent->children[i];
            if (!passed) {
                if (child == border) passed = true;
                continue;
            }
            _lv_refr_obj(ctx, child);
        }
        send_draw(parent, ctx, LV_EVENT_DRAW_POST_BEGIN);
        border = parent;
        parent = parent->parent;
    }
}

void wait_flush(lv_disp_drv_t *drv)
{
    // Without a wait_cb this spins until flushing is cleared elsewhere.
    while (drv->draw_buf->flushing) {
        if (drv->wait_cb) drv->wait_cb(drv);
    }
}

void refr_area_part(lv_disp_t *d, const lv_area_t *band, lv_coord_t stride, bool last)
{
    lv_disp_drv_t *drv = d->driver;
    lv_disp_draw_buf_t *db = drv->draw_buf;
    // The previous band may still be read from the buffer, so nothing may be drawn before its
    // flush has ended.
    wait_flush(drv);

    lv_draw_ctx_t *ctx = drv->draw_ctx;
    lv_area_t buf_area = *band;
    // The buffer area includes the padding column but the clip does not: a band from x 10 to 14
    // with stride 6 has a buffer area from 10 to 15.
    buf_area.x2 = (lv_coord_t)(band->x1 + stride - 1);
    ctx->buf = db->buf_act;
    ctx->buf_area = &buf_area;
    ctx->clip_area = band;
    _lv_draw_ctx_begin(ctx);

    lv_obj_t *top = d->act_scr ? get_top_obj(band, d->act_scr) : nullptr;
    if (!top) {
        // Nothing opaque covers the band: start from the display's background.
        lv_color_t bg = d->bg_opa > LV_OPA_MIN ? d->bg_color : lv_color_black();
        _lv_draw_fill(ctx, &buf_area, bg, LV_OPA_COVER);
        top = d->act_scr;
    }
    if (top) refr_obj_and_children(ctx, top);
    if (d->top_layer) refr_obj_and_children(ctx, d->top_layer);
    if (d->sys_layer) refr_obj_and_children(ctx, d->sys_layer);
    _lv_draw_ctx_end(ctx);

    lv_coord_t w = lv_area_get_width(band);
    if (stride != w) {
        // Rows were drawn with an even stride for cairo; pack them.
        uint16_t *px = (uint16_t *)db->buf_act;
        // Rows must move in ascending order so that none is overwritten before it is copied. With
        // width 5 and stride 6, row 1 moves from pixel 6 to 5 and row 2 from 12 to 10; row 0 is
        // already in place.
        for (lv_coord_t r = 1; r < lv_area_get_height(band); r++)
            memmove(px + (size_t)r * w, px + (size_t)r * stride, (size_t)w * sizeof(uint16_t));
    }
    // buf_area is a local of this call, so the context must not keep pointing to it.
    ctx->buf = nullptr;
    ctx->buf_area = nullptr;
    ctx->clip_area = nullptr;

    // Set before the callback, which may finish the flush at once; set afterwards, it would stay
    // raised and the next wait would hang.
    db->flushing = 1;
    db->flushing_last = last;
    px_num += lv_area_get_size(band);
    if (drv->flush_cb) drv->flush_cb(drv, band, (lv_color_t *)db->buf_act);
    else lv_disp_flush_ready(drv);
    // With a single buffer the same one is reused, after the wait at the start of the next band.
    if (db->buf1 && db->buf2) db->buf_act = db->buf_act == db->buf1 ? db->buf2 : db->buf1;
}

void refr_area(lv_disp_t *d, const lv_area_t *area, bool last_area)
{
    lv_disp_draw_buf_t *db = d->driver->draw_buf;
    lv_coord_t w = lv_area_get_width(area);
    lv_coord_t stride = (lv_coord_t)(w + (w & 1));
    // The padded stride counts, not the width: 1000 pixels at width 99 give stride 100 and 10
    // rows, so an area of 25 rows is drawn in bands of 10, 10 and 5.
    int32_t rows_max = (int32_t)(db->size / (uint32_t)stride);
    if (rows_max < 1) return;  // the buffer cannot hold one line
    for (int32_t y = area->y1; y <= area->y2; y += rows_max) {
        lv_area_t band = *area;
        band.y1 = (lv_coord_t)y;
        int32_t y2 = y + rows_max - 1;
        band.y2 = (lv_coord_t)(y2 > area->y2 ? area->y2 : y2);
        refr_area_part(d, &band, stride, last_area && band.y2 == area->y2);
    }
}

void refresh(lv_disp_t *d)
{
    // A refresh asked for from inside a draw or flush callback is dropped.
    if (d->rendering_in_progress || disp_refr == d) return;
    if (!d->driver || !d->driver->draw_buf || !d->driver->draw_buf->buf_act) return;
    uint32_t start = lv_tick_get();
    disp_refr = d;
    // Layout comes before the test of inv_p because moving or resizing objects can add invalid
    // areas.
    if (d->act_scr) lv_obj_update_layout(d->act_scr);
    if (d->top_layer) lv_obj_update_layout(d->top_layer);
    if (d->sys_layer) lv_obj_update_layout(d->sys_layer);
    if (d->inv_p == 0) {
        // Left set, this would make every later refresh of the display return early.
        disp_refr = nullptr;
        return;
    }
    join_areas(d);
    px_num = 0;
    if (d->driver->render_start_cb) d->driver->render_start_cb(d->driver);
    d->rendering_in_progress = 1;
    // Finds the last area that was not absorbed, so that flushing_last is raised only for the
    // final band of the whole refresh.
    int32_t last = -1;
    for (int32_t i = 0; i < d->inv_p; i++)
        if (!d->inv_area_joined[i]) last = i;
    for (int32_t i = 0; i < d->inv_p; i++)
        if (!d->inv_area_joined[i]) refr_area(d, &d->inv_areas[i], i == last);
    d->rendering_in_progress = 0;
    // Waits for the final band, so the time given to monitor_cb includes its flush.
    wait_flush(d->driver);
    d->inv_p = 0;
    memset(d->inv_area_joined, 0, sizeof(d->inv_area_joined));
    if (d->driver->monitor_cb) d->driver->monitor_cb(d->driver, lv_tick_elaps(start), px_num);
    disp_refr = nullptr;
}

}  // namespace

void _lv_refr_obj(lv_draw_ctx_t *ctx, lv_obj_t *obj)
{
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN)) return;
    lv_area_t ext = obj->coords;
    // Drawing may reach beyond coords by ext_draw_size, so the object's own clip is widened by it,
    // while its children are held to the plain coords.
    lv_area_increase(&ext, obj->ext_draw_size, obj->ext_draw_size);
    const lv_area_t *clip_ori = ctx->clip_area;
    lv_area_t clip_obj;
    if (!_lv_area_intersect(&clip_obj, clip_ori, &ext)) return;

    ctx->clip_area = &clip_obj;
    send_draw(obj, ctx, LV_EVENT_DRAW_MAIN_BEGIN);

    // Children are clipped to this object unless it lets them overflow.
    lv_area_t clip_children;
    bool draw_children = true;
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_OVERFLOW_VISIBLE)) clip_children = *clip_ori;
    else draw_children = _lv_area_intersect(&clip_children, clip_ori, &obj->coords);
    if (draw_children) {
        for (uint32_t i = 0; i < obj->child_cnt; i++) {
            ctx->clip_area = &clip_children;
            _lv_refr_obj(ctx, obj->children[i]);
        }
    }
    // The post drawing gets the object's wider clip back, since the children were drawn with
    // theirs.
    ctx->clip_area = &clip_obj;
    send_draw(obj, ctx, LV_EVENT_DRAW_POST_BEGIN);
    // clip_obj ends with this call, so the caller's clip must be restored.
    ctx->clip_area = clip_ori;
}

void _lv_disp_refr_timer(lv_timer_t *timer)
{
    lv_disp_t *d = (lv_disp_t *)timer->user_data;
    if (d) refresh(d);
}

// Refreshes at once instead of waiting for the timer; null means every display in turn.
void lv_refr_now(lv_disp_t *disp)
{
    if (disp) {
        refresh(disp);
        return;
    }
    for (lv_disp_t *d = lv_disp_get_next(nullptr); d; d = lv_disp_get_next(d)) refresh(d);
}

// Null outside a refresh.
lv_disp_t *_lv_refr_get_disp_refreshing(void) { return disp_refr; }
