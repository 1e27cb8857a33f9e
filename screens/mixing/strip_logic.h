// The strips' rules apart from their widgets: solo words, the meter-scale
// law and column widths, the send slider's mapping and encoder step, and
// the panel fader slot of a strip.
#pragma once

#include <stdint.h>

// Solo words: on while the low 14 bits are not 0; on writes 1200 there,
// off clears them; bits 14-15 are always kept.
static inline bool solo_word_on(uint16_t v) { return (v & 0x3FFF) != 0; }
static inline uint16_t solo_word_set(uint16_t v) { return (uint16_t)((v & 0xC000) | 0x4B0); }
static inline uint16_t solo_word_clear(uint16_t v) { return (uint16_t)(v & 0xC000); }
// A level written into a word that keeps its flag bits.
static inline uint16_t level_keep_flags(uint16_t old, int level)
{
    return (uint16_t)((old & 0xC000) | ((uint16_t)level & 0x3FFF));
}

// Position 0..1000 of a dB value on the strips' meter scale (12 equal
// segments between -60 and 14 dB).
int meter_scale_pos(int db);
// Pixel offset of a dB value on a scale g pixels long.
int32_t meter_scale_offset(int db, int32_t g);

// Meter-column width of an input or FX strip w wide, and whether its scale
// is wide.
int32_t strip_meter_width(int32_t w, bool *wide);
// The same for an AUX strip (balance_flag: the model's AUX balance flag).
int32_t aux_meter_width(int32_t w, bool balance_flag, bool *wide);

// Send slider: the slider value 0..1000 of a send word, the level a slider
// value writes (never above 1200), and the word one encoder step writes on
// a slider width pixels wide (-1: nothing changes).
int32_t send_slider_pos(uint16_t v);
uint16_t send_slider_level(int32_t slider_value);
int32_t send_slider_step(uint16_t v, int32_t width, int dir);
