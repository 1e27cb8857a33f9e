// The effect types of the two effect processors and the EFFECT screen's
// arithmetic: the type tables, how a parameter value is shown, the tap
// tempo, the parameter fader's laws and the type grid's geometry.
#pragma once

#include <stddef.h>
#include <stdint.h>

// How a parameter value is shown.
enum EffectUnit {
    EFFECT_UNIT_MS = 0,       // "%ums"
    EFFECT_UNIT_TENTHS_S = 1, // "%u.%us" of value / 10, value % 10
    EFFECT_UNIT_MS5 = 2,      // "%ums" of value x 5
    EFFECT_UNIT_PERCENT = 3,  // "%u%%"
    EFFECT_UNIT_PLAIN = 4,    // "%u"
    EFFECT_UNIT_HZ = 5,       // "%uHz"
};

struct EffectParamDesc {
    const char *name;
    uint32_t max;   // the laws and TAP use its low byte
    uint32_t unit;  // EffectUnit; 6 and above show "%u"
};

struct EffectTypeRecord {
    const char *name;  // "N. NAME" as in the type list
    EffectParamDesc a, b;
    uint32_t tap;      // non-zero: TAP sets parameter A
};

enum { EFFECT_TYPES = 16, EFFECT_FX2_FIRST = 10, EFFECT_FX2_TYPES = 7 };

// Types 1..16 of the first processor, and the seven that replace types
// 10..16 on the second (an odd FX index).
extern const EffectTypeRecord effect_type_table[EFFECT_TYPES];
extern const EffectTypeRecord effect_type_table_fx2[EFFECT_FX2_TYPES];

// The record of type word t on FX return fx; t outside 1..16 gives type 1.
const EffectTypeRecord *effect_type_record(int fx, int t);
// The highlighted type: t, or 1 when t is outside 1..16.
int effect_type_shown(int t);
// The grid caption: the name after its first ". " (the whole name without one).
const char *effect_type_caption(const EffectTypeRecord *r);
// The maximum the laws use (low byte of the stored one).
int effect_param_max(const EffectParamDesc *p);
// The value text of v in unit.
void effect_value_text(char *buf, size_t size, uint32_t unit, uint16_t v);
// Width in pixels of the value bar: full x min(max, v) / max, rounded; 0
// when the maximum is 0.
int effect_bar_width(int full, int max, uint16_t v);

// Tap tempo. last: the tick of the previous tap, 0 = none. Returns the value
// to write to parameter A, or -1 for a first tap (it only arms); *next gets
// the tick to keep (now, or 1 when now is 0). The difference is wrap-safe.
int effect_tap(uint32_t last, uint32_t now, int max, uint32_t *next);
// The TAP maximum of type word t (type 1's when t is outside 1..16).
int effect_tap_max(int fx, int t);

// The parameter fader's laws over 0..max.
float effect_law_position(int max, uint16_t v);
uint16_t effect_law_value(int max, float pos);

// Button t (1..16) of the type grid, in design units.
struct EffectGridCell {
    int32_t x, y, w, h;
};
EffectGridCell effect_grid_cell(int t, bool with_eq);
// Right end of the grid (where the EFFECT TYPE rule stops).
int32_t effect_grid_right(bool with_eq);

// x of the 28 log grid lines of the small PEQ frame (20 Hz .. 20 kHz).
enum { EFFECT_PEQ_GRID_LINES = 28 };
int32_t effect_peq_grid_x(int i);
