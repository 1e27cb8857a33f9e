// Fader mapping on fixture tracks: pointer rows, encoder steps, the write
// rule, the press rule and the double tap.
#include <gtest/gtest.h>

#include "ui/fader_map.h"

namespace {

// Checks the fader arithmetic with plain structs, so no display or clock is needed. A FaderTrack,
// set up from a kind and a body height, turns rows into values, values into positions and encoder
// steps into the next value. A FaderInput adds the pointer state on top: a press decides whether
// the cap is held, drags ask the track for a value, and a release looks for a double tap.
// Functions that return a value use -1 for nothing to write. The scale marks are checked by count
// and by single rows.
FaderTrack track(int kind, int h)
{
    FaderTrack t;
    fader_track_init(&t, kind, h);
    return t;
}

TEST(FaderMap, KindGeometry)
{
    // The length is the body height less a fixed amount per kind: 400 - 353 = 47 for kind 1 and
    // 400 - 331 = 69 for kind 6. Kinds outside the known range, such as -1 and 42, share the
    // geometry of kinds 0 and 9.
    const struct { int kind, h, top, length; } cases[] = {
        {0, 300, 14, 271}, {1, 400, 20, 353}, {2, 400, 31, 328}, {3, 400, 33, 331}, {4, 400, 22, 353},
        {5, 400, 33, 331}, {6, 400, 33, 331}, {7, 400, 22, 355}, {8, 400, 22, 355}, {9, 300, 14, 271},
        {42, 300, 14, 271}, {-1, 300, 14, 271},
    };
    for (const auto &c : cases) {
        FaderTrack t = track(c.kind, c.h);
        EXPECT_EQ(t.top, c.top) << c.kind;
        EXPECT_EQ(t.length, c.length) << c.kind;
    }
}

TEST(FaderMap, DragRows)
{
    const uint16_t pre = 0x8000;
    // d counts rows down from the track top. Row 71 of 353 is position 0.799, or 47.9 of 60 steps,
    // and rounds to step 48, value 1200. Row 2 is step 59.66, so rounding gives 60 and truncating
    // gives 59. want is an int because a stored value may use all 16 bits and -1 must stay
    // distinct from it.
    const struct { int kind, h; bool truncate; int d; uint16_t current; int want; const char *why; } cases[] = {
        {1, 400, false, 0, 0, 1300, "kind 1 top of the track is +10 dB"},
        {1, 400, false, -30, 0, 1300, "above the track"},
        {1, 400, false, 71, 0, 1200, "step 48"},
        {1, 400, false, 353, 900, 0, "bottom"},
        {1, 400, false, 500, 900, 0, "below the body"},
        {1, 400, false, 2, 0, 1300, "nearest step 60"},
        {1, 400, true, 2, 0, 1290, "truncate rounds down to step 59"},
        {1, 400, true, 0, 0, 1300, "truncate top"},
        {4, 400, false, 0, pre | 500, pre | 1200, "kind 4 tops at 0 dB and keeps PRE"},
        {4, 400, false, -20, pre | 500, pre | 1200, "kind 4 above the track"},
        {4, 400, false, 353, 0xC000 | 700, 0xC000, "kind 4 bottom keeps both high bits"},
        {5, 400, false, 0, 0x4000, 0x4000 | 1200, "kind 5 keeps bit 14"},
        {6, 400, false, 0, 0, 1300, "kind 6 continuous top"},
        {6, 400, false, 66, 0, 1200, "kind 6 at 0.8"},
        {6, 400, false, 331, 0, 0, "kind 6 bottom"},
        {1, 48, false, 0, 500, -1, "track 1 px: no mapping"},
        {1, 47, false, 0, 500, -1, "track 0 px: no mapping"},
        {1, 20, true, 0, 500, -1, "negative track"},
    };
    for (const auto &c : cases) {
        FaderTrack t = track(c.kind, c.h);
        t.truncate = c.truncate;
        EXPECT_EQ(fader_track_row_value(&t, c.d, c.current), c.want) << c.why;
    }
}

TEST(FaderMap, SixtyStepsPerTrack)
{
    // Every detent of a kind-1 fader is reachable by some row, and the
    // values fall monotonically down the track.
    FaderTrack t = track(1, 400);
    // prev starts above any 16-bit value, so the first row already counts as a new one.
    int seen = 0, prev = 99999;
    for (int d = 0; d <= t.length; d++) {
        int v = fader_track_row_value(&t, d, 0);
        ASSERT_LE(v, prev);
        if (v != prev) seen++;
        prev = v;
    }
    // 60 steps have 61 end points, 0 to 60, and 353 rows give each step nearly six rows to be hit
    // on.
    EXPECT_EQ(seen, 61);
}

TEST(FaderMap, WriteRule)
{
    // last is the value of the previous drag, with -1 for none. Kind 0 compares against it: 500
    // after 500 is not written although the parameter holds 700. Kind 1 looks at current instead,
    // so the same numbers do write. first together with grab_req lets an equal value through.
    const struct { int kind, value, current, last; bool first, grab_req, want; const char *why; } cases[] = {
        {0, 500, 700, 500, false, false, false, "kind 0 does not rewrite its last value"},
        {0, 500, 500, 700, false, false, true, "kind 0 writes a new value even if stored"},
        {1, 500, 700, 500, false, false, true, "kind 1 compares with the parameter"},
        {1, 500, 500, -1, true, false, false, "equal value, no cap grab rule"},
        {3, 500, 500, -1, true, true, true, "cap grab rule rewrites once after a press"},
        {3, 500, 500, 500, false, true, false, "and only on the first drag"},
        {1, -1, 500, -1, true, true, false, "no mapping writes nothing"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fader_drag_writes(c.kind, c.value, (uint16_t)c.current, c.last, c.first, c.grab_req), c.want)
            << c.why;
}

float pct_to_pos(uint16_t v) { return (float)v / 100.0f; }
// Negative positions are cut to 0 before the unsigned cast, but there is no upper limit, so a
// position of 1.01 gives 101. The unclamped case below depends on that.
uint16_t pct_to_value(float x) { return (uint16_t)(x < 0 ? 0 : (int)(x * 100.0f + 0.5f)); }

TEST(FaderMap, EncoderSteps)
{
    const uint16_t pre = 0x8000;
    // Kind 1 moves by detents: 1200 sits at 0.8 * 60 = 48, so one step up is detent 49, value
    // 1207. Kind 6 moves by pixel rows and changes far less, 1200 to 1201. With the custom law one
    // row is worth only 100 / 353 = 0.28, so 101 first appears two rows above the track top.
    const struct { int kind; bool custom, unclamped; uint16_t v; int dir, want; const char *why; } cases[] = {
        {1, false, false, 1200, +1, 1207, "next detent (49), not the next table point"},
        {1, false, false, 1200, -1, 1194, "detent 47"},
        {1, false, false, 1300, +1, -1, "top"},
        {1, false, false, 0, -1, -1, "bottom"},
        {1, false, false, 1250, +5, 1260, "magnitude ignored: detent 56"},
        {4, false, false, pre | 1194, +1, pre | 1200, "kind 4 keeps PRE"},
        {4, false, false, pre | 1200, +1, -1, "kind 4 stops at 0 dB"},
        {4, false, false, pre | 1200, -1, pre | 1194, "kind 4 down"},
        {6, false, false, 1200, +1, 1201, "kind 6: the next pixel row"},
        {6, false, false, 1200, -1, 1198, "kind 6 down"},
        {6, false, false, 1300, +1, -1, "kind 6 top"},
        {1, true, false, 100, +1, -1, "clamped custom law stops at the track top"},
        {1, true, true, 100, +1, 101, "unclamped custom law scans past the track"},
        {1, true, false, 50, -1, 49, "custom law down"},
    };
    for (const auto &c : cases) {
        FaderTrack t = track(c.kind, 400);
        // Both directions of the law are replaced together; a step reads the position with one and
        // the new value with the other.
        if (c.custom) {
            t.to_pos = pct_to_pos;
            t.to_value = pct_to_value;
            t.unclamped = c.unclamped;
        }
        EXPECT_EQ(fader_track_step(&t, c.v, c.dir), c.want) << c.why;
    }
    // Kind 6 loses 69 px of its height, so 70 leaves a single pixel and no usable mapping.
    FaderTrack shortt = track(6, 70);
    EXPECT_EQ(fader_track_step(&shortt, 500, +1), -1) << "track of 1 px";
}

TEST(FaderMap, CapCentre)
{
    FaderTrack k1 = track(1, 400), k6 = track(6, 400);
    EXPECT_EQ(fader_track_centre(&k1, 1.0f), 20);
    EXPECT_EQ(fader_track_centre(&k1, 0.0f), 373);
    EXPECT_EQ(fader_track_centre(&k1, 0.5f), 197);  // 176.5 + 0.5 rounds up
    EXPECT_EQ(fader_track_centre(&k6, 0.5f), 198);  // 165.5 truncates
    EXPECT_NEAR(fader_track_value_to_pos(&k1, 1200), 0.8f, 1e-6f);
    FaderTrack k4 = track(4, 400);
    // The high bit is masked off before the lookup, and 1200 is position 1.0 on kind 4 while kind
    // 1 puts it at 0.8.
    EXPECT_EQ(fader_track_value_to_pos(&k4, 0x8000 | 1200), 1.0f);
    EXPECT_EQ(fader_track_value_to_pos(&k4, 0x8000), 0.0f);
}

TEST(FaderMap, PressRule)
{
    // The area includes its last row, 166, so row 170 is 4 px below the cap. near tests the
    // columns as well, which is why the far-right press on a cap row can grab without being near.
    const lv_area_t cap = {10, 100, 57, 166};
    const struct { int kind; bool req; int16_t x, y; bool grab, near; const char *why; } cases[] = {
        {3, false, 30, 120, true, true, "on the cap"},
        {3, false, 200, 120, true, false, "cap rows, far right: rows alone decide"},
        {3, true, 200, 120, false, false, "cap grab required checks the columns"},
        {3, false, 30, 170, false, true, "4 px below the cap: near, no grab"},
        {3, false, 30, 171, false, false, "5 px below"},
        {9, false, 30, 300, true, false, "kinds above 8 grab anywhere"},
        {9, true, 30, 300, false, false, "unless the cap must be grabbed"},
    };
    for (const auto &c : cases) {
        bool grab = false, near = false;
        fader_press_test(c.kind, c.req, &cap, lv_point_t{c.x, c.y}, &grab, &near);
        EXPECT_EQ(grab, c.grab) << c.why;
        EXPECT_EQ(near, c.near) << c.why;
    }
}

TEST(FaderMap, DoubleTap)
{
    const struct { uint32_t gap; bool second_is_tap, want; } cases[] = {
        {300, true, true}, {399, true, true}, {400, true, false}, {100, false, false},
    };
    for (const auto &c : cases) {
        // 0 stands for no earlier tap; the first release only stores its time, 5000, and the
        // second is measured against it.
        uint32_t last = 0;
        EXPECT_FALSE(double_tap_release(&last, true, 5000, FADER_DOUBLE_TAP_MS));
        EXPECT_EQ(double_tap_release(&last, c.second_is_tap, 5000 + c.gap, FADER_DOUBLE_TAP_MS), c.want)
            << "gap " << c.gap;
    }
    // A third tap right after a reset starts a new pair.
    uint32_t last = 0;
    double_tap_release(&last, true, 1000, 399);
    EXPECT_TRUE(double_tap_release(&last, true, 1100, 399));
    EXPECT_FALSE(double_tap_release(&last, true, 1200, 399));
    EXPECT_EQ(fader_reset_value(1, 700), 1200);
    EXPECT_EQ(fader_reset_value(4, 0x8000 | 700), 0x8000 | 1200);
    // 0xC123 keeps its two top bits, 0xC000, and only the level below them is replaced by 1200.
    EXPECT_EQ(fader_reset_value(5, 0xC123), 0xC000 | 1200);
}

TEST(FaderMap, ScaleMarks)
{
    FaderMark m[FADER_MAX_MARKS];
    // Kind 1, 60 x 400: w2 28, track 20..373; ticks at 20 and 35, labels
    // in a box from -10 (38 px reach left of the track) 26 wide.
    int n = fader_scale_marks(1, 60, 400, 0, 14, m);
    // Ten points with two ticks and a label each; the marks come in threes, so m[0] and m[1] are
    // the ticks of the first point and m[2] is its label.
    EXPECT_EQ(n, 30);
    EXPECT_EQ(m[0].x, 20);
    EXPECT_EQ(m[0].w, 5);
    EXPECT_EQ(m[0].y, 373) << "-inf at the track bottom";
    EXPECT_EQ(m[1].x, 35);
    EXPECT_EQ(m[2].x, -10);
    EXPECT_EQ(m[2].w, 26);
    EXPECT_EQ(m[2].y, 365);
    EXPECT_STREQ(m[2].text, "-\xE2\x88\x9E");
    // Index 27 opens the tenth triple, the full-scale point, and the sum comes out at the track
    // top, 20.
    EXPECT_EQ(m[27].y, 20 + 353 - 353 * 1000 / 1000);

    // Kind 3 prints no "0"; kind 5 and 6 have ticks only; a tick side
    // leaves one column and no labels.
    EXPECT_EQ(fader_scale_marks(3, 74, 472, 0, 14, m), 29);
    EXPECT_EQ(fader_scale_marks(5, 74, 472, 0, 14, m), 16);
    EXPECT_EQ(fader_scale_marks(6, 74, 472, 0, 14, m), 20);
    EXPECT_EQ(fader_scale_marks(1, 60, 400, 1, 14, m), 10);
    EXPECT_EQ(m[0].x, 35);
    EXPECT_EQ(fader_scale_marks(1, 60, 400, 2, 14, m), 10);
    EXPECT_EQ(m[0].x, 17);

    // Kind 4 stops at 0 dB: its "0" row is the track top + 1.
    n = fader_scale_marks(4, 60, 400, 0, 12, m);
    EXPECT_EQ(n, 8 * 2 + 7);
    EXPECT_EQ(m[n - 2].y, 22 + 1);
    // 354.6 + 1.3 = 355.9 is cut to 355, which puts the lowest tick at 377, 2 px below the track's
    // end at 375.
    EXPECT_EQ(m[0].y, 22 + (int)(48.0f * 354.6f / 48.0f + 1.3f));

    // Wide kind 8 prints "0" with the larger font.
    EXPECT_EQ(fader_scale_font(8, 100), 3);
    EXPECT_EQ(fader_scale_font(8, 99), 0);
    EXPECT_EQ(fader_scale_marks(8, 120, 400, 0, 19, m), 30);
    EXPECT_EQ(fader_scale_marks(8, 80, 400, 0, 12, m), 29);

    FaderTrack t = track(1, 400);
    // This is screen row 91, or row 71 of the track, the same row that DragRows maps to 1200.
    // Points run from 0 to 9, so 10 has no row.
    EXPECT_EQ(fader_law_point_row(&t, 7), 20 + 353 - 282);
    EXPECT_EQ(fader_law_point_row(&t, 10), -1);
}

// A kind-3 fader 74 x 472 at body top 100 with its cap at 0 dB.
struct PressFixture {
    FaderTrack t;
    FaderInput in;
    lv_area_t cap;
    PressFixture(int kind)
    {
        fader_track_init(&t, kind, 472);
        fader_input_init(&in);
        // The track must be set up before this line reads it. Adding the body top of 100 gives a
        // screen row, the coordinates in which presses and drags arrive.
        int32_t centre = 100 + fader_track_centre(&t, fader_track_value_to_pos(&t, 1200));
        cap = {10, (int16_t)(centre - 32), 57, (int16_t)(centre + 34)};
    }
};

TEST(FaderMap, PressBelowTheCapHoldsNothing)
{
    PressFixture f(3);
    fader_input_press(&f.in, 3, &f.cap, true, lv_point_t{30, (int16_t)(f.cap.y2 + 40)});
    EXPECT_EQ(fader_input_drag(&f.in, &f.t, lv_point_t{30, 200}, 100, 1200), -1);
    EXPECT_EQ(fader_input_drag(&f.in, &f.t, lv_point_t{30, 120}, 100, 1200), -1) << "not until a press on the cap";
    fader_input_press(&f.in, 3, &f.cap, true, lv_point_t{30, (int16_t)(f.cap.y1 + 5)});
    // Row 133 is body top 100 plus track top 33, so the pointer's own row sets the value; the
    // distance moved since the press plays no part.
    EXPECT_EQ(fader_input_drag(&f.in, &f.t, lv_point_t{30, 133}, 100, 1200), 1300);

    PressFixture any(9);
    fader_input_press(&any.in, 9, &any.cap, true, lv_point_t{30, 500});
    EXPECT_EQ(fader_input_drag(&any.in, &any.t, lv_point_t{30, 114}, 100, 0), 1300) << "kind 9 grabs anywhere";
}

TEST(FaderMap, CapGrabRequiredRewritesOnce)
{
    PressFixture f(3);
    f.in.cap_grab_required = true;
    lv_point_t on_cap = {30, (int16_t)(f.cap.y1 + 10)};
    fader_input_press(&f.in, 3, &f.cap, true, on_cap);
    int32_t v = fader_input_drag(&f.in, &f.t, on_cap, 100, 1200);
    EXPECT_GE(v, 0) << "first drag writes even an equal value";
    // The same point with its value now stored writes nothing, so the rewrite after a press does
    // not repeat.
    EXPECT_EQ(fader_input_drag(&f.in, &f.t, on_cap, 100, (uint16_t)v), -1);
}

TEST(FaderMap, DoubleTapOnTheCap)
{
    const struct { uint32_t gap; int move; bool off_cap, custom; int want; const char *why; } cases[] = {
        {399, 0, false, false, 1200, "399 ms"},
        {400, 0, false, false, -1, "400 ms"},
        {200, 7, false, false, -1, "a drag of 7 px is no tap"},
        {200, 6, false, false, 1200, "6 px is still a tap"},
        {200, 0, true, false, -1, "a press away from the cap"},
        {200, 0, false, true, -1, "a fader with a custom law"},
    };
    for (const auto &c : cases) {
        PressFixture f(1);
        if (c.custom) {
            f.t.to_value = pct_to_value;
            f.t.to_pos = pct_to_pos;
        }
        // 20 px below the cap is past the 4 px margin, while 10 px below its first row is well
        // inside it.
        lv_point_t p = {30, (int16_t)(c.off_cap ? f.cap.y2 + 20 : f.cap.y1 + 10)};
        fader_input_press(&f.in, 1, &f.cap, true, p);
        EXPECT_EQ(fader_input_release(&f.in, &f.t, 700, 10000), -1);
        fader_input_press(&f.in, 1, &f.cap, true, p);
        // The drag result is ignored; the call only lets the input see how far the pointer went
        // from the press, which decides whether this is still a tap.
        fader_input_drag(&f.in, &f.t, lv_point_t{p.x, (int16_t)(p.y + c.move)}, 100, 700);
        EXPECT_EQ(fader_input_release(&f.in, &f.t, 700, 10000 + c.gap), c.want) << c.why;
    }
}

}  // namespace
