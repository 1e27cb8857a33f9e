// The editors gallery: the GEQ INSERT page and its dialog, each scene on a
// 1600 x 1000 canvas written as one PNG.
#include <stdio.h>

#include <string>

#include "link/names.h"
#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/processing/geq_insert_page.h"
#include "screens/processing/peq_page.h"
#include "screens/processing/dyn_page.h"
#include "screens/processing/dyn_meter.h"
#include "screens/processing/eq_math.h"
#include "screens/processing/rta.h"
#include "screens/screens.h"
#include "ui/screen_logic.h"
#include "ui/screen_manager.h"
#include "toolkit/lvgl.h"
#include "tools/offscreen/gallery_start.h"
#include "tools/offscreen/offscreen.h"
#include "ui/fader.h"
#include "ui/ui_imgcache.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

const lv_coord_t W = 1600, H = 1000;
std::string out_dir = "out/editorgallery";

void snap(const char *name)
{
    offscreen_snap(out_dir.c_str(), name);
}

lv_obj_t *fresh(void)
{
    bindings_clear_all();
    lv_obj_clean(lv_disp_get_layer_top(nullptr));
    lv_obj_clean(lv_scr_act());
    lv_obj_t *c = ui_make_box(lv_scr_act(), 0, 0, W, H);
    lv_obj_set_style_bg_color(c, ui_c565(UI_RGB_SCREEN_BG), 0);
    lv_obj_set_style_bg_opa(c, LV_OPA_COVER, 0);
    return c;
}

void click(lv_obj_t *obj)
{
    lv_event_send(obj, LV_EVENT_CLICKED, nullptr);
}

void scene_geq_insert(void)
{
    const uint16_t base = model_desc->geq_insert_base;
    // A on CH 3, B on a long-named CH 8, bypassed.
    param_set_local(base, 3);
    param_set_local((uint16_t)(base + 1), 8 | 0x100);
    set_channel_name(7, "OVERHEAD LEFT SIDE LONG NAME 32B");
    lv_obj_t *c = fresh();
    geq_insert_page_build(c, 340, 120, 920);
    snap("geq_insert_page");
    // Insert A asks to move to CH 5: the confirmation.
    lv_dropdown_set_selected(geq_insert_page_view().dropdown[0], 5);
    click(geq_insert_page_view().apply[0]);
    snap("geq_insert_dialog");
    click(geq_insert_page_view().dialog_reset);
    snap("geq_insert_applied");
    offscreen_advance(200);
    // A stereo pair on CH 1/2 whose link was then removed.
    param_set_local(base, 1);
    param_set_local((uint16_t)(base + 1), 2 | 0x200);
    param_set_local(model_desc->link_mask_id, 0);
    c = fresh();
    geq_insert_page_build(c, 340, 120, 920);
    snap("geq_insert_link_off");
}

void scene_processing(void)
{
    ui_controls_install();
    screens_install();
    const uint16_t B = (uint16_t)(chan_block_base(0) + model_desc->ch_proc);
    // Some shape in channel 1's EQ: a low cut, a boost and a cut.
    param_set_local((uint16_t)(B - 3), 0x8000 | 800);
    param_set_local((uint16_t)(B + 4 + 2), 560);
    param_set_local((uint16_t)(B + 8 + 1), 1200);
    param_set_local((uint16_t)(B + 8 + 2), 440);
    param_set_local((uint16_t)(B + 8 + 3), 250);
    screen_show(SCREEN_PROCESSING, 0);
    offscreen_advance(50);
    snap("peq_channel1");
    // The analyser on with its source held by the console, bars from a reply.
    param_set_local(model_desc->rta_on_id, 1);
    param_set_local(model_desc->rta_source_id, 1);
    param_set_local(model_desc->rta_color_id, 9);
    screen_show(SCREEN_PROCESSING, 0);
    uint8_t reply[2 + 31] = {0, 31};
    for (int i = 0; i < 31; i++) reply[2 + i] = (uint8_t)(30 + (i * 37) % 45);
    rta_levels_reply(70, reply, sizeof reply);
    offscreen_advance(20);
    snap("peq_rta");
    lv_event_send(rta_view().color_button, LV_EVENT_CLICKED, nullptr);
    snap("rta_color_dialog");
    // Bypassed.
    param_set_local(model_desc->rta_on_id, 0);
    param_set_local((uint16_t)(B - 6), 0);
    screen_show(SCREEN_PROCESSING, 0);
    offscreen_advance(50);
    snap("peq_bypassed");
    param_set_local((uint16_t)(B - 6), 1);
    // Channel 1 on insert A with a few bands moved: the GEQ view.
    const uint16_t gb = model_desc->geq_insert_base;
    param_set_local(gb, 1);
    param_set_local((uint16_t)(gb + 1), 0);
    param_set_local((uint16_t)(gb + 2), (uint16_t)((uint8_t)60 | ((uint8_t)(int8_t)-35 << 8)));
    param_set_local((uint16_t)(gb + 5), (uint16_t)(120 | (5 << 8)));
    geq_view_request();
    screen_show(SCREEN_PROCESSING, 0);
    offscreen_advance(50);
    snap("geq_view");
    // The INPUT screen of a channel with an insert: its GEQ box.
    screen_show(SCREEN_INPUT, 0);
    offscreen_advance(50);
    snap("input_geq_box");
    // Gate and compressor pages.
    screen_show(SCREEN_PROCESSING, 1 << 8);
    offscreen_advance(50);
    snap("gate_channel1");
    screen_show(SCREEN_PROCESSING, 2 << 8);
    offscreen_advance(50);
    snap("comp_channel1");
}

