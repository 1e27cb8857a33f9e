// The channel settings column: the stereo partner's mirrored words, group
// membership clicks, the group grid, LINK, the shared edit-fader slot, and
// what the column leaves out by row and layout.
#include "tests/screens/input_fixture.h"

#include "screens/mixing/input_layout_logic.h"
#include "ui/level_meter.h"
#include "ui/ui_text.h"
#include "screens/mixing/channel_names.h"

namespace {

using namespace inp;

class Settings : public Fixture {};

TEST_F(Settings, DigiEditsReachThePartnerInTheConsolesOrder)
{
    show(24);
    // The blocks are 62 words apart, so the same offset from a and from b is the same setting on
    // the two rows of the pair.
    const uint16_t a = 1552, b = 1614;  // blocks of rows 24 and 25
    struct Case {
        const char *what;
        uint16_t id, value;
        std::vector<Write> want;
    } cases[] = {
        {"MUTE", a + 10, 0, {{a + 10, 0}, {b + 10, 0}}},
        {"LEVEL", a + 12, 900, {{a + 12, 900}, {b + 12, 900}}},
        {"PAN", a + 11, 50, {{a + 11, 50}, {b + 11, 50}}},
        {"AUX 1 send", a + 13, 0x83E8, {{a + 13, 0x83E8}, {b + 13, 0x83E8}}},
        {"EQ band", a + 43, 1234, {{a + 43, 1234}, {b + 43, 1234}}},
        {"MAIN L resets the partner after", a + 21, 1, {{a + 21, 1}, {b + 21, 0}}},
        {"MAIN R resets the partner before", b + 22, 1, {{a + 22, 0}, {b + 22, 1}}},
        {"GAIN alone", a + 8, 30, {{a + 8, 30}}},
        {"48V alone", a + 1, 1, {{a + 1, 1}}},
        {"DELAY alone", a + 28, 100, {{a + 28, 100}}},
    };
    // Each case lists the writes in the order they must go out. Row 24's word comes first even in
    // the MAIN R case, where the edit itself is made on row 25. The last three settings belong to
    // one row alone and must give a single write.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writes().clear();
        param_set(c.id, c.value);
        EXPECT_EQ(writes(), c.want);
    }
}

TEST_F(Settings, GroupClickMovesLinkedAndFixedPartnersTogether)
{
    // Row 17 is bit 1 of its mask word, and link bit 8 joins rows 16 and 17. The clicked row's own
    // bit picks the direction for both: from 0x0001 row 17 is off, so the click gives 0x0003,
    // while from 0x0002 it is on, so the click gives 0. Row 24 takes row 25 along with the link
    // word at 0, hence 0x0300.
    struct Case {
        int row;
        uint16_t link_word, before, after;
    } cases[] = {
        {17, 0, 0x0000, 0x0002},       {17, 0, 0x0002, 0x0000},
        {17, 0x0100, 0x0000, 0x0003},  {17, 0x0100, 0x0002, 0x0000},
        {17, 0x0100, 0x0001, 0x0003},  {24, 0, 0x0000, 0x0300},
        {24, 0, 0x0100, 0x0000},
    };
    const uint16_t dca1_word = 3019 + 4 + 1;  // DCA 1, rows 16..31
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " link " << c.link_word << " from " << c.before);
        param_set_local(3055, c.link_word);
        param_set_local(dca1_word, c.before);
        show(c.row);
        lv_obj_t *one = nullptr;
        // Other buttons carry the caption "1" too, so position tells them apart: the DCA one lies
        // above y 150, the mute group one below 230.
        for (lv_obj_t *l : labels("1"))
            if (area(l).y1 < design_y(150)) one = lv_obj_get_parent(l);
        ASSERT_TRUE(one);
        // Only the shown row's bit colours the button. Row 17 gives 17 & 15 = 1, mask 0x0002, so a
        // word of 0x0001 still shows it off.
        EXPECT_EQ(bg565(one), look565(c.before & (1u << (c.row & 15)) ? 1 : 0));
        tap_obj(one);
        ASSERT_FALSE(writes().empty());
        EXPECT_EQ(writes().back(), Write(dca1_word, c.after));
        // The same button object is read again, so the new colour must arrive without the column
        // being rebuilt.
        EXPECT_EQ(bg565(one), look565(c.after & (1u << (c.row & 15)) ? 1 : 0));
    }
    param_set_local(3055, 0);
}

