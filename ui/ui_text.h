// Value texts shared by the screens: levels in dB, gains in tenths, and the
// trimming of trailing fraction zeros.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Minus infinity as the screens show it ("-" and U+221E).
#define UI_TEXT_MINUS_INF "-\xE2\x88\x9E"

// Level 0..1300 in 0.1 dB around 1200 = 0 dB: "-∞" for 0, else "-20.0dB".
// Callers pass levels without flag bits.
void format_level_db(char *buf, size_t size, uint16_t level);

// The gain text of the value labels: the low 14 bits (the top two are flags)
// in tenths around 1200, without unit: "-∞" for 0, else "-25.0".
void format_gain_tenths(char *buf, size_t size, uint16_t value);

// Drops trailing "0" characters after a ".", and the point when nothing is
// left after it; a text without a point is left alone. In place.
void text_trim_zeros(char *text);

// Length in bytes of the longest prefix of text that ends on a whole UTF-8
// character and is at most max_bytes long (a cut never splits a character).
size_t text_utf8_fit(const char *text, size_t max_bytes);

// Copies at most size - 1 bytes of src, cut at a character boundary, and
// terminates dst (when size > 0). NULL copies as the empty text.
void text_copy_utf8(char *dst, size_t size, const char *src);
