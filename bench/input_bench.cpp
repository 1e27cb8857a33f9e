// The INPUT screen: opening it from CH1-8, the PARAMETERS / FADER switch and
// the AUX-link rebuild (goal under 30 ms each), a full redraw of each layout
// at 1600 x 1000 (goal at most 5 ms on one core), and the time from one
// pointer read of an edit-fader or send-fader drag to its kind-3 datagram
// (it must leave within that read, so within one 20 ms input period).
#include <benchmark/benchmark.h>

#include <string>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "platform/archive.h"
#include "platform/archive_blob.h"
#include "screens/mixing/input_screen.h"
#include "screens/screens.h"
#include "tools/offscreen/offscreen.h"
#include "ui/screen_manager.h"
#include "ui/ui_imgcache.h"
#include "ui/ui_look.h"

namespace {

int frames;
int count_frame(uint8_t kind, const uint8_t *, size_t n)
{
    if (kind == 3) frames++;
    return (int)n;
}

void setup_once()
{
    static bool done;
    if (done) return;
    done = true;
    offscreen_start(1600, 1000);
    archive_index(korve_archive_data, (size_t)korve_archive_size, &shell_archive);
    archive_drive_register(&shell_archive);
    lv_freetype_init(16, 16, 1 << 20);
    lv_png_init();
    img_header_cache_init();
    ui_controls_install();
    screens_install();
    hooks.link_send_frame = count_frame;
    for (int r = 0; r < 26; r++) param_set_local(chan_block_base(r) + model_desc->ch_level, 1000);
}

void draw_now()
{
    lv_obj_invalidate(lv_scr_act());
    lv_refr_now(nullptr);
}

void BM_OpenFromBank(benchmark::State &st)
{
    setup_once();
    input_state.layout = INPUT_LAYOUT_PARAMETERS;
    for (auto _ : st) {
        st.PauseTiming();
        screen_show(SCREEN_FADER_BANK, 0);
        draw_now();
        st.ResumeTiming();
        screen_show(SCREEN_INPUT, 0);
        draw_now();
    }
}
BENCHMARK(BM_OpenFromBank)->Unit(benchmark::kMillisecond);

void BM_LayoutSwitch(benchmark::State &st)
{
    setup_once();
    screen_show(SCREEN_INPUT, 0);
    for (auto _ : st) {
        input_state.layout = input_state.layout == INPUT_LAYOUT_FADER ? INPUT_LAYOUT_PARAMETERS : INPUT_LAYOUT_FADER;
        input_state.keep = true;
        screen_show(SCREEN_INPUT, 0);
        draw_now();
    }
}
BENCHMARK(BM_LayoutSwitch)->Unit(benchmark::kMillisecond);

// The console links AUX 3/4: the 10 ms timer's rebuild and the frame after it.
void BM_AuxLinkRebuild(benchmark::State &st)
{
    setup_once();
    input_state.layout = INPUT_LAYOUT_PARAMETERS;
    screen_show(SCREEN_INPUT, 0);
    uint16_t word = 3056;
    for (auto _ : st) {
        param_set_local(word, param_get(word) ^ 2);
        offscreen_advance(10);  // the one-shot timer fires and rebuilds
        draw_now();
    }
}
BENCHMARK(BM_AuxLinkRebuild)->Unit(benchmark::kMillisecond);

void ready_only_flush(lv_disp_drv_t *drv, const lv_area_t *, lv_color_t *) { lv_disp_flush_ready(drv); }

// range 2: 1 leaves out the copy into the in-memory frame buffer (the
// shell's own present is measured apart), so the figure is the drawing alone.
void BM_FullRedraw(benchmark::State &st)
{
    setup_once();
    input_state.layout = (int)st.range(0);
    screen_show(SCREEN_INPUT, (int)st.range(1));
    draw_now();
    lv_disp_drv_t *drv = lv_disp_get_default()->driver;
    void (*flush)(lv_disp_drv_t *, const lv_area_t *, lv_color_t *) = drv->flush_cb;
    if (st.range(2)) drv->flush_cb = ready_only_flush;
    for (auto _ : st) draw_now();
    drv->flush_cb = flush;
    st.SetLabel(std::string(st.range(0) ? "FADER" : "PARAMETERS") + (st.range(2) ? " drawing only" : " with copy"));
}
BENCHMARK(BM_FullRedraw)
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Args({0, 24, 1})
    ->Args({1, 24, 1})
    ->Unit(benchmark::kMillisecond);

// One pointer read of a drag: the write must leave within the same read.
void drag_reads(benchmark::State &st, lv_coord_t x, lv_coord_t y_cap)
{
    lv_indev_t *indev = lv_indev_get_next(nullptr);
    offscreen_pointer(x, y_cap, true);
    lv_indev_read_timer_cb(lv_indev_get_read_timer(indev));
    lv_coord_t dy = 0;
    int missed = 0;
    for (auto _ : st) {
        // Far enough to cross a detent of the stepped edit fader.
        dy = (lv_coord_t)(dy == 0 ? -12 : 0);
        offscreen_pointer(x, (lv_coord_t)(y_cap + dy), true);
        int before = frames;
        lv_indev_read_timer_cb(lv_indev_get_read_timer(indev));
        if (frames == before) missed++;
    }
    offscreen_release();
    lv_indev_read_timer_cb(lv_indev_get_read_timer(indev));
    st.counters["reads_without_datagram"] = missed;
}

lv_coord_t cap_y_at(lv_coord_t x, lv_coord_t y)
{
    lv_point_t p = {x, y};
    lv_obj_t *body = lv_indev_search_obj(lv_scr_act(), &p);
    lv_obj_t *cap = lv_obj_get_child(body, (int32_t)lv_obj_get_child_cnt(body) - 1);
    lv_obj_update_layout(cap);
    lv_area_t a;
    lv_obj_get_coords(cap, &a);
    return (lv_coord_t)((a.y1 + a.y2) / 2);
}

void BM_EditFaderDrag(benchmark::State &st)
{
    setup_once();
    input_state.layout = INPUT_LAYOUT_PARAMETERS;
    screen_show(SCREEN_INPUT, 0);
    draw_now();
    lv_coord_t x = design_x(1396);
    drag_reads(st, x, cap_y_at(x, design_y(400)));
}
BENCHMARK(BM_EditFaderDrag)->Unit(benchmark::kMicrosecond);

void BM_SendFaderDrag(benchmark::State &st)
{
    setup_once();
    param_set_local(chan_block_base(0) + 14, 1000);
    input_state.layout = INPUT_LAYOUT_PARAMETERS;
    screen_show(SCREEN_INPUT, 0);
    draw_now();
    lv_coord_t x = design_x(206);
    drag_reads(st, x, cap_y_at(x, design_y(850)));
}
BENCHMARK(BM_SendFaderDrag)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
