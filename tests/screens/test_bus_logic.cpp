// OUTPUT screen arithmetic: ring, rows, DELAY texts, right-column ids, the
// sends section's ids and geometry, the arrival rules and the AUX pair link.
#include <gtest/gtest.h>

#include <string>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/bus_logic.h"
#include "tests/screens/write_recorder.h"
#include "ui/value_law.h"

namespace {

// Ids are written as literals here, so a change to the model's map shows up as a failure. Bit k of
// a link word joins members 2k and 2k+1: BUS_LINK 2 links AUX 3 and 4.
const uint16_t CHAN_LINK = 3055, BUS_LINK = 3056;

uint16_t aux_base(int b) { return (uint16_t)(1676 + 109 * b); }
// Each channel row takes 62 words from id 64, and its bus sends start at word 13; row 2 to bus 2
// is 64 + 124 + 13 + 2 = 203.
uint16_t aux_send(int row, int b) { return (uint16_t)(64 + 62 * row + 13 + b); }
// One pan word per AUX pair, four to a row, so p is the pair (0 to 3) and not the bus.
uint16_t send_pan(int row, int p) { return (uint16_t)(3100 + p + 4 * row); }

// Both link words start at zero because the copy, pan and unlink paths all depend on them; a bit
// left set would turn a link test into an unlink.
class BusLogic : public ::testing::Test {
protected:
    void SetUp() override
    {
        param_store_reset();
        hooks_reset();
        param_set_local(CHAN_LINK, 0);
        param_set_local(BUS_LINK, 0);
    }
    void TearDown() override
    {
        hooks_reset();
        param_store_reset();
    }
};

TEST_F(BusLogic, RingAndRows)
{
    // Rows 0 to 7 are the AUX buses, 256 and 257 the two mains. The ring leaves this screen at
    // both ends of each group, so 7 does not step straight to 256.
    struct Case {
        int row, d, to;
    } ring[] = {
        {0, -1, BUS_RING_FX_LAST}, {7, +1, BUS_RING_DCA_FIRST}, {256, -1, BUS_RING_DCA_LAST},
        {256, +1, 257},            {257, +1, BUS_RING_INPUT},   {257, -1, 256},
        {2, +1, 3},                {2, -1, 1},                  {6, +1, 7},
    };
    for (const Case &c : ring) EXPECT_EQ(bus_neighbour_row(c.row, c.d), c.to) << c.row << " " << c.d;
    // A row that is neither an AUX nor a main falls back to 0, not to the nearest valid one: 8
    // gives 0, not 7.
    struct Clamp {
        int in, out;
    } clamps[] = {{-5, 0}, {0, 0}, {7, 7}, {8, 0}, {255, 0}, {256, 256}, {257, 257}, {258, 0}};
    for (const Clamp &c : clamps) EXPECT_EQ(bus_row_clamp(c.in), c.out) << c.in;
    // The mains count as buses 8 and 9 behind the AUX buses: 1676 + 109 * 8 = 2548, and name slot
    // 28 + 9 = 37.
    EXPECT_EQ(bus_row_base(0), 1676);
    EXPECT_EQ(bus_row_base(256), 2548);
    EXPECT_EQ(bus_row_base(257), 2657);
    EXPECT_EQ(bus_row_name_slot(0), 28);
    EXPECT_EQ(bus_row_name_slot(257), 37);
    EXPECT_EQ(bus_rta_source(3), 30);
    EXPECT_EQ(bus_rta_source(257), 36);
}

TEST_F(BusLogic, DelayTextsAndLaw)
{
    // The value counts tenths of a millisecond, and the distance is that time at 343 m/s: 400 is
    // 40 ms, or 13.72 m.
    struct Case {
        uint16_t v;
        const char *ms, *metres, *strip;
    } cases[] = {
        {0, "0.0ms", "0.00 m", "0.0mS"},
        {1, "0.1ms", "0.03 m", "0.1mS"},
        {400, "40.0ms", "13.72 m", "40.0mS"},
        {65535, "6553.5ms", "2247.85 m", "6553.5mS"},  // no 32-bit overflow
    };
    for (const Case &c : cases) {
        char a[32], b[32], s[32];
        bus_delay_text(a, sizeof a, c.v);
        bus_delay_distance_text(b, sizeof b, c.v);
        bus_strip_delay_text(s, sizeof s, c.v);
        EXPECT_STREQ(a, c.ms);
        EXPECT_STREQ(b, c.metres);
        EXPECT_STREQ(s, c.strip);
    }
    // The parameter fader's law over the model's 40 ms.
    EXPECT_FLOAT_EQ(delay_law_value_to_pos(0), 0.0f);
    EXPECT_FLOAT_EQ(delay_law_value_to_pos(400), 1.0f);
    EXPECT_FLOAT_EQ(delay_law_value_to_pos(65535), 1.0f);
    EXPECT_EQ(delay_law_pos_to_value(0.0f), 0);
    EXPECT_EQ(delay_law_pos_to_value(1.0f), 400);
    // This is (202.5 * 400) / 403 = 200.99, truncated to 200. The same formula gives 0.99 and
    // 400.99 at the ends, hence the exact 0 and 400 above.
    EXPECT_EQ(delay_law_pos_to_value(0.5f), (int)((0.5 * 403 + 1) * 400 / 403));

    char cap[16];
    // Either member of a pair gives the same caption, named from the even row.
    const char *const captions[] = {"AUX1&2", "AUX1&2", "AUX3&4", "AUX3&4", "AUX7&8"};
    const int rows[] = {0, 1, 2, 3, 7};
    for (int i = 0; i < 5; i++) {
        bus_link_caption(cap, sizeof cap, rows[i]);
        EXPECT_STREQ(cap, captions[i]);
    }
    // Level labels show the level bits only.
    char lv[32], plain[32];
    bus_level_text(lv, sizeof lv, 0x84B0);
    bus_level_text(plain, sizeof plain, 0x04B0);
    EXPECT_STREQ(lv, plain);
    EXPECT_STREQ(lv, "0.0dB");
}

TEST_F(BusLogic, RightColumnIdsAndToggleCells)
{
    // The first argument is a name slot: slot / 16 selects the mask word and slot % 16 the bit, so
    // slot 28 is bit 12 of one word and slot 32 bit 0 of the next. Ids step by 9 per DCA and by 5
    // per mute group; 0 means the slot has no toggle.
    int bit;
    EXPECT_EQ(bus_dca_toggle_param(28, 0, &bit), 3024);  // AUX 1
    EXPECT_EQ(bit, 12);
    EXPECT_EQ(bus_dca_toggle_param(32, 3, &bit), 3025 + 27);  // AUX 5 in DCA 4
    EXPECT_EQ(bit, 0);
    EXPECT_EQ(bus_dca_toggle_param(64, 0, &bit), 0);
    EXPECT_EQ(bus_mute_toggle_param(28, 0, &bit), 3059);
    EXPECT_EQ(bus_mute_toggle_param(32, 2, &bit), 3060 + 10);
    EXPECT_EQ(bus_mute_toggle_param(48, 0, &bit), 0);  // past the three mask words
    EXPECT_EQ(bus_mute_group_count(), 4);

    // Cells fill two rows, 52 apart, of half the count rounded up, over 148 pixels from x 1444
    // with gaps of 4. Four cells give (148 - 4) / 2 = 72 each; five make three columns, whose
    // edges are rounded to whole pixels.
    struct Cell {
        int index, n;
        int32_t x, y, w;
    } cells[] = {
        {0, 4, 1444, 98, 72}, {1, 4, 1520, 98, 72}, {2, 4, 1444, 150, 72}, {3, 4, 1520, 150, 72},
        {0, 1, 1444, 98, 148}, {1, 5, 1494, 98, 47}, {2, 5, 1545, 98, 47}, {4, 8, 1444, 150, 34}, {3, 8, 1558, 98, 34},
    };
    for (const Cell &c : cells) {
        int32_t x, y, w;
        ASSERT_TRUE(bus_toggle_cell(c.index, c.n, 98, &x, &y, &w));
        EXPECT_EQ(x, c.x) << c.index << "/" << c.n;
        EXPECT_EQ(y, c.y) << c.index << "/" << c.n;
        EXPECT_EQ(w, c.w) << c.index << "/" << c.n;
    }
    int32_t x, y, w;
    EXPECT_FALSE(bus_toggle_cell(0, 0, 98, &x, &y, &w));  // no DCAs: no toggles, no division
}

TEST_F(BusLogic, SendIdsPansAndStripGeometry)
{
    // The strip's high byte is its kind: 0 a channel row, 1 an FX return, and 2 has no send, so id
    // 0. Strip 0x18 is the exception: towards main 257 it uses row 25's word, 64 + 62 * 25 + 22 =
    // 1636, while 256 stays on row 24.
    struct Case {
        int row;
        uint16_t strip, id;
    } sends[] = {
        {0, 0x0000, 64 + 13},       {3, 0x0005, 64 + 62 * 5 + 16},   {256, 0x0002, 64 + 124 + 21},
        {257, 0x0002, 64 + 124 + 22}, {257, 0x0018, 1636},           {256, 0x0018, 64 + 62 * 24 + 21},
        {0, 0x0100, 2899 + 2},      {7, 0x0101, 2899 + 45 + 9},      {256, 0x0101, 2899 + 45 + 10},
        {257, 0x0100, 2899 + 11},   {0, 0x0200, 0},
    };
    for (const Case &c : sends) EXPECT_EQ(bus_send_param(c.row, c.strip), c.id) << c.row << " " << c.strip;
    // Only bit 15 changes; bit 14 and the level below it must survive, as 0x44B0 to 0xC4B0 shows.
    EXPECT_EQ(bus_send_with_pre(1200, true), 0x84B0);
    EXPECT_EQ(bus_send_with_pre(0x84B0, false), 0x04B0);
    EXPECT_EQ(bus_send_with_pre(0x44B0, true), 0xC4B0);

    // Pans only on a linked pair.
    EXPECT_EQ(bus_send_pan_param(0, 3), 0);
    // Both buses of the linked pair share one pan word, while AUX 3 still has none because its own
    // bit is clear.
    param_set_local(BUS_LINK, 1);
    EXPECT_EQ(bus_send_pan_param(0, 3), send_pan(3, 0));
    EXPECT_EQ(bus_send_pan_param(1, 24), send_pan(24, 0));
    EXPECT_EQ(bus_send_pan_param(2, 3), 0);
    EXPECT_EQ(bus_send_pan_param(256, 3), 0);
    // The mains have no pan word even when linked, since a row holds words for the four AUX pairs
    // only.
    param_set_local(BUS_LINK, 1 << 4);  // main link
    EXPECT_EQ(bus_send_pan_param(256, 3), 0);

    // Fewer than eight strips keep the width of eight. Eight strips share 1584 pixels less seven
    // gaps of 4: 194 each with 4 left over, which widen the last four by one pixel, so strip 7
    // ends exactly at 1592.
    struct Geo {
        int i, n;
        int32_t x, w;
    } geo[] = {
        {0, 3, 8, 194},   {2, 3, 404, 194},  {5, 8, 999, 195},  {7, 8, 1397, 195},
        {0, 16, 8, 95},   {15, 16, 1496, 96}, {4, 8, 800, 195}, {3, 8, 602, 194},
    };
    for (const Geo &g : geo) {
        int32_t x, w;
        bus_send_strip_geometry(g.i, g.n, 8, &x, &w);
        EXPECT_EQ(x, g.x) << g.i << "/" << g.n;
        EXPECT_EQ(w, g.w) << g.i << "/" << g.n;
    }
}

TEST_F(BusLogic, ArrivalKeepsWhatEachWayOfComingInKeeps)
{
    struct Case {
        const char *what;
        bool keep_view, keep_subview;
        int subview_after;
        uint16_t send_after;
        bool rta_sent;
    } cases[] = {
        {"fresh arrival", false, false, -1, 0, true},
        {"header arrow", false, true, 2, 0, true},
        {"own re-show", true, false, 2, 77, false},
    };
    for (const Case &c : cases) {
        // The fields are subview, keep_view, keep_subview and edit_send_id. keep_subview serves
        // one arrival and is cleared whichever way the screen is entered.
        BusArrival a = {2, c.keep_view, c.keep_subview, 77};
        EXPECT_EQ(bus_arrive(&a), c.rta_sent) << c.what;
        EXPECT_EQ(a.subview, c.subview_after) << c.what;
        EXPECT_EQ(a.edit_send_id, c.send_after) << c.what;
        EXPECT_FALSE(a.keep_subview) << c.what;
    }
    // The mode replaces the top three bits and leaves the rest: 0xC005 loses bits 15 and 14 and
    // gains bit 13.
    EXPECT_EQ(bus_mode_value(0xC005, 1), 0x2005);
    EXPECT_EQ(bus_mode_value(0x2005, 0), 0x0005);
}

TEST_F(BusLogic, LinkFromAux4CopiesAux3InOrder)
{
    // Every source word gets its own value, so a copy from a wrong row or offset cannot pass
    // unnoticed.
    for (int r = 0; r < 26; r++) param_set_local(aux_send(r, 2), (uint16_t)(100 + r));
    for (int j = 0; j < 109; j++) param_set_local((uint16_t)(aux_base(2) + j), (uint16_t)(5000 + j));
    rec::attach();
    // Toggled from the odd bus, yet the even one is still the source.
    bus_link_toggle_apply(3);

    rec::Writes want;
    for (int r = 0; r < 26; r++) {
        want.push_back({aux_send(r, 2), 100 + r});
        want.push_back({aux_send(r, 3), 100 + r});
    }
    for (int j = 0; j < 109; j++) want.push_back({aux_base(3) + j, 5000 + j});  // DELAY (word 5) too
    // These expected values are read back after the toggle, so the lines check which ids go out
    // and in what order, not their bits.
    for (int d = 0; d < 4; d++) want.push_back({3024 + 9 * d, param_get((uint16_t)(3024 + 9 * d))});
    for (int g = 0; g < 4; g++) want.push_back({3059 + 5 * g, param_get((uint16_t)(3059 + 5 * g))});
    for (int g = 0; g < 4; g++) want.push_back({3080 + 3 * g, param_get((uint16_t)(3080 + 3 * g))});
    // The link bit goes out only after all copies, and the pans follow it.
    want.push_back({BUS_LINK, 2});
    for (int r = 0; r < 25; r++) want.push_back({send_pan(r, 1), 100});  // row 25 follows row 24
    EXPECT_EQ(rec::writes(), want) << rec::text(rec::writes());
}

TEST_F(BusLogic, LinkPansFollowTheChannelPairAndUnlinkCentres)
{
    param_set_local(CHAN_LINK, 1);  // channels 1 and 2
    // Keeps just the pan words, 3100 to 3203 for 26 rows of four.
    auto pans = [] {
        rec::Writes p;
        for (auto &w : rec::writes())
            if (w.first >= 3100 && w.first < 3100 + 4 * 26) p.push_back(w);
        return p;
    };
    rec::attach();
    bus_link_toggle_apply(0);
    rec::Writes linked = pans();
    ASSERT_EQ(linked.size(), 25u);
    // A linked channel pair is spread to the two ends, 0 and 200; the unlinked rows get the
    // centre, 100.
    EXPECT_EQ(linked[0], (std::pair<int, int>{send_pan(0, 0), 0}));
    EXPECT_EQ(linked[1], (std::pair<int, int>{send_pan(1, 0), 200}));
    for (size_t i = 2; i < linked.size(); i++) EXPECT_EQ(linked[i].second, 100) << i;
    for (auto &w : linked) EXPECT_NE(w.first, send_pan(25, 0));

    rec::attach();
    bus_link_toggle_apply(1);  // unlink from AUX 2
    ASSERT_FALSE(rec::writes().empty());
    // Unlinking sends the link word first, the reverse of linking, and copies nothing: one link
    // word and 25 pans make the 26 writes.
    EXPECT_EQ(rec::writes()[0], (std::pair<int, int>{BUS_LINK, 0}));
    rec::Writes unlinked = pans();
    ASSERT_EQ(unlinked.size(), 25u);
    for (auto &w : unlinked) EXPECT_EQ(w.second, 100);
    EXPECT_EQ(rec::writes().size(), 26u);
}

TEST_F(BusLogic, LinkOfAux5And6SendsNoPhantomWordPastTheMap)
{
    rec::attach();
    bus_link_toggle_apply(4);
    // AUX 5 and 6 are slots 32 and 33, one mask word further than AUX 3 and 4. Applied to the 3080
    // + 3 * g words, that step would reach 3081 up to 3090, and none of these may be sent.
    for (auto &w : rec::writes()) {
        EXPECT_FALSE(w.first >= 3078 && w.first < 3078 + 12 + 1) << "phantom word " << w.first;
        EXPECT_NE(w.first, 3090);
    }
    // The mute groups do have that further word, so all four must still go out.
    int mute = 0;
    for (auto &w : rec::writes())
        if (w.first == 3060 || w.first == 3065 || w.first == 3070 || w.first == 3075) mute++;
    EXPECT_EQ(mute, 4);
}

}  // namespace
