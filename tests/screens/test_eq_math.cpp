// EQ maths against the analog transfer functions, the word rules, the laws
// and texts, the targets and the response cache's bookkeeping.
#include <gtest/gtest.h>

#include <math.h>

#include <complex>
#include <string>

#include "model/model.h"
#include "model/param.h"
#include "screens/processing/eq_math.h"

namespace {

typedef std::complex<double> cd;

double db_of(cd h) { return 20.0 * log10(std::abs(h)); }

// The edited target is a global, and TearDown puts back only the parameter store, so whatever
// target a test ends with is still set for the next one. A test without this fixture that depends
// on the target has to set it itself.
struct EqMath : public ::testing::Test {
    void SetUp() override
    {
        param_store_reset();
        eq_target = EqTarget{0, -1, 0};
    }
    void TearDown() override { param_store_reset(); }
};

// Band words: gain dB and Q to words, at 1 kHz.
void band_words(int type, double db, double q, EqBandParams *p)
{
    // A gain word is tenths of a dB above 500 and a Q word is hundredths: +6 dB gives 560 and Q
    // 0.7 gives 70. Rounding matters because a product that lands just under a whole number would
    // otherwise be cut to the word below.
    eq_band_params_from_words((uint16_t)type, 1000, (uint16_t)lround(500 + db * 10), (uint16_t)lround(q * 100), p);
}

TEST(EqResponse, BandsMatchTheAnalogPrototypes)
{
    const int types[] = {EQ_BAND_BELL, EQ_BAND_L_SHELF, EQ_BAND_H_SHELF, 3 /* any other: peaking */};
    const double gains[] = {-12, -6, 6, 12};
    const double qs[] = {0.7, 4};
    const double ws[] = {0.1, 1, 10};
    for (int type : types)
        for (double g : gains)
            for (double q : qs)
                for (double w : ws) {
                    // a is the square root of the linear gain, since each prototype reaches a * a
                    // at full effect. For +12 dB, a is about 1.995 and a * a about 3.98, which is
                    // 12 dB again.
                    double a = pow(10.0, g / 40.0);
                    // s is normalised to the band's 1 kHz, so w = 0.1 is compared with the
                    // response at 100 Hz.
                    cd s(0, w);
                    cd h;
                    // As s goes to 0 this tends to a * a, the full gain, and for large s to 1. The
                    // high shelf below has the two ends exchanged.
                    if (type == EQ_BAND_L_SHELF)
                        h = a * (s * s + sqrt(a) / q * s + a) / (a * s * s + sqrt(a) / q * s + 1.0);
                    else if (type == EQ_BAND_H_SHELF)
                        h = a * (a * s * s + sqrt(a) / q * s + 1.0) / (s * s + sqrt(a) / q * s + a);
                    else
                        h = (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0);
                    EqBandParams p;
                    band_words(type, g, q, &p);
                    EXPECT_NEAR(band_response_db(&p, (float)(1000 * w)), db_of(h), 0.02)
                        << "type " << type << " gain " << g << " Q " << q << " w " << w;
                }
}

TEST(EqResponse, DisabledBandsAddExactlyNothing)
{
    // The first three rows have gain word 500, which is 0 dB. The others have a real gain but a Q
    // or a frequency of zero; 0x8000 is the tenths flag with nothing under it. The comparison is
    // exact, so a tiny rounding residue would fail as well.
    const struct {
        uint16_t type, freq, gain, q;
    } cases[] = {
        {EQ_BAND_BELL, 1000, 500, 100}, {EQ_BAND_L_SHELF, 1000, 500, 70}, {EQ_BAND_H_SHELF, 120, 500, 400},
        {EQ_BAND_BELL, 1000, 620, 0},   {EQ_BAND_L_SHELF, 0, 560, 70},    {EQ_BAND_BELL, 0x8000, 380, 100},
    };
    for (const auto &c : cases) {
        EqBandParams p;
        eq_band_params_from_words(c.type, c.freq, c.gain, c.q, &p);
        for (float f : {20.0f, 1000.0f, 19000.0f}) EXPECT_EQ(band_response_db(&p, f), 0.0f) << c.type << " " << c.gain;
    }
}

// Reference low-pass prototypes at s (normalised); a high-pass is H(1/s).
cd lp_reference(int family, bool steep, cd s)
{
    // Family 0 is Butterworth, 1 Bessel and 2 Linkwitz-Riley. They differ at the corner itself: at
    // w = 1 the gentle slopes give about -3.01, -4.4 and -6.02 dB, so a mixed-up family shows
    // there at once.
    if (!steep) {
        if (family == 1) {
            cd v = 1.66 * s;
            return 3.0 / (v * v + 3.0 * v + 3.0);
        }
        if (family == 2) return 1.0 / ((s + 1.0) * (s + 1.0));
        return 1.0 / (s * s + sqrt(2.0) * s + 1.0);
    }
    if (family == 1) {
        cd v = 3.55 * s;
        return 105.0 / (v * v * v * v + 10.0 * v * v * v + 45.0 * v * v + 105.0 * v + 105.0);
    }
    cd bw2 = 1.0 / (s * s + sqrt(2.0) * s + 1.0);
    if (family == 2) return bw2 * bw2;
    // The steep Butterworth is two second-order sections with different damping. At s = j their
    // denominators multiply to a magnitude of 1.848 * 0.765 = 1.414, so the corner stays at -3.01
    // dB; squaring one section, as family 2 does, gives -6.02 dB.
    return 1.0 / ((s * s + 2 * cos(M_PI / 8) * s + 1.0) * (s * s + 2 * cos(3 * M_PI / 8) * s + 1.0));
}

TEST(EqResponse, FiltersMatchEachFamilyAndSlope)
{
    for (int lp = 0; lp <= 1; lp++)
        for (int steep = 0; steep <= 1; steep++)
            for (int family = 0; family <= 2; family++) {
                // Gentle codes run from 8 to 13 and steep ones from 20 to 25, with even codes for
                // high-pass and odd for low-pass. A steep low-pass of family 2 is 8 + 1 + 4 + 12 =
                // 25.
                uint16_t code = (uint16_t)(8 + lp + 2 * family + (steep ? 12 : 0));
                for (double w : {0.1, 0.5, 1.0, 2.0, 10.0}) {
                    // w is f / fc for both; the high-pass is the low-pass at fc / f.
                    double f = 1000.0 * w;
                    // Strictly 1/s is -j / w. The positive sign used here only conjugates the
                    // result, because the prototypes have real coefficients, and db_of looks at
                    // the magnitude alone.
                    cd s = lp ? cd(0, w) : cd(0, 1.0 / w);
                    EXPECT_NEAR(filter_response_db(code, 1000, lp != 0, (float)f), db_of(lp_reference(family, steep, s)),
                                0.02)
                        << "code " << code << " w " << w;
                }
            }
    // Codes outside the families take the Butterworth of their slope.
    for (float f : {200.0f, 1000.0f, 5000.0f}) {
        EXPECT_EQ(filter_response_db(7, 1000, false, f), filter_response_db(8, 1000, false, f));
        // 26 is even like the high-pass codes, yet it must equal 21, the steep Butterworth
        // low-pass: the side comes from the flag argument, not from the code.
        EXPECT_EQ(filter_response_db(26, 1000, true, f), filter_response_db(21, 1000, true, f));
    }
}

TEST(EqResponse, FilterOffWords)
{
    // The rows sit on both sides of each limit. A high-pass is off at 19.6 Hz (0x80C4) and on at
    // 19.7 Hz (0x80C5); a low-pass is off from 20000 upwards. The last row is 200.0 Hz in tenths,
    // which would look like more than 20000 if the flag were not stripped first.
    const struct {
        bool lp;
        uint16_t word;
        bool off;
    } cases[] = {
        {false, 0x80C4, true},  {false, 0x8000, true},  {false, 0x80C5, false}, {false, 19, true},
        {false, 20, false},     {true, 19999, false},   {true, 20000, true},    {true, 20600, true},
        {true, 32767, true},    {true, 0x8000 | 2000, false},
    };
    for (const auto &c : cases) {
        float fc = c.word & 0x8000 ? (float)(c.word & 0x7FFF) / 10.0f : (float)c.word;
        // Each filter is measured at its own corner, where a gentle Butterworth must read -3.01
        // dB. The word 0x8000 decodes to 0 Hz, so 20 Hz stands in as the frequency to measure at.
        float db = filter_response_db(8, c.word, c.lp, fc > 0 ? fc : 20.0f);
        if (c.off)
            EXPECT_EQ(db, 0.0f) << std::hex << c.word;
        else
            EXPECT_NEAR(db, -3.01f, 0.02f) << std::hex << c.word;
        // The off predicates have to agree with the response, or a filter could be shown as off
        // while it still bends the curve.
        EXPECT_EQ(c.lp ? eq_lp_is_off(c.word) : eq_hp_is_off(c.word), c.off) << std::hex << c.word;
    }
}

TEST(EqResponse, FastLog10)
{
    double worst = 0;
    // The step is a ratio, so all twelve decades are sampled equally densely. An error of 2e-6 in
    // the logarithm is only 4e-5 dB after the factor of 20.
    for (double x = 1e-6; x <= 1e6; x *= 1.0137) worst = fmax(worst, fabs(fast_log10((float)x) - log10(x)));
    EXPECT_LT(worst, 2e-6);
    EXPECT_EQ(fast_log10(0.0f), -38.0f);
    EXPECT_EQ(fast_log10(-1.0f), -38.0f);
    // NAN needs its own check because it compares false with everything, so a guard of the form x
    // <= 0 would let it through.
    EXPECT_EQ(fast_log10(NAN), -38.0f);
}

TEST(EqLaw, FrequencyLaw)
{
    const struct {
        int pos;
        uint16_t word;
    } cases[] = {
        {0, 0x8000 | 197}, {124, 0x8000 | 458}, {566, 1000}, {1000, 20000}, {1010, 20000},
    };
    for (const auto &c : cases) EXPECT_EQ(frequency_law(c.pos), c.word) << c.pos;
    // Below the first point the first segment goes on downwards, in tenths.
    uint16_t w = frequency_law(-10);
    // Positions below 0 are not clamped as those above 1000 are. Position 0 gives 19.7 Hz, the
    // lowest word at which a high-pass is on, so anything lower in tenths reads as off.
    EXPECT_TRUE(w & 0x8000);
    EXPECT_LT(w & 0x7FFF, 197);
    // Tenths up to 100 Hz, whole hertz from there, rising throughout.
    float last = 0;
    int crossings = 0;
    bool was_tenths = true;
    for (int p = 0; p <= 1000; p++) {
        uint16_t v = frequency_law(p);
        bool tenths = (v & 0x8000) != 0;
        float hz = tenths ? (float)(v & 0x7FFF) / 10.0f : (float)v;
        // Neighbouring positions may round to the same word, so equal values are allowed; only a
        // step backwards fails.
        EXPECT_GE(hz, last) << p;
        if (tenths) {
            EXPECT_LE(hz, 100.0f) << p;
        } else {
            EXPECT_GE(hz, 100.0f) << p;
        }
        if (tenths != was_tenths) crossings++;
        was_tenths = tenths;
        last = hz;
    }
    // One crossing means that the format changes once, from tenths to whole hertz, and never flips
    // back around 100 Hz, where both formats are accepted.
    EXPECT_EQ(crossings, 1);
}

TEST(EqText, FrequencyAndValueTexts)
{
    const struct {
        uint16_t word;
        const char *plain;
        const char *button;
    } freqs[] = {
        {0x8000 | 255, "25.5Hz", "25.5 Hz"}, {0x8000 | 800, "80.0Hz", "80.0 Hz"}, {150, "150Hz", "150 Hz"},
        {2000, "2kHz", "2 kHz"},             {2500, "2.5kHz", "2.5 kHz"},         {20000, "20kHz", "20 kHz"},
        // A tenths word of 1 kHz or more is no "%dkHz" word even when its raw value is.
        {0x8000 | 10232, "1.0kHz", "1.0 kHz"},
    };
    for (const auto &c : freqs) {
        char buf[24];
        format_frequency(buf, c.word);
        EXPECT_STREQ(buf, c.plain);
        char t[32];
        // Type 0 has no off state: 20000 reads "20 kHz" here, while the low-pass type 2 below
        // turns words from 20000 up into OFF.
        eq_value_text(t, sizeof t, 0, c.word);
        EXPECT_STREQ(t, c.button);
    }
    const struct {
        int type;
        uint16_t word;
        const char *text;
    } values[] = {
        {1, 0x80C4, "OFF"},   {1, 0x80C5, "19.7 Hz"}, {2, 20600, "OFF"},      {2, 19999, "20.0 kHz"},
        {3, 505, "+0.5 dB"},  {3, 500, "0.0 dB"},     {3, 495, "-0.5 dB"},    {3, 620, "+12.0 dB"},
        {4, 70, "Q 0.70"},    {4, 1000, "Q 10.00"},
    };
    for (const auto &c : values) {
        char t[32];
        // The returned position must stay within 0 to 1 even for words past the end of the range,
        // such as 20600.
        float p = eq_value_text(t, sizeof t, c.type, c.word);
        EXPECT_STREQ(t, c.text);
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, 1.0f);
    }
}

