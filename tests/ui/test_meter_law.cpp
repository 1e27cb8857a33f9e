// Level-meter arithmetic: scale, ballistics with an injected clock, source
// decoding, poll pacing and the dynamics columns.
#include <gtest/gtest.h>

#include <map>

#include "model/param.h"
#include "ui/meter_law.h"

namespace {

TEST(MeterLaw, DbToPosition)
{
    const struct { float db, pos; } cases[] = {
        {-128, 0}, {-61, 0}, {-60, 0}, {-45, 41.6667f}, {-30, 83.3333f}, {-25, 125}, {0, 583.3333f},
        {1, 625}, {13.99f, 999.7917f}, {14, 1000}, {20, 1000},
    };
    for (const auto &c : cases) EXPECT_NEAR(level_db_to_position(c.db), c.pos, 0.01f) << c.db;
}

// One update per row: (time, level) -> bar cover and peak line.
struct Step {
    uint32_t t;
    float level;
    int cover;      // expected cover height, -1 = unchanged
    int peak_y;     // -1 = hidden
    int color;      // 0 unchanged, 1 grey, 2 red
};

void run(const Step *steps, size_t n, int height)
{
    MeterBallistics b;
    meter_ballistics_init(&b);
    for (size_t i = 0; i < n; i++) {
        MeterFrame f = meter_ballistics_update(&b, steps[i].level, steps[i].t, height);
        EXPECT_EQ(f.cover_h, steps[i].cover) << "row " << i << " t " << steps[i].t;
        EXPECT_EQ(f.peak_y, steps[i].peak_y) << "row " << i << " t " << steps[i].t;
        EXPECT_EQ(f.peak_color, steps[i].color) << "row " << i << " t " << steps[i].t;
    }
}

TEST(MeterLaw, SilenceAndFullScale)
{
    const Step steps[] = {
        {1000, -128, 120, -1, 0},  // first draw: an empty bar
        {1020, -60, -1, -1, 0},    // -60 dB is still 0 px: no resize
        {1040, 14, 0, -1, 0},      // +14 fills the meter; the peak sits on the bar
    };
    run(steps, 3, 120);
}

TEST(MeterLaw, BarFallsTwentyDbPerSecond)
{
    // 0 dB is 70 px of 120; silence is reached after 3 s of falling. Gaps
    // count as at most 0.5 s.
    MeterBallistics b;
    meter_ballistics_init(&b);
    meter_ballistics_update(&b, 0, 1000, 120);
    meter_ballistics_update(&b, -128, 1100, 120);  // 100 ms: -2 dB
    EXPECT_FLOAT_EQ(b.bar_db, -2.0f);
    meter_ballistics_update(&b, -128, 3100, 120);  // a 2 s gap counts 0.5 s
    EXPECT_FLOAT_EQ(b.bar_db, -12.0f);
    uint32_t t = 3100;
    while (b.bar_db > -60.0f) {
        t += 20;
        meter_ballistics_update(&b, -128, t, 120);
    }
    EXPECT_NEAR(t - 3100, 2400, 20);  // the remaining 48 dB
    EXPECT_EQ(b.drawn_px, 0);
}

TEST(MeterLaw, PeakHoldAndClip)
{
    // Height 120: +14 dB is 120 px, +4 dB 90 px, -6 dB 43 px.
    const Step steps[] = {
        {1000, 14, 0, -1, 0},     // bar full, the peak on it: no line
        {1500, -128, 30, 0, 2},   // bar falls 10 dB; the held peak shows red
        {2900, -128, 77, 0, 0},   // 1.4 s gap counts 0.5 s; still held, still red
        {3040, -128, 86, 7, 0},   // 2040 ms after the peak: it falls too
    };
    run(steps, sizeof steps / sizeof steps[0], 120);
}

TEST(MeterLaw, RedLastsUntilThePeakMeetsTheBar)
{
    MeterBallistics b;
    meter_ballistics_init(&b);
    meter_ballistics_update(&b, 14, 1000, 120);
    uint32_t t = 1000;
    int last_color = 0;
    while (b.clip && t < 20000) {
        t += 20;
        MeterFrame f = meter_ballistics_update(&b, -20, t, 120);
        if (f.peak_color) last_color = f.peak_color;
    }
    EXPECT_FALSE(b.clip);
    EXPECT_EQ(last_color, 2);
    EXPECT_FLOAT_EQ(b.peak_db, b.bar_db);
    MeterFrame f = meter_ballistics_update(&b, 4, t + 20, 120);
    EXPECT_EQ(f.peak_y, -1);  // the peak rides the bar again
    f = meter_ballistics_update(&b, -30, t + 40, 120);
    EXPECT_EQ(f.peak_color, 1) << "the next held peak is grey";
}

TEST(MeterLaw, CoverResizedOnlyOnWholePixels)
{
    MeterBallistics b;
    meter_ballistics_init(&b);
    meter_ballistics_update(&b, 0, 1000, 120);
    int resizes = 0;
    for (uint32_t t = 1020; t <= 1200; t += 20)
        resizes += meter_ballistics_update(&b, -0.05f * (float)(t - 1000) / 20.0f, t, 120).cover_h >= 0;
    // 0 to -0.45 dB is about 1.6 px at this height.
    EXPECT_LE(resizes, 2);
    EXPECT_GE(resizes, 1);
}

// A fixture model: rows 0..36 like the console's meter bridge.
std::map<uint16_t, uint16_t> store;
uint16_t get(uint16_t id) { return store.count(id) ? store[id] : 0x8080; }
uint16_t bus_level(int bus) { return (uint16_t)(5000 + bus); }

TEST(MeterLaw, SourceDecoding)
{
    MeterLabel rows[37];
    for (int i = 0; i < 37; i++) rows[i] = MeterLabel{"", (uint16_t)(100 + i), (uint16_t)(i & 1)};
    rows[25].word = 0;  // a row with no meter word
    MeterSourceEnv env = {2, rows, 37, 8, bus_level, get};
    store.clear();
    store[4] = 0x05FB;           // low -5, high +5
    store[127] = (uint16_t)0xFB00;  // row 27 (A1, low byte): -5
    store[128] = 0xF6FB;         // row 28 (A2, low byte): -5; high -10
    store[0x1234] = 0x0CF4;      // low -12, high +12
    store[5000] = 0;             // A1 fader down
    store[5001] = 1100;          // A2 fader at -10 dB
    store[5009] = 1300;          // main R at +10 dB
    store[136] = 0x0000;         // row 36 (main R, high byte): 0 dB
    const struct { int32_t code; int want; const char *why; } cases[] = {
        {4, -5, "byte 4 is the low byte of word 4"},
        {5, 5, "byte 5 the high byte"},
        {1027, -128, "AUX post-fader with the fader at 0"},
        {1028, -15, "AUX post-fader at -10 dB"},
        {2028, -5, "the same row without fader"},
        {1036, 10, "main R adds its fader"},
        {1026, -128, "row 26 is before the AUX rows: plain (word unset)"},
        {1025, -128, "a row without meter word"},
        {1040, 0, "a row past the table shows 0 dB"},
        {-1, 0, "negative codes show 0 dB"},
        {meter_source_param_byte(0x1234, false), -12, "parameter low byte"},
        {meter_source_param_byte(0x1234, true), 12, "parameter high byte"},
    };
    for (const auto &c : cases) EXPECT_EQ(meter_source_level(&env, c.code), c.want) << c.why;

    MeterSourceEnv none = env;
    none.meter_first_id = 0;
    EXPECT_EQ(meter_source_level(&none, 28), -5) << "no meter words: byte codes are rows";
}

TEST(MeterLaw, SourcesOnTheModel)
{
    // AUX 1 (bridge row 27, word 43 low byte) after its fader; the same row
    // plain; channel 2 (word 2 high byte) as a byte code.
    param_store_reset();
    param_set_local(43, 0x00FB);
    param_set_local(param_bus_base(0) + model_desc->bus_level, 1100);
    param_set_local(2, 0xF400);
    EXPECT_EQ(meter_source_read(1027), -15);
    EXPECT_EQ(meter_source_read(2027), -5);
    EXPECT_EQ(meter_source_read(1), -12);
    param_set_local(param_bus_base(0) + model_desc->bus_level, 0);
    EXPECT_EQ(meter_source_read(1027), -128);
    EXPECT_EQ(meter_group_stride(), 13);
    param_store_reset();
}

TEST(MeterLaw, PollPacing)
{
    MeterPoll p = {};
    EXPECT_FALSE(meter_poll_due(&p, 0, 2, true, 1000));
    EXPECT_FALSE(meter_poll_due(&p, 3, 2, false, 1000));
    EXPECT_TRUE(meter_poll_due(&p, 3, 2, true, 1000));
    EXPECT_FALSE(meter_poll_due(&p, 3, 2, true, 1200)) << "in flight for 200 ms";
    EXPECT_TRUE(meter_poll_due(&p, 3, 2, true, 1250)) << "250 ms: again without an answer";
    meter_poll_reply(&p, 9);
    EXPECT_FALSE(meter_poll_due(&p, 3, 2, true, 1260)) << "a reply for other ids clears nothing";
    meter_poll_reply(&p, 2);
    EXPECT_TRUE(meter_poll_due(&p, 3, 2, true, 1270));
}

TEST(MeterLaw, DynamicsColumns)
{
    const struct { float L, h; } cases[] = {
        {-128, 0}, {-40, 29}, {-31, 29}, {-30, 29}, {-20, 57}, {0, 203}, {14, 348}, {30, 348},
    };
    for (const auto &c : cases) EXPECT_FLOAT_EQ(dyn_level_height(c.L), c.h) << c.L;

    DynLevelColumn col = {};
    EXPECT_FLOAT_EQ(dyn_level_column_update(&col, 203, 1000), 203);
    EXPECT_FLOAT_EQ(dyn_level_column_update(&col, 29, 1049), 203) << "within the first 50 ms";
    EXPECT_FLOAT_EQ(dyn_level_column_update(&col, 29, 1100), 203 - 2 * 17.45f);
    EXPECT_FLOAT_EQ(dyn_level_column_update(&col, 29, 5000), 29) << "never below the level";

    EXPECT_FLOAT_EQ(dyn_gr_height(15), 175);  // round(174.5)
    EXPECT_FLOAT_EQ(dyn_gr_height(45), 349);
    EXPECT_FLOAT_EQ(dyn_gr_height(-3), 0);
    DynGrColumn gr = {};
    EXPECT_FLOAT_EQ(dyn_gr_column_update(&gr, 349, 1000), 349);
    EXPECT_NEAR(dyn_gr_column_update(&gr, 0, 1100), 349 - 23.267f, 1e-3f);
    EXPECT_NEAR(dyn_gr_column_update(&gr, 0, 3100), 349 - 23.267f - 116.335f, 1e-3f) << "a long gap counts 0.5 s";
    dyn_gr_column_update(&gr, 0, 3600);
    EXPECT_FLOAT_EQ(dyn_gr_column_update(&gr, 0, 4100), 0) << "never below the reduction";
    EXPECT_FLOAT_EQ(dyn_gr_column_update(&gr, 100, 3620), 100) << "a rise jumps";

    EXPECT_FLOAT_EQ(dyn_gr_from_levels(1250, -10, -20), 15);
    EXPECT_FLOAT_EQ(dyn_gr_from_levels(1200, -10, -5), 0);
    EXPECT_FLOAT_EQ(dyn_gr_from_levels(1300, -100, -128), 0);
}

TEST(MeterLaw, BridgeColumns)
{
    EXPECT_EQ(meter_group_stride_for(0), 13);
    EXPECT_EQ(meter_group_stride_for(1), 17);
    EXPECT_EQ(meter_bridge_column_x(0, 0, 454), 5);
    EXPECT_EQ(meter_bridge_column_x(36, 0, 454), 437);
    EXPECT_EQ(meter_bridge_column_x(36, 10, 834), 10 + 432 + 5 + 370);
}

}  // namespace
