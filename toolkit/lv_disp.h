// Displays: the driver record, draw buffers, screens and layers, and the
// refresh of invalid areas, with the names and meanings of LVGL 8.3.
#pragma once

#include "toolkit/lv_types.h"
#include "toolkit/lv_obj.h"
#include "toolkit/lv_timer.h"

// Areas waiting to be redrawn; more than this invalidates the whole screen.
#define LV_INV_BUF_SIZE 256
#define LV_DISP_DEF_REFR_PERIOD 30
#define LV_INDEV_DEF_READ_PERIOD 20

struct _lv_disp_t;
struct _lv_disp_drv_t;
struct _lv_draw_ctx_t;

typedef struct _lv_disp_draw_buf_t {
    void *buf1;
    void *buf2;             // optional second buffer (drawing while flushing)
    void *buf_act;
    uint32_t size;          // pixels in each buffer
    volatile int flushing;  // set while flush_cb owns the buffer
    volatile int flushing_last;
    volatile uint32_t last_area : 1;
    volatile uint32_t last_part : 1;
} lv_disp_draw_buf_t;

typedef struct _lv_disp_drv_t {
    lv_coord_t hor_res;
    lv_coord_t ver_res;
    lv_coord_t physical_hor_res;
    lv_coord_t physical_ver_res;
    lv_coord_t offset_x;
    lv_coord_t offset_y;
    lv_disp_draw_buf_t *draw_buf;
    uint32_t direct_mode : 1;   // not supported: ignored
    uint32_t full_refresh : 1;  // always redraw the whole screen
    uint32_t sw_rotate : 1;
    uint32_t antialiasing : 1;
    uint32_t rotated : 2;
    uint32_t screen_transp : 1;
    uint32_t dpi : 10;
    // Copies color_p (area's pixels, rows packed) to the screen, then calls
    // lv_disp_flush_ready (now or later).
    void (*flush_cb)(struct _lv_disp_drv_t *disp_drv, const lv_area_t *area, lv_color_t *color_p);
    void (*rounder_cb)(struct _lv_disp_drv_t *disp_drv, lv_area_t *area);
    void (*set_px_cb)(struct _lv_disp_drv_t *disp_drv, uint8_t *buf, lv_coord_t buf_w, lv_coord_t x, lv_coord_t y,
                      lv_color_t color, lv_opa_t opa);
    void (*clear_cb)(struct _lv_disp_drv_t *disp_drv, uint8_t *buf, uint32_t size);
    // After each refresh: its ms and the pixels drawn.
    void (*monitor_cb)(struct _lv_disp_drv_t *disp_drv, uint32_t time, uint32_t px);
    // Called while waiting for lv_disp_flush_ready.
    void (*wait_cb)(struct _lv_disp_drv_t *disp_drv);
    void (*clean_dcache_cb)(struct _lv_disp_drv_t *disp_drv);
    void (*drv_update_cb)(struct _lv_disp_drv_t *disp_drv);
    void (*render_start_cb)(struct _lv_disp_drv_t *disp_drv);
    lv_color_t color_chroma_key;
    struct _lv_draw_ctx_t *draw_ctx;
    void *user_data;
} lv_disp_drv_t;

typedef struct _lv_disp_t {
    lv_disp_drv_t *driver;
    lv_timer_t *refr_timer;     // redraws the invalid areas every 30 ms
    void *theme;                // no themes: always NULL
    lv_obj_t **screens;
    lv_obj_t *act_scr;
    lv_obj_t *prev_scr;
    lv_obj_t *scr_to_load;
    lv_obj_t *top_layer;        // above every screen
    lv_obj_t *sys_layer;        // above the top layer
    uint32_t screen_cnt;
    uint8_t del_prev : 1;
    uint8_t rendering_in_progress : 1;
    lv_opa_t bg_opa;            // under a transparent screen
    lv_color_t bg_color;
    const void *bg_img;
    lv_area_t inv_areas[LV_INV_BUF_SIZE];
    uint8_t inv_area_joined[LV_INV_BUF_SIZE];
    uint16_t inv_p;
    int32_t inv_en_cnt;         // > 0: invalidation on
    uint32_t last_activity_time;
    struct _lv_disp_t *next;
} lv_disp_t;

typedef enum {
    LV_DISP_ROT_NONE = 0,
    LV_DISP_ROT_90,
    LV_DISP_ROT_180,
    LV_DISP_ROT_270,
} lv_disp_rot_t;

