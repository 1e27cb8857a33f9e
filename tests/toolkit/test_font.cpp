// The built-in bitmap fonts: repertoire, metrics and bitmaps as generated
// at build time.
#include "toolkit/lv_font_builtin.h"
#include "toolkit/lvgl.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// px is the nominal size; the tests derive their metric limits from it.
struct BuiltinCase {
    const lv_font_t *font;
    int px;
};

// Keep this in ascending size: the line height test compares each font with the one before it.
const BuiltinCase BUILTINS[] = {
    {&lv_font_builtin_14, 14}, {&lv_font_builtin_16, 16}, {&lv_font_builtin_20, 20},
    {&lv_font_builtin_24, 24}, {&lv_font_builtin_36, 36},
};

// Every LV_SYMBOL_* but DUMMY, which no font carries.
const char *const SYMBOL_TEXTS[] = {
    LV_SYMBOL_AUDIO, LV_SYMBOL_VIDEO, LV_SYMBOL_LIST, LV_SYMBOL_OK, LV_SYMBOL_CLOSE, LV_SYMBOL_POWER,
    LV_SYMBOL_SETTINGS, LV_SYMBOL_HOME, LV_SYMBOL_DOWNLOAD, LV_SYMBOL_DRIVE, LV_SYMBOL_REFRESH, LV_SYMBOL_MUTE,
    LV_SYMBOL_VOLUME_MID, LV_SYMBOL_VOLUME_MAX, LV_SYMBOL_IMAGE, LV_SYMBOL_TINT, LV_SYMBOL_PREV, LV_SYMBOL_PLAY,
    LV_SYMBOL_PAUSE, LV_SYMBOL_STOP, LV_SYMBOL_NEXT, LV_SYMBOL_EJECT, LV_SYMBOL_LEFT, LV_SYMBOL_RIGHT,
    LV_SYMBOL_PLUS, LV_SYMBOL_MINUS, LV_SYMBOL_EYE_OPEN, LV_SYMBOL_EYE_CLOSE, LV_SYMBOL_WARNING,
    LV_SYMBOL_SHUFFLE, LV_SYMBOL_UP, LV_SYMBOL_DOWN, LV_SYMBOL_LOOP, LV_SYMBOL_DIRECTORY, LV_SYMBOL_UPLOAD,
    LV_SYMBOL_CALL, LV_SYMBOL_CUT, LV_SYMBOL_COPY, LV_SYMBOL_SAVE, LV_SYMBOL_BARS, LV_SYMBOL_ENVELOPE,
    LV_SYMBOL_CHARGE, LV_SYMBOL_PASTE, LV_SYMBOL_BELL, LV_SYMBOL_KEYBOARD, LV_SYMBOL_GPS, LV_SYMBOL_FILE,
    LV_SYMBOL_WIFI, LV_SYMBOL_BATTERY_FULL, LV_SYMBOL_BATTERY_3, LV_SYMBOL_BATTERY_2, LV_SYMBOL_BATTERY_1,
    LV_SYMBOL_BATTERY_EMPTY, LV_SYMBOL_USB, LV_SYMBOL_BLUETOOTH, LV_SYMBOL_TRASH, LV_SYMBOL_EDIT,
    LV_SYMBOL_BACKSPACE, LV_SYMBOL_SD_CARD, LV_SYMBOL_NEW_LINE, LV_SYMBOL_BULLET,
};

// Code points the screens name directly.
const uint32_t NAMED_SYMBOLS[] = {
    0xF001, 0xF00C, 0xF00D, 0xF011, 0xF013, 0xF015, 0xF019, 0xF01C, 0xF021, 0xF026, 0xF027, 0xF028, 0xF03E,
    0xF043, 0xF048, 0xF04B, 0xF04C, 0xF04D, 0xF051, 0xF052, 0xF053, 0xF054, 0xF067, 0xF068, 0xF06E, 0xF070,
    0xF071, 0xF074, 0xF077, 0xF078, 0xF079, 0xF07B, 0xF093, 0xF095, 0xF0C4, 0xF0C5, 0xF0C7, 0xF0E7, 0xF0EA,
    0xF0F3, 0xF11C, 0xF124, 0xF15B, 0xF1EB, 0xF240, 0xF241, 0xF242, 0xF243, 0xF244, 0xF287, 0xF293, 0xF2ED,
    0xF304, 0xF55A, 0xF7C2, 0xF8A2,
};

