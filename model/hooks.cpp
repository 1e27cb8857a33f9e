#include "model/hooks.h"

namespace {

void no_text_entry_complete(const char *) {}

HookTable hook_defaults()
{
    HookTable t{};
    t.text_entry_complete = no_text_entry_complete;
    return t;
}

}  // namespace

HookTable hooks = hook_defaults();

void hooks_reset()
{
    hooks = hook_defaults();
}
