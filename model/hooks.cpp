#include "model/hooks.h"

namespace {

void no_text_entry_complete(const char *) {}
bool no_text_entry_is_open(void) { return false; }
void no_screen_show(int, int) {}
int no_screen_current_kind(void) { return 0; }

HookTable hook_defaults()
{
    HookTable t{};
    t.text_entry_complete = no_text_entry_complete;
    t.text_entry_is_open = no_text_entry_is_open;
    t.screen_show = no_screen_show;
    t.screen_current_kind = no_screen_current_kind;
    return t;
}

}  // namespace

HookTable hooks = hook_defaults();

void hooks_reset()
{
    hooks = hook_defaults();
}
