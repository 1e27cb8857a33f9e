// The OUTPUT screen: arrivals, the DELAY / send / name selection, the
// sends section (PRE and POS, pans, DIGI on MAIN R, the page fallback), the
// LINK burst and its watcher, the MODE popup's lifetime and the detail
// strip's entries from the FADER view.
#include "screens/mixing/bus_screen.h"
#include "screens/processing/dyn_meter.h"
#include "screens/processing/dyn_math.h"
#include "screens/processing/eq_curve.h"
#include "tests/screens/input_fixture.h"
#include "ui/page_tabs.h"

namespace {

using inp::writes;

const uint16_t AUX1 = 1676, CHAN_LINK = 3055, BUS_LINK = 3056, RTA = 58;

class BusScreen : public inp::Fixture {
protected:
    void SetUp() override
    {
        inp::Fixture::SetUp();
        BusScreenState keep = {};
        bus_state = keep;
        dynamics_meter_state_clear();  // no MODE unless a test gives capabilities
        param_set_local(CHAN_LINK, 0);
        param_set_local(BUS_LINK, 0);
        param_set_local(AUX1 + 3, 0xC005);
        param_set_local(AUX1 + 5, 0);
        param_set_local(77, 1200);
        writes().clear();
    }
    void show(int row)
    {
        screen_show(SCREEN_OUTPUT, row);
        tk::advance(20);
    }
    int count_of(uint16_t id)
    {
        int n = 0;
        for (auto &w : writes()) n += w.first == id;
        return n;
    }
    bool shown(int panel) { return inp::visible(bus_state.panels[panel]); }
};

TEST_F(BusScreen, ArrivalsKeepWhatTheirWayOfComingInKeeps)
{
    struct Step {
        const char *what;
        std::function<void()> go;
        int subview;
        bool rta_written;
    };
    bus_state.subview = BUS_SUB_PEQ;
    show(1);  // a fresh arrival: no sub-view, the analyser on AUX 2
    EXPECT_EQ(bus_state.subview, BUS_SUB_NONE);
    EXPECT_EQ(writes(), (std::vector<inp::Write>{{RTA, 28}}));

    Step steps[] = {
        {"own re-show keeps the sub-view and sends nothing",
         [] {
             bus_state.subview = BUS_SUB_PEQ;
             bus_screen_reopen();
         },
         BUS_SUB_PEQ, false},
        {"header arrow keeps it and sends the source",
         [] {
             hooks.output_keep_subview();
             screen_show(SCREEN_OUTPUT, 2);
         },
         BUS_SUB_PEQ, true},
        {"the bus selector closes it", [] { screen_show(SCREEN_OUTPUT, 2); }, BUS_SUB_NONE, true},
    };
    for (Step &s : steps) {
        writes().clear();
        s.go();
        EXPECT_EQ(bus_state.subview, s.subview) << s.what;
        EXPECT_EQ(count_of(RTA), s.rta_written ? 1 : 0) << s.what;
    }
    // FADER persists across buses; main rows show PARAMETERS and no right column.
    bus_state.fader_view = 1;
    show(256);
    EXPECT_TRUE(inp::labels("LINK").empty());
    EXPECT_FALSE(inp::labels("PROCESSING").empty());
    show(3);
    EXPECT_EQ(bus_state.fader_view, 1);
    EXPECT_TRUE(inp::labels("PROCESSING").empty());
}

TEST_F(BusScreen, DelayThenASendThenTheNamePanel)
{
    show(0);
    inp::tap_obj(bus_state.delay_box);
    EXPECT_EQ(bus_state.delay_selected, 1);
    EXPECT_TRUE(shown(BUS_PANEL_PARAM));
    EXPECT_EQ(bus_state.param_fader->param_id, AUX1 + 5);
    EXPECT_TRUE(inp::visible(bus_state.delay_indicator));
    bus_send_strip_select(2);
    EXPECT_EQ(bus_state.delay_selected, 0);
    EXPECT_FALSE(inp::visible(bus_state.delay_indicator));
    EXPECT_TRUE(shown(BUS_PANEL_SEND));
    EXPECT_EQ(bus_state.edit_send_id, 64 + 62 * 2 + 13);
    EXPECT_EQ(bus_state.send_fader->param_id, bus_state.edit_send_id);
    EXPECT_EQ(inp::bg565(bus_state.name_panel), 0x1904);
    bus_select_bus_cb(nullptr);
    EXPECT_TRUE(shown(BUS_PANEL_LEVEL));
    EXPECT_EQ(bus_state.edit_send_id, 0);
    EXPECT_EQ(inp::bg565(bus_state.name_panel), 0x09C9);
    // The kept send survives an own re-show, the highlight does not.
    bus_send_strip_select(1);
    bus_screen_reopen();
    EXPECT_EQ(bus_state.selected_send, -1);
    EXPECT_TRUE(shown(BUS_PANEL_SEND));
}

TEST_F(BusScreen, PreAndPosFlipBit15Only)
{
    show(0);
    writes().clear();
    lv_obj_t *pre = inp::labels("PRE")[0], *pos = inp::labels("POS")[0];
    lv_coord_t before = lv_obj_get_y(bus_state.send_fader->cap);
    inp::tap_obj(lv_obj_get_parent(pre));
    inp::tap_obj(lv_obj_get_parent(pos));
    EXPECT_EQ(writes(), (std::vector<inp::Write>{{77, 0x84B0}, {77, 0x04B0}}));
    EXPECT_EQ(bus_state.selected_send, 0);
    EXPECT_EQ(lv_obj_get_y(bus_state.send_fader->cap), before) << "the tap moved the level";
}

TEST_F(BusScreen, SendsPansDigiAndThePageFallback)
{
    struct Case {
        int row;
        int page;
        uint16_t bus_link;
        int strips;
        uint16_t first_send;
        size_t l_marks;  // "L": send pans, the PAN box, DIGI's L/R marks
    } cases[] = {
        {0, 0, 0, 8, 64 + 13, 0},
        {0, 0, 1, 8, 64 + 13, 8 + 1},              // a pan on every input strip
        {0, 3, 1, 3, 64 + 62 * 24 + 13, 1 + 1 + 1},  // DIGI's pan and mark; no pan on FX returns
        {257, 3, 0x10, 3, 1636, 1 + 1},            // DIGI on MAIN R: the pair's second row; no send pans
        {0, 5, 0, 8, 64 + 13, 0},                  // not a fader page: back to page 0
    };
    for (const Case &c : cases) {
        param_set_local(BUS_LINK, c.bus_link);
        bus_state.sends_page = c.page;
        show(c.row);
        EXPECT_EQ(bus_state.send_count, c.strips) << c.row << "/" << c.page;
        EXPECT_EQ(bus_state.send_id[0], c.first_send) << c.row << "/" << c.page;
        EXPECT_EQ(inp::labels("L").size(), c.l_marks) << c.row << "/" << c.page;
    }
    // On the DIGI-FX page of linked AUX 1-2, the DIGI pan moves row 25's too.
    param_set_local(BUS_LINK, 1);
    bus_state.sends_page = 3;
    show(0);
    writes().clear();
    param_set(3100 + 4 * 24, 40);
    EXPECT_EQ(writes(), (std::vector<inp::Write>{{3100 + 96, 40}, {3100 + 100, 40}}));
}

TEST_F(BusScreen, LinkBurstRebuildsOnceAndTheWatcherFollowsTheConsole)
{
    show(0);
    lv_obj_t *first = screen_container();
    inp::tap_obj(bus_state.link.obj);
    lv_obj_t *second = screen_container();
    EXPECT_NE(second, first);
    EXPECT_EQ(count_of(BUS_LINK), 1);
    EXPECT_TRUE(bus_state.built_linked);
    tk::advance(40);
    EXPECT_EQ(screen_container(), second) << "the watcher rebuilt after the user's own LINK";
    EXPECT_FALSE(inp::labels("PAN").empty());

    // The console unlinks: one rebuild within a tick, PAN gone.
    param_set_local(BUS_LINK, 0);
    param_set_local(BUS_LINK, 0);
    EXPECT_EQ(screen_container(), second);
    tk::advance(20);
    lv_obj_t *third = screen_container();
    EXPECT_NE(third, second);
    EXPECT_TRUE(inp::labels("PAN").empty());
    tk::advance(40);
    EXPECT_EQ(screen_container(), third);

    // Leaving before the timer runs: no rebuild of the next screen.
    param_set_local(BUS_LINK, 1);
    show(256);
    lv_obj_t *main_l = screen_container();
    tk::advance(40);
    EXPECT_EQ(screen_container(), main_l);
}

TEST_F(BusScreen, ModePopupChoicesAndItsLifetime)
{
    dynamics_meter_demo_caps();
    show(0);
    ASSERT_NE(bus_state.mode_label, nullptr);
    EXPECT_STREQ(lv_label_get_text(bus_state.mode_label), "AUX");
    bus_mode_popup_open_cb(nullptr);
    lv_obj_t *layer = bus_state.mode_layer;
    ASSERT_NE(layer, nullptr);
    bus_mode_popup_open_cb(nullptr);
    EXPECT_EQ(bus_state.mode_layer, layer) << "a second open made another popup";
    writes().clear();
    inp::tap_obj(bus_state.mode_group.obj);
    inp::tap_obj(bus_state.mode_group.obj);  // the same choice again: nothing
    inp::tap_obj(bus_state.mode_aux.obj);
    EXPECT_EQ(writes(), (std::vector<inp::Write>{{AUX1 + 3, 0x2005}, {AUX1 + 3, 0x0005}}));
    EXPECT_EQ(bus_state.mode_layer, layer) << "a choice closed the popup";

    // CLOSE, then open again before the old layer's asynchronous delete.
    bus_mode_popup_close_cb(nullptr);
    bus_mode_popup_open_cb(nullptr);
    lv_obj_t *again = bus_state.mode_layer;
    EXPECT_NE(again, nullptr);
    tk::advance(40);
    EXPECT_EQ(bus_state.mode_layer, again) << "the old layer's delete forgot the new one";

    // A console link change rebuilds the screen under the open popup: the
    // layer goes with its screen and the state forgets it.
    param_set_local(BUS_LINK, 1);
    tk::advance(40);
    EXPECT_EQ(bus_state.mode_layer, nullptr);
    bus_mode_popup_open_cb(nullptr);
    EXPECT_NE(bus_state.mode_layer, nullptr);
    screen_show(SCREEN_FADER_BANK, 0);
    EXPECT_EQ(bus_state.mode_layer, nullptr);
    // CLOSE and a screen switch before the asynchronous delete runs.
    show(0);
    bus_mode_popup_open_cb(nullptr);
    bus_mode_popup_close_cb(nullptr);
    screen_show(SCREEN_FADER_BANK, 0);
    tk::advance(40);
    EXPECT_EQ(bus_state.mode_layer, nullptr);
}

TEST_F(BusScreen, DetailStripEntriesOpenTheirSubViewFromTheFaderView)
{
    bus_state.fader_view = 1;
    show(0);
    lv_obj_t *geq = inp::button("GEQ");
    ASSERT_NE(geq, nullptr);
    inp::tap_obj(geq);
    EXPECT_EQ(bus_state.subview, BUS_SUB_GEQ);
    EXPECT_EQ(bus_state.fader_view, 0);
    EXPECT_TRUE(inp::labels("SENDS ON FADERS").size() == 1) << "the sub-view is on screen";
    // The close button leaves the sub-view first.
    bus_close_cb(nullptr);
    EXPECT_EQ(bus_state.subview, BUS_SUB_NONE);
    EXPECT_EQ(screen_get_kind(), SCREEN_OUTPUT);
    // PEQ from the FADER view: its section box (no MODE, no PAN: at y 204).
    bus_state.fader_view = 1;
    show(0);
    ctl::tap(94, 263);
    EXPECT_EQ(bus_state.subview, BUS_SUB_PEQ);
    EXPECT_EQ(bus_state.fader_view, 0);
    EXPECT_FALSE(inp::labels("PARAMETRIC EQUALIZER").empty());

    // A main side has no FADER view: the choice left over from an AUX bus
    // must not turn its sub-view's close into leaving the screen.
    bus_state.fader_view = 1;
    show(256);
    bus_state.subview = BUS_SUB_PEQ;
    bus_screen_reopen();
    ASSERT_FALSE(inp::labels("PARAMETRIC EQUALIZER").empty());
    bus_close_cb(nullptr);
    EXPECT_EQ(screen_get_kind(), SCREEN_OUTPUT);
    EXPECT_EQ(bus_state.subview, BUS_SUB_NONE);
    EXPECT_FALSE(inp::labels("PROCESSING").empty());
    EXPECT_EQ(bus_state.fader_view, 1) << "the AUX buses' choice lasts the run";
}

// The detail strip's EQ graph follows the bus EQ beside the dynamics page
// too (no PEQ page listens there): AUX 1's change redraws it, AUX 2's not.
TEST_F(BusScreen, DetailStripEqGraphFollowsItsBusBesideTheDynamicsPage)
{
    show(0);
    bus_state.subview = BUS_SUB_DYN;
    bus_screen_reopen();
    tk::advance(20);
    lv_obj_t *graph = processing_graph_objects[GRAPH_OBJ_STRIP_EQ];
    ASSERT_NE(graph, nullptr);
    lv_disp_t *d = lv_disp_get_default();
    auto covered = [&](lv_obj_t *o) {
        lv_area_t box = inp::area(o), part;
        for (int i = 0; i < d->inv_p; i++)
            if (!d->inv_area_joined[i] && _lv_area_intersect(&part, &d->inv_areas[i], &box)) return true;
        return false;
    };
    const struct {
        uint16_t id;  // band 1 gain of AUX 1, then of AUX 2
        bool redraw;
    } cases[] = {{AUX1 + 21 + 2, true}, {AUX1 + 109 + 21 + 2, false}};
    for (const auto &c : cases) {
        tk::refresh();
        ASSERT_FALSE(covered(graph));
        param_set_local(c.id, 560);
        EXPECT_EQ(covered(graph), c.redraw) << c.id;
    }
    // The strip's compressor preview follows the page's threshold knob.
    lv_obj_t *preview = (lv_obj_t *)dyn_state.bus_preview;
    ASSERT_NE(preview, nullptr);
    tk::refresh();
    param_set_local(AUX1 + 10, 0x8000 | 250);
    EXPECT_TRUE(covered(preview));
}

TEST_F(BusScreen, TheCloseButtonLeavesForTheFirstPageHoldingTheBus)
{
    // A model whose CH17-24 page lists channel 1 again: the close of a main
    // row goes to the first page that lists the selected channel.
    ModelDescriptor twice = korve_model;
    std::vector<PageTableRow> pages(korve_model.page_table, korve_model.page_table + korve_model.page_count);
    static const StripId again[] = {0x0000, 0x0010, 0x0011};
    pages[2].strips = again;
    pages[2].count = 3;
    twice.page_table = pages.data();
    struct Case {
        const char *what;
        const ModelDescriptor *model;
        int row, selected, page;
    } cases[] = {
        {"AUX goes to the AUX bank", &korve_model, 3, 0, 4},
        {"main L to the page of the selected channel", &korve_model, 256, 9, 1},
        {"main R, channel 24 on DIGI-FX", &korve_model, 257, 24, 3},
        {"a channel on no page: page 0", &korve_model, 256, 25, 0},
        {"listed on pages 0 and 2: the first", &twice, 256, 0, 0},
        {"listed on pages 2 only", &twice, 257, 17, 2},
    };
    for (const Case &c : cases) {
        model_desc = c.model;
        show(c.row);
        selected_channel_set(c.selected);
        bus_close_cb(nullptr);
        EXPECT_EQ(screen_get_page(), c.page) << c.what;
        EXPECT_EQ(screen_get_kind(), c.model->page_table[c.page].kind) << c.what;
    }
    model_desc = &korve_model;
}

}  // namespace
