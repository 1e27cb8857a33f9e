// Refresh cost of a full 1600 x 1000 screen of about 300 objects (rounded
// boxes with borders, labels in three sizes, 40 recoloured images), and the
// pixels redrawn when one object changes.
#include "toolkit/lvgl.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <vector>

namespace {

// Times LVGL redraws of a dense screen through an ordinary display driver whose flush callback
// copies the pixels into memory, so a figure covers both drawing and copying. The first benchmark
// to run has setup() start the toolkit, register the display and build the screen; later runs
// reuse them. Each timed pass marks something dirty, zeroes flushed_px and refreshes at once while
// flush_cb adds up the pixels, so the reported count is that of the last refresh alone.
constexpr lv_coord_t W = 1600;
constexpr lv_coord_t H = 1000;

std::vector<uint16_t> fb((size_t)W *H);
// Holds 80 of the 1000 rows, so a full refresh has to arrive in at least 13 flushes.
std::vector<lv_color_t> draw_buf((size_t)W * 80);
uint64_t flushed_px = 0;
lv_disp_t *disp = nullptr;
lv_obj_t *changed = nullptr;
std::vector<uint8_t> icon_data;
lv_img_dsc_t icon;

void flush_cb(lv_disp_drv_t *drv, const lv_area_t *a, lv_color_t *px)
{
    lv_coord_t w = lv_area_get_width(a);
    // Area bounds are inclusive, and px is packed at the area's own width while fb rows are W
    // apart, so the copy goes row by row.
    for (lv_coord_t y = a->y1; y <= a->y2; y++)
        memcpy(&fb[(size_t)y * W + a->x1], &px[(size_t)(y - a->y1) * w], (size_t)w * 2);
    flushed_px += lv_area_get_size(a);
    // Hands the draw buffer back; until then the toolkit treats it as busy and cannot draw the
    // next band.
    lv_disp_flush_ready(drv);
}

void make_icon()
{
    const int n = 32;
    icon_data.assign((size_t)n * n * 3, 0);
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            int dx = x - n / 2, dy = y - n / 2;
            uint8_t *p = &icon_data[((size_t)y * n + x) * 3];
            lv_color_t c = lv_color_make((uint8_t)(x * 8), (uint8_t)(y * 8), 128);
            p[0] = (uint8_t)(c.full & 0xFF);
            p[1] = (uint8_t)(c.full >> 8);
            // Alpha by squared distance from pixel (16, 16): opaque below 196, half below 256,
            // else clear. At x = 16, y = 1 the distance is 225, giving 128; row 0 starts at 256
            // and is wholly clear.
            p[2] = dx * dx + dy * dy < 14 * 14 ? 255 : (dx * dx + dy * dy < 16 * 16 ? 128 : 0);
        }
    icon.header.cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
    icon.header.w = n;
    icon.header.h = n;
    icon.data = icon_data.data();
    icon.data_size = (uint32_t)icon_data.size();
}

