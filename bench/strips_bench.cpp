// The mixing screens' costs at 1600 x 1000: a full redraw of CH1-8 with
// every strip, meter and the meter bridge; one meter-timer pass with every
// meter moving; a fader drag from the pointer to its parameter write; and
// a switch between two bank pages.
#include <benchmark/benchmark.h>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/banks.h"
#include "screens/screens.h"
#include "tests/ui/controls_fixture.h"
#include "ui/level_meter.h"
#include "ui/screen_manager.h"
#include "ui/screen_logic.h"

namespace {

int frames_sent;
int count_frame(uint8_t kind, const uint8_t *, size_t)
{
    if (kind == 3) frames_sent++;
    return 0;
}

// The program's own flush copies rows into its frame buffer; so does this.
void fast_flush(lv_disp_drv_t *drv, const lv_area_t *a, lv_color_t *px)
{
    tk::Screen &s = tk::screen();
    lv_coord_t w = lv_area_get_width(a);
    for (lv_coord_t y = a->y1; y <= a->y2; y++)
        memcpy(&s.fb[(size_t)y * s.w + a->x1], &px[(size_t)(y - a->y1) * w], (size_t)w * sizeof(uint16_t));
    lv_disp_flush_ready(drv);
}

// One toolkit session for every benchmark: the kit's meter timer lives for
// the run, as in the program.
void start()
{
    static bool started = false;
    if (started) {
        bank_memory_reset();
        return;
    }
    started = true;
    lv_freetype_init(10, 10, 1 << 20);
    tk::start(1600, 1000);
    tk::screen().drv.flush_cb = fast_flush;
    font_face_ops.find = ctl::face;
    param_store_reset();
    hooks_reset();
    ui_controls_install();
    screens_install();
    hooks.link_send_frame = count_frame;
    bank_memory_reset();
    // Levels well up the scale so the strips draw fills and meters.
    for (int r = 0; r < 26; r++) param_set_local((uint16_t)(chan_block_base(r) + model_desc->ch_level), 1000);
}

void stop() { screen_show(SCREEN_MEDIA, 7); }

uint16_t meter_phase;
void move_meters()
{
    meter_phase++;
    for (uint16_t id = 2; id <= 53; id++) {
        int lo = -50 + (meter_phase * 3 + id * 7) % 56, hi = -50 + (meter_phase * 3 + id * 11) % 56;
        param_set_local(id, (uint16_t)((uint8_t)(int8_t)hi << 8 | (uint8_t)(int8_t)lo));
    }
}

void BM_FullRedrawCh1To8(benchmark::State &state)
{
    start();
    screen_show(0, 0);
    move_meters();
    tk::advance(40);
    for (auto _ : state) {
        lv_obj_invalidate(lv_scr_act());
        tk::refresh();
    }
    state.counters["objects"] = (double)lv_obj_get_child_cnt(screen_container());
    stop();
}
BENCHMARK(BM_FullRedrawCh1To8)->Unit(benchmark::kMillisecond);

// Every meter word changes (the console sends them every 50 ms), then one
// 20 ms meter-timer pass and the redraw of what it invalidated.
void BM_MeterPassAllMoving(benchmark::State &state)
{
    start();
    screen_show(0, 0);
    tk::advance(40);
    for (auto _ : state) {
        move_meters();
        tk::fake_now() += METER_TIMER_MS;
        lv_timer_handler();
        tk::refresh();
    }
    state.counters["meters"] = level_meter_count();
    stop();
}
BENCHMARK(BM_MeterPassAllMoving)->Unit(benchmark::kMicrosecond);

// From a pointer move on CH1's cap to its kind-3 frame: one input read
// with the toolkit's event handling and the store's write path.
void BM_FaderDragToWrite(benchmark::State &state)
{
    start();
    param_set_local((uint16_t)(chan_block_base(0) + model_desc->ch_level), 1200);
    screen_show(0, 0);
    tk::advance(40);
    // The cap of CH1's fader at 0 dB.
    lv_coord_t x = 70, y = 144;
    tk::press(x, y);
    tk::advance(40);
    lv_timer_t *read = lv_indev_get_read_timer(tk::screen().indev);
    int step = 0, missed = 0;
    for (auto _ : state) {
        int before = frames_sent;
        step = (step + 1) % 120;
        // Far enough each time that every move is a new detent.
        tk::move(x, (lv_coord_t)(y + (step & 1 ? 120 : 0)));
        lv_indev_read_timer_cb(read);
        if (frames_sent == before) missed++;
    }
    tk::release();
    state.counters["moves_without_write"] = missed;
    stop();
}
BENCHMARK(BM_FaderDragToWrite)->Unit(benchmark::kMicrosecond);

// CH1-8 to CH9-16 and back, each with its first full redraw.
void BM_BankPageSwitch(benchmark::State &state)
{
    start();
    screen_select_page(0);
    tk::refresh();
    int page = 0;
    for (auto _ : state) {
        page ^= 1;
        screen_select_page(page);
        tk::refresh();
    }
    stop();
}
BENCHMARK(BM_BankPageSwitch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
