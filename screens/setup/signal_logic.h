// The signal generator page's arithmetic: the encoder step over the knob's
// 241 positions and the frequency caption. No toolkit.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum { SIGNAL_STEPS = 241 };

// A knob's law: the value at position e of 0..241.
typedef uint16_t (*SignalLaw)(int e);
// A value's place in the law's order (Hz for frequency words).
typedef float (*SignalOrder)(uint16_t value);

// The value one encoder step moves to from position cur_e holding current:
// positions that give the current value, or a value behind it, are skipped
// until one ahead appears. False (nothing to write) past either end.
bool signal_step_value(int cur_e, uint16_t current, int step, SignalLaw law, SignalOrder order, uint16_t *out);

// The Frequency caption of a frequency word: "19.7Hz", "250Hz", "1kHz",
// "2.63kHz", "20kHz".
void signal_frequency_text(char *buf, size_t size, uint16_t word);

// The bar position (0..1000) under a pointer dy pixels below the bar's top.
int signal_bar_position(int dy);
