// The widget kit's controls on their hot paths: one meter-timer pass over a
// full registry (levels moving or still), a redraw of the meter bridge, and
// the fader's pointer-row mapping.
#include <benchmark/benchmark.h>

#include <vector>

#include "model/param.h"
#include "toolkit/lvgl.h"
#include "ui/fader_map.h"
#include "ui/level_meter.h"

namespace {

const lv_coord_t W = 1600, H = 1000;
std::vector<lv_color_t> band((size_t)W * 80);
lv_disp_draw_buf_t draw_buf;
lv_disp_drv_t drv;
uint32_t now_ms = 1000;

uint32_t tick() { return now_ms; }
void flush(lv_disp_drv_t *d, const lv_area_t *, lv_color_t *) { lv_disp_flush_ready(d); }

void start()
{
    static bool done;
    if (done) return;
    done = true;
    lv_tick_set_cb(tick);
    lv_init();
    lv_disp_draw_buf_init(&draw_buf, band.data(), nullptr, (uint32_t)band.size());
    lv_disp_drv_init(&drv);
    drv.hor_res = W;
    drv.ver_res = H;
    drv.flush_cb = flush;
    drv.draw_buf = &draw_buf;
    lv_disp_drv_register(&drv);
}

// 160 meters on the 37 bridge rows' words; moving: every word changes
// level each pass, so every bar and peak moves.
void BM_MeterTimerPass(benchmark::State &state)
{
    start();
    lv_obj_clean(lv_scr_act());
    bool moving = state.range(0) != 0;
    std::vector<LevelMeter *> meters;
    for (int i = 0; i < METER_REGISTRY_MAX; i++)
        meters.push_back(level_meter_create(lv_scr_act(), (lv_coord_t)(i * 10), 0, 8, 300, 1000 + i % 37));
    level_meters_start();
    int step = 0;
    for (auto _ : state) {
        if (moving) {
            step++;
            for (uint16_t w = 2; w <= 47; w++)
                param_store_value(w, (uint16_t)(((step + w) % 70 - 60) & 0xFF) * 0x0101u);
        }
        now_ms += 20;
        level_meters_start();  // one pass of the 20 ms timer
    }
    lv_obj_clean(lv_scr_act());
}
BENCHMARK(BM_MeterTimerPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The redraw that follows a moving pass: the bridge of 37 meters.
void BM_BridgeRedraw(benchmark::State &state)
{
    start();
    lv_obj_clean(lv_scr_act());
    meter_bridge_build(lv_scr_act(), 0, 60, 1000, 300);
    level_meters_start();
    int step = 0;
    for (auto _ : state) {
        step++;
        for (uint16_t w = 2; w <= 47; w++) param_store_value(w, (uint16_t)(((step + w) % 70 - 60) & 0xFF) * 0x0101u);
        now_ms += 20;
        level_meters_start();
        lv_refr_now(nullptr);
    }
    lv_obj_clean(lv_scr_act());
}
BENCHMARK(BM_BridgeRedraw)->Unit(benchmark::kMicrosecond);

// A drag event's mapping on a continuous and a stepped track.
void BM_FaderRowValue(benchmark::State &state)
{
    FaderTrack t;
    fader_track_init(&t, (int)state.range(0), 472);
    int32_t d = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fader_track_row_value(&t, d, 0x8000));
        d = (d + 7) % t.length;
    }
}
BENCHMARK(BM_FaderRowValue)->Arg(1)->Arg(6);

}  // namespace

BENCHMARK_MAIN();
