// Parametric EQ editor rules: handle drags, filter buttons, RESET, gesture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "screens/processing/peq_logic.h"

namespace {

// The main graph of channel pages.
const PeqGraphGeom G = {-30.905151f, 257.91614f, 9.1f, 235, 264, 124};

// Turns a frequency into its x pixel on the graph, so the tables can be written in Hz. 1000 Hz
// gives 257.916 x 3 - 30.905, about 742.84. The argument must be above zero, as its logarithm is
// taken.
double x_of(double f)
{
    return G.scale * log10(f) + G.offset;
}

// A frequency word holds whole Hz, or tenths when bit 15 is set: 0x80C8 is 200 tenths, 20.0 Hz. A
// gain word counts tenths of a dB around 500, so 6 dB up, 54.6 pixels above y 235, is 560. HP at
// 0x80C4 (19.6 Hz) and LP at 20001 lie just outside the range and mean off. A band drag yields two
// words, an HP or LP drag one.
TEST(PeqHandle, DragTable)
{
    const struct {
        const char *what;
        PeqHandleKind kind;
        double f;      // pointer x from a frequency (0 = x given below)
        double x, y;
        uint16_t freq, gain;
        int count;
    } cases[] = {
        {"band left of 20 Hz", PEQ_HANDLE_BAND, 15, 0, 235, 0x80C8, 500, 2},
        {"HP left of 20 Hz is off", PEQ_HANDLE_HP, 15, 0, 235, 0x80C4, 0, 1},
        {"LP left of 20 Hz", PEQ_HANDLE_LP, 15, 0, 235, 0x80C8, 0, 1},
        {"99.9 Hz in tenths", PEQ_HANDLE_BAND, 99.9, 0, 235, 0x8000 | 999, 500, 2},
        {"100 Hz whole", PEQ_HANDLE_BAND, 100.0, 0, 235, 100, 500, 2},
        {"band past 20 kHz", PEQ_HANDLE_BAND, 25000, 0, 235, 20000, 500, 2},
        {"LP past 20 kHz off", PEQ_HANDLE_LP, 25000, 0, 235, 20001, 0, 1},
        {"HP past 20 kHz", PEQ_HANDLE_HP, 25000, 0, 235, 20000, 0, 1},
        {"gain +6 dB", PEQ_HANDLE_BAND, 1000, 0, 235 - 6 * 9.1, 1000, 560, 2},
        {"gain clamps high", PEQ_HANDLE_BAND, 1000, 0, 0, 1000, 620, 2},
        {"gain clamps low", PEQ_HANDLE_BAND, 1000, 0, 999, 1000, 380, 2},
    };
    for (const auto &c : cases) {
        PeqDragWrite w = peq_handle_drag(G, c.kind, c.f ? x_of(c.f) : c.x, c.y);
        EXPECT_EQ(w.count, c.count) << c.what;
        EXPECT_EQ(w.freq, c.freq) << c.what;
        // HP and LP drags yield no gain, so the 0 in their rows is a filler and must not be
        // compared.
        if (c.count == 2) {
            EXPECT_EQ(w.gain, c.gain) << c.what;
        }
    }
}

TEST(PeqHandle, PlacementOfOffAndZeroFrequencies)
{
    double x, y;
    peq_handle_centre(G, PEQ_HANDLE_HP, 0x80C4, 0, &x, &y);  // off HP: at 19.6 Hz
    EXPECT_NEAR(x, x_of(19.6), 1e-4);
    // The gain passed is 0, which for a band would be 50 dB down; a filter handle ignores it and
    // stays on the 0 dB line.
    EXPECT_DOUBLE_EQ(y, 235);
    for (PeqHandleKind k : {PEQ_HANDLE_HP, PEQ_HANDLE_LP, PEQ_HANDLE_BAND}) {
        peq_handle_centre(G, k, 0, 500, &x, &y);  // word 0: no logarithm of 0
        EXPECT_TRUE(std::isfinite(x)) << k;
        EXPECT_DOUBLE_EQ(x, 267) << k;
    }
    peq_handle_centre(G, PEQ_HANDLE_BAND, 1000, 620, &x, &y);
    EXPECT_NEAR(x, x_of(1000), 1e-6);
    // Gain 620 is 12 dB up, 109.2 pixels above 235, so the handle sits at y 125.8.
    EXPECT_NEAR(y, 235 - 12 * 9.1, 1e-4);
    // Dragging to a placed handle writes the words back unchanged.
    PeqDragWrite w = peq_handle_drag(G, PEQ_HANDLE_BAND, x, y);
    EXPECT_EQ(w.freq, 1000);
    EXPECT_EQ(w.gain, 620);
}

// Codes below 20 have the 12 dB slope, the rest 24 dB. Families lie two codes apart and side 1 is
// one code higher: side 0 uses 8, 10, 12 and 20, 22, 24, side 1 uses 9, 11, 13 and 21, 23, 25. The
// loop also passes codes that neither table holds.
TEST(PeqFilter, ButtonsOverEveryCodeBothSides)
{
    for (int side = 0; side < 2; side++) {
        for (int code = 0; code <= 27; code++) {
            int fam = peq_filter_family(code, side);
            ASSERT_GE(fam, 0);
            ASSERT_LE(fam, 2);
            const char *t = peq_filter_family_text(code, side);
            ASSERT_NE(t, nullptr);
            EXPECT_STREQ(peq_filter_slope_text(code), code < 20 ? "12dB" : "24dB");
            // Every click lands on a code of the side's own table.
            for (int kind = 0; kind < 2; kind++) {
                int n = peq_filter_click(code, side, kind);
                // Less the slope's first code and the side, a valid code leaves 0, 2 or 4: code 23
                // on side 1 gives 23 - 20 - 1 = 2. This line rules out the other side's codes, the
                // bounds below those past the third family.
                EXPECT_EQ((n - 8 - side) % 2, 0) << code << " side " << side;
                int base = n >= 20 ? n - 20 : n - 8;
                EXPECT_GE(base - side, 0);
                EXPECT_LE(base - side, 4);
                if (kind == 1) {
                    EXPECT_EQ(n >= 20, code < 20) << code;
                }
            }
        }
        // A code in the table: family text, then the click cycles the family.
        const int steep[3] = {20 + side, 22 + side, 24 + side};
        const char *names[3] = {"BUTTER\nWORTH", "BESSEL", "LINKWITZ\n-RILEY"};
        for (int f = 0; f < 3; f++) {
            EXPECT_STREQ(peq_filter_family_text(steep[f], side), names[f]);
            EXPECT_STREQ(peq_filter_family_text(steep[f] - 12, side), names[f]);
            // The third family wraps to the first with the slope kept: on side 0 a click at 24
            // gives 20.
            EXPECT_EQ(peq_filter_click(steep[f], side, 0), steep[(f + 1) % 3]);
            EXPECT_EQ(peq_filter_click(steep[f], side, 1), steep[f] - 12);
        }
    }
    // Outside the table: the first text, and the next family is BESSEL.
    EXPECT_STREQ(peq_filter_family_text(7, 0), "BUTTER\nWORTH");
    // Code 7 counts as the first family at 12 dB, so the next code is 8 + 2 = 10.
    EXPECT_EQ(peq_filter_click(7, 0, 0), 10);
    EXPECT_STREQ(peq_filter_family_text(-3, 0), "BUTTER\nWORTH");
    EXPECT_STREQ(peq_filter_family_text(0, 1), "BUTTER\nWORTH");
}

TEST(PeqBandType, ToggleAndQ)
{
    // The arguments are the current type and the band index. From bell (7) the first band goes to
    // shelf 6 and the fifth to shelf 5; a shelf goes back to 7.
    EXPECT_EQ(peq_band_type_next(7, 0), 6);
    EXPECT_EQ(peq_band_type_next(7, 4), 5);
    EXPECT_EQ(peq_band_type_next(0, 4), 5);  // an unknown type is a bell
    EXPECT_EQ(peq_band_type_next(5, 4), 7);
    EXPECT_EQ(peq_band_type_next(6, 0), 7);
    // The type passed is the one before the switch. A result of 0 means that Q needs no write, as
    // at exactly 2.00 in the next case.
    EXPECT_EQ(peq_band_type_q_fix(7, 400), 200);   // Q 4.00 to a shelf: 2.00
    EXPECT_EQ(peq_band_type_q_fix(7, 200), 0);
    EXPECT_EQ(peq_band_type_q_fix(7, 0x8000 | 2500), 200);  // 2.5 in thousandths
    EXPECT_EQ(peq_band_type_q_fix(6, 400), 0);     // back to bell keeps Q
}

std::string list_text(const ParamWrite *w, int n, uint16_t base)
{
    std::string s;
    // Ids are printed relative to the first band, so the six words in front of it show as negative
    // offsets.
    for (int i = 0; i < n; i++) s += std::to_string((int)w[i].id - base) + "=" + std::to_string(w[i].value) + " ";
    return s;
}

TEST(PeqReset, ChannelAndBusListsInOrder)
{
    ParamWrite w[PEQ_RESET_MAX];
    int n = peq_reset_list(106, false, 0, nullptr, w);
    // Six words come first, then five bands of type, frequency, gain and Q. 32964 is 0x80C4, the
    // HP off word; 33568 is 0x8000 plus 800 tenths, 80 Hz.
    EXPECT_EQ(list_text(w, n, 106),
              "-6=1 -5=1 -4=20 -3=32964 -2=21 -1=20600 "
              "0=7 1=33568 2=500 3=100 4=7 5=250 6=500 7=100 8=7 9=1000 10=500 11=100 "
              "12=7 13=4000 14=500 15=100 16=7 17=12000 18=500 19=100 ");
    n = peq_reset_list(1000, true, 0, nullptr, w);
    // 6 + 7 x 4 + 3 words: the eighth bus band ends after its gain.
    EXPECT_EQ(n, 37);
    EXPECT_EQ(list_text(w + 6, 4, 1000), "0=7 1=33398 2=500 3=100 ");
    EXPECT_EQ(list_text(w + 30, 7, 1000), "24=7 25=16000 26=500 27=100 28=7 29=33018 30=500 ");
    const uint16_t freqs[6] = {60, 200, 700, 2000, 6000, 15000};
    // The table has six entries, so using the count of 7 as given would read past its end.
    n = peq_reset_list(106, false, 7, freqs, w);  // at most six bands from the model's table
    EXPECT_EQ(n, 6 + 24);
    EXPECT_EQ(w[6 + 20 + 1].value, 15000);
}

TEST(PeqReadout, Texts)
{
    char b[64];
    const struct {
        PeqHandleKind k;
        uint16_t f, g, q;
        const char *want;
    } cases[] = {
        {PEQ_HANDLE_HP, 0x80C4, 0, 0, "F:OFF"},
        {PEQ_HANDLE_LP, 20001, 0, 0, "F:OFF"},
        {PEQ_HANDLE_LP, 0x80C8, 0, 0, "F:20.0"},
        {PEQ_HANDLE_BAND, 1000, 455, 100, "F:1.0k\nG:-4.5\nQ:1"},
        {PEQ_HANDLE_BAND, 250, 520, 150, "F:250\nG:2.0\nQ:1.5"},
        {PEQ_HANDLE_BAND, 0x8000 | 800, 500, 71, "F:80.0\nG:0.0\nQ:0.71"},
    };
    for (const auto &c : cases) {
        // Gain 455 reads (455 - 500) / 10 = -4.5. Q drops trailing zeros, so 100 reads 1, while
        // gain keeps one decimal.
        peq_readout_text(b, sizeof b, c.k, c.f, c.g, c.q);
        EXPECT_STREQ(b, c.want);
    }
}

TEST(TileGestureTest, Table)
{
    // Canvas 1600 wide: pixels are design units.
    struct Step {
        char ev;   // p press, m move, c click
        int tile;
        int x;     // pixels (moves), ms (clicks)
        int want;  // move: 1 dragging, 0 not, 2 drag started; click: result
    };
    const struct {
        const char *what;
        Step steps[6];
        int n;
        float last_pos;  // -1 = not checked
    } cases[] = {
        {"11 units is a tap", {{'p', 0, 100, 0}, {'m', 0, 111, 0}, {'c', 0, 0, 1}}, 3, -1},
        {"12 units starts", {{'p', 0, 100, 0}, {'m', 0, 112, 2}, {'m', 0, 112 + 210, 1}, {'c', 0, 0, 0}}, 4, 0.75f},
        {"sweep clamps", {{'p', 0, 100, 0}, {'m', 0, 88, 2}, {'m', 0, 88 + 900, 1}}, 3, 1.0f},
        {"gain taps 399 ms", {{'p', 3, 5, 0}, {'c', 3, 1000, 1}, {'p', 3, 5, 0}, {'c', 3, 1399, 2}}, 4, -1},
        {"gain taps 400 ms", {{'p', 3, 5, 0}, {'c', 3, 1000, 1}, {'p', 3, 5, 0}, {'c', 3, 1400, 1}}, 4, -1},
        {"a tap between", {{'c', 3, 1000, 1}, {'c', 1, 1100, 1}, {'c', 3, 1200, 1}}, 3, -1},
        {"move on another tile", {{'p', 0, 100, 0}, {'m', 1, 300, 0}}, 2, -1},
        {"drag clears the tap", {{'c', 3, 1000, 1}, {'p', 3, 0, 0}, {'m', 3, 20, 2}, {'c', 3, 1100, 0}, {'c', 3, 1200, 1}}, 5, -1},
    };
    for (const auto &c : cases) {
        TileGesture g;
        gesture_reset(&g);
        float pos = -1;
        for (int i = 0; i < c.n; i++) {
            const Step &s = c.steps[i];
            if (s.ev == 'p') {
                gesture_press(&g, s.tile, s.x);
            } else if (s.ev == 'm') {
                bool started;
                bool d = gesture_move(&g, s.tile, s.x, 1600, &started, &pos);
                // The caller supplies the start value once a drag begins. Later moves count from
                // the pixel where it began, not from the press: 322 - 112 = 210 of 420 units, so
                // 0.25 + 0.5 = 0.75.
                if (started) gesture_start(&g, 0.25f), pos = 0.25f;
                EXPECT_EQ(started ? 2 : d ? 1 : 0, s.want) << c.what << " step " << i;
            } else {
                // Tile 3 takes double taps, and x carries the time in ms here. A click that ends a
                // drag gives 0, and a drag or a tap on another tile makes the gesture forget the
                // earlier tap.
                EXPECT_EQ(gesture_click(&g, s.tile, s.tile == 3, (uint32_t)s.x), s.want) << c.what << " step " << i;
            }
        }
        if (c.last_pos >= 0) {
            EXPECT_FLOAT_EQ(pos, c.last_pos) << c.what;
        }
    }
    // Half the canvas: 12 units are 6 pixels, the range 210.
    TileGesture g;
    gesture_reset(&g);
    gesture_press(&g, 0, 0);
    bool started;
    float pos;
    // Five of 800 pixels are 10 units, short of the 12 that start a drag.
    EXPECT_FALSE(gesture_move(&g, 0, 5, 800, &started, &pos));
    EXPECT_TRUE(gesture_move(&g, 0, 6, 800, &started, &pos));
    gesture_start(&g, 0);
    gesture_move(&g, 0, 6 + 105, 800, &started, &pos);
    EXPECT_FLOAT_EQ(pos, 0.5f);
}

}  // namespace
