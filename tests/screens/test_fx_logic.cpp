// Effect types, value texts, tap tempo, laws and the type grid.
#include <gtest/gtest.h>

#include <string>

#include "screens/mixing/fx_logic.h"

namespace {

std::string text(uint32_t unit, uint16_t v)
{
    char buf[32];
    effect_value_text(buf, sizeof buf, unit, v);
    return buf;
}

TEST(EffectTypes, RecordNamesTextsAndTapByProcessorAndType)
{
    struct Case {
        int fx, type;
        uint16_t a, b;
        const char *caption, *a_name, *a_text, *b_name, *b_text;
        bool tap;
    } cases[] = {
        {1, 14, 10, 40, "SYMPHONIC", "FREQUENCY", "50ms", "DEPTH", "40%", false},
        {0, 14, 10, 40, "PHASER", "FREQUENCY", "10Hz", "DEPTH", "40%", false},
        {0, 11, 25, 7, "REVERB GATE", "ECHO DELAY", "2.5s", "ECHO DELAY", "7%", false},
        {0, 0, 12, 35, "REVERB HALL", "REVERB PREDELAY", "12ms", "REVERB DURATION", "3.5s", false},
        {1, 17, 12, 35, "REVERB HALL", "REVERB PREDELAY", "12ms", "REVERB DURATION", "3.5s", false},
        {0, 6, 68, 100, "VOCAL ECHO1", "ECHO DELAY", "340ms", "ECHO REPEAT", "100%", true},
        {0, 10, 1, 0, "MOD.DELAY", "ECHO DELAY", "5ms", "ECHO REPEAT", "0%", true},
        {1, 9, 1, 0, "DELAY2", "ECHO DELAY", "5ms", "ECHO REPEAT", "0%", true},
        {1, 10, 9, 0, "EARLY REF.", "ECHO DELAY", "0.9s", "ECHO REPEAT", "0%", false},
        {1, 16, 3, 0, "TAP DELAY", "FREQUENCY", "15ms", "DEPTH", "0%", false},
        {0, 12, 63, 1, "PITCH CHANGE", "SLOPE", "63", "DEPTH", "1%", false},
        {2, 14, 10, 40, "PHASER", "FREQUENCY", "10Hz", "DEPTH", "40%", false},  // an even FX is the first kind
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.fx) + "/" + std::to_string(c.type));
        const EffectTypeRecord *r = effect_type_record(c.fx, c.type);
        EXPECT_STREQ(effect_type_caption(r), c.caption);
        EXPECT_STREQ(r->a.name, c.a_name);
        EXPECT_STREQ(r->b.name, c.b_name);
        EXPECT_EQ(text(r->a.unit, c.a), c.a_text);
        EXPECT_EQ(text(r->b.unit, c.b), c.b_text);
        EXPECT_EQ(r->tap != 0, c.tap);
    }
    // TAP shows on types 6-10 of FX 1 and 6-9 of FX 2 only.
    for (int fx = 0; fx < 2; fx++)
        for (int t = 0; t <= 17; t++) {
            bool tap = t >= 6 && t <= (fx ? 9 : 10);
            EXPECT_EQ(effect_type_record(fx, t)->tap != 0, tap) << fx << " " << t;
        }
    EXPECT_EQ(effect_type_shown(0), 1);
    EXPECT_EQ(effect_type_shown(17), 1);
    EXPECT_EQ(effect_type_shown(16), 16);
    // Every unit once, 6 and above plain.
    EXPECT_EQ(text(0, 7), "7ms");
    EXPECT_EQ(text(1, 7), "0.7s");
    EXPECT_EQ(text(2, 7), "35ms");
    EXPECT_EQ(text(3, 7), "7%");
    EXPECT_EQ(text(4, 7), "7");
    EXPECT_EQ(text(5, 7), "7Hz");
    EXPECT_EQ(text(6, 7), "7");
    EXPECT_EQ(text(99, 65535), "65535");
    EXPECT_EQ(text(2, 65535), "327675ms");
}

TEST(EffectTypes, TapTempoArmsCapsAndSurvivesTheWrap)
{
    struct Case {
        int fx, type;
        uint32_t last, now;
        int written;  // -1 none
        uint32_t kept;
    } cases[] = {
        {0, 6, 1000, 1400, 68, 1400},                // 80 capped at the type's maximum
        {0, 6, 1000, 1250, 50, 1250},
        {0, 6, 0, 1250, -1, 1250},                   // the first tap only arms
        {0, 6, 0, 0, -1, 1},                         // a tap at tick 0 still arms
        {0, 6, 0xFFFFFF38u, 50, 50, 50},             // 250 ms across the wrap
        {0, 0, 1000, 1400, 30, 1400},                // type word 0: type 1's maximum
        {0, 8, 1000, 4000000, 135, 4000000},         // no time-out: a long pause writes the maximum
        {1, 16, 1000, 1100, 20, 1100},               // TAP DELAY: parameter A whatever the flag
    };
    for (const Case &c : cases) {
        uint32_t kept = 0;
        EXPECT_EQ(effect_tap(c.last, c.now, effect_tap_max(c.fx, c.type), &kept), c.written) << c.last << " " << c.now;
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(EffectTypes, BarsLawsAndGrid)
{
    EXPECT_EQ(effect_bar_width(232, 68, 100), 232);  // above the maximum: full bar
    EXPECT_EQ(effect_bar_width(232, 68, 34), 116);
    EXPECT_EQ(effect_bar_width(232, 30, 1), 8);      // 7.73 rounds up
    EXPECT_EQ(effect_bar_width(232, 0, 5), 0);
    EXPECT_FLOAT_EQ(effect_law_position(0, 5), 0.0f);
    EXPECT_FLOAT_EQ(effect_law_position(68, 100), 1.0f);
    EXPECT_FLOAT_EQ(effect_law_position(68, 17), 0.25f);
    EXPECT_EQ(effect_law_value(68, 0.5f), 34);
    EXPECT_EQ(effect_law_value(135, 0.5f), 68);      // 67.5 to nearest
    EXPECT_EQ(effect_law_value(135, 1.2f), 135);
    EXPECT_EQ(effect_law_value(135, -0.1f), 0);

    struct Col {
        bool eq;
        int32_t x[4], w[4];
    } cols[] = {
        {true, {263, 425, 587, 749}, {154, 154, 154, 155}},
        {false, {263, 507, 752, 997}, {236, 237, 237, 237}},
    };
    for (const Col &c : cols)
        for (int t = 1; t <= 16; t++) {
            EffectGridCell cell = effect_grid_cell(t, c.eq);
            EXPECT_EQ(cell.x, c.x[(t - 1) % 4]) << t;
            EXPECT_EQ(cell.w, c.w[(t - 1) % 4]) << t;
            EXPECT_EQ(cell.y, 292 + 78 * ((t - 1) / 4));
            EXPECT_EQ(cell.h, 70);
            EXPECT_LE(cell.x + cell.w, effect_grid_right(c.eq));
        }
    // The small PEQ frame's grid: 20 Hz at 15, 200 Hz one decade (53.7) on, 20 kHz at 176.
    EXPECT_EQ(effect_peq_grid_x(0), 15);
    EXPECT_EQ(effect_peq_grid_x(9), 68);
    EXPECT_EQ(effect_peq_grid_x(27), 176);
}

}  // namespace
