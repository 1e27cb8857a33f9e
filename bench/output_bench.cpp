// The OUTPUT, EFFECT and DCA screens drawn whole on a 1600 x 1000 display
// (invalidate everything, then one refresh), and a control-panel fader
// frame from its arrival to the redrawn fader bank.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <string.h>

#include <vector>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/bus_screen.h"
#include "screens/mixing/panel_bridge.h"
#include "screens/screens.h"
#include "toolkit/lvgl.h"
#include "ui/screen_manager.h"
#include "ui/ui_font.h"

namespace {

constexpr lv_coord_t W = 1600;
constexpr lv_coord_t H = 1000;
// The buffer holds 100 full-width rows, so one redraw of all 1000 rows is drawn and flushed in 10
// strips.
std::vector<lv_color_t> draw_buf((size_t)W * 100);
lv_disp_draw_buf_t db;
lv_disp_drv_t drv;
// Null until setup() registers the display; setup() also uses it as its "already done" mark.
lv_disp_t *disp;
// Nothing here advances it, so the toolkit sees a clock standing at 1000 and time-driven work adds
// no noise to the timings.
uint32_t now = 1000;

uint32_t tick(void) { return now; }
// The pixels are dropped, so the timings cover drawing without a copy to a screen. The ready call
// is still needed: it hands the single buffer back for the next strip.
void flush_cb(lv_disp_drv_t *d, const lv_area_t *, lv_color_t *) { lv_disp_flush_ready(d); }

// Supplies the font bytes for UI_FACE_NAME and refuses other names. The file is read on the first
// request and kept in a static vector, so the pointer handed out stays good for the whole run. If
// the file can't be opened the vector stays empty and the next request tries again.
bool face(const char *name, const void **data, size_t *size)
{
    static std::vector<uint8_t> bytes;
    if (strcmp(name, UI_FACE_NAME) != 0) return false;
    if (bytes.empty()) {
        FILE *f = fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb");
        if (!f) return false;
        uint8_t chunk[65536];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        fclose(f);
    }
    *data = bytes.data();
    *size = bytes.size();
    return true;
}

void setup()
{
    // Every benchmark calls this, and the library may call one benchmark function several times
    // while it settles the iteration count, so the work must happen once.
    if (disp) return;
    lv_tick_set_cb(tick);
    lv_init();
    lv_freetype_init(10, 10, 1 << 20);
    font_face_ops.find = face;
    lv_disp_draw_buf_init(&db, draw_buf.data(), nullptr, (uint32_t)draw_buf.size());
    lv_disp_drv_init(&drv);
    drv.hor_res = W;
    drv.ver_res = H;
    drv.draw_buf = &db;
    drv.flush_cb = flush_cb;
    disp = lv_disp_drv_register(&drv);
    ui_controls_install();
    screens_install();
    param_set_local(3056, 1);   // AUX 1-2 linked: PAN and send pans shown
    param_set_local(3097, 6);   // a tap type on FX 1
    // Writes 900 to the same word of 26 consecutive 62-word rows: ids 76, 138 and so on up to
    // 1626.
    for (int i = 0; i < 26; i++) param_set_local((uint16_t)(64 + 62 * i + 12), 900);
}

// Depth-first search, parent before children, for a label with exactly this text. The first match
// wins; null means there is none below o.
lv_obj_t *find_label(lv_obj_t *o, const char *text)
{
    if (lv_obj_check_type(o, &lv_label_class) && strcmp(lv_label_get_text(o), text) == 0) return o;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(o); i++)
        if (lv_obj_t *f = find_label(lv_obj_get_child(o, (int32_t)i), text)) return f;
    return nullptr;
}

void full_redraw(benchmark::State &state, int kind, int row, int view)
{
    setup();
    // Set before screen_show() so the screen is built in the wanted view. Other kinds write false,
    // which clears what an earlier fader-view run left behind.
    bus_state.fader_view = view && kind == SCREEN_OUTPUT;
    screen_show(kind, row);
    // The DCA screen keeps its view for the run; its tab click sets it.
    if (kind == SCREEN_DCA) {
        lv_obj_t *tab = find_label(lv_scr_act(), view ? "FADERS" : "MEMBERS");
        // The click goes to the label's parent, the tab itself, as a direct event with no pointer
        // involved.
        if (tab) lv_event_send(lv_obj_get_parent(tab), LV_EVENT_CLICKED, nullptr);
    }
    // Draws the freshly built screen before timing starts, so the first iteration costs the same
    // as the later ones.
    lv_refr_now(disp);
    for (auto _ : state) {
        lv_obj_invalidate(lv_scr_act());
        lv_refr_now(disp);
    }
}

void BM_output_aux1(benchmark::State &s) { full_redraw(s, SCREEN_OUTPUT, 0, 0); }
void BM_output_fader_view(benchmark::State &s) { full_redraw(s, SCREEN_OUTPUT, 0, 1); }
void BM_output_main_l(benchmark::State &s) { full_redraw(s, SCREEN_OUTPUT, 256, 0); }
void BM_effect_fx1(benchmark::State &s) { full_redraw(s, SCREEN_EFFECT, 0, 0); }
void BM_effect_fx2(benchmark::State &s) { full_redraw(s, SCREEN_EFFECT, 1, 0); }
void BM_dca_members(benchmark::State &s) { full_redraw(s, SCREEN_DCA, 0, 0); }
void BM_dca_faders(benchmark::State &s) { full_redraw(s, SCREEN_DCA, 0, 1); }

// A panel fader frame for CH1 on the fader bank: the walk, the store, the
// fader's listener and the refresh of what moved.
void BM_panel_fader_to_screen(benchmark::State &state)
{
    setup();
    screen_show(SCREEN_FADER_BANK, 0);
    lv_refr_now(disp);
    // Byte 1 counts the bytes after it: 7, for 9 in all. Bytes 5 and 6 carry the fader value and
    // are rewritten on each pass.
    uint8_t frame[9] = {0x80, 0x07, 0x60, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00};
    uint16_t v = 0;
    for (auto _ : state) {
        // Alternates 1000 and 300 so that each frame brings a changed value. The high byte goes
        // first: 1000 is 0x03E8, giving 0x03 and 0xE8.
        v = (uint16_t)(v == 1000 ? 300 : 1000);
        frame[5] = (uint8_t)(v >> 8);
        frame[6] = (uint8_t)v;
        panel_message_handle(frame, sizeof frame);
        lv_refr_now(disp);
    }
}

}  // namespace

BENCHMARK(BM_output_aux1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_output_fader_view)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_output_main_l)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_effect_fx1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_effect_fx2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dca_members)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dca_faders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_panel_fader_to_screen)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
