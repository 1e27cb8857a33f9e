// FreeType binding: scalable faces as lv_font_t, glyphs through FreeType's
// cache subsystem.
//
// Faces are opened by the cache manager's requester, from memory when the
// info gives it and from the named file otherwise. Fonts of one face share
// one face record (reference counted), so ten sizes of the interface face
// keep one face open. Glyph images come from the small-bitmap cache; a glyph
// too large for it comes from the image cache instead.
#include "toolkit/lv_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <string.h>

#include <string>
#include <vector>

namespace {

// One face, addressed by the cache manager through its pointer (the FTC face id).
struct FtFace {
    std::string name;
    const void *mem;
    size_t mem_size;
    int refs;
    FT_Int32 load_flags;  // hinting chosen for this face
};

// One font: the lv_font_t handed out, its face and pixel size.
struct FtFont {
    lv_font_t font;  // first: the lv_font_t pointer is the record's
    FtFace *face;
    uint16_t px;
    std::vector<uint8_t> bitmap;  // last glyph handed out, packed rows
};

struct FtState {
    FT_Library library;
    FTC_Manager manager;
    FTC_CMapCache cmap_cache;
    FTC_SBitCache sbit_cache;
    FTC_ImageCache image_cache;
    std::vector<FtFace *> faces;
};

FtState ft;

FT_Error face_requester(FTC_FaceID face_id, FT_Library library, FT_Pointer, FT_Face *aface)
{
    const FtFace *f = (const FtFace *)face_id;
    if (f->mem) return FT_New_Memory_Face(library, (const FT_Byte *)f->mem, (FT_Long)f->mem_size, 0, aface);
    return FT_New_Face(library, f->name.c_str(), 0, aface);
}

// TrueType faces that carry bytecode are hinted by it; faces without any
// (many web and UI faces ship unhinted) get the auto-hinter, which keeps
// stems and x-height crisp at small sizes.
FT_Int32 choose_load_flags(FT_Face face)
{
    if (FT_IS_SFNT(face)) {
        FT_ULong len = 0;
        bool has_fpgm = FT_Load_Sfnt_Table(face, TTAG_fpgm, 0, nullptr, &len) == 0 && len > 0;
        len = 0;
        bool has_prep = FT_Load_Sfnt_Table(face, TTAG_prep, 0, nullptr, &len) == 0 && len > 0;
        if (!has_fpgm && !has_prep) return FT_LOAD_DEFAULT | FT_LOAD_FORCE_AUTOHINT;
    }
    return FT_LOAD_DEFAULT;
}

void face_release(FtFace *f)
{
    if (--f->refs > 0) return;
    // Drops the open face and every cached glyph of it before the id can be reused.
    if (ft.manager) FTC_Manager_RemoveFaceID(ft.manager, (FTC_FaceID)f);
    for (size_t i = 0; i < ft.faces.size(); i++) {
        if (ft.faces[i] == f) {
            ft.faces.erase(ft.faces.begin() + (long)i);
            break;
        }
    }
    delete f;
}

FtFace *face_acquire(const lv_ft_info_t *info)
{
    for (FtFace *f : ft.faces) {
        bool same = info->mem ? (f->mem == info->mem && f->mem_size == info->mem_size)
                              : (!f->mem && f->name == info->name);
        if (same) {
            f->refs++;
            return f;
        }
    }
    FtFace *f = new FtFace{info->name ? info->name : "", info->mem, info->mem_size, 1, FT_LOAD_DEFAULT};
    ft.faces.push_back(f);
    FT_Face face;
    if (FTC_Manager_LookupFace(ft.manager, (FTC_FaceID)f, &face) != 0 || !FT_IS_SCALABLE(face)) {
        face_release(f);
        return nullptr;
    }
    f->load_flags = choose_load_flags(face);
    return f;
}

// The glyph of letter as an 8-bit coverage image; false when the face has
// no such glyph. The bitmap stays valid until the next cache lookup.
struct GlyphImage {
    int width, rows, pitch;
    int left, top;  // bitmap's top-left from the pen and baseline
    int advance;
    int pixel_mode;
    const uint8_t *buffer;
};

bool glyph_lookup(const FtFont *font, uint32_t letter, GlyphImage *out)
{
    FTC_FaceID id = (FTC_FaceID)font->face;
    FT_UInt index = FTC_CMapCache_Lookup(ft.cmap_cache, id, -1, letter);
    if (index == 0) return false;

    FTC_ImageTypeRec type;
    type.face_id = id;
    type.width = 0;
    type.height = font->px;
    type.flags = font->face->load_flags | FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL;

    FTC_SBit sbit;
    if (FTC_SBitCache_Lookup(ft.sbit_cache, &type, index, &sbit, nullptr) == 0 && sbit->buffer) {
        out->width = sbit->width;
        out->rows = sbit->height;
        out->pitch = sbit->pitch;
        out->left = sbit->left;
        out->top = sbit->top;
        out->advance = sbit->xadvance;
        out->pixel_mode = sbit->format;
        out->buffer = sbit->buffer;
        return true;
    }
    // Empty glyphs (spaces) and glyphs beyond the small-bitmap limits.
    FT_Glyph glyph;
    if (FTC_ImageCache_Lookup(ft.image_cache, &type, index, &glyph, nullptr) != 0) return false;
    if (glyph->format != FT_GLYPH_FORMAT_BITMAP) return false;
    FT_BitmapGlyph bg = (FT_BitmapGlyph)glyph;
    out->width = (int)bg->bitmap.width;
    out->rows = (int)bg->bitmap.rows;
    out->pitch = bg->bitmap.pitch;
    out->left = bg->left;
    out->top = bg->top;
    out->advance = (int)((glyph->advance.x + 0x8000) >> 16);
    out->pixel_mode = bg->bitmap.pixel_mode;
    out->buffer = bg->bitmap.buffer;
    return true;
}

bool usable_mode(int pixel_mode)
{
    return pixel_mode == FT_PIXEL_MODE_GRAY || pixel_mode == FT_PIXEL_MODE_MONO;
}

bool ft_get_glyph_dsc(const lv_font_t *font, lv_font_glyph_dsc_t *dsc, uint32_t letter, uint32_t letter_next)
{
    LV_UNUSED(letter_next);
    if (!ft.manager) return false;
    GlyphImage g;
    if (!glyph_lookup((const FtFont *)font, letter, &g)) return false;
    if (!usable_mode(g.pixel_mode) && g.width && g.rows) return false;
    dsc->adv_w = (uint16_t)(g.advance < 0 ? 0 : g.advance);
    dsc->box_w = (uint16_t)g.width;
    dsc->box_h = (uint16_t)g.rows;
    dsc->ofs_x = (int16_t)g.left;
    dsc->ofs_y = (int16_t)(g.top - g.rows);
    dsc->bpp = 8;
    dsc->is_placeholder = 0;
    return true;
}

// Copies the glyph into the font's own buffer, packed and 8 bits a pixel,
// so the pointer survives later cache lookups until the next bitmap call.
const uint8_t *ft_get_glyph_bitmap(const lv_font_t *font, uint32_t letter)
{
    if (!ft.manager) return nullptr;
    FtFont *f = (FtFont *)font;
    GlyphImage g;
    if (!glyph_lookup(f, letter, &g) || !usable_mode(g.pixel_mode)) return nullptr;
    f->bitmap.resize((size_t)g.width * g.rows + 1);
    int pitch = g.pitch < 0 ? -g.pitch : g.pitch;
    for (int y = 0; y < g.rows; y++) {
        // A negative pitch means the rows are stored bottom-up.
        const uint8_t *src = g.buffer + (size_t)(g.pitch < 0 ? g.rows - 1 - y : y) * pitch;
        uint8_t *dst = &f->bitmap[(size_t)y * g.width];
        if (g.pixel_mode == FT_PIXEL_MODE_GRAY) {
            memcpy(dst, src, (size_t)g.width);
        } else {
            for (int x = 0; x < g.width; x++) dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 0xFF : 0x00;
        }
    }
    return f->bitmap.data();
}

}  // namespace

