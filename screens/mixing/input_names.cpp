// The INPUT screen's calls into the strips and the processing core.
#include "screens/mixing/input_names.h"

#include <stdio.h>
#include <string.h>

#include "link/names.h"
#include "model/model.h"
#include "ui/ui_look.h"

void input_row_name(int row, char *buf, size_t size)
{
    int len = 0;
    const char *t = get_channel_name(row, &len);
    if (t && len > 0) {
        size_t n = (size_t)len < size - 1 ? (size_t)len : size - 1;
        memcpy(buf, t, n);
        buf[n] = 0;
        return;
    }
    const ModelDescriptor *m = model_desc;
    if (row >= 0 && row < m->row_count && m->row_labels && m->row_labels[row])
        snprintf(buf, size, "%s", m->row_labels[row]);
    else
        snprintf(buf, size, "CH%d", row + 1);
}

void input_row_display_name(int row, char *buf, size_t size) { input_row_name(row, buf, size); }
void input_row_color_bind(UiButton, int) {}

void input_name_tile_create(lv_obj_t *parent, int row, int32_t x, int32_t y, int32_t w, int32_t h)
{
    char name[40];
    input_row_name(row, name, sizeof name);
    UiButton b = ui_make_button(parent, design_x(x), design_y(y), design_x(w), design_y(h), "", 4);
    lv_label_set_text(b.label, name);
}

void input_phantom_bind(UiButton, uint16_t) {}
void input_solo_bind(UiButton, int) {}
int input_clipboard_row(void) { return -1; }
int input_mini_strips_build(lv_obj_t *, int) { return 0; }
void input_eq_thumb_attach(lv_obj_t *, int) {}
void input_dyn_previews_attach(lv_obj_t *, lv_obj_t *, int) {}

void input_rename_box_create(lv_obj_t *, int, int32_t, int32_t, int32_t, int32_t, lv_event_cb_t) {}
void input_link_button_bind(UiButton, int) {}
void input_copy_button_bind(UiButton, int) {}
void input_paste_button_bind(UiButton, int) {}

lv_obj_t *input_eq_strip_graph_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h)
{
    return ui_make_box(parent, design_x(x), design_y(y), design_x(w), design_y(h));
}

void input_dyn_preview_create(lv_obj_t *, int) {}

int input_aux_name_slot(int b) { return model_desc->row_count + model_desc->fx_count + b; }
int input_fx_name_slot(int f) { return model_desc->row_count + f; }
int input_main_name_slot(int side)
{
    return model_desc->row_count + model_desc->fx_count + model_desc->aux_count + side;
}

void input_slot_name(int slot, const char *fallback, char *buf, size_t size)
{
    int len = 0;
    const char *t = get_channel_name(slot, &len);
    if (t && len > 0) {
        size_t n = (size_t)len < size - 1 ? (size_t)len : size - 1;
        memcpy(buf, t, n);
        buf[n] = 0;
        return;
    }
    snprintf(buf, size, "%s", fallback);
}

void input_slot_color_bind(UiButton, int) {}
