// Dynamics editor rules: value types, lists, handles, RESET, sidechain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "link/names.h"
#include "screens/processing/dyn_logic.h"

namespace {

// Checks the rules behind the dynamics editor: value texts, the mapping between knob position and
// stored word, dragging of graph handles, RESET write lists and the sidechain source. The first
// tests call plain functions, passing a context that selects channel, bus or capability behaviour.
// The sidechain tests go through the parameter store instead, with a hook that collects the frames
// sent, so they depend on the fixture resetting the store, the hooks and the collected list.
const DynLawCtx CH = {false, false, 3};
const DynLawCtx BUS = {true, false, 3};
const DynLawCtx CAPS = {false, true, 3};

const DynKnobDesc &comp(int i) { return dyn_comp_knobs[i]; }

std::string text(int type, uint16_t v)
{
    char b[DYN_TEXT_MAX];
    dyn_value_text(type, v, b, sizeof b);
    return b;
}

TEST(DynValueTypeTest, Texts)
{
    // Several types pack more than a number. Type 3 counts tenths of a dB from 1200, so 1225 is
    // +2.5 dB; type 4 has the sign in bit 15 and tenths below it; type 9 counts half dB steps in
    // bits 8 to 12 and ignores the lower flag bits, so 4 << 8 is -2.0 dB with or without 0x40.
    const struct {
        int type;
        uint16_t v;
        const char *want;
    } cases[] = {
        {0, 0, "0 dB"}, {0, 40, "-40 dB"}, {0, 80, "-80 dB"},
        {1, 10, "10 ms"}, {2, 2, "x2"},
        {3, 1200, "0.0 dB"}, {3, 1225, "+2.5 dB"}, {3, 1195, "-0.5 dB"},
        {4, 0, "0.0 dB"}, {4, 0x8000 | 255, "-25.5 dB"},
        {5, 4000, "Infinity"}, {5, 6000, "Infinity"}, {5, 400, "1 : 4"}, {5, 150, "1 : 1.5"}, {5, 103, "1 : 1.03"},
        {6, 3, "0.3 ms"}, {6, 100, "10.0 ms"}, {7, 5000, "500 ms"},
        {8, 0, "0.5 ms"}, {8, 7, "7 ms"},
        {9, 0, "0.0 dB"}, {9, 3 << 8, "-1.5 dB"}, {9, 31 << 8, "-15.5 dB"}, {9, 0x40 | (4 << 8), "-2.0 dB"},
        {10, 0, "0.5 ms"}, {10, 999, "999 ms"}, {10, 1000, "1 s"}, {10, 1500, "1.5 s"}, {10, 1250, "1.25 s"},
        {10, 1005, "1.005 s"}, {10, 5000, "5 s"},
        {11, 81, "-INF"}, {11, 12, "-12 dB"},
    };
    for (const auto &c : cases) EXPECT_EQ(text(c.type, c.v), c.want) << "type " << c.type << " v " << c.v;
}

TEST(DynValueTypeTest, PositionsAndBusAdjustments)
{
    const DynKnobDesc &gate_thr = dyn_gate_knobs_plain[0];
    EXPECT_FLOAT_EQ(dyn_value_to_pos(gate_thr, 0, CH), 1.0f);
    EXPECT_FLOAT_EQ(dyn_value_to_pos(gate_thr, 80, CH), 0.0f);
    EXPECT_EQ(dyn_pos_to_value(gate_thr, 0.5f, 0, CH), 40);
    // Compressor threshold: the top writes the plain 0, not 0x8000.
    EXPECT_EQ(dyn_pos_to_value(comp(1), 1.0f, 0, CH), 0);
    // 0x8320 is the sign bit plus 800 tenths, which is -80.0 dB, the bottom of the range.
    EXPECT_EQ(dyn_pos_to_value(comp(1), 0.0f, 0, CH), 0x8320);
    EXPECT_EQ(dyn_pos_to_value(comp(1), 0.5f, 0, CH), 0x8000 | 400);
    EXPECT_FLOAT_EQ(dyn_value_to_pos(comp(1), 0x8000 | 400, CH), 0.5f);
    // Ratio: index of the last entry not above the value; bus truncates.
    EXPECT_FLOAT_EQ(dyn_value_to_pos(comp(2), 99, CH), 0.0f);   // below the table
    EXPECT_FLOAT_EQ(dyn_value_to_pos(comp(2), 6000, CH), 1.0f);
    // The table has 40 entries, hence the 39 steps. 399 lies just below the entry 400, so it takes
    // the position of entry 23.
    EXPECT_FLOAT_EQ(dyn_value_to_pos(comp(2), 399, CH), 23.0f / 39);
    // 0.99 x 39 = 38.61. A channel rounds that to entry 39, which is 4000, while a bus truncates
    // to entry 38, which is 2000.
    EXPECT_EQ(dyn_pos_to_value(comp(2), 0.99f, 0, CH), 4000);
    EXPECT_EQ(dyn_pos_to_value(comp(2), 0.99f, 0, BUS), 2000);
    // Attack: lowest 0.3 ms; the bus adds 7.0 ms, release drops 14.7 ms.
    EXPECT_EQ(dyn_pos_to_value(comp(3), 0.0f, 0, CH), 3);
    // Half of the span 10000 - 3 is 4998.5, rounded up to 4999 before the lowest value is added.
    EXPECT_EQ(dyn_pos_to_value(comp(3), 0.5f, 0, CH), 3 + 4999);
    EXPECT_EQ(dyn_pos_to_value(comp(3), 0.5f, 0, BUS), 3 + 4999 + 70);
    // The bus adjustment is applied before the limit: 10000 + 70 comes back to 10000. In the same
    // way a release of 500 - 147 comes back to 500.
    EXPECT_EQ(dyn_pos_to_value(comp(3), 1.0f, 0, BUS), 10000);
    EXPECT_EQ(dyn_pos_to_value(comp(4), 0.5f, 0, BUS), 500 + 24750 - 147);
    EXPECT_EQ(dyn_pos_to_value(comp(4), 0.0f, 0, BUS), 500);
    // Ceiling keeps every other flag bit this page does not own.
    EXPECT_EQ(dyn_pos_to_value(comp(5), 1.0f, 0xC0E7, BUS), 0x00E7);
    // The bottom position stores 31 half dB steps in bits 8 to 12. Bit 13 and the low byte
    // survive, whereas bits 14 and 15 were dropped in the case before.
    EXPECT_EQ(dyn_pos_to_value(comp(5), 0.0f, 0x20C1, BUS), 0x20C1 | (31 << 8));
    EXPECT_FLOAT_EQ(dyn_value_to_pos(comp(5), 31 << 8, BUS), 0.0f);
    // The DECAY factor cannot be dragged: the stored value stays.
    EXPECT_EQ(dyn_pos_to_value(dyn_gate_knobs_plain[2], 1.0f, 4, CH), 4);
    // Out-of-range values clamp their positions.
    EXPECT_FLOAT_EQ(dyn_value_to_pos(comp(0), 2000, CH), 1.0f);
    EXPECT_FLOAT_EQ(dyn_value_to_pos(comp(0), 0, CH), 0.0f);
}

TEST(DynValueTypeTest, AllowedLists)
{
    uint16_t l[DYN_LIST_MAX];
    int n = dyn_allowed_list(1, 2000, l);
    const std::vector<uint16_t> hold = {0,   1,   2,   3,   4,   5,   6,   8,   10,   12,   15,   20,   25,
                                        30,  40,  50,  60,  80,  100, 120, 150, 200, 250,  300,  400,  500,
                                        600, 800, 1000, 1200, 1500, 2000};
    EXPECT_EQ(std::vector<uint16_t>(l, l + n), hold);
    n = dyn_allowed_list(7, 50000, l);
    EXPECT_EQ(l[0], 50);  // release from 5.0 ms
    EXPECT_EQ(l[n - 1], 50000);
    n = dyn_allowed_list(10, 5000, l);
    EXPECT_EQ(l[0], 5);
    // Type 3 has no list of steps, which is reported as a count of 0.
    EXPECT_EQ(dyn_allowed_list(3, 1400, l), 0);
    // With capabilities HOLD steps through its list; without, linearly.
    const DynKnobDesc &h = dyn_gate_knobs_caps[3];
    EXPECT_EQ(dyn_pos_to_value(h, 7.0f / 31, 0, CAPS), 8);
    // The same position gives 7 / 31 x 2000 = 451.6, rounded to 452, when there is no list; with
    // one, it picks entry 7, which is 8.
    EXPECT_EQ(dyn_pos_to_value(h, 7.0f / 31, 0, CH), 452);
    EXPECT_FLOAT_EQ(dyn_value_to_pos(h, 7, CAPS), 6.0f / 31);  // below an entry: the one under it
    EXPECT_FLOAT_EQ(dyn_value_to_pos(h, 9999, CAPS), 1.0f);
}

TEST(DynHandles, ThresholdAndRatio)
{
    EXPECT_EQ(dyn_gate_threshold_at(DYN_GRAPH_X0 + 776), 0);
    // The gate graph spreads 80 dB over 310 pixels, and a pointer further left stays at 80.
    EXPECT_EQ(dyn_gate_threshold_at(DYN_GRAPH_X0 + 776 - 310), 80);
    EXPECT_EQ(dyn_gate_threshold_at(-500), 80);
    EXPECT_EQ(dyn_comp_threshold_at(2000), 0);
    // Here 80 dB cover 302 pixels, so 151 to the left of the 0 dB edge is -40.0 dB.
    EXPECT_EQ(dyn_comp_threshold_at(DYN_GRAPH_X0 + 758 - 151), 0x8000 | 400);
    EXPECT_EQ(dyn_comp_threshold_at(-500), 0x8320);
    const double tx = 500, ty = 300;
    EXPECT_EQ(dyn_comp_ratio_at(ty, tx, ty), DYN_RATIO_INFINITE);      // level with T: flat
    EXPECT_EQ(dyn_comp_ratio_at(ty + 5, tx, ty), DYN_RATIO_INFINITE);  // below T
    EXPECT_EQ(dyn_comp_ratio_at(ty - 54, tx, ty), 400);                // (758 - 42 - 500) x 100 / 54
    EXPECT_EQ(dyn_comp_ratio_at(ty - 0.01, tx, ty), DYN_RATIO_INFINITE);
    // 216 x 100 / 1000 would be about 22, below 1:1, so the result is held at 100. A rise of only
    // 0.01 goes the other way and ends as infinite.
    EXPECT_EQ(dyn_comp_ratio_at(ty - 1000, tx, ty), 100);
    EXPECT_EQ(text(5, dyn_comp_ratio_at(ty, tx, ty)), "Infinity");
}

// Prints each write as offset=value relative to the base, so one string compares the ids, the
// values and their order.
std::string writes(const DynWrite *w, int n, uint16_t base)
{
    std::string s;
    for (int i = 0; i < n; i++) s += std::to_string(w[i].id - base) + "=" + std::to_string(w[i].value) + " ";
    return s;
}

TEST(DynReset, Lists)
{
    DynWrite w[DYN_RESET_MAX];
    const uint16_t e = 64;
    // Bit 7 of the flags is clear in 0x0041, so the limiter is off and word 34 is not written at
    // all.
    EXPECT_EQ(writes(w, dyn_reset_gate(e, false, 0x0041, w), e), "2=1 3=80 4=128 5=3 6=2 7=0 ");
    // With capabilities only words 4 and 6 differ: 42 instead of 128, and 6 instead of 2.
    EXPECT_EQ(writes(w, dyn_reset_gate(e, true, 0, w), e), "2=1 3=80 4=42 5=3 6=6 7=0 ");
    // The limiter on: off, ceiling 0, bits 0..6 and 13 kept.
    EXPECT_EQ(writes(w, dyn_reset_gate(e, false, 0xE3E5, w), e), "2=1 3=80 4=128 5=3 6=2 7=0 34=8293 ");
    // Compressor flags: 0 in this page's bits, bits 0..5 and 13 kept.
    EXPECT_EQ(writes(w, dyn_reset_comp_channel(e, 0xE3E5, w), e), "29=1 30=100 31=100 32=5000 33=0 34=8229 35=1200 ");
    EXPECT_EQ(writes(w, dyn_reset_comp_bus(2000, w), 2000), "6=1 7=100 8=100 9=5000 10=0 11=1200 ");
    // Toggling also clears bits 14 and 15: 0xC0C1 becomes 0x0081. The next case shows that bit 13
    // stays.
    EXPECT_EQ(dyn_flags_toggle(0xC0C1, 0x40), 0x0081);
    EXPECT_EQ(dyn_flags_toggle(0x2001, 0x80), 0x2081);
}

std::vector<std::pair<int, int>> sent;
// Keeps only four-byte write frames, whose id and value both come high byte first. Other frames
// are passed over without failing the test.
int capture(uint8_t kind, const uint8_t *p, size_t n)
{
    if (kind == PARAM_KIND_WRITE && n == 4) sent.push_back({p[0] << 8 | p[1], p[2] << 8 | p[3]});
    return 0;
}

class DynSidechain : public ::testing::Test {
protected:
    void SetUp() override
    {
        model_desc = &korve_model;
        param_store_reset();
        hooks_reset();
        // Has to follow hooks_reset(), which would otherwise remove the capture again.
        hooks.link_send_frame = capture;
        sent.clear();
    }
    void TearDown() override
    {
        param_store_reset();
        hooks_reset();
    }
};

TEST_F(DynSidechain, OfferedAndPartnerWrites)
{
    const struct {
        uint16_t w;
        bool offered;
    } offer[] = {{0x80, false}, {0x81, true}, {0x7F, false}, {0xFF, true}};
    // An offer needs bit 7 together with something in the lower bits: 0x80 and 0x7F each lack one
    // half.
    for (const auto &c : offer) EXPECT_EQ(dyn_sidechain_offered(c.w), c.offered) << c.w;

    auto sc = [](int row, int type) { return (int)dyn_sidechain_word(chan_block_base(row), type); };
    // Fixed pair 24/25: both rows take the source.
    dyn_sidechain_source_write(24, 2, 3);
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{sc(24, 2), 3}, {sc(25, 2), 3}}));
    sent.clear();
    // Row 25 holds 3 as well, yet its own write still goes out; only the partner's is left out
    // when nothing changes.
    dyn_sidechain_source_write(25, 2, 3);  // the partner already holds it
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{sc(25, 2), 3}}));
    sent.clear();
    // No partner, no link.
    dyn_sidechain_source_write(4, 1, 7);
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{sc(4, 1), 7}}));
    sent.clear();
    // Linked pair 4/5.
    param_set_local(korve_model.link_mask_id, 1 << 2);
    dyn_sidechain_source_write(5, 1, 9);
    // Only the first frame and the presence of the partner's write are fixed here, so further
    // frames or another order after the first do not fail the test.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.front(), std::make_pair(sc(5, 1), 9));
    bool partner = false;
    for (auto &s : sent) partner |= s == std::make_pair(sc(4, 1), 9);
    EXPECT_TRUE(partner);
}

