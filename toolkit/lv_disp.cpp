// Displays: registration, screens and layers, and the list of invalid areas.
#include "toolkit/lv_disp.h"
#include "toolkit/lv_draw.h"
#include "toolkit/lv_private.h"

#include <string.h>

namespace {

lv_disp_t *disp_list = nullptr;
lv_disp_t *disp_def = nullptr;

lv_disp_t *disp_or_default(lv_disp_t *disp) { return disp ? disp : disp_def; }

}  // namespace

// ---- Private ---------------------------------------------------------------

void _lv_disp_add_screen(lv_disp_t *disp, lv_obj_t *scr)
{
    disp->screens = (lv_obj_t **)lv_mem_realloc(disp->screens, (disp->screen_cnt + 1) * sizeof(lv_obj_t *));
    disp->screens[disp->screen_cnt++] = scr;
}

void _lv_disp_remove_screen(lv_obj_t *scr)
{
    for (lv_disp_t *d = disp_list; d; d = d->next) {
        for (uint32_t i = 0; i < d->screen_cnt; i++) {
            if (d->screens[i] != scr) continue;
            memmove(&d->screens[i], &d->screens[i + 1], (d->screen_cnt - i - 1) * sizeof(lv_obj_t *));
            d->screen_cnt--;
            if (d->act_scr == scr) d->act_scr = nullptr;
            if (d->prev_scr == scr) d->prev_scr = nullptr;
            if (d->scr_to_load == scr) d->scr_to_load = nullptr;
            if (d->top_layer == scr) d->top_layer = nullptr;
            if (d->sys_layer == scr) d->sys_layer = nullptr;
            if (d->screen_cnt == 0) {
                lv_mem_free(d->screens);
                d->screens = nullptr;
            }
            return;
        }
    }
}

lv_disp_t *_lv_disp_get_list(void) { return disp_list; }

lv_disp_t *_lv_disp_of_screen(const lv_obj_t *scr)
{
    if (!scr) return nullptr;
    for (lv_disp_t *d = disp_list; d; d = d->next)
        for (uint32_t i = 0; i < d->screen_cnt; i++)
            if (d->screens[i] == scr) return d;
    return nullptr;
}

// ---- Drivers ---------------------------------------------------------------

void lv_disp_draw_buf_init(lv_disp_draw_buf_t *draw_buf, void *buf1, void *buf2, uint32_t size_in_px_cnt)
{
    memset(draw_buf, 0, sizeof(*draw_buf));
    draw_buf->buf1 = buf1;
    draw_buf->buf2 = buf2;
    draw_buf->buf_act = buf1;
    draw_buf->size = size_in_px_cnt;
}

void lv_disp_drv_init(lv_disp_drv_t *driver)
{
    memset(driver, 0, sizeof(*driver));
    driver->hor_res = 320;
    driver->ver_res = 240;
    driver->physical_hor_res = -1;
    driver->physical_ver_res = -1;
    driver->antialiasing = 1;
    driver->dpi = LV_DPI_DEF;
    driver->color_chroma_key = lv_color_make(0x00, 0xFF, 0x00);
}

