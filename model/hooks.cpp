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
void no_text_entry_complete(const char *) {}
int no_screen_current_kind(void) { return 0; }
bool no_text_entry_is_open(void) { return false; }
void no_row_add(int, const char *) {}
void no_row(int) {}
void nothing() {}
void no_eq_selected_value(int *type, bool *shelf)
{
    *type = 0;
    *shelf = false;
}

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
    t.text_entry_complete = no_text_entry_complete;
    t.screen_current_kind = no_screen_current_kind;
    t.text_entry_is_open = no_text_entry_is_open;
    t.device_list_row_add = no_row_add;
    t.device_list_highlight = no_row;
    t.device_list_rows_clear = nothing;
    t.device_list_close = nothing;
    t.eq_selected_value = no_eq_selected_value;
    return t;
}

}  // namespace

HookTable hooks = hook_defaults();

void hooks_reset()
{
    hooks = hook_defaults();
}
