// The processing core's costs: the response cache (full and one band),
// fast_log10 against log10f, the big EQ graph drawn whole on a 1600 x 1000
// display and redrawn after one gain change (with the area redrawn), and the
// compressor graph.
#include <benchmark/benchmark.h>

#include <math.h>

#include <vector>

#include "model/model.h"
#include "model/param.h"
#include "screens/processing/dyn_curve.h"
#include "screens/processing/eq_curve.h"
#include "toolkit/lvgl.h"

namespace {

constexpr lv_coord_t W = 1600;
constexpr lv_coord_t H = 1000;
// Room for 80 full-width rows, so a redraw of the whole display would take 13 strips, the last one
// half full.
std::vector<lv_color_t> draw_buf((size_t)W * 80);
lv_disp_draw_buf_t db;
lv_disp_drv_t drv;
lv_disp_t *disp;
// Never advanced here, so the toolkit's time stands still during the run.
uint32_t now = 1000;

uint32_t tick(void) { return now; }
// Drops the pixels and releases the buffer at once; without the release the next strip could not
// be drawn.
void flush_cb(lv_disp_drv_t *d, const lv_area_t *, lv_color_t *) { lv_disp_flush_ready(d); }

void setup()
{
    // The display outlives each benchmark, and repeated calls must not register a second one.
    if (disp) return;
    lv_tick_set_cb(tick);
    lv_init();
    lv_disp_draw_buf_init(&db, draw_buf.data(), nullptr, (uint32_t)draw_buf.size());
    lv_disp_drv_init(&drv);
    drv.hor_res = W;
    drv.ver_res = H;
    drv.draw_buf = &db;
    drv.flush_cb = flush_cb;
    disp = lv_disp_drv_register(&drv);
}

// Fills an EQ block whose first band starts at base. Four of the six words before base are set
// too, so base must be at least 6. Each band takes four words; word 1 doubles per band and word 2,
// the gain, rises by 10. Band 0 gets 100 and 520, band 6 gets 6400 and 580.
void fixture_eq(uint16_t base, int bands)
{
    param_set_local((uint16_t)(base - 6), 1);
    param_set_local((uint16_t)(base - 4), 20);
    param_set_local((uint16_t)(base - 3), 80);
    param_set_local((uint16_t)(base - 2), 21);
    param_set_local((uint16_t)(base - 1), 14000);
    for (int i = 0; i < bands; i++) {
        uint16_t b = (uint16_t)(base + 4 * i);
        param_set_local(b, 7);
        param_set_local((uint16_t)(b + 1), (uint16_t)(100 << i));
        param_set_local((uint16_t)(b + 2), (uint16_t)(520 + 10 * i));
        param_set_local((uint16_t)(b + 3), 100);
    }
}

// A bus: 7 bands, 9 sections, over 1100 columns.
void cache_run(benchmark::State &state, bool one_band)
{
    uint16_t block = param_bus_base(0);
    // eq_target is global and steers which block the cache reads, so it is set before the update
    // and put back at the end for the benchmarks that follow.
    eq_target = EqTarget{block, -1, 0};
    fixture_eq((uint16_t)(block + 21), 7);
    ResponseCache *c = eq_cache_slot(EQ_SLOT_GRAPH);
    // The slot keeps its contents between runs. Clearing it and updating once outside the loop
    // gives the one-band case a complete cache to start from.
    c->valid = 0;
    eq_cache_update(c, 1600, 0, 1099, eq_strip_freq_law);
    // The gain word of the fourth band: three bands of four words, then word 2, so block + 35.
    uint16_t gain = (uint16_t)(block + 21 + 4 * 3 + 2);
    uint16_t g = 0;
    for (auto _ : state) {
        // The gain runs 501 to 563, wraps to 500 and goes on, so it differs from the previous pass
        // each time and one band is stale. The other case drops the whole cache instead.
        if (one_band)
            param_set_local(gain, (uint16_t)(500 + (++g & 63)));
        else
            c->valid = 0;
        eq_cache_update(c, 1600, 0, 1099, eq_strip_freq_law);
        benchmark::DoNotOptimize(c->db[5][10]);
    }
    eq_target = EqTarget{0, -1, 0};
}
void BM_CacheFull(benchmark::State &s) { cache_run(s, false); }
void BM_CacheOneBand(benchmark::State &s) { cache_run(s, true); }
BENCHMARK(BM_CacheFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CacheOneBand)->Unit(benchmark::kMicrosecond);

// 4096 values in equal ratios from 0.001 to about 3700, so the logarithm is exercised evenly over
// some six and a half decades.
std::vector<float> log_inputs()
{
    std::vector<float> v(4096);
    for (size_t i = 0; i < v.size(); i++) v[i] = 1e-3f * powf(1.0037f, (float)i);
    return v;
}
void BM_FastLog10(benchmark::State &state)
{
    std::vector<float> v = log_inputs();
    for (auto _ : state) {
        // Summing makes every result count; otherwise the compiler could drop the calls.
        float s = 0;
        for (float x : v) s += fast_log10(x);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)v.size());
}
void BM_Log10f(benchmark::State &state)
{
    std::vector<float> v = log_inputs();
    for (auto _ : state) {
        float s = 0;
        for (float x : v) s += log10f(x);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)v.size());
}
BENCHMARK(BM_FastLog10);
BENCHMARK(BM_Log10f);

