/*
 * Checks the rules that choose a canvas size, the delay before a resize is applied, and the
 * copying of pixel areas into the frame. The size and delay functions work on plain values and are
 * driven by tables or single calls; only the copy test allocates a canvas, which it frees at the
 * end.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Canvas, SizeFromEnvironment)
{
    // Both limits are inclusive: width 320 to 4096, height 240 to 4096. A size outside them is
    // refused, not clamped, and the outputs stay 0.
    struct Case {
        const char *text;
        bool used;
        int w, h;
    } cases[] = {
        {"319x600", false, 0, 0},   {"800x4097", false, 0, 0}, {"320x239", false, 0, 0},
        {"4097x800", false, 0, 0},  {"320x240", true, 320, 240}, {"4096x4096", true, 4096, 4096},
        {"1280x800", true, 1280, 800}, {"1280", false, 0, 0},  {"", false, 0, 0},
        {nullptr, false, 0, 0},     {"axb", false, 0, 0},
    };
    for (const Case &c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(canvas_size_from_env(c.text, &w, &h), c.used) << (c.text ? c.text : "(none)");
        EXPECT_EQ(w, c.w) << (c.text ? c.text : "(none)");
        EXPECT_EQ(h, c.h) << (c.text ? c.text : "(none)");
    }
}

TEST(Canvas, SizeForClient)
{
    // A wide client gets width 1600, a tall one 900, and the height follows the client's shape:
    // 1000 x 1200 gives 900 * 1200 / 1000 = 1080. Here the height is clamped to 240..4096: 40 x
    // 1600 would give 36000.
    struct Case {
        int cw, ch;
        bool ok;
        int w, h;
    } cases[] = {
        {1280, 800, true, 1600, 1000},
        {1000, 1200, true, 900, 1080},
        {1920, 1080, true, 1600, 900},
        {1000, 1000, true, 1600, 1600},  // square counts as wide
        {40, 1600, true, 900, 4096},     // tall sliver: height capped
        {4000, 100, true, 1600, 240},    // flat strip: height raised
        {0, 800, false, 0, 0},
        {800, 0, false, 0, 0},
    };
    for (const Case &c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(canvas_size_for_client(c.cw, c.ch, &w, &h), c.ok) << c.cw << "x" << c.ch;
        EXPECT_EQ(w, c.w) << c.cw << "x" << c.ch;
        EXPECT_EQ(h, c.h) << c.cw << "x" << c.ch;
    }
}

TEST(Canvas, ResizeSettlesFor150ms)
{
    EXPECT_FALSE(canvas_resize_due(true, 1000, 1149));
    EXPECT_TRUE(canvas_resize_due(true, 1000, 1150));
    EXPECT_FALSE(canvas_resize_due(false, 1000, 5000));
    // Across the 32-bit wrap of the clock.
    EXPECT_FALSE(canvas_resize_due(true, 0xFFFFFFF0u, 100));
    // The clock wraps 16 ms after 0xFFFFFFF0, so 150 means 166 ms have passed, while 100 above
    // means only 116.
    EXPECT_TRUE(canvas_resize_due(true, 0xFFFFFFF0u, 150));
}

TEST(Canvas, AreaCopyWritesExactlyTheArea)
{
    Canvas c;
    ASSERT_EQ(canvas_alloc(&c, 5, 4), 0);
    std::vector<uint16_t> px = {1, 2, 3, 4, 5, 6};  // a 3 x 2 area
    canvas_copy_area(&c, 1, 1, 3, 2, px.data());
    const uint16_t expect[4][5] = {{0, 0, 0, 0, 0}, {0, 1, 2, 3, 0}, {0, 4, 5, 6, 0}, {0, 0, 0, 0, 0}};
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 5; x++) EXPECT_EQ(c.frame[y * 5 + x], expect[y][x]) << x << "," << y;
    // An area hanging over the edge is clipped, not written past the buffer.
    std::vector<uint16_t> big(4 * 3, 9);
    // The arguments are inclusive corners: (3,2) to (6,4) is 4 x 3 pixels, of which columns 3-4
    // and rows 2-3 lie on the canvas.
    canvas_copy_area(&c, 3, 2, 6, 4, big.data());
    EXPECT_EQ(c.frame[2 * 5 + 4], 9);
    EXPECT_EQ(c.frame[3 * 5 + 3], 9);
    // Just left of the area: still the 5 from the first copy.
    EXPECT_EQ(c.frame[2 * 5 + 2], 5);
    canvas_free(&c);
}

}  // namespace
