// Renders sample screens of the GUI toolkit into PNG files, so that anyone
// can look at what it draws.
//
//   korve-gallery [OUT_DIR]     (default: gallery-out)
//
// Each screen is drawn by the normal refresh (80-line bands, flush_cb) into
// an RGB565 frame buffer, which is then widened to 24 bits and written out.
#include "toolkit/lvgl.h"

#include <cairo.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

// Pages are built one at a time on a screen of this size, drawn at once through flush_cb into fb,
// and saved from there by write_png. fb is the only link between drawing and saving, so a page has
// to be refreshed before it is written.
constexpr lv_coord_t W = 800;
constexpr lv_coord_t H = 480;

// Holds the whole screen and is reused for each page.
std::vector<uint16_t> fb(W *H);
// One band of 80 lines, 64000 pixels, so a full redraw of 480 lines arrives in six pieces.
std::vector<lv_color_t> draw_buf(W * 80);
// Nothing advances this clock, so the toolkit's time stands still and the pictures don't depend on
// how fast the program runs.
uint32_t now_ms = 1000;

uint32_t gallery_tick() { return now_ms; }

// Copies one finished band into fb. The area's corners are inclusive and px is packed to the
// area's width, while fb rows are W apart, so each line is copied separately.
void flush_cb(lv_disp_drv_t *drv, const lv_area_t *a, lv_color_t *px)
{
    lv_coord_t w = lv_area_get_width(a);
    for (lv_coord_t y = a->y1; y <= a->y2; y++)
        memcpy(&fb[(size_t)y * W + a->x1], &px[(size_t)(y - a->y1) * w], (size_t)w * 2);
    // Tells the toolkit that the buffer is free again; the next band can't be drawn into it before
    // that.
    lv_disp_flush_ready(drv);
}

