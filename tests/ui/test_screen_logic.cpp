// Screen resolution, teardown decisions and the navigation ring.
#include <gtest/gtest.h>

#include "model/model.h"
#include "ui/screen_logic.h"

namespace {

// The page kinds of the console's page table.
const int32_t pages[9] = {0, 0, 0, 0, 1, 2, 3, 4, 5};

// screen_resolve turns a requested kind and row into a plan and also updates the state passed in.
// Kind 0 looks its row up in `pages`: row 6 gives kind 3, while row 9 is past the nine entries and
// stays kind 0. Row -1 means no row was given.
TEST(ScreenLogic, Resolution)
{
    const struct {
        int cur_kind, cur_row, saved, kind, row;
        // `want_row` is the row kept in the state and `want_builder_row` the one handed to the
        // screen's builder. They differ for kinds 9 and 10, which keep row 5 but build with 0.
        int want_kind, want_row, want_builder_row;
        bool header;
        // The saved row follows the header: screens with a header store their row, and detail
        // screens leave it alone. That is how SYSTEM, asked for without a row, returns to 8.
        int want_saved;
        const char *why;
    } cases[] = {
        {0, 0, 0, 0, 6, 3, 6, 6, true, 6, "page row 6 is the FADER page"},
        {0, 0, 0, 0, 9, 0, 9, 9, true, 9, "past the page table: the fader bank with row 9"},
        {0, 0, 0, 0, 3, 0, 3, 3, true, 3, "DIGI-FX page"},
        {0, 0, 8, 5, -1, 5, 8, 8, true, 8, "SYSTEM again with its saved row"},
        {3, 6, 6, 6, -1, 6, 6, 6, false, 6, "a detail kind takes the current row"},
        {8, 257, 2, 6, -1, 6, 257, 257, false, 2, "even the row of another kind"},
        {0, 0, 0, 9, 5, 9, 5, 0, true, 5, "kind 9 ignores the row"},
        {0, 0, 0, 10, 2, 10, 2, 0, true, 2, "kind 10 too"},
        {0, 0, 0, 13, 2, 9, 2, 0, true, 2, "unknown kinds are stored as 9"},
        {0, 0, 0, -1, 4, 9, 4, 0, true, 4, "negative kinds too"},
        {0, 0, 4, 0, -1, 1, 4, 4, true, 4, "kind 0 with no row: the saved page"},
        {0, 0, 0, 12, 3, 12, 3, 3, false, 0, "DCA screen"},
    };
    for (const auto &c : cases) {
        ScreenNavState st = {c.cur_kind, c.cur_row, c.saved};
        ScreenPlan p = screen_resolve(&st, c.kind, c.row, pages, 9);
        EXPECT_EQ(p.kind, c.want_kind) << c.why;
        EXPECT_EQ(p.row, c.want_row) << c.why;
        EXPECT_EQ(p.builder_row, c.want_builder_row) << c.why;
        EXPECT_EQ(p.header, c.header) << c.why;
        EXPECT_EQ(st.saved_top_row, c.want_saved) << c.why;
        EXPECT_EQ(st.kind, p.kind) << c.why;
        // Out-of-range requests must be brought into range before they are stored; 13 and -1 both
        // end as 9.
        EXPECT_GE(p.kind, 0);
        EXPECT_LT(p.kind, SCREEN_KIND_COUNT);
    }
}

// Text entry is aborted only when the kind changes, while dialogs close on a change of kind or
// row. The comparison uses resolved values, so row -1 counts as the current row 3 and kind 13 as
// 9.
TEST(ScreenLogic, Teardown)
{
    const struct { int cur_kind, cur_row, kind, row; bool abort, close; const char *why; } cases[] = {
        {6, 3, 6, 3, false, false, "same kind and row: a refresh keeps the text entry"},
        {6, 3, 6, 4, false, true, "same kind, new row"},
        {6, 3, 8, 3, true, true, "new kind"},
        {6, 3, 6, -1, false, false, "the current row again"},
        {9, 0, 13, 0, false, false, "13 is stored as 9: no change of kind"},
    };
    for (const auto &c : cases) {
        ScreenNavState st = {c.cur_kind, c.cur_row, 0};
        ScreenPlan p = screen_resolve(&st, c.kind, c.row, pages, 9);
        EXPECT_EQ(p.abort_text, c.abort) << c.why;
        EXPECT_EQ(p.close_dialogs, c.close) << c.why;
    }
}

// Expected fields of a NavAction. With `show` false the rest are fillers.
struct Want {
    bool show;
    int kind, row, select;
    bool arrow, keep;
    int dca;
};

void expect(const NavAction &a, const Want &w, const char *why)
{
    EXPECT_EQ(a.show, w.show) << why;
    // An action that shows nothing gives its other fields no meaning, so they are not compared.
    if (!w.show) return;
    EXPECT_EQ(a.kind, w.kind) << why;
    EXPECT_EQ(a.row, w.row) << why;
    EXPECT_EQ(a.select_row, w.select) << why;
    EXPECT_EQ(a.arrow_flag, w.arrow) << why;
    EXPECT_EQ(a.keep_subview, w.keep) << why;
    EXPECT_EQ(a.dca_select, w.dca) << why;
}

// Stepping right goes from the strip rows to FX, AUX, DCA and MAIN, then back to the first row. In
// the step functions -1 is a step past the left end and -2 one past the right end.
TEST(ScreenLogic, NavigationRing)
{
    NavModel korve = nav_model_current();
    EXPECT_TRUE(korve.has_fx);
    EXPECT_EQ(korve.digi_row, 24);
    // Copies of the current model with one property changed, so each differing result comes from
    // that property alone.
    NavModel nofx = korve;
    nofx.has_fx = false;
    NavModel mono = korve;
    mono.mono_main = true;

    expect(nav_strip_step(&korve, -1), {true, 8, 257, -1, false, false, -1}, "left of the first row: MAIN R");
    expect(nav_strip_step(&mono, -1), {true, 8, 256, -1, false, false, -1}, "mono main: MAIN");
    expect(nav_strip_step(&korve, -2), {true, 11, 0, -1, true, false, -1}, "right of the last row: FX 1");
    expect(nav_strip_step(&nofx, -2), {true, 8, 0, -1, false, false, -1}, "without FX: AUX 1");
    expect(nav_strip_step(&korve, 5), {true, 6, 5, 5, false, false, -1}, "a listed row");
    expect(nav_strip_step(&korve, 26), {false, 0, 0, 0, false, false, 0}, "out of range: nothing");

    expect(nav_input_header_step(&korve, -1, -2), {true, 11, 0, -1, true, false, -1}, "no editor: as the strip");
    // The row packs the editor into the high byte and the channel row into the low one: (1 << 8) |
    // 7 = 263. The selected row stays a plain 7.
    expect(nav_input_header_step(&korve, 1, 7), {true, 7, (1 << 8) | 7, 7, false, false, -1}, "gate editor");
    // With an editor open the ends do not lead on to another group.
    expect(nav_input_header_step(&korve, 1, -1), {false, 0, 0, 0, false, false, 0}, "editor, left end");
    expect(nav_input_header_step(&korve, 2, -2), {false, 0, 0, 0, false, false, 0}, "editor, right end");

    // One number carries several targets here: buses are 0 and up, -1 is the last FX, and from -2
    // down the channel row is -2 minus the number, so -27 gives 25. -1000 and -1001 stand apart
    // for the DCAs.
    expect(nav_output_header(&korve, 3), {true, 8, 3, -1, false, true, -1}, "another bus keeps the sub-view");
    expect(nav_output_header(&korve, -1000), {true, 12, 0, -1, true, false, -1}, "first DCA");
    expect(nav_output_header(&korve, -1001), {true, 12, 3, -1, true, false, -1}, "last DCA");
    expect(nav_output_header(&korve, -1), {true, 11, 1, -1, true, false, -1}, "last FX");
    expect(nav_output_header(&nofx, -1), {false, 0, 0, 0, false, false, 0}, "no FX: nothing");
    expect(nav_output_header(&korve, -2), {true, 6, 0, 0, false, false, -1}, "-2 is channel row 0");
    expect(nav_output_header(&korve, -27), {true, 6, 25, 25, false, false, -1}, "-27 is row 25");

    expect(nav_fx_header(&korve, -1), {true, 6, 24, 24, false, false, -1}, "left of FX 1: the DIGI row");
    // FX indices are 0 and 1, so 2 is one past the end.
    expect(nav_fx_header(&korve, 2), {true, 8, 0, -1, false, false, -1}, "right of the last FX: AUX 1");
    expect(nav_fx_header(&korve, 1), {true, 11, 1, -1, true, false, -1}, "FX 2");

    expect(nav_dca_header(&korve, -1), {true, 8, 7, -1, false, false, -1}, "left of DCA 1: AUX 8");
    expect(nav_dca_header(&korve, 4), {true, 8, 256, -1, false, false, -1}, "right of DCA 4: MAIN L");
    // Picking a DCA directly sets `dca_select` and leaves the arrow flag off, the reverse of
    // arriving from an output header.
    expect(nav_dca_header(&korve, 2), {true, 12, 2, -1, false, false, 2}, "DCA 3");
}

TEST(ScreenLogic, DigiRowFallsBackToTheInputCount)
{
    ModelDescriptor m = korve_model;
    m.row_labels = nullptr;
    const ModelDescriptor *saved = model_desc;
    // The global now points at a local copy, and the edit to `m` further down takes effect because
    // nav_model_current reads the descriptor on each call.
    model_desc = &m;
    EXPECT_EQ(nav_model_current().digi_row, 24);
    m.fx_stride = 0;
    EXPECT_FALSE(nav_model_current().has_fx);
    // Must run before `m` goes out of scope, or later tests would follow a dangling pointer. The
    // EXPECT checks above do not return early, so a failure still gets here.
    model_desc = saved;
}

}  // namespace
