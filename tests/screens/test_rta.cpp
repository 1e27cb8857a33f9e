// The analyser on a fake clock: source writes by policy and screen, the RTA
// button's write order, bars drawn from replies only while the console holds
// the chosen source, the colour dialog, the timer's stop, one registration.
#include <gtest/gtest.h>

#include <vector>

#include "link/reply.h"
#include "model/model.h"
#include "screens/processing/rta.h"
#include "tests/ui/controls_fixture.h"
#include "ui/screen_manager.h"

namespace {

std::vector<std::pair<int, int>> writes;
int capture(uint8_t kind, const uint8_t *p, size_t n)
{
    if (kind == PARAM_KIND_WRITE && n == 4) writes.push_back({p[0] << 8 | p[1], p[2] << 8 | p[3]});
    return 0;
}

const uint16_t ON = 3287, COLOR = 3288, SOURCE = 58;

class Rta : public ctl::Fixture {
protected:
    void SetUp() override
    {
        ctl::Fixture::SetUp();
        rta_reset_state();
        hooks.link_send_frame = capture;
        writes.clear();
    }
    void TearDown() override
    {
        rta_reset_state();
        ctl::Fixture::TearDown();
    }
    void page(int kind)
    {
        screen_show(kind, 0);
        lv_obj_t *c = screen_container();
        rta_bars_create(c, 265, 124, 829, 221);
        rta_buttons_create(c, 1165, 112, 144, 72, 80);
    }
    static void click(lv_obj_t *o) { lv_event_send(o, LV_EVENT_CLICKED, nullptr); }
};

TEST_F(Rta, SourceWritesByScreenAndButtonOrder)
{
    page(7);
    rta_source_select(3);  // new on the processing screen: written (policy 1)
    rta_source_select(3);  // the same again there: not
    EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{SOURCE, 3}}));
    writes.clear();
    page(6);
    rta_source_select(3);  // the INPUT screen writes it again
    EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{SOURCE, 3}}));
    writes.clear();
    click(rta_view().rta_button);  // on: the source first
    EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{SOURCE, 3}, {ON, 1}}));
    writes.clear();
    click(rta_view().rta_button);
    EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{ON, 0}}));
    rta_source_set_local(5);
    EXPECT_EQ(writes.size(), 1u);
}

TEST_F(Rta, BarsFollowRepliesOnlyWhileTheConsoleHoldsTheSource)
{
    page(7);
    param_set_local(ON, 1);
    rta_source_set_local(4);
    const uint8_t reply[2 + 3] = {0, 31, 80, 44, 9};
    rta_levels_reply(70, reply, sizeof reply);
    RtaView v = rta_view();
    EXPECT_TRUE(lv_obj_has_flag(v.bars[0], LV_OBJ_FLAG_HIDDEN));  // 58 still holds 0
    param_set_local(SOURCE, 4);
    rta_levels_reply(70, reply, sizeof reply);
    v = rta_view();
    lv_obj_update_layout(v.panel);
    EXPECT_FALSE(lv_obj_has_flag(v.bars[0], LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(lv_obj_get_height(v.bars[0]), 221);               // 100 %
    EXPECT_EQ(lv_obj_get_height(v.bars[1]), 49 * 220 / 100 + 1);  // 49 %
    EXPECT_EQ(lv_obj_get_height(v.bars[2]), 1);
    // Peaks fall on the timer, bar 1 drops to its new level over time.
    const uint8_t low[2 + 2] = {0, 2, 80, 9};
    rta_levels_reply(70, low, sizeof low);
    tk::advance(500);
    lv_obj_update_layout(v.panel);
    EXPECT_LT(lv_obj_get_height(v.bars[1]), 49 * 220 / 100 + 1);
    EXPECT_GT(lv_obj_get_height(v.bars[1]), 1);
    tk::advance(2000);
    lv_obj_update_layout(v.panel);
    EXPECT_EQ(lv_obj_get_height(v.bars[1]), 1);
    param_set_local(ON, 0);
    rta_bars_refresh();
    EXPECT_TRUE(lv_obj_has_flag(v.bars[0], LV_OBJ_FLAG_HIDDEN));
}

TEST_F(Rta, TimerStopsOutsideTheDetailScreensAndRegistersOnce)
{
    page(7);
    param_set_local(ON, 1);
    rta_source_select(2);
    for (int i = 0; i < 20; i++) click(rta_view().rta_button);  // ends on: even count
    EXPECT_TRUE(rta_view().timer_running);
    EXPECT_EQ(reply_handler_count(), 1);
    screen_show(0, 0);  // the fader bank
    tk::advance(10);
    EXPECT_FALSE(rta_view().timer_running);
}

TEST_F(Rta, ColourDialogStartsOnTheStoredIndexAndWritesOnApply)
{
    page(7);
    param_set_local(COLOR, 25);  // above 17: red
    click(rta_view().color_button);
    RtaView v = rta_view();
    ASSERT_NE(v.dialog, nullptr);
    EXPECT_EQ(v.dialog_selected, 0);
    click(v.dialog_swatches[9]);
    click(rta_view().dialog_cancel);
    EXPECT_EQ(rta_view().dialog, nullptr);
    EXPECT_TRUE(writes.empty());
    click(rta_view().color_button);
    click(rta_view().dialog_swatches[9]);
    click(rta_view().dialog_apply);
    EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{COLOR, 9}}));
    EXPECT_EQ(rta_view().dialog, nullptr);
    // The screen switch deletes bars, buttons and dialog: nothing dangles.
    click(rta_view().color_button);
    screen_show(0, 0);
    v = rta_view();
    EXPECT_EQ(v.panel, nullptr);
    EXPECT_EQ(v.dialog, nullptr);
    EXPECT_EQ(v.rta_button, nullptr);
    const uint8_t reply[3] = {0, 1, 80};
    rta_levels_reply(70, reply, sizeof reply);  // no panel: only the levels change
}

}  // namespace
