// Build-time generator of the built-in bitmap fonts.
//
//   korve_fontgen TEXT_FACE ICON_FACE PX NAME OUT.cpp
//
// Rasterises the text repertoire from TEXT_FACE and the symbol glyphs from
// ICON_FACE at PX pixels, and writes a C++ source defining `const lv_font_t
// NAME` with 8-bit coverage bitmaps (see toolkit/lv_font_builtin.h). Symbols
// the icon face lacks are drawn here with cairo in the icon face's style
// (solid shapes on the same em box).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cairo.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Range {
    uint32_t first;
    uint32_t last;
};

// Text repertoire: ASCII, Latin-1 and the few typographic and maths signs
// that captions and value texts use.
const Range TEXT_RANGES[] = {
    {0x0020, 0x007E}, {0x00A0, 0x00FF}, {0x2013, 0x2014}, {0x2018, 0x2019}, {0x201C, 0x201D},
    {0x2022, 0x2022}, {0x2026, 0x2026}, {0x2032, 0x2033}, {0x2190, 0x2193}, {0x2212, 0x2212},
    {0x221E, 0x221E}, {0x2248, 0x2248}, {0x2260, 0x2260}, {0x2264, 0x2265},
};

enum Drawn { DRAWN_NONE, DRAWN_SD_CARD, DRAWN_BACKSPACE, DRAWN_NEW_LINE };

// A symbol code point, the icon face's code point with the same meaning,
// and how to draw it when the icon face has no such glyph.
struct Symbol {
    uint32_t letter;
    uint32_t icon;
    Drawn drawn;
};

const Symbol SYMBOLS[] = {
    {0xF001, 0xF001, DRAWN_NONE},       // audio
    {0xF008, 0xF008, DRAWN_NONE},       // video
    {0xF00B, 0xF00B, DRAWN_NONE},       // list
    {0xF00C, 0xF00C, DRAWN_NONE},       // ok
    {0xF00D, 0xF00D, DRAWN_NONE},       // close
    {0xF011, 0xF011, DRAWN_NONE},       // power
    {0xF013, 0xF013, DRAWN_NONE},       // settings
    {0xF015, 0xF015, DRAWN_NONE},       // home
    {0xF019, 0xF019, DRAWN_NONE},       // download
    {0xF01C, 0xF01C, DRAWN_NONE},       // drive
    {0xF021, 0xF021, DRAWN_NONE},       // refresh
    {0xF026, 0xF026, DRAWN_NONE},       // mute
    {0xF027, 0xF027, DRAWN_NONE},       // volume mid
    {0xF028, 0xF028, DRAWN_NONE},       // volume max
    {0xF03E, 0xF03E, DRAWN_NONE},       // image
    {0xF043, 0xF043, DRAWN_NONE},       // tint
    {0xF048, 0xF048, DRAWN_NONE},       // prev
    {0xF04B, 0xF04B, DRAWN_NONE},       // play
    {0xF04C, 0xF04C, DRAWN_NONE},       // pause
    {0xF04D, 0xF04D, DRAWN_NONE},       // stop
    {0xF051, 0xF051, DRAWN_NONE},       // next
    {0xF052, 0xF052, DRAWN_NONE},       // eject
    {0xF053, 0xF053, DRAWN_NONE},       // left
    {0xF054, 0xF054, DRAWN_NONE},       // right
    {0xF067, 0xF067, DRAWN_NONE},       // plus
    {0xF068, 0xF068, DRAWN_NONE},       // minus
    {0xF06E, 0xF06E, DRAWN_NONE},       // eye open
    {0xF070, 0xF070, DRAWN_NONE},       // eye close
    {0xF071, 0xF071, DRAWN_NONE},       // warning
    {0xF074, 0xF074, DRAWN_NONE},       // shuffle
    {0xF077, 0xF077, DRAWN_NONE},       // up
    {0xF078, 0xF078, DRAWN_NONE},       // down
    {0xF079, 0xF079, DRAWN_NONE},       // loop
    {0xF07B, 0xF07B, DRAWN_NONE},       // directory
    {0xF093, 0xF093, DRAWN_NONE},       // upload
    {0xF095, 0xF095, DRAWN_NONE},       // call
    {0xF0C4, 0xF0C4, DRAWN_NONE},       // cut
    {0xF0C5, 0xF0C5, DRAWN_NONE},       // copy
    {0xF0C7, 0xF0C7, DRAWN_NONE},       // save
    {0xF0C9, 0xF0C9, DRAWN_NONE},       // bars
    {0xF0E0, 0xF0E0, DRAWN_NONE},       // envelope
    {0xF0E7, 0xF0E7, DRAWN_NONE},       // charge
    {0xF0EA, 0xF0EA, DRAWN_NONE},       // paste
    {0xF0F3, 0xF0F3, DRAWN_NONE},       // bell
    {0xF11C, 0xF11C, DRAWN_NONE},       // keyboard
    {0xF124, 0xF124, DRAWN_NONE},       // gps
    {0xF15B, 0xF15B, DRAWN_NONE},       // file
    {0xF1EB, 0xF1EB, DRAWN_NONE},       // wifi
    {0xF240, 0xF240, DRAWN_NONE},       // battery full
    {0xF241, 0xF241, DRAWN_NONE},       // battery 3
    {0xF242, 0xF242, DRAWN_NONE},       // battery 2
    {0xF243, 0xF243, DRAWN_NONE},       // battery 1
    {0xF244, 0xF244, DRAWN_NONE},       // battery empty
    {0xF287, 0xF287, DRAWN_NONE},       // usb
    {0xF293, 0xF293, DRAWN_NONE},       // bluetooth
    {0xF2ED, 0xF1F8, DRAWN_NONE},       // trash: the older icon set's trash can
    {0xF304, 0xF040, DRAWN_NONE},       // edit: the older icon set's pencil
    {0xF55A, 0, DRAWN_BACKSPACE},       // backspace
    {0xF7C2, 0, DRAWN_SD_CARD},         // sd card
    {0xF8A2, 0, DRAWN_NEW_LINE},        // new line
};

