// The pan slider's and the percent bar's mapping between pointer, value and
// geometry, as pure functions.
#pragma once

#include <stdint.h>

enum { PAN_MAX = 200, PAN_CENTRE = 100, PAN_DOUBLE_TAP_MS = 399, PAN_KNOB_SLACK_PX = 6 };
enum { PERCENT_MAX = 100 };

// The pan value of a pointer a pixels right of the touch origin over a span
// of s pixels (s below 1 counts as 1): a x 200 / s clamped to 0..200, and the
// middle pixel of an odd span gives exactly the centre.
int pan_value_at(int32_t a, int32_t span);

// The value one encoder step (dir +1 right, -1 left) moves to: the first
// pixel from the value's own in the step's direction whose value differs;
// -1 when none does.
int pan_encoder_next(int value, int32_t span, int dir);

// Knob and fill of a pan slider for a value. The fill runs between the
// track's centre and the knob's near edge; fill_w 0 means hidden.
struct PanGeometry {
    int32_t knob_x;
    int32_t fill_x, fill_w;
};
PanGeometry pan_geometry(int32_t track_x, int32_t track_w, int32_t knob_w, int value);

// Fill width and knob x of a percent bar for a value (shown as at most 100);
// knob_half is the knob's centring offset in pixels.
struct PercentGeometry {
    int32_t fill_w;
    int32_t knob_x;
    int shown;  // the percentage printed
};
PercentGeometry percent_geometry(int32_t track_x, int32_t track_w, int32_t knob_half, int value);

// The percentage of a pointer at px over a bar whose fill starts at fill_x.
int percent_at(int32_t px, int32_t fill_x, int32_t track_w);

// The pointer state of one pan slider between PRESSED and RELEASED.
struct PanTouch {
    int32_t press_x;
    int press_value;
    bool dragged;
    bool on_knob;
    uint32_t last_tap;  // ms, 0 = none
};

// PRESSED at absolute x; knob_x1..knob_x2 is the knob's absolute extent.
void pan_touch_press(PanTouch *t, int32_t x, int value, int32_t knob_x1, int32_t knob_x2);
// PRESSING at x over a touch origin and span: the value to write, or -1.
int pan_touch_drag(PanTouch *t, int32_t x, int32_t origin, int32_t span, int value);
// RELEASED at now: 100 to write on a double tap, or -1.
int pan_touch_release(PanTouch *t, int value, uint32_t now);
