// Draws the PNG images of the embedded archive at build time.
//
//   gen_images ICON_FONT TEXT_FONT BOLD_FONT OUT_DIR
//
// Icons that the screens recolour are drawn white on transparent, so the
// recolour gives them any colour; the few pictures shown as they are (logo,
// disc, fader caps, disabled arrow, record dot) carry their own colours.
// Most icons are glyphs of the packaged icon font; the rest are drawn here.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// Walks a table of images and turns each row into one PNG below the output directory. For a row,
// draw makes a transparent surface, picks a painter by kind, creates the missing directories and
// writes the file. Glyph rows go through glyph_fit, which scales a font character to a wanted ink
// size; the other kinds are built from cairo paths whose sizes are mostly shares of the image
// size. The font library and faces are globals that main sets up before the first image, because
// the painters use them without checking. The first failure ends the run with a non-zero exit
// code.
FT_Library ft;
// Set once by main and kept until the process ends, since any later image may still need them.
cairo_font_face_t *icon_face, *text_face, *bold_face;

// Components run from 0 to 1 and the colour is not premultiplied by alpha, as
// cairo_set_source_rgba expects.
struct Rgba {
    double r, g, b, a;
};
const Rgba WHITE{1, 1, 1, 1};

void set(cairo_t *cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Needs ft initialised. Opens the first face of the font file and wraps it for cairo, or reports
// the path and returns null. The FT_Face is not released here, because the cairo face goes on
// using it.
cairo_font_face_t *face_load(const char *path)
{
    FT_Face f;
    if (FT_New_Face(ft, path, 0, &f) != 0) {
        fprintf(stderr, "gen_images: cannot open %s\n", path);
        return nullptr;
    }
    return cairo_ft_font_face_create_for_ft_face(f, 0);
}

// One glyph of face centred on (cx, cy), its ink fitted into a box of
// size x size.
void glyph_fit(cairo_t *cr, cairo_font_face_t *face, const char *utf8, double cx, double cy, double size)
{
    cairo_set_font_face(cr, face);
    // Measures at a trial size of 100 and scales from there. If the ink is 80 x 50 at that size
    // and the box is 24, the final size is 24 / 80 * 100 = 30 and the ink becomes 24 x 15. The
    // larger side is the divisor, so the glyph must have ink.
    cairo_set_font_size(cr, 100);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8, &e);
    double s = size / std::fmax(e.width, e.height) * 100;
    cairo_set_font_size(cr, s);
    // Measured again because the position needs the extents and bearings at the final size.
    cairo_text_extents(cr, utf8, &e);
    // Text is placed by its origin, not by its ink, so the bearings are taken off. With ink 24
    // wide, a left bearing of 2 and cx = 24, the origin goes to 10 and the ink spans 12 to 36.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, utf8);
}

// Encodes one code point as one to three bytes, enough up to 0xFFFF; anything above gives an empty
// string. 0xF0D7 takes the last branch and becomes EF 83 97: the top 4 bits, then 6 and 6.
std::string utf8_of(unsigned cp)
{
    // The zeros serve as the terminator for whichever length is written.
    char b[5] = {0};
    if (cp < 0x80) b[0] = (char)cp;
    else if (cp < 0x800) b[0] = (char)(0xC0 | (cp >> 6)), b[1] = (char)(0x80 | (cp & 63));
    else if (cp < 0x10000)
        b[0] = (char)(0xE0 | (cp >> 12)), b[1] = (char)(0x80 | ((cp >> 6) & 63)), b[2] = (char)(0x80 | (cp & 63));
    return b;
}

void icon(cairo_t *cr, int w, int h, unsigned cp, Rgba c, double fill = 0.8)
{
    set(cr, c);
    // fill is a share of the shorter side, so 0.75 in a 48 x 48 image gives ink of 36 px, centred.
    glyph_fit(cr, icon_face, utf8_of(cp).c_str(), w / 2.0, h / 2.0, std::fmin(w, h) * fill);
}

