// screen_show on a display: which builder runs with which row, what a
// switch tears down, the page helpers, and a tab that shows a screen from
// its own CLICKED.
#include "controls_fixture.h"
#include "model/model.h"
#include "ui/encoder_focus.h"
#include "ui/fader.h"
#include "ui/page_tabs.h"
#include "ui/screen_manager.h"

namespace {

struct Built {
    int kind, row;
};
std::vector<Built> built;
int dialogs_closed;

bool record_build(int kind, void *, int row)
{
    built.push_back({kind, row});
    return true;
}

class ScreenManager : public ctl::Fixture {
protected:
    void SetUp() override
    {
        ctl::Fixture::SetUp();
        built.clear();
        dialogs_closed = 0;
        hooks.screen_build = record_build;
        hooks.phantom_dialog_close = []() { dialogs_closed++; };
        // A known start: the fader bank, page 0.
        screen_show(0, 0);
        built.clear();
        dialogs_closed = 0;
    }
};

TEST_F(ScreenManager, ResolutionAndBuilders)
{
    const struct { int kind, row, built_kind, built_row; } cases[] = {
        {0, 6, 3, 6},      // page-table row 6 is the FADER page
        {0, 9, 0, 9},      // past the table: the fader bank with row 9
        {5, 8, 5, 8},
        {6, 3, 6, 3},
        {5, -1, 5, 8},     // SYSTEM again with its saved row... from the last top-level show
        {6, -1, 6, 8},     // a detail kind takes the current row of the other kind
        {9, 4, 9, 0},
        {10, 4, 10, 0},
        {13, 4, 9, 0},     // unknown kinds are the fader bank of bank row 0
        {-1, 4, 9, 0},
    };
    for (const auto &c : cases) {
        built.clear();
        screen_show(c.kind, c.row);
        ASSERT_EQ(built.size(), 1u) << c.kind << "/" << c.row;
        EXPECT_EQ(built[0].kind, c.built_kind) << c.kind << "/" << c.row;
        EXPECT_EQ(built[0].row, c.built_row) << c.kind << "/" << c.row;
        EXPECT_LT(screen_get_kind(), SCREEN_KIND_COUNT);
    }
}

TEST_F(ScreenManager, TeardownDropsBindingsAndClosesDialogsOnChange)
{
    screen_show(6, 3);
    EXPECT_EQ(dialogs_closed, 1);
    param_subscribe(100, [](uint16_t, uint16_t, void *) {}, nullptr);
    screen_show(6, 3);  // the same kind and row: a refresh
    EXPECT_EQ(dialogs_closed, 1);
    EXPECT_EQ(param_subscription_count(), 0) << "bindings dropped all the same";
    screen_show(6, 4);
    EXPECT_EQ(dialogs_closed, 2);
}

TEST_F(ScreenManager, HeaderOnlyOnTopLevelScreens)
{
    hooks.screen_build = nullptr;
    hooks_reset();
    ui_controls_install();
    screen_show(0, 0);
    lv_obj_t *c = screen_container();
    // Tabs, the status box, the icons and the placeholder title.
    EXPECT_GT(lv_obj_get_child_cnt(c), (uint32_t)model_desc->page_count);
    screen_show(8, 256);
    c = screen_container();
    ASSERT_EQ(lv_obj_get_child_cnt(c), 1u) << "a detail screen: only the placeholder";
    EXPECT_STREQ(lv_label_get_text(lv_obj_get_child(c, 0)), "OUTPUT");
}

TEST_F(ScreenManager, PagesAndSelection)
{
    screen_select_page(9);
    EXPECT_TRUE(built.empty()) << "past the page count: nothing";
    screen_select_page(3);
    EXPECT_EQ(selected_channel_get(), 24) << "DIGI, the first strip of DIGI-FX";
    EXPECT_EQ(selected_fx_get(), -1);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].kind, 0);
    EXPECT_EQ(built[0].row, 3);
    EXPECT_EQ(screen_get_page(), 3);
    screen_show(6, 24);
    screen_show(0, -1);
    EXPECT_EQ(screen_get_page(), 3) << "a detail screen keeps the page";
    EXPECT_EQ(built.back().row, 3);
}

TEST_F(ScreenManager, ATabShowsAScreenFromItsOwnClick)
{
    hooks_reset();
    ui_controls_install();  // placeholders: the tab bar is real
    screen_show(0, 0);
    // Tab 4 (AUX1-8): x = 4 + 4 * (tab width + 4).
    lv_obj_t *c = screen_container();
    lv_obj_t *tab = lv_obj_get_child(c, 4);
    lv_point_t p = ctl::centre_of(tab);
    ctl::tap(p.x, p.y);  // its CLICKED deletes the tab with the old screen (ASan)
    EXPECT_EQ(screen_get_kind(), 1);
    EXPECT_EQ(screen_get_page(), 4);
    EXPECT_NE(screen_container(), c);
    ctl::tap(p.x, p.y);  // the next press reaches the new screen
    EXPECT_EQ(screen_get_kind(), 1);
}

TEST_F(ScreenManager, FocusComesBackAfterASwitch)
{
    static FaderState *f;
    hooks.screen_build = [](int kind, void *container, int) {
        if (kind == 6) {
            param_set_local(3500, 1200);
            f = fader_create((lv_obj_t *)container, 100, 100, 60, 400, 1, 3500, -1);
        }
        return true;
    };
    screen_show(6, 0);
    encoder_focus_set(f->body, 3500, fader_step_cb, f);
    screen_show(3, 0);
    EXPECT_EQ(encoder_focus_get()->obj, nullptr);
    EXPECT_EQ(encoder_step_forward(1), 0);
    screen_show(6, 0);
    EXPECT_EQ(encoder_focus_get()->obj, f->body) << "registered under the remembered id";
    EXPECT_EQ(encoder_step_forward(1), 1);
}

}  // namespace

namespace {

int views, cleared, deselected, rebuilt_with_flag;

TEST_F(ScreenManager, EffectTypesButton)
{
    views = 1;  // the parameter view
    cleared = deselected = rebuilt_with_flag = 0;
    hooks.fx_current = []() { return 1; };
    hooks.fx_view_flags = []() { return views; };
    hooks.fx_view_flags_clear = []() { views = 0; };
    hooks.fx_selection_clear = []() { cleared++; };
    hooks.editor_knob_deselect = []() { deselected++; };
    hooks.screen_build = [](int kind, void *, int row) {
        if (kind == 11 && row == 1 && fx_rebuild_flag) rebuilt_with_flag++;
        return true;
    };
    fx_types_button_cb(nullptr);  // out of the parameter view: rebuilt
    EXPECT_EQ(views, 0);
    EXPECT_EQ(rebuilt_with_flag, 1);
    EXPECT_EQ(fx_rebuild_flag, 0) << "cleared after the show";
    EXPECT_EQ(cleared, 0);
    fx_types_button_cb(nullptr);  // on the types view: selections reset
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(deselected, 0) << "knobs only in the parameter view";
    views = 1;
    fx_selection_reset();
    EXPECT_EQ(deselected, 1);
}

}  // namespace
