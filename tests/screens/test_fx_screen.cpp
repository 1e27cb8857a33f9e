// The EFFECT screen: tap tempo on the toolkit clock, a type change that
// rebinds the parameter fader, the bars, the type grid with and without an
// EQ, the analyser source once a run and the view flags across arrivals.
#include "screens/mixing/fx_screen.h"
#include "screens/screens.h"
#include "tests/screens/input_fixture.h"
#include "ui/page_tabs.h"

namespace {

using inp::writes;

const uint16_t TYPE1 = 3097, TYPE2 = 3098, A1 = 2940, B1 = 2941;

class FxScreen : public inp::Fixture {
protected:
    void SetUp() override
    {
        inp::Fixture::SetUp();
        fx_state = EffectScreenState{};
        fx_state.fx = 0;
        param_set_local(TYPE1, 6);
        param_set_local(TYPE2, 14);
        param_set_local(A1, 10);
        param_set_local(B1, 40);
    }
    void show(int fx)
    {
        screen_show(SCREEN_EFFECT, fx);
        tk::advance(20);
    }
    int count_of(uint16_t id)
    {
        int n = 0;
        for (auto &w : writes()) n += w.first == id;
        return n;
    }
    std::vector<uint16_t> values_of(uint16_t id)
    {
        std::vector<uint16_t> v;
        for (auto &w : writes())
            if (w.first == id) v.push_back(w.second);
        return v;
    }
};

TEST_F(FxScreen, TapTempoOnTheToolkitClock)
{
    show(0);
    writes().clear();
    lv_obj_t *tap = fx_state.tap.obj;
    ASSERT_TRUE(inp::visible(tap));
    auto click = [](lv_obj_t *o) { lv_event_send(o, LV_EVENT_CLICKED, nullptr); };
    click(tap);                        // arms only
    EXPECT_TRUE(writes().empty());
    tk::advance(400);
    click(tap);
    tk::advance(250);
    click(tap);
    EXPECT_EQ(values_of(A1), (std::vector<uint16_t>{68, 50}));  // 80 capped at 68, then 250 / 5
    // A rebuild disarms it again.
    show(0);
    writes().clear();
    inp::tap_obj(fx_state.tap.obj);
    EXPECT_TRUE(writes().empty());
    // Types without the tap flag hide it.
    param_set_local(TYPE1, 1);
    EXPECT_FALSE(inp::visible(fx_state.tap.obj));
    show(1);
    EXPECT_FALSE(inp::visible(fx_state.tap.obj)) << "SYMPHONIC has no TAP";
}

TEST_F(FxScreen, ATypeChangeRebindsTheParameterFaderToTheNewRange)
{
    param_set_local(TYPE1, 8);  // A up to 135
    param_set_local(A1, 68);
    show(0);
    inp::tap_obj(fx_state.slots[0].box);
    ASSERT_EQ(fx_state.selected_slot, 0);
    EXPECT_EQ(fx_state.law_max, 135);
    EXPECT_TRUE(inp::visible(fx_state.panels[FX_PANEL_PARAM]));
    EXPECT_FALSE(inp::visible(fx_state.panels[FX_PANEL_LEVEL]));
    float half = fader_value_to_pos(fx_state.param_fader, 68);
    param_set_local(TYPE1, 6);  // the console changes the type: A up to 68
    EXPECT_EQ(fx_state.law_max, 68);
    EXPECT_EQ(fx_state.param_fader->param_id, A1);
    EXPECT_GT(fader_value_to_pos(fx_state.param_fader, 68), half);
    EXPECT_FLOAT_EQ(fader_value_to_pos(fx_state.param_fader, 68), 1.0f);
    // A value above the maximum: its own number, a full bar.
    param_set_local(A1, 100);
    EXPECT_STREQ(lv_label_get_text(fx_state.slots[0].value), "500ms");
    EXPECT_EQ(lv_obj_get_width(fx_state.slots[0].bar), fx_state.slots[0].full_w);
    // The return's name panel brings the level fader back.
    fx_select_return_cb(nullptr);
    EXPECT_EQ(fx_state.selected_slot, -1);
    EXPECT_TRUE(inp::visible(fx_state.panels[FX_PANEL_LEVEL]));
    // A type click writes the type word.
    writes().clear();
    inp::tap_obj(fx_state.types[13].obj);
    EXPECT_EQ(writes(), (std::vector<inp::Write>{{TYPE1, 14}}));
}

TEST_F(FxScreen, TheTypeGridNarrowsBesideAnEq)
{
    ModelDescriptor one_eq = korve_model;
    one_eq.fx_eq_limit = 1;  // FX 2 without an EQ
    model_desc = &one_eq;
    struct Case {
        int fx;
        int32_t x3, w3;  // button 4 (column 3)
        bool processing;
    } cases[] = {{0, 749, 155, true}, {1, 997, 237, false}};
    for (const Case &c : cases) {
        show(c.fx);
        ASSERT_NE(fx_state.types[3].obj, nullptr);
        lv_area_t a = inp::area(fx_state.types[3].obj);
        EXPECT_EQ(a.x1, c.x3) << c.fx;
        EXPECT_EQ(a.x2 - a.x1 + 1, c.w3) << c.fx;
        EXPECT_EQ(!inp::labels("PROCESSING").empty(), c.processing) << c.fx;
    }
    // A PEQ view kept by the header arrow onto the return without an EQ
    // falls back to the effect controls, left column included.
    fx_state.peq_view = 1;
    header_arrow_flag = 1;
    show(1);
    EXPECT_EQ(fx_state.peq_view, 0);
    EXPECT_NE(fx_state.types[0].obj, nullptr);
    EXPECT_TRUE(inp::labels("EFFECT\nTYPES").empty());
    model_desc = &korve_model;
}

// The PEQ box follows its return's EQ: a band change from the console
// marks the curve box for redraw, and another return's change does not.
TEST_F(FxScreen, ThePeqBoxRedrawsWhenItsEqChanges)
{
    fx_state.peq_view = 1;  // the PEQ view shows the box in its left column
    header_arrow_flag = 1;
    show(0);
    lv_obj_t *curve = fx_state.peq_curve;
    ASSERT_NE(curve, nullptr);
    lv_disp_t *d = lv_disp_get_default();
    auto covered = [&]() {
        lv_area_t box = inp::area(curve), part;
        for (int i = 0; i < d->inv_p; i++)
            if (!d->inv_area_joined[i] && _lv_area_intersect(&part, &d->inv_areas[i], &box)) return true;
        return false;
    };
    const struct {
        uint16_t id;  // band 1 gain word of FX 1, then FX 2
        bool redraw;
    } cases[] = {{2919 + 2, true}, {2919 + 45 + 2, false}};
    for (const auto &c : cases) {
        tk::refresh();
        ASSERT_FALSE(covered());
        param_set_local(c.id, 560);
        EXPECT_EQ(covered(), c.redraw) << c.id;
    }
}

TEST_F(FxScreen, AnalyserSourceOnceAndTheViewFlagsAcrossArrivals)
{
    show(0);
    show(1);
    screen_show(SCREEN_FADER_BANK, 0);
    show(0);
    EXPECT_EQ(count_of(58), 1);
    // PEQ view: the header arrow keeps it, a fresh arrival drops it.
    fx_state.peq_view = 1;
    header_arrow_flag = 1;
    show(1);
    EXPECT_EQ(fx_state.peq_view, 1);
    EXPECT_FALSE(inp::labels("EFFECT\nTYPES").empty());
    show(0);
    EXPECT_EQ(fx_state.peq_view, 0);
    // FADER persists for the run; EFFECT TYPES leaves both views.
    fx_state.fader_view = 1;
    show(5);
    EXPECT_EQ(fx_state.fx, 0) << "a row of 2 or more shows FX 1";
    EXPECT_EQ(fx_state.fader_view, 1);
    inp::tap_obj(inp::button("EFFECT\nTYPES"));
    EXPECT_EQ(fx_state.fader_view, 0);
    EXPECT_NE(fx_state.tap.obj, nullptr);
}

}  // namespace

