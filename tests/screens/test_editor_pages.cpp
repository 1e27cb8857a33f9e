// The editor pages on the test display: the processing screen's handle
// drag, band-type and RESET writes, registry ids, screen switches while
// popups are open, the dynamics page's RESET and sidechain popup, the INPUT
// screen's GEQ box gaining an insert, and the GEQ view's sliders on a canvas
// 800 pixels high.
#include <gtest/gtest.h>

#include <algorithm>

#include "screens/mixing/fx_screen.h"
#include "screens/processing/dyn_logic.h"
#include "screens/processing/dyn_meter.h"
#include "screens/processing/dyn_page.h"
#include "screens/processing/eq_curve.h"
#include "screens/processing/eq_math.h"
#include "screens/processing/geq_panel.h"
#include "screens/processing/peq_logic.h"
#include "screens/processing/peq_page.h"
#include "screens/processing/rta.h"
#include "tests/screens/input_fixture.h"
#include "ui/control_registry.h"
#include "ui/page_tabs.h"
#include "ui/ui_palette.h"
#include "ui/screen_logic.h"

namespace {

using inp::writes;
typedef inp::Write W;

const uint16_t B = 106;  // channel 1's EQ base

class Editors : public inp::Fixture {
protected:
    void SetUp() override
    {
        inp::Fixture::SetUp();
        rta_reset_state();
        dynamics_meter_state_clear();
        // Channel 1: HP and LP off, five flat bells.
        param_set_local(B - 6, 1);
        param_set_local(B - 3, 0x80C4);
        param_set_local(B - 1, 20001);
        const uint16_t f[5] = {0x8000 | 800, 250, 1000, 4000, 12000};
        for (int i = 0; i < 5; i++) {
            param_set_local((uint16_t)(B + 4 * i), 7);
            param_set_local((uint16_t)(B + 4 * i + 1), f[i]);
            param_set_local((uint16_t)(B + 4 * i + 2), 500);
            param_set_local((uint16_t)(B + 4 * i + 3), 100);
        }
        param_set_local(2990, 0);
        param_set_local(2991, 0);
    }
    void TearDown() override
    {
        rta_reset_state();
        dynamics_meter_state_clear();
        inp::Fixture::TearDown();
    }
    void open(int page, int row = 0)
    {
        screen_show(SCREEN_PROCESSING, page << 8 | row);
        tk::advance(20);
        writes().clear();
    }
    static std::vector<uint16_t> ids_written(uint16_t a, uint16_t b)
    {
        std::vector<uint16_t> ids;
        for (const W &w : writes())
            if (w.first == a || w.first == b) ids.push_back(w.first);
        return ids;
    }
    static int last_value(uint16_t id)
    {
        int v = -1;
        for (const W &w : writes())
            if (w.first == id) v = w.second;
        return v;
    }
};

TEST_F(Editors, HandleDragWritesFrequencyThenGainFromTheEndPoint)
{
    open(0);
    lv_obj_t *h = peq.handles[3];
    ASSERT_NE(h, nullptr);
    lv_point_t c = ctl::centre_of(h);
    tk::press(c.x, c.y);
    tk::advance(30);
    ASSERT_EQ(peq.selected_handle, 3);
    for (int i = 1; i <= 10; i++) {
        tk::move((lv_coord_t)(c.x + (900 - c.x) * i / 10), (lv_coord_t)(c.y + (180 - c.y) * i / 10));
        tk::advance(30);
    }
    tk::release();
    tk::advance(30);
    std::vector<uint16_t> ids = ids_written(B + 9, B + 10);
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids.front(), B + 9);  // frequency before gain
    PeqGraphGeom g = {eq_main_geometry.law_offset, eq_main_geometry.law_scale, eq_main_geometry.px_per_db,
                      eq_main_geometry.zero_db_y, eq_main_geometry.frame_left, eq_main_geometry.frame_top};
    PeqDragWrite want = peq_handle_drag(g, PEQ_HANDLE_BAND, 900, 180);
    EXPECT_EQ(last_value(B + 9), want.freq);
    EXPECT_EQ(last_value(B + 10), want.gain);
    EXPECT_EQ(peq.selected_handle, -1);
    // The handle sits where the values put it.
    double x, y;
    peq_handle_centre(g, PEQ_HANDLE_BAND, want.freq, want.gain, &x, &y);
    c = ctl::centre_of(peq.handles[3]);
    EXPECT_NEAR(c.x, x - 1, 2);
    EXPECT_NEAR(c.y, y - 1, 2);
}