TEST_F(DynSidechain, SourceRowsListAFixedPairOnce)
{
    int rows[64];
    int n = dyn_sidechain_rows(rows, 64);
    ASSERT_GT(n, 0);
    int pair_entries = 0;
    for (int i = 0; i < n; i++) {
        EXPECT_NE(rows[i], 25);  // the pair's second row stands for the first
        pair_entries += rows[i] == 24;
    }
    EXPECT_EQ(pair_entries, 1);
}

TEST_F(DynSidechain, SourceNames)
{
    for (NameTableSlot &s : channel_names) s = NameTableSlot{};
    // Slot 26 is the first FX return's name: a source row past the rows
    // must not show it.
    name_slot_store(&channel_names[26], (const uint8_t *)"REVERB", 6);
    name_slot_store(&channel_names[3], (const uint8_t *)"KICK", 4);
    // A stored name wins for row 3, and an empty slot falls back to CH and the row number plus 1.
    // Both rows of the fixed pair read DIGI.
    const struct {
        int row;
        const char *name;
    } rows[] = {{3, "KICK"}, {4, "CH5"}, {24, "DIGI"}, {25, "DIGI"}, {26, "CH27"}, {40, "CH41"}};
    char buf[40];
    for (const auto &r : rows) {
        dyn_sidechain_source_name(r.row, buf, sizeof buf);
        EXPECT_STREQ(buf, r.name) << r.row;
    }
    // The name table is global, so it is emptied again to keep KICK and REVERB out of other tests.
    for (NameTableSlot &s : channel_names) s = NameTableSlot{};
}

}  // namespace