lv_disp_t *lv_disp_drv_register(lv_disp_drv_t *driver)
{
    lv_disp_t *disp = (lv_disp_t *)lv_mem_alloc(sizeof(lv_disp_t));
    memset(disp, 0, sizeof(*disp));
    disp->driver = driver;
    disp->inv_en_cnt = 1;
    disp->bg_color = lv_color_white();
    disp->bg_opa = LV_OPA_COVER;
    if (!driver->draw_ctx) {
        lv_draw_ctx_t *ctx = (lv_draw_ctx_t *)lv_mem_alloc(sizeof(lv_draw_ctx_t));
        memset(ctx, 0, sizeof(*ctx));
        driver->draw_ctx = ctx;
    }
    // Appended so that the first registered display stays first.
    lv_disp_t **tail = &disp_list;
    while (*tail) tail = &(*tail)->next;
    *tail = disp;

    disp->refr_timer = lv_timer_create(_lv_disp_refr_timer, LV_DISP_DEF_REFR_PERIOD, disp);

    // The screens are made on this display, whichever is the default.
    lv_disp_t *def_old = disp_def;
    disp_def = disp;
    disp->act_scr = lv_obj_create(nullptr);
    disp->top_layer = lv_obj_create(nullptr);
    disp->sys_layer = lv_obj_create(nullptr);
    lv_obj_remove_style_all(disp->top_layer);
    lv_obj_remove_style_all(disp->sys_layer);
    lv_obj_clear_flag(disp->top_layer, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(disp->sys_layer, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_clear_flag(disp->top_layer, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_clear_flag(disp->sys_layer, LV_OBJ_FLAG_SCROLLABLE);
    disp_def = def_old ? def_old : disp;

    _lv_inv_area(disp, nullptr);
    return disp;
}

void lv_disp_drv_update(lv_disp_t *disp, lv_disp_drv_t *new_drv)
{
    lv_disp_drv_t *old = disp->driver;
    if (old != new_drv && !new_drv->draw_ctx) {
        new_drv->draw_ctx = old->draw_ctx;  // the context moves with the display
        old->draw_ctx = nullptr;
    }
    disp->driver = new_drv;
    if (!new_drv->draw_ctx) {
        lv_draw_ctx_t *ctx = (lv_draw_ctx_t *)lv_mem_alloc(sizeof(lv_draw_ctx_t));
        memset(ctx, 0, sizeof(*ctx));
        new_drv->draw_ctx = ctx;
    }
    if (new_drv->drv_update_cb) new_drv->drv_update_cb(new_drv);
    // Screens follow the resolution; their content is laid out again.
    for (uint32_t i = 0; i < disp->screen_cnt; i++) lv_obj_mark_layout_as_dirty(disp->screens[i]);
    disp->inv_p = 0;
    _lv_inv_area(disp, nullptr);
    for (uint32_t i = 0; i < disp->screen_cnt; i++) lv_obj_update_layout(disp->screens[i]);
}

void lv_disp_remove(lv_disp_t *disp)
{
    if (!disp) return;
    bool was_default = disp == disp_def;
    while (disp->screen_cnt > 0) _lv_obj_destruct_tree(disp->screens[disp->screen_cnt - 1]);
    lv_timer_del(disp->refr_timer);
    // Every driver this display owned a context for; a caller's own stays.
    if (disp->driver && disp->driver->draw_ctx) {
        _lv_draw_ctx_end(disp->driver->draw_ctx);
        lv_mem_free(disp->driver->draw_ctx);
        disp->driver->draw_ctx = nullptr;
    }
    for (lv_disp_t **p = &disp_list; *p; p = &(*p)->next) {
        if (*p == disp) {
            *p = disp->next;
            break;
        }
    }
    lv_mem_free(disp->screens);
    lv_mem_free(disp);
    if (was_default) disp_def = disp_list;
}

void lv_disp_set_default(lv_disp_t *disp) { disp_def = disp; }
lv_disp_t *lv_disp_get_default(void) { return disp_def; }
lv_disp_t *lv_disp_get_next(lv_disp_t *disp) { return disp ? disp->next : disp_list; }

lv_coord_t lv_disp_get_hor_res(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    return disp ? disp->driver->hor_res : 0;
}

lv_coord_t lv_disp_get_ver_res(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    return disp ? disp->driver->ver_res : 0;
}

lv_coord_t lv_disp_get_physical_hor_res(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    if (!disp) return 0;
    return disp->driver->physical_hor_res > 0 ? disp->driver->physical_hor_res : disp->driver->hor_res;
}

lv_coord_t lv_disp_get_physical_ver_res(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    if (!disp) return 0;
    return disp->driver->physical_ver_res > 0 ? disp->driver->physical_ver_res : disp->driver->ver_res;
}

lv_coord_t lv_disp_get_dpi(const lv_disp_t *disp)
{
    if (!disp) disp = disp_def;
    return disp ? (lv_coord_t)disp->driver->dpi : LV_DPI_DEF;
}

bool lv_disp_get_antialiasing(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    return disp && disp->driver->antialiasing;
}

lv_disp_draw_buf_t *lv_disp_get_draw_buf(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    return disp ? disp->driver->draw_buf : nullptr;
}

void lv_disp_flush_ready(lv_disp_drv_t *disp_drv)
{
    disp_drv->draw_buf->flushing = 0;
    disp_drv->draw_buf->flushing_last = 0;
}

bool lv_disp_flush_is_last(lv_disp_drv_t *disp_drv) { return disp_drv->draw_buf->flushing_last; }

// ---- Screens ---------------------------------------------------------------

lv_obj_t *lv_disp_get_scr_act(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    return disp ? disp->act_scr : nullptr;
}

lv_obj_t *lv_disp_get_scr_prev(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    return disp ? disp->prev_scr : nullptr;
}

lv_obj_t *lv_disp_get_layer_top(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    return disp ? disp->top_layer : nullptr;
}

lv_obj_t *lv_disp_get_layer_sys(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    return disp ? disp->sys_layer : nullptr;
}

void lv_disp_load_scr(lv_obj_t *scr)
{
    lv_disp_t *d = _lv_disp_of_screen(scr);
    if (!d || d->act_scr == scr) return;
    lv_obj_t *old = d->act_scr;
    if (old) lv_event_send(old, LV_EVENT_SCREEN_UNLOAD_START, nullptr);
    lv_event_send(scr, LV_EVENT_SCREEN_LOAD_START, nullptr);
    d->act_scr = scr;
    d->prev_scr = old;
    lv_event_send(scr, LV_EVENT_SCREEN_LOADED, nullptr);
    if (old) lv_event_send(old, LV_EVENT_SCREEN_UNLOADED, nullptr);
    lv_obj_mark_layout_as_dirty(scr);
    _lv_inv_area(d, nullptr);
}

void lv_scr_load_anim(lv_obj_t *scr, lv_scr_load_anim_t, uint32_t, uint32_t, bool auto_del)
{
    lv_disp_t *d = _lv_disp_of_screen(scr);
    if (!d) return;
    lv_obj_t *old = d->act_scr;
    lv_disp_load_scr(scr);
    if (auto_del && old && old != scr) lv_obj_del(old);
}

void lv_disp_set_bg_color(lv_disp_t *disp, lv_color_t color)
{
    disp = disp_or_default(disp);
    if (!disp) return;
    disp->bg_color = color;
    _lv_inv_area(disp, nullptr);
}

void lv_disp_set_bg_opa(lv_disp_t *disp, lv_opa_t opa)
{
    disp = disp_or_default(disp);
    if (!disp) return;
    disp->bg_opa = opa;
    _lv_inv_area(disp, nullptr);
}

// ---- Invalidation ----------------------------------------------------------

void lv_disp_enable_invalidation(lv_disp_t *disp, bool en)
{
    disp = disp_or_default(disp);
    if (disp) disp->inv_en_cnt += en ? 1 : -1;
}

bool lv_disp_is_invalidation_enabled(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    return disp && disp->inv_en_cnt > 0;
}

uint32_t lv_disp_get_inactive_time(const lv_disp_t *disp)
{
    if (!disp) disp = disp_def;
    return disp ? lv_tick_elaps(disp->last_activity_time) : 0;
}

void lv_disp_trig_activity(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    if (disp) disp->last_activity_time = lv_tick_get();
}

lv_timer_t *_lv_disp_get_refr_timer(lv_disp_t *disp)
{
    disp = disp_or_default(disp);
    return disp ? disp->refr_timer : nullptr;
}

void _lv_inv_area(lv_disp_t *disp, const lv_area_t *area_p)
{
    disp = disp_or_default(disp);
    if (!disp || !lv_disp_is_invalidation_enabled(disp)) return;
    // Drawing must not change what is being drawn.
    if (disp->rendering_in_progress) return;

    lv_area_t scr;
    lv_area_set(&scr, 0, 0, (lv_coord_t)(disp->driver->hor_res - 1), (lv_coord_t)(disp->driver->ver_res - 1));
    if (!area_p || disp->driver->full_refresh) {
        disp->inv_p = 1;
        disp->inv_areas[0] = scr;
        disp->inv_area_joined[0] = 0;
        return;
    }
    lv_area_t a;
    if (!_lv_area_intersect(&a, area_p, &scr)) return;
    if (disp->driver->rounder_cb) disp->driver->rounder_cb(disp->driver, &a);
    for (uint16_t i = 0; i < disp->inv_p; i++)
        if (_lv_area_is_in(&a, &disp->inv_areas[i], 0)) return;
    if (disp->inv_p < LV_INV_BUF_SIZE) {
        disp->inv_areas[disp->inv_p] = a;
        disp->inv_area_joined[disp->inv_p] = 0;
        disp->inv_p++;
    } else {
        // Too many pieces: redraw everything.
        disp->inv_p = 1;
        disp->inv_areas[0] = scr;
        disp->inv_area_joined[0] = 0;
    }
}
