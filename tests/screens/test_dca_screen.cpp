// The DCA screen: the analyser source once a run, DCA and tab switches,
// RESET, the grid's commit and a model without DCAs.
#include "screens/mixing/dca_screen.h"
#include "tests/screens/input_fixture.h"
#include "ui/matrix_grid.h"
#include "ui/page_tabs.h"

namespace {

using inp::writes;

class DcaScreen : public inp::Fixture {
protected:
    void SetUp() override
    {
        inp::Fixture::SetUp();
        dca_screen_reset();
        for (int d = 0; d < 4; d++)
            for (int w = 0; w < 4; w++) param_set_local((uint16_t)(3023 + 9 * d + w), 0);
        param_set_local(3055, 0);
        param_set_local(3056, 0);
    }
    int count_of(uint16_t id)
    {
        int n = 0;
        for (auto &w : writes()) n += w.first == id;
        return n;
    }
    // The DCA button of d: the button holding its name at y 140.
    void tap_dca(int d) { ctl::tap((lv_coord_t)(32 + d * 182 + 30), 172); }
};

TEST_F(DcaScreen, AnalyserSourceIsSentOnTheFirstPlainEntryOnly)
{
    screen_show(SCREEN_DCA, 0);
    EXPECT_EQ(count_of(58), 1);
    screen_show(SCREEN_FADER_BANK, 0);
    screen_show(SCREEN_DCA, 1);
    header_arrow_flag = 1;
    screen_show(SCREEN_DCA, 2);
    EXPECT_EQ(header_arrow_flag, 0);
    EXPECT_EQ(count_of(58), 1);
    EXPECT_EQ(dca_screen_current(), 2);
    // A row beyond the DCAs keeps the current one.
    screen_show(SCREEN_DCA, 7);
    EXPECT_EQ(dca_screen_current(), 2);
}

TEST_F(DcaScreen, TheCurrentDcasButtonRebuildsNothingAnotherSwitches)
{
    screen_show(SCREEN_DCA, 0);
    lv_obj_t *before = screen_container();
    writes().clear();
    tap_dca(0);
    EXPECT_EQ(screen_container(), before) << "a click on the current DCA rebuilt the screen";
    tap_dca(2);
    EXPECT_NE(screen_container(), before);
    EXPECT_EQ(dca_screen_current(), 2);
    EXPECT_EQ(count_of(58), 0) << "a switch inside the screen sent the analyser source";
    // The header arrows move through the DCAs and keep the view.
    inp::tap_obj(inp::button("FADERS"));
    EXPECT_EQ(dca_screen_view(), 1);
    before = screen_container();
    inp::tap_obj(inp::button("FADERS"));
    EXPECT_EQ(screen_container(), before) << "the current tab rebuilt the screen";
    screen_show(SCREEN_FADER_BANK, 0);
    screen_show(SCREEN_DCA, 0);
    EXPECT_EQ(dca_screen_view(), 1) << "the view lasts the run";
    EXPECT_TRUE(inp::button("MEMBERS") != nullptr);
    EXPECT_FALSE(matrix_grid_is_built());
}

TEST_F(DcaScreen, ResetClearsTheCurrentDcasWordsAndTheGridCommitsOnRelease)
{
    param_set_local(3023 + 9, 0x0005);
    param_set_local(3024 + 9, 0x1000);
    screen_show(SCREEN_DCA, 1);
    EXPECT_EQ(dca_screen_row_count(), 35);
    writes().clear();
    inp::tap_obj(inp::button("RESET"));
    std::vector<inp::Write> want = {{3032, 0}, {3033, 0}, {3034, 0}, {3035, 0}};
    EXPECT_EQ(writes(), want);

    // One cell of the grid (channel 1 in DCA 1): one write, at the release.
    writes().clear();
    tk::press(198, 290);
    tk::advance(40);
    EXPECT_TRUE(writes().empty());
    tk::release();
    tk::advance(40);
    EXPECT_EQ(writes(), (std::vector<inp::Write>{{3023, 0x0001}}));
}

TEST_F(DcaScreen, AModelWithoutDcasBuildsNoButtonsRowsOrColumns)
{
    ModelDescriptor none = korve_model;
    none.dca_count = 0;
    model_desc = &none;
    for (int view = 0; view < 2; view++) {
        screen_show(SCREEN_DCA, 0);
        EXPECT_EQ(dca_screen_row_count(), 0);
        EXPECT_FALSE(matrix_grid_is_built());
        EXPECT_TRUE(inp::labels("ON").empty() && inp::labels("OFF").empty());
        lv_obj_t *tab = inp::button(view == 0 ? "FADERS" : "MEMBERS");
        ASSERT_NE(tab, nullptr);
        inp::tap_obj(tab);
    }
    model_desc = &korve_model;
}

}  // namespace
