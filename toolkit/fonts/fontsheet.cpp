// Renders every glyph of the built-in fonts to one PNG, a line of text per
// font then all symbols, so the rasterised fonts can be looked at.
//
//   korve_fontsheet OUT.png [PX ZOOM]
//   korve_fontsheet OUT.png --ft FACE.ttf
//
// With PX and ZOOM only that font is shown, magnified ZOOM times with
// square pixels, to judge small sizes. With --ft the face is loaded into
// memory and shown through the FreeType binding at the interface's ten
// sizes, with the 20 px built-in as fallback for the symbols.
#include "toolkit/lvgl.h"

#include <cairo.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

const lv_font_t *const FONTS[] = {&lv_font_builtin_14, &lv_font_builtin_16, &lv_font_builtin_20,
                                  &lv_font_builtin_24, &lv_font_builtin_36};

// Draws letter with its pen at x on the line whose top is y; returns the advance.
int draw_glyph(cairo_t *cr, const lv_font_t *font, uint32_t letter, uint32_t next, int x, int y)
{
    lv_font_glyph_dsc_t g;
    if (!lv_font_get_glyph_dsc(font, &g, letter, next)) return g.adv_w;
    // The bitmap comes from the font that really has the glyph (a fallback).
    const uint8_t *bm = lv_font_get_glyph_bitmap(g.resolved_font, letter);
    if (!bm || g.box_w == 0 || g.box_h == 0) return g.adv_w;
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, g.box_w);
    std::vector<uint8_t> mask((size_t)stride * g.box_h);
    for (int r = 0; r < g.box_h; r++) memcpy(&mask[(size_t)r * stride], bm + (size_t)r * g.box_w, g.box_w);
    cairo_surface_t *m =
        cairo_image_surface_create_for_data(mask.data(), CAIRO_FORMAT_A8, g.box_w, g.box_h, stride);
    int top = y + (font->line_height - font->base_line) - g.box_h - g.ofs_y;
    cairo_mask_surface(cr, m, x + g.ofs_x, top);
    cairo_surface_destroy(m);
    return g.adv_w;
}

