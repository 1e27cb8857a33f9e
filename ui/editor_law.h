// The value laws of the processing editors' value fader: EQ frequency, gain
// and Q, and the signal generator's frequency scale.
//
// The pure halves take the value type (and for Q whether the band is a
// shelf); the fader-facing pairs ask the EQ editor for the selected value
// button through the hook table.
#pragma once

#include <stdint.h>

// Value types of the EQ value buttons.
enum EqValueType {
    EQ_VALUE_BAND_FREQ = 0,
    EQ_VALUE_HP_FREQ = 1,
    EQ_VALUE_LP_FREQ = 2,
    EQ_VALUE_GAIN = 3,
    EQ_VALUE_Q = 4,
};

// Frequency words: bit 15 set = tenths of a hertz in bits 0-14, else hertz.
enum : uint16_t {
    FREQ_WORD_TENTHS = 0x8000,
    EQ_HP_OFF_WORD = 0x80C4,  // 19.6 Hz, the HP filter's off position
    EQ_LP_OFF_WORD = 20001,   // the LP filter's off position
    EQ_GAIN_ZERO = 500,       // gain words 380..620, 500 = 0 dB
};

enum { EQ_Q_TABLE_SIZE = 66, EQ_Q_SHELF_STEPS = 21 };
enum { EQ_Q_ABOVE_TABLE = 2808, EQ_Q_SHELF_MAX = 200 };

// Q x 100, ascending.
extern const uint16_t eq_q_table[EQ_Q_TABLE_SIZE];

// The frequency f as a frequency word: tenths below 100 Hz, whole hertz
// from there. Rounded in double precision so that 19.65 Hz is 196 tenths.
uint16_t freq_word_from_hz(float f);
// The frequency of a word in hertz.
float freq_word_to_hz(uint16_t w);

// Position p -> value word of the given type; shelf tells a shelf band's Q
// button (types 4 and above only).
uint16_t eq_law_pos_to_value(int type, bool shelf, float p);
// Value word -> position 0..1.
float eq_law_value_to_pos(int type, bool shelf, uint16_t v);

// The generator frequency word's position 0..1 on its seven-point log scale.
float gen_freq_word_to_position(uint16_t w);

// The generator page's position of its frequency (which = 0) or level
// (which non-zero) word.
float gen_freq_to_position(int which);

// The dynamics knob pair of the editors' value fader: the selected knob's
// rules belong to the dynamics editor, reached through the hook table.
uint16_t slider_pos_to_param(float p);
float slider_param_to_pos(uint16_t v);

// The fader-facing EQ pair (selected value button through the hooks) and the
// value-bar half for any type.
uint16_t slider_pos_to_freq(float p);
float slider_freq_to_pos(uint16_t v);
float freq_to_pos_by_mode(int type, uint16_t v);
