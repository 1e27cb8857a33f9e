// Pan slider and percent bar mapping.
#include <gtest/gtest.h>

#include "ui/pan_map.h"

namespace {

TEST(PanMap, PointerToValue)
{
    const struct { int span, a, want; } cases[] = {
        {101, 0, 0}, {101, 50, 100},  // the middle pixel of an odd span is the centre
        {101, 49, 97}, {101, 51, 100}, {101, 101, 200}, {101, -5, 0}, {101, 130, 200},
        {100, 50, 100}, {51, 25, 100}, {199, 99, 100}, {3, 1, 100}, {0, 0, 100}, {-4, 1, 200},  // a span below 1 is one pixel: all centre,
    };
    for (const auto &c : cases) EXPECT_EQ(pan_value_at(c.a, c.span), c.want) << "span " << c.span << " a " << c.a;
}

TEST(PanMap, CentreHasOnePixelOnEveryOddSpan)
{
    for (int s = 1; s < 400; s += 2) {
        int hits = 0;
        for (int a = 0; a <= s; a++) hits += pan_value_at(a, s) == 100;
        EXPECT_GE(hits, 1) << "span " << s;
        EXPECT_EQ(pan_value_at(s / 2, s), 100) << "span " << s;
    }
}

TEST(PanMap, Encoder)
{
    const struct { int value, span, dir, want; } cases[] = {
        {200, 101, +1, -1},  // the top writes nothing
        {0, 101, -1, -1},
        {100, 101, -1, 97}, {100, 101, +1, 102}, {100, 50, +1, 104}, {100, 400, +1, 101},
        {0, 101, +1, 1}, {199, 101, +1, 200}, {100, 101, 0, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pan_encoder_next(c.value, c.span, c.dir), c.want)
            << "value " << c.value << " span " << c.span << " dir " << c.dir;
}

TEST(PanMap, Geometry)
{
    // Track 100 px at x 10, knob 7 px: centre 60.
    const struct { int value, knob_x, fill_x, fill_w; } cases[] = {
        {100, 57, 60, 0},    // centred: the fill is hidden
        {200, 107, 61, 46},  // right: from centre + 1 to the knob
        {0, 7, 14, 46},      // left: from the knob's right edge to the centre
        {102, 58, 60, 0},    // within a pixel of the centre
        {250, 107, 61, 46},  // beyond the top is the top
    };
    for (const auto &c : cases) {
        PanGeometry g = pan_geometry(10, 100, 7, c.value);
        EXPECT_EQ(g.knob_x, c.knob_x) << c.value;
        EXPECT_EQ(g.fill_x, c.fill_x) << c.value;
        EXPECT_EQ(g.fill_w, c.fill_w) << c.value;
    }
}

TEST(PercentBar, GeometryAndPointer)
{
    PercentGeometry full = percent_geometry(100, 343, 9, 150);
    EXPECT_EQ(full.shown, 100);
    EXPECT_EQ(full.fill_w, 343);
    EXPECT_EQ(full.knob_x, 100 + 343 - 9);
    PercentGeometry zero = percent_geometry(100, 343, 9, 0);
    EXPECT_EQ(zero.fill_w, 1);  // never narrower than a pixel
    EXPECT_EQ(zero.knob_x, 91);
    EXPECT_EQ(percent_geometry(100, 343, 9, 50).fill_w, 171);

    const struct { int px, want; } cases[] = {{100, 0}, {50, 0}, {271, 49}, {443, 100}, {900, 100}};
    for (const auto &c : cases) EXPECT_EQ(percent_at(c.px, 100, 343), c.want) << c.px;
    EXPECT_EQ(percent_at(110, 100, 0), 100);  // a zero-width bar does not divide by zero
}

TEST(PanMap, TouchAndDoubleTap)
{
    const struct { uint32_t gap; bool drag, off_knob; int value, want; const char *why; } cases[] = {
        {300, false, false, 40, 100, "two taps 300 ms apart centre it"},
        {399, false, false, 40, 100, "399 ms"},
        {450, false, false, 40, -1, "450 ms apart do not"},
        {300, true, false, 40, -1, "a drag between breaks the pair"},
        {300, false, true, 40, -1, "a press off the knob"},
        {300, false, false, 100, -1, "already centred: nothing to write"},
    };
    for (const auto &c : cases) {
        PanTouch t = {};
        int32_t x = c.off_knob ? 300 : 52;
        pan_touch_press(&t, 50, c.value, 48, 55);
        EXPECT_EQ(pan_touch_release(&t, c.value, 1000), -1);
        pan_touch_press(&t, x, c.value, 48, 55);
        if (c.drag) pan_touch_drag(&t, x + 3, 0, 101, c.value);
        EXPECT_EQ(pan_touch_release(&t, c.value, 1000 + c.gap), c.want) << c.why;
    }
    PanTouch t = {};
    pan_touch_press(&t, 60, 100, 48, 55);
    EXPECT_EQ(pan_touch_drag(&t, 60, 10, 101, 100), -1) << "no movement yet";
    EXPECT_FALSE(t.dragged);
    EXPECT_EQ(pan_touch_drag(&t, 61, 10, 101, 100), -1) << "a = 51 still gives the stored 100";
    EXPECT_TRUE(t.dragged);
    EXPECT_EQ(pan_touch_drag(&t, 110, 10, 101, 100), 198);
}

}  // namespace
