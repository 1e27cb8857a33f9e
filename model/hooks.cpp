#include "model/hooks.h"

namespace {

void no_screen_show(int, int) {}
int no_screen_current_kind(void) { return 0; }
void no_text_entry_complete(const char *) {}
bool no_text_entry_is_open(void) { return false; }
void no_row_add(int, const char *) {}
void no_row(int) {}
void nothing(void) {}

HookTable hook_defaults()
{
    HookTable t{};
    t.screen_show = no_screen_show;
    t.screen_current_kind = no_screen_current_kind;
    t.text_entry_complete = no_text_entry_complete;
    t.text_entry_is_open = no_text_entry_is_open;
    t.device_list_row_add = no_row_add;
    t.device_list_highlight = no_row;
    t.device_list_rows_clear = nothing;
    t.device_list_close = nothing;
    return t;
}

}  // namespace

HookTable hooks = hook_defaults();

void hooks_reset()
{
    hooks = hook_defaults();
}
