// The GEQ INSERT page on fake timers: commits through clicks, the 150 ms
// postponed writes, refusals while they wait, the flush on deletion, stale
// confirmations and long names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "link/names.h"
#include "model/model.h"
#include "screens/mixing/channel_names.h"
#include "screens/processing/geq_insert_page.h"
#include "tests/ui/controls_fixture.h"

namespace {

// Drives the GEQ INSERT page through its buttons and dropdowns on a fake clock and records the
// parameter writes it sends. A click on APPLY or RECOVER ends in a notice, a dialog or a commit; a
// commit sends its first writes at once and the rest from a timer 150 ms later. The tests compare
// the captured ids and times with the parameter store and the page view. The view is fetched again
// after a step that may create or delete objects, since its pointers are a snapshot.
const uint16_t BASE = 2990;

struct Sent {
    uint32_t t;
    int id, value;
};
std::vector<Sent> sent;
// Stands in for the link and keeps only four-byte write frames. Id and value are big-endian, so
// the bytes 0x0B 0xAE decode to 2990, the base word.
int capture(uint8_t kind, const uint8_t *p, size_t n)
{
    if (kind == PARAM_KIND_WRITE && n == 4) sent.push_back({tk::fake_now(), p[0] << 8 | p[1], p[2] << 8 | p[3]});
    return 0;
}


// Builds the option text with the page's own naming function, so a lookup in the dropdown does not
// depend on how names are worded.
std::string pair_name(int row)
{
    char b[80];
    channel_pair_display_name(b, sizeof b, row, 1);
    return b;
}

std::string single_name(int row)
{
    char b[80];
    channel_display_name(row, b, sizeof b);
    return b;
}

// The text sits in the notice's first child. With no notice up the result is an empty string, so a
// comparison fails without touching a null object.
std::string notice_text(void)
{
    lv_obj_t *n = geq_insert_page_view().notice;
    return n ? lv_label_get_text(lv_obj_get_child(n, 0)) : "";
}

// SetUp hooks the link after the base fixture and empties the shared capture list and the channel
// names, so nothing carries over between tests. Values set with param_set_local do not show up in
// the capture; what is recorded comes from the page.
class GeqInsertPage : public ctl::Fixture {
protected:
    void SetUp() override
    {
        ctl::Fixture::SetUp();
        hooks.link_send_frame = capture;
        sent.clear();
        for (int i = 0; i < CHANNEL_NAME_SLOTS; i++) channel_names[i].length = 0;
    }
    void build()
    {
        // Kept in a member so that a test can delete the parent and take the page down with it.
        page_parent = ui_make_box(scr, 0, 0, 1600, 1000);
        geq_insert_page_build(page_parent, 340, 120, 920);
    }
    // Chooses the option whose text is given on insert k and presses APPLY.
    void apply(int k, const std::string &option)
    {
        GeqInsertPageView v = geq_insert_page_view();
        int i = lv_dropdown_get_option_index(v.dropdown[k], option.c_str());
        // A failed assertion here leaves only this helper; the test itself goes on without the
        // click.
        ASSERT_GE(i, 0) << option;
        lv_dropdown_set_selected(v.dropdown[k], (uint16_t)i);
        lv_event_send(v.apply[k], LV_EVENT_CLICKED, nullptr);
    }
    // Returns offsets from the base for the writes captured from index from on. first_t is left
    // untouched when there are none, so the caller must initialise it.
    std::vector<int> ids_since(size_t from, uint32_t *first_t = nullptr)
    {
        std::vector<int> ids;
        for (size_t i = from; i < sent.size(); i++) ids.push_back(sent[i].id - BASE);
        if (first_t && from < sent.size()) *first_t = sent[from].t;
        return ids;
    }
    lv_obj_t *page_parent = nullptr;
};

// Linking CH1 and CH2 offers them as one option. B is unassigned, so the first batch holds A's
// word and its eight bands and none of B's. The channel words follow as 1 and 2 | 0x200.
TEST_F(GeqInsertPage, PairOnEmptyInsertsCommitsAtOnceThenMovesAfter150ms)
{
    param_set_local(korve_model.link_mask_id, 1);  // CH1 and CH2 linked
    build();
    const uint32_t t0 = tk::fake_now();
    apply(0, pair_name(0));
    EXPECT_EQ(geq_insert_page_view().dialog_layer, nullptr);  // nothing to overwrite: no dialog
    EXPECT_EQ(ids_since(0), (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(notice_text(), "GEQ INSERT APPLIED");
    size_t mark = sent.size();
    tk::advance(100);
    // At 100 ms the postponed writes are still waiting, so both buttons must refuse and send
    // nothing. Insert B is empty, yet RECOVER reports the update and not "NO CHANGE".
    lv_event_send(geq_insert_page_view().apply[0], LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(notice_text(), "INSERT STILL UPDATING, TRY AGAIN");
    lv_event_send(geq_insert_page_view().recover[1], LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(notice_text(), "INSERT STILL UPDATING, TRY AGAIN");
    EXPECT_EQ(sent.size(), mark);
    // Brings the clock to 160 ms, just past the delay.
    tk::advance(60);
    uint32_t t_later = 0;
    ASSERT_EQ(ids_since(mark, &t_later), (std::vector<int>{0, 1}));
    EXPECT_GE(t_later - t0, 150u);
    EXPECT_EQ(param_get(BASE), 1);
    EXPECT_EQ(param_get(BASE + 1), 2 | 0x200);
    EXPECT_EQ(geq_insert_page_view().updating, 0);
    // In stereo mode B follows A and cannot be clicked.
    GeqInsertPageView v = geq_insert_page_view();
    EXPECT_FALSE(lv_obj_has_flag(v.apply[1], LV_OBJ_FLAG_CLICKABLE));
    EXPECT_STREQ(lv_label_get_text(v.status[1]), "STEREO LINK (A)");
    tk::advance(2100);
    EXPECT_EQ(geq_insert_page_view().notice, nullptr);  // gone after 2000 ms
}

TEST_F(GeqInsertPage, PairOverAnAssignedBFlattensBothAfterTheDialog)
{
    // Each mask bit stands for two neighbouring channels: bit 2 covers rows 4 and 5, which are CH5
    // and CH6.
    param_set_local(korve_model.link_mask_id, 1 << 2);  // CH5 and CH6 linked
    param_set_local(BASE + 1, 9);                        // B on CH9
    build();
    apply(0, pair_name(4));
    GeqInsertPageView v = geq_insert_page_view();
    ASSERT_NE(v.dialog_layer, nullptr);
    // Nothing may be sent while the dialog is open; the writes start with its confirmation.
    EXPECT_TRUE(sent.empty());
    lv_event_send(v.dialog_reset, LV_EVENT_CLICKED, nullptr);  // deletes its own dialog
    EXPECT_EQ(geq_insert_page_view().dialog_layer, nullptr);
    // B held CH9, so its bands must be zeroed along with A's before the pair moves in. The list
    // has 18 and not 17, as the band words skip 17.
    std::vector<int> imm = ids_since(0);
    for (int off : {10, 11, 12, 13, 14, 15, 16, 18})
        EXPECT_NE(std::find(imm.begin(), imm.end(), off), imm.end()) << "B band word " << off;
    tk::advance(160);
    EXPECT_EQ(param_get(BASE), 5);
    EXPECT_EQ(param_get(BASE + 1), 6 | 0x200);
}

// Deleting the page at 100 ms must send the waiting channel word right away, or insert B would
// stay cleared with no channel. Row 3 is stored as channel 4.
TEST_F(GeqInsertPage, DeletionFlushesPostponedWritesAndNothingFollows)
{
    build();
    apply(1, single_name(3));
    size_t mark = sent.size();
    tk::advance(100);
    lv_obj_del(page_parent);
    EXPECT_EQ(ids_since(mark), (std::vector<int>{1}));
    EXPECT_EQ(param_get(BASE + 1), 4);
    EXPECT_EQ(geq_insert_page_view().page, nullptr);
    size_t after = sent.size();
    // Runs well past the 150 ms mark to show that the timer went with the page and sends nothing
    // twice.
    tk::advance(300);
    EXPECT_EQ(sent.size(), after);
}

TEST_F(GeqInsertPage, StaleConfirmationWritesNothing)
{
    param_set_local(BASE, 3);
    build();
    lv_event_send(geq_insert_page_view().recover[0], LV_EVENT_CLICKED, nullptr);
    ASSERT_NE(geq_insert_page_view().dialog_layer, nullptr);
    // Changes the word behind the open dialog, so the confirmed clear has nothing left to clear.
    param_set_local(BASE, 0);  // someone cleared it meanwhile
    lv_event_send(geq_insert_page_view().dialog_reset, LV_EVENT_CLICKED, nullptr);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(notice_text(), "CHANNEL PAIR CHANGED, TRY AGAIN");
    // CANCEL writes nothing either.
    param_set_local(BASE, 3);
    lv_event_send(geq_insert_page_view().recover[0], LV_EVENT_CLICKED, nullptr);
    lv_event_send(geq_insert_page_view().dialog_cancel, LV_EVENT_CLICKED, nullptr);
    EXPECT_TRUE(sent.empty());
    // APPLY of the channel it has, RECOVER of an empty insert.
    apply(0, single_name(2));
    EXPECT_EQ(notice_text(), "NO CHANGE");
    lv_event_send(geq_insert_page_view().recover[1], LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(notice_text(), "NO CHANGE");
    EXPECT_TRUE(sent.empty());
}

// With 32-byte names the 24 inputs alone need 24 * 33 = 792 bytes of option text, counting the
// line breaks. A list cut short would lose the last channels, so A is put on channel 24 and must
// still show as selected.
TEST_F(GeqInsertPage, LongNamesKeepEveryChannelSelectable)
{
    char name[40];
    for (int r = 0; r < 24; r++) {
        snprintf(name, sizeof name, "CHANNEL %02d WITH A NAME OF 32 BYT", r + 1);
        ASSERT_EQ(strlen(name), 32u);
        name_slot_store(&channel_names[r], (const uint8_t *)name, 32);
    }
    param_set_local(BASE, 24);  // A on the last input channel
    build();
    GeqInsertPageView v = geq_insert_page_view();
    EXPECT_EQ(lv_dropdown_get_option_cnt(v.dropdown[0]), 1u + 24 + 1);  // NONE, 24 inputs, the DIGI pair
    char sel[64];
    lv_dropdown_get_selected_str(v.dropdown[0], sel, sizeof sel);
    EXPECT_STREQ(sel, "CHANNEL 24 WITH A NAME OF 32 BYT");
    EXPECT_NE(std::string(lv_label_get_text(v.status[0])).find("CHANNEL 24"), std::string::npos);
}

}  // namespace
