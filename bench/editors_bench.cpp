// The processing editors' costs on a 1600 x 1000 display: a full redraw of
// the PEQ page with the analyser's bars and of the compressor page; a band
// handle drag from pointer input to its kind-3 write (the time inside one
// 20 ms input period), and the partial redraw that follows; a kind-70 reply
// to redrawn bars.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "platform/archive.h"
#include "platform/archive_blob.h"
#include "screens/processing/dyn_meter.h"
#include "screens/processing/peq_page.h"
#include "screens/processing/rta.h"
#include "screens/screens.h"
#include "toolkit/lvgl.h"
#include "tools/offscreen/offscreen.h"
#include "ui/screen_logic.h"
#include "ui/screen_manager.h"
#include "ui/ui_imgcache.h"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point first_write;
bool wrote = false;

int capture(uint8_t kind, const uint8_t *, size_t)
{
    if (kind == PARAM_KIND_WRITE && !wrote) {
        first_write = Clock::now();
        wrote = true;
    }
    return 0;
}

void setup()
{
    static bool done = false;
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
    hooks.link_send_frame = capture;
    const uint16_t B = 106;
    param_set_local(B - 6, 1);
    param_set_local(B - 3, 0x8000 | 800);
    param_set_local(B - 1, 20001);
    const uint16_t f[5] = {0x8000 | 800, 250, 1000, 4000, 12000};
    for (int i = 0; i < 5; i++) {
        param_set_local((uint16_t)(B + 4 * i), 7);
        param_set_local((uint16_t)(B + 4 * i + 1), f[i]);
        param_set_local((uint16_t)(B + 4 * i + 2), (uint16_t)(480 + 15 * i));
        param_set_local((uint16_t)(B + 4 * i + 3), 100);
    }
    param_set_local(2990, 0);
    param_set_local(2991, 0);
}

void peq_with_bars(void)
{
    param_set_local(model_desc->rta_on_id, 1);
    param_set_local(model_desc->rta_source_id, 1);
    screen_show(SCREEN_PROCESSING, 0);
    uint8_t reply[2 + 31] = {0, 31};
    for (int i = 0; i < 31; i++) reply[2 + i] = (uint8_t)(20 + (i * 37) % 55);
    rta_levels_reply(70, reply, sizeof reply);
    offscreen_advance(20);
}

void full_redraw(benchmark::State &state)
{
    for (auto _ : state) {
        lv_obj_invalidate(lv_scr_act());
        lv_refr_now(nullptr);
    }
}

// The editor's own part of the screen: from the detail strip to the settings
// column, above the sends.
void page_area_redraw(benchmark::State &state)
{
    const lv_area_t a = {168, 56, 1340, 690};
    for (auto _ : state) {
        lv_obj_invalidate_area(lv_scr_act(), &a);
        lv_refr_now(nullptr);
    }
}

void BM_PeqPageAreaRedraw(benchmark::State &state)
{
    setup();
    peq_with_bars();
    page_area_redraw(state);
}
BENCHMARK(BM_PeqPageAreaRedraw)->Unit(benchmark::kMillisecond);

void BM_CompressorPageAreaRedraw(benchmark::State &state)
{
    setup();
    dynamics_meter_demo_caps();
    screen_show(SCREEN_PROCESSING, 2 << 8);
    offscreen_advance(20);
    page_area_redraw(state);
}
BENCHMARK(BM_CompressorPageAreaRedraw)->Unit(benchmark::kMillisecond);

void BM_PeqPageFullRedraw(benchmark::State &state)
{
    setup();
    peq_with_bars();
    full_redraw(state);
}
BENCHMARK(BM_PeqPageFullRedraw)->Unit(benchmark::kMillisecond);

void BM_CompressorPageFullRedraw(benchmark::State &state)
{
    setup();
    dynamics_meter_demo_caps();
    param_set_local(93, 1);
    param_set_local(94, 400);
    param_set_local(97, 0x8000 | 200);
    screen_show(SCREEN_PROCESSING, 2 << 8);
    offscreen_advance(20);
    full_redraw(state);
}
BENCHMARK(BM_CompressorPageFullRedraw)->Unit(benchmark::kMillisecond);

// Pointer held on band 3's handle, moved a pixel per input period: the time
// from the period's start to the frequency write, then the redraw it caused.
void BM_HandleDragToWrite(benchmark::State &state)
{
    setup();
    param_set_local(model_desc->rta_on_id, 0);
    screen_show(SCREEN_PROCESSING, 0);
    offscreen_advance(20);
    lv_obj_t *h = peq.handles[3];
    lv_area_t a;
    lv_obj_get_coords(h, &a);
    lv_coord_t x = (lv_coord_t)((a.x1 + a.x2) / 2), y = (lv_coord_t)((a.y1 + a.y2) / 2);
    offscreen_pointer(x, y, true);
    offscreen_advance(40);
    lv_refr_now(nullptr);
    std::vector<double> lat;
    int step = 0;
    for (auto _ : state) {
        step++;
        offscreen_pointer((lv_coord_t)(x + (step % 40) * 3), y, true);
        wrote = false;
        const Clock::time_point t0 = Clock::now();
        offscreen_advance(20);  // one input period
        if (wrote) lat.push_back(std::chrono::duration<double, std::micro>(first_write - t0).count());
        const Clock::time_point t1 = Clock::now();
        lv_refr_now(nullptr);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t1).count());
    }
    offscreen_release();
    offscreen_advance(20);
    std::sort(lat.begin(), lat.end());
    if (!lat.empty()) {
        state.counters["write_median_us"] = lat[lat.size() / 2];
        state.counters["write_worst_us"] = lat.back();
        state.counters["writes"] = (double)lat.size();
    }
}
BENCHMARK(BM_HandleDragToWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RtaReplyToBars(benchmark::State &state)
{
    setup();
    peq_with_bars();
    lv_refr_now(nullptr);
    uint8_t reply[2 + 31] = {0, 31};
    int k = 0;
    if (!rta_view().panel || lv_obj_has_flag(rta_view().bars[0], LV_OBJ_FLAG_HIDDEN)) {
        state.SkipWithError("bars not shown");
        return;
    }
    for (auto _ : state) {
        // Between replies the peaks fall for one 20 ms slot (not timed), so
        // every reply moves bars as it would on the console.
        state.PauseTiming();
        offscreen_advance(20);
        lv_refr_now(nullptr);
        k++;
        for (int i = 0; i < 31; i++) reply[2 + i] = (uint8_t)(10 + (i * 7 + k * 13) % 70);
        state.ResumeTiming();
        rta_levels_reply(70, reply, sizeof reply);
        lv_refr_now(nullptr);
    }
}
BENCHMARK(BM_RtaReplyToBars)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