TEST_F(Editors, BandTypeWithQ400AndResetAndRegistryIds)
{
    param_set_local(B + 3, 400);
    open(0);
    lv_event_send(peq.type_buttons[0], LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(writes(), (std::vector<W>{{B, 6}, {B + 3, 200}}));
    writes().clear();
    lv_event_send(peq.type_buttons[0], LV_EVENT_CLICKED, nullptr);  // back to a bell keeps 2.00
    EXPECT_EQ(writes(), (std::vector<W>{{B, 7}}));
    writes().clear();
    lv_event_send(peq.reset.obj, LV_EVENT_CLICKED, nullptr);
    ParamWrite list[PEQ_RESET_MAX];
    int n = peq_reset_list(B, false, 0, nullptr, list);
    std::vector<W> want;
    for (int i = 0; i < n; i++) want.push_back({list[i].id, list[i].value});
    // Writes that change nothing still go out, in the list's order.
    std::vector<W> got = writes();
    got.erase(std::remove_if(got.begin(), got.end(), [&](const W &w) {
                  return std::none_of(want.begin(), want.end(), [&](const W &x) { return x.first == w.first; });
              }),
              got.end());
    EXPECT_EQ(got, want);
    const ControlSlot *bypass = control_registry_find_id((B - 6) | 0x20000);
    const ControlSlot *reset = control_registry_find_id((B - 6) | 0x30000);
    ASSERT_NE(bypass, nullptr);
    ASSERT_NE(reset, nullptr);
    EXPECT_NE(control_registry_find_id(B + 9), nullptr);  // a value button under its parameter
}

TEST_F(Editors, ScreenSwitchWithPopupsOpenAndLateChanges)
{
    open(0);
    lv_event_send(peq.buttons[5].button.obj, LV_EVENT_CLICKED, nullptr);  // a value button selected
    lv_event_send(rta_view().color_button, LV_EVENT_CLICKED, nullptr);
    ASSERT_NE(rta_view().dialog, nullptr);
    lv_point_t c = ctl::centre_of(peq.handles[2]);
    tk::press(c.x, c.y);
    tk::advance(20);
    screen_show(0, 0);  // leaves while the handle is pressed and the dialog is open
    tk::release();
    tk::advance(20);
    for (uint16_t id = B - 6; id < B + 20; id++) param_notify(id, param_get(id));
    param_notify(2990, 3);
    const uint8_t reply[4] = {0, 2, 80, 80};
    rta_levels_reply(70, reply, sizeof reply);
    EXPECT_EQ(rta_view().dialog, nullptr);
    open(1);
    open(2);
    open(0);
    EXPECT_NE(peq.graph, nullptr);
}

TEST_F(Editors, RebuildWithTheSidechainPopupOpenAndTheReReadPending)
{
    // The console's capabilities arrive while the page is open: the screen is
    // rebuilt with the popup open and the 150 ms re-read still waiting.
    param_set_local(8193, 0x81);
    open(2);
    lv_event_send(dyn_page_view().sidechain, LV_EVENT_CLICKED, nullptr);
    ASSERT_NE(dyn_page_view().popup, nullptr);
    dynamics_meter_demo_caps();
    screen_show(SCREEN_PROCESSING, -1);
    EXPECT_EQ(dyn_page_view().popup, nullptr);
    ASSERT_NE(dyn_page_view().detector, nullptr);  // the page now has the console's extras
    param_notify(8193, 0);                          // sidechain withdrawn, then offered again
    param_notify(8193, 0x81);
    tk::advance(400);
    lv_event_send(dyn_page_view().sidechain, LV_EVENT_CLICKED, nullptr);
    ASSERT_NE(dyn_page_view().popup, nullptr);
    screen_show(0, 0);
    tk::advance(400);
    EXPECT_EQ(dyn_page_view().popup, nullptr);
}

TEST_F(Editors, CompressorResetKeepsFlagBitsAndSidechainPopupGreysTheOwnPair)
{
    dynamics_meter_demo_caps();
    param_set_local(8193, 0x81);  // the console offers sidechain
    const uint16_t e = chan_block_base(24);
    param_set_local((uint16_t)(e + 34), 0xE3E5);
    open(2, 24);
    DynPageView v = dyn_page_view();
    ASSERT_NE(v.detector, nullptr);
    ASSERT_NE(v.sidechain, nullptr);
    EXPECT_FALSE(lv_obj_has_flag(v.sidechain, LV_OBJ_FLAG_HIDDEN));
    lv_event_send(v.reset_button, LV_EVENT_CLICKED, nullptr);
    DynWrite list[DYN_RESET_MAX];
    int n = dyn_reset_comp_channel(e, 0xE3E5, list);
    std::vector<W> want;
    for (int i = 0; i < n; i++) want.push_back({list[i].id, list[i].value});
    // The fixed partner's words follow each write; the row's own come in order.
    std::vector<W> own_writes;
    for (const W &w : writes())
        if (w.first >= e + 29 && w.first <= e + 35) own_writes.push_back(w);
    EXPECT_EQ(own_writes, want);
    EXPECT_EQ(param_get((uint16_t)(e + 34)) & 0x203F, 0xE3E5 & 0x203F);
    // SELF written to the row and its fixed partner after RESET.
    EXPECT_EQ(param_get(dyn_sidechain_word(e, 2)), 0);
    lv_event_send(v.sidechain, LV_EVENT_CLICKED, nullptr);
    v = dyn_page_view();
    ASSERT_NE(v.popup, nullptr);
    int own = 0;
    for (int i = 0; i < v.popup_count; i++) {
        EXPECT_NE(v.popup_rows[i], 25);  // the pair is listed under its lower row
        if (v.popup_rows[i] == 24) {
            own++;
            EXPECT_FALSE(lv_obj_has_flag(v.popup_entries[i], LV_OBJ_FLAG_CLICKABLE));
        }
    }
    EXPECT_EQ(own, 1);
    writes().clear();
    lv_event_send(v.popup_entries[3], LV_EVENT_CLICKED, nullptr);
    const int row = dyn_page_view().popup_rows[3];
    EXPECT_EQ(writes(), (std::vector<W>{{dyn_sidechain_word(e, 2), (uint16_t)(row + 1)},
                                        {dyn_sidechain_word(chan_block_base(25), 2), (uint16_t)(row + 1)}}));
    // The console withdraws the offer: tile hidden, popup closed.
    param_set_local(8193, 0x80);
    v = dyn_page_view();
    EXPECT_TRUE(lv_obj_has_flag(v.sidechain, LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(v.popup, nullptr);
}

TEST_F(Editors, GateResetWithCapabilitiesAndTheNotDraggableDecay)
{
    const uint16_t e = chan_block_base(0);
    param_set_local((uint16_t)(e + 34), 0x0385);  // limiter on, ceiling 3
    open(1);
    lv_event_send(dyn_page_view().reset_button, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(param_get((uint16_t)(e + 34)), 0x0005);
    EXPECT_EQ(param_get((uint16_t)(e + 4)), 128);  // no capabilities: word 4 is 128
    dynamics_meter_demo_caps();
    open(1);
    lv_event_send(dyn_page_view().reset_button, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(param_get((uint16_t)(e + 4)), 42);
    EXPECT_EQ(param_get((uint16_t)(e + 6)), 6);
}

TEST_F(Editors, GeqBoxOfARowThatGainsAnInsertRebuildsOnce)
{
    show(3);
    lv_obj_t *first = screen_container();
    EXPECT_TRUE(inp::labels("GEQ").empty());  // no insert: no box, no switch
    param_set_local(2991, 9);  // another row's insert changes: nothing to rebuild
    tk::advance(30);
    EXPECT_EQ(screen_container(), first);
    param_set_local(2990, 4);  // row 3 gains insert A, then its bands change too
    param_set_local(2992, 5);
    param_set_local(2993, 5);
    tk::advance(5);
    EXPECT_EQ(screen_container(), first);
    tk::advance(10);
    lv_obj_t *second = screen_container();
    EXPECT_NE(second, first);
    EXPECT_FALSE(inp::labels("GEQ").empty());
    tk::advance(50);
    EXPECT_EQ(screen_container(), second);  // once
    // Toggling the bypass of the box's insert.
    writes().clear();
    EXPECT_FALSE(geq_insert_bypassed_of(3));
    geq_insert_toggle_of(3);
    EXPECT_EQ(writes(), (std::vector<W>{{2990, 0x104}}));
}

TEST_F(Editors, ResetInTheGeqViewFlattensOnlyTheInsertAndGateResetLeavesSidechainUnoffered)
{
    param_set_local(2991, 1);  // channel 1 on insert B
    geq_view_request();
    open(0);
    ASSERT_TRUE(peq.geq_view_shown);
    EXPECT_STREQ(lv_label_get_text(peq.geq_title), "GEQ B");
    lv_event_send(peq.reset.obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(writes(), (std::vector<W>{{3000, 0}, {3001, 0}, {3002, 0}, {3003, 0}, {3004, 0}, {3005, 0}, {3006, 0},
                                        {3008, 0}}));
    // The gate's RESET writes no sidechain source while the console offers none.
    param_set_local(8193, 0x7F);
    open(1);
    lv_event_send(dyn_page_view().reset_button, LV_EVENT_CLICKED, nullptr);
    for (const W &w : writes()) EXPECT_LT(w.first, 8192) << w.first;
}

// The GEQ view of a channel keeps the big graph's curve blue; the next PEQ
// page, an FX return's with its EQ off, draws it grey again.
TEST_F(Editors, AReturnsSwitchedOffEqIsGreyAfterAChannelsGeqView)
{
    param_set_local(2991, 1);  // channel 1 on insert B
    geq_view_request();
    open(0);
    ASSERT_TRUE(peq.geq_view_shown);
    // FX 1: EQ off, filters off, five flat bells at 100 .. 1600 Hz.
    const uint16_t fb = 2919;
    param_set_local(fb - 6, 0);
    param_set_local(fb - 3, 0x80C4);
    param_set_local(fb - 1, 20001);
    for (int i = 0; i < 5; i++) {
        param_set_local((uint16_t)(fb + 4 * i), 7);
        param_set_local((uint16_t)(fb + 4 * i + 1), (uint16_t)(100 << i));
        param_set_local((uint16_t)(fb + 4 * i + 2), 500);
        param_set_local((uint16_t)(fb + 4 * i + 3), 100);
    }
    fx_state = EffectScreenState{};
    fx_state.peq_view = 1;
    header_arrow_flag = 1;
    screen_show(SCREEN_EFFECT, 0);
    tk::advance(20);
    // The flat curve on the 0 dB line (y 235) at 5 kHz, clear of the handles.
    int x = eq_graph_x_of_freq(&eq_main_geometry, 5000.0f);
    EXPECT_EQ(tk::px(x, 234), rgb565(palette_remap(0x7A8088)));
}

// The detail strip's gate and compressor previews follow a knob of the
// dynamics page open beside them.
TEST_F(Editors, DetailStripPreviewsFollowTheDynamicsPage)
{
    lv_disp_t *d = lv_disp_get_default();
    auto covered = [&](lv_obj_t *o) {
        lv_area_t box = inp::area(o), part;
        for (int i = 0; i < d->inv_p; i++)
            if (!d->inv_area_joined[i] && _lv_area_intersect(&part, &d->inv_areas[i], &box)) return true;
        return false;
    };
    const struct {
        int page;
        uint16_t id, value;  // channel 1's gate threshold, compressor threshold
    } cases[] = {{1, 64 + 3, 30}, {2, 64 + 42 - 9, 0x8000 | 250}};
    for (const auto &c : cases) {
        open(c.page);
        lv_obj_t *preview = processing_graph_objects[c.page - 1];
        ASSERT_NE(preview, nullptr) << c.page;
        tk::refresh();
        ASSERT_FALSE(covered(preview));
        param_set_local(c.id, c.value);
        EXPECT_TRUE(covered(preview)) << c.page;
    }
}

TEST_F(Editors, GeqViewSlidersOnACanvas800High)
{
    tk::stop();
    tk::start(1280, 800);
    param_set_local(2990, 1);  // channel 1 on insert A, its first bands flat
    param_set_local(2992, 0);
    geq_view_request();
    open(0);
    ASSERT_TRUE(peq.geq_view_shown);
    EXPECT_STREQ(lv_label_get_text(peq.geq_title), "GEQ A");
    EXPECT_EQ(lv_obj_get_x(peq.geq_title), 8);  // (10, 28) design units inside the view
    EXPECT_EQ(lv_obj_get_y(peq.geq_title), 22);
    EXPECT_TRUE(lv_obj_has_flag(peq.title, LV_OBJ_FLAG_HIDDEN));
    lv_obj_t *s = geq_band_slider(0);
    ASSERT_NE(s, nullptr);
    lv_area_t a = inp::area(s);
    const lv_coord_t zero = (lv_coord_t)(a.y1 + 156 * 800 / 1000);
    tk::press((lv_coord_t)((a.x1 + a.x2) / 2), zero);
    tk::advance(30);
    tk::move((lv_coord_t)((a.x1 + a.x2) / 2), (lv_coord_t)(zero - 54));  // 0.9 px a tenth of a dB here: 6 dB
    tk::advance(30);
    tk::release();
    tk::advance(30);
    EXPECT_EQ((int8_t)(param_get(2992) & 0xFF), 60);
    EXPECT_STREQ(lv_label_get_text(geq_band_label(0)), "+6.0");
    // A press outside the cap does not drag.
    tk::press((lv_coord_t)((a.x1 + a.x2) / 2), (lv_coord_t)(a.y2 - 3));
    tk::advance(30);
    tk::move((lv_coord_t)((a.x1 + a.x2) / 2), (lv_coord_t)(a.y1 + 3));
    tk::advance(30);
    tk::release();
    tk::advance(30);
    EXPECT_EQ((int8_t)(param_get(2992) & 0xFF), 60);
    // Boost and cut take the theme's colours, text and bar alike: green and
    // the accent (the cut's 0xFFD63C is an orange hue the theme makes blue).
    const struct {
        uint16_t word;
        const char *text;
        uint16_t color;
    } looks[] = {{60, "+6.0", 0x3DED}, {0x88, "-12.0", 0x059C}};
    for (const auto &l : looks) {
        param_set_local(2992, l.word);
        tk::advance(30);
        lv_obj_t *label = geq_band_label(0);
        EXPECT_STREQ(lv_label_get_text(label), l.text);
        EXPECT_EQ(lv_obj_get_style_text_color(label, LV_PART_MAIN).full, l.color) << l.text;
    }
}

}  // namespace
