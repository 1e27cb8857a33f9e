// The processing gallery: the big PEQ graph with a fixture EQ (selected band,
// EQ off, the wide bus graph), the strip graph, the FX box, thumbnails, the
// gate and compressor page graphs and the dynamics previews, each scene on a
// 1600 x 1000 canvas written as one PNG.
#include <stdio.h>

#include <string>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/processing/dyn_curve.h"
#include "screens/processing/dyn_meter.h"
#include "screens/processing/eq_curve.h"
#include "toolkit/lvgl.h"
#include "tools/offscreen/gallery_start.h"
#include "tools/offscreen/offscreen.h"
#include "ui/ui_font.h"
#include "ui/ui_imgcache.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

const lv_coord_t W = 1600, H = 1000;
std::string out_dir = "out/procgallery";

// The clock is not advanced first, so no timers run between building a scene and its picture; a
// scene has to bring its graphs up to date itself.
void snap(const char *name)
{
    offscreen_snap(out_dir.c_str(), name);
}

// Bindings and registered graph objects are dropped before lv_obj_clean deletes the widgets, so
// none of them is left pointing at a deleted object. Parameter values are not reset and carry
// over, so each scene sets the ones it depends on.
lv_obj_t *fresh(void)
{
    bindings_clear_all();
    processing_graph_objects_clear();
    eq_graph_reset();
    lv_obj_clean(lv_scr_act());
    lv_obj_t *c = ui_make_box(lv_scr_act(), 0, 0, W, H);
    lv_obj_set_style_bg_color(c, ui_c565(UI_RGB_SCREEN_BG), 0);
    lv_obj_set_style_bg_opa(c, LV_OPA_COVER, 0);
    return c;
}

void heading(lv_obj_t *c, lv_coord_t x, lv_coord_t y, const char *text)
{
    lv_obj_t *l = ui_make_plain_label(c, text, font_for_size(2), 0x8D949C);
    lv_obj_set_pos(l, x, y);
}

// Border and padding are zeroed so that children placed at (x, y) are measured from the panel's
// outer corner.
lv_obj_t *panel(lv_obj_t *c, int x, int y, int w, int h, uint16_t bg)
{
    lv_obj_t *p = ui_make_box(c, x, y, w, h);
    lv_obj_set_style_bg_color(p, ui_c565(bg), 0);
    lv_obj_set_style_bg_opa(p, LV_OPA_COVER, 0);
    lv_obj_set_style_border_width(p, 0, 0);
    lv_obj_set_style_pad_all(p, 0, 0);
    return p;
}

// A band takes four consecutive ids in the order type, frequency, gain, Q. Band 2 therefore starts
// at base + 8 and ends at base + 11.
void set_band(uint16_t base, int band, uint16_t type, uint16_t freq, uint16_t gain, uint16_t q)
{
    uint16_t b = (uint16_t)(base + 4 * band);
    param_set_local(b, type);
    param_set_local((uint16_t)(b + 1), freq);
    param_set_local((uint16_t)(b + 2), gain);
    param_set_local((uint16_t)(b + 3), q);
}

// HP 24 dB at 80 Hz, +6 dB bell at 1 kHz, +4 dB high shelf at 8 kHz, LP 24 dB
// at 14 kHz; the other bands flat.
void fixture_eq(uint16_t base, int bands)
{
    // The ids just below the first band hold the switch (base - 6), then type and frequency of the
    // high-pass (base - 4, base - 3) and of the low-pass (base - 2, base - 1).
    param_set_local((uint16_t)(base - 6), 1);
    param_set_local((uint16_t)(base - 4), 20);
    param_set_local((uint16_t)(base - 3), 80);
    param_set_local((uint16_t)(base - 2), 21);
    param_set_local((uint16_t)(base - 1), 14000);
    // Gain is stored in tenths of a dB around 500, so 500 is flat, 560 is +6 dB and 540 is +4 dB.
    // All bands are made flat first, then two are overwritten; the shelf goes to the last one,
    // index 4 of 5 or 6 of 7.
    for (int i = 0; i < bands; i++) set_band(base, i, 7, 200, 500, 100);
    set_band(base, 2, 7, 1000, 560, 100);
    set_band(base, bands - 1, 5, 8000, 540, 70);
}

