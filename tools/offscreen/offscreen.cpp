/*
 * Runs LVGL with no window by giving it a display driver that copies each drawn band into a full
 * frame in memory, and a pointer driver that reports a stored position. Time moves only in
 * offscreen_advance, so timers and pointer reads run there; a snap redraws at once without moving
 * the clock. Everything sits in one static record, because LVGL keeps pointers to the drivers and
 * buffers after they are registered. offscreen_start has to run before the other calls.
 */
#include "tools/offscreen/offscreen.h"

#include <cstdio>
#include <string>

#include <png.h>
#include <stdio.h>

#include <vector>

namespace {

struct Offscreen {
    lv_coord_t w, h;
    std::vector<uint16_t> frame;
    std::vector<lv_color_t> band;  // the toolkit's draw buffer: 80 lines
    lv_disp_draw_buf_t draw_buf;
    lv_disp_drv_t disp_drv;
    lv_indev_drv_t indev_drv;
    uint32_t now_ms;
    lv_point_t point;
    bool pressed;
};

Offscreen os;

uint32_t tick(void) { return os.now_ms; }

// The area's corners are inclusive and px holds its pixels packed row after row, so one running
// pointer is enough. Without the final ready call LVGL would go on waiting for this band.
void flush_cb(lv_disp_drv_t *drv, const lv_area_t *a, lv_color_t *px)
{
    for (lv_coord_t y = a->y1; y <= a->y2; y++)
        for (lv_coord_t x = a->x1; x <= a->x2; x++) os.frame[(size_t)y * os.w + x] = (px++)->full;
    lv_disp_flush_ready(drv);
}

void read_cb(lv_indev_drv_t *, lv_indev_data_t *data)
{
    data->point = os.point;
    data->state = os.pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
}

}  // namespace

void offscreen_start(lv_coord_t w, lv_coord_t h)
{
    os.w = w;
    os.h = h;
    os.frame.assign((size_t)w * h, 0);
    os.band.assign((size_t)w * 80, lv_color_t{});
    os.now_ms = 1000;
    lv_tick_set_cb(tick);
    lv_init();
    lv_disp_draw_buf_init(&os.draw_buf, os.band.data(), nullptr, (uint32_t)os.band.size());
    lv_disp_drv_init(&os.disp_drv);
    os.disp_drv.hor_res = w;
    os.disp_drv.ver_res = h;
    os.disp_drv.flush_cb = flush_cb;
    os.disp_drv.draw_buf = &os.draw_buf;
    lv_disp_drv_register(&os.disp_drv);
    lv_indev_drv_init(&os.indev_drv);
    os.indev_drv.type = LV_INDEV_TYPE_POINTER;
    os.indev_drv.read_cb = read_cb;
    lv_indev_drv_register(&os.indev_drv);
}

void offscreen_advance(uint32_t ms)
{
    // Rounds up to whole steps: 12 moves the clock by 15 ms, and 0 runs no timers at all.
    for (uint32_t t = 0; t < ms; t += 5) {
        os.now_ms += 5;
        lv_timer_handler();
    }
}

void offscreen_pointer(lv_coord_t x, lv_coord_t y, bool pressed)
{
    // Only stored here; the toolkit sees it at its next pointer read, so a press needs an advance
    // before the release.
    os.point = {x, y};
    os.pressed = pressed;
}

void offscreen_release(void) { os.pressed = false; }

bool offscreen_write_png(const char *path)
{
    FILE *f = fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in a later png call also
    // ends in this cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)os.w, (png_uint_32)os.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row((size_t)os.w * 3);
    for (lv_coord_t y = 0; y < os.h; y++) {
        for (lv_coord_t x = 0; x < os.w; x++) {
            lv_color_t c;
            c.full = os.frame[(size_t)y * os.w + x];
            // Widens the 16-bit pixel to 8 bits per channel with red in bits 16 to 23, which the
            // shifts below put in PNG's red, green, blue order.
            uint32_t v = lv_color_to32(c);
            row[(size_t)x * 3] = (uint8_t)(v >> 16);
            row[(size_t)x * 3 + 1] = (uint8_t)(v >> 8);
            row[(size_t)x * 3 + 2] = (uint8_t)v;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still holds, so a full disk may only show up here.
    return fclose(f) == 0;
}

void offscreen_snap(const char *dir, const char *name)
{
    lv_obj_invalidate(lv_scr_act());
    lv_obj_invalidate(lv_disp_get_layer_top(nullptr));
    lv_refr_now(nullptr);
    std::string path = std::string(dir) + "/" + name + ".png";
    printf("%s %s\n", offscreen_write_png(path.c_str()) ? "wrote" : "FAILED", path.c_str());
}