struct Glyph {
    uint32_t letter;
    int adv_w;
    int box_w;
    int box_h;
    int ofs_x;
    int ofs_y;  // bottom edge above the baseline
    std::vector<uint8_t> bitmap;
};

[[noreturn]] void fail(const char *what, const char *detail)
{
    fprintf(stderr, "korve_fontgen: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    exit(1);
}

// Crops a coverage raster to its ink and records the placement. left and
// top give the raster's top-left corner relative to the pen and baseline.
void glyph_from_raster(Glyph &g, const uint8_t *px, int w, int h, int stride, int left, int top)
{
    int x1 = w, y1 = h, x2 = -1, y2 = -1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (px[y * stride + x]) {
                x1 = std::min(x1, x);
                x2 = std::max(x2, x);
                y1 = std::min(y1, y);
                y2 = std::max(y2, y);
            }
    if (x2 < 0) {
        g.box_w = g.box_h = g.ofs_x = g.ofs_y = 0;
        return;
    }
    g.box_w = x2 - x1 + 1;
    g.box_h = y2 - y1 + 1;
    g.ofs_x = left + x1;
    g.ofs_y = top - y2 - 1;
    g.bitmap.resize((size_t)g.box_w * g.box_h);
    for (int y = 0; y < g.box_h; y++)
        memcpy(&g.bitmap[(size_t)y * g.box_w], px + (y1 + y) * stride + x1, (size_t)g.box_w);
}

bool glyph_from_face(FT_Face face, uint32_t code, uint32_t letter, Glyph &g)
{
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    g.letter = letter;
    g.adv_w = (int)((slot->advance.x + 32) >> 6);
    const FT_Bitmap &bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    glyph_from_raster(g, bm.buffer, (int)bm.width, (int)bm.rows, bm.pitch, slot->bitmap_left, slot->bitmap_top);
    return true;
}

// Drawn symbols use the icon face's em: width 1, baseline at y 0, ink from
// -1/7 (descender) to 6/7 (ascender), y growing upward.
constexpr double ICON_ASC = 6.0 / 7.0;
constexpr double ICON_DESC = 1.0 / 7.0;

void draw_sd_card(cairo_t *cr)
{
    // A card with its top-left corner cut and three contact slots.
    const double l = 0.10, r = 0.76, b = -ICON_DESC + 0.02, t = ICON_ASC - 0.02, cut = 0.20, rad = 0.07;
    cairo_new_path(cr);
    cairo_move_to(cr, l + cut, t);
    cairo_line_to(cr, r - rad, t);
    cairo_arc_negative(cr, r - rad, t - rad, rad, M_PI / 2, 0);
    cairo_line_to(cr, r, b + rad);
    cairo_arc_negative(cr, r - rad, b + rad, rad, 0, -M_PI / 2);
    cairo_line_to(cr, l + rad, b);
    cairo_arc_negative(cr, l + rad, b + rad, rad, -M_PI / 2, -M_PI);
    cairo_line_to(cr, l, t - cut);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    const double slot_w = 0.075, slot_top = t - 0.08, slot_bottom = t - 0.27;
    for (int i = 0; i < 3; i++) {
        double x = l + cut + 0.03 + i * 0.14;
        cairo_rectangle(cr, x, slot_bottom, slot_w, slot_top - slot_bottom);
    }
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void draw_backspace(cairo_t *cr)
{
    // A key pointing left with an X cut out of it.
    const double l = 0.02, r = 1.20, b = -0.04, t = ICON_ASC - 0.12, tip = 0.34, rad = 0.08;
    const double mid = (b + t) / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, l, mid);
    cairo_line_to(cr, l + tip, t);
    cairo_line_to(cr, r - rad, t);
    cairo_arc_negative(cr, r - rad, t - rad, rad, M_PI / 2, 0);
    cairo_line_to(cr, r, b + rad);
    cairo_arc_negative(cr, r - rad, b + rad, rad, 0, -M_PI / 2);
    cairo_line_to(cr, l + tip, b);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    const double cx = (l + tip + r) / 2 + 0.02, half = 0.16;
    cairo_set_line_width(cr, 0.11);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx - half, mid - half);
    cairo_line_to(cr, cx + half, mid + half);
    cairo_move_to(cr, cx - half, mid + half);
    cairo_line_to(cr, cx + half, mid - half);
    cairo_stroke(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void draw_new_line(cairo_t *cr)
{
    // A return arrow: down from the top right, then left to an arrow head.
    const double stem_x = 0.80, top = ICON_ASC - 0.06, row = 0.16, head_x = 0.10, lw = 0.14, head = 0.26;
    cairo_new_path(cr);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, stem_x, top);
    cairo_line_to(cr, stem_x, row);
    cairo_line_to(cr, head_x + head * 0.6, row);
    cairo_stroke(cr);
    cairo_move_to(cr, head_x, row);
    cairo_line_to(cr, head_x + head, row + head);
    cairo_line_to(cr, head_x + head, row - head);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Renders a drawn symbol at px pixels per em; the advance is the drawing's
// width plus the icon face's usual side bearings.
void glyph_drawn(Drawn kind, uint32_t letter, int px, Glyph &g)
{
    const double width_em = kind == DRAWN_BACKSPACE ? 1.25 : kind == DRAWN_SD_CARD ? 0.86 : 0.93;
    int w = (int)ceil(width_em * px) + 2;
    int h = px + 2;
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t *cr = cairo_create(s);
    // Pixel (0, 0) is the top-left; the baseline lies ascender pixels down.
    double base = round(ICON_ASC * px) + 1;
    cairo_translate(cr, 1, base);
    cairo_scale(cr, px, -px);
    switch (kind) {
    case DRAWN_SD_CARD: draw_sd_card(cr); break;
    case DRAWN_BACKSPACE: draw_backspace(cr); break;
    case DRAWN_NEW_LINE: draw_new_line(cr); break;
    case DRAWN_NONE: break;
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    g.letter = letter;
    g.adv_w = (int)lround(width_em * px);
    glyph_from_raster(g, cairo_image_surface_get_data(s), w, h, cairo_image_surface_get_stride(s), -1, (int)base);
    cairo_surface_destroy(s);
}

FT_Face open_face(FT_Library lib, const char *path, int px)
{
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path, 0, &face) != 0) fail("cannot open face", path);
    if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)px) != 0) fail("cannot size face", path);
    return face;
}