bool lv_freetype_init(uint16_t max_faces, uint16_t max_sizes, uint32_t max_bytes)
{
    if (ft.manager) return true;
    if (FT_Init_FreeType(&ft.library) != 0) {
        ft.library = nullptr;
        return false;
    }
    if (FTC_Manager_New(ft.library, max_faces, max_sizes, max_bytes, face_requester, nullptr, &ft.manager) != 0 ||
        FTC_CMapCache_New(ft.manager, &ft.cmap_cache) != 0 || FTC_SBitCache_New(ft.manager, &ft.sbit_cache) != 0 ||
        FTC_ImageCache_New(ft.manager, &ft.image_cache) != 0) {
        if (ft.manager) FTC_Manager_Done(ft.manager);
        FT_Done_FreeType(ft.library);
        ft.manager = nullptr;
        ft.library = nullptr;
        return false;
    }
    return true;
}

void lv_freetype_destroy(void)
{
    if (!ft.manager) return;
    FTC_Manager_Done(ft.manager);
    FT_Done_FreeType(ft.library);
    // Fonts still alive answer no glyphs from here on; lv_ft_font_destroy
    // frees them and their face records as usual.
    ft.manager = nullptr;
    ft.library = nullptr;
    ft.cmap_cache = nullptr;
    ft.sbit_cache = nullptr;
    ft.image_cache = nullptr;
}

bool lv_ft_font_init(lv_ft_info_t *info)
{
    info->font = nullptr;
    if (!ft.manager || info->weight == 0) return false;
    if (!info->mem && !info->name) return false;
    if (info->mem && info->mem_size == 0) return false;

    FtFace *face = face_acquire(info);
    if (!face) return false;

    FTC_ScalerRec scaler;
    scaler.face_id = (FTC_FaceID)face;
    scaler.width = 0;
    scaler.height = info->weight;
    scaler.pixel = 1;
    scaler.x_res = 0;
    scaler.y_res = 0;
    FT_Size size;
    if (FTC_Manager_LookupSize(ft.manager, &scaler, &size) != 0) {
        face_release(face);
        return false;
    }

    FtFont *f = new FtFont{};
    f->face = face;
    f->px = info->weight;
    const FT_Size_Metrics &m = size->metrics;
    int asc = (int)((m.ascender + 32) >> 6);
    int desc = (int)((-m.descender + 32) >> 6);
    int height = (int)((m.height + 32) >> 6);
    f->font.get_glyph_dsc = ft_get_glyph_dsc;
    f->font.get_glyph_bitmap = ft_get_glyph_bitmap;
    f->font.line_height = (lv_coord_t)(height > asc + desc ? height : asc + desc);
    f->font.base_line = (lv_coord_t)desc;
    f->font.subpx = LV_FONT_SUBPX_NONE;
    FT_Face ftface = size->face;
    f->font.underline_position =
        (int8_t)((FT_MulFix(ftface->underline_position, m.y_scale) + 32) >> 6);
    int thick = (int)((FT_MulFix(ftface->underline_thickness, m.y_scale) + 32) >> 6);
    f->font.underline_thickness = (int8_t)(thick < 1 ? 1 : thick);
    f->font.dsc = f;
    info->font = &f->font;
    return true;
}

void lv_ft_font_destroy(lv_font_t *font)
{
    if (!font) return;
    FtFont *f = (FtFont *)font;
    face_release(f->face);
    delete f;
}