TEST_F(EqMath, BaseIdsBandCountsAndSubscriptions)
{
    const uint16_t aux1 = param_bus_base(0);
    const struct {
        EqTarget t;
        uint16_t base, strip;
        int bands;
    } cases[] = {
        {{0, -1, 0}, 106, 106, 5},
        {{0, -1, 1}, 168, 168, 5},
        {{0, 0, 3}, 2919, 2919, 5},
        {{0, 2, 3}, 3009, 3009, 5},
        {{aux1, 2, 3}, (uint16_t)(aux1 + 21), 3009, 7},
        {{aux1, -1, 3}, (uint16_t)(aux1 + 21), (uint16_t)(64 + 62 * 3 + 42), 7},
    };
    // A non-zero bus block wins over the FX index, and an FX index of 0 or more wins over the
    // channel. The strip's base ignores the bus block, so with {aux1, 2, 3} it still points at FX
    // 2: 2919 + 2 * 45 = 3009.
    for (const auto &c : cases) {
        eq_target = c.t;
        EXPECT_EQ(eq_base_id(), c.base);
        EXPECT_EQ(eq_base_id_strip(), c.strip);
        EXPECT_EQ(eq_band_count(), c.bands);
    }
    EXPECT_EQ(aux1, 1676);
    EXPECT_EQ(eq_fx_on_id(0), 2913);
    EXPECT_TRUE(eq_fx_index_valid(98));
    EXPECT_FALSE(eq_fx_index_valid(99));
    EXPECT_FALSE(eq_fx_index_valid(-1));

    // Each helper leaves the editor's target as it found it.
    const EqTarget before = {1, 4, 9};
    auto same = [&]() {
        return eq_target.bus_block == before.bus_block && eq_target.fx == before.fx &&
               eq_target.channel == before.channel;
    };
    // No field of this target equals what the fixture sets or what the helpers are called with, so
    // a helper that left its own target behind could not pass by coincidence.
    eq_target = before;
    auto noop = [](uint16_t, uint16_t, void *) {};
    const struct {
        const char *name;
        int (*run)(ParamChangeFn);
        int count;
    } subs[] = {
        {"channel", [](ParamChangeFn f) { return eq_subscribe_channel(2, f, nullptr); }, 24},
        {"fx", [](ParamChangeFn f) { return eq_subscribe_fx(1, f, nullptr); }, 26},
        {"fx without EQ", [](ParamChangeFn f) { return eq_subscribe_fx(99, f, nullptr); }, 0},
        {"bus block", [](ParamChangeFn f) { return eq_subscribe_bus_block(1676, f, nullptr); }, 32},
        {"main R", [](ParamChangeFn f) { return eq_subscribe_bus(257, f, nullptr); }, 32},
        {"code none", [](ParamChangeFn f) { return eq_subscribe_code(-1, f, nullptr); }, 0},
    };
    for (const auto &s : subs) {
        int n0 = param_subscription_count();
        EXPECT_EQ(s.run(noop), s.count) << s.name;
        // Subscriptions pile up from row to row, so each row is measured against a fresh count;
        // the returned number and the real growth must both match.
        EXPECT_EQ(param_subscription_count() - n0, s.count) << s.name;
        EXPECT_TRUE(same()) << s.name;
    }
    eq_response_db_channel(2, 1000);
    EXPECT_TRUE(same());
    eq_response_db_fx(1, 1000);
    EXPECT_TRUE(same());
    eq_response_db_fx(120, 1000);
    EXPECT_TRUE(same());
    eq_response_db_block(1676, 1000);
    EXPECT_TRUE(same());
    eq_response_db_bus(256, 1000);
    EXPECT_TRUE(same());
    eq_fx_on_id(3);
    EXPECT_TRUE(same());
    bindings_clear_all();
}

