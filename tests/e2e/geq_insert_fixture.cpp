// The program itself with the GEQ INSERT page on the top layer, built once
// the read-out and the channel names are complete (or at once in demo
// mode), until the setup menu lists the page.
#include "app/gui.h"
#include "app/shell.h"
#include "link/link.h"
#include "link/upkeep.h"
#include "platform/log.h"
#include "screens/processing/geq_insert_page.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

void (*device_list_build_next)() = nullptr;
lv_obj_t *panel;

void poll_cb(lv_timer_t *t)
{
    if (panel) {
        lv_timer_del(t);
        return;
    }
    if (link_state() == LINK_DEMO || (link_is_connected() && readout_complete() && !upkeep.names_reread)) {
        lv_obj_t *top = lv_disp_get_layer_top(nullptr);
        panel = ui_make_box(top, 0, 0, lv_disp_get_hor_res(nullptr), lv_disp_get_ver_res(nullptr));
        lv_obj_set_style_bg_color(panel, ui_c565(UI_RGB_SCREEN_BG), 0);
        lv_obj_set_style_bg_opa(panel, LV_OPA_COVER, 0);
        geq_insert_page_build(panel, design_x(340), design_y(120), design_x(920));
        log_line("fixture: pagina pronta");
    }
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