void build_screen()
{
    lv_obj_t *scr = lv_scr_act();
    lv_obj_set_style_bg_color(scr, lv_color_hex(0x15171A), 0);
    lv_obj_set_style_bg_opa(scr, LV_OPA_COVER, 0);
    const lv_font_t *fonts[] = {&lv_font_builtin_14, &lv_font_builtin_20, &lv_font_builtin_24};
    int count = 0, images = 0;
    // 10 columns x 10 rows of strips: a rounded box holding a label, plus
    // a recoloured image in 40 of them.
    for (int r = 0; r < 10; r++) {
        for (int c = 0; c < 10; c++) {
            lv_obj_t *b = lv_obj_create(scr);
            lv_obj_set_pos(b, (lv_coord_t)(10 + c * 158), (lv_coord_t)(10 + r * 98));
            lv_obj_set_size(b, 150, 90);
            lv_obj_set_style_bg_color(b, lv_color_hex(0x2D3138 + (uint32_t)((r * 10 + c) % 7) * 0x030303), 0);
            lv_obj_set_style_bg_opa(b, LV_OPA_COVER, 0);
            lv_obj_set_style_radius(b, 8, 0);
            lv_obj_set_style_border_width(b, 1, 0);
            lv_obj_set_style_border_color(b, lv_color_hex(0x4A5058), 0);
            count++;
            if (!changed) changed = b;
            lv_obj_t *l = lv_label_create(b);
            lv_label_set_text_fmt(l, "CH %02d", r * 10 + c + 1);
            lv_obj_set_style_text_font(l, fonts[(r + c) % 3], 0);
            lv_obj_set_style_text_color(l, lv_color_hex(0xE0E0E0), 0);
            lv_obj_set_pos(l, 8, 6);
            count++;
            lv_obj_t *v = lv_obj_create(b);
            lv_obj_set_size(v, 60, 8);
            lv_obj_set_pos(v, 8, 70);
            lv_obj_set_style_radius(v, LV_RADIUS_CIRCLE, 0);
            lv_obj_set_style_bg_color(v, lv_color_hex(0x00C853), 0);
            lv_obj_set_style_bg_opa(v, LV_OPA_COVER, 0);
            count++;
            // The index modulo 5 picks columns 0, 1, 5 and 6, four per row, so the ten rows give
            // exactly 40 images.
            if (images < 40 && (r * 10 + c) % 5 < 2) {
                lv_obj_t *img = lv_img_create(b);
                lv_img_set_src(img, &icon);
                lv_obj_set_pos(img, 108, 40);
                lv_obj_set_style_img_recolor(img, lv_color_hex(0xFFFFFF), 0);
                lv_obj_set_style_img_recolor_opa(img, 200, 0);
                images++;
                count++;
            }
        }
    }
    (void)count;
}

void setup()
{
    // The benchmark library may call a benchmark function several times, and the screen must be
    // built only once.
    if (disp) return;
    lv_init();
    // Static because the toolkit keeps pointers to the buffer descriptor and the driver after
    // setup() returns.
    static lv_disp_draw_buf_t db;
    lv_disp_draw_buf_init(&db, draw_buf.data(), nullptr, (uint32_t)draw_buf.size());
    static lv_disp_drv_t drv;
    lv_disp_drv_init(&drv);
    drv.hor_res = W;
    drv.ver_res = H;
    drv.draw_buf = &db;
    drv.flush_cb = flush_cb;
    disp = lv_disp_drv_register(&drv);
    make_icon();
    build_screen();
    // Uses up the first full redraw, so that BM_OneObjectChange does not time it.
    lv_refr_now(disp);
}

uint32_t count_objects(lv_obj_t *o)
{
    uint32_t n = 1;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(o); i++) n += count_objects(lv_obj_get_child(o, (int32_t)i));
    return n;
}

void BM_FullRefresh(benchmark::State &state)
{
    setup();
    for (auto _ : state) {
        lv_obj_invalidate(lv_scr_act());
        flushed_px = 0;
        lv_refr_now(disp);
        benchmark::DoNotOptimize(fb.data());
    }
    state.counters["objects"] = count_objects(lv_scr_act()) - 1;
    state.counters["flushed_px"] = (double)flushed_px;
}
BENCHMARK(BM_FullRefresh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OneObjectChange(benchmark::State &state)
{
    setup();
    uint32_t color = 0x101010;
    for (auto _ : state) {
        // Alternates between 0x202020 and 0x101010, so every pass really changes the colour.
        color ^= 0x303030;
        lv_obj_set_style_bg_color(changed, lv_color_hex(color), 0);
        flushed_px = 0;
        lv_refr_now(disp);
    }
    state.counters["flushed_px"] = (double)flushed_px;
    // The box's own 13500 pixels, to set against what was flushed.
    state.counters["object_px"] = 150.0 * 90.0;
}
BENCHMARK(BM_OneObjectChange)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
