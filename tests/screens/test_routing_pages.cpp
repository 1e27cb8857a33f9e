// Recorder routing, channel mapping and headphone taps: the grid rules, the
// values written, RESET of every mapping word, taps by side and the
// headphone level's flag bits.
#include "tests/screens/setup_fixture.h"

#include "screens/setup/routing_pages.h"

using namespace setupfx;

namespace {
// Expected parameter ids are built from this descriptor, so the tests follow its address bases.
const ModelDescriptor &m = korve_model;
}

// source[t] is the source of track t, counted from 0, with -1 for none. Whether routing_set moves
// or duplicates a source depends on the target track: one that already has a source leaves the
// other holder alone, an empty one takes the source away from it.
TEST(Routing, MoveDuplicateAndColours)
{
    RoutingRecord r;
    routing_identity(&r, 26);
    EXPECT_EQ(r.source[15], 15);
    EXPECT_EQ(r.source[26], -1);
    // A track that has a source takes another: a duplicate, red on both.
    routing_set(&r, 4, 2);
    EXPECT_EQ(r.source[2], 2);
    EXPECT_TRUE(routing_has_duplicates(&r, 16));
    EXPECT_EQ(routing_cell_color(&r, 16, 4), 0xE5484Du);
    EXPECT_EQ(routing_cell_color(&r, 16, 2), 0xE5484Du);
    EXPECT_EQ(routing_cell_color(&r, 16, 5), 0x03B1E7u);
    // An empty track takes it away from the others.
    routing_identity(&r, 26);
    r.source[4] = -1;
    r.source[9] = -1;
    EXPECT_FALSE(routing_has_duplicates(&r, 16)) << "two empty tracks are no duplicate";
    routing_set(&r, 4, 2);
    EXPECT_EQ(r.source[2], -1);
    EXPECT_FALSE(routing_has_duplicates(&r, 16));
    EXPECT_EQ(routing_cell_color(&r, 16, 4), 0xF2B53Au);

    // A source below 3 is looked up in rows and written one higher, so source 2 gives 5 + 1 = 6.
    // Sources past the rows count on from 25, so 3 gives 25 and 4 gives 26. No source is written
    // as 0.
    int rows[3] = {0, 1, 5};
    struct Case {
        int source;
        uint16_t value;
    } cases[] = {{-1, 0}, {0, 1}, {2, 6}, {3, 25}, {4, 26}};
    for (const Case &c : cases) EXPECT_EQ(routing_value(c.source, rows, 3, 25), c.value) << c.source;
    // A mapping word counts from 1, so 0 and anything above 24 select no choice.
    for (int v : {0, 25, 200}) EXPECT_EQ(mapping_choice((uint16_t)v, 24), -1) << v;
    EXPECT_EQ(mapping_choice(24, 24), 23);
}

class RoutingPages : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        // The records are reached through routing_record rather than through the page, so edits
        // from one test must be dropped before the next.
        routing_state_reset_for_tests();
    }
};

TEST_F(RoutingPages, RecordApplyRecover)
{
    open_system(SYSTEM_SLOT_RECORD);
    EXPECT_TRUE(writes().empty()) << "the first visit sends nothing";
    RoutingRecord *in = routing_record(ROUTING_REC_IN), *out = routing_record(ROUTING_REC_OUT);
    EXPECT_EQ(in->source_count, 26);
    EXPECT_EQ(out->source_count, 24);
    for (int t = 0; t < 16; t++) EXPECT_EQ(in->source[t], t);

    // Track 4 still has its own source, so track 2 keeps source 2 as well and APPLY must refuse
    // the whole record without a single write.
    routing_set(in, 4, 2);  // duplicate
    tap_label("APPLY");
    EXPECT_TRUE(writes().empty());
    EXPECT_NE(label("ERROR! Channel multiplexing not supported."), nullptr);
    tk::advance(2100);

    // Emptying the track first turns the same call into a move, which leaves track 2 without a
    // source.
    in->source[4] = -1;
    routing_set(in, 4, 2);   // moved from track 3
    routing_set(in, 0, 24);  // L
    in->source[1] = -1;
    routing_set(in, 1, 25);  // R
    tap_label("APPLY");
    std::vector<std::pair<int, int>> w = writes();
    // APPLY writes the unchanged tracks too. Values are one above the source: 24 is written as 25,
    // and the emptied track 2 as 0.
    ASSERT_EQ(w.size(), 16u);
    EXPECT_EQ(w[0], std::make_pair((int)m.rec_route_base, 25));
    EXPECT_EQ(w[1], std::make_pair(m.rec_route_base + 1, 26));
    EXPECT_EQ(w[2], std::make_pair(m.rec_route_base + 2, 0));
    EXPECT_EQ(w[4], std::make_pair(m.rec_route_base + 4, 3));
    EXPECT_NE(label("Recording settings are active!"), nullptr);
    tk::advance(2100);

    // RECOVER on REC OUT: the identity, written at once.
    tap_label("REC OUT");
    // Drops the frames sent so far, so that the count below covers RECOVER alone.
    frames().clear();
    tap_label("RECOVER");
    w = writes();
    ASSERT_EQ(w.size(), 16u);
    for (int t = 0; t < 16; t++) EXPECT_EQ(w[(size_t)t], std::make_pair(m.rec_route_base2 + t, t + 1));
}

