// Channel sends and SENDS ON FADERS: the POS / PRE tap, where the strips go,
// how the channel rows are grouped, the rebuild after an AUX link change and
// strips past the selectable ones.
#include "tests/screens/input_fixture.h"

#include "screens/mixing/input_layout_logic.h"

namespace {

using namespace inp;

class Sends : public Fixture {};

TEST_F(Sends, TapChangesBit15Only)
{
    // The sends to the AUX buses start at word 13 of the channel block, so AUX 2 is word 14.
    const uint16_t id = chan_block_base(0) + 13 + 1;  // row 0, AUX 2
    struct Case {
        // 1200 is 0x04B0. PRE sets the top bit (0x84B0) and POS clears it, while bit 14 and the
        // level pass through: 0x44B0 becomes 0xC4B0. Tapping the choice already in force still
        // sends the word once, unchanged.
        uint16_t before;
        bool pre;
        uint16_t after;
    } cases[] = {
        {1200, false, 1200},     {1200, true, 0x84B0},   {0x44B0, false, 0x44B0}, {0x44B0, true, 0xC4B0},
        {0x84B0, false, 0x04B0}, {0x84B0, true, 0x84B0}, {0xC4B0, false, 0x44B0}, {0xC4B0, true, 0xC4B0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << (c.pre ? " PRE" : " POS"));
        param_set_local(id, c.before);
        show(0);
        // Index 1 is the second strip, AUX 2, and the parent of each label is the button that
        // carries the look.
        lv_obj_t *pos = lv_obj_get_parent(labels("POS")[1]), *pre = lv_obj_get_parent(labels("PRE")[1]);
        tap_obj(c.pre ? pre : pos);
        ASSERT_EQ(writes().size(), 1u);
        EXPECT_EQ(writes()[0], Write(id, c.after));
        bool is_pre = c.after & 0x8000;
        // The chosen side gets its own look, 4 for POS and 3 for PRE, and the other side falls
        // back to 0.
        EXPECT_EQ(bg565(pos), look565(is_pre ? 0 : 4));
        EXPECT_EQ(bg565(pre), look565(is_pre ? 3 : 0));
        EXPECT_EQ(input_state.selected_send, 1) << "a tap selects its strip";
    }
    // A change at the console flips the looks.
    show(0);
    // Looked up again because show() has rebuilt the screen; the pointers from the loop belong to
    // earlier builds.
    lv_obj_t *pre = lv_obj_get_parent(labels("PRE")[1]);
    param_set_local(id, 0x84B0);
    EXPECT_EQ(bg565(pre), look565(3));
    param_set_local(id, 0x04B0);
    EXPECT_EQ(bg565(pre), look565(0));
}

TEST_F(Sends, LinkedPairTapWritesBothSends)
{
    // Bit 0 of word 3056 links the first AUX pair. Words 77 and 78 are row 0's sends to that pair,
    // and both must end as 0x8000 | 1000 = 0x83E8, level included.
    param_set_local(3056, 1);  // AUX 1 and 2 linked
    param_set_local(77, 1000);
    show(0);
    tap_obj(lv_obj_get_parent(labels("PRE")[0]));
    // Searches the log rather than comparing it whole, so neither the order of the two writes nor
    // extra ones matter.
    EXPECT_NE(std::find(writes().begin(), writes().end(), Write(77, 0x8000 | 1000)), writes().end());
    EXPECT_NE(std::find(writes().begin(), writes().end(), Write(78, 0x8000 | 1000)), writes().end());
    param_set_local(3056, 0);
}

TEST_F(Sends, StripPlaces)
{
    // Each place is kind, index, x and width, with kind 0 for AUX, 1 for FX and 2 for LEFT and
    // RIGHT. Strips stand 4 apart: eight AUX in 1048 units leave 1048 - 28 = 1020, which makes
    // four strips of 127 and then four of 128.
    struct Case {
        int aux, fx;
        std::vector<SendStripPlace> want;
    } cases[] = {
        {8, 2, {{0, 0, 8, 127}, {0, 1, 139, 127}, {0, 2, 270, 127}, {0, 3, 401, 127}, {0, 4, 532, 128},
                {0, 5, 664, 128}, {0, 6, 796, 128}, {0, 7, 928, 128}, {1, 0, 1060, 130}, {1, 1, 1194, 130},
                {2, 0, 1328, 130}, {2, 1, 1462, 130}}},
        // Remainders go to the last strips of a group.
        {3, 3, {{0, 0, 8, 311}, {0, 1, 323, 311}, {0, 2, 638, 312}, {1, 0, 954, 102}, {1, 1, 1060, 103},
                {1, 2, 1167, 103}, {2, 0, 1274, 157}, {2, 1, 1435, 157}}},
        // An empty group is left out.
        {0, 0, {{2, 0, 1274, 157}, {2, 1, 1435, 157}}},
        {16, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.aux << " AUX " << c.fx << " FX");
        SendStripPlace got[SENDS_MAX_STRIPS];
        int n = sends_page_layout(c.aux, c.fx, got, SENDS_MAX_STRIPS);
        // Above eight AUX only the count and the right edge are checked. For 16 AUX and no FX that
        // means 18 strips ending at 1590.
        if (c.aux > 8) {
            EXPECT_EQ(n, c.aux + c.fx + 2);
            EXPECT_EQ(got[n - 1].x + got[n - 1].w, 8 + 1580 + 2) << "the groups fill the width";
            continue;
        }
        ASSERT_EQ(n, (int)c.want.size());
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(got[i].kind, c.want[i].kind) << i;
            EXPECT_EQ(got[i].index, c.want[i].index) << i;
            EXPECT_EQ(got[i].x, c.want[i].x) << i;
            EXPECT_EQ(got[i].w, c.want[i].w) << i;
        }
    }
    // A channel group of eight gives ten slots, the last two for LEFT and RIGHT.
    const int32_t xs[10] = {8, 166, 324, 483, 642, 801, 960, 1119, 1278, 1437};
    // Ten slots with nine gaps of 4 share 1548 units, or 10 x 154 + 8, so the first two are 154
    // wide and the other eight 155. The stereo group is given ten slots as well, though only 3 is
    // passed for it.
    ASSERT_EQ(sof_slot_count(SOF_CHANNELS, 10, 8), 10);
    for (int p = 0; p < 10; p++) {
        EXPECT_EQ(sof_slot(10, p).x, xs[p]);
        EXPECT_EQ(sof_slot(10, p).w, p < 2 ? 154 : 155);
    }
    EXPECT_EQ(sof_slot_count(SOF_STEREO, 3, 8), 10);
}

