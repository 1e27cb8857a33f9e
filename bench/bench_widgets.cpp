// Refresh cost of a 1600 x 1000 screen of widgets: 20 sliders, 10 switches
// and a 16-row list, full and for the changes a user makes (a slider moved,
// a switch flipped, the list scrolled), with the pixels each redraws.
#include "toolkit/lvgl.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <string.h>

#include <vector>

namespace {

// Times redraws of interactive LVGL widgets, first the whole screen and then one widget changed
// per pass. setup() builds the screen once and leaves handles in sliders, switches and list,
// through which the benchmarks make their changes. Widget state carries over from one run to the
// next, because nothing resets it. Each pass changes or invalidates something, zeroes flushed_px
// and forces a refresh, whose pixels flush_cb copies to fb and counts; the counter therefore
// describes the last pass only.
constexpr lv_coord_t W = 1600;
constexpr lv_coord_t H = 1000;

std::vector<uint16_t> fb((size_t)W *H);
std::vector<lv_color_t> draw_buf((size_t)W * 80);
uint64_t flushed_px = 0;
lv_disp_t *disp = nullptr;
std::vector<lv_obj_t *> sliders, switches;
lv_obj_t *list = nullptr;

void flush_cb(lv_disp_drv_t *drv, const lv_area_t *a, lv_color_t *px)
{
    lv_coord_t w = lv_area_get_width(a);
    // Source rows follow each other at the area's width, destination rows at the screen's; y2 is
    // inclusive, so the last row is copied too.
    for (lv_coord_t y = a->y1; y <= a->y2; y++)
        memcpy(&fb[(size_t)y * W + a->x1], &px[(size_t)(y - a->y1) * w], (size_t)w * 2);
    flushed_px += lv_area_get_size(a);
    lv_disp_flush_ready(drv);
}

void build_screen()
{
    lv_obj_t *scr = lv_scr_act();
    lv_obj_set_style_bg_color(scr, lv_color_hex(0x15171A), 0);
    lv_obj_set_style_bg_opa(scr, LV_OPA_COVER, 0);
    lv_obj_clear_flag(scr, LV_OBJ_FLAG_SCROLLABLE);
    for (int i = 0; i < 20; i++) {
        lv_obj_t *s = lv_slider_create(scr);
        // Two columns at x = 40 and 560, ten rows 60 pixels apart; the last row is at y = 580,
        // clear of the switches at 680.
        lv_obj_set_pos(s, (lv_coord_t)(40 + (i % 2) * 520), (lv_coord_t)(40 + (i / 2) * 60));
        lv_obj_set_size(s, 440, 10);
        lv_slider_set_range(s, 0, 1000);
        lv_slider_set_value(s, i * 50, LV_ANIM_OFF);
        lv_obj_set_ext_click_area(s, 10);
        for (lv_part_t p : {LV_PART_MAIN, LV_PART_INDICATOR, LV_PART_KNOB})
            lv_obj_set_style_radius(s, LV_RADIUS_CIRCLE, p);
        lv_obj_set_style_bg_color(s, lv_color_hex(0xFF9A00), LV_PART_MAIN);
        // 51 of 255 is 20 % opacity, so the track has to be blended with the background behind it.
        lv_obj_set_style_bg_opa(s, 51, LV_PART_MAIN);
        lv_obj_set_style_border_width(s, 1, LV_PART_MAIN);
        lv_obj_set_style_border_color(s, lv_color_hex(0xD6DBDE), LV_PART_MAIN);
        lv_obj_set_style_border_opa(s, 76, LV_PART_MAIN);
        lv_obj_set_style_bg_color(s, lv_color_hex(0xFF9A00), LV_PART_INDICATOR);
        lv_obj_set_style_bg_opa(s, LV_OPA_COVER, LV_PART_INDICATOR);
        lv_obj_set_style_bg_color(s, lv_color_white(), LV_PART_KNOB);
        lv_obj_set_style_bg_opa(s, LV_OPA_COVER, LV_PART_KNOB);
        // Padding grows the knob beyond the 10 pixel track, to about 10 + 2 * 10 = 30 pixels, so
        // moving it redraws more than the slider's own height.
        lv_obj_set_style_pad_all(s, 10, LV_PART_KNOB);
        sliders.push_back(s);
    }
    for (int i = 0; i < 10; i++) {
        lv_obj_t *sw = lv_switch_create(scr);
        lv_obj_set_pos(sw, (lv_coord_t)(40 + i * 100), 680);
        lv_obj_set_size(sw, 52, 30);
        for (lv_part_t p : {LV_PART_MAIN, LV_PART_INDICATOR, LV_PART_KNOB})
            lv_obj_set_style_radius(sw, LV_RADIUS_CIRCLE, p);
        lv_obj_set_style_bg_color(sw, lv_color_hex(0x3A3F46), LV_PART_MAIN);
        lv_obj_set_style_bg_opa(sw, LV_OPA_COVER, LV_PART_MAIN);
        // Applies only in the checked state, so flipping a switch changes its track colour as well
        // as its knob position.
        lv_obj_set_style_bg_color(sw, lv_color_hex(0x3DBE6B), LV_PART_INDICATOR | LV_STATE_CHECKED);
        lv_obj_set_style_bg_opa(sw, LV_OPA_COVER, LV_PART_INDICATOR | LV_STATE_CHECKED);
        lv_obj_set_style_bg_color(sw, lv_color_white(), LV_PART_KNOB);
        lv_obj_set_style_bg_opa(sw, LV_OPA_COVER, LV_PART_KNOB);
        // Negative padding shrinks the knob inside the 30 pixel switch, to about 24 pixels.
        lv_obj_set_style_pad_all(sw, -3, LV_PART_KNOB);
        if (i % 2) lv_obj_add_state(sw, LV_STATE_CHECKED);
        switches.push_back(sw);
    }
    list = lv_list_create(scr);
    lv_obj_set_pos(list, 1100, 40);
    lv_obj_set_size(list, 460, 600);
    lv_obj_set_style_bg_color(list, lv_color_hex(0x1E2126), 0);
    lv_obj_set_style_bg_opa(list, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(list, 10, 0);
    lv_obj_set_style_pad_all(list, 8, 0);
    lv_obj_set_style_pad_row(list, 6, 0);
    lv_obj_set_style_text_color(list, lv_color_white(), 0);
    lv_obj_set_style_text_font(list, &lv_font_builtin_20, 0);
    lv_obj_set_style_width(list, 4, LV_PART_SCROLLBAR);
    lv_obj_set_style_bg_color(list, lv_color_hex(0x6A7078), LV_PART_SCROLLBAR);
    lv_obj_set_style_bg_opa(list, LV_OPA_COVER, LV_PART_SCROLLBAR);
    // Padding and gaps alone take 16 * 24 + 15 * 6 = 474 of the 584 pixels inside the list; the
    // text lines push the rows past that, which gives BM_ListScrolled something to scroll.
    for (int i = 0; i < 16; i++) {
        char name[32];
        snprintf(name, sizeof name, "KORVE %02d  192.0.2.%d", i + 1, 10 + i);
        lv_obj_t *b = lv_list_add_btn(list, nullptr, name);
        lv_obj_set_style_bg_color(b, lv_color_hex(0x2A2E34), 0);
        lv_obj_set_style_bg_opa(b, LV_OPA_COVER, 0);
        lv_obj_set_style_radius(b, 8, 0);
        lv_obj_set_style_pad_all(b, 12, 0);
    }
}

void setup()
{
    // A second pass would register another display and append a second set of widgets to the
    // vectors.
    if (disp) return;
    lv_init();
    static lv_disp_draw_buf_t db;
    lv_disp_draw_buf_init(&db, draw_buf.data(), nullptr, (uint32_t)draw_buf.size());
    static lv_disp_drv_t drv;
    lv_disp_drv_init(&drv);
    drv.hor_res = W;
    drv.ver_res = H;
    drv.draw_buf = &db;
    drv.flush_cb = flush_cb;
    disp = lv_disp_drv_register(&drv);
    build_screen();
    // Lays out the screen and clears the initial dirty area, so the list's scroll range is known
    // and the small-change benchmarks start from a drawn screen.
    lv_refr_now(disp);
}

void BM_WidgetsFullRefresh(benchmark::State &state)
{
    setup();
    for (auto _ : state) {
        lv_obj_invalidate(lv_scr_act());
        flushed_px = 0;
        lv_refr_now(disp);
        benchmark::DoNotOptimize(fb.data());
    }
    state.counters["flushed_px"] = (double)flushed_px;
}
BENCHMARK(BM_WidgetsFullRefresh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SliderMoved(benchmark::State &state)
{
    setup();
    int32_t v = 0;
    for (auto _ : state) {
        // Steps of 37 run up to 999 and then wrap to 36, so the value differs on every pass. A
        // normal step moves the knob about 16 of the 440 pixels; a wrap moves it back almost the
        // whole track.
        v = (v + 37) % 1000;
        lv_slider_set_value(sliders[7], v, LV_ANIM_OFF);
        flushed_px = 0;
        lv_refr_now(disp);
    }
    state.counters["flushed_px"] = (double)flushed_px;
}
BENCHMARK(BM_SliderMoved)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SwitchFlipped(benchmark::State &state)
{
    setup();
    for (auto _ : state) {
        lv_obj_t *sw = switches[4];
        // Switch 4 starts unchecked, and reading its state keeps the flips alternating across
        // repeated runs.
        if (lv_obj_has_state(sw, LV_STATE_CHECKED)) lv_obj_clear_state(sw, LV_STATE_CHECKED);
        else lv_obj_add_state(sw, LV_STATE_CHECKED);
        flushed_px = 0;
        lv_refr_now(disp);
    }
    state.counters["flushed_px"] = (double)flushed_px;
}
BENCHMARK(BM_SwitchFlipped)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ListScrolled(benchmark::State &state)
{
    setup();
    // Distance left below plus distance already scrolled is the full range, wherever an earlier
    // run left the list.
    lv_coord_t max = (lv_coord_t)(lv_obj_get_scroll_bottom(list) + lv_obj_get_scroll_y(list));
    lv_coord_t y = 0, step = 7;
    for (auto _ : state) {
        y = (lv_coord_t)(y + step);
        // Turns round at either end by undoing the overshoot and taking one step back. With max =
        // 100, y goes from 98 to 105, step becomes -7 and y becomes 91; at the top, -7 becomes 7.
        if (y > max || y < 0) {
            step = (lv_coord_t)-step;
            y = (lv_coord_t)(y + 2 * step);
        }
        // Without animation the list is at its new position before the refresh, so a single redraw
        // shows the whole move.
        lv_obj_scroll_to_y(list, y, LV_ANIM_OFF);
        flushed_px = 0;
        lv_refr_now(disp);
    }
    state.counters["flushed_px"] = (double)flushed_px;
}
BENCHMARK(BM_ListScrolled)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
