// The INPUT screen gallery: each layout and a few rows on a 1600 x 1000
// canvas, built through the screen manager, one PNG each.
#include <stdio.h>

#include <string>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/input_screen.h"
#include "screens/mixing/mix_ops.h"
#include "screens/screens.h"
#include "toolkit/lvgl.h"
#include "tools/offscreen/gallery_start.h"
#include "tools/offscreen/offscreen.h"
#include "ui/screen_manager.h"
#include "ui/ui_imgcache.h"

namespace {

std::string out_dir = "out/inputgallery";

void snap(const char *name)
{
    offscreen_advance(60);
    offscreen_snap(out_dir.c_str(), name);
}

void tap(lv_coord_t x, lv_coord_t y)
{
    offscreen_pointer(x, y, true);
    offscreen_advance(40);
    offscreen_release();
    offscreen_advance(40);
}

}  // namespace

int main(int argc, char **argv)
{
    out_dir = gallery_start(argc, argv, "out/inputgallery", 1600, 1000);
    ui_controls_install();
    screens_install();

    // Some life in the values: levels, a send on PRE, AUX 3/4 linked.
    for (int r = 0; r < 26; r++) param_set_local(chan_block_base(r) + model_desc->ch_level, 1000 + 10 * r);
    param_set_local(chan_block_base(0) + model_desc->ch_aux_send, 0x8000 | 1200);
    param_set_local(chan_block_base(0) + model_desc->ch_delay, 123);
    param_set_local(2799 + 3, 1);  // track 4 plays into row 0
    channel_copy(5);               // the copy indicator shows CH6

    struct Shot {
        int layout, row;
        const char *name;
    } shots[] = {
        {INPUT_LAYOUT_PARAMETERS, 0, "params_row0"},   {INPUT_LAYOUT_PARAMETERS, 2, "params_row2"},
        {INPUT_LAYOUT_PARAMETERS, 24, "params_row24"}, {INPUT_LAYOUT_FADER, 0, "fader_row0"},
        {INPUT_LAYOUT_FADER, 24, "fader_row24"},
    };
    for (const Shot &s : shots) {
        input_state.layout = s.layout;
        screen_show(SCREEN_INPUT, s.row);
        snap(s.name);
    }

    input_state.layout = INPUT_LAYOUT_PARAMETERS;
    param_set_local(3056, 2);  // AUX 3/4 linked
    screen_show(SCREEN_INPUT, 0);
    tap(330, 860);
    snap("sends_linked_selected");

    // SENDS ON FADERS of FX 1 on a bare container, as the EFFECT screen lays it.
    const struct {
        int group;
        const char *name;
    } sof[] = {{0, "sof_fx1_ch1_8"}, {3, "sof_fx1_stereo"}};
    for (const auto &v : sof) {
        screen_show(SCREEN_MEDIA, 0);
        bindings_clear_all();
        lv_obj_t *c = screen_container();
        lv_obj_clean(c);
        sof_selected_group = v.group;
        sends_on_faders_view_build(c);
        snap(v.name);
    }
    lv_deinit();
    return 0;
}
