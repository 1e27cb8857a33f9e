// Value laws: the conversions between a parameter value and a control's
// position 0..1 that faders, knobs and tiles share.
//
// Values stay in model units (0.1 dB steps for levels, 0..1300 with 1200 as
// 0 dB); only these laws convert. All law arithmetic is single-precision
// float unless a function says otherwise; "trunc" cuts toward zero.
#pragma once

#include <stdint.h>

// A custom law pair as a fader installs it.
typedef float (*ValueLawToPos)(uint16_t value);
typedef uint16_t (*ValueLawToValue)(float pos);

struct ValueLaw {
    ValueLawToPos to_pos;      // value -> position 0..1
    ValueLawToValue to_value;  // position -> value
};

// One point of the level law: level - 1200 in 0.1 dB, position in 1/1000 of
// the track, and the scale label printed beside it.
struct FaderLawPoint {
    int16_t db_offset;
    int16_t pos_milli;
    const char *label;
};

enum { FADER_LAW_POINTS = 10, STEP_LAW_POINTS = 10 };
enum { LEVEL_ZERO_DB = 1200, LEVEL_MAX = 1300 };

extern const FaderLawPoint fader_law_points[FADER_LAW_POINTS];

// One detent point of the stepped law.
struct StepLawPoint {
    int8_t step;
    uint16_t value;
};

extern const StepLawPoint step_law_points[STEP_LAW_POINTS];

// The continuous level law. value_to_pos gives 0 for 0 and 1.0 above +10 dB;
// pos_to_value gives 0 below 1/1000 and 1300 past the top point.
float fader_law_value_to_pos(uint16_t v);
uint16_t fader_law_pos_to_value(float x);

// The value of detent s of the stepped law (nearest, integer): 0..7 give
// 0..700, 48 gives 1200 (0 dB), 60 and beyond 1300. Steps below 0 count as 0.
int step_law_value(int s);

// The next detent value strictly above v (dir > 0) or the highest strictly
// below it (dir < 0), looking at steps 0..n only. -1 when there is none, when
// n < 0 or when dir is 0.
int step_law_next(int v, int dir, int n);

// Position of v on a stepped fader with n detents (48 or 60): the inverse of
// step_law_value, linear between table points, at most 1. 0 gives 0.
float step_law_value_to_pos(uint16_t v, int n);

// The delay law over 0..max (max 0 counts as 400), the gain-step law over
// 0..63 and the percent law over 0..100. The pos_to_value halves give 0 for
// positions below 0 and stop at their top value.
float delay_law_value_to_pos_max(uint16_t v, int max);
uint16_t delay_law_pos_to_value_max(float x, int max);
float gain_law_value_to_pos(uint16_t v);
uint16_t gain_law_pos_to_value(float x);
float percent_law_value_to_pos(uint16_t v);
uint16_t percent_law_pos_to_value(float x);

// The delay law pair for fader_set_laws over the model's delay maximum.
float delay_law_value_to_pos(uint16_t v);
uint16_t delay_law_pos_to_value(float x);
