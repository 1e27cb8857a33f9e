// The program itself with a small test screen on the top layer, built once
// start-up is done: a button that turns red and back on every click, and
// two fields (plain and password) that open the text entry over the native
// box. What they receive goes to the log, so scripts can check the whole
// path from posted input to the widgets and back.
#include "app/gui.h"
#include "app/shell.h"
#include "platform/log.h"
#include "ui/ui_font.h"
#include "ui/ui_text_entry.h"
#include "ui/ui_widgets.h"

#include <cstdio>
#include <cstring>

namespace {

void (*device_list_build_next)() = nullptr;
UiButton button;
int clicks = 0;

struct Field {
    lv_obj_t *box;
    lv_obj_t *label;
    bool password;
    char text[TEXT_ENTRY_MAX_BYTES + 1];
};
Field fields[2];

void on_button(lv_event_t *)
{
    clicks++;
    ui_button_set_look(button, clicks % 2 ? 2 : 0);
    log_line("fixture: botao %d", clicks);
}

void on_done(const char *text, void *ctx)
{
    Field *f = (Field *)ctx;
    if (!text) {
        log_line("fixture: cancelado");
        return;
    }
    snprintf(f->text, sizeof(f->text), "%s", text);
    lv_label_set_text(f->label, f->password ? "****" : f->text);
    // The password itself never goes to the log.
    if (f->password)
        log_line("fixture: senha de %d bytes", (int)strlen(f->text));
    else
        log_line("fixture: texto '%s'", f->text);
}

void on_field(lv_event_t *e)
{
    Field *f = (Field *)lv_event_get_user_data(e);
    text_entry_open_over(f->box, f->text, 32, f->password, on_done, f);
}

void build()
{
    device_list_build_next();
    lv_obj_t *top = lv_disp_get_layer_top(nullptr);
    button = ui_make_button(top, 100, 100, 300, 120, "TOQUE", 4);
    lv_obj_add_event_cb(button.obj, on_button, LV_EVENT_CLICKED, nullptr);
    for (int i = 0; i < 2; i++) {
        Field &f = fields[i];
        f.password = i == 1;
        f.box = ui_make_box(top, 100, 400 + 150 * i, 600, 80);
        lv_obj_set_style_bg_color(f.box, lv_color_hex(0x2A3038), 0);
        lv_obj_set_style_bg_opa(f.box, LV_OPA_COVER, 0);
        lv_obj_add_flag(f.box, LV_OBJ_FLAG_CLICKABLE);
        f.label = ui_make_label(f.box, 16, 24, 560, i ? "senha" : "campo", 4, 0xF5F7F9, 0);
        lv_obj_add_event_cb(f.box, on_field, LV_EVENT_CLICKED, &f);
    }
}

}  // namespace

int main()
{
    gui_steps_install();
    device_list_build_next = shell_steps.device_list_build;
    shell_steps.device_list_build = build;
    return shell_run();
}
