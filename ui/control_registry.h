// The control registry: which on-screen control edits which parameter, so
// that the console's control panel and the encoder can reach it.
//
// 160 slots of {object, control id, step callback, context}. A control id is
// a parameter id, an EQ button's id | 0x20000 / 0x30000, or 0x10000 + band
// for a graphic-EQ band.
#pragma once

#include <stdint.h>

typedef struct _lv_obj_t lv_obj_t;

enum { CONTROL_REGISTRY_SLOTS = 160 };

// One encoder step of a control (direction +1 / -1); returns 1 when it
// wrote. The same callback serves the encoder focus.
typedef int (*ControlStepFn)(void *context, int direction);

struct ControlSlot {
    lv_obj_t *obj;  // none = free
    int32_t control_id;
    ControlStepFn step;
    void *context;
};

// Registers obj, or updates its slot when it already has one. Returns 1 when
// a free slot was filled (the caller then gives obj its DELETE callback), 0
// when obj's slot was updated, -1 when every slot is taken (obj is not
// registered, and nothing is reported).
int control_registry_store(lv_obj_t *obj, int32_t control_id, ControlStepFn step, void *context);

// Empties every slot that holds obj.
void control_registry_forget(lv_obj_t *obj);

// The slot of obj, of the first control with an id, and the slot at i.
const ControlSlot *control_registry_find(const lv_obj_t *obj);
const ControlSlot *control_registry_find_id(int32_t control_id);
const ControlSlot *control_registry_slot(int i);
int control_registry_count(void);

// Empties the registry (tests; every object is gone).
void control_registry_reset(void);
