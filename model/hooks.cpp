#include "model/hooks.h"

namespace {

void no_row_add(int, const char *) {}
void no_row(int) {}
void nothing() {}

HookTable hook_defaults()
{
    HookTable t{};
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
