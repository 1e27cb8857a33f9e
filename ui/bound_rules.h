// The value and look rules of the parameter-bound controls, apart from
// their widgets: what a click writes and what a value shows.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "ui/ui_palette.h"

// An on/off control writes 1 when the stored value is 0 and 0 otherwise.
static inline uint16_t toggle_next_value(uint16_t v) { return v == 0 ? 1 : 0; }

// A toggle button's look: the on look when (value non-zero) differs from the
// inverted flag, else look 0. The flag changes only the look.
static inline uint32_t toggle_look(uint16_t v, uint32_t on_look, bool inverted)
{
    return ((v != 0) != inverted) ? on_look : 0;
}

// Bit toggles: the mask of bit 0..15 (higher numbers wrap), the value a
// click writes and the look (1 lit, 0 dark).
static inline uint16_t bit_toggle_mask(int bit) { return (uint16_t)(1u << (bit & 15)); }
static inline uint16_t bit_toggle_next(uint16_t v, uint16_t mask) { return (uint16_t)(v ^ mask); }
static inline uint32_t bit_toggle_look(uint16_t v, uint16_t mask) { return (v & mask) ? 1 : 0; }

// The compressor flags word with the limiter bit (7) inverted: bits 0-6 and
// 8-13 kept, bits 14-15 cleared.
static inline uint16_t limiter_flags_next(uint16_t w) { return (uint16_t)((w ^ 0x0080) & 0x3FFF); }

// The lamp brightness after an encoder step, clamped to 0..max.
int lamp_step_value(int value, int step, int max);

// RGB565 of a status indicator: lit 0x3DED for the gate green, 0x059C for any
// other indicator colour; dark 0x39E8.
uint16_t indicator_color(uint16_t value, ColorRgb indicator);

// Texts of the bound labels.
void gain_label_text(uint16_t value, char *buf, size_t len);   // "GAIN\n%u.0dB"
void knob_value_text(int slot, uint16_t value, char *buf, size_t len);  // delay tenths of ms in slot 1

// Ids of the model's words that the fixed callbacks touch.
uint16_t dca_on_param(int dca);
// The DCA member words a RESET clears (words 4..7 below the stride); the
// count written to ids.
int dca_member_reset_params(int dca, uint16_t ids[4]);
// The compressor flags word of a dynamics target (bus_base 0 = channel row).
uint16_t limiter_flags_param(uint16_t bus_base, int row);
