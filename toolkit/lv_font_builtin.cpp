// Glyph lookup in the built-in bitmap fonts.
#include "toolkit/lv_font_builtin.h"

namespace {

// Binary search over the half-open range [lo, hi), so the glyph table must be in ascending letter
// order. An empty table skips the loop and reports the letter as absent.
const lv_font_builtin_glyph_t *builtin_find(const lv_font_t *font, uint32_t letter)
{
    const lv_font_builtin_dsc_t *d = (const lv_font_builtin_dsc_t *)font->dsc;
    if (!d) return nullptr;
    uint32_t lo = 0, hi = d->glyph_count;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        uint32_t l = d->glyphs[mid].letter;
        if (l == letter) return &d->glyphs[mid];
        if (l < letter)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

int kern_value(const lv_font_builtin_dsc_t *d, uint32_t left, uint32_t right)
{
    // Both letters must fit in 16 bits, or the shift would drop high bits of left and match some
    // other pair.
    if (left > 0xFFFF || right > 0xFFFF || d->kern_count == 0) return 0;
    // For example, 0x41 followed by 0x56 gives 0x00410056.
    uint32_t key = left << 16 | right;
    uint32_t lo = 0, hi = d->kern_count;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        uint32_t p = d->kerns[mid].pair;
        if (p == key) return d->kerns[mid].value;
        if (p < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return 0;
}

}  // namespace

bool lv_font_builtin_get_glyph_dsc(const lv_font_t *font, lv_font_glyph_dsc_t *dsc, uint32_t letter,
                                   uint32_t letter_next)
{
    const lv_font_builtin_glyph_t *g = builtin_find(font, letter);
    // Returning false lets lv_font_get_glyph_dsc try the fallback font.
    if (!g) return false;
    // The advance includes the kerning towards the next letter, if known.
    int adv = g->adv_w;
    if (letter_next) adv += kern_value((const lv_font_builtin_dsc_t *)font->dsc, letter, letter_next);
    // Strong negative kerning is clamped, since -1 would wrap to 65535 in the unsigned field.
    dsc->adv_w = (uint16_t)(adv < 0 ? 0 : adv);
    dsc->box_w = g->box_w;
    dsc->box_h = g->box_h;
    dsc->ofs_x = g->ofs_x;
    dsc->ofs_y = g->ofs_y;
    dsc->bpp = 8;
    dsc->is_placeholder = 0;
    return true;
}

// Fallbacks are not followed here. The result points into the font's own bitmap table, so callers
// must not free it.
const uint8_t *lv_font_builtin_get_glyph_bitmap(const lv_font_t *font, uint32_t letter)
{
    const lv_font_builtin_glyph_t *g = builtin_find(font, letter);
    if (!g) return nullptr;
    const lv_font_builtin_dsc_t *d = (const lv_font_builtin_dsc_t *)font->dsc;
    return d->bitmap + g->bitmap_ofs;
}