// Only adds the outline to the current path; the caller fills or strokes it. The radius r should
// not exceed half the shorter side, or the corners overlap.
void rounded(cairo_t *cr, double x, double y, double w, double h, double r)
{
    // Starts afresh, as cairo would otherwise draw a line from the current point to the first arc.
    cairo_new_sub_path(cr);
    // Four quarter arcs run clockwise from the top right corner. cairo_arc joins each to the end
    // of the one before, and these joins are the straight sides.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// ---- pictures drawn here ---------------------------------------------------

// A fader cap seen from above: ridged grey body with a white index line.
void fader_cap(cairo_t *cr, int w, int h)
{
    // The margin keeps the 1.5 px outline, half of which lies outside the path, within the image.
    double m = 2;
    rounded(cr, m, m, w - 2 * m, h - 2 * m, w * 0.12);
    cairo_pattern_t *g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0.0, 0.78, 0.80, 0.83);
    cairo_pattern_add_color_stop_rgb(g, 0.45, 0.42, 0.44, 0.47);
    cairo_pattern_add_color_stop_rgb(g, 0.55, 0.30, 0.32, 0.35);
    cairo_pattern_add_color_stop_rgb(g, 1.0, 0.55, 0.57, 0.60);
    cairo_set_source(cr, g);
    // Keeps the path, so the outline below follows the same shape.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this one can go while the pattern is
    // still the source.
    cairo_pattern_destroy(g);
    cairo_set_source_rgb(cr, 0.12, 0.13, 0.15);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Grip ridges above and below the index line.
    int ridges = 4;
    for (int i = 1; i <= ridges; i++) {
        // side takes the values -1 and 1, which mirrors each ridge about the middle. For h = 104
        // the ridges sit 8.7, 17.5, 26.2 and 34.9 px from the centre; starting i at 1 keeps the
        // centre free for the index line.
        for (int side = -1; side <= 1; side += 2) {
            double y = h / 2.0 + side * (h * 0.42) * i / (ridges + 1);
            cairo_move_to(cr, w * 0.18, y);
            cairo_line_to(cr, w * 0.82, y);
            cairo_set_source_rgba(cr, 0.1, 0.1, 0.12, 0.7);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            // A faint light line just under each dark one makes it look like a cut groove. It uses
            // the line width set for the dark stroke.
            cairo_move_to(cr, w * 0.18, y + 1.2);
            cairo_line_to(cr, w * 0.82, y + 1.2);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
            cairo_stroke(cr);
        }
    }
    // Drawn last, on top of the body: 3 px high, centred, and 1 px in from the body's edge on both
    // sides.
    cairo_rectangle(cr, m + 1, h / 2.0 - 1.5, w - 2 * m - 2, 3);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

// Polarity: one period of a sine, upright or inverted.
void phase(cairo_t *cr, int w, int h, bool inverted)
{
    set(cr, WHITE);
    cairo_set_line_width(cr, w * 0.09);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The curve keeps 12 % free at both sides. Only the sign of the amplitude differs between the
    // two pictures.
    double x0 = w * 0.12, x1 = w * 0.88, amp = h * 0.28 * (inverted ? -1 : 1);
    for (int i = 0; i <= 64; i++) {
        double t = i / 64.0;
        // The sine is subtracted because y grows downwards in cairo. At h = 48 a quarter of the
        // way along, y is 24 - 13.4 = 10.6, a crest, and 37.4 in the inverted picture.
        double x = x0 + (x1 - x0) * t, y = h / 2.0 - amp * sin(2 * M_PI * t);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
    // The zero axis, thinner and fainter than the curve so that the wave stays dominant.
    cairo_set_line_width(cr, w * 0.04);
    cairo_move_to(cr, x0, h / 2.0);
    cairo_line_to(cr, x1, h / 2.0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_stroke(cr);
}

void disc_body(cairo_t *cr, int w, int h)
{
    // Layers go on from the back to the front: body, grooves, sheen, label, spindle. The radius
    // stops 1 px short of the edge so the smoothed rim is not cut; at 240 px it is 119.
    double cx = w / 2.0, cy = h / 2.0, r = std::fmin(w, h) / 2.0 - 1;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.06, 0.06, 0.07);
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.8);
    // Grooves begin outside the centre label, which ends at 0.34 of the radius, and stop before
    // the rim. At r = 119 this makes 16 rings about 4.2 px apart.
    for (double g = r * 0.42; g < r * 0.97; g += r * 0.035) {
        cairo_arc(cr, cx, cy, g, 0, 2 * M_PI);
        // The opacity wavers between 0.07 and 0.12 with the radius, so the rings do not look
        // uniform.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.07 + 0.05 * fmod(g, 3.0) / 3.0);
        cairo_stroke(cr);
    }
    // Light catching the grooves.
    cairo_pattern_t *sheen = cairo_pattern_create_linear(0, 0, w, h);
    // The stops describe a diagonal band: clear up to 0.25, brightest at 0.45 and clear again from
    // 0.55, since the end stops extend outwards.
    cairo_pattern_add_color_stop_rgba(sheen, 0.25, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(sheen, 0.45, 1, 1, 1, 0.10);
    cairo_pattern_add_color_stop_rgba(sheen, 0.55, 1, 1, 1, 0.0);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, sheen);
    cairo_fill(cr);
    cairo_pattern_destroy(sheen);
    cairo_arc(cr, cx, cy, r * 0.34, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.01, 0.69, 0.91);
    cairo_fill(cr);
    // The fill consumed the path, so the circle is laid out again for its darker edge.
    cairo_arc(cr, cx, cy, r * 0.34, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.05, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.92);
    cairo_fill(cr);
}

// The round window the disc turns under: opaque outside, clear inside.
void disc_mask(cairo_t *cr, int w, int h)
{
    // The same radius formula as in disc_body, so at equal image sizes the window and the disc's
    // edge coincide. Keep the two in step.
    double cx = w / 2.0, cy = h / 2.0, r = std::fmin(w, h) / 2.0 - 1;
    cairo_rectangle(cr, 0, 0, w, h);
    // Runs against the direction of the rectangle. Under cairo's default winding rule the two
    // cancel inside the circle, which leaves it unpainted; with cairo_arc the whole image would be
    // filled.
    cairo_arc_negative(cr, cx, cy, r, 2 * M_PI, 0);
    cairo_set_source_rgb(cr, 0.10, 0.12, 0.14);
    cairo_fill(cr);
    // The rim is 2 px wide and centred on the edge, so its outer half just uses up the 1 px left
    // by the radius.
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.6, 0.62, 0.65, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void tonearm(cairo_t *cr, int w, int h)
{
    // Both pivot coordinates come from the width, which keeps the round base near the top of the
    // tall image: at 80 x 220 it is centred on (49.6, 30.4) with radius 24.
    double px = w * 0.62, py = w * 0.38;  // pivot
    cairo_arc(cr, px, py, w * 0.30, 0, 2 * M_PI);
    // The inner circle is shifted up and to the left, which puts the highlight there and makes the
    // base look domed.
    cairo_pattern_t *g = cairo_pattern_create_radial(px - 6, py - 6, 2, px, py, w * 0.30);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.85, 0.86, 0.88);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.38, 0.40, 0.43);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The tube goes straight down from the pivot and then bends left towards the head; the round
    // join softens the bend.
    cairo_move_to(cr, px, py);
    cairo_line_to(cr, px, h * 0.68);
    cairo_line_to(cr, w * 0.34, h * 0.86);
    cairo_set_source_rgb(cr, 0.80, 0.81, 0.84);
    cairo_set_line_width(cr, w * 0.09);
    cairo_stroke(cr);
    // Head shell.
    cairo_save(cr);
    // Moves the origin to the head and tilts it by 0.6 rad, about 34 degrees, so the shell can be
    // described as a plain upright box. The save and restore around it keep this from affecting
    // the pivot cap.
    cairo_translate(cr, w * 0.30, h * 0.89);
    cairo_rotate(cr, 0.6);
    rounded(cr, -w * 0.12, -h * 0.035, w * 0.24, h * 0.09, 3);
    cairo_set_source_rgb(cr, 0.20, 0.21, 0.23);
    cairo_fill(cr);
    cairo_restore(cr);
    // Painted last to cover the round start of the tube.
    cairo_arc(cr, px, py, w * 0.09, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.15, 0.16, 0.18);
    cairo_fill(cr);
}

