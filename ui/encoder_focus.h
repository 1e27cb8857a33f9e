// The encoder focus: the one on-screen control that the console's encoders
// step. Focusable controls register when they are built and take the focus
// when pressed; the focus is remembered per screen kind, so a rebuilt screen
// gives it back to the same control.
#pragma once

#include <stdint.h>

#include "ui/control_registry.h"

typedef struct _lv_obj_t lv_obj_t;

// One step of the focused control (direction +1 / -1); 1 when it wrote.
typedef ControlStepFn EncoderStepFn;

struct EncoderFocus {
    lv_obj_t *obj;       // none
    EncoderStepFn step;
    void *context;
};

// Enters the control in the control registry under index; when nothing holds
// the focus and index is the one remembered for the current screen kind, the
// control takes it.
void encoder_target_register(lv_obj_t *obj, int32_t index, EncoderStepFn step, void *context);

// Gives the focus to obj.
void encoder_focus_set(lv_obj_t *obj, int32_t index, EncoderStepFn step, void *context);

// As encoder_focus_set, but only while the toolkit processes pointer input
// or a click is being simulated (a PRESSED handler's call).
void encoder_focus_on_touch(lv_obj_t *obj, int32_t index, EncoderStepFn step, void *context);

// Marks programmatic clicks (the script runner) as touches.
void encoder_click_simulation(bool on);

// One encoder step to the focused control: 0 with no focus, no callback, a
// zero step or a hidden ancestor; else the callback's result with the
// step's sign only.
int encoder_step_forward(int step);

// The focus now (for the panel bridge and tests).
const EncoderFocus *encoder_focus_get(void);

// The look of a value tile: look 0, and when selected background 0x09C9, a
// 2-pixel 0x059C border and a white caption; else no border.
struct KnobTile {
    lv_obj_t *box;
    lv_obj_t *label;
};
void knob_tile_set_selected(KnobTile tile, bool selected);
