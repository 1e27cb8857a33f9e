// A graph of one-pixel spans (an EQ-curve-like fill: 1000 columns, each one
// opaque span and one translucent span) redrawn on a 1600 x 1000 display,
// once writing the draw buffer directly and once through the toolkit's
// rectangle renderer; and the cost of the theme remap.
#include <benchmark/benchmark.h>

#include <math.h>

#include <vector>

#include "toolkit/lvgl.h"
#include "ui/ui_draw.h"
#include "ui/ui_palette.h"

namespace {

constexpr lv_coord_t W = 1600;
constexpr lv_coord_t H = 1000;
std::vector<lv_color_t> draw_buf((size_t)W * 80);
lv_disp_draw_buf_t db;
lv_disp_drv_t drv;
lv_disp_t *disp;
lv_obj_t *graph;
// Read by graph_cb() at draw time; run() sets it before it invalidates the graph.
bool through_toolkit;
uint32_t now = 1000;

uint32_t tick(void) { return now; }
void flush_cb(lv_disp_drv_t *d, const lv_area_t *, lv_color_t *) { lv_disp_flush_ready(d); }

// May run several times per refresh, once for each strip of the draw buffer, so it sets up all its
// span state afresh on every call.
void graph_cb(lv_event_t *e)
{
    DirectDrawCtx c;
    custom_draw_begin(&c, e, 0, 0);
    // Must follow custom_draw_begin(), which fills in the context. Clearing direct sends the same
    // spans through the toolkit's renderer.
    if (through_toolkit) c.direct = 0;
    // The last column is global and still holds the one from the previous draw, so it is reset
    // before column 0.
    ui_span_last_x = UI_SPAN_NO_COLUMN;
    for (int x = 0; x < 1000; x++) {
        // The curve stays between rows 180 and 420, so the lower span down to 500 is never empty.
        // At x = 0, y is 300: opaque rows 300 to 302, translucent 303 to 500.
        int y = 300 + (int)(120 * sin(x / 60.0));
        ui_span_opa = 255;
        draw_column_span(&c, x, y, y + 2, 0x103B1E7);
        // 52 of 255 is about 20 % opacity.
        ui_span_opa = 52;
        draw_column_span(&c, x, y + 3, 500, 0x103B1E7);
    }
    // The opacity is global too; later spans expect it opaque.
    ui_span_opa = 255;
}

void setup()
{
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
    graph = lv_obj_create(lv_scr_act());
    lv_obj_set_pos(graph, 100, 100);
    lv_obj_set_size(graph, 1000, 520);
    lv_obj_add_event_cb(graph, graph_cb, LV_EVENT_DRAW_MAIN, nullptr);
}

void run(benchmark::State &state, bool toolkit)
{
    setup();
    through_toolkit = toolkit;
    for (auto _ : state) {
        lv_obj_invalidate(graph);
        lv_refr_now(disp);
    }
}

void BM_GraphDirect(benchmark::State &state) { run(state, false); }
void BM_GraphToolkit(benchmark::State &state) { run(state, true); }
BENCHMARK(BM_GraphDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphToolkit)->Unit(benchmark::kMillisecond);

void BM_PaletteRemap(benchmark::State &state)
{
    uint32_t c = 0x123456;
    for (auto _ : state) {
        // Each colour is derived from the last, so the compiler can't precompute the remap, and
        // the low 24 bits vary from pass to pass.
        c = c * 1664525u + 1013904223u;
        benchmark::DoNotOptimize(palette_remap(c & 0xFFFFFF));
    }
}
BENCHMARK(BM_PaletteRemap);

}  // namespace

BENCHMARK_MAIN();
