// The level law, the stepped law and the small custom laws.
#include <gtest/gtest.h>

#include "ui/value_law.h"

namespace {

TEST(StepLaw, ValueAtStep)
{
    // Steps 0 to 7 are 100 apart, then six steps span 700 to 800: step 8 is 716.7, rounded to 717.
    // Steps below 0 and above 60 are held at 0 and 1300.
    const struct { int step, value; } cases[] = {
        {-3, 0}, {0, 0}, {1, 100}, {7, 700}, {8, 717}, {12, 783}, {13, 800},
        {47, 1194}, {48, 1200}, {59, 1290}, {60, 1300}, {61, 1300}, {200, 1300},
    };
    for (const auto &c : cases) EXPECT_EQ(step_law_value(c.step), c.value) << "step " << c.step;
}

TEST(StepLaw, NextDetent)
{
    // The answer is the value of the nearest detent strictly beyond v in the given direction, so
    // 50, which lies between detents, gives 0 or 100. -1 means no move, and also answers direction
    // 0 and a negative detent count.
    const struct { int v, dir, n, want; } cases[] = {
        {1200, +1, 60, 1207},  // detent 49, not the next table point
        {1200, -1, 60, 1194},
        {1300, +1, 60, -1},    // nothing above the top
        {0, -1, 60, -1},       // nothing below silence
        {50, -1, 60, 0},
        {50, +1, 60, 100},
        {1200, +1, 48, -1},    // a 48-detent fader stops at 0 dB
        {1199, +1, 48, 1200},
        {500, 0, 60, -1},
        {500, +1, -1, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(step_law_next(c.v, c.dir, c.n), c.want) << c.v << " dir " << c.dir << " n " << c.n;
}

// Detent values do not depend on the count, but positions do: 1200 is step 48, which is 1.0 on a
// 48-detent fader and 0.8 on one with 60. The tolerance is half a detent, so a result cannot pass
// for its neighbour.
TEST(StepLaw, InverseMeetsEveryDetent)
{
    // The position of each detent's value is its step over the detent count.
    for (int n : {48, 60})
        for (int s = 0; s <= n; s++)
            EXPECT_NEAR(step_law_value_to_pos((uint16_t)step_law_value(s), n), (float)s / n, 0.5f / n)
                << "n " << n << " step " << s;
    // 1300 is above the top of a 48-detent fader and is held at the end.
    EXPECT_EQ(step_law_value_to_pos(1300, 48), 1.0f);
}

TEST(FaderLaw, PositionToValue)
{
    // Positions resolve to thousandths, so 0.0005 still gives 0 and 0.001 gives 5. The 1e30 row
    // needs the clamp before the conversion to an integer, since converting a float that is out of
    // range is undefined in C++.
    const struct { float x; int v; } cases[] = {
        {-1.0f, 0}, {0.0f, 0}, {0.0005f, 0}, {0.001f, 5}, {0.8f, 1200},
        {0.9f, 1243}, {1.0f, 1300}, {1.5f, 1300}, {1e30f, 1300},
    };
    for (const auto &c : cases) EXPECT_EQ(fader_law_pos_to_value(c.x), c.v) << "x " << c.x;
}

TEST(FaderLaw, ValueToPosition)
{
    // The law is piecewise: 700 to 800 takes 99 thousandths of travel, 1100 to 1200 takes 267, so
    // the fader is finer near 1200. Values above 1300 are held at 1.0.
    const struct { int v; float x; } cases[] = {
        {0, 0.0f}, {700, 0.119f}, {800, 0.218f}, {1100, 0.533f}, {1200, 0.8f},
        {1225, 0.858f}, {1300, 1.0f}, {1301, 1.0f}, {65535, 1.0f},
    };
    for (const auto &c : cases) EXPECT_NEAR(fader_law_value_to_pos((uint16_t)c.v), c.x, 1e-5f) << "v " << c.v;
}

TEST(FaderLaw, RoundTripStaysWithinOneStep)
{
    // The integer inverse truncates; a value must come back at most one
    // step low (no drift upwards, no jump).
    for (int v = 1; v <= 1300; v++) {
        int back = fader_law_pos_to_value(fader_law_value_to_pos((uint16_t)v));
        EXPECT_LE(back, v) << v;
        EXPECT_GE(back, v - 12) << v;  // the steepest segment has 12 values per 1/1000
    }
}

TEST(CustomLaws, Table)
{
    // Positions outside 0..1 are held at the ends, and fractions are cut: half of the gain range,
    // 31.5, gives 31.
    const struct { const char *law; float x; int v; } cases[] = {
        {"delay", -0.1f, 0}, {"delay", 0.0f, 0}, {"delay", 0.5f, 200}, {"delay", 1.0f, 400}, {"delay", 1.2f, 400},
        {"gain", -0.1f, 0}, {"gain", 0.0f, 0}, {"gain", 0.5f, 31}, {"gain", 1.0f, 63}, {"gain", 1.5f, 63},
        {"percent", -0.1f, 0}, {"percent", 0.5f, 50}, {"percent", 1.0f, 100}, {"percent", 1.3f, 100},
    };
    for (const auto &c : cases) {
        // The first letter of the name picks the law to call.
        int got = c.law[0] == 'd' ? delay_law_pos_to_value_max(c.x, 400)
                  : c.law[0] == 'g' ? gain_law_pos_to_value(c.x)
                                    : percent_law_pos_to_value(c.x);
        EXPECT_EQ(got, c.v) << c.law << " x " << c.x;
    }
    EXPECT_EQ(delay_law_value_to_pos_max(100, 400), 0.25f);
    EXPECT_EQ(delay_law_value_to_pos_max(500, 400), 1.0f);
    EXPECT_EQ(delay_law_value_to_pos_max(300, 0), 0.75f);  // 0 counts as 400
    // 32 maps to 0.5, while 0.5 maps back to 31 in the table above, so gain does not round-trip
    // exactly and is absent from the round-trip test below.
    EXPECT_EQ(gain_law_value_to_pos(32), 0.5f);
    EXPECT_EQ(gain_law_value_to_pos(63), 1.0f);
    EXPECT_EQ(percent_law_value_to_pos(150), 1.0f);
}

TEST(CustomLaws, DelayAndPercentRoundTrip)
{
    // Exact equality matters because v / 400 as a float can come back slightly under v, and plain
    // truncation would then lose one step on each trip.
    for (int v = 0; v <= 400; v++)
        EXPECT_EQ(delay_law_pos_to_value_max(delay_law_value_to_pos_max((uint16_t)v, 400), 400), v);
    for (int v = 0; v <= 100; v++) EXPECT_EQ(percent_law_pos_to_value(percent_law_value_to_pos((uint16_t)v)), v);
}

}  // namespace

namespace {

TEST(CustomLaws, DelayPairUsesTheModelMaximum)
{
    // The pair without a maximum argument behaves as the one above does with 400.
    EXPECT_EQ(delay_law_pos_to_value(0.5f), 200);
    EXPECT_EQ(delay_law_pos_to_value(1.0f), 400);  // trunc of 400.99
    EXPECT_EQ(delay_law_pos_to_value(-0.1f), 0);
    EXPECT_EQ(delay_law_value_to_pos(400), 1.0f);
}

}  // namespace
