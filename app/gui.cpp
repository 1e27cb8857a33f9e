/*
 * Connects LVGL to the shell's canvas, window and pointer. LVGL renders into the canvas's draw
 * buffer, the flush callback copies each finished area into the frame and invalidates that part of
 * the window, and the read callback hands over the pointer state. gui_start must come first, since
 * the other set-up steps need an initialised toolkit and a registered display.
 */
#include "app/gui.h"

#include "app/shell.h"
#include "link/devlist/device_list_view.h"
#include "model/hooks.h"
#include "platform/canvas.h"
#include "platform/pointer.h"
#include "platform/sys.h"
#include "platform/window.h"
#include "screens/screens.h"
#include "ui/ui_imgcache.h"
#include "ui/ui_lang.h"
#include "ui/ui_palette.h"
#include "ui/screen_manager.h"

namespace {

// LVGL keeps pointers to these structures after registration, so they must live as long as the
// toolkit does.
lv_disp_draw_buf_t draw_buf;
lv_disp_drv_t disp_drv;
lv_disp_t *disp;
lv_indev_drv_t indev_drv;

lv_coord_t coord_clamp(int v)
{
    // Where lv_coord_t is narrower than int, a plain cast could wrap a far-off point round to the
    // opposite side.
    return (lv_coord_t)(v < LV_COORD_MIN ? LV_COORD_MIN : v > LV_COORD_MAX ? LV_COORD_MAX : v);
}

uint32_t toolkit_tick() { return tick_ms(); }

// Returns the milliseconds until the next timer is due, which shell_run uses, capped, as its
// longest wait.
uint32_t timer_handler() { return lv_timer_handler(); }

}  // namespace

void flush_to_framebuffer(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *pixels)
{
    canvas_copy_area(&shell_canvas, area->x1, area->y1, area->x2, area->y2, (const uint16_t *)pixels);
    // Only the flushed part is repainted: a screen where nothing changes
    // costs no drawing at all.
    window_invalidate(area->x1, area->y1, area->x2, area->y2);
    // With a single draw buffer LVGL may render into it again after this call, so the copy above
    // must already be done.
    lv_disp_flush_ready(drv);
}

void pointer_read_cb(lv_indev_drv_t *, lv_indev_data_t *data)
{
    PointerReport r;
    pointer_read(&shell_pointer, &r);
    data->point.x = coord_clamp(r.x);
    data->point.y = coord_clamp(r.y);
    data->state = r.pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
}

int gui_start(Canvas *c)
{
    lv_init();
    lv_tick_set_cb(toolkit_tick);
    // The size counts pixels, not bytes: a width of 800 with 80 lines gives 64000.
    lv_disp_draw_buf_init(&draw_buf, c->draw, nullptr, (uint32_t)c->w * CANVAS_DRAW_LINES);
    lv_disp_drv_init(&disp_drv);
    disp_drv.hor_res = (lv_coord_t)c->w;
    disp_drv.ver_res = (lv_coord_t)c->h;
    disp_drv.flush_cb = flush_to_framebuffer;
    disp_drv.draw_buf = &draw_buf;
    disp = lv_disp_drv_register(&disp_drv);
    if (!disp) return -1;
    lv_indev_drv_init(&indev_drv);
    indev_drv.type = LV_INDEV_TYPE_POINTER;
    indev_drv.read_cb = pointer_read_cb;
    if (!lv_indev_drv_register(&indev_drv)) return -1;
    // The widget kit's hook entries (screen manager, meter polls).
    ui_controls_install();
    // The screens' builders and their hook entries.
    screens_install();
    return 0;
}

// Must run before the old canvas is freed, as shell_resize_step does, because draw_buf points into
// that canvas until it is set again here.
void gui_canvas_changed(Canvas *c)
{
    lv_disp_draw_buf_init(&draw_buf, c->draw, nullptr, (uint32_t)c->w * CANVAS_DRAW_LINES);
    disp_drv.hor_res = (lv_coord_t)c->w;
    disp_drv.ver_res = (lv_coord_t)c->h;
    lv_disp_drv_update(disp, &disp_drv);
}

void gui_extras_init()
{
    static bool done;
    // shell_run calls this directly and gui_startup_finish calls it again. A second pass would
    // register the stdio driver after the archive drive and take the "A:" paths away from it.
    if (done) return;
    done = true;
    lv_png_init();
    // LVGL asks the newest decoder first, so this one, created after the PNG decoder, answers
    // header queries before it. It has no open callback, which leaves the decoding itself to the
    // others.
    lv_img_decoder_t *headers = lv_img_decoder_create();
    if (headers) lv_img_decoder_set_info_cb(headers, img_header_cache_info_cb);
    lv_fs_stdio_init();
    lv_freetype_init(10, 10, 256 * 1024);
}

void gui_startup_finish()
{
    gui_extras_init();
    lang_load_saved();
    lv_obj_t *scr = lv_scr_act();
    lv_obj_set_style_bg_color(scr, lv_color_hex(palette_remap(0x10414A)), 0);
    lv_obj_set_style_bg_opa(scr, LV_OPA_COVER, 0);
    screen_show(0, 0);
}

void screen_reshow_current()
{
    screen_show(screen_get_kind(), -1);
}

void gui_steps_install()
{
    shell_steps.gui_start = gui_start;
    shell_steps.gui_extras_init = gui_extras_init;
    shell_steps.gui_startup_finish = gui_startup_finish;
    shell_steps.gui_canvas_changed = gui_canvas_changed;
    shell_steps.gui_timer_handler = timer_handler;
    shell_steps.screen_reshow = screen_reshow_current;
    shell_steps.device_list_build = device_list_build;
    shell_steps.device_list_fit = device_list_fit;
}
