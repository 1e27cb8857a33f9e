// Dynamics curves, breakpoints, handle and marker placement, the redraw
// choice, and the metering exchange's decisions without a console.
#include <gtest/gtest.h>

#include <vector>

#include "link/link.h"
#include "link/upkeep.h"
#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/processing/dyn_math.h"
#include "screens/processing/dyn_meter.h"

namespace {

// Checks the compressor and gate curves, the points and handles drawn from them, how much of the
// graph is redrawn, and the gain reduction metering. The curve and graph tests turn parameter
// words into a DynComp and compare plain results. The metering test instead works on global state:
// its fixture resets link, hooks, store and meter, then installs a transport that records frames,
// so that demo mode can be shown to send none.
TEST(DynCurves, CompressorAndGate)
{
    const struct {
        uint16_t t, r, m;
        float x, out;
    } comp[] = {
        {0x8000 | 200, 400, 1200, -40, -40},   // below T
        {0x8000 | 200, 400, 1200, 0, -15},     // -20 + 20 / 4
        {0x8000 | 200, 0, 1200, -5, -5},       // ratio 0 acts as 1:1
        {0x8000 | 200, 50, 1200, -5, -5},      // below 1:1 too
        {0, 100, 1300, -30, -20},              // make-up +10 dB
        {0x8000 | 300, 6000, 1200, 0, -29.5f}, // -30 + 30 / 60
    };
    for (const auto &c : comp) {
        DynComp d;
        dyn_comp_from_words(c.t, c.r, c.m, &d);
        EXPECT_NEAR(dyn_comp_eval(&d, c.x), c.out, 1e-4f) << c.t << " " << c.r << " " << c.x;
    }
    // An input below the threshold drops to -80, and one exactly at it passes unchanged. A
    // threshold word of 120 behaves like 80: -79 passes, and -81 comes out as -80.
    const struct {
        uint16_t g;
        float x, out;
    } gate[] = {{40, -41, -80}, {40, -40, -40}, {0, -0.5f, -80}, {80, -79, -79}, {120, -79, -79}, {120, -81, -80}};
    for (const auto &c : gate) EXPECT_EQ(dyn_gate_eval(c.g, c.x), c.out) << c.g << " " << c.x;
}

TEST(DynCurves, Breakpoints)
{
    // The expected values are the inputs, in dB, where the drawn line starts, bends or ends. The
    // range counts from -80, so 80 ends at 0 and 100 ends at +20. A threshold of 0 dB coincides
    // with the right edge and leaves two points.
    const struct {
        const char *name;
        uint16_t t, r, m;
        int range;
        std::vector<float> inputs;
    } cases[] = {
        {"1:1 at 0 dB gain: the diagonal", 0x8000 | 200, 100, 1200, 80, {-80, -20, 0}},
        {"threshold 0 dB: up to the corner", 0, 400, 1200, 80, {-80, 0}},
        {"preview axes to +20", 0x8000 | 200, 400, 1200, 100, {-80, -20, 20}},
        // +20 dB make-up reaches the top at -20 dB, before T = -10: flat from there.
        {"make-up before T", 0x8000 | 100, 400, 1400, 80, {-80, -20, 0}},
    };
    for (const auto &c : cases) {
        DynComp d;
        dyn_comp_from_words(c.t, c.r, c.m, &d);
        float in[4];
        int n = dyn_comp_breakpoints(&d, c.range, in);
        // Stops the test on a wrong count, because the loop below indexes the expected list with
        // n.
        ASSERT_EQ(n, (int)c.inputs.size()) << c.name;
        for (int i = 0; i < n; i++) EXPECT_NEAR(in[i], c.inputs[i], 1e-3f) << c.name << " " << i;
    }
}

TEST(DynGraph, HandlesMarkerAndRedraw)
{
    int x, y;
    dyn_gate_handle_pos(0, &x, &y);
    // 0 dB sits at the right end of the 310 pixel span; 80 lies at 776 - 310 = 466, and larger
    // thresholds stay there.
    EXPECT_EQ(x, -42 + 776);
    EXPECT_EQ(y, 532 - 310);
    dyn_gate_handle_pos(80, &x, &y);
    EXPECT_EQ(x, -42 + 466);
    EXPECT_EQ(y, 532);
    dyn_gate_handle_pos(200, &x, &y);
    EXPECT_EQ(x, -42 + 466);

    DynComp d;
    dyn_comp_from_words(0x8000 | 200, 400, 1200, &d);
    int tx, ty, rx, ry;
    dyn_comp_handle_pos(&d, &tx, &ty, &rx, &ry);
    EXPECT_EQ(tx, -42 + 456 + 227);  // 302 x 60 / 80 = 226.5
    EXPECT_EQ(ty, 521 - 227);
    EXPECT_EQ(rx, -42 + 758);
    EXPECT_EQ(ry, 521 - 245);        // 302 x 65 / 80 = 245.4
    // Not clamped: make-up gain puts R above the frame.
    dyn_comp_from_words(0, 100, 1400, &d);
    // At 0 dB input the output is +20 dB, so R rises by 302 x 100 / 80 = 377.5 pixels from 521,
    // well past the frame top at 219.
    dyn_comp_handle_pos(&d, &tx, &ty, &rx, &ry);
    EXPECT_LT(ry, 219);

    // A marker needs a bus page, capability bit 0x20 and flag bit 0x80 together; if one is absent
    // the result is -1. Its height comes from the half dB steps in bits 8 to 12 of the flags.
    const struct {
        bool bus;
        uint8_t caps;
        uint16_t flags;
        int y;
    } marker[] = {
        {true, 0x20, 0x80, 219},                  // c 0: 0.0 dB
        {true, 0x64, 0x80 | (31 << 8), 278},      // c 31: trunc(58.5 + 0.5) + 219
        {true, 0x20, 31 << 8, -1},                // limiter off
        {true, 0x44, 0x80, -1},                   // no limiter capability
        {false, 0x7F, 0x80 | (4 << 8), -1},       // a channel page
    };
    for (const auto &m : marker) EXPECT_EQ(dyn_limiter_marker_y_for(m.bus, m.caps, m.flags), m.y) << m.flags;

    // The signature covers gain, mode, threshold and marker but not the ratio. With equal
    // signatures the redraw starts 6 pixels left of the smaller of the old and new x, so 600 to
    // 580 gives 574. A differing signature gives -1 instead of a left edge.
    uint32_t s = dyn_comp_signature(1200, 1, 0x8000 | 200, -1);
    EXPECT_EQ(dyn_invalidate_from(-1, s, 600, s), -1);                                         // first refresh
    EXPECT_EQ(dyn_invalidate_from(600, s, 600, s), 594);                                       // ratio only
    EXPECT_EQ(dyn_invalidate_from(600, s, 580, s), 574);                                       // threshold moved T
    EXPECT_EQ(dyn_invalidate_from(600, s, 600, dyn_comp_signature(1210, 1, 0x8000 | 200, -1)), -1);  // gain
    EXPECT_EQ(dyn_invalidate_from(600, s, 600, dyn_comp_signature(1200, 0, 0x8000 | 200, -1)), -1);  // mode
    EXPECT_EQ(dyn_invalidate_from(600, s, 600, dyn_comp_signature(1200, 1, 0x8000 | 201, -1)), -1);  // threshold
    EXPECT_EQ(dyn_invalidate_from(600, s, 600, dyn_comp_signature(1200, 1, 0x8000 | 200, 230)), -1); // marker
    EXPECT_NE(dyn_gate_signature(0), dyn_gate_signature(1));
}

// ---- the metering exchange without a console ------------------------------

int shows;
void count_show(int, int) { shows++; }
int kind_now() { return 7; }
std::vector<std::vector<uint8_t>> frames;
// Copies the bytes of each frame, so the record does not depend on the sender's buffer.
int capture(void *, uint32_t, uint16_t, const uint8_t *d, size_t n)
{
    frames.emplace_back(d, d + n);
    return 0;
}

struct Meter : public ::testing::Test {
    void SetUp() override
    {
        hooks_reset();
        link_reset();
        upkeep_reset();
        param_store_reset();
        dynamics_meter_state_clear();
        hooks.screen_show = count_show;
        hooks.screen_current_kind = kind_now;
        shows = 0;
        frames.clear();
        // Static because the link is handed its address, which has to remain valid after SetUp
        // returns.
        static const LinkTransport t = {nullptr, capture};
        link_transport_set(&t);
    }
    void TearDown() override
    {
        // The test points model_desc at descriptors on its own stack, so it must not keep such a
        // pointer once the test has ended.
        model_desc = &korve_model;
        link_reset();
        hooks_reset();
        param_store_reset();
        dynamics_meter_state_clear();
    }
};

TEST_F(Meter, CapabilitiesIdsAndLevels)
{
    // Before the read-out: stored, no rebuild; 0 and 0x80 change nothing.
    dynamics_meter_on_param(53, 0x6400);
    // The capabilities are the high byte of word 53, and this one word fills both entries.
    EXPECT_EQ(dynamics_caps_get(0), 0x64);
    EXPECT_EQ(dynamics_caps_get(1), 0x64);
    dynamics_meter_on_param(53, 0x0005);
    dynamics_meter_on_param(53, 0x8005);
    EXPECT_EQ(dynamics_caps_get(0), 0x64);
    EXPECT_EQ(shows, 0);

    uint16_t ids[4];
    EXPECT_EQ(dynamics_meter_ids(ids, 4), 1);
    EXPECT_EQ(ids[0], 53);
    ModelDescriptor two = korve_model;
    two.dyn_meter_out_id = 60;
    model_desc = &two;
    // Each meter contributes the id after its own, so an output meter at 60 adds 61 to the list.
    EXPECT_EQ(dynamics_meter_ids(ids, 4), 2);
    EXPECT_EQ(ids[1], 61);
    ModelDescriptor none = korve_model;
    none.dyn_meter_in_id = none.dyn_meter_out_id = 0;
    model_desc = &none;
    EXPECT_EQ(dynamics_meter_ids(ids, 4), 0);
    // Capabilities read as 0 for a model without meter ids, although 0x64 was stored earlier.
    EXPECT_EQ(dynamics_caps_get(0), 0);
    model_desc = &korve_model;

    // Levels: the target's echo, its capability and the byte's range.
    const struct {
        // The low byte of the echo is the metered index plus 1: 26 matches 0x1B, which is 27. The
        // reduction word holds two levels, 0x14 = 20 in the low byte and 0x28 = 40 in the high
        // byte. Capability 0x24 lacks bit 0x40, so neither level is shown.
        uint8_t caps;
        int index;
        uint16_t gr, echo;
        int low, high;
    } cases[] = {
        {0x64, 26, 0x2814, 0x641B, 20, 40},   // AUX 1 metered
        {0x64, 26, 0x2814, 0x6401, -1, -1},   // the console meters channel 1
        {0x24, 26, 0x2814, 0x241B, -1, -1},   // no metering capability
        {0x64, 26, 0x8014, 0x641B, 20, -1},   // high byte: no level
        {0x64, -1, 0x2814, 0x6400, -1, -1},   // no target
    };
    for (const auto &c : cases) {
        // Set directly, so a case's capability is in force without passing through the parameter
        // handler.
        dyn_meter.caps[1] = c.caps;
        dynamics_meter_set_target(c.index < 0 ? 0 : 0x068F, 1, c.index);
        param_store_value(52, c.gr);
        param_store_value(53, c.echo);
        EXPECT_EQ(dynamics_meter_gr_level(0), c.low) << std::hex << c.gr << " " << c.echo;
        EXPECT_EQ(dynamics_meter_gr_level(1), c.high) << std::hex << c.gr << " " << c.echo;
    }

    // Demo mode: every capability, nothing sent.
    dynamics_meter_reset();
    EXPECT_EQ(dynamics_caps_get(1), 0);
    link_state_set(LINK_DEMO);
    dynamics_meter_demo_caps();
    EXPECT_EQ(dynamics_caps_get(0), 0x7F);
    dynamics_meter_set_target(98, 0, 0);
    // Polls 100 times over half a second of simulated time with a target set, so a request that is
    // merely delayed within that span would be caught too.
    for (uint32_t t = 1000; t < 1500; t += 5) dynamics_meter_poll(t);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(shows, 0);
}

}  // namespace