// The rounded backdrop is smaller than the graph object: 957 x 301 gives an 880 x 257 panel. The
// transparent graph is created second so that its curve is drawn over the backdrop.
void big_graph(lv_obj_t *c, int w, int h)
{
    lv_obj_t *bg = panel(c, 232, 112, w - 77, h - 44, 0x10A2);
    lv_obj_set_style_radius(bg, 8, 0);
    lv_obj_t *g = ui_make_box(c, EQ_GRAPH_X, EQ_GRAPH_Y, w, h);
    lv_obj_set_style_bg_opa(g, LV_OPA_TRANSP, 0);
    lv_obj_set_style_border_width(g, 0, 0);
    lv_obj_add_event_cb(g, eq_graph_draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    eq_graph_set_object(g);
}

// Draws one EQ in every form at once: big graph, strip, FX box, thumbnails and detail thumbnails.
// A selected of -1 means no band. The heading for a selection is fixed text that goes with section
// 4, so another section needs its own words.
void scene_eq(const char *name, int selected, bool off)
{
    lv_obj_t *c = fresh();
    // Set before eq_base_id is asked, since that call takes no argument to say which EQ is meant.
    eq_target = EqTarget{0, -1, 0};
    fixture_eq(eq_base_id(), 5);
    // Has to follow fixture_eq, which switches the EQ on.
    if (off) param_set_local((uint16_t)(eq_base_id() - 6), 0);
    fixture_eq(2919, 5);  // FX 1 for the FX box
    fixture_eq((uint16_t)(param_bus_base(0) + 21), 7);
    heading(c, 232, 20, off ? "channel 1 EQ off (grey)" : selected >= 0 ? "band 3 selected" : "channel 1: HP 24 dB 80 Hz, +6 dB bell 1 kHz, +4 dB shelf 8 kHz, LP 24 dB 14 kHz");
    big_graph(c, 957, 301);
    // Set after fresh, whose graph reset comes at the start of the scene.
    eq_graph.selected_section = selected;

    // The input detail strip's graph: its own 178 x 134 object at (5, 227)
    // with the strip graph's draw callback (the strip draws the grid).
    lv_obj_t *strip = panel(c, 1380, 0, 190, 520, 0x0000);
    heading(c, 1380, 530, "input strip graph");
    lv_obj_t *sg = ui_make_box(strip, 5, 227, 178, 134);
    lv_obj_set_style_bg_opa(sg, LV_OPA_TRANSP, 0);
    lv_obj_set_style_border_width(sg, 0, 0);
    lv_obj_add_event_cb(sg, eq_strip_graph_draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    processing_graph_object_set(GRAPH_OBJ_STRIP_EQ, sg);
    lv_obj_t *fxp = panel(c, 1160, 480, 190, 380, 0x0000);
    lv_obj_t *fxbox = ui_make_box(fxp, 5, 267, 178, 88);
    lv_obj_set_style_bg_opa(fxbox, LV_OPA_TRANSP, 0);
    lv_obj_set_style_border_width(fxbox, 0, 0);
    lv_obj_add_event_cb(fxbox, eq_fx_curve_draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    heading(c, 1160, 870, "FX 1 box");

    const struct {
        EqTargetCode code;
        const char *label;
    } thumbs[] = {{0, "CH 1"}, {eq_code_fx(0), "FX 1"}, {eq_code_bus(0), "AUX 1"}, {EQ_CODE_NONE, "none"}};
    for (int i = 0; i < 4; i++) {
        eq_thumb_create(c, 232 + i * 130, 450, 110, 120, thumbs[i].code);
        heading(c, 232 + i * 130, 580, thumbs[i].label);
    }
    // For a bus the index is its parameter base, unlike the thumbnails above, whose code is made
    // from the bus number.
    const struct {
        int kind, index;
        const char *label;
    } details[] = {{0, 0, "detail CH 1"}, {EQ_DETAIL_FX, 0, "detail FX 1"}, {EQ_DETAIL_BUS, param_bus_base(0), "detail AUX 1"}};
    for (int i = 0; i < 3; i++) {
        lv_obj_t *t = panel(c, 232 + i * 200, 640, 180, 100, 0x0000);
        lv_obj_add_event_cb(t, eq_thumb_detail_draw_cb, LV_EVENT_DRAW_MAIN, eq_thumb_detail_data(details[i].kind, details[i].index));
        heading(c, 232 + i * 200, 750, details[i].label);
    }
    // Runs once all graph objects exist and the selection is set, so the picture shows the final
    // state.
    eq_graph_update();
    snap(name);
}

void scene_bus(void)
{
    lv_obj_t *c = fresh();
    uint16_t block = param_bus_base(0);
    eq_target = EqTarget{block, -1, 0};
    // The width given here has to match the one passed to big_graph below.
    eq_bus_geometry_set(1096, true);
    fixture_eq((uint16_t)(block + 21), 7);
    heading(c, 232, 20, "AUX 1, wide bus graph (20 Hz .. 20 kHz inside the frame)");
    big_graph(c, 1096, 281);
    lv_obj_t *strip = panel(c, 1380, 420, 190, 400, 0x0000);
    eq_strip_graph_build(strip, 0);
    heading(c, 1380, 830, "bus strip graph");
    eq_graph_update();
    snap("eq_bus_wide");
    // The target is shared state, so it goes back to channel 1 for whatever runs next.
    eq_target = EqTarget{0, -1, 0};
}

// Type 1 is the gate page and any other value is laid out as the compressor, which is narrower and
// has a second handle, R. The caller resets dyn_state, and picks a bus if needed, before calling
// this.
void page_graph(lv_obj_t *c, int type)
{
    bool gate = type == 1;
    lv_obj_t *box = panel(c, gate ? 370 : 372, 197, gate ? 380 : 360, 360, 0x10A2);
    lv_obj_set_style_radius(box, 8, 0);
    lv_obj_t *g = ui_make_box(c, gate ? 370 : 372, 197, gate ? 380 : 360, 360);
    lv_obj_set_style_bg_opa(g, LV_OPA_TRANSP, 0);
    lv_obj_set_style_border_width(g, 0, 0);
    lv_obj_add_event_cb(g, dyn_graph_draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    // The page type is in place before the object is registered and refreshed, because the same
    // draw callback serves both pages.
    dyn_state.page_type = type;
    dyn_graph_set_object(g);
    dyn_handle_create(c, "T", 0);
    if (!gate) dyn_handle_create(c, "R", 1);
    dyn_graph_refresh();
}

void scene_dynamics(void)
{
    uint16_t ch = chan_block_base(0);
    // The encodings differ, as the headings show: the gate threshold 40 is -40 dB in whole dB,
    // while the compressor threshold has a sign bit and tenths, so 0x8000 | 200 is -20 dB. Ratio
    // 400 is 1:4 in hundredths, and gain 1230 is +3 dB in tenths above 1200.
    param_set_local((uint16_t)(ch + CH_GATE_ON), 1);
    param_set_local((uint16_t)(ch + CH_GATE_THRESHOLD), 40);
    param_set_local((uint16_t)(ch + CH_COMP_MODE), 1);
    param_set_local((uint16_t)(ch + CH_COMP_THRESHOLD), 0x8000 | 200);
    param_set_local((uint16_t)(ch + CH_COMP_RATIO), 400);
    param_set_local((uint16_t)(ch + CH_COMP_GAIN), 1230);

    lv_obj_t *c = fresh();
    dyn_state_reset(0);
    heading(c, 370, 160, "gate page: threshold -40 dB");
    page_graph(c, 1);
    snap("dyn_gate");

    c = fresh();
    dyn_state_reset(0);
    heading(c, 372, 160, "compressor page: -20 dB, 1:4, +3 dB");
    page_graph(c, 2);
    snap("dyn_comp");

    // A bus with the limiter on at -3 dB: the dashed ceiling marker.
    uint16_t bus = param_bus_base(0);
    param_set_local((uint16_t)(bus + BUS_COMP_MODE), 1);
    param_set_local((uint16_t)(bus + BUS_COMP_THRESHOLD), 0x8000 | 300);
    param_set_local((uint16_t)(bus + BUS_COMP_RATIO), 200);
    param_set_local((uint16_t)(bus + BUS_COMP_GAIN), 1200);
    // Gives 0x0680: bit 0x80 turns the limiter on and the 6 in the high byte puts its ceiling at
    // -3.0 dB.
    param_set_local((uint16_t)(bus + BUS_DYN_FLAGS), 0x80 | (6 << 8));
    dynamics_meter_demo_caps();
    c = fresh();
    // The reset selects channel 1 and the next call then switches to the bus, so the two must stay
    // in this order.
    dyn_state_reset(0);
    dyn_state_set_bus(bus);
    heading(c, 372, 160, "AUX 1 compressor, limiter on at -3.0 dB (marker)");
    page_graph(c, 2);
    snap("dyn_comp_bus");

    // Previews: the input detail strip, the bus detail strip, attached boxes.
    c = fresh();
    dyn_state_reset(0);
    lv_obj_t *strip = panel(c, 40, 0, 190, 700, 0x0000);
    dyn_preview_create(strip, 0);
    dyn_preview_create(strip, 1);
    heading(c, 40, 710, "input strip previews");
    lv_obj_t *bstrip = panel(c, 300, 0, 190, 500, 0x0000);
    dyn_preview_create_bus(bstrip, bus, 0);
    heading(c, 300, 510, "bus strip preview");
    lv_obj_t *gate = panel(c, 600, 300, 160, 110, 0x10A2);
    lv_obj_t *comp = panel(c, 800, 300, 160, 110, 0x10A2);
    // The attach calls use boxes made and placed here, while the create calls above are given only
    // the parent strip.
    dyn_previews_attach(gate, comp, 0);
    lv_obj_t *bobj = panel(c, 1000, 300, 160, 110, 0x10A2);
    dyn_preview_attach_bus(bobj, bus);
    heading(c, 600, 420, "attached: CH 1 gate, CH 1 comp, AUX 1 comp");
    snap("dyn_previews");
}

}  // namespace

// gallery_start has to come first because it starts LVGL and returns the folder that snap writes
// to. The EQ scenes can follow each other freely, as each one writes its whole fixture again,
// including the switch the last of them turns off.
int main(int argc, char **argv)
{
    out_dir = gallery_start(argc, argv, "out/procgallery", W, H);

    scene_eq("eq_graph", -1, false);
    scene_eq("eq_graph_selected", 4, false);
    scene_eq("eq_graph_off", -1, true);
    scene_bus();
    scene_dynamics();
    lv_deinit();
    return 0;
}
