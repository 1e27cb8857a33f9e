// A display that renders into memory and a pointer driven by the test, with
// the toolkit's clock under the test's control.
#pragma once

#include "toolkit/lvgl.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace tk {

inline uint32_t &fake_now()
{
    static uint32_t now = 1000;
    return now;
}
inline uint32_t fake_tick() { return fake_now(); }

struct Pointer {
    lv_point_t point{0, 0};
    bool pressed = false;
};
inline Pointer &pointer()
{
    static Pointer p;
    return p;
}

struct Screen {
    lv_coord_t w = 0, h = 0;
    std::vector<uint16_t> fb;       // what the flushes wrote
    std::vector<uint16_t> draw_buf; // width x 80 lines
    lv_disp_draw_buf_t db;
    lv_disp_drv_t drv;
    lv_indev_drv_t indev_drv;
    lv_disp_t *disp = nullptr;
    lv_indev_t *indev = nullptr;
    uint64_t flushed_px = 0;
    int flushes = 0;
    std::vector<lv_area_t> flushed_areas;
};

inline Screen &screen()
{
    static Screen s;
    return s;
}

inline void flush_cb(lv_disp_drv_t *drv, const lv_area_t *a, lv_color_t *px)
{
    Screen &s = screen();
    lv_coord_t w = lv_area_get_width(a);
    for (lv_coord_t y = a->y1; y <= a->y2; y++)
        for (lv_coord_t x = a->x1; x <= a->x2; x++)
            s.fb[(size_t)y * s.w + x] = px[(size_t)(y - a->y1) * w + (x - a->x1)].full;
    s.flushed_px += lv_area_get_size(a);
    s.flushes++;
    s.flushed_areas.push_back(*a);
    lv_disp_flush_ready(drv);
}

inline void read_cb(lv_indev_drv_t *, lv_indev_data_t *data)
{
    data->point = pointer().point;
    data->state = pointer().pressed ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
}

// Starts the toolkit with a w x h display (white background screen) and a pointer.
inline void start(lv_coord_t w, lv_coord_t h)
{
    fake_now() = 1000;
    pointer() = Pointer();
    lv_tick_set_cb(fake_tick);
    lv_init();
    Screen &s = screen();
    s.w = w;
    s.h = h;
    s.fb.assign((size_t)w * h, 0x1234);
    s.draw_buf.assign((size_t)w * 80, 0);
    s.flushed_px = 0;
    s.flushes = 0;
    s.flushed_areas.clear();
    lv_disp_draw_buf_init(&s.db, s.draw_buf.data(), nullptr, (uint32_t)w * 80);
    lv_disp_drv_init(&s.drv);
    s.drv.hor_res = w;
    s.drv.ver_res = h;
    s.drv.draw_buf = &s.db;
    s.drv.flush_cb = flush_cb;
    s.disp = lv_disp_drv_register(&s.drv);
    lv_indev_drv_init(&s.indev_drv);
    s.indev_drv.type = LV_INDEV_TYPE_POINTER;
    s.indev_drv.read_cb = read_cb;
    s.indev = lv_indev_drv_register(&s.indev_drv);
}

inline void stop()
{
    lv_deinit();
    lv_tick_set_cb(nullptr);
}

inline void refresh()
{
    Screen &s = screen();
    s.flushed_px = 0;
    s.flushes = 0;
    s.flushed_areas.clear();
    lv_refr_now(s.disp);
}

// Moves the clock on in steps of 5 ms, running the timers at each step.
inline void advance(uint32_t ms)
{
    for (uint32_t t = 0; t < ms; t += 5) {
        fake_now() += 5;
        lv_timer_handler();
    }
}

inline void press(lv_coord_t x, lv_coord_t y)
{
    pointer().point = {x, y};
    pointer().pressed = true;
}
inline void move(lv_coord_t x, lv_coord_t y) { pointer().point = {x, y}; }
inline void release() { pointer().pressed = false; }

inline uint16_t px(lv_coord_t x, lv_coord_t y) { return screen().fb[(size_t)y * screen().w + x]; }

// Largest channel difference between two RGB565 colours, in 8-bit units.
inline int color_diff(uint16_t a, uint16_t b)
{
    lv_color_t ca, cb;
    ca.full = a;
    cb.full = b;
    uint32_t x = lv_color_to32(ca), y = lv_color_to32(cb);
    int d = 0;
    for (int sh = 0; sh <= 16; sh += 8) {
        int v = abs((int)((x >> sh) & 0xFF) - (int)((y >> sh) & 0xFF));
        if (v > d) d = v;
    }
    return d;
}

inline uint16_t rgb(uint32_t hex) { return lv_color_hex(hex).full; }

// Writes the frame buffer to a PNG (to look at a failing render).
inline void save_png(const std::string &path)
{
    Screen &s = screen();
    cairo_surface_t *surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.w, s.h);
    uint8_t *data = cairo_image_surface_get_data(surf);
    int stride = cairo_image_surface_get_stride(surf);
    for (lv_coord_t y = 0; y < s.h; y++)
        for (lv_coord_t x = 0; x < s.w; x++) {
            lv_color_t c;
            c.full = s.fb[(size_t)y * s.w + x];
            ((uint32_t *)(data + (size_t)y * stride))[x] = lv_color_to32(c);
        }
    cairo_surface_mark_dirty(surf);
    cairo_surface_write_to_png(surf, path.c_str());
    cairo_surface_destroy(surf);
}

// A reference render: expected colour per pixel from a coverage function
// (0..1 of the pixel inside the shape), supersampled 4 x 4.
template <class Inside>
inline double coverage(lv_coord_t x, lv_coord_t y, Inside inside)
{
    int n = 0;
    for (int sy = 0; sy < 4; sy++)
        for (int sx = 0; sx < 4; sx++)
            if (inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0)) n++;
    return n / 16.0;
}

inline uint16_t mix(uint16_t fg, uint16_t bg, double a)
{
    lv_color_t f, b;
    f.full = fg;
    b.full = bg;
    return lv_color_mix(f, b, (uint8_t)(a * 255 + 0.5)).full;
}

// Point inside the rounded rectangle [x1, x2) x [y1, y2) with radius r.
inline bool in_rrect(double px, double py, double x1, double y1, double x2, double y2, double r)
{
    if (px < x1 || px >= x2 || py < y1 || py >= y2) return false;
    double cx = px < x1 + r ? x1 + r : (px > x2 - r ? x2 - r : px);
    double cy = py < y1 + r ? y1 + r : (py > y2 - r ? y2 - r : py);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override { start(200, 120); }
    void TearDown() override { stop(); }
};

}  // namespace tk
