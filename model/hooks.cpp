#include "model/hooks.h"

namespace {

int no_send_frame(uint8_t, const uint8_t *, size_t) { return -1; }
void no_op(void) {}
void no_log_line(const char *, ...) {}
bool no_trace(void) { return false; }
void no_screen_show(int, int) {}
void no_id_value(uint16_t, uint16_t) {}
void no_value(uint16_t) {}
void no_payload(const uint8_t *, size_t) {}
int no_screen_current_kind(void) { return 0; }
void no_eq_selected_value(int *type, bool *shelf)
{
    *type = 0;
    *shelf = false;
}
void no_text_entry_complete(const char *) {}
bool no_text_entry_is_open(void) { return false; }

uint16_t no_dyn_pos_to_param(float) { return 0; }
float no_dyn_param_to_pos(uint16_t) { return 0.0f; }

HookTable hook_defaults()
{
    HookTable t{};
    t.link_send_frame = no_send_frame;
    t.reply_handlers_clear = no_op;
    t.log_line = no_log_line;
    t.trace_enabled = no_trace;
    t.screen_show = no_screen_show;
    t.panel_fader_follow = no_id_value;
    t.dynamics_meter_on_param = no_id_value;
    t.lock_state_apply = no_value;
    t.media_status_parse = no_payload;
    t.screen_current_kind = no_screen_current_kind;
    t.eq_selected_value = no_eq_selected_value;
    t.dyn_knob_pos_to_param = no_dyn_pos_to_param;
    t.dyn_knob_param_to_pos = no_dyn_param_to_pos;
    t.text_entry_complete = no_text_entry_complete;
    t.text_entry_is_open = no_text_entry_is_open;
    return t;
}

}  // namespace

HookTable hooks = hook_defaults();

void hooks_reset()
{
    hooks = hook_defaults();
}