TEST_F(Sends, SendsOnFadersGroups)
{
    // The small table has two columns. With sof_rows 2 a paired row fills two places, so rows 2
    // and 4 make up CH3-5. With sof_rows 0 the paired rows 2 and 5 move to STEREO and row 4 is
    // left alone as CH3.
    struct Case {
        const char *what;
        int rows;  // sof_rows of the fixture; -1 the model as it is
        std::vector<std::string> tabs;
        std::vector<std::vector<int>> members;
    } cases[] = {
        {"this model", -1, {"CH1-8", "CH9-16", "CH17-24", "STEREO", "AUX1-8"},
         {{0, 1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, 12, 13, 14, 15}, {16, 17, 18, 19, 20, 21, 22, 23}, {24}, {}}},
        // Rows 0, 1, 2 (paired with 3, counted twice), 4 and DIGI (5, paired with 6).
        {"rows in table order", 2, {"CH1-2", "CH3-5", "DIGI", "AUX1-8"}, {{0, 1}, {2, 4}, {5}, {}}},
        {"partnered rows last", 0, {"CH1-2", "CH3", "STEREO", "AUX1-8"}, {{0, 1}, {4}, {2, 5}, {}}},
    };
    const StripId strips[] = {0, 1, 2, 4, 5};
    const PageTableRow pages[] = {{"A", 0, strips, 5}};
    const char *const row_labels[7] = {nullptr, nullptr, nullptr, nullptr, nullptr, "DIGI", nullptr};
    // Partners point at each other (2 and 3, 5 and 6) and -1 means none. The page lists only one
    // row of each pair, so rows 3 and 6 must not turn up as members.
    const int8_t partners[7] = {-1, -1, 3, 2, -1, 6, 5};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, so the small table does not leak into the shared model or into the next case.
        ModelDescriptor m = korve_model;
        if (c.rows >= 0) {
            m.page_table = pages;
            m.page_count = 1;
            m.row_labels = row_labels;
            m.row_partner = partners;
            m.row_count = 7;
            m.sof_columns = 2;
            m.sof_rows = (uint8_t)c.rows;
        }
        SofPlan p;
        sof_plan(&m, &p);
        ASSERT_EQ(p.group_count, (int)c.tabs.size());
        for (int g = 0; g < p.group_count; g++) {
            EXPECT_EQ(p.groups[g].label, c.tabs[g]) << g;
            // The AUX group has no channel rows; its count comes from the model, and the member
            // check below does not apply.
            if (p.groups[g].kind == SOF_AUX) {
                EXPECT_EQ(p.groups[g].count, m.aux_count);
                continue;
            }
            // All groups share one rows array, each owning the stretch of count entries from
            // first.
            std::vector<int> rows(p.rows + p.groups[g].first, p.rows + p.groups[g].first + p.groups[g].count);
            EXPECT_EQ(rows, c.members[g]) << g;
        }
    }
}

TEST_F(Sends, SendsOnFadersViewMirrorsDigiAndFallsBackToAux)
{
    sof_selected_group = 3;  // STEREO: DIGI alone
    lv_obj_t *c = ui_make_box(lv_scr_act(), 0, 0, 1600, 1000);
    sends_on_faders_view_build(c);
    ASSERT_TRUE(button("DIGI"));
    EXPECT_TRUE(button("LEFT") && button("RIGHT"));
    writes().clear();
    // The write to DIGI's block is repeated at the same offset in the block 62 words further on,
    // after the original.
    param_set(1552 + 25, 900);  // DIGI's FX 1 send
    EXPECT_EQ(writes(), (std::vector<Write>{{1552 + 25, 900}, {1614 + 25, 900}}));
    // The first view's bindings go before the second is built, so its controls no longer follow
    // the parameters.
    bindings_clear_all();
    sof_selected_group = 99;
    sends_on_faders_view_build(c);
    // A group number past the end is replaced by the index of the last group, AUX1-8, and stored
    // back.
    EXPECT_EQ(sof_selected_group, 4);
    EXPECT_TRUE(button("AUX8"));
    sof_selected_group = 0;
}

