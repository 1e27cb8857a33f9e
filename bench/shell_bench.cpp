// Presenting the canvas: a full-canvas flush shown on a 1280 x 800 client.
//
// BM_PresentWindow goes through the real window (needs a display, e.g.
// xvfb-run); BM_StretchImage isolates the stretch itself on an offscreen
// image with the window's filter and with plain bilinear for comparison.
#include "platform/canvas.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>

namespace {

void fill(Canvas *c, uint16_t seed)
{
    for (int i = 0; i < c->w * c->h; i++) c->frame[i] = (uint16_t)(i * 2654435761u >> 16) ^ seed;
}

void BM_PresentWindow(benchmark::State &state)
{
    static bool ready = window_create("KORVE", 1280, 800) == 0;
    if (!ready) {
        state.SkipWithError("no display");
        return;
    }
    window_show();
    static Canvas c;
    if (!c.frame) canvas_alloc(&c, 1600, 1000);
    fill(&c, 0);
    window_set_canvas(&c);
    while (window_poll_event() > 0) {
    }
    uint16_t n = 0;
    for (auto _ : state) {
        c.frame[0] = n++;
        window_invalidate(0, 0, c.w - 1, c.h - 1);
        window_repaint_now();
    }
}
BENCHMARK(BM_PresentWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StretchImage(benchmark::State &state)
{
    cairo_filter_t filter = (cairo_filter_t)state.range(0);
    Canvas c;
    canvas_alloc(&c, 1600, 1000);
    fill(&c, 1);
    cairo_surface_t *src =
        cairo_image_surface_create_for_data((unsigned char *)c.frame, CAIRO_FORMAT_RGB16_565, 1600, 1000, 3200);
    cairo_surface_t *dst = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1280, 800);
    for (auto _ : state) {
        cairo_t *cr = cairo_create(dst);
        cairo_scale(cr, 1280.0 / 1600, 800.0 / 1000);
        cairo_set_source_surface(cr, src, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), filter);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(dst);
    }
    cairo_surface_destroy(dst);
    cairo_surface_destroy(src);
    canvas_free(&c);
}
BENCHMARK(BM_StretchImage)->Arg(CAIRO_FILTER_GOOD)->Arg(CAIRO_FILTER_BILINEAR)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
