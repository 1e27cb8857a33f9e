// Small UTF-8 helpers for texts that cross into the system from outside
// (typed, pasted, read from files) or are cut to a byte limit.
#pragma once

#include <cstddef>

// Whether the len bytes at s are well-formed UTF-8 (no overlongs, no
// surrogates, nothing above U+10FFFF).
bool utf8_valid(const char *s, size_t len);
// Number of characters in well-formed s (len bytes).
size_t utf8_count(const char *s, size_t len);
// The longest prefix of s (len bytes) of at most max bytes that does not end
// inside a character.
size_t utf8_cut(const char *s, size_t len, size_t max);
// Bytes of the first max_chars characters of s (len bytes); a byte that
// does not start a well-formed character counts as one. At most
// 4 x max_chars.
size_t utf8_prefix_chars(const char *s, size_t len, size_t max_chars);
// Copies s into buf (size bytes, NUL-terminated), cut at a character
// boundary; the bytes copied. size must be at least 1.
size_t utf8_copy(char *buf, size_t size, const char *s);