// An RCA socket: ring, insulator, centre pin.
void coaxial(cairo_t *cr, int w, int h)
{
    double cx = w / 2.0, cy = h / 2.0, r = std::fmin(w, h) * 0.42;
    set(cr, WHITE);
    // The insulator is simply the bare gap between ring and pin, so it stays transparent. At 48 px
    // the ring is about 4.4 px thick around a radius of 17.
    cairo_set_line_width(cr, r * 0.22);
    cairo_arc(cr, cx, cy, r * 0.85, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.22, 0, 2 * M_PI);
    cairo_fill(cr);
}

// An optical socket: a rounded square with the light port.
void optical(cairo_t *cr, int w, int h)
{
    double s = std::fmin(w, h) * 0.76, x = (w - s) / 2, y = (h - s) / 2;
    set(cr, WHITE);
    cairo_set_line_width(cr, s * 0.1);
    rounded(cr, x, y, s, s * 0.86, s * 0.12);
    cairo_stroke(cr);
    // The body is 0.86 * s high, so 0.43 * s below its top is its middle and the port sits centred
    // in it.
    cairo_arc(cr, w / 2.0, y + s * 0.43, s * 0.16, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Has to run after the glyph is drawn, because its first stroke erases from what is already there.
void slash(cairo_t *cr, int w, int h)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // A transparent gap beside the stroke keeps it readable over the glyph.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // The erased stroke is wider than the white one that follows: 8 px against 3.2 px at a width
    // of 40, which leaves a gap of 2.4 px on each side.
    cairo_set_line_width(cr, w * 0.2);
    cairo_move_to(cr, w * 0.16, h * 0.14);
    cairo_line_to(cr, w * 0.84, h * 0.86);
    cairo_stroke(cr);
    // Back to normal painting, or the white stroke would erase as well.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    set(cr, WHITE);
    cairo_set_line_width(cr, w * 0.08);
    cairo_move_to(cr, w * 0.16, h * 0.14);
    cairo_line_to(cr, w * 0.84, h * 0.86);
    cairo_stroke(cr);
}

// Puts a solid white disc in the lower right corner with the text cut out of it. As the text is a
// hole and not a second colour, it survives recolouring. Like slash, it needs the glyph drawn
// beforehand.
void badge_text(cairo_t *cr, int w, int h, const char *text)
{
    double r = w * 0.22, cx = w * 0.76, cy = h * 0.74;
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // Clears a circle a quarter larger than the disc, so a transparent ring separates the badge
    // from the glyph.
    cairo_arc(cr, cx, cy, r * 1.25, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    set(cr, WHITE);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // Still in clear mode, so the text is punched through the disc; its larger side takes 0.6 of
    // the disc's diameter.
    glyph_fit(cr, bold_face, text, cx, cy, r * 1.2);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void logo(cairo_t *cr, int w, int h)
{
    cairo_set_font_face(cr, bold_face);
    cairo_set_font_size(cr, h * 0.62);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "KORVE", &e);
    // Centres the ink horizontally by taking off the left bearing; y is the baseline.
    double x = (w - e.width) / 2 - e.x_bearing, y = h * 0.62;
    // The bearing is negative, so the gradient starts at the top of the letters and ends at the
    // baseline.
    cairo_pattern_t *g = cairo_pattern_create_linear(0, y + e.y_bearing, 0, y);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.72, 0.76, 0.80);
    cairo_move_to(cr, x, y);
    cairo_set_source(cr, g);
    cairo_show_text(cr, "KORVE");
    cairo_pattern_destroy(g);
    // A meter-like accent bar under the name: green to amber to red.
    double bx = (w - e.width) / 2, bw = e.width, by = h * 0.76, bh = h * 0.09;
    cairo_pattern_t *bar = cairo_pattern_create_linear(bx, 0, bx + bw, 0);
    // The first two stops share a colour, which keeps the bar evenly green for 70 % of its length
    // before it blends.
    cairo_pattern_add_color_stop_rgb(bar, 0.0, 0.24, 0.75, 0.42);
    cairo_pattern_add_color_stop_rgb(bar, 0.7, 0.24, 0.75, 0.42);
    cairo_pattern_add_color_stop_rgb(bar, 0.85, 0.96, 0.70, 0.16);
    cairo_pattern_add_color_stop_rgb(bar, 1.0, 0.90, 0.28, 0.30);
    rounded(cr, bx, by, bw, bh, bh / 2);
    cairo_set_source(cr, bar);
    cairo_fill(cr);
    cairo_pattern_destroy(bar);
}

// ---- the images ----------------------------------------------------------

enum Kind { GLYPH, CAP, PHASE_POS, PHASE_NEG, DISC, MASK, ARM, COAX, OPTICAL, LOGO };
// Additions painted over a glyph, at most one per image.
enum Extra { NONE, SLASHED, BADGE_1, BADGE_USB };

// One output file. The path is relative to the output directory and the size is in pixels.
struct Image {
    const char *path;
    int w, h;
    Kind kind;
    unsigned glyph;  // icon-font code point for GLYPH
    Rgba color;
    Extra extra;
    double fill;     // share of the box the glyph's ink takes
};

const Rgba GREY{0.45, 0.48, 0.52, 1}, RED{0.90, 0.20, 0.22, 1};

// Rows are filled in by position, so their values must follow the order of the fields in Image. A
// new picture of an existing kind needs just a row; a new kind also needs a case in draw. Rows
// with BADGE_USB are laid out by fixed shares there, so their fill has no effect.
const Image images[] = {
    {"res/assets/arrow/img_arrow_down.png", 32, 32, GLYPH, 0xF0D7, WHITE, NONE, 0.7},
    {"res/assets/arrow/img_arrow_up.png", 32, 32, GLYPH, 0xF0D8, WHITE, NONE, 0.7},
    {"res/common/img_arrow_right.png", 32, 32, GLYPH, 0xF105, WHITE, NONE, 0.7},
    {"res/common/img_arrow_right_disable.png", 32, 32, GLYPH, 0xF105, GREY, NONE, 0.7},
    {"res/common/img_back.png", 40, 40, GLYPH, 0xF060, WHITE, NONE, 0.7},
    {"res/common/img_close.png", 40, 40, GLYPH, 0xF00D, WHITE, NONE, 0.65},
    {"res/common/img_edit.png", 32, 32, GLYPH, 0xF040, WHITE, NONE, 0.75},
    {"res/common/img_fullscreen.png", 40, 40, GLYPH, 0xF065, WHITE, NONE, 0.7},
    {"res/common/img_next_page.png", 40, 40, GLYPH, 0xF101, WHITE, NONE, 0.7},
    {"res/common/img_offline.png", 32, 32, GLYPH, 0xF127, WHITE, NONE, 0.8},
    {"res/common/img_online.png", 32, 32, GLYPH, 0xF0C1, WHITE, NONE, 0.8},
    {"res/common/img_phase_negative.png", 48, 48, PHASE_NEG, 0, WHITE, NONE, 0},
    {"res/common/img_phase_positive.png", 48, 48, PHASE_POS, 0, WHITE, NONE, 0},
    {"res/common/img_prev_page.png", 40, 40, GLYPH, 0xF100, WHITE, NONE, 0.7},
    {"res/common/img_slider_normal.png", 64, 104, CAP, 0, WHITE, NONE, 0},
    {"res/common/img_slider_small.png", 52, 84, CAP, 0, WHITE, NONE, 0},
    {"res/common/img_slider_smallest.png", 40, 64, CAP, 0, WHITE, NONE, 0},
    {"res/common/img_switch.png", 48, 48, GLYPH, 0xF205, WHITE, NONE, 0.8},
    {"res/media/img_bluetooth.png", 48, 48, GLYPH, 0xF293, WHITE, NONE, 0.75},
    {"res/media/img_coaxial.png", 48, 48, COAX, 0, WHITE, NONE, 0},
    {"res/media/img_disc_body.png", 240, 240, DISC, 0, WHITE, NONE, 0},
    {"res/media/img_disc_mask.png", 240, 240, MASK, 0, WHITE, NONE, 0},
    {"res/media/img_disc_tonearm.png", 80, 220, ARM, 0, WHITE, NONE, 0},
    {"res/media/img_optical.png", 48, 48, OPTICAL, 0, WHITE, NONE, 0},
    {"res/media/img_record_small.png", 24, 24, GLYPH, 0xF111, RED, NONE, 0.7},
    {"res/media/img_usb_music.png", 48, 48, GLYPH, 0xF001, WHITE, BADGE_USB, 0.75},
    {"res/media/img_usb_music_small.png", 28, 28, GLYPH, 0xF001, WHITE, BADGE_USB, 0.75},
    {"res/media/png_icon_leave_folder.png", 40, 40, GLYPH, 0xF148, WHITE, NONE, 0.7},
    {"res/media/png_icon_next_song.png", 40, 40, GLYPH, 0xF051, WHITE, NONE, 0.6},
    {"res/media/png_icon_pagedown.png", 40, 40, GLYPH, 0xF103, WHITE, NONE, 0.7},
    {"res/media/png_icon_pageup.png", 40, 40, GLYPH, 0xF102, WHITE, NONE, 0.7},
    {"res/media/png_icon_pause.png", 48, 48, GLYPH, 0xF04C, WHITE, NONE, 0.6},
    {"res/media/png_icon_play.png", 48, 48, GLYPH, 0xF04B, WHITE, NONE, 0.6},
    {"res/media/png_icon_prev_song.png", 40, 40, GLYPH, 0xF048, WHITE, NONE, 0.6},
    {"res/media/png_icon_refresh.png", 40, 40, GLYPH, 0xF021, WHITE, NONE, 0.7},
    {"res/media/png_icon_repeat_all.png", 40, 40, GLYPH, 0xF01E, WHITE, NONE, 0.7},
    {"res/media/png_icon_repeat_one.png", 40, 40, GLYPH, 0xF01E, WHITE, BADGE_1, 0.7},
    {"res/png_icon_back.png", 40, 40, GLYPH, 0xF104, WHITE, NONE, 0.75},
    {"res/png_pc_conn.png", 48, 48, GLYPH, 0xF108, WHITE, NONE, 0.8},
    {"res/setting/png_icon_copy.png", 40, 40, GLYPH, 0xF0C5, WHITE, NONE, 0.7},
    {"res/setting/png_icon_group.png", 48, 48, GLYPH, 0xF0C0, WHITE, NONE, 0.75},
    {"res/setting/png_icon_lang.png", 48, 48, GLYPH, 0xF1AB, WHITE, NONE, 0.75},
    {"res/setting/png_icon_lock_scene_key.png", 48, 48, GLYPH, 0xF023, WHITE, NONE, 0.7},
    {"res/setting/png_icon_mode.png", 48, 48, GLYPH, 0xF1DE, WHITE, NONE, 0.7},
    {"res/setting/png_icon_monitor.png", 48, 48, GLYPH, 0xF025, WHITE, NONE, 0.72},
    {"res/setting/png_icon_network.png", 48, 48, GLYPH, 0xF0E8, WHITE, NONE, 0.75},
    {"res/setting/png_icon_ok.png", 40, 40, GLYPH, 0xF00C, WHITE, NONE, 0.7},
    {"res/setting/png_icon_paste.png", 40, 40, GLYPH, 0xF0EA, WHITE, NONE, 0.7},
    {"res/setting/png_icon_record.png", 48, 48, GLYPH, 0xF130, WHITE, NONE, 0.72},
    {"res/setting/png_icon_setting.png", 48, 48, GLYPH, 0xF013, WHITE, NONE, 0.72},
    {"res/setting/png_icon_wifi_conn.png", 40, 40, GLYPH, 0xF1EB, WHITE, NONE, 0.8},
    {"res/setting/png_icon_wifi_disconn.png", 40, 40, GLYPH, 0xF1EB, WHITE, SLASHED, 0.8},
    {"res/logo.png", 140, 36, LOGO, 0, WHITE, NONE, 0},  // fits the tab bar beside the status box
};

// Creates every directory leading to a file: for "out/res/a.png" it makes "out" and "out/res". The
// file name has no slash after it and is left alone. Results are ignored because the directories
// usually exist already; a real failure shows up when the PNG is written.
void mkdirs(const std::string &path)
{
    // Starts at 1 so the leading slash of an absolute path does not yield an empty name.
    for (size_t i = 1; i < path.size(); i++)
        if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}

bool draw(const Image &im, const std::string &out_dir)
{
    // A new ARGB surface is fully transparent, which the painters take as their background.
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, im.w, im.h);
    cairo_t *cr = cairo_create(s);
    cairo_font_options_t *fo = cairo_font_options_create();
    // Grey smoothing avoids the coloured fringes of subpixel rendering, which would spoil icons
    // meant to be recoloured.
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    // Without hinting the outlines grow in proportion to the font size, which the scaling in
    // glyph_fit assumes.
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
    switch (im.kind) {
    case GLYPH:
        if (im.extra == BADGE_USB) {
            // The note slightly up and left, a USB trident in the corner.
            set(cr, im.color);
            // At 48 px the note gets 31.7 px of ink around (20.2, 21.1), which leaves the lower
            // right corner for the badge.
            glyph_fit(cr, icon_face, utf8_of(im.glyph).c_str(), im.w * 0.42, im.h * 0.44, im.w * 0.66);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            // Erases a circle 26 px across at that size; the badge symbol drawn into it measures
            // 20 px, so a clear border remains.
            cairo_arc(cr, im.w * 0.76, im.h * 0.74, im.w * 0.27, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            set(cr, im.color);
            glyph_fit(cr, icon_face, utf8_of(0xF287).c_str(), im.w * 0.76, im.h * 0.74, im.w * 0.42);
        } else {
            icon(cr, im.w, im.h, im.glyph, im.color, im.fill);
        }
        // The additions come after the glyph, since both erase parts of it.
        if (im.extra == SLASHED) slash(cr, im.w, im.h);
        if (im.extra == BADGE_1) badge_text(cr, im.w, im.h, "1");
        break;
    case CAP: fader_cap(cr, im.w, im.h); break;
    case PHASE_POS: phase(cr, im.w, im.h, false); break;
    case PHASE_NEG: phase(cr, im.w, im.h, true); break;
    case DISC: disc_body(cr, im.w, im.h); break;
    case MASK: disc_mask(cr, im.w, im.h); break;
    case ARM: tonearm(cr, im.w, im.h); break;
    case COAX: coaxial(cr, im.w, im.h); break;
    case OPTICAL: optical(cr, im.w, im.h); break;
    case LOGO: logo(cr, im.w, im.h); break;
    }
    // Only the context goes here; the surface has its own reference and is still needed for
    // writing.
    cairo_destroy(cr);
    std::string path = out_dir + "/" + im.path;
    mkdirs(path);
    // The result is kept in a variable so that the surface is released on success and on failure
    // alike.
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    if (!ok) fprintf(stderr, "gen_images: cannot write %s\n", path.c_str());
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace

// Returns 2 for a wrong number of arguments, 1 if the library, a font or an image fails, and 0
// when all images are written.
int main(int argc, char **argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: gen_images ICON_FONT TEXT_FONT BOLD_FONT OUT_DIR\n");
        return 2;
    }
    // Comes before the faces, because face_load opens them through this library handle.
    if (FT_Init_FreeType(&ft) != 0) return 1;
    icon_face = face_load(argv[1]);
    text_face = face_load(argv[2]);
    bold_face = face_load(argv[3]);
    // Checked only after all three attempts, so one run reports every font that cannot be opened.
    if (!icon_face || !text_face || !bold_face) return 1;
    // Stops at the first image that fails; those written before it stay on disk.
    for (const Image &im : images)
        if (!draw(im, argv[4])) return 1;
    return 0;
}