// Saves whatever fb holds, and returns false if the file can't be written.
bool write_png(const std::string &path)
{
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    uint8_t *d = cairo_image_surface_get_data(s);
    // Cairo chooses the row length in bytes, so rows are addressed by its stride and not by W * 4.
    int stride = cairo_image_surface_get_stride(s);
    for (lv_coord_t y = 0; y < H; y++)
        for (lv_coord_t x = 0; x < W; x++) {
            // The raw 16 bits go in through full and are widened to a 32-bit word with red, green
            // and blue in its lower three bytes, as RGB24 expects.
            lv_color_t c;
            c.full = fb[(size_t)y * W + x];
            ((uint32_t *)(d + (size_t)y * stride))[x] = lv_color_to32(c);
        }
    // The pixels were written past cairo, which has to be told before it reads the surface.
    cairo_surface_mark_dirty(s);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// A null parent makes the object a screen. It isn't shown until the page calls lv_scr_load, which
// each page does once its content is complete.
lv_obj_t *new_screen(uint32_t bg)
{
    lv_obj_t *scr = lv_obj_create(nullptr);
    lv_obj_set_style_bg_color(scr, lv_color_hex(bg), 0);
    lv_obj_set_style_bg_opa(scr, LV_OPA_COVER, 0);
    // Keeps content near the edges from making the screen scrollable.
    lv_obj_clear_flag(scr, LV_OBJ_FLAG_SCROLLABLE);
    return scr;
}

// The position counts from the parent, so the same helper serves for screens and for nested boxes.
// The trailing 0 in the style calls selects the main part in its default state.
lv_obj_t *box(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, uint32_t color, lv_coord_t r)
{
    lv_obj_t *o = lv_obj_create(parent);
    lv_obj_set_pos(o, x, y);
    lv_obj_set_size(o, w, h);
    lv_obj_set_style_bg_color(o, lv_color_hex(color), 0);
    lv_obj_set_style_bg_opa(o, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(o, r, 0);
    return o;
}

lv_obj_t *caption(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, const char *text)
{
    lv_obj_t *l = lv_label_create(parent);
    lv_label_set_text(l, text);
    lv_obj_set_style_text_color(l, lv_color_hex(0xB0B4BA), 0);
    lv_obj_set_pos(l, x, y);
    return l;
}

// ---- Screens ---------------------------------------------------------------

void screen_shapes()
{
    lv_obj_t *scr = new_screen(0x15171A);
    caption(scr, 20, 10, "radius 0 / 8 / 16 / circle, borders, outline, shadow, gradients, clip corner, opacity");
    // The circle radius is limited to half the shorter side, so on a 90 x 60 box it comes out as
    // 30 and gives a pill.
    const lv_coord_t radii[] = {0, 8, 16, LV_RADIUS_CIRCLE};
    for (int i = 0; i < 4; i++) {
        lv_obj_t *b = box(scr, (lv_coord_t)(20 + i * 110), 40, 90, 60, 0x3A7BD5, radii[i]);
        lv_obj_set_style_border_width(b, 3, 0);
        lv_obj_set_style_border_color(b, lv_color_hex(0xF0F0F0), 0);
    }
    lv_obj_t *o = box(scr, 470, 40, 90, 60, 0x2D3138, 10);
    // An outline lies outside the box: 4 pixels of gap and 3 of line reach 7 pixels past its edge,
    // within the 30 left before the next box.
    lv_obj_set_style_outline_width(o, 3, 0);
    lv_obj_set_style_outline_pad(o, 4, 0);
    lv_obj_set_style_outline_color(o, lv_color_hex(0xFFB300), 0);
    lv_obj_t *side = box(scr, 590, 40, 90, 60, 0x2D3138, 0);
    lv_obj_set_style_border_width(side, 4, 0);
    lv_obj_set_style_border_side(side, LV_BORDER_SIDE_TOP | LV_BORDER_SIDE_LEFT, 0);
    lv_obj_set_style_border_color(side, lv_color_hex(0x4CAF50), 0);

    lv_obj_t *panel = box(scr, 40, 140, 220, 140, 0x1E2126, 16);
    lv_obj_set_style_shadow_color(panel, lv_color_black(), 0);
    lv_obj_set_style_shadow_width(panel, 40, 0);
    lv_obj_set_style_shadow_opa(panel, 180, 0);
    caption(panel, 16, 16, "shadow 40, opa 180");
    lv_obj_t *sh2 = box(scr, 300, 150, 120, 80, 0xE0E0E0, 8);
    lv_obj_set_style_shadow_color(sh2, lv_color_hex(0x00B0FF), 0);
    lv_obj_set_style_shadow_width(sh2, 20, 0);
    // The offset moves only the shadow, so it shows mainly to the right and below.
    lv_obj_set_style_shadow_ofs_x(sh2, 8, 0);
    lv_obj_set_style_shadow_ofs_y(sh2, 8, 0);

    lv_obj_t *g = box(scr, 460, 140, 60, 200, 0xFF1744, 30);
    lv_obj_set_style_bg_grad_color(g, lv_color_hex(0x2979FF), 0);
    lv_obj_set_style_bg_grad_dir(g, LV_GRAD_DIR_VER, 0);
    lv_obj_t *g2 = box(scr, 540, 140, 60, 200, 0x00E676, 6);
    lv_obj_set_style_bg_grad_color(g2, lv_color_hex(0x101010), 0);
    lv_obj_set_style_bg_grad_dir(g2, LV_GRAD_DIR_VER, 0);
    lv_obj_set_style_bg_main_stop(g2, 100, 0);
    lv_obj_set_style_bg_grad_stop(g2, 160, 0);
    lv_obj_t *g3 = box(scr, 620, 140, 150, 50, 0xFFEA00, 25);
    lv_obj_set_style_bg_grad_color(g3, lv_color_hex(0xD500F9), 0);
    lv_obj_set_style_bg_grad_dir(g3, LV_GRAD_DIR_HOR, 0);

    // Clip corner: a rounded parent hides the corners of its children.
    lv_obj_t *cc = box(scr, 620, 220, 150, 120, 0x263238, 30);
    lv_obj_set_style_clip_corner(cc, true, 0);
    lv_obj_set_style_border_width(cc, 2, 0);
    lv_obj_set_style_border_color(cc, lv_color_hex(0xFFFFFF), 0);
    // Draws the border after the children. The two bars are as wide as the box and would otherwise
    // paint over part of it.
    lv_obj_set_style_border_post(cc, true, 0);
    box(cc, 0, 0, 150, 40, 0xFF9100, 0);
    box(cc, 0, 80, 150, 40, 0x00B8D4, 0);

    for (int i = 0; i < 5; i++) {
        lv_obj_t *t = box(scr, (lv_coord_t)(40 + i * 70), 320, 60, 60, 0xFFFFFF, 12);
        // Gives 255, 205, 155, 105 and 55 from left to right, applied to the whole object and not
        // only to its background.
        lv_obj_set_style_opa(t, (lv_opa_t)(255 - i * 50), 0);
    }
    lv_obj_t *dim = box(scr, 20, 400, 760, 60, 0x0B0C0E, 0);
    lv_obj_set_style_bg_opa(dim, 200, 0);
    caption(dim, 10, 20, "a blocker at opacity 200 over the screen");
    // Created after the dimmed panel and therefore drawn over it, so the pill keeps its full
    // colour.
    lv_obj_t *pill = box(scr, 400, 415, 120, 30, 0x7C4DFF, LV_RADIUS_CIRCLE);
    (void)pill;
    lv_scr_load(scr);
}

void screen_text()
{
    lv_obj_t *scr = new_screen(0xFAFAFA);
    const lv_font_t *fonts[] = {&lv_font_builtin_14, &lv_font_builtin_16, &lv_font_builtin_20, &lv_font_builtin_24,
                                &lv_font_builtin_36};
    lv_coord_t y = 10;
    // Rows are stacked by each font's own line height plus 6 pixels, so a taller font doesn't run
    // into the next row.
    for (const lv_font_t *f : fonts) {
        lv_obj_t *l = lv_label_create(scr);
        // The number printed is the font's line_height, which need not equal the size in its name.
        lv_label_set_text_fmt(l, "%d px: Channel 12 Ê ∞ -6.0 dB " LV_SYMBOL_OK LV_SYMBOL_CLOSE LV_SYMBOL_SETTINGS
                                 LV_SYMBOL_LEFT LV_SYMBOL_RIGHT LV_SYMBOL_EDIT,
                              f->line_height);
        lv_obj_set_style_text_font(l, f, 0);
        lv_obj_set_pos(l, 10, y);
        y = (lv_coord_t)(y + f->line_height + 6);
    }
    const char *long_txt = "A long caption that does not fit into its box at all";
    struct Mode {
        lv_label_long_mode_t mode;
        const char *name;
    } modes[] = {{LV_LABEL_LONG_WRAP, "WRAP"}, {LV_LABEL_LONG_DOT, "DOT"}, {LV_LABEL_LONG_CLIP, "CLIP"}};
    for (int i = 0; i < 3; i++) {
        lv_coord_t x = (lv_coord_t)(10 + i * 260);
        caption(scr, x, 220, modes[i].name);
        // The frame is a sibling behind the label with the same position and size, so it shows
        // where the label's box ends.
        lv_obj_t *frame = box(scr, x, 240, 200, 48, 0xE3F2FD, 0);
        lv_obj_set_style_border_width(frame, 1, 0);
        lv_obj_set_style_border_color(frame, lv_color_hex(0x90CAF9), 0);
        lv_obj_t *l = lv_label_create(scr);
        lv_label_set_long_mode(l, modes[i].mode);
        // A label normally grows with its text and would then never overflow; the fixed size is
        // what makes the three modes differ.
        lv_obj_set_size(l, 200, 48);
        lv_obj_set_pos(l, x, 240);
        lv_obj_set_style_text_font(l, &lv_font_builtin_20, 0);
        lv_label_set_text(l, long_txt);
    }
    const lv_text_align_t aligns[] = {LV_TEXT_ALIGN_LEFT, LV_TEXT_ALIGN_CENTER, LV_TEXT_ALIGN_RIGHT};
    for (int i = 0; i < 3; i++) {
        lv_obj_t *frame = box(scr, (lv_coord_t)(10 + i * 260), 310, 240, 80, 0x263238, 8);
        lv_obj_set_style_pad_all(frame, 8, 0);
        lv_obj_t *l = lv_label_create(frame);
        // The percentage counts the parent's content area: 240 less 8 of padding on each side
        // leaves 224. The label has to be wider than its text for the alignment to show.
        lv_obj_set_width(l, LV_PCT(100));
        lv_obj_set_style_text_align(l, aligns[i], 0);
        lv_obj_set_style_text_color(l, lv_color_hex(0xFFFFFF), 0);
        lv_label_set_text(l, "EFFECT\nTYPES\naligned");
    }
    // A button: a clickable box with a centred label inheriting the text colour.
    lv_obj_t *btn = box(scr, 10, 410, 160, 50, 0x1565C0, 8);
    lv_obj_set_style_text_color(btn, lv_color_hex(0xFFFFFF), 0);
    lv_obj_set_style_text_font(btn, &lv_font_builtin_20, 0);
    lv_obj_t *bl = lv_label_create(btn);
    lv_label_set_text(bl, LV_SYMBOL_SETTINGS " SETUP");
    lv_obj_center(bl);
    lv_obj_t *wrap = lv_label_create(scr);
    // Only the width is fixed, so the height follows from the number of wrapped lines.
    lv_obj_set_width(wrap, 300);
    lv_obj_set_pos(wrap, 200, 400);
    lv_label_set_text(wrap, "Wrapped text breaks between words, and a verylongwordwithoutanyspace is broken inside.");
    lv_scr_load(scr);
}

// A 48 x 48 RGB565+alpha icon: a ring with a dot.
std::vector<uint8_t> icon_px;
// Points into icon_px. Both live at this level because image objects keep the descriptor's address
// and read the pixels when they are drawn.
lv_img_dsc_t icon;

// Fills the pixels first and the descriptor last, as data points at the finished vector; resizing
// the vector later would leave that pointer stale.
void make_icon()
{
    const int n = 48;
    icon_px.assign((size_t)n * n * 3, 0);
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            // The half pixel measures from pixel centres, which keeps the icon symmetric about its
            // middle at 24.
            double dx = x + 0.5 - n / 2.0, dy = y + 0.5 - n / 2.0, d = sqrt(dx * dx + dy * dy);
            // The ring is strongest at distance 18 and fades to nothing at 15 and 21. The dot is
            // full up to 5.5 and gone at 6.5, a soft edge one pixel wide. At distance 19 the ring
            // gives 2/3, so an alpha of 170.
            double ring = 1.0 - fabs(d - 18) / 3.0, dot = 6.5 - d;
            double a = fmax(fmin(ring, 1.0), fmin(dot, 1.0));
            a = fmax(0.0, fmin(1.0, a));
            lv_color_t c = lv_color_make((uint8_t)(80 + x * 3), (uint8_t)(200 - y * 2), 220);
            uint8_t *p = &icon_px[((size_t)y * n + x) * 3];
            // Three bytes per pixel: the low and high half of the RGB565 colour, then alpha.
            p[0] = (uint8_t)(c.full & 0xFF);
            p[1] = (uint8_t)(c.full >> 8);
            p[2] = (uint8_t)(a * 255 + 0.5);
        }
    memset(&icon, 0, sizeof(icon));
    icon.header.cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
    icon.header.w = n;
    icon.header.h = n;
    icon.data = icon_px.data();
    icon.data_size = (uint32_t)icon_px.size();
}

void screen_images()
{
    make_icon();
    lv_obj_t *scr = new_screen(0x202428);
    caption(scr, 20, 10, "image: plain, recoloured white / amber, zoom 192 / 384, rotated 30 deg, opacity 128");
    // Zoom 256 is full size, so 192 is 75% and 384 is 150%. Angles are in tenths of a degree, so
    // 300 turns the icon by 30. A recolour opacity of 0 leaves the image's own colours.
    struct Variant {
        uint32_t recolor;
        lv_opa_t ropa;
        uint16_t zoom;
        int16_t angle;
        lv_opa_t opa;
    } v[] = {{0, 0, 256, 0, 255},     {0xFFFFFF, 255, 256, 0, 255}, {0xFFB300, 200, 256, 0, 255},
             {0, 0, 192, 0, 255},     {0, 0, 384, 0, 255},          {0, 0, 256, 300, 255},
             {0xFFFFFF, 255, 256, 0, 128}};
    for (int i = 0; i < 7; i++) {
        // At the largest zoom the 48 pixel icon becomes 72, which still fits the cell.
        lv_obj_t *cell = box(scr, (lv_coord_t)(20 + i * 110), 50, 100, 100, 0x2D3138, 8);
        lv_obj_t *img = lv_img_create(cell);
        lv_img_set_src(img, &icon);
        lv_obj_center(img);
        lv_obj_set_style_img_recolor(img, lv_color_hex(v[i].recolor), 0);
        lv_obj_set_style_img_recolor_opa(img, v[i].ropa, 0);
        lv_obj_set_style_img_opa(img, v[i].opa, 0);
        lv_img_set_zoom(img, v[i].zoom);
        lv_img_set_angle(img, v[i].angle);
    }
    // The same through a PNG file on drive A when the decoder can read it.
    const char *png_path = "gallery-icon.png";
    {
        // Written to the current directory under the name that the images below open through drive
        // A, so the two names must stay the same. main deletes the file only after the toolkit has
        // shut down.
        cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
        cairo_t *cr = cairo_create(s);
        cairo_set_source_rgba(cr, 0.9, 0.3, 0.2, 1);
        cairo_arc(cr, 20, 20, 16, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_rectangle(cr, 10, 17, 20, 6);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(s, png_path);
        cairo_surface_destroy(s);
    }
    const uint32_t tints[] = {0, 0xFFFFFF, 0x00E5FF};
    for (int i = 0; i < 3; i++) {
        lv_obj_t *img = lv_img_create(scr);
        lv_img_set_src(img, "A:gallery-icon.png");
        lv_obj_set_pos(img, (lv_coord_t)(30 + i * 60), 180);
        // Zero stands for no tint, so black can't be used as one in this table.
        if (tints[i]) {
            lv_obj_set_style_img_recolor(img, lv_color_hex(tints[i]), 0);
            lv_obj_set_style_img_recolor_opa(img, 255, 0);
        }
    }
    caption(scr, 220, 190, "PNG from drive A, plain and recoloured");
    lv_scr_load(scr);
}

void screen_shadows()
{
    lv_obj_t *scr = new_screen(0xECEFF1);
    caption(scr, 20, 10, "shadows on a light ground: width 10 / 40 / 80, offset, spread, circle");
    // Each row gives position, size, radius, shadow width, horizontal and vertical offset, and
    // spread. The fifth, for instance, has a shadow width of 30 with a spread of 10 and no offset.
    struct S {
        lv_coord_t x, y, w, h, r, sw, ox, oy, spread;
    } v[] = {{40, 60, 160, 100, 0, 10, 0, 0, 0},  {260, 60, 160, 100, 16, 40, 0, 0, 0},
             {500, 60, 200, 120, 8, 80, 0, 0, 0},  {60, 280, 160, 100, 12, 20, 10, 10, 0},
             {300, 280, 160, 100, 0, 30, 0, 0, 10}, {560, 260, 120, 120, LV_RADIUS_CIRCLE, 40, 0, 8, 0}};
    for (const S &k : v) {
        lv_obj_t *b = box(scr, k.x, k.y, k.w, k.h, 0xFFFFFF, k.r);
        lv_obj_set_style_shadow_width(b, k.sw, 0);
        lv_obj_set_style_shadow_ofs_x(b, k.ox, 0);
        lv_obj_set_style_shadow_ofs_y(b, k.oy, 0);
        lv_obj_set_style_shadow_spread(b, k.spread, 0);
        // One opacity for all six, so the differences come from the table alone.
        lv_obj_set_style_shadow_opa(b, 180, 0);
    }
    lv_scr_load(scr);
}

// Runs again for each band that touches the object, so it must draw the same picture whatever part
// is being refreshed. Coordinates are absolute screen positions derived from the object's own
// area.
void draw_cb(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_draw_ctx_t *ctx = lv_event_get_draw_ctx(e);
    lv_area_t a;
    lv_obj_get_coords(obj, &a);
    // Direct RGB565 stripes, refused where a mask is active.
    if (!lv_draw_mask_is_any(&a)) {
        // Pixels written straight into the buffer bypass the masks, so under a rounded clipping
        // parent the stripes would spill over its corners. The drawing calls further down have no
        // such limit.
        lv_area_t clip;
        if (_lv_area_intersect(&clip, ctx->clip_area, &a)) {
            lv_coord_t stride = lv_area_get_width(ctx->buf_area);
            for (lv_coord_t y = clip.y1; y <= clip.y2; y++) {
                // Counts from the object's top and not from the clip, so the pattern of two lines
                // in eight continues evenly across bands.
                if ((y - a.y1) % 8 >= 2) continue;
                lv_color_t *row = (lv_color_t *)ctx->buf + (size_t)(y - ctx->buf_area->y1) * stride;
                for (lv_coord_t x = clip.x1; x <= clip.x2; x++) row[x - ctx->buf_area->x1] = lv_color_hex(0x37474F);
            }
        }
    }
    lv_draw_line_dsc_t ld;
    lv_draw_line_dsc_init(&ld);
    ld.color = lv_color_hex(0x00E676);
    ld.width = 3;
    // Round ends fill the notches where two segments meet at an angle.
    ld.round_start = ld.round_end = 1;
    lv_point_t pts[7];
    for (int i = 0; i < 7; i++) {
        pts[i].x = (lv_coord_t)(a.x1 + 20 + i * 50);
        // Point 1, for example, lies 50 to the right of point 0 and at 100 + 60 * sin(1.1), so 153
        // below the object's top.
        pts[i].y = (lv_coord_t)(a.y1 + 100 + (int)(60 * sin(i * 1.1)));
    }
    for (int i = 0; i < 6; i++) lv_draw_line(ctx, &ld, &pts[i], &pts[i + 1]);
    lv_draw_arc_dsc_t ad;
    lv_draw_arc_dsc_init(&ad);
    ad.width = 10;
    ad.color = lv_color_hex(0x455A64);
    lv_point_t c = {(lv_coord_t)(a.x2 - 70), (lv_coord_t)(a.y1 + 80)};
    // Angles start at the right and grow clockwise. From 135 to 45 the arc passes 360 and covers
    // 270 degrees, leaving a gap at the bottom; the arc to 300 drawn over it covers 165.
    lv_draw_arc(ctx, &ad, &c, 50, 135, 45);
    ad.color = lv_color_hex(0xFFC400);
    // The descriptor is reused, so the rounded ends are switched on only after the background arc
    // has been drawn.
    ad.rounded = 1;
    lv_draw_arc(ctx, &ad, &c, 50, 135, 300);
    lv_draw_rect_dsc_t rd;
    lv_draw_rect_dsc_init(&rd);
    rd.bg_color = lv_color_hex(0xFF4081);
    rd.bg_opa = 150;
    rd.radius = LV_RADIUS_CIRCLE;
    // Both corners are inclusive, so the dot is 41 pixels across.
    lv_area_t dot = {(lv_coord_t)(a.x1 + 300), (lv_coord_t)(a.y1 + 20), (lv_coord_t)(a.x1 + 340),
                     (lv_coord_t)(a.y1 + 60)};
    lv_draw_rect(ctx, &rd, &dot);
    lv_draw_label_dsc_t td;
    lv_draw_label_dsc_init(&td);
    td.color = lv_color_hex(0xFFFFFF);
    td.font = &lv_font_builtin_16;
    td.align = LV_TEXT_ALIGN_RIGHT;
    lv_area_t ta = {(lv_coord_t)(a.x1 + 10), (lv_coord_t)(a.y2 - 30), (lv_coord_t)(a.x2 - 10), a.y2};
    lv_draw_label(ctx, &td, &ta, "-12.5 dB  drawn in DRAW_MAIN", nullptr);
}

void screen_draw()
{
    lv_obj_t *scr = new_screen(0x101215);
    caption(scr, 20, 10, "a draw surface (DRAW_MAIN): direct stripes, lines, arcs, rect, text; the right one is clip-corner");
    lv_obj_t *surf = box(scr, 20, 40, 460, 260, 0x263238, 0);
    lv_obj_add_event_cb(surf, draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    lv_obj_t *cc = box(scr, 500, 40, 280, 260, 0x263238, 40);
    lv_obj_set_style_clip_corner(cc, true, 0);
    // The callback sits on a child because clip corner cuts the children of a rounded box. Here
    // draw_cb meets an active mask, which the left surface doesn't have.
    lv_obj_t *inner = box(cc, 0, 0, 280, 260, 0x263238, 0);
    lv_obj_add_event_cb(inner, draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    // An odd-width, odd-placed area redrawn alone.
    lv_obj_t *odd = box(scr, 21, 321, 333, 99, 0x5E35B1, 7);
    caption(odd, 9, 9, "odd width 333");
    lv_scr_load(scr);
}

}  // namespace

// The widget screens (widgets.cpp).
void gallery_screen_controls();
void gallery_screen_list();
void gallery_screen_keyboard();
void gallery_screen_special_keys();

int main(int argc, char **argv)
{
    std::string out = argc > 1 ? argv[1] : "gallery-out";
    // The result isn't checked, since the directory may exist already. If it couldn't be created,
    // writing the first page reports it. Only the last path level is created.
    mkdir(out.c_str(), 0755);
    lv_tick_set_cb(gallery_tick);
    lv_init();
    // The file driver and the PNG decoder have to be registered before the images page is built,
    // as it opens its file through drive A.
    lv_fs_stdio_init();
    lv_png_init();
    // Static because the display keeps pointers to the buffer descriptor and the driver for as
    // long as it exists.
    static lv_disp_draw_buf_t db;
    // The size is in pixels, not bytes, and the null means that there is no second buffer.
    lv_disp_draw_buf_init(&db, draw_buf.data(), nullptr, (uint32_t)draw_buf.size());
    static lv_disp_drv_t drv;
    lv_disp_drv_init(&drv);
    drv.hor_res = W;
    drv.ver_res = H;
    drv.draw_buf = &db;
    drv.flush_cb = flush_cb;
    // The driver's fields have to be complete by now, as the display is created from them.
    lv_disp_drv_register(&drv);

    // The name becomes the file name, and build has to leave its new screen loaded.
    struct Page {
        const char *name;
        void (*build)();
    } pages[] = {{"shapes", screen_shapes}, {"text", screen_text}, {"images", screen_images}, {"draw", screen_draw},
                {"shadows", screen_shadows}, {"controls", gallery_screen_controls},
                {"list", gallery_screen_list}, {"keyboard", gallery_screen_keyboard},
                {"keyboard-special", gallery_screen_special_keys}};
    int failures = 0;
    for (const Page &p : pages) {
        lv_obj_t *old = lv_scr_act();
        p.build();
        // The old screen is deleted only after the new one is active. The comparison protects the
        // current screen in case a page loads none.
        if (old && old != lv_scr_act()) lv_obj_del(old);
        // Draws immediately instead of waiting for the refresh timer, which wouldn't come due
        // while the clock stands still.
        lv_refr_now(nullptr);
        std::string path = out + "/" + p.name + ".png";
        if (write_png(path)) printf("%s\n", path.c_str());
        else {
            fprintf(stderr, "korve-gallery: cannot write %s\n", path.c_str());
            // A page that can't be written is counted and the others are still produced; the exit
            // code reports it at the end.
            failures++;
        }
    }
    lv_deinit();
    remove("gallery-icon.png");
    return failures ? 1 : 0;
}
