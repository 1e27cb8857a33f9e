// Built-in bitmap fonts: the record layout the build-time generator writes
// (toolkit/fonts/fontgen.cpp) and the glyph callbacks that read it.
#pragma once

#include "toolkit/lv_font.h"

// One glyph; the table is sorted by letter.
typedef struct {
    uint32_t letter;
    uint32_t bitmap_ofs;  // into lv_font_builtin_dsc_t.bitmap
    uint16_t adv_w;
    uint8_t box_w;
    uint8_t box_h;
    int8_t ofs_x;
    int8_t ofs_y;         // bitmap bottom edge above the baseline
} lv_font_builtin_glyph_t;

// A kerning pair: the advance of left changes by value pixels when right
// follows. The table is sorted by pair.
typedef struct {
    uint32_t pair;  // left << 16 | right (text letters lie below U+10000)
    int8_t value;
} lv_font_builtin_kern_t;

// What a built-in font's dsc points at. Bitmaps are 8-bit coverage, box_w
// bytes a row, rows packed.
typedef struct {
    const lv_font_builtin_glyph_t *glyphs;
    uint32_t glyph_count;
    const uint8_t *bitmap;
    const lv_font_builtin_kern_t *kerns;
    uint32_t kern_count;
} lv_font_builtin_dsc_t;

bool lv_font_builtin_get_glyph_dsc(const lv_font_t *font, lv_font_glyph_dsc_t *dsc, uint32_t letter,
                                   uint32_t letter_next);
const uint8_t *lv_font_builtin_get_glyph_bitmap(const lv_font_t *font, uint32_t letter);