// Created once and kept on the screen, so both big-graph benchmarks share it.
lv_obj_t *graph;

void graph_setup()
{
    setup();
    if (graph) return;
    // The target comes first, since eq_base_id() is asked afterwards where the bands to fill
    // begin.
    eq_target = EqTarget{0, -1, 0};
    fixture_eq(eq_base_id(), 5);
    graph = lv_obj_create(lv_scr_act());
    lv_obj_set_pos(graph, EQ_GRAPH_X, EQ_GRAPH_Y);
    lv_obj_set_size(graph, 957, 301);
    // With no background or border of its own, the object leaves the drawing to the callback.
    lv_obj_set_style_bg_opa(graph, LV_OPA_TRANSP, 0);
    lv_obj_set_style_border_width(graph, 0, 0);
    lv_obj_add_event_cb(graph, eq_graph_draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    eq_graph_set_object(graph);
    eq_graph_update();
    // Clears the pending redraw areas so they don't count in the first iteration.
    lv_refr_now(disp);
}

void BM_BigGraphFull(benchmark::State &state)
{
    graph_setup();
    for (auto _ : state) {
        lv_obj_invalidate(graph);
        lv_refr_now(disp);
    }
}
BENCHMARK(BM_BigGraphFull)->Unit(benchmark::kMillisecond);

// One band's gain moves by 0.5 dB: update, partial invalidation, redraw.
void BM_BigGraphGainChange(benchmark::State &state)
{
    graph_setup();
    // The gain word of the third band, 10 words past the base.
    uint16_t gain = (uint16_t)(eq_base_id() + 4 * 2 + 2);
    uint16_t g = 0;
    double area = 0;
    for (auto _ : state) {
        param_set_local(gain, (uint16_t)((++g & 1) ? 565 : 560));
        eq_graph_update();
        // The areas must be read between the update and the refresh, because the refresh empties
        // the list. Areas marked as joined are already covered by another one and would be counted
        // twice.
        for (int i = 0; i < disp->inv_p; i++)
            if (!disp->inv_area_joined[i]) area += (double)lv_area_get_size(&disp->inv_areas[i]);
        lv_refr_now(disp);
    }
    // The mean number of pixels invalidated per gain change.
    state.counters["redraw_px"] = benchmark::Counter(area / (double)state.iterations());
}
BENCHMARK(BM_BigGraphGainChange)->Unit(benchmark::kMillisecond);

void BM_CompressorGraph(benchmark::State &state)
{
    setup();
    uint16_t ch = chan_block_base(0);
    param_set_local((uint16_t)(ch + CH_COMP_MODE), 1);
    param_set_local((uint16_t)(ch + CH_COMP_THRESHOLD), 0x8000 | 200);
    param_set_local((uint16_t)(ch + CH_COMP_RATIO), 400);
    param_set_local((uint16_t)(ch + CH_COMP_GAIN), 1230);
    // The reset comes before page_type is set, so it can't overwrite the choice.
    dyn_state_reset(0);
    dyn_state.page_type = 2;
    lv_obj_t *g = lv_obj_create(lv_scr_act());
    lv_obj_set_pos(g, 372, 197);
    lv_obj_set_size(g, 360, 360);
    lv_obj_add_event_cb(g, dyn_graph_draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    for (auto _ : state) {
        lv_obj_invalidate(g);
        lv_refr_now(disp);
    }
    // The screen outlives this function, which may run several times; without the delete, each run
    // would leave another graph on it.
    lv_obj_del(g);
}
BENCHMARK(BM_CompressorGraph)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
