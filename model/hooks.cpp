#include "model/hooks.h"

namespace {

HookTable hook_defaults()
{
    HookTable t{};
    return t;
}

}  // namespace

HookTable hooks = hook_defaults();

void hooks_reset()
{
    hooks = hook_defaults();
}