// A +6 dB bell at 1 kHz in one named EQ shows only under its own code.
TEST_F(EqMath, CodesNameTheirEq)
{
    const struct {
        EqTargetCode code;
        uint16_t base;
    } cases[] = {
        {3, (uint16_t)(106 + 62 * 3)},
        {eq_code_bus(1), (uint16_t)(param_bus_base(1) + 21)},
        {eq_code_fx(1), (uint16_t)(2919 + 45)},
    };
    for (const auto &c : cases) {
        // Clearing the store leaves just one EQ with a bell per round. Word 560 is +6 dB, and
        // reading through every code then shows any two codes that lead to the same parameters.
        param_store_reset();
        param_set_local(c.base, EQ_BAND_BELL);
        param_set_local((uint16_t)(c.base + 1), 1000);
        param_set_local((uint16_t)(c.base + 2), 560);
        param_set_local((uint16_t)(c.base + 3), 100);
        for (const auto &d : cases)
            EXPECT_NEAR(eq_response_db_code(d.code, 1000.0f), d.code == c.code ? 6.0f : 0.0f, 0.05f)
                << c.code << " read as " << d.code;
    }
    EXPECT_EQ(eq_response_db_code(EQ_CODE_NONE, 1000.0f), 0.0f);
    // The main blocks by bus number; their codes (-258, -259) lie in the FX
    // range and read as FX returns without an EQ.
    const struct {
        int b;
        uint16_t base;
    } mains[] = {{EQ_BUS_MAIN_L, 2548 + 21}, {257, 2548 + 109 + 21}};
    for (const auto &m : mains) {
        param_store_reset();
        param_set_local(m.base, EQ_BAND_BELL);
        param_set_local((uint16_t)(m.base + 1), 1000);
        param_set_local((uint16_t)(m.base + 2), 560);
        param_set_local((uint16_t)(m.base + 3), 100);
        EXPECT_NEAR(eq_response_db_bus(m.b, 1000.0f), 6.0f, 0.05f) << m.b;
        // The main blocks can be read only by bus number; their codes must give a flat 0 dB even
        // though the bell is set.
        EXPECT_EQ(eq_response_db_code(eq_code_bus(m.b), 1000.0f), 0.0f) << m.b;
    }
}

