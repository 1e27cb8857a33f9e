// The encoder focus's remembered control per screen kind, and the step
// rule, as pure functions. The focus itself (object, callback) lives in
// encoder_focus.
#pragma once

#include <stdint.h>

enum { ENCODER_KINDS = 13 };

// Remembered control id + 1 of a kind (0 = none); kinds outside the table
// remember nothing.
int32_t encoder_remembered(int kind);
void encoder_remember(int kind, int32_t control_id);
void encoder_remember_reset(void);

// True when a control registering under control_id on a screen of kind takes
// the focus: nothing holds it and the id is the one remembered there.
bool encoder_register_takes_focus(int kind, int32_t control_id, bool focus_held);

// The direction handed to the step callback: 0 (no step), +1 or -1. The
// magnitude of a step is not used.
static inline int encoder_step_direction(int s) { return s > 0 ? 1 : (s < 0 ? -1 : 0); }