// The single code point of a UTF-8 text of one character; 0 when it is not one.
uint32_t single_code_point(const char *s)
{
    const uint8_t *p = (const uint8_t *)s;
    size_t n = strlen(s);
    // The text length must match the length its lead byte announces, so an empty text, two
    // characters or a four-byte sequence all give 0. LV_SYMBOL_OK is EF 80 8C: 0xF shifted by 12
    // gives 0xF000, the middle byte adds 0 and the last adds 0x0C, making 0xF00C.
    if (n == 1 && p[0] < 0x80) return p[0];
    if (n == 2 && (p[0] & 0xE0) == 0xC0) return (uint32_t)(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    if (n == 3 && (p[0] & 0xF0) == 0xE0) return (uint32_t)(p[0] & 0x0F) << 12 | (uint32_t)(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    return 0;
}

// Returns the strongest pixel of a glyph. g must come from a successful lookup of the same letter
// in the same font, because its box size sets how many bytes are read, one per pixel.
uint8_t max_coverage(const lv_font_t *font, uint32_t letter, const lv_font_glyph_dsc_t &g)
{
    const uint8_t *bm = lv_font_get_glyph_bitmap(font, letter);
    // A missing bitmap counts as no ink, so the caller's threshold fails instead of the loop
    // reading through null.
    if (!bm) return 0;
    uint8_t m = 0;
    for (int i = 0; i < g.box_w * g.box_h; i++) m = bm[i] > m ? bm[i] : m;
    return m;
}

TEST(FontBuiltin, DefaultIsTheFourteenPixelFont)
{
    EXPECT_EQ(LV_FONT_DEFAULT, &lv_font_builtin_14);
}

TEST(FontBuiltin, LineHeightsGrowWithSizeAndBaselineLiesInside)
{
    int previous = 0;
    for (const BuiltinCase &c : BUILTINS) {
        SCOPED_TRACE(c.px);
        EXPECT_GT(lv_font_get_line_height(c.font), previous);
        EXPECT_GE(c.font->line_height, c.px);
        // Integer limits: at most 19 for the 14 px font and 50 for the 36 px font.
        EXPECT_LE(c.font->line_height, c.px * 14 / 10);
        EXPECT_GT(c.font->base_line, 0);
        EXPECT_LT(c.font->base_line, c.font->line_height / 2);
        previous = c.font->line_height;
    }
}

TEST(FontBuiltin, TableIsSortedAndBitmapsAreContiguous)
{
    for (const BuiltinCase &c : BUILTINS) {
        SCOPED_TRACE(c.px);
        const lv_font_builtin_dsc_t *d = (const lv_font_builtin_dsc_t *)c.font->dsc;
        ASSERT_NE(d, nullptr);
        ASSERT_GT(d->glyph_count, 250u);
        // Writing i + 1 < count keeps the unsigned arithmetic from wrapping at zero and stops at
        // the last pair.
        for (uint32_t i = 0; i + 1 < d->glyph_count; i++) {
            const lv_font_builtin_glyph_t &a = d->glyphs[i];
            const lv_font_builtin_glyph_t &b = d->glyphs[i + 1];
            // Strictly less, so a code point listed twice fails as well as one out of order.
            EXPECT_LT(a.letter, b.letter);
            // A box of 8 by 10 at offset 100 must be followed by offset 180. A glyph with an empty
            // box takes no bytes, so its successor has the same offset.
            EXPECT_EQ(a.bitmap_ofs + (uint32_t)a.box_w * a.box_h, b.bitmap_ofs) << std::hex << a.letter;
        }
    }
}

// Every glyph sits inside the line box, and its bitmap is cropped to its ink
// (so box sizes are the true ink extents the renderer relies on).
TEST(FontBuiltin, GlyphsFitTheLineAndAreCroppedToInk)
{
    for (const BuiltinCase &c : BUILTINS) {
        SCOPED_TRACE(c.px);
        const lv_font_builtin_dsc_t *d = (const lv_font_builtin_dsc_t *)c.font->dsc;
        for (uint32_t i = 0; i < d->glyph_count; i++) {
            const lv_font_builtin_glyph_t &g = d->glyphs[i];
            // Blank glyphs such as the space have no edges to test, and the last-column index
            // below would fall before their bitmap.
            if (g.box_w == 0) continue;
            SCOPED_TRACE(g.letter);
            // ofs_y counts upwards from the baseline to the bottom of the box. With a line height
            // of 18 and a base line of 4, a box may reach from -4 up to 14.
            EXPECT_GE(g.ofs_y, -c.font->base_line);
            EXPECT_LE(g.ofs_y + g.box_h, c.font->line_height - c.font->base_line);
            const uint8_t *bm = d->bitmap + g.bitmap_ofs;
            // Each variable ORs the coverage along one edge of the box. It stays 0 only if that
            // whole row or column is blank, which would mean the box could be smaller.
            int top = 0, bottom = 0, left = 0, right = 0;
            for (int x = 0; x < g.box_w; x++) {
                top |= bm[x];
                bottom |= bm[(g.box_h - 1) * g.box_w + x];
            }
            for (int y = 0; y < g.box_h; y++) {
                left |= bm[y * g.box_w];
                right |= bm[y * g.box_w + g.box_w - 1];
            }
            EXPECT_TRUE(top && bottom && left && right);
        }
    }
}

TEST(FontBuiltin, TextRepertoireIsComplete)
{
    const uint32_t extra[] = {0x2022, 0x2026, 0x2212, 0x221E, 0x2264, 0x2265, 0x2192};
    for (const BuiltinCase &c : BUILTINS) {
        SCOPED_TRACE(c.px);
        lv_font_glyph_dsc_t g;
        // Printable ASCII, then printable Latin-1. The control codes between them are left out,
        // and 0x7F is expected to be absent in the fallback test below.
        for (uint32_t cp = 0x20; cp <= 0x7E; cp++) EXPECT_TRUE(lv_font_get_glyph_dsc(c.font, &g, cp, 0)) << cp;
        for (uint32_t cp = 0xA0; cp <= 0xFF; cp++) EXPECT_TRUE(lv_font_get_glyph_dsc(c.font, &g, cp, 0)) << cp;
        for (uint32_t cp : extra) EXPECT_TRUE(lv_font_get_glyph_dsc(c.font, &g, cp, 0)) << cp;
    }
}

TEST(FontBuiltin, LettersHaveInkAndPlacement)
{
    for (const BuiltinCase &c : BUILTINS) {
        SCOPED_TRACE(c.px);
        lv_font_glyph_dsc_t a, g, i, space;
        // ASSERT rather than EXPECT, because the checks that follow read the descriptor this
        // lookup fills.
        ASSERT_TRUE(lv_font_get_glyph_dsc(c.font, &a, 'A', 'g'));
        EXPECT_EQ(a.bpp, 8);
        EXPECT_EQ(a.resolved_font, c.font);
        EXPECT_EQ(a.is_placeholder, 0);
        EXPECT_EQ(a.ofs_y, 0);  // capitals stand on the baseline
        // Rounded down, the capital's height must lie between 8 and 11 for the 14 px font.
        EXPECT_GE(a.box_h, c.px * 6 / 10);
        EXPECT_LE(a.box_h, c.px * 8 / 10);
        // At least one pixel must be almost fully covered, out of a maximum of 255.
        EXPECT_GE(max_coverage(c.font, 'A', a), 250);
        ASSERT_TRUE(lv_font_get_glyph_dsc(c.font, &g, 'g', 0));
        EXPECT_LT(g.ofs_y, 0);  // descender
        ASSERT_TRUE(lv_font_get_glyph_dsc(c.font, &i, 'i', 0));
        EXPECT_LT(i.adv_w, a.adv_w);
        ASSERT_TRUE(lv_font_get_glyph_dsc(c.font, &space, ' ', 0));
        EXPECT_GT(space.adv_w, 0);
        // The product accepts a box with either dimension zero.
        EXPECT_EQ(space.box_w * space.box_h, 0);
    }
}

TEST(FontBuiltin, EverySymbolIsPresentWithInk)
{
    for (const BuiltinCase &c : BUILTINS) {
        SCOPED_TRACE(c.px);
        for (uint32_t cp : NAMED_SYMBOLS) {
            SCOPED_TRACE(cp);
            lv_font_glyph_dsc_t g;
            ASSERT_TRUE(lv_font_get_glyph_dsc(c.font, &g, cp, 0));
            // The limits scale with the font: at 14 px the advance must exceed 4, the width 3, and
            // the area must reach 19 pixels; at 36 px these are 12, 9 and 129.
            EXPECT_GT(g.adv_w, c.px / 3);
            EXPECT_GT(g.box_w, c.px / 4);
            EXPECT_GE(g.box_h, 2);  // the minus is flat
            EXPECT_GE(g.box_w * g.box_h, c.px * c.px / 10);
            EXPECT_GE(max_coverage(c.font, cp, g), 200);
        }
    }
}

TEST(FontBuiltin, SymbolMacrosAreSingleGlyphsOfTheFonts)
{
    for (const char *s : SYMBOL_TEXTS) {
        uint32_t cp = single_code_point(s);
        // 0 is the decoder's answer for anything but a single character, so a macro holding two
        // glyphs stops here.
        ASSERT_NE(cp, 0u);
        lv_font_glyph_dsc_t g;
        EXPECT_TRUE(lv_font_get_glyph_dsc(&lv_font_builtin_20, &g, cp, 0)) << std::hex << cp;
    }
    // The loop would still pass if two macros were swapped; these fixed values tie a macro to its
    // own code point.
    EXPECT_EQ(single_code_point(LV_SYMBOL_OK), 0xF00Cu);
    EXPECT_EQ(single_code_point(LV_SYMBOL_EDIT), 0xF304u);
    EXPECT_EQ(single_code_point(LV_SYMBOL_LOOP), 0xF079u);
    EXPECT_EQ(single_code_point(LV_SYMBOL_NEW_LINE), 0xF8A2u);
    EXPECT_EQ(single_code_point(LV_SYMBOL_BULLET), 0x2022u);
}

TEST(FontBuiltin, KerningTightensKnownPairsOnly)
{
    for (const BuiltinCase &c : BUILTINS) {
        SCOPED_TRACE(c.px);
        const lv_font_builtin_dsc_t *d = (const lv_font_builtin_dsc_t *)c.font->dsc;
        ASSERT_GT(d->kern_count, 100u);
        // Strict order again, so each pair key appears once.
        for (uint32_t i = 0; i + 1 < d->kern_count; i++) EXPECT_LT(d->kerns[i].pair, d->kerns[i + 1].pair);
        // A next letter of 0 means no neighbour, which gives the plain advance the pairs are
        // compared with.
        uint16_t t_alone = lv_font_get_glyph_width(c.font, 'T', 0);
        EXPECT_LT(lv_font_get_glyph_width(c.font, 'T', 'o'), t_alone);
        // Equality is allowed here, unlike for T and o, so a font in which this pair does not
        // tighten still passes.
        EXPECT_LE(lv_font_get_glyph_width(c.font, 'A', 'V'), lv_font_get_glyph_width(c.font, 'A', 0));
        EXPECT_EQ(lv_font_get_glyph_width(c.font, 'H', 'H'), lv_font_get_glyph_width(c.font, 'H', 0));  // no such pair
        // Text next to a symbol must keep its plain advance, in either order.
        EXPECT_EQ(lv_font_get_glyph_width(c.font, 'T', 0xF00C), t_alone);
        EXPECT_EQ(lv_font_get_glyph_width(c.font, 0xF00C, 'o'), lv_font_get_glyph_width(c.font, 0xF00C, 0));
    }
}

TEST(FontBuiltin, AbsentGlyphGivesAPlaceholderAndUsesTheFallback)
{
    lv_font_glyph_dsc_t g;
    // Neither below nor above the table, nor between two neighbours.
    for (uint32_t cp : {0x0u, 0x1Fu, 0x7Fu, 0x4E00u, 0xF8FFu, 0x10FFFFu}) {
        // The descriptor is filled even when the lookup fails, which is why g can be read on the
        // next line.
        EXPECT_FALSE(lv_font_get_glyph_dsc(&lv_font_builtin_16, &g, cp, 0)) << cp;
        EXPECT_EQ(g.is_placeholder, 1);
        EXPECT_EQ(lv_font_get_glyph_bitmap(&lv_font_builtin_16, cp), nullptr);
    }
    // A copy has its own address, so the last check can tell the fallback from the built-in font
    // it was copied from.
    lv_font_t with_fallback = lv_font_builtin_16;
    // Everything not set below is zero, so this font has no glyph data of its own and 'A' can only
    // come from the fallback.
    lv_font_t empty{};
    empty.line_height = 10;
    empty.fallback = &with_fallback;
    ASSERT_TRUE(lv_font_get_glyph_dsc(&empty, &g, 'A', 0));
    // resolved_font must name the font that supplied the glyph, not the one that was asked.
    EXPECT_EQ(g.resolved_font, &with_fallback);
}

}  // namespace