// The next code point of UTF-8 text at *p (0 at the end), stepping past it.
uint32_t next_code_point(const uint8_t **pp)
{
    const uint8_t *p = *pp;
    uint32_t c = *p;
    if (!c) return 0;
    p++;
    if (c >= 0xF0) {
        c = (c & 0x07) << 18 | (p[0] & 0x3F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        p += 3;
    } else if (c >= 0xE0) {
        c = (c & 0x0F) << 12 | (p[0] & 0x3F) << 6 | (p[1] & 0x3F);
        p += 2;
    } else if (c >= 0xC0) {
        c = (c & 0x1F) << 6 | (p[0] & 0x3F);
        p += 1;
    }
    *pp = p;
    return c;
}

int draw_text(cairo_t *cr, const lv_font_t *font, const char *utf8, int x, int y)
{
    const uint8_t *p = (const uint8_t *)utf8;
    uint32_t c = next_code_point(&p);
    while (c) {
        uint32_t next = next_code_point(&p);
        x += draw_glyph(cr, font, c, next, x, y);
        c = next;
    }
    return x;
}

const uint32_t SYMBOLS[] = {
    0xF001, 0xF008, 0xF00B, 0xF00C, 0xF00D, 0xF011, 0xF013, 0xF015, 0xF019, 0xF01C, 0xF021, 0xF026, 0xF027,
    0xF028, 0xF03E, 0xF043, 0xF048, 0xF04B, 0xF04C, 0xF04D, 0xF051, 0xF052, 0xF053, 0xF054, 0xF067, 0xF068,
    0xF06E, 0xF070, 0xF071, 0xF074, 0xF077, 0xF078, 0xF079, 0xF07B, 0xF093, 0xF095, 0xF0C4, 0xF0C5, 0xF0C7,
    0xF0C9, 0xF0E0, 0xF0E7, 0xF0EA, 0xF0F3, 0xF11C, 0xF124, 0xF15B, 0xF1EB, 0xF240, 0xF241, 0xF242, 0xF243,
    0xF244, 0xF287, 0xF293, 0xF2ED, 0xF304, 0xF55A, 0xF7C2, 0xF8A2,
};

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 4) {
        fprintf(stderr, "usage: korve_fontsheet OUT.png [PX ZOOM | --ft FACE.ttf]\n");
        return 2;
    }
    bool ft = argc == 4 && strcmp(argv[2], "--ft") == 0;
    int only_px = argc == 4 && !ft ? atoi(argv[2]) : 0;
    int zoom = argc == 4 && !ft ? atoi(argv[3]) : 1;
    if (zoom < 1 || zoom > 16) zoom = 1;
    std::vector<const lv_font_t *> fonts;
    std::vector<uint8_t> face;
    std::vector<lv_font_t *> ft_fonts;
    if (ft) {
        FILE *in = fopen(argv[3], "rb");
        if (!in) {
            fprintf(stderr, "korve_fontsheet: cannot read %s\n", argv[3]);
            return 1;
        }
        uint8_t buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, in)) > 0) face.insert(face.end(), buf, buf + n);
        fclose(in);
        lv_freetype_init(10, 10, 262144);
        for (uint16_t px : {8, 10, 12, 14, 16, 20, 22, 24, 30, 32}) {
            lv_ft_info_t info{};
            info.name = argv[3];
            info.mem = face.data();
            info.mem_size = face.size();
            info.weight = px;
            if (!lv_ft_font_init(&info)) {
                fprintf(stderr, "korve_fontsheet: face refused at %d px\n", px);
                return 1;
            }
            info.font->fallback = &lv_font_builtin_20;
            ft_fonts.push_back(info.font);
            fonts.push_back(info.font);
        }
    } else {
        for (const lv_font_t *f : FONTS) {
            if (!only_px || f == FONTS[only_px == 14 ? 0 : only_px == 16 ? 1 : only_px == 20 ? 2 : only_px == 24 ? 3 : 4])
                fonts.push_back(f);
        }
    }
    const int W = 1500 / zoom;
    int H = 10;
    const int rows = zoom > 1 ? 7 : 4;  // narrower sheets wrap the symbols more
    for (const lv_font_t *f : fonts) H += rows * f->line_height + 16;
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    cairo_t *cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.13, 0.14, 0.16);
    cairo_paint(cr);
    int y = 8;
    for (const lv_font_t *f : fonts) {
        // Line boxes in a faint band so clipping at their edges shows.
        cairo_set_source_rgb(cr, 0.18, 0.20, 0.24);
        cairo_rectangle(cr, 0, y, W, f->line_height);
        cairo_rectangle(cr, 0, y + 2 * f->line_height, W, 2 * f->line_height);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.96, 0.97, 0.98);
        draw_text(cr, f, "Tolerance AVATAR Type LT Wave -12.5 dB ∞ Ê ç ã í õ × ± ° µ ≤ ≥ − → … “Quote” gjpqy", 6, y);
        draw_text(cr, f, "The quick brown fox jumps over the lazy dog. !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", 6,
                  y + f->line_height);
        int x = 6, row = 2;
        for (uint32_t c : SYMBOLS) {
            if (x > W - 2 * f->line_height) {
                x = 6;
                row++;
            }
            x += draw_glyph(cr, f, c, 0, x, y + row * f->line_height) + f->line_height / 3;
        }
        y += rows * f->line_height + 16;
    }
    cairo_destroy(cr);
    cairo_surface_t *out = s;
    if (zoom > 1) {
        out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W * zoom, H * zoom);
        cairo_t *zc = cairo_create(out);
        cairo_scale(zc, zoom, zoom);
        cairo_set_source_surface(zc, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(zc), CAIRO_FILTER_NEAREST);
        cairo_paint(zc);
        cairo_destroy(zc);
        cairo_surface_destroy(s);
    }
    cairo_status_t st = cairo_surface_write_to_png(out, argv[1]);
    cairo_surface_destroy(out);
    for (lv_font_t *f : ft_fonts) lv_ft_font_destroy(f);
    if (ft) lv_freetype_destroy();
    if (st != CAIRO_STATUS_SUCCESS) {
        fprintf(stderr, "korve_fontsheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