TEST_F(EqMath, CacheRecomputesOnlyWhatChanged)
{
    ResponseCache *c = eq_cache_slot(EQ_SLOT_GRAPH);
    // Cache slots are global and outlive a test, so the first run is forced to compute everything.
    c->valid = 0;
    auto run = [&](int width) {
        uint32_t before = eq_cache_sections_computed;
        EXPECT_TRUE(eq_cache_update(c, width, 264 * width / 1600, 1099 * width / 1600, eq_graph_freq_law));
        return eq_cache_sections_computed - before;
    };
    // Seven sections are the five bands of a channel plus the high-pass and the low-pass.
    EXPECT_EQ(run(1600), 7u);
    EXPECT_EQ(run(1600), 0u);
    // Each band has four words in the order type, frequency, gain, Q, so this is the gain of the
    // third band.
    uint16_t gain = (uint16_t)(eq_base_id() + 4 * 2 + 2);
    param_set_local(gain, (uint16_t)(param_get(gain) + 30));
    EXPECT_EQ(run(1600), 1u);
    param_set_local((uint16_t)(eq_base_id() + EQ_OFS_LP_FREQ), 9000);
    EXPECT_EQ(run(1600), 1u);
    // Another channel with the same settings, and a new canvas: everything.
    param_set_local(gain, (uint16_t)(param_get(gain) - 30));
    // 168 is channel 1's base. With both edits undone the two channels hold equal words, so the
    // full recompute that follows can come only from the change of target.
    param_set_local((uint16_t)(eq_base_id() + EQ_OFS_LP_FREQ), param_get((uint16_t)(168 + EQ_OFS_LP_FREQ)));
    eq_target.channel = 1;
    EXPECT_EQ(run(1600), 7u);
    EXPECT_EQ(run(1280), 7u);
    // The cached sum is the response.
    for (int i = 0; i < c->column_count; i += 97)
        EXPECT_NEAR(eq_cache_total(c, i), eq_response_db(c->freq[i]), 1e-4) << i;
    // Too many columns: invalid, and the next fitting range recomputes all.
    EXPECT_FALSE(eq_cache_update(c, 4000, 0, 1536, eq_graph_freq_law));
    // Columns 0 to 1536 inclusive are 1537, one more than the cache holds.
    EXPECT_EQ(c->valid, 0);
    EXPECT_EQ(run(1280), 7u);
}