TEST_F(Sends, AuxLinkChangeRebuildsOnceAfterTenMilliseconds)
{
    static int builds;
    // Wraps the real builder to count its runs, so the screen still gets built as usual.
    screen_builder_set(SCREEN_INPUT, [](lv_obj_t *p, int row) {
        builds++;
        return input_screen_build(p, row);
    });
    struct Case {
        const char *what;
        std::function<void()> act;
        // A link change must lead to one rebuild. None may follow if the mask is back at its old
        // value when the timer runs, or if another screen has taken over by then.
        int rebuilds;
    } cases[] = {
        {"link AUX 3/4", [] { param_set_local(3056, 2); }, 1},
        {"set and clear within 10 ms",
         [] {
             param_set_local(3056, 2);
             tk::advance(5);
             param_set_local(3056, 0);
         },
         0},
        {"another screen first",
         [] {
             param_set_local(3056, 2);
             screen_show(SCREEN_AUX_BANK, 4);
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        param_set_local(3056, 0);
        show(0);
        // Zeroed after show(), which itself runs the builder.
        builds = 0;
        c.act();
        EXPECT_EQ(builds, 0) << "nothing before the timer";
        // Waits well past the 10 ms, so that a second, unwanted rebuild would be counted as well.
        tk::advance(30);
        EXPECT_EQ(builds, c.rebuilds);
        if (c.rebuilds) {
            EXPECT_EQ(screen_get_kind(), SCREEN_INPUT);
            EXPECT_EQ(input_state.row, 0);
            // AUX 3 and 4 get the shorter faders and the pan slider between them.
            lv_obj_t *r = nullptr;
            // Other labels may read R too; the one below design y 760 belongs to the pan slider.
            // Its x follows from AUX 4's strip at 401 with width 127: 401 + 127 - 20 = 508.
            for (lv_obj_t *l : labels("R"))
                if (area(l).y1 > design_y(760)) r = l;
            ASSERT_TRUE(r);
            EXPECT_EQ(area(r).x1, design_x(401 + 127 - 20));
        }
    }
    param_set_local(3056, 0);
}

TEST_F(Sends, StripsPastTheSelectableOnesStillWrite)
{
    ModelDescriptor m = korve_model;
    m.aux_count = 16;
    m.fx_count = 8;
    // The screen reads the model through this global pointer, so it must point at the enlarged
    // copy before show() builds the strips.
    model_desc = &m;
    show(0);
    EXPECT_EQ(channel_sends.count, 24) << "16 AUX, 8 FX; LEFT and RIGHT are not selectable";
    ASSERT_TRUE(button("RIGHT"));
    lv_area_t a = area(button("RIGHT"));
    drag_fader_at((lv_coord_t)((a.x1 + a.x2) / 2), design_y(900), -60);
    // Dragging RIGHT leaves the selection at -1, yet the level still has to go out to row 0's
    // right main word.
    EXPECT_EQ(input_state.selected_send, -1);
    ASSERT_FALSE(writes().empty());
    EXPECT_EQ(writes().back().first, chan_block_base(0) + m.ch_main_r);
    // The copy ends with this function, so the pointer goes back to the shared model first.
    model_desc = &korve_model;
}

TEST_F(Sends, EffectCloseGoesToThePageOfTheReturnOrBackToItsControls)
{
    static bool peq, cleared, reopened;
    static int fx;
    fx_screen_view.peq_view = [] { return peq; };
    fx_screen_view.peq_view_clear = [] { cleared = true; };
    fx_screen_view.reopen = [] { reopened = true; };
    fx_screen_view.current_fx = [] { return fx; };
    struct Case {
        // With the PEQ view open, closing only clears it and reopens the effect's controls.
        // Otherwise it leaves for a page that depends on the effect: 3 for effects 0 and 1, and 0
        // for effect 7. The -1 is not compared.
        bool peq;
        int fx;
        bool back_to_controls;
        int page;
    } cases[] = {{false, 0, false, 3}, {false, 1, false, 3}, {false, 7, false, 0}, {true, 0, true, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "fx " << c.fx << (c.peq ? " PEQ" : ""));
        peq = c.peq;
        fx = c.fx;
        cleared = reopened = false;
        show(0);
        // Called directly with a null event, so the callback has to work from the view's hooks
        // alone.
        fx_screen_close_cb(nullptr);
        EXPECT_EQ(cleared, c.back_to_controls);
        EXPECT_EQ(reopened, c.back_to_controls);
        if (!c.back_to_controls) {
            EXPECT_EQ(screen_get_page(), c.page);
        }
    }
    // Removes the lambdas installed above, which would otherwise stay in the global view for later
    // tests.
    fx_screen_view_reset();
}

}  // namespace