struct Kern {
    uint32_t left, right;
    int value;
};

// Kerning between text letters, in whole pixels as hinted text is placed;
// pairs that round to nothing are left out.
std::vector<Kern> kerning(FT_Face text, const std::vector<Glyph> &glyphs)
{
    std::vector<Kern> pairs;
    if (!FT_HAS_KERNING(text)) return pairs;
    std::vector<std::pair<uint32_t, FT_UInt>> letters;
    for (const Glyph &g : glyphs)
        if (g.letter < 0xE000) letters.push_back({g.letter, FT_Get_Char_Index(text, g.letter)});
    for (const auto &l : letters) {
        for (const auto &r : letters) {
            FT_Vector k;
            if (FT_Get_Kerning(text, l.second, r.second, FT_KERNING_DEFAULT, &k) != 0) continue;
            int v = (int)((k.x + 32) >> 6);
            if (v != 0 && v >= -128 && v <= 127) pairs.push_back({l.first, r.first, v});
        }
    }
    return pairs;
}

void write_source(FILE *out, const char *name, int px, int line_height, int base_line, int ul_pos, int ul_thick,
                  const std::vector<Glyph> &glyphs, const std::vector<Kern> &kerns)
{
    fprintf(out, "// Generated by korve_fontgen at build time: %d px built-in font. Do not edit.\n", px);
    fprintf(out, "#include \"toolkit/lv_font_builtin.h\"\n\nnamespace {\n\n");
    fprintf(out, "const uint8_t bitmaps[] = {\n");
    size_t total = 0;
    for (const Glyph &g : glyphs) {
        if (g.bitmap.empty()) continue;
        fprintf(out, "    // U+%04X\n   ", (unsigned)g.letter);
        for (size_t i = 0; i < g.bitmap.size(); i++) {
            fprintf(out, " %u,", g.bitmap[i]);
            if (i % 24 == 23 && i + 1 < g.bitmap.size()) fprintf(out, "\n   ");
        }
        fprintf(out, "\n");
        total += g.bitmap.size();
    }
    if (total == 0) fprintf(out, "    0,\n");
    fprintf(out, "};\n\n");
    fprintf(out, "const lv_font_builtin_glyph_t glyphs[] = {\n");
    size_t ofs = 0;
    for (const Glyph &g : glyphs) {
        fprintf(out, "    {0x%04X, %zu, %d, %d, %d, %d, %d},\n", (unsigned)g.letter, ofs, g.adv_w, g.box_w, g.box_h, g.ofs_x,
                g.ofs_y);
        ofs += g.bitmap.size();
    }
    fprintf(out, "};\n\n");
    fprintf(out, "const lv_font_builtin_kern_t kerns[] = {\n");
    for (const Kern &k : kerns) fprintf(out, "    {0x%04X%04X, %d},\n", (unsigned)k.left, (unsigned)k.right, k.value);
    if (kerns.empty()) fprintf(out, "    {0, 0},\n");
    fprintf(out, "};\n\n");
    fprintf(out, "const lv_font_builtin_dsc_t font_dsc = {glyphs, %zu, bitmaps, kerns, %zu};\n\n}  // namespace\n\n",
            glyphs.size(), kerns.size());
    fprintf(out,
            "const lv_font_t %s = {\n"
            "    lv_font_builtin_get_glyph_dsc,\n"
            "    lv_font_builtin_get_glyph_bitmap,\n"
            "    %d,  // line height\n"
            "    %d,  // base line\n"
            "    LV_FONT_SUBPX_NONE,\n"
            "    %d,\n"
            "    %d,\n"
            "    &font_dsc,\n"
            "    nullptr,\n"
            "    nullptr,\n"
            "};\n",
            name, line_height, base_line, ul_pos, ul_thick);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 6) {
        fprintf(stderr, "usage: korve_fontgen TEXT_FACE ICON_FACE PX NAME OUT.cpp\n");
        return 2;
    }
    const char *text_path = argv[1];
    const char *icon_path = argv[2];
    int px = atoi(argv[3]);
    const char *name = argv[4];
    const char *out_path = argv[5];
    if (px < 6 || px > 96) fail("pixel size out of range", argv[3]);

    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0) fail("cannot start FreeType", nullptr);
    FT_Face text = open_face(lib, text_path, px);
    FT_Face icon = open_face(lib, icon_path, px);

    std::vector<Glyph> glyphs;
    for (const Range &r : TEXT_RANGES) {
        for (uint32_t c = r.first; c <= r.last; c++) {
            Glyph g{};
            if (!glyph_from_face(text, c, c, g)) {
                char cp[16];
                snprintf(cp, sizeof cp, "U+%04X", (unsigned)c);
                fail("text face lacks", cp);
            }
            glyphs.push_back(std::move(g));
        }
    }
    for (const Symbol &s : SYMBOLS) {
        Glyph g{};
        if (s.drawn != DRAWN_NONE) {
            glyph_drawn(s.drawn, s.letter, px, g);
        } else if (!glyph_from_face(icon, s.icon, s.letter, g)) {
            char cp[16];
            snprintf(cp, sizeof cp, "U+%04X", (unsigned)s.icon);
            fail("icon face lacks", cp);
        }
        glyphs.push_back(std::move(g));
    }
    std::sort(glyphs.begin(), glyphs.end(), [](const Glyph &a, const Glyph &b) { return a.letter < b.letter; });

    // Line box from the text face's metrics, widened where a glyph reaches
    // beyond them so that nothing is cut at the line's edges.
    int asc = (int)((text->size->metrics.ascender + 63) >> 6);
    int desc = (int)((-text->size->metrics.descender + 63) >> 6);
    for (const Glyph &g : glyphs) {
        if (g.box_h == 0) continue;
        asc = std::max(asc, g.ofs_y + g.box_h);
        desc = std::max(desc, -g.ofs_y);
    }
    int ul_pos = (int)lround((double)text->underline_position * px / text->units_per_EM);
    int ul_thick = std::max(1, (int)lround((double)text->underline_thickness * px / text->units_per_EM));

    FILE *out = fopen(out_path, "w");
    if (!out) fail("cannot write", out_path);
    write_source(out, name, px, asc + desc, desc, ul_pos, ul_thick, glyphs, kerning(text, glyphs));
    if (fclose(out) != 0) fail("cannot write", out_path);

    FT_Done_Face(icon);
    FT_Done_Face(text);
    FT_Done_FreeType(lib);
    cairo_debug_reset_static_data();
    return 0;
}