TEST_F(RoutingPages, MappingResetWritesEveryWord)
{
    struct Case {
        int slot;
        uint16_t base;
        int words;
    } cases[] = {{SYSTEM_SLOT_INPUT, m.in_map_base, 26}, {SYSTEM_SLOT_OUTPUT, m.out_map_base, 10}};
    for (const Case &c : cases) {
        system_subpage_forget();
        open_system(c.slot);
        frames().clear();
        tap_label("RESET");
        std::vector<std::pair<int, int>> w = writes();
        ASSERT_EQ(w.size(), (size_t)c.words);
        // Word i gets i + 1, the identity in values that count from 1.
        for (int i = 0; i < c.words; i++) EXPECT_EQ(w[(size_t)i], std::make_pair(c.base + i, i + 1));
    }
}

// Side 0 sets both words of the pair, side 1 the left and side 2 the right, with the other word
// written as 0. The buttons must therefore read the word of the entry's own side: for side 2 the
// left one is 0 although PRE is on.
TEST_F(RoutingPages, PhonesTapsBySide)
{
    struct Case {
        int side;
        bool pre;
        uint16_t left, right, shown;  // shown: the word the buttons read
    } cases[] = {
        {0, true, 0x8000, 0x8000, 0x8000}, {1, true, 0x8000, 0, 0x8000}, {2, true, 0, 0x8000, 0x8000},
        {0, false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        PhonesSourceEntry e = {"x", {{3300, 3301, c.side}, {0, 0, 0}}, 1};
        phones_source_apply(&e, c.pre);
        EXPECT_EQ(param_get(3300), c.left) << c.side;
        EXPECT_EQ(param_get(3301), c.right) << c.side;
        EXPECT_EQ(phones_tap_word(&e), c.shown) << c.side;
    }
    // The fixed pair on the page: PRE on DIGI sets the lower row's left word
    // and the upper row's right word.
    open_system(SYSTEM_SLOT_PHONES);
    lv_obj_t *digi = label("DIGI");
    ASSERT_NE(digi, nullptr);
    // The PRE button is found as the sibling right after the DIGI label, so this depends on the
    // order in which the page creates its children.
    lv_obj_t *pre = lv_obj_get_child(lv_obj_get_parent(digi), (int32_t)lv_obj_get_index(digi) + 1);
    frames().clear();
    lv_point_t p = ctl::centre_of(pre);
    ctl::tap(p.x, p.y);
    uint16_t lower = chan_block_base(24), upper = chan_block_base(25);
    EXPECT_EQ(writes(), (std::vector<std::pair<int, int>>{{lower + m.ch_solo, 0x8000},
                                                          {lower + m.ch_solo2, 0},
                                                          {upper + m.ch_solo, 0},
                                                          {upper + m.ch_solo2, 0x8000}}));
}

// The headphone level row: a write keeps bits 14 and 15 and stops at 1300;
// the slider's binding goes with the slider.
TEST_F(RoutingPages, PhonesLevelKeepsFlagBits)
{
    param_set_local(m.phones_level_id, 0xC000 | 600);
    open_system(SYSTEM_SLOT_PHONES);
    lv_obj_t *slider = nullptr;
    // Walks the object tree with an explicit stack, as the slider has no label to find it by.
    std::vector<lv_obj_t *> stack = {screen_container()};
    while (!stack.empty()) {
        lv_obj_t *o = stack.back();
        stack.pop_back();
        if (lv_obj_check_type(o, &lv_slider_class)) slider = o;
        for (uint32_t i = 0; i < lv_obj_get_child_cnt(o); i++) stack.push_back(lv_obj_get_child(o, (int32_t)i));
    }
    ASSERT_NE(slider, nullptr);
    frames().clear();
    lv_slider_set_value(slider, 1000, LV_ANIM_OFF);
    // Setting the value from code sends no event in LVGL, so the change a finger would cause is
    // sent by hand.
    lv_event_send(slider, LV_EVENT_VALUE_CHANGED, nullptr);
    ASSERT_EQ(writes().size(), 1u);
    EXPECT_EQ(writes()[0], std::make_pair((int)m.phones_level_id, 0xC000 | 1300));
    int subs = param_subscription_count();
    lv_obj_del(slider);
    // A binding that outlived its slider would be called with a deleted object.
    EXPECT_EQ(param_subscription_count(), subs - 1);
}