TEST(EqGeometry, BusGraphKeepsTheAudioBandInside)
{
    for (int wide = 0; wide <= 1; wide++) {
        EqGraphGeometry g;
        eq_graph_geometry_bus(wide ? 1096 : 957, wide != 0, &g);
        int x20 = eq_graph_x_of_freq(&g, 20.0f), x20k = eq_graph_x_of_freq(&g, 20000.0f);
        EXPECT_GT(x20, g.curve_left) << wide;
        EXPECT_LT(x20k, g.curve_right) << wide;
        EXPECT_EQ(g.frame_right, (wide ? 1096 : 957) + 142);
    }
    // The main graph: its law and its inverse agree.
    EXPECT_NEAR(eq_graph_x_of_freq(&eq_main_geometry, 1000.0f), 743, 1);
    // The law takes only a column and this test has no fixture, so the target is set here instead
    // of being inherited from an earlier test.
    eq_target = EqTarget{0, -1, 0};
    EXPECT_NEAR(eq_graph_freq_law(743), 1000.0f, 10.0f);
    EXPECT_NEAR(eq_strip_freq_law(15), 20.0f, 1e-3f);
    // 641 * 1600 / 1280 is 801.25, which becomes 801.
    EXPECT_EQ(eq_column_to_design(641, 1280), 801);
}

}  // namespace
