// Mute and phantom groups: edits that reach the console only at the commit
// and only as changed words, linked rows and partners, overlapping masters,
// RESET with its confirmation window.
#include "tests/screens/setup_fixture.h"

#include "screens/setup/group_logic.h"
#include "ui/ui_lang.h"

using namespace setupfx;

namespace {

const ModelDescriptor &m = korve_model;
const uint16_t MUTE = 3057, PHANTOM = 3078;  // group 1 masters

int row_of(const char *name)
{
    const GroupEditor *ed = group_editor();
    for (int i = 0; i < ed->count; i++)
        if (strcmp(ed->entries[i].name, name) == 0) return i;
    return -1;
}

}  // namespace

class Groups : public SetupTest {
protected:
    void editor(int mode)
    {
        group_editor_reset(mode);
        source_list_build();
        source_list_merge_links();
        frames().clear();
    }
};

TEST_F(Groups, CommitWritesOnlyChangedWords)
{
    param_set_local(MUTE + 1, 0x0100);
    editor(GROUP_MODE_MUTE);
    int ch1 = row_of("CH1");
    ASSERT_GE(ch1, 0);
    group_cell_set(ch1, 0, 1);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(group_cell_get(ch1, 0), 0);  // the grid reads the store until the commit
    EXPECT_TRUE(group_map_commit());
    EXPECT_EQ(writes(), (std::vector<std::pair<int, int>>{{MUTE + 1, 0x0101}}));
    EXPECT_FALSE(group_map_commit());
}

TEST_F(Groups, LinkedRowsAndPartners)
{
    struct Case {
        const char *name;
        uint16_t chan_links, bus_links;
        const char *row;
        int word;
        uint16_t bits;
    } cases[] = {
        {"linked inputs", 0x0002, 0, "CH3/CH4", 0, 0x000C},
        {"unlinked input", 0, 0, "CH3", 0, 0x0004},
        {"linked AUX pair", 0, 0x0001, "AUX1", 1, 0x3000},
        {"single AUX", 0, 0, "AUX1", 1, 0x1000},
        {"linked main", 0, 0x0010, "LEFT", 2, 0x0030},
    };
    for (const Case &c : cases) {
        param_set_local(m.link_mask_id, c.chan_links);
        param_set_local((uint16_t)(m.link_mask_id + 1), c.bus_links);
        editor(GROUP_MODE_MUTE);
        int r = row_of(c.row);
        ASSERT_GE(r, 0) << c.name;
        group_cell_set(r, 1, 1);
        group_map_commit();
        EXPECT_EQ(param_get((uint16_t)(MUTE + 5 + 1 + c.word)), c.bits) << c.name;
        group_cell_set(r, 1, 0);
        group_map_commit();
    }
}

// Groups 1 and 2 both hold CH5 and both are active: group 1 off leaves CH5
// held, group 2 off then releases it. The same for 48 V.
TEST_F(Groups, OverlappingMasters)
{
    struct Case {
        int mode;
        uint16_t base;
        int stride;
        int word;  // the member switch within the channel block
        uint16_t held, released;
    } cases[] = {
        {GROUP_MODE_MUTE, MUTE, 5, m.ch_mute, 0, 1},
        {GROUP_MODE_PHANTOM, PHANTOM, 3, m.ch_phantom, 1, 0},
    };
    const uint16_t ch5 = chan_block_base(4);
    for (const Case &c : cases) {
        param_set_local((uint16_t)(c.base + 1), 0x0010);
        param_set_local((uint16_t)(c.base + c.stride + 1), 0x0010);
        param_set_local((uint16_t)(ch5 + c.word), c.released);
        editor(c.mode);
        group_master_toggle(0);
        group_master_toggle(1);
        EXPECT_EQ(param_get((uint16_t)(ch5 + c.word)), c.held);
        group_master_toggle(0);
        EXPECT_EQ(param_get((uint16_t)(ch5 + c.word)), c.held) << "group 2 still holds it";
        group_master_toggle(1);
        EXPECT_EQ(param_get((uint16_t)(ch5 + c.word)), c.released);
        EXPECT_EQ(param_get(c.base), 0);
    }
}

TEST_F(Groups, PhantomListsInputsOnly)
{
    editor(GROUP_MODE_PHANTOM);
    const GroupEditor *ed = group_editor();
    EXPECT_EQ(ed->count, 24);
    for (int i = 0; i < ed->count; i++) EXPECT_EQ(ed->entries[i].kind, 0) << ed->entries[i].name;
    editor(GROUP_MODE_MUTE);
    EXPECT_GE(row_of("AUX8"), 0);
    EXPECT_GE(row_of("DIGI"), 0);
}

// RESET on the page: one press arms it for 3000 ms; a second press in time
// switches every master off (members released) and clears every mask.
TEST_F(Groups, ResetConfirmWindow)
{
    param_set_local(MUTE, 1);
    param_set_local(MUTE + 1, 0x0001);
    param_set_local(chan_block_base(0) + m.ch_mute, 0);
    screen_show(SCREEN_SYSTEM, -1);
    tap_label("MUTE GROUP");
    ASSERT_NE(label("HOLD A GROUP NUMBER TO FILL OR CLEAR ITS COLUMN"), nullptr);
    tap_label("RESET");
    ASSERT_NE(label("CONFIRM"), nullptr);
    tk::advance(3100);
    EXPECT_EQ(label("CONFIRM"), nullptr);
    frames().clear();
    tap_label("RESET");
    EXPECT_TRUE(writes().empty());
    tk::advance(1000);
    tap_label("CONFIRM");
    EXPECT_EQ(writes(), (std::vector<std::pair<int, int>>{
                            {MUTE, 0}, {chan_block_base(0) + m.ch_mute, 1}, {MUTE + 1, 0}}));
    EXPECT_NE(label("RESET"), nullptr);
    // Leaving the page while armed stops the timer with the button.
    tap_label("RESET");
    screen_show(SCREEN_FADER_BANK, 0);
    tk::advance(3100);
}

// The masters read in the chosen language like every other caption.
TEST_F(Groups, MastersReadInTheLanguage)
{
    int pt = -1;
    for (int i = 0; i < lang_count(); i++)
        if (strcmp(lang_display_name(i), "PORTUGUÊS") == 0) pt = i;
    ASSERT_GE(pt, 0);
    int was = lang_current();
    screen_show(SCREEN_SYSTEM, -1);
    tap_label("PHANTOM GROUP");
    EXPECT_EQ(labels("ON").size(), 4u);
    lang_set_current(pt);
    screen_show(SCREEN_SYSTEM, -1);
    EXPECT_EQ(labels("LIG").size(), 4u);
    EXPECT_TRUE(labels("ON").empty());
    lang_set_current(was);
}
