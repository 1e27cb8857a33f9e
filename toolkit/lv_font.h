// Fonts: the glyph interface every font implements (built-in bitmap fonts
// and FreeType faces alike), with the names and meanings of LVGL 8.3.
#pragma once

#include "toolkit/lv_types.h"

struct _lv_font_t;

// What the renderer needs to place one glyph.
typedef struct {
    const struct _lv_font_t *resolved_font;  // the font that really has the glyph (fallbacks)
    uint16_t adv_w;        // advance to the next glyph, in pixels
    uint16_t box_w;        // bitmap width
    uint16_t box_h;        // bitmap height
    int16_t ofs_x;         // bitmap left edge from the pen position
    int16_t ofs_y;         // bitmap bottom edge above the baseline
    uint8_t bpp : 4;       // coverage bits per pixel: 1, 2, 4 or 8
    uint8_t is_placeholder : 1;  // no such glyph: box drawn instead
} lv_font_glyph_dsc_t;

enum {
    LV_FONT_SUBPX_NONE,
    LV_FONT_SUBPX_HOR,
    LV_FONT_SUBPX_VER,
    LV_FONT_SUBPX_BOTH,
};

typedef struct _lv_font_t {
    // Fills dsc for letter (letter_next for kerning); false when absent.
    bool (*get_glyph_dsc)(const struct _lv_font_t *, lv_font_glyph_dsc_t *, uint32_t letter, uint32_t letter_next);
    // The glyph's coverage bitmap: box_w x box_h values of bpp bits, rows
    // packed without padding (for bpp 8 one byte per pixel). Ask the
    // descriptor's resolved_font, not the font the text was set in. A
    // FreeType font's bitmap stays valid until its next bitmap call.
    const uint8_t *(*get_glyph_bitmap)(const struct _lv_font_t *, uint32_t letter);
    lv_coord_t line_height;  // distance between two baselines
    lv_coord_t base_line;    // baseline above the bottom of the line
    uint8_t subpx : 2;
    int8_t underline_position;
    int8_t underline_thickness;
    const void *dsc;         // the implementation's own data
    const struct _lv_font_t *fallback;  // asked when this font lacks a glyph
    void *user_data;
} lv_font_t;

bool lv_font_get_glyph_dsc(const lv_font_t *font, lv_font_glyph_dsc_t *dsc, uint32_t letter, uint32_t letter_next);
const uint8_t *lv_font_get_glyph_bitmap(const lv_font_t *font, uint32_t letter);
uint16_t lv_font_get_glyph_width(const lv_font_t *font, uint32_t letter, uint32_t letter_next);
static inline lv_coord_t lv_font_get_line_height(const lv_font_t *font) { return font->line_height; }

#define LV_FONT_DECLARE(font_name) extern const lv_font_t font_name;

// Built-in fonts, usable without the archive. They are rasterised at build
// time from packaged free faces (a sans text face plus the icon font for the
// LV_SYMBOL glyphs), so they carry our own names, not a typeface's.
LV_FONT_DECLARE(lv_font_builtin_14)
LV_FONT_DECLARE(lv_font_builtin_16)
LV_FONT_DECLARE(lv_font_builtin_20)
LV_FONT_DECLARE(lv_font_builtin_24)
LV_FONT_DECLARE(lv_font_builtin_36)
#define LV_FONT_DEFAULT (&lv_font_builtin_14)

// ---- FreeType binding ------------------------------------------------------

typedef enum {
    FT_FONT_STYLE_NORMAL = 0,
    FT_FONT_STYLE_ITALIC = 1 << 0,
    FT_FONT_STYLE_BOLD = 1 << 1,
} LV_FT_FONT_STYLE;

typedef struct {
    const char *name;      // file path, or a label when mem is set
    const void *mem;       // face in memory (not copied: must outlive the font)
    size_t mem_size;
    lv_font_t *font;       // filled by lv_ft_font_init
    uint16_t weight;       // pixel size
    uint16_t style;        // LV_FT_FONT_STYLE bits
} lv_ft_info_t;

// Starts the cache subsystem: at most max_faces open faces, max_sizes sizes,
// max_bytes of cached glyphs. Returns false on failure.
bool lv_freetype_init(uint16_t max_faces, uint16_t max_sizes, uint32_t max_bytes);
void lv_freetype_destroy(void);
// Opens the face and fills info->font; false when the face cannot be used.
bool lv_ft_font_init(lv_ft_info_t *info);
void lv_ft_font_destroy(lv_font_t *font);