typedef enum {
    LV_SCR_LOAD_ANIM_NONE,
    LV_SCR_LOAD_ANIM_OVER_LEFT,
    LV_SCR_LOAD_ANIM_OVER_RIGHT,
    LV_SCR_LOAD_ANIM_OVER_TOP,
    LV_SCR_LOAD_ANIM_OVER_BOTTOM,
    LV_SCR_LOAD_ANIM_MOVE_LEFT,
    LV_SCR_LOAD_ANIM_MOVE_RIGHT,
    LV_SCR_LOAD_ANIM_MOVE_TOP,
    LV_SCR_LOAD_ANIM_MOVE_BOTTOM,
    LV_SCR_LOAD_ANIM_FADE_ON,
    LV_SCR_LOAD_ANIM_FADE_IN = LV_SCR_LOAD_ANIM_FADE_ON,
    LV_SCR_LOAD_ANIM_FADE_OUT,
    LV_SCR_LOAD_ANIM_OUT_LEFT,
    LV_SCR_LOAD_ANIM_OUT_RIGHT,
    LV_SCR_LOAD_ANIM_OUT_TOP,
    LV_SCR_LOAD_ANIM_OUT_BOTTOM,
} lv_scr_load_anim_t;

// buf1 (and optionally buf2) of size_in_px_cnt pixels each; a partial buffer
// is drawn band by band.
void lv_disp_draw_buf_init(lv_disp_draw_buf_t *draw_buf, void *buf1, void *buf2, uint32_t size_in_px_cnt);
void lv_disp_drv_init(lv_disp_drv_t *driver);
// Registers the driver (kept by pointer) and makes the display the default
// when it is the first; creates its screen and layers.
lv_disp_t *lv_disp_drv_register(lv_disp_drv_t *driver);
// Takes new_drv (new resolution, buffer, callbacks) and redraws everything.
void lv_disp_drv_update(lv_disp_t *disp, lv_disp_drv_t *new_drv);
void lv_disp_remove(lv_disp_t *disp);
void lv_disp_set_default(lv_disp_t *disp);
lv_disp_t *lv_disp_get_default(void);
lv_disp_t *lv_disp_get_next(lv_disp_t *disp);
lv_coord_t lv_disp_get_hor_res(lv_disp_t *disp);
lv_coord_t lv_disp_get_ver_res(lv_disp_t *disp);
lv_coord_t lv_disp_get_physical_hor_res(lv_disp_t *disp);
lv_coord_t lv_disp_get_physical_ver_res(lv_disp_t *disp);
lv_coord_t lv_disp_get_dpi(const lv_disp_t *disp);
bool lv_disp_get_antialiasing(lv_disp_t *disp);
lv_disp_draw_buf_t *lv_disp_get_draw_buf(lv_disp_t *disp);
// Tells the toolkit that flush_cb is done with the buffer.
void lv_disp_flush_ready(lv_disp_drv_t *disp_drv);
// True in flush_cb for the last band of the refresh.
bool lv_disp_flush_is_last(lv_disp_drv_t *disp_drv);

lv_obj_t *lv_disp_get_scr_act(lv_disp_t *disp);
lv_obj_t *lv_disp_get_scr_prev(lv_disp_t *disp);
lv_obj_t *lv_disp_get_layer_top(lv_disp_t *disp);
lv_obj_t *lv_disp_get_layer_sys(lv_disp_t *disp);
void lv_disp_load_scr(lv_obj_t *scr);
// Animations are not supported: the screen is loaded at once (after delay).
void lv_scr_load_anim(lv_obj_t *scr, lv_scr_load_anim_t anim_type, uint32_t time, uint32_t delay, bool auto_del);
static inline lv_obj_t *lv_scr_act(void) { return lv_disp_get_scr_act(lv_disp_get_default()); }
static inline lv_obj_t *lv_layer_top(void) { return lv_disp_get_layer_top(lv_disp_get_default()); }
static inline lv_obj_t *lv_layer_sys(void) { return lv_disp_get_layer_sys(lv_disp_get_default()); }
static inline void lv_scr_load(lv_obj_t *scr) { lv_disp_load_scr(scr); }
void lv_disp_set_bg_color(lv_disp_t *disp, lv_color_t color);
void lv_disp_set_bg_opa(lv_disp_t *disp, lv_opa_t opa);

// While off, every invalidation is ignored (calls nest: each disable needs an enable).
void lv_disp_enable_invalidation(lv_disp_t *disp, bool en);
bool lv_disp_is_invalidation_enabled(lv_disp_t *disp);
uint32_t lv_disp_get_inactive_time(const lv_disp_t *disp);
void lv_disp_trig_activity(lv_disp_t *disp);
lv_timer_t *_lv_disp_get_refr_timer(lv_disp_t *disp);

// Marks area (NULL: the whole screen) of disp for redrawing.
void _lv_inv_area(lv_disp_t *disp, const lv_area_t *area_p);
// Redraws the invalid areas of disp (NULL: every display) now.
void lv_refr_now(lv_disp_t *disp);
// The refresh timer's callback.
void _lv_disp_refr_timer(lv_timer_t *timer);
lv_disp_t *_lv_refr_get_disp_refreshing(void);

void _lv_disp_core_deinit(void);
