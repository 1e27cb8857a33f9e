// Glyph queries over a font and its fallbacks.
#include "toolkit/lv_font.h"

bool lv_font_get_glyph_dsc(const lv_font_t *font, lv_font_glyph_dsc_t *dsc, uint32_t letter, uint32_t letter_next)
{
    dsc->resolved_font = nullptr;
    dsc->is_placeholder = 0;
    for (const lv_font_t *f = font; f; f = f->fallback) {
        if (f->get_glyph_dsc && f->get_glyph_dsc(f, dsc, letter, letter_next)) {
            dsc->resolved_font = f;
            dsc->is_placeholder = 0;
            return true;
        }
    }
    // Unknown glyph: an empty box the size of a narrow letter, so text keeps
    // its shape and the gap is visible.
    dsc->resolved_font = font;
    dsc->adv_w = font ? (uint16_t)(font->line_height / 2) : 0;
    dsc->box_w = dsc->adv_w;
    dsc->box_h = font ? (uint16_t)(font->line_height - font->base_line) : 0;
    dsc->ofs_x = 0;
    dsc->ofs_y = 0;
    dsc->bpp = 1;
    dsc->is_placeholder = 1;
    return false;
}

const uint8_t *lv_font_get_glyph_bitmap(const lv_font_t *font, uint32_t letter)
{
    if (!font || !font->get_glyph_bitmap) return nullptr;
    return font->get_glyph_bitmap(font, letter);
}

uint16_t lv_font_get_glyph_width(const lv_font_t *font, uint32_t letter, uint32_t letter_next)
{
    lv_font_glyph_dsc_t g;
    lv_font_get_glyph_dsc(font, &g, letter, letter_next);
    return g.adv_w;
}
