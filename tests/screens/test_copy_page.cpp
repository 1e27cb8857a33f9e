// The COPY page: linked pairs on both ends of a copy, the memberships an
// AUX copy carries, and the one blink timer of the result label.
#include "tests/screens/setup_fixture.h"

#include <set>

#include "screens/setup/copy_logic.h"
#include "screens/setup/setup_pages.h"

using namespace setupfx;

class CopyPage : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        copy_page_reset_for_tests();
    }
    void open_copy(uint16_t link_mask)
    {
        param_set_local(korve_model.link_mask_id, link_mask);
        screen_show(SCREEN_SYSTEM, -1);
        tap_label("COPY");  // the menu item
        frames().clear();
    }
    // The input side's COPY button is the second "COPY" label after the title.
    void press_copy(int side) { tap_nth("COPY", (size_t)(2 + side)); }
    lv_obj_t *result(int side)
    {
        lv_obj_t *copy = lv_obj_get_parent(labels("COPY")[(size_t)(2 + side)]);
        lv_obj_t *panel = lv_obj_get_parent(copy);
        return lv_obj_get_child(panel, (int32_t)lv_obj_get_index(copy) + 1);
    }
    std::set<int> words_written(uint16_t base, int stride)
    {
        std::set<int> w;
        for (auto &p : writes())
            if (p.first >= base && p.first < base + stride) w.insert(p.first - base);
        return w;
    }
};

TEST_F(CopyPage, LinkedPairs)
{
    const ModelDescriptor &m = korve_model;
    for (int w = 0; w < m.chan_stride; w++) param_set_local((uint16_t)(chan_block_base(0) + w), (uint16_t)(100 + w));

    // CH1 and CH2 linked: CH2 brings CH1 along, and a copy from CH1 onto its
    // own partner writes nothing, yet the label runs.
    open_copy(0x0001);
    tap_label("CH2");
    press_copy(0);
    EXPECT_TRUE(writes().empty()) << writes().size();
    EXPECT_STREQ(lv_label_get_text(result(0)), "COPYING...");
    tk::advance(1010);
    EXPECT_STREQ(lv_label_get_text(result(0)), "COPY FINISHED!");

    // CH3 and CH4 linked: both are targets and keep PAN and MAIN L/R.
    copy_page_reset_for_tests();
    open_copy(0x0002);
    tap_label("CH3");
    lv_obj_t *ch4 = lv_obj_get_parent(label("CH4"));
    EXPECT_EQ(lv_obj_get_style_bg_color(ch4, LV_PART_MAIN).full, rgb565(0x0B3A4D));
    press_copy(0);
    for (int row : {2, 3}) {
        std::set<int> w = words_written(chan_block_base(row), m.chan_stride);
        EXPECT_EQ(w.size(), (size_t)m.chan_stride - 3) << row;
        for (int skipped : {m.ch_pan, m.ch_main_l, m.ch_main_r}) EXPECT_EQ(w.count(skipped), 0u) << row << " " << skipped;
        EXPECT_EQ(param_get((uint16_t)(chan_block_base(row) + 30)), 130) << row;
    }
}

// An AUX copy: the bus words, and the source's mute-group, phantom-group
// and DCA bits onto the target's.
TEST_F(CopyPage, AuxCarriesMemberships)
{
    const ModelDescriptor &m = korve_model;
    for (int w = 0; w < m.bus_stride; w++) param_set_local((uint16_t)(param_bus_base(0) + w), (uint16_t)(7 + w));
    const int src = copy_member_of(COPY_SIDE_OUTPUTS, 0), dst = copy_member_of(COPY_SIDE_OUTPUTS, 1);
    ASSERT_EQ(src, 28);
    // Source in mute group 2, phantom group 1 and DCA 3; target in mute group 1 only.
    const int mute2 = 1, mute1 = 0, phantom1 = 4, dca3 = 8 + 2;
    param_set_local(group_mask_param(mute2, src / 16), (uint16_t)(1 << (src % 16)));
    param_set_local(group_mask_param(phantom1, src / 16), (uint16_t)(1 << (src % 16)));
    param_set_local(group_mask_param(dca3, src / 16), (uint16_t)(1 << (src % 16) | 0x0001));
    param_set_local(group_mask_param(mute1, dst / 16), (uint16_t)(1 << (dst % 16)));

    open_copy(0);
    tap_label("AUX2");
    press_copy(1);
    EXPECT_EQ(words_written(param_bus_base(1), m.bus_stride).size(), (size_t)m.bus_stride);
    EXPECT_EQ(param_get((uint16_t)(param_bus_base(1) + 20)), 27);
    const uint16_t bit = (uint16_t)(1 << (dst % 16)), src_bit = (uint16_t)(1 << (src % 16));
    EXPECT_EQ(param_get(group_mask_param(mute1, 1)), 0);
    EXPECT_EQ(param_get(group_mask_param(mute2, 1)), src_bit | bit);
    EXPECT_EQ(param_get(group_mask_param(phantom1, 1)), src_bit | bit);
    EXPECT_EQ(param_get(group_mask_param(dca3, 1)), src_bit | bit | 0x0001);
}

// Two clicks within a second keep one timer: the finished note comes one
// second after the first click, and the label clears a second later.
TEST_F(CopyPage, TwoClicksOneTimer)
{
    open_copy(0);
    tap_label("AUX3");
    press_copy(1);
    tk::advance(500);
    press_copy(1);
    EXPECT_STREQ(lv_label_get_text(result(1)), "COPYING...");
    tk::advance(420);
    EXPECT_STREQ(lv_label_get_text(result(1)), "COPY FINISHED!");
    tk::advance(1000);
    EXPECT_STREQ(lv_label_get_text(result(1)), "");

    // Nothing selected on the input side: nothing happens, nothing shows.
    frames().clear();
    press_copy(0);
    EXPECT_TRUE(writes().empty());
    EXPECT_STREQ(lv_label_get_text(result(0)), "");
}