// The OUTPUT screen's pages of AUX 1, built straight into a container.
void scene_bus(void)
{
    const uint16_t d = param_bus_base(0);
    lv_obj_t *c = fresh();
    FaderState *f = fader_create(c, 1359, 211, 74, 472, 6, (uint16_t)(d + 1), -1);
    lv_obj_add_flag(f->body, LV_OBJ_FLAG_HIDDEN);
    const uint16_t B = (uint16_t)(d + BUS_EQ_BANDS);
    param_set_local((uint16_t)(B - 6), 1);
    param_set_local((uint16_t)(B - 3), 0x8000 | 600);
    param_set_local((uint16_t)(B - 1), 20001);
    const uint16_t freqs[7] = {0x8000 | 630, 150, 400, 1000, 2500, 6300, 16000};
    const uint16_t gains[7] = {500, 530, 470, 500, 560, 500, 450};
    for (int i = 0; i < 7; i++) {
        param_set_local((uint16_t)(B + 4 * i), 7);
        param_set_local((uint16_t)(B + 4 * i + 1), freqs[i]);
        param_set_local((uint16_t)(B + 4 * i + 2), gains[i]);
        param_set_local((uint16_t)(B + 4 * i + 3), 100);
    }
    peq_bus_target_set(d, true);
    peq_bus_meter_set(1990);
    peq_panel_build(c, f, nullptr);
    offscreen_advance(30);
    snap("peq_bus_wide");
    // The bus compressor with a limiter: every capability on the output side.
    eq_target_clear();
    c = fresh();
    f = fader_create(c, 1359, 211, 74, 472, 6, (uint16_t)(d + 1), -1);
    lv_obj_add_flag(f->body, LV_OBJ_FLAG_HIDDEN);
    dynamics_meter_demo_caps();
    param_set_local((uint16_t)(d + BUS_COMP_MODE), 1);
    param_set_local((uint16_t)(d + BUS_COMP_RATIO), 300);
    param_set_local((uint16_t)(d + BUS_COMP_ATTACK), 100);
    param_set_local((uint16_t)(d + BUS_COMP_RELEASE), 2000);
    param_set_local((uint16_t)(d + BUS_COMP_THRESHOLD), 0x8000 | 250);
    param_set_local((uint16_t)(d + BUS_COMP_GAIN), 1230);
    param_set_local((uint16_t)(d + BUS_DYN_FLAGS), 0x80 | (9 << 8));
    dynamics_out_meter_set(1990);
    dyn_page_build_bus(c, d, 0, f, nullptr);
    offscreen_advance(30);
    snap("comp_bus_limiter");
    // FX return 1's PEQ page as the EFFECT screen builds it.
    c = fresh();
    f = fader_create(c, 1359, 211, 74, 472, 6, 0, -1);
    lv_obj_add_flag(f->body, LV_OBJ_FLAG_HIDDEN);
    peq_page_build_fx(c, 0, f, nullptr);
    offscreen_advance(30);
    snap("peq_fx1");
    eq_target_clear();
}

}  // namespace

int main(int argc, char **argv)
{
    out_dir = gallery_start(argc, argv, "out/editorgallery", W, H);
    scene_geq_insert();
    scene_processing();
    scene_bus();
    lv_deinit();
    return 0;
}
