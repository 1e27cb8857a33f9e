// The program itself with the processing graphs of channel 1 on the top
// layer, built once the read-out is complete (or at once in demo mode): the
// big EQ graph, thumbnails, the FX 1 box, the gate and compressor graphs and
// the previews. Every graph listens to the console's values, so a script
// sees changes made on the console arrive and redraw. The metering target
// is channel 1's block.
#include "app/gui.h"
#include "app/shell.h"
#include "link/link.h"
#include "link/upkeep.h"
#include "model/model.h"
#include "model/param.h"
#include "platform/log.h"
#include "screens/processing/dyn_curve.h"
#include "screens/processing/dyn_meter.h"
#include "screens/processing/eq_curve.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

void (*device_list_build_next)() = nullptr;
lv_obj_t *panel;
lv_obj_t *comp_graph;

void eq_on_cb(uint16_t, uint16_t, void *)
{
    if (eq_graph.obj) lv_obj_invalidate(eq_graph.obj);
}

void comp_cb(uint16_t, uint16_t, void *)
{
    if (comp_graph) lv_obj_invalidate(comp_graph);
}

lv_obj_t *box(lv_obj_t *parent, int x, int y, int w, int h, uint16_t bg, bool opaque)
{
    lv_obj_t *o = ui_make_box(parent, design_x(x), design_y(y), design_x(w), design_y(h));
    lv_obj_set_style_bg_color(o, ui_c565(bg), 0);
    lv_obj_set_style_bg_opa(o, opaque ? LV_OPA_COVER : LV_OPA_TRANSP, 0);
    lv_obj_set_style_border_width(o, 0, 0);
    lv_obj_set_style_pad_all(o, 0, 0);
    return o;
}

void build_panel()
{
    lv_obj_t *top = lv_disp_get_layer_top(nullptr);
    panel = box(top, 0, 0, 1600, 1000, 0x0861, true);
    eq_target = EqTarget{0, -1, 0};
    eq_graph_reset();
    processing_graph_objects_clear();

    lv_obj_t *bg = box(panel, 232, 112, 880, 257, 0x10A2, true);
    lv_obj_set_style_radius(bg, 8, 0);
    lv_obj_t *g = box(panel, EQ_GRAPH_X, EQ_GRAPH_Y, 957, 301, 0, false);
    lv_obj_add_event_cb(g, eq_graph_draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    eq_graph_set_object(g);
    eq_subscribe_channel(0, eq_graph_refresh_cb, nullptr);
    param_subscribe((uint16_t)(eq_base_id() - 6), eq_on_cb, nullptr);
    eq_graph_update();

    eq_thumb_create(panel, 232, 420, 110, 90, 0);
    eq_thumb_create(panel, 362, 420, 110, 90, eq_code_fx(0));
    eq_thumb_create(panel, 492, 420, 110, 90, eq_code_bus(0));
    lv_obj_t *fx = box(panel, 1160, 0, 190, 380, 0, true);
    lv_obj_t *fxbox = box(fx, 5, 267, 178, 88, 0, false);
    lv_obj_add_event_cb(fxbox, eq_fx_curve_draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    processing_graph_object_set(GRAPH_OBJ_FX_CURVE, fxbox);
    eq_subscribe_fx(0, eq_fx_curve_invalidate_cb, nullptr);

    // The compressor page graph of channel 1, moved down below the EQ.
    dyn_state_reset(0);
    dyn_state.page_type = 2;
    lv_obj_t *dyn = box(panel, 0, 400, 1600, 600, 0, false);
    lv_obj_t *cbg = box(dyn, 372, 197, 360, 360, 0x10A2, true);
    lv_obj_set_style_radius(cbg, 8, 0);
    comp_graph = box(dyn, 372, 197, 360, 360, 0, false);
    lv_obj_add_event_cb(comp_graph, dyn_graph_draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    dyn_graph_set_object(comp_graph);
    dyn_handle_create(dyn, "T", 0);
    dyn_handle_create(dyn, "R", 1);
    dyn_graph_refresh();
    for (int w = CH_COMP_MODE; w <= CH_COMP_GAIN; w++) param_subscribe((uint16_t)(chan_block_base(0) + w), comp_cb, nullptr);

    // Previews of channel 1 on a detail strip.
    lv_obj_t *strip = box(panel, 1380, 0, 190, 720, 0, true);
    dyn_preview_create(strip, 0);
    dyn_preview_create(strip, 1);
    dynamics_meter_set_target((uint16_t)(chan_block_base(0) + CH_COMP_FLAGS), 0, 0);
    log_line("fixture: graficos prontos");
}

void poll_cb(lv_timer_t *t)
{
    if (panel) {
        lv_timer_del(t);
        return;
    }
    // After the channel names too: their arrival shows the screen again, which
    // drops every subscription.
    if (link_state() == LINK_DEMO || (link_is_connected() && readout_complete() && !upkeep.names_reread))
        build_panel();
}

void build()
{
    device_list_build_next();
    lv_timer_create(poll_cb, 100, nullptr);
}

}  // namespace

int main()
{
    gui_steps_install();
    device_list_build_next = shell_steps.device_list_build;
    shell_steps.device_list_build = build;
    return shell_run();
}
