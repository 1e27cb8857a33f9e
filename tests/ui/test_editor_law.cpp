// EQ and generator laws of the processing editors' value fader.
#include <gtest/gtest.h>

#include "model/hooks.h"
#include "ui/editor_law.h"

namespace {

// Checks the conversions between a fader position from 0 to 1 and the word stored for an EQ or
// generator setting. Tables pin known pairs in both directions, round trips cover the values in
// between, and the last two tests go through the selection hook and the parameter store. A
// frequency word with bit 15 set counts tenths of a hertz, so 0x80C4 is 19.6 Hz, and without that
// bit it counts whole hertz.
TEST(EditorLaw, PositionToValue)
{
    // Band frequency is logarithmic: halfway between 19.65 and 20000 is the square root of their
    // product, about 627. Gain is linear, 380 + 240 * p. Positions outside 0 to 1 give the end
    // values, and the low-pass top is 20001, one above the 20000 of the other two types.
    const struct { int type; bool shelf; float p; int v; } cases[] = {
        {EQ_VALUE_BAND_FREQ, false, 0.0f, 0x80C4},  // 19.65 Hz is 196 tenths
        {EQ_VALUE_BAND_FREQ, false, 0.5f, 627},
        {EQ_VALUE_BAND_FREQ, false, 0.999f, 20000},
        {EQ_VALUE_BAND_FREQ, false, 0.1f, 0x8000 | 393},  // 39.3 Hz
        {EQ_VALUE_HP_FREQ, false, 0.0f, 0x80C4},
        {EQ_VALUE_HP_FREQ, false, -0.5f, 0x80C4},
        {EQ_VALUE_HP_FREQ, false, 1.0f, 20000},
        {EQ_VALUE_HP_FREQ, false, 2.0f, 20000},
        {EQ_VALUE_LP_FREQ, false, 1.0f, 20001},
        {EQ_VALUE_LP_FREQ, false, 0.99999f, 19999},
        {EQ_VALUE_LP_FREQ, false, -1.0f, 0x80C8},  // 20.0 Hz
        {EQ_VALUE_GAIN, false, 0.0f, 380},
        {EQ_VALUE_GAIN, false, 0.5f, 500},
        {EQ_VALUE_GAIN, false, 1.0f, 620},
        {EQ_VALUE_Q, false, 0.0f, 60},
        {EQ_VALUE_Q, false, 0.999f, 2808},
        {EQ_VALUE_Q, false, -0.5f, 60},
        {EQ_VALUE_Q, true, -0.1f, 60},
        {EQ_VALUE_Q, true, 0.0f, 60},
        {EQ_VALUE_Q, true, 1.0f, 200},
        {EQ_VALUE_Q, true, 0.95f, 193},
    };
    for (const auto &c : cases)
        EXPECT_EQ(eq_law_pos_to_value(c.type, c.shelf, c.p), c.v)
            << "type " << c.type << " shelf " << c.shelf << " p " << c.p;
}

// The sweep runs from -0.2 to 1.2 to include positions beyond both ends. The limit matters because
// a bell band reaches 2808 on the same fader.
TEST(EditorLaw, ShelfQNeverAbove200)
{
    for (int i = -20; i <= 120; i++)
        EXPECT_LE(eq_law_pos_to_value(EQ_VALUE_Q, true, (float)i / 100.0f), 200) << i;
}

TEST(EditorLaw, ValueToPosition)
{
    // Words outside the range land on the ends: 15.0 Hz gives 0, and gains 100 and 900 give 0 and
    // 1. For the low-pass, 20000 and 20001 both give 1. A shelf Q of 199 sits one step of 21 below
    // the top.
    const struct { int type; bool shelf; int v; float p; } cases[] = {
        {EQ_VALUE_BAND_FREQ, false, 20000, 1.0f},
        {EQ_VALUE_BAND_FREQ, false, 0x80C4, 0.0f},
        {EQ_VALUE_BAND_FREQ, false, 0x8000 | 150, 0.0f},
        {EQ_VALUE_HP_FREQ, false, 0x80C4, 0.0f},
        {EQ_VALUE_HP_FREQ, false, 19, 0.0f},
        {EQ_VALUE_HP_FREQ, false, 20, 0.0f},
        {EQ_VALUE_HP_FREQ, false, 20000, 1.0f},
        {EQ_VALUE_LP_FREQ, false, 20001, 1.0f},
        {EQ_VALUE_LP_FREQ, false, 20000, 1.0f},
        {EQ_VALUE_GAIN, false, 100, 0.0f},
        {EQ_VALUE_GAIN, false, 500, 0.5f},
        {EQ_VALUE_GAIN, false, 900, 1.0f},
        {EQ_VALUE_Q, false, 5000, 1.0f},
        {EQ_VALUE_Q, true, 200, 1.0f},
        {EQ_VALUE_Q, true, 199, 20.0f / 21.0f},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(eq_law_value_to_pos(c.type, c.shelf, (uint16_t)c.v), c.p, 1e-6f)
            << "type " << c.type << " v " << c.v;
}

TEST(EditorLaw, QTablesRoundTrip)
{
    // Every Q a bell band can hold comes back from its own position, and so
    // does every Q of the 21 shelf steps.
    for (int i = 0; i < EQ_Q_TABLE_SIZE; i++) {
        uint16_t q = eq_q_table[i];
        EXPECT_EQ(eq_law_pos_to_value(EQ_VALUE_Q, false, eq_law_value_to_pos(EQ_VALUE_Q, false, q)), q) << i;
    }
    // Stops after the first 20 entries because the last shelf step is the limit of 200, which is
    // checked on its own below.
    for (int i = 0; i < 20; i++) {
        uint16_t q = eq_q_table[i];
        EXPECT_EQ(eq_law_pos_to_value(EQ_VALUE_Q, true, eq_law_value_to_pos(EQ_VALUE_Q, true, q)), q) << i;
    }
    EXPECT_EQ(eq_law_pos_to_value(EQ_VALUE_Q, true, eq_law_value_to_pos(EQ_VALUE_Q, true, 200)), 200);
}

// The sweep ends at 0.998 because the table test already has the band at 20000 from 0.999.
TEST(EditorLaw, FrequencyRoundTripIsClose)
{
    // Across the band the word comes back within one display step.
    for (int i = 0; i <= 998; i++) {
        float p = (float)i / 1000.0f;
        uint16_t w = eq_law_pos_to_value(EQ_VALUE_BAND_FREQ, false, p);
        float back = eq_law_value_to_pos(EQ_VALUE_BAND_FREQ, false, w);
        // Words hold tenths or whole hertz, so a position cannot come back exactly. The tolerance
        // is one and a half steps of this sweep.
        EXPECT_NEAR(back, p, 0.0015f) << "p " << p << " word " << w;
    }
}

TEST(EditorLaw, GeneratorScale)
{
    // A tolerance of 0 demands the exact end: 19.7 Hz still counts as the bottom, and 20001 does
    // not go past 1.
    const struct { uint16_t w; float p; float tol; } cases[] = {
        {0x8000 | 100, 0.0f, 0.0f},  // 10.0 Hz
        {0x8000 | 197, 0.0f, 0.0f},  // 19.7 Hz
        {100, 0.235f, 0.001f},
        {1000, 0.566f, 1e-6f},
        {20000, 1.0f, 1e-6f},
        {20001, 1.0f, 0.0f},
    };
    for (const auto &c : cases) EXPECT_NEAR(gen_freq_word_to_position(c.w), c.p, c.tol) << c.w;
}

TEST(EditorLaw, FaderPairFollowsSelectedButton)
{
    // Static, so the lambda below can use them without a capture and the test can change the
    // selection after the hook is set.
    static int sel_type;
    static bool sel_shelf;
    sel_type = EQ_VALUE_Q;
    sel_shelf = true;
    hooks.eq_selected_value = [](int *t, bool *s) { *t = sel_type; *s = sel_shelf; };
    EXPECT_EQ(slider_pos_to_freq(1.0f), 200);
    EXPECT_EQ(slider_freq_to_pos(200), 1.0f);
    // The same fader call now follows the gain law, because the selection is asked for again at
    // each call.
    sel_type = EQ_VALUE_GAIN;
    EXPECT_EQ(slider_pos_to_freq(0.5f), 500);
    EXPECT_EQ(freq_to_pos_by_mode(EQ_VALUE_LP_FREQ, 20001), 1.0f);
    // These tests have no fixture to clean up after them, so the hook is removed here before
    // another test can meet it.
    hooks_reset();
}

}  // namespace

#include "model/model.h"
#include "model/param.h"

namespace {

TEST(EditorLaw, GeneratorWords)
{
    param_store_reset();
    uint16_t base = model_desc->siggen_base;
    // Index 0 reads the word at base + 2 and index 1 the word at base + 3. The word 1000 must give
    // the same 0.566 as in the scale test.
    param_set_local((uint16_t)(base + 2), 1000);
    param_set_local((uint16_t)(base + 3), 1200);
    EXPECT_NEAR(gen_freq_to_position(0), 0.566f, 1e-6f);
    EXPECT_NEAR(gen_freq_to_position(1), 0.8f, 1e-6f);
    param_store_reset();
}

}  // namespace
