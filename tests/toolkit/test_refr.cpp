// Rendering into memory: reference renders of the shapes that break
// (rounded borders, clip corner, gradient stops), label long modes,
// recoloured images, the draw order inside draw events, and the refresh's
// invalidation (partial redraws, invalidation off, odd widths, resolution
// change).
#include "tk_test_display.h"

#include <math.h>
#include <stdio.h>

#include <functional>
#include <string>

using tk::Fixture;
using tk::px;
using tk::rgb;

namespace {

// Creates an opaque box filled with one colour, square unless a radius is given. The position
// counts from the parent, which owns the box and deletes it with itself.
lv_obj_t *box(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, uint32_t color,
              lv_coord_t radius = 0)
{
    lv_obj_t *o = lv_obj_create(parent);
    lv_obj_set_pos(o, x, y);
    lv_obj_set_size(o, w, h);
    lv_obj_set_style_bg_color(o, lv_color_hex(color), 0);
    lv_obj_set_style_bg_opa(o, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(o, radius, 0);
    return o;
}

// Gives every uncovered pixel the exact value 0, which the comparisons and the pixel counts rely
// on.
void black_screen()
{
    lv_obj_set_style_bg_color(lv_scr_act(), lv_color_black(), 0);
    lv_obj_set_style_bg_opa(lv_scr_act(), LV_OPA_COVER, 0);
}

// Compares the frame buffer over area with expect(x, y): no pixel may be
// off by more than hard, and at most soft_share of them by more than soft
// (anti-aliased edges differ a little between rasterisers).
void expect_render(const lv_area_t &area, const std::function<uint16_t(lv_coord_t, lv_coord_t)> &expect, int hard,
                   int soft, double soft_share, const char *what)
{
    // n counts the pixels as the inner loop advances. With a 92 x 62 area and a share of 0.03, 171
    // of the 5704 pixels may exceed soft.
    int over_soft = 0, n = 0, worst = 0;
    lv_coord_t wx = 0, wy = 0;
    for (lv_coord_t y = area.y1; y <= area.y2; y++)
        for (lv_coord_t x = area.x1; x <= area.x2; x++, n++) {
            int d = tk::color_diff(px(x, y), expect(x, y));
            if (d > soft) over_soft++;
            if (d > worst) {
                worst = d;
                wx = x;
                wy = y;
            }
        }
    EXPECT_LE(worst, hard) << what << ": worst pixel at " << wx << "," << wy;
    EXPECT_LE(over_soft, (int)(n * soft_share)) << what;
    // Saves the picture after any failed check of the running test, including one made before this
    // call.
    if (::testing::Test::HasFailure()) tk::save_png(std::string("/tmp/korve_") + what + ".png");
}

// What fill_main_cb saw. The calls add up and mask_seen stays set once true, so tests assign a new
// DrawLog before the refresh they measure; buf_area is that of the last call.
struct DrawLog {
    int main_calls = 0;
    bool mask_seen = false;
    lv_area_t buf_area{};
};
// Global because the callbacks are registered without user data.
DrawLog g_draw;

void fill_main_cb(lv_event_t *e)
{
    // Direct RGB565 writes over the whole clip area.
    lv_draw_ctx_t *ctx = lv_event_get_draw_ctx(e);
    // An object that spans several bands is drawn once in each, so this counts bands as well as
    // refreshes.
    g_draw.main_calls++;
    g_draw.buf_area = *ctx->buf_area;
    lv_area_t a;
    lv_obj_get_coords(lv_event_get_target(e), &a);
    g_draw.mask_seen = g_draw.mask_seen || lv_draw_mask_is_any(&a);
    lv_area_t c;
    // Limits the writes to the part of the object that this pass may touch; outside it they could
    // leave the buffer.
    if (!_lv_area_intersect(&c, ctx->clip_area, &a)) return;
    // The buffer holds buf_area alone, so its width is the row length and its corner is subtracted
    // from screen coordinates. In a 200-wide band starting at 0,80, pixel 5,85 is at index 5 * 200
    // + 5 = 1005.
    lv_coord_t stride = lv_area_get_width(ctx->buf_area);
    for (lv_coord_t y = c.y1; y <= c.y2; y++)
        for (lv_coord_t x = c.x1; x <= c.x2; x++)
            ((lv_color_t *)ctx->buf)[(y - ctx->buf_area->y1) * stride + (x - ctx->buf_area->x1)] =
                lv_color_hex(0x00FF00);
}

// Draws a blue 10 x 10 square, 10 pixels in from the object's corner. Area ends are inclusive,
// hence the 19.
void post_rect_cb(lv_event_t *e)
{
    lv_draw_ctx_t *ctx = lv_event_get_draw_ctx(e);
    lv_area_t a;
    lv_obj_get_coords(lv_event_get_target(e), &a);
    lv_area_t r = {(lv_coord_t)(a.x1 + 10), (lv_coord_t)(a.y1 + 10), (lv_coord_t)(a.x1 + 19),
                   (lv_coord_t)(a.y1 + 19)};
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    d.bg_color = lv_color_hex(0x0000FF);
    lv_draw_rect(ctx, &d, &r);
}

// Asks for 7 more pixels on every side, which turns a 30 x 20 object into a 44 x 34 redraw.
void ext_size_cb(lv_event_t *e) { lv_event_set_ext_draw_size(e, 7); }

// Counts exact matches with both corners included, so 0 to 199 is 200 columns.
uint32_t count_color(lv_coord_t x1, lv_coord_t y1, lv_coord_t x2, lv_coord_t y2, uint16_t c)
{
    uint32_t n = 0;
    for (lv_coord_t y = y1; y <= y2; y++)
        for (lv_coord_t x = x1; x <= x2; x++)
            if (px(x, y) == c) n++;
    return n;
}

// Draws one arc, one line and one label through the draw context, with positions fixed on the
// screen. DrawPrimitivesInsideADrawEvent probes pixels at these places, so the numbers must change
// together.
void primitives_cb(lv_event_t *e)
{
    lv_draw_ctx_t *ctx = lv_event_get_draw_ctx(e);
    lv_draw_arc_dsc_t ad;
    lv_draw_arc_dsc_init(&ad);
    ad.color = lv_color_hex(0xFF0000);
    ad.width = 6;
    lv_point_t c = {50, 50};
    // Angles run clockwise from the right, so 180 to 360 passes over the top. The width goes
    // inwards from the radius, which puts the ring between 34 and 40 pixels from the centre.
    lv_draw_arc(ctx, &ad, &c, 40, 180, 360);  // the upper half
    lv_draw_line_dsc_t ld;
    lv_draw_line_dsc_init(&ld);
    ld.color = lv_color_hex(0x00FF00);
    // Centred on y = 20, so rows 19 to 21 are covered.
    ld.width = 3;
    lv_point_t p1 = {120, 20}, p2 = {180, 20};
    lv_draw_line(ctx, &ld, &p1, &p2);
    lv_draw_label_dsc_t td;
    lv_draw_label_dsc_init(&td);
    td.color = lv_color_white();
    lv_area_t ta = {120, 60, 199, 62};  // clipped to three rows
    lv_draw_label(ctx, &td, &ta, "MMMM", nullptr);
}

}  // namespace

// Adds nothing to Fixture but its own suite name. The tests work on a 200 x 120 screen unless they
// start another.
class RefrTest : public Fixture {};

TEST_F(RefrTest, RoundedBorderMatchesReference)
{
    black_screen();
    lv_obj_t *o = box(lv_scr_act(), 20, 20, 81, 51, 0x2060C0, 14);
    lv_obj_set_style_border_width(o, 3, 0);
    lv_obj_set_style_border_color(o, lv_color_hex(0xFFFFFF), 0);
    tk::refresh();
    uint16_t bg = rgb(0x2060C0), bc = rgb(0xFFFFFF), sc = rgb(0);
    lv_area_t area = {15, 15, 106, 76};
    // Reaches a few pixels beyond the box, so that anything drawn outside it is noticed too.
    expect_render(
        area,
        [&](lv_coord_t x, lv_coord_t y) {
            // The reference is built from the back: border colour over the screen by the outer
            // shape's coverage, then the fill over that by the inner one. The inner shape is inset
            // by the border width of 3, so its radius is 14 - 3 = 11.
            double outer = tk::coverage(x, y, [](double u, double v) { return tk::in_rrect(u, v, 20, 20, 101, 71, 14); });
            double inner = tk::coverage(x, y, [](double u, double v) { return tk::in_rrect(u, v, 23, 23, 98, 68, 11); });
            uint16_t c = tk::mix(bc, sc, outer);
            return tk::mix(bg, c, inner);
        },
        110, 40, 0.03, "rounded_border");
    EXPECT_EQ(px(60, 45), bg);
    EXPECT_EQ(px(60, 21), bc);
    EXPECT_EQ(px(21, 21), sc);  // outside the rounded corner
}

TEST_F(RefrTest, ClipCornerHidesTheChildrensCornersAndReportsAMask)
{
    black_screen();
    lv_obj_t *p = box(lv_scr_act(), 30, 20, 100, 80, 0x303030, 24);
    lv_obj_set_style_clip_corner(p, true, 0);
    // A square child that fills the parent; without the clip it would paint over the rounded
    // corners.
    lv_obj_t *c = box(p, 0, 0, 100, 80, 0xFF0000);
    lv_obj_add_event_cb(c, fill_main_cb, LV_EVENT_DRAW_MAIN, nullptr);  // direct writes, masked too
    g_draw = DrawLog();
    tk::refresh();
    EXPECT_TRUE(g_draw.mask_seen);
    uint16_t green = rgb(0x00FF00), sc = rgb(0);
    lv_area_t area = {30, 20, 129, 99};
    expect_render(
        area,
        [&](lv_coord_t x, lv_coord_t y) {
            return tk::mix(green, sc,
                           tk::coverage(x, y, [](double u, double v) { return tk::in_rrect(u, v, 30, 20, 130, 100, 24); }));
        },
        110, 40, 0.03, "clip_corner");

    // Without the parent's clip corner no mask is reported.
    lv_obj_set_style_clip_corner(p, false, 0);
    // Cleared because mask_seen would otherwise still be true from the first refresh.
    g_draw = DrawLog();
    tk::refresh();
    EXPECT_FALSE(g_draw.mask_seen);
    // This pixel lies in the corner that was cut away before, and the child now reaches it.
    EXPECT_EQ(px(31, 21), green);
}

TEST_F(RefrTest, GradientStopsMatchReference)
{
    black_screen();
    lv_obj_t *o = box(lv_scr_act(), 10, 10, 20, 100, 0xFF0000);
    lv_obj_set_style_bg_grad_color(o, lv_color_hex(0x0000FF), 0);
    lv_obj_set_style_bg_grad_dir(o, LV_GRAD_DIR_VER, 0);
    lv_obj_set_style_bg_main_stop(o, 64, 0);
    lv_obj_set_style_bg_grad_stop(o, 192, 0);
    tk::refresh();
    lv_area_t area = {10, 10, 29, 109};
    expect_render(
        area,
        [](lv_coord_t, lv_coord_t y) {
            // t runs from 0 at the main stop to 1 at the grad stop, taken at the pixel's centre.
            // Over 100 rows the ramp lasts from about 25.1 to 75.3, so row 60 gives (50.5 - 25.1)
            // / 50.2, roughly 0.51.
            double t = (y - 10 + 0.5 - 100 * 64 / 255.0) / (100 * 128 / 255.0);
            // Before the first stop and after the second the colour stays constant.
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            return tk::mix(rgb(0x0000FF), rgb(0xFF0000), t);
        },
        24, 12, 0.05, "gradient");
    // Both rows lie outside the ramp, so their colours must be exact.
    EXPECT_EQ(px(15, 12), rgb(0xFF0000));
    EXPECT_EQ(px(15, 105), rgb(0x0000FF));
}

TEST_F(RefrTest, OpacityBlendsIntoRgb565)
{
    black_screen();
    lv_obj_t *a = box(lv_scr_act(), 0, 0, 40, 40, 0xFFFFFF);
    lv_obj_set_style_bg_opa(a, 128, 0);
    lv_obj_t *b = box(lv_scr_act(), 50, 0, 40, 40, 0xFFFFFF, 8);
    lv_obj_set_style_opa(b, 128, 0);  // whole-object opacity, over cairo and plain fills alike
    lv_obj_t *hidden = box(lv_scr_act(), 100, 0, 40, 40, 0xFFFFFF);
    lv_obj_add_flag(hidden, LV_OBJ_FLAG_HIDDEN);
    tk::refresh();
    // White at 128 of 255 over black is about 0x80 per channel; the tolerance leaves room for
    // RGB565's coarse steps.
    EXPECT_LE(tk::color_diff(px(20, 20), rgb(0x808080)), 8);
    EXPECT_LE(tk::color_diff(px(70, 20), rgb(0x808080)), 8);
    // Row 2 is among the top 8 rows, where the corners curve. Opacity applied twice there would
    // give about 0x40 instead of 0x80.
    EXPECT_LE(tk::color_diff(px(70, 2), px(70, 20)), 8);  // rounded top rows match the middle
    EXPECT_EQ(px(120, 20), rgb(0));
}

TEST_F(RefrTest, LabelLongModes)
{
    const char *txt = "one two three four five six seven eight nine ten";
    const lv_font_t *f = &lv_font_builtin_14;
    lv_coord_t lh = f->line_height;

    // WRAP with content height: as many lines as the text needs.
    lv_obj_t *wrap = lv_label_create(lv_scr_act());
    lv_obj_set_width(wrap, 80);
    lv_label_set_text(wrap, txt);
    lv_point_t sz;
    // Measures the text apart from the label, with the same font and width, to get the height that
    // the label should have chosen.
    lv_txt_get_size(&sz, txt, f, 0, 0, 80, LV_TEXT_FLAG_NONE);
    EXPECT_GT(sz.y, lh * 2);
    EXPECT_EQ(lv_obj_get_height(wrap), sz.y);
    EXPECT_LE(sz.x, 80);

    // DOT with a fixed height: the last visible line ends in "...".
    lv_obj_t *dot = lv_label_create(lv_scr_act());
    lv_obj_set_size(dot, 80, (lv_coord_t)(lh * 2));
    lv_label_set_long_mode(dot, LV_LABEL_LONG_DOT);
    lv_label_set_text(dot, txt);
    // The label returns its shortened text, so the dots can be checked without drawing.
    std::string shown = lv_label_get_text(dot);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    lv_point_t dsz;
    // The dots must fit as well: the shortened text, wrapped again, may not need a third line.
    lv_txt_get_size(&dsz, shown.c_str(), f, 0, 0, 80, LV_TEXT_FLAG_NONE);
    EXPECT_LE(dsz.y, lh * 2);
    // A text that fits must come back whole, with no dots left over from the one before.
    lv_label_set_text(dot, "short");
    EXPECT_STREQ(lv_label_get_text(dot), "short");
    lv_label_set_text(dot, txt);  // and the dots come back for a long one
    EXPECT_EQ(std::string(lv_label_get_text(dot)).substr(strlen(lv_label_get_text(dot)) - 3), "...");

    // CLIP: nothing is drawn outside the label's area.
    black_screen();
    // The other labels would add lit pixels and spoil the counts below.
    lv_obj_del(wrap);
    lv_obj_del(dot);
    lv_obj_t *clip = lv_label_create(lv_scr_act());
    lv_obj_set_style_text_color(clip, lv_color_white(), 0);
    lv_label_set_long_mode(clip, LV_LABEL_LONG_CLIP);
    lv_obj_set_pos(clip, 10, 10);
    lv_obj_set_size(clip, 60, lh);
    lv_label_set_text(clip, txt);
    tk::refresh();
    // All pixels less the black ones are the drawn ones.
    EXPECT_GT(200u * 120 - count_color(0, 0, 199, 119, rgb(0)), 20u);  // something drawn
    // Every row below the label and, in the next check, every column from 70 on must be wholly
    // black. The label spans columns 10 to 69, which leaves 130 to its right.
    EXPECT_EQ(count_color(0, (lv_coord_t)(10 + lh), 199, 119, rgb(0)), 200u * (120 - 10 - lh));
    EXPECT_EQ(count_color(70, 0, 199, 119, rgb(0)), 130u * 120);
}

TEST_F(RefrTest, LabelAlignmentAndUtf8)
{
    black_screen();
    lv_obj_t *l = lv_label_create(lv_scr_act());
    // As wide as the screen, so right alignment ends at column 199.
    lv_obj_set_width(l, 200);
    lv_obj_set_style_text_color(l, lv_color_white(), 0);
    lv_obj_set_style_text_align(l, LV_TEXT_ALIGN_RIGHT, 0);
    lv_label_set_text(l, "Ê ∞");
    tk::refresh();
    // Right aligned: the text ends at the right edge, the left half is empty.
    EXPECT_EQ(count_color(0, 0, 150, 30, rgb(0)), 151u * 31);
    // The last 30 columns hold 930 pixels; fewer than that in black means some text is there.
    EXPECT_LT(count_color(170, 0, 199, 30, rgb(0)), 30u * 31);
    lv_point_t s;
    lv_txt_get_size(&s, "Ê ∞", &lv_font_builtin_14, 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    // Counts characters, not bytes: the string takes 6 bytes in UTF-8 but has 3 characters.
    EXPECT_EQ(_lv_txt_get_encoded_length("Ê ∞"), 3u);
    EXPECT_GT(s.x, 10);
}

TEST_F(RefrTest, RecolouredImageAndZoom)
{
    black_screen();
    // 8 x 8 true colour with alpha: red, left half opaque, right half at 50 %.
    static uint8_t data[8 * 8 * 3];
    uint16_t red = rgb(0xFF0000);
    for (int i = 0; i < 64; i++) {
        data[i * 3] = (uint8_t)(red & 0xFF);
        data[i * 3 + 1] = (uint8_t)(red >> 8);
        // i % 8 is the column, so columns 0 to 3 are opaque and 4 to 7 half transparent.
        data[i * 3 + 2] = (i % 8) < 4 ? 255 : 128;
    }
    static lv_img_dsc_t dsc;
    dsc.header.cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
    dsc.header.w = 8;
    dsc.header.h = 8;
    dsc.data = data;
    dsc.data_size = sizeof(data);

    lv_obj_t *plain = lv_img_create(lv_scr_act());
    lv_img_set_src(plain, &dsc);
    lv_obj_set_pos(plain, 10, 10);
    lv_obj_t *white = lv_img_create(lv_scr_act());
    lv_img_set_src(white, &dsc);
    lv_obj_set_pos(white, 30, 10);
    lv_obj_set_style_img_recolor(white, lv_color_white(), 0);
    // Full recolouring replaces the colour but keeps the alpha, so the right half shows as grey
    // over black, not white.
    lv_obj_set_style_img_recolor_opa(white, LV_OPA_COVER, 0);
    lv_obj_t *half = lv_img_create(lv_scr_act());
    lv_img_set_src(half, &dsc);
    lv_obj_set_pos(half, 50, 10);
    lv_obj_set_style_img_recolor(half, lv_color_hex(0x0000FF), 0);
    // Half recolouring mixes red and blue about equally, hence the 0x800080 expected below.
    lv_obj_set_style_img_recolor_opa(half, 128, 0);
    lv_obj_t *zoom = lv_img_create(lv_scr_act());
    lv_img_set_src(zoom, &dsc);
    lv_obj_set_pos(zoom, 100, 40);
    // 256 is the natural size, so 512 doubles it.
    lv_img_set_zoom(zoom, 512);
    tk::refresh();
    EXPECT_EQ(lv_obj_get_width(plain), 8);
    EXPECT_EQ(px(11, 11), red);
    EXPECT_LE(tk::color_diff(px(17, 11), rgb(0x800000)), 8);
    EXPECT_EQ(px(31, 11), rgb(0xFFFFFF));
    EXPECT_LE(tk::color_diff(px(37, 11), rgb(0x808080)), 8);
    EXPECT_LE(tk::color_diff(px(51, 11), rgb(0x800080)), 10);
    // Zoom 2 about the centre (4, 4): covers 96..111 x 36..51.
    EXPECT_EQ(px(97, 37), red);
    EXPECT_EQ(px(94, 44), rgb(0));
    EXPECT_LE(tk::color_diff(px(110, 50), rgb(0x800000)), 12);
    EXPECT_EQ(px(113, 44), rgb(0));
}

TEST_F(RefrTest, RecolouredPngFromDriveA)
{
    black_screen();
    // Drive A and the PNG decoder must both exist before the image source is set, since the path
    // needs the one and the content the other.
    lv_fs_stdio_init();
    lv_png_init();
    // An opaque green 6 x 6 PNG written next to the test.
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 6, 6);
    cairo_t *cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(s, "refr_test_icon.png"), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
    lv_obj_t *img = lv_img_create(lv_scr_act());
    lv_img_set_src(img, "A:refr_test_icon.png");
    lv_obj_set_pos(img, 20, 20);
    lv_obj_set_style_img_recolor(img, lv_color_white(), 0);
    lv_obj_set_style_img_recolor_opa(img, LV_OPA_COVER, 0);
    tk::refresh();
    // Removed only after the refresh, as drawing may still have to read the file.
    remove("refr_test_icon.png");
    EXPECT_EQ(lv_obj_get_width(img), 6);
    EXPECT_EQ(px(22, 22), rgb(0xFFFFFF));
    // The 6 x 6 image ends at column and row 25, so this pixel must be untouched.
    EXPECT_EQ(px(27, 27), rgb(0));
}

TEST_F(RefrTest, DrawOrderBackgroundUserChildrenPost)
{
    black_screen();
    lv_obj_t *o = box(lv_scr_act(), 0, 0, 100, 120, 0xFF00FF);
    lv_obj_add_event_cb(o, fill_main_cb, LV_EVENT_DRAW_MAIN, nullptr);
    lv_obj_add_event_cb(o, post_rect_cb, LV_EVENT_DRAW_POST, nullptr);
    // The child covers 5 to 34 and the square of post_rect_cb 10 to 19. So 7,7 shows the child
    // alone, while 15,15 lies under every layer.
    box(o, 5, 5, 30, 30, 0xFF0000);
    g_draw = DrawLog();
    tk::refresh();
    EXPECT_EQ(px(50, 60), rgb(0x00FF00));   // user DRAW_MAIN over the background
    EXPECT_EQ(px(7, 7), rgb(0xFF0000));     // the child over DRAW_MAIN
    EXPECT_EQ(px(15, 15), rgb(0x0000FF));   // DRAW_POST over the child
    EXPECT_EQ(g_draw.main_calls, 2);        // 120 lines: two bands of at most 80
    EXPECT_LE(lv_area_get_height(&g_draw.buf_area), 80);
}

TEST_F(RefrTest, OnlyTheChangedAreaIsRedrawn)
{
    lv_obj_t *a = box(lv_scr_act(), 10, 10, 30, 20, 0x112233);
    box(lv_scr_act(), 100, 50, 30, 20, 0x445566);
    tk::refresh();
    // flushed_px covers the latest refresh alone: the first one draws the whole screen and the
    // next, with nothing changed, draws none.
    EXPECT_EQ(tk::screen().flushed_px, 200u * 120);
    tk::refresh();
    EXPECT_EQ(tk::screen().flushed_px, 0u);

    lv_obj_set_style_bg_color(a, lv_color_hex(0x778899), 0);
    tk::refresh();
    EXPECT_EQ(tk::screen().flushed_px, 30u * 20);
    EXPECT_EQ(px(20, 20), rgb(0x778899));

    // Extra draw size from a callback widens what is redrawn.
    lv_obj_add_event_cb(a, ext_size_cb, LV_EVENT_REFR_EXT_DRAW_SIZE, nullptr);
    // Adding the callback does not run it; this call makes the object ask for its extra size
    // again.
    lv_obj_refresh_ext_draw_size(a);
    // Takes up whatever the new size itself invalidated, so that the next count comes from
    // lv_obj_invalidate alone.
    tk::refresh();
    lv_obj_invalidate(a);
    tk::refresh();
    EXPECT_EQ(tk::screen().flushed_px, (30u + 14) * (20 + 14));

    // A moved object redraws its old and new place.
    lv_obj_set_x(a, 60);
    tk::refresh();
    // Compared with a bare spot of the screen, as this test does not set the background colour.
    EXPECT_EQ(px(20, 20), px(5, 5));
    EXPECT_EQ(px(70, 20), rgb(0x778899));

    // Invalidation off: changes are not drawn, until it is on again.
    lv_disp_enable_invalidation(nullptr, false);
    lv_obj_set_style_bg_color(a, lv_color_hex(0xFF0000), 0);
    tk::refresh();
    EXPECT_EQ(tk::screen().flushed_px, 0u);
    lv_disp_enable_invalidation(nullptr, true);
    // The change made while invalidation was off left nothing to redraw, so the screen has to be
    // invalidated by hand.
    lv_obj_invalidate(lv_scr_act());
    tk::refresh();
    EXPECT_EQ(px(70, 20), rgb(0xFF0000));
}

// A resized plain box redraws only the strip it gained or lost; anything
// whose pixels depend on its size (corners, gradient, children, its own
// drawing) redraws whole. Either way the picture equals a full redraw.
TEST_F(RefrTest, AResizedFlatBoxRedrawsOnlyWhatItGainedOrLost)
{
    enum Kind { FLAT, ROUNDED, GRADIENT, WITH_CHILD, DRAWS_ITSELF };
    struct Case {
        const char *what;
        Kind kind;
        lv_coord_t w, h;
        // "wider and shorter" goes from 30 x 40 to 33 x 38: two lost rows across 33 columns and
        // three gained columns over 40 rows. The strips share a 3 x 2 corner that counts in both,
        // so 66 + 120 = 186.
        uint64_t px;  // redrawn pixels; 0: the whole box at least
    } cases[] = {
        {"one row taller", FLAT, 30, 41, 30 * 1},
        {"five rows shorter", FLAT, 30, 35, 30 * 5},
        {"wider and shorter", FLAT, 33, 38, 33 * 2 + 3 * 40},
        {"narrower", FLAT, 26, 40, 4 * 40},
        {"rounded", ROUNDED, 30, 41, 0},
        {"gradient", GRADIENT, 30, 41, 0},
        {"with a child", WITH_CHILD, 30, 41, 0},
        {"draws itself", DRAWS_ITSELF, 30, 41, 0},
    };
    black_screen();
    // A gradient beneath, inside a clip-corner parent, as a level meter has.
    lv_obj_t *parent = box(lv_scr_act(), 20, 10, 60, 100, 0x203040, 12);
    lv_obj_set_style_clip_corner(parent, true, 0);
    lv_obj_t *under = box(parent, 0, 0, 60, 100, 0xFF4000);
    lv_obj_set_style_bg_grad_color(under, lv_color_hex(0x00C060), 0);
    lv_obj_set_style_bg_grad_dir(under, LV_GRAD_DIR_VER, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lv_obj_t *b = box(parent, 0, 0, 30, 40, 0x101010, c.kind == ROUNDED ? 6 : 0);
        if (c.kind == GRADIENT) {
            lv_obj_set_style_bg_grad_color(b, lv_color_hex(0xE0E0E0), 0);
            lv_obj_set_style_bg_grad_dir(b, LV_GRAD_DIR_VER, 0);
        }
        if (c.kind == WITH_CHILD) box(b, 0, 30, 10, 10, 0xFFFFFF);
        if (c.kind == DRAWS_ITSELF) lv_obj_add_event_cb(b, fill_main_cb, LV_EVENT_DRAW_MAIN, nullptr);
        // Settles the new box, and the removal of the previous case's box, so that the next
        // refresh measures the resize alone.
        tk::refresh();
        lv_obj_set_size(b, c.w, c.h);
        tk::refresh();
        if (c.px) EXPECT_EQ(tk::screen().flushed_px, c.px);
        else EXPECT_GE(tk::screen().flushed_px, 30u * 40);
        // Copied because the full redraw below writes to the same frame buffer.
        std::vector<uint16_t> partial = tk::screen().fb;
        lv_obj_invalidate(lv_scr_act());
        tk::refresh();
        EXPECT_TRUE(partial == tk::screen().fb);
        lv_obj_del(b);
    }
}

TEST_F(RefrTest, ManySmallChangesAreMergedOrBecomeOneFullRedraw)
{
    lv_obj_t *objs[300];
    // 20 boxes a row, 10 pixels apart, in 15 rows 8 apart. The last one starts at 190,112, which
    // is why 191,113 is checked below.
    for (int i = 0; i < 300; i++) objs[i] = box(lv_scr_act(), (lv_coord_t)(i % 20 * 10), (lv_coord_t)(i / 20 * 8), 4, 4, 0x101010);
    tk::refresh();
    for (int i = 0; i < 300; i++) lv_obj_set_style_bg_color(objs[i], lv_color_hex(0xFFFFFF), 0);
    tk::refresh();
    // However the 300 areas are merged, they may not cost more than one whole screen.
    EXPECT_LE(tk::screen().flushed_px, 200u * 120);
    EXPECT_EQ(px(1, 1), rgb(0xFFFFFF));
    EXPECT_EQ(px(191, 113), rgb(0xFFFFFF));
}

TEST_F(RefrTest, OddWidthsAndResolutionChange)
{
    // The display is started again at an odd width, which replaces the fixture's screen; objects
    // are created only after that.
    tk::stop();
    tk::start(201, 50);
    black_screen();
    lv_obj_t *o = box(lv_scr_act(), 3, 3, 195, 44, 0x00FF00, 6);
    tk::refresh();
    EXPECT_EQ(px(100, 25), rgb(0x00FF00));
    EXPECT_EQ(px(200, 25), rgb(0));
    EXPECT_EQ(px(1, 49), rgb(0));
    // An odd-width area at an odd place.
    lv_obj_t *c = box(o, 10, 10, 33, 21, 0xFF0000);
    tk::refresh();
    // The area must not be rounded up to even sides.
    EXPECT_EQ(tk::screen().flushed_px, 33u * 21);
    EXPECT_EQ(px(3 + 10, 3 + 10), rgb(0xFF0000));
    // The child covers 13 to 45 across and 13 to 33 down, so column 46 is the first beyond it and
    // 45,33 its last pixel.
    EXPECT_EQ(px(3 + 43, 3 + 10), rgb(0x00FF00));
    EXPECT_EQ(px(3 + 42, 3 + 30), rgb(0xFF0000));
    (void)c;

    // The window shrinks: screens follow and everything is redrawn.
    lv_obj_t *full = box(lv_scr_act(), 0, 0, 10, 10, 0x0000FF);
    // A width relative to the screen, which must be worked out again when the resolution changes.
    lv_obj_set_width(full, LV_PCT(100));
    tk::refresh();
    tk::Screen &s = tk::screen();
    s.drv.hor_res = 160;
    s.drv.ver_res = 40;
    // The new size in the driver takes effect through this call.
    lv_disp_drv_update(s.disp, &s.drv);
    tk::refresh();
    EXPECT_EQ(lv_disp_get_hor_res(nullptr), 160);
    EXPECT_EQ(lv_obj_get_width(lv_scr_act()), 160);
    EXPECT_EQ(lv_obj_get_width(full), 160);
    EXPECT_EQ(s.flushed_px, 160u * 40);
}

TEST_F(RefrTest, DrawPrimitivesInsideADrawEvent)
{
    black_screen();
    lv_obj_add_event_cb(lv_scr_act(), primitives_cb, LV_EVENT_DRAW_MAIN, nullptr);
    tk::refresh();
    uint16_t red = rgb(0xFF0000), black = rgb(0);
    // 38 pixels from the centre, within the ring of 34 to 40.
    EXPECT_EQ(px(50, 12), red);       // top of the arc, inside its 6-px width
    EXPECT_EQ(px(12, 49), red);       // left end region
    EXPECT_EQ(px(50, 88), black);     // the lower half is not drawn
    EXPECT_EQ(px(50, 50), black);     // nor the centre
    EXPECT_EQ(px(150, 20), rgb(0x00FF00));
    EXPECT_EQ(px(150, 23), black);
    EXPECT_GT(60u * 3 - count_color(120, 60, 199, 62, black), 10u);
    // Rows 63 to 80 are 18 rows of 80 columns.
    EXPECT_EQ(count_color(120, 63, 199, 80, black), 80u * 18);  // clipped below
}