TEST_F(Settings, MuteGroupOfARowPastTheMaskWordsDoesNothing)
{
    ModelDescriptor m = korve_model;
    // Row 17 needs the second mask word (17 / 16 = 1), which this copy of the model does not have,
    // so the click has no word to write to.
    m.mute_groups.mask_words = 1;  // rows 0..15 only
    model_desc = &m;
    show(17);
    lv_obj_t *one = nullptr;
    for (lv_obj_t *l : labels("1"))
        if (area(l).y1 > design_y(230)) one = lv_obj_get_parent(l);
    ASSERT_TRUE(one);
    tap_obj(one);
    EXPECT_TRUE(writes().empty());
    model_desc = &korve_model;
}

TEST_F(Settings, GroupGridSplitsTheColumn)
{
    // The buttons share 148 units with gaps of 4 and use two lines at most. For three columns 148
    // - 8 = 140 does not divide evenly, so the widths are 46, 47 and 47 and the last one still
    // ends at 1592.
    struct Case {
        int n;
        std::vector<std::pair<int32_t, int32_t>> columns;  // x, w
    } cases[] = {
        {1, {{1444, 148}}},
        {2, {{1444, 148}}},
        {3, {{1444, 72}, {1520, 72}}},
        {4, {{1444, 72}, {1520, 72}}},
        {5, {{1444, 46}, {1494, 47}, {1545, 47}}},
        {6, {{1444, 46}, {1494, 47}, {1545, 47}}},
        {7, {{1444, 34}, {1482, 34}, {1520, 34}, {1558, 34}}},
        {8, {{1444, 34}, {1482, 34}, {1520, 34}, {1558, 34}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        int cols = (int)c.columns.size();
        for (int i = 0; i < c.n; i++) {
            GridCell g = group_grid_cell(c.n, i, 98);
            EXPECT_EQ(g.x, c.columns[i % cols].first);
            EXPECT_EQ(g.w, c.columns[i % cols].second);
            // Cells fill a line before starting the next. With n = 5 there are three columns, so
            // cell 3 opens the second line at 98 + 52 = 150.
            EXPECT_EQ(g.y, 98 + 52 * (i / cols));
        }
        EXPECT_LE(c.columns.back().first + c.columns.back().second, 1592);
    }
}

TEST_F(Settings, LinkNamesThePairAndShowsItsBit)
{
    // Rows 4 and 5 are pair 2, bit 0x0004 of the link word, and both must show the same caption
    // and state.
    for (int row : {4, 5})
        for (uint16_t word : {0x0000, 0x0004}) {
            SCOPED_TRACE(testing::Message() << "row " << row << " word " << word);
            param_set_local(3055, word);
            show(row);
            lv_obj_t *link = button("CH5&6");
            ASSERT_TRUE(link);
            EXPECT_EQ(bg565(link), look565(word ? 1 : 0));
            param_set_local(3055, word ^ 0x0004);  // the console changes the link
            EXPECT_EQ(bg565(link), look565(word ? 0 : 1));
        }
    param_set_local(3055, 0);
}

TEST_F(Settings, ColumnPartsByRowAndLayout)
{
    // Row 24 has a fixed partner, so there is nothing to link and both sides get a meter. Row 3 is
    // a single channel with one meter.
    show(24);
    EXPECT_FALSE(label("LINK"));
    EXPECT_FALSE(label("COPY"));
    EXPECT_EQ(level_meter_count(), 2);
    show(3);
    EXPECT_TRUE(label("LINK"));
    EXPECT_EQ(level_meter_count(), 1);
    EXPECT_TRUE(label("-30"));
    // The fader layout drops the meter, and the "-30" caption has to go with it.
    show(3, INPUT_LAYOUT_FADER);
    EXPECT_EQ(level_meter_count(), 0);
    EXPECT_FALSE(label("-30"));
}

TEST_F(Settings, ModelWithoutDcasBuildsNoDcaButtons)
{
    ModelDescriptor m = korve_model;
    m.dca_count = 0;
    model_desc = &m;
    show(3);
    EXPECT_TRUE(label("DCA GROUP"));
    int below_dca_title = 0;
    // The captions 1 to 4 may appear elsewhere on the screen, so only labels in the DCA area of
    // the column are counted. The title stays even with no buttons under it.
    for (const char *n : {"1", "2", "3", "4"})
        for (lv_obj_t *l : labels(n))
            if (area(l).y1 < design_y(200) && area(l).x1 > design_x(1440)) below_dca_title++;
    EXPECT_EQ(below_dca_title, 0);
    model_desc = &korve_model;
}

TEST_F(Settings, LevelTextIgnoresTheFlagBits)
{
    // The stored word is 0xC4B0, or 50352 if read whole. The caption has to match 1200 alone.
    param_set_local(chan_block_base(0) + 12, 0xC000 | 1200);
    show(0);
    char want[24];
    format_level_db(want, sizeof want, 1200);
    EXPECT_TRUE(label(want)) << "the low 14 bits are the level";
}

TEST_F(Settings, EditFaderSlotShowsOneFaderAtATime)
{
    show(0);
    lv_obj_t *level = input_state.level_fader, *send = input_state.send_fader;
    ASSERT_TRUE(level && send && knob_panel.knob_fader);
    auto only = [&](lv_obj_t *shown) {
        // Checking all three faders catches a second one left visible as well as the expected one
        // missing.
        for (lv_obj_t *f : {level, send, knob_panel.knob_fader}) EXPECT_EQ(visible(f), f == shown);
    };
    only(level);
    EXPECT_EQ(bg565(input_state.channel_tile), 0x09C9);

    // Touching AUX 1's fader swaps in the send edit fader on its word.
    tk::press(design_x(75), design_y(850));
    // The finger moves 10 units before the release, so this is a drag on the strip's fader and not
    // a plain tap.
    tk::advance(60);
    tk::move(design_x(75), design_y(840));
    tk::advance(60);
    tk::release();
    tk::advance(40);
    only(send);
    EXPECT_EQ(input_state.selected_send, 0);
    EXPECT_EQ(input_state.send_fader_state->param_id, chan_block_base(0) + 13);
    EXPECT_EQ(bg565(input_state.channel_tile), 0x1904);

    tap_obj(input_state.channel_tile);
    only(level);
    // -1 means no send is selected. The tile has to clear the selection as well as swap the faders
    // back.
    EXPECT_EQ(input_state.selected_send, -1);
    EXPECT_EQ(bg565(input_state.channel_tile), 0x09C9);

    // The GAIN tab takes the slot for the knob panel.
    tap_obj(label("GAIN"));
    only(knob_panel.knob_fader);
    EXPECT_EQ(knob_panel.knob_fader_state->param_id, chan_block_base(0) + 8);
    tap_obj(input_state.channel_tile);
    only(level);
}

TEST_F(Settings, ChannelTileCaptionRenamesOnALongPressAndSelectsOnAClick)
{
    show(0);
    // With the LEVEL fader hidden first, its return proves that the short click did something.
    tap_obj(label("GAIN"));  // the knob panel takes the slot
    ASSERT_FALSE(visible(input_state.level_fader));
    // The taps land on the caption and not on the bare tile, so the label must serve both its own
    // long press and the tile's click.
    lv_point_t c = ctl::centre_of(input_state.channel_tile_label);
    ctl::tap(c.x, c.y);
    EXPECT_TRUE(visible(input_state.level_fader)) << "a short click brings the LEVEL back";
    EXPECT_FALSE(name_color_dialog_layer());
    ctl::tap(c.x, c.y, 700);
    EXPECT_TRUE(name_color_dialog_layer()) << "a long press opens the rename dialog";
}

TEST_F(Settings, LeavingTheScreenForgetsItsObjects)
{
    show(0);
    tk::press(design_x(75), design_y(850));  // select AUX 1's strip
    tk::advance(60);
    tk::release();
    tk::advance(40);
    // A send has to be selected here, or the -1 expected at the end would prove nothing about
    // leaving.
    ASSERT_EQ(input_state.selected_send, 0);
    screen_show(SCREEN_FADER_BANK, 0);
    EXPECT_FALSE(input_state.level_fader || input_state.send_fader || input_state.channel_tile);
    EXPECT_EQ(channel_sends.count, 0);
    // A knob-panel look change from elsewhere reaches no deleted object.
    hooks.input_knob_fader_shown();
    // The send list is empty by now, so selecting row 0 must be refused and leave the selection at
    // -1.
    send_row_select(0);
    EXPECT_EQ(input_state.selected_send, -1);
}

}  // namespace
