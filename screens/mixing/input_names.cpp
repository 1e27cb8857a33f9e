// The INPUT screen's calls into the strips and the processing core.
#include "screens/mixing/input_names.h"

#include "model/model.h"
#include "screens/mixing/channel_names.h"
#include "screens/mixing/mix_ops.h"
#include "screens/mixing/phantom.h"
#include "screens/mixing/strips.h"
#include "screens/processing/dyn_curve.h"
#include "screens/processing/dyn_math.h"
#include "screens/processing/eq_curve.h"
#include "screens/processing/eq_math.h"
#include "ui/ui_look.h"

// Adapts row-based calls from a screen to the shared strip, naming, EQ and dynamics code, turning
// a row into the name slot, block address or callback data that code expects. Most functions
// simply forward, and widget positions given in design units are converted where the callee is
// handed converted ones. The detail strip's functions share the global eq_target and the graph
// object registry, so input_editors_start must run before input_eq_strip_graph_create.
void input_row_name(int row, char *buf, size_t size)
{
    char def[16];
    channel_default_name(def, row);
    stored_name_or_default(name_slot_of_channel(row), def, buf, size);
}

void input_row_display_name(int row, char *buf, size_t size) { channel_display_name(row, buf, size); }

void input_row_color_bind(UiButton b, int row) { channel_color_bind(b.obj, name_slot_of_channel(row), 0); }

void input_name_tile_create(lv_obj_t *parent, int row, int32_t x, int32_t y, int32_t w, int32_t h)
{
    char def[16];
    channel_default_name(def, row);
    channel_name_tile_create(parent, name_slot_of_channel(row), nullptr, def, x, y, w, h);
}

void input_phantom_bind(UiButton b, uint16_t id) { phantom_button_bind(b, id); }

void input_solo_bind(UiButton b, int row)
{
    const ModelDescriptor *m = model_desc;
    // A row outside the model, or a model without a partner table, is treated as unpartnered.
    int p = row >= 0 && row < m->row_count && m->row_partner ? m->row_partner[row] : -1;
    // A partnered row binds solo through both bases of its pair, while a single row uses the two
    // solo words of its own block.
    if (p >= 0) {
        solo_button_bind_rows(b, chan_pair_first_base(row), chan_pair_second_base(row));
        return;
    }
    uint16_t base = chan_block_base(row);
    solo_button_bind(b, (uint16_t)(base + m->ch_solo), (uint16_t)(base + m->ch_solo2), 1);
}

// The source row is read only while a copy exists, so a leftover row number is not reported.
int input_clipboard_row(void) { return channel_clipboard_has_copy() ? channel_clipboard_source() : -1; }

int input_mini_strips_build(lv_obj_t *parent, int row)
{
    return bank_mini_strips_build(parent, strip_id(STRIP_CHANNEL, row));
}

void input_eq_thumb_attach(lv_obj_t *inner, int row)
{
    lv_obj_add_event_cb(inner, eq_thumb_detail_draw_cb, LV_EVENT_DRAW_MAIN, eq_thumb_detail_data(0, row));
    // Drawing alone would leave the thumbnail stale; the subscription ties its invalidation to the
    // row's EQ.
    eq_subscribe_channel(row, eq_thumb_invalidate_cb, inner);
}

void input_dyn_previews_attach(lv_obj_t *gate_inner, lv_obj_t *comp_inner, int row)
{
    dyn_previews_attach(gate_inner, comp_inner, row);
}

void input_rename_box_create(lv_obj_t *parent, int row, int32_t x, int32_t y, int32_t w, int32_t h,
                             lv_event_cb_t click)
{
    char def[16];
    channel_default_name(def, row);
    lv_obj_t *box = rename_box_create(parent, design_x(x), design_y(y), design_x(w), design_y(h),
                                      name_slot_of_channel(row), def);
    // The click handler is optional, and it is attached only if the box was created.
    if (box && click) lv_obj_add_event_cb(box, click, LV_EVENT_CLICKED, nullptr);
}

void input_link_button_bind(UiButton b, int row) { channel_link_button_bind(b, row); }

void input_copy_button_bind(UiButton b, int row)
{
    // The row number itself is stored in the user data pointer, so there is nothing to allocate or
    // free; row 0 arrives as a null pointer.
    lv_obj_add_event_cb(b.obj, channel_copy_cb, LV_EVENT_CLICKED, (void *)(intptr_t)row);
}

void input_paste_button_bind(UiButton b, int row)
{
    lv_obj_add_event_cb(b.obj, channel_paste_cb, LV_EVENT_CLICKED, (void *)(intptr_t)row);
}

lv_obj_t *input_eq_strip_graph_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h)
{
    lv_obj_t *o = ui_make_box(parent, design_x(x), design_y(y), design_x(w), design_y(h));
    lv_obj_add_event_cb(o, eq_strip_graph_draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    processing_graph_object_set(GRAPH_OBJ_STRIP_EQ, o);
    // There is no row parameter: the channel comes from eq_target at creation time, so a later
    // change of target does not move this subscription.
    eq_subscribe_channel(eq_target.channel, eq_thumb_invalidate_cb, o);
    return o;
}

void input_dyn_preview_create(lv_obj_t *parent, int which) { dyn_preview_create(parent, which); }

void input_editors_start(int row)
{
    eq_target.bus_block = 0;
    eq_target.fx = -1;
    eq_target.channel = row;
    // Clearing comes before any graph is created for the new row; run afterwards, it would drop
    // the object just registered.
    processing_graph_objects_clear();
    dyn_state_reset(row);
}

int input_aux_name_slot(int b) { return name_slot_of_aux(b); }
int input_fx_name_slot(int f) { return name_slot_of_fx(f); }
int input_main_name_slot(int side) { return name_slot_of_main(side); }

void input_slot_name(int slot, const char *fallback, char *buf, size_t size)
{
    stored_name_or_default(slot, fallback, buf, size);
}

void input_slot_color_bind(UiButton b, int slot) { channel_color_bind(b.obj, slot, 0); }

void input_rename_refresh_register(void (*refresh)(void)) { screen_refresh_register(6, refresh); }
