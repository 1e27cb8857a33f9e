// Control registry slots.
#include "ui/control_registry.h"

#include <stddef.h>

namespace {

// Keeps the controls in one fixed array that each lookup scans from the start. A slot is free
// exactly when its obj is null, so storing, forgetting and counting all test or clear that
// pointer.
ControlSlot slots[CONTROL_REGISTRY_SLOTS];

}  // namespace

int control_registry_store(lv_obj_t *obj, int32_t control_id, ControlStepFn step, void *context)
{
    if (!obj) return -1;
    ControlSlot *free_slot = nullptr;
    for (ControlSlot &s : slots) {
        if (s.obj == obj) {
            s.control_id = control_id;
            s.step = step;
            s.context = context;
            return 0;
        }
        // The scan goes on after a free slot is found, because obj may sit in a later one; filling
        // the gap at once would enter it twice.
        if (!s.obj && !free_slot) free_slot = &s;
    }
    if (!free_slot) return -1;
    *free_slot = ControlSlot{obj, control_id, step, context};
    return 1;
}

void control_registry_forget(lv_obj_t *obj)
{
    for (ControlSlot &s : slots)
        if (s.obj == obj) s = ControlSlot{};
}

const ControlSlot *control_registry_find(const lv_obj_t *obj)
{
    // Free slots hold null, so a null obj must not be compared.
    for (const ControlSlot &s : slots)
        if (obj && s.obj == obj) return &s;
    return nullptr;
}

const ControlSlot *control_registry_find_id(int32_t control_id)
{
    // An emptied slot has id 0; the obj test keeps it from matching.
    for (const ControlSlot &s : slots)
        if (s.obj && s.control_id == control_id) return &s;
    return nullptr;
}

const ControlSlot *control_registry_slot(int i)
{
    if (i < 0 || i >= CONTROL_REGISTRY_SLOTS) return nullptr;
    return &slots[i];
}

int control_registry_count(void)
{
    int n = 0;
    for (const ControlSlot &s : slots) n += s.obj != nullptr;
    return n;
}

void control_registry_reset(void)
{
    for (ControlSlot &s : slots) s = ControlSlot{};
}
