#include "model/hooks.h"

namespace {

void no_screen_show(int, int) {}
int no_screen_current_kind(void) { return 0; }
void no_eq_selected_value(int *type, bool *shelf)
{
    *type = 0;
    *shelf = false;
}

HookTable hook_defaults()
{
    HookTable t{};
    t.screen_show = no_screen_show;
    t.screen_current_kind = no_screen_current_kind;
    t.eq_selected_value = no_eq_selected_value;
    return t;
}

}  // namespace

HookTable hooks = hook_defaults();

void hooks_reset()
{
    hooks = hook_defaults();
}
