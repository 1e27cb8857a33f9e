// Direct drawing into a draw buffer, and the same drawing through the toolkit.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "ui/ui_draw.h"
#include "tests/toolkit/tk_test_display.h"

namespace {

// A 16 x 8 draw buffer lying at (100, 50) of the display.
struct BufferFixture : public ::testing::Test {
    void SetUp() override
    {
        tk::start(1600, 1000);  // design units are pixels here
        px.assign(16 * 8, 0x0000);
        lv_area_set(&buf_area, 100, 50, 115, 57);
        clip = buf_area;
        // Only the three fields set below are filled in. The toolkit's drawing callbacks stay
        // null, so the tests on this fixture have to keep to the direct path.
        memset(&draw_ctx, 0, sizeof draw_ctx);
        draw_ctx.buf = px.data();
        draw_ctx.buf_area = &buf_area;
        // A separate copy, so a test can change the clip while the buffer's own area stays as it
        // is.
        draw_ctx.clip_area = &clip;
        // These are globals shared with the drawing code. Full opacity, no last column and direct
        // filling give each test the same start, and TearDown puts opacity and path back for tests
        // that do not use this fixture.
        ui_span_opa = 255;
        ui_span_last_x = UI_SPAN_NO_COLUMN;
        ui_direct_fill = 1;
    }
    void TearDown() override
    {
        ui_span_opa = 255;
        ui_direct_fill = 0;
        tk::stop();
    }
    // Takes display coordinates, which must lie inside the buffer as nothing checks them. For
    // example (103, 52) is index 2 * 16 + 3 = 35.
    uint16_t at(int x, int y) const { return px[(size_t)(y - 50) * 16 + (x - 100)]; }
    // Design origin (0, 0) on an object at (100, 50), so design column 3 lands at display column
    // 103. It points at the fixture's draw context, so a changed clip applies here too.
    DirectDrawCtx direct_ctx()
    {
        DirectDrawCtx c;
        c.x0 = 0;
        c.y0 = 0;
        c.obj_x = 100;
        c.obj_y = 50;
        c.draw_ctx = &draw_ctx;
        c.direct = 1;
        return c;
    }
    std::vector<uint16_t> px;
    lv_area_t buf_area, clip;
    lv_draw_ctx_t draw_ctx;
};

TEST(Blend565, KnownValues)
{
    // White over black at alpha5 16 of 32 gives 15, 31 and 15 for the three channels, which pack
    // to 0x7BEF.
    EXPECT_EQ(ui_blend565(0x0000, 0xFFFF, 128), 0x7BEF);  // alpha5 16: half of each channel
    EXPECT_EQ(ui_blend565(0x1234, 0xFFFF, 0), 0x1234);
    EXPECT_EQ(ui_blend565(0x1234, 0xABCD, 252), 0xABCD);  // alpha5 32
    // within one step of the exact mix on every channel, both directions
    const uint16_t pairs[][2] = {{0xFFFF, 0x0000}, {0xF800, 0x07FF}, {0x1904, 0x059C}, {0xE249, 0x31C8}};
    for (auto &p : pairs) {
        for (int opa = 3; opa <= 252; opa += 7) {
            uint16_t r = ui_blend565(p[0], p[1], (lv_opa_t)opa);
            // Opacity is rounded to 33 levels: 3 gives 0, 128 gives 16 and 248, the last value of
            // this loop, gives 31. The exact mix must use the same level, or the rounding of the
            // opacity would count as a blending error.
            int a5 = (opa + 4) >> 3;
            const int shifts[3] = {11, 5, 0}, masks[3] = {31, 63, 31};
            for (int ch = 0; ch < 3; ch++) {
                int bg = p[0] >> shifts[ch] & masks[ch], fg = p[1] >> shifts[ch] & masks[ch];
                int exact = bg + (fg - bg) * a5 / 32;
                EXPECT_LE(abs((r >> shifts[ch] & masks[ch]) - exact), 1) << std::hex << p[0] << " " << p[1] << " " << opa;
            }
        }
    }
}

TEST_F(BufferFixture, FillAreaOpacities)
{
    const struct {
        lv_opa_t opa;
        // Opacity 2 still draws nothing, and 252 already gives the full colour. At 128 the
        // channels 30, 61 and 31 of 0xF7BF are halved to 15, 30 and 15, which is 0x7BCF.
        uint16_t want;
    } cases[] = {{0, 0x0000}, {2, 0x0000}, {128, 0x7BCF}, {252, 0xF7BF}, {253, 0xF7BF}, {255, 0xF7BF}};
    for (const auto &c : cases) {
        std::fill(px.begin(), px.end(), 0x0000);
        // white remaps to 0xF5F7F9 = RGB565 0xF7BF on this path as on the toolkit's
        draw_fill_area(&draw_ctx, 102, 52, 105, 54, 0xFFFFFF, c.opa);
        EXPECT_EQ(at(102, 52), c.want) << (int)c.opa;
        // The area includes both of its corners, and the checks after this one look just outside
        // it on three sides.
        EXPECT_EQ(at(105, 54), c.want) << (int)c.opa;
        EXPECT_EQ(at(101, 52), 0x0000);
        EXPECT_EQ(at(106, 52), 0x0000);
        EXPECT_EQ(at(102, 55), 0x0000);
    }
}

TEST_F(BufferFixture, FillAreaStaysInsideClipAndBuffer)
{
    // The clip cuts the left and bottom while the buffer cuts the right, since the clip runs on to
    // column 200. What remains is columns 104 to 115 and rows 50 to 53.
    lv_area_set(&clip, 104, 50, 200, 53);
    draw_fill_area(&draw_ctx, 90, 40, 300, 300, 0x000000 | 0xFF0000, 255);
    for (int y = 50; y <= 57; y++)
        for (int x = 100; x <= 115; x++)
            EXPECT_EQ(at(x, y), (x >= 104 && y <= 53) ? 0xE249 : 0x0000) << x << "," << y;
    std::fill(px.begin(), px.end(), 0x0000);
    draw_fill_area(&draw_ctx, 0, 0, 10, 10, 0xFF0000, 255);  // misses the clip
    for (uint16_t p : px) EXPECT_EQ(p, 0x0000);
}

TEST_F(BufferFixture, ColumnSpanDirect)
{
    DirectDrawCtx c = direct_ctx();
    // Both ends count: design rows 2 to 6 become display rows 52 to 56. Red stays 0xF800 here,
    // while draw_fill_area turns the same colour into 0xE249.
    draw_column_span(&c, 3, 6, 2, 0xFF0000);  // either order; no remap
    for (int y = 50; y <= 57; y++) {
        EXPECT_EQ(at(103, y), (y >= 52 && y <= 56) ? 0xF800 : 0x0000) << y;
        EXPECT_EQ(at(102, y), 0x0000);
    }
    // the design origin is subtracted: origin x 2 moves the span two columns left
    std::fill(px.begin(), px.end(), 0x0000);
    c.x0 = 2;
    // Column 100 + 3 - 2 = 101. Rows 50 to 70 are asked for, but the buffer ends at 57.
    draw_column_span(&c, 3, 0, 20, 0x00FF00);
    EXPECT_EQ(at(101, 50), 0x07E0);
    EXPECT_EQ(at(101, 57), 0x07E0);  // cut at the buffer's bottom
}

TEST_F(BufferFixture, TranslucentSpanOncePerColumn)
{
    DirectDrawCtx c = direct_ctx();
    ui_span_opa = 128;
    draw_column_span(&c, 5, 0, 7, 0xFFFFFF);
    uint16_t once = at(105, 53);
    EXPECT_EQ(once, 0x7BEF);
    // A second blend over the same column would bring it closer to white, so a translucent span on
    // the column drawn last is left out.
    draw_column_span(&c, 5, 0, 7, 0xFFFFFF);  // same column: skipped
    EXPECT_EQ(at(105, 53), once);
    draw_column_span(&c, 6, 0, 7, 0xFFFFFF);
    EXPECT_EQ(at(106, 53), 0x7BEF);
    // Without this reset a new graph that starts on the column drawn last would lose its first
    // span. The repeat on column 6 now blends a second time, on top of 0x7BEF.
    ui_span_last_x = UI_SPAN_NO_COLUMN;       // the next graph
    draw_column_span(&c, 6, 0, 7, 0xFFFFFF);
    EXPECT_EQ(at(106, 53), ui_blend565(0x7BEF, 0xFFFF, 128));
    // opaque spans are never skipped
    ui_span_opa = 255;
    draw_column_span(&c, 7, 0, 7, 0x0000FF);
    // The shorter red span covers only rows 50 to 53, so row 52 turns red and row 56 keeps the
    // blue below it.
    draw_column_span(&c, 7, 0, 3, 0xFF0000);
    EXPECT_EQ(at(107, 52), 0xF800);
    EXPECT_EQ(at(107, 56), 0x001F);
}

// ---- the same drawing through a real draw event, direct and toolkit paths --

struct GraphState {
    bool force_toolkit;
    lv_opa_t span_opa;
    lv_opa_t fill_opa;
};
// The draw callback reads its settings from here, so they must be set before the refresh that
// triggers it.
GraphState graph;

// Runs during a refresh. The display renders in strips of 80 lines and the object covers rows 100
// to 179, so one render calls this for two strips, and the drawing has to join up across them.
void graph_draw_cb(lv_event_t *e)
{
    DirectDrawCtx c;
    custom_draw_begin(&c, e, 10, 20);
    if (graph.force_toolkit) c.direct = 0;
    // Fills and spans choose their path separately, so both are switched together to keep one
    // render on one path.
    ui_direct_fill = c.direct;
    draw_fill_area(c.draw_ctx, (lv_coord_t)(c.obj_x + 4), (lv_coord_t)(c.obj_y + 4), (lv_coord_t)(c.obj_x + 40),
                   (lv_coord_t)(c.obj_y + 30), 0x0000FF, graph.fill_opa);
    ui_span_opa = graph.span_opa;
    ui_span_last_x = UI_SPAN_NO_COLUMN;
    // The origin is (10, 20), so x 10 falls on the object's left edge. The remainders move the top
    // by up to 12 rows and the bottom by up to 6, so neighbouring columns end at different heights
    // and an error at either end shows up.
    for (int x = 10; x < 60; x++) draw_column_span(&c, x, 20 + x % 13, 60 - x % 7, 0x1FF8040);
    ui_span_opa = 255;
    ui_direct_fill = 0;
}

std::vector<uint16_t> render_graph(bool toolkit, lv_opa_t span_opa, lv_opa_t fill_opa)
{
    graph = {toolkit, span_opa, fill_opa};
    // Makes the background be drawn again too. Otherwise the refresh would have nothing to do, and
    // translucent colours need the same ground under them in both renders.
    lv_obj_invalidate(lv_scr_act());
    tk::refresh();
    std::vector<uint16_t> out;
    for (lv_coord_t y = 100; y < 180; y++)
        for (lv_coord_t x = 200; x < 280; x++) out.push_back(tk::px(x, y));
    return out;
}

TEST(DrawPaths, DirectAndToolkitAgree)
{
    tk::start(1600, 1000);
    lv_obj_t *scr = lv_scr_act();
    lv_obj_set_style_bg_color(scr, lv_color_hex(0x203040), 0);
    lv_obj_set_style_bg_opa(scr, LV_OPA_COVER, 0);
    lv_obj_t *g = lv_obj_create(scr);
    lv_obj_clear_flag(g, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_pos(g, 200, 100);
    lv_obj_set_size(g, 80, 80);
    lv_obj_add_event_cb(g, graph_draw_cb, LV_EVENT_DRAW_MAIN, NULL);

    // Covers full opacity, a value just below it and a half-transparent blend.
    for (lv_opa_t opa : {(lv_opa_t)255, (lv_opa_t)253, (lv_opa_t)128}) {
        std::vector<uint16_t> direct = render_graph(false, opa, opa);
        std::vector<uint16_t> toolkit = render_graph(true, opa, opa);
        ASSERT_EQ(direct.size(), toolkit.size());
        int off = 0, changed = 0;
        for (size_t i = 0; i < direct.size(); i++) {
            if (direct[i] != rgb565(0x203040)) changed++;
            // Colours are compared channel by channel, since one step in red or green is a large
            // difference in the packed word.
            int d[3] = {direct[i] >> 11, direct[i] >> 5 & 63, direct[i] & 31};
            int t[3] = {toolkit[i] >> 11, toolkit[i] >> 5 & 63, toolkit[i] & 31};
            int tol = opa == 255 ? 0 : 1;  // blending may round differently by one step
            for (int ch = 0; ch < 3; ch++)
                if (abs(d[ch] - t[ch]) > tol) off++;
        }
        EXPECT_GT(changed, 500) << (int)opa;
        EXPECT_EQ(off, 0) << "opacity " << (int)opa;
        // The frame buffer holds the last render, so the picture shows the toolkit's result, not
        // the direct one.
        if (off) tk::save_png("draw_paths_fail.png");
    }
    tk::stop();
}

}  // namespace
