/*
 * Supplies the neutral functions behind the hook table and fills the table with them. The table is
 * built once at start-up, before main, and again by hooks_reset, so a lower layer can call an
 * entry whether or not its owner has installed a real function. Stubs are shared between entries
 * with the same signature, which is why many of them are named after their shape and not their
 * purpose.
 */
#include "model/hooks.h"

namespace {

// Answers -1, so a caller can tell that nothing was sent.
int no_send_frame(uint8_t, const uint8_t *, size_t) { return -1; }
void no_op(void) {}
void no_log_line(const char *, ...) {}
bool no_trace(void) { return false; }
void no_screen_show(int, int) {}
void no_id_value(uint16_t, uint16_t) {}
void no_value(uint16_t) {}
void no_payload(const uint8_t *, size_t) {}
int no_interfaces(uint32_t *, uint32_t *, int) { return 0; }
// The default for window_is_visible; with false, the meter upkeep would treat its lists as empty
// and never subscribe.
bool yes(void) { return true; }
bool no(void) { return false; }
int no_screen_current_kind(void) { return 0; }
void no_text(const char *) {}
void no_row_add(int, const char *) {}
void no_row(int) {}
void no_poll(const uint16_t *, int, uint32_t) {}
void no_id(uint16_t) {}
// Reports that no ids were written, so the status poll sends just the model's own ids.
int no_ids(uint16_t *, int) { return 0; }
void no_tick(uint32_t) {}

// Writes both results, so a caller's uninitialised variables hold defined values even when no
// editor is installed.
void no_eq_selected_value(int *type, bool *shelf)
{
    *type = 0;
    *shelf = false;
}

uint16_t no_dyn_pos_to_param(float) { return 0; }
float no_dyn_param_to_pos(uint16_t) { return 0.0f; }

bool no_build(int, void *, int) { return false; }
int zero(void) { return 0; }
// Stands for "none" where 0 would be a real page or channel.
int minus_one(void) { return -1; }
int bus_column_x(void) { return 1356; }
void no_arrive(int, bool) {}
void no_group_click(uint16_t, uint16_t, int) {}
// Answers 1 when any bit of the mask is set in the value: value 6 with mask 4 gives 1, with mask 8
// it gives 0.
int no_group_look(uint16_t, uint16_t value, uint16_t mask, int) { return (value & mask) ? 1 : 0; }
void no_dyn_target(uint16_t *bus_base, int *row)
{
    *bus_base = 0;
    *row = 0;
}
int no_gr_level(int) { return -1; }
void no_fader_target(int, uint16_t) {}
int no_copy_count(int) { return 0; }
void no_int(int) {}
int no_insert_slot(int) { return -1; }
bool no_insert_box(void *, int, int, int) { return false; }

HookTable hook_defaults()
{
    // The braces set every pointer to null first. An entry added to HookTable therefore needs its
    // own assignment below, or calling it before its owner fills it would go through a null
    // pointer.
    HookTable t{};
    t.link_send_frame = no_send_frame;
    t.reply_handlers_clear = no_op;
    t.log_line = no_log_line;
    t.trace_enabled = no_trace;
    t.ipv4_interfaces = no_interfaces;
    t.window_is_visible = yes;
    t.screen_show = no_screen_show;
    t.screen_current_kind = no_screen_current_kind;
    t.text_entry_complete = no_text;
    t.text_entry_is_open = no;
    t.device_list_row_add = no_row_add;
    t.device_list_highlight = no_row;
    t.device_list_rows_clear = no_op;
    t.device_list_close = no_op;
    t.eq_selected_value = no_eq_selected_value;
    t.screen_build = no_build;
    t.phantom_dialog_close = no_op;
    t.factory_reset_dialog_close = no_op;
    t.input_current_row = zero;
    t.input_editor_page = minus_one;
    t.input_knob_fader_shown = no_op;
    t.output_keep_subview = no_op;
    t.bus_fader_column_x = bus_column_x;
    t.dca_selected = zero;
    t.dca_screen_arrive = no_arrive;
    t.group_toggle_click = no_group_click;
    t.group_toggle_look = no_group_look;
    t.editor_knob_deselect = no_op;
    t.dyn_editor_target = no_dyn_target;
    t.dyn_editor_channel = minus_one;
    t.dynamics_meter_gr_level = no_gr_level;
    t.panel_fader_target_set = no_fader_target;
    t.copy_channel_count = no_copy_count;
    t.fx_current = zero;
    t.fx_view_flags = zero;
    t.fx_view_flags_clear = no_op;
    t.fx_selection_clear = no_op;
    t.rta_source_select = no_int;
    t.geq_insert_slot_of = no_insert_slot;
    t.geq_insert_box_create = no_insert_box;
    t.input_editors_reset = no_int;
    t.dyn_knob_pos_to_param = no_dyn_pos_to_param;
    t.dyn_knob_param_to_pos = no_dyn_param_to_pos;
    t.screen_refresh_after_rename = no_op;
    t.meter_poll_request = no_poll;
    t.meter_poll_answered = no_id;
    t.meter_poll_reset = no_op;
    t.panel_message_handle = no_payload;
    t.panel_main_faders_refresh = no_op;
    t.panel_leds_send = no_op;
    t.lock_is_active = no;
    t.dynamics_meter_reset = no_op;
    t.dynamics_meter_ids = no_ids;
    t.dynamics_meter_poll = no_tick;
    t.dynamics_meter_demo_caps = no_op;
    t.device_name_changed = no_op;
    t.panel_fader_follow = no_id_value;
    t.dynamics_meter_on_param = no_id_value;
    t.lock_state_apply = no_value;
    t.media_status_parse = no_payload;
    return t;
}

}  // namespace

HookTable hooks = hook_defaults();

// Replaces the whole table, so entries installed by other subsystems are dropped too and must be
// installed again if they are still needed.
void hooks_reset()
{
    hooks = hook_defaults();
}
