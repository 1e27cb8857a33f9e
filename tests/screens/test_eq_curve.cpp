// The EQ renderer on a small display, the coverage of a curve column, the
// big graph's partial invalidation and a preview's right edge.
#include <gtest/gtest.h>

#include <math.h>

#include "model/param.h"
#include "screens/processing/dyn_curve.h"
#include "screens/processing/eq_curve.h"
#include "tests/toolkit/tk_test_display.h"
#include "ui/ui_palette.h"

namespace {

float test_law(int x) { return 20.0f * powf(1000.0f, (float)x / 1600.0f); }

int render_slot = 1;
void render_cb(lv_event_t *e)
{
    DirectDrawCtx ctx;
    custom_draw_begin(&ctx, e, 0, 0);
    // Whole display: 0 dB at row 16, 20 design units (0.64 px) per dB.
    eq_curve_render(&ctx, 0, 1599, 0, 999, test_law, 500, 20.0f, render_slot);
}

struct Small : public ::testing::Test {
    void SetUp() override
    {
        tk::start(64, 32);
        param_store_reset();
        eq_target = EqTarget{0, -1, 0};
        eq_graph_reset();
        eq_graph.geq_view_shown = false;
        eq_cache_slot(1)->valid = eq_cache_slot(2)->valid = 0;
        uint16_t b = eq_base_id();
        param_set_local((uint16_t)(b - 6), 1);
        param_set_local((uint16_t)(b - 3), 0x80C4);
        param_set_local((uint16_t)(b - 1), 20600);
        for (int i = 0; i < 5; i++) param_set_local((uint16_t)(b + 4 * i + 2), 500);
        obj = lv_obj_create(lv_scr_act());
        lv_obj_set_pos(obj, 0, 0);
        lv_obj_set_size(obj, 64, 32);
        lv_obj_set_style_bg_color(obj, lv_color_hex(0x000000), 0);
        lv_obj_set_style_bg_opa(obj, LV_OPA_COVER, 0);
        lv_obj_set_style_border_width(obj, 0, 0);
        lv_obj_set_style_radius(obj, 0, 0);
        lv_obj_add_event_cb(obj, render_cb, LV_EVENT_DRAW_MAIN, nullptr);
    }
    void TearDown() override
    {
        param_store_reset();
        tk::stop();
    }
    lv_obj_t *obj = nullptr;
};

uint16_t blue() { return rgb565(palette_remap(0x03B1E7)); }
uint16_t grey() { return rgb565(palette_remap(0x7A8088)); }

TEST_F(Small, FlatBoostOffAndSlots)
{
    render_slot = 1;
    tk::refresh();
    // Flat: the two-row line at the 0 dB row and nothing else.
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 32; y++)
            EXPECT_EQ(tk::px(x, y), (y == 15 || y == 16) ? blue() : 0x0000) << x << "," << y;

    // +12 dB bell at 632 Hz (design x 800, column 32): filled at 52 down to 0 dB.
    uint16_t b = eq_base_id();
    param_set_local(b, 7);
    param_set_local((uint16_t)(b + 1), 632);
    param_set_local((uint16_t)(b + 2), 620);
    param_set_local((uint16_t)(b + 3), 100);
    lv_obj_invalidate(obj);
    tk::refresh();
    // 12 dB x 0.64 = 7.7 rows: the curve at 8.3, line 7.3..9.3, fill from 9.
    EXPECT_EQ(tk::px(32, 12), ui_blend565(0x0000, blue(), 52));
    EXPECT_EQ(tk::px(32, 14), ui_blend565(0x0000, blue(), 52));
    EXPECT_EQ(tk::px(32, 16), ui_blend565(0x0000, blue(), 52));
    EXPECT_EQ(tk::px(32, 20), 0x0000);
    EXPECT_EQ(tk::px(32, 5), 0x0000);
    EXPECT_EQ(tk::px(32, 8), blue());

    // EQ off: grey on the big graph's slot, blue on the strip's.
    param_set_local((uint16_t)(b - 6), 0);
    lv_obj_invalidate(obj);
    tk::refresh();
    EXPECT_EQ(tk::px(32, 8), grey());
    EXPECT_EQ(tk::px(2, 15), grey());
    eq_graph.geq_view_shown = true;
    lv_obj_invalidate(obj);
    tk::refresh();
    EXPECT_EQ(tk::px(32, 8), blue());
    eq_graph.geq_view_shown = false;
    render_slot = 2;
    lv_obj_invalidate(obj);
    tk::refresh();
    EXPECT_EQ(tk::px(32, 8), blue());

    // Without a cache (the fallback per column) the same pixels.
    std::vector<uint16_t> cached = tk::screen().fb;
    render_slot = 0;
    lv_obj_invalidate(obj);
    tk::refresh();
    EXPECT_EQ(tk::screen().fb, cached);
    render_slot = 1;
}

TEST(CurveColumn, CoverageOfTheSpan)
{
    tk::start(64, 32);
    std::vector<uint16_t> px(16, 0);
    lv_area_t ba = {0, 0, 0, 15}, clip = ba;
    lv_draw_ctx_t dc;
    memset(&dc, 0, sizeof dc);
    dc.buf = px.data();
    dc.buf_area = &ba;
    dc.clip_area = &clip;
    const uint16_t c = 0xFFFF;
    const struct {
        float prev, y;
        int top, bottom;
        std::vector<std::pair<int, int>> rows;  // row, opacity
    } cases[] = {
        {-1, 5.0f, 0, 15, {{4, 255}, {5, 255}}},
        {-1, 5.5f, 0, 15, {{4, 128}, {5, 255}, {6, 128}}},
        {3.0f, 8.0f, 0, 15, {{2, 255}, {3, 255}, {4, 255}, {5, 255}, {6, 255}, {7, 255}, {8, 255}}},
        {-1, 9.5f, 0, 9, {{8, 128}, {9, 255}}},      // cut at the bottom
        {-1, 3.0f, 3, 3, {{3, 255}}},                // one row
    };
    for (const auto &k : cases) {
        std::fill(px.begin(), px.end(), 0);
        aa_vspan_draw(&dc, 0, k.prev, k.y, k.top, k.bottom, c);
        std::vector<uint16_t> want(16, 0);
        for (auto r : k.rows) want[r.first] = r.second >= 253 ? c : ui_blend565(0, c, (lv_opa_t)r.second);
        EXPECT_EQ(px, want) << k.prev << " " << k.y;
    }
    tk::stop();
}

// The big graph on a 1600 x 1000 display: what each update invalidates.
TEST(BigGraph, InvalidatesWhatMoved)
{
    tk::start(1600, 1000);
    param_store_reset();
    eq_target = EqTarget{0, -1, 0};
    eq_graph_reset();
    lv_obj_t *g = lv_obj_create(lv_scr_act());
    lv_obj_set_pos(g, EQ_GRAPH_X, EQ_GRAPH_Y);
    lv_obj_set_size(g, 957, 301);
    lv_obj_add_event_cb(g, eq_graph_draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    tk::refresh();
    eq_graph_set_object(g);
    lv_disp_t *d = lv_disp_get_default();
    auto areas = [&]() {
        std::vector<lv_area_t> v;
        for (int i = 0; i < d->inv_p; i++)
            if (!d->inv_area_joined[i]) v.push_back(d->inv_areas[i]);
        return v;
    };
    eq_graph_update();
    auto first = areas();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].y1, 124 - 2);
    EXPECT_EQ(first[0].y2, 345 + 2);
    tk::refresh();
    eq_graph_update();
    EXPECT_TRUE(areas().empty());

    // A narrow bell at 5 kHz: only the columns around it, near the 0 dB line.
    uint16_t b = eq_base_id();
    param_set_local((uint16_t)(b + 8), 7);
    param_set_local((uint16_t)(b + 9), 5000);
    param_set_local((uint16_t)(b + 10), 530);
    param_set_local((uint16_t)(b + 11), 1000);
    eq_graph_update();
    auto one = areas();
    ASSERT_EQ(one.size(), 1u);
    int x5k = eq_graph_x_of_freq(&eq_main_geometry, 5000.0f);
    EXPECT_LT(one[0].x1, x5k);
    EXPECT_GT(one[0].x2, x5k);
    EXPECT_LT(one[0].x2 - one[0].x1, 300);
    EXPECT_GE(one[0].y2, 235 + 2);
    EXPECT_LE(one[0].y1, 235 - 27 - 2);
    EXPECT_GT(one[0].y1, 124);
    tk::refresh();

    // A handle pressed and released: the selected fill comes and goes.
    eq_graph.selected_section = 4;
    eq_graph_update();
    EXPECT_EQ(areas().size(), 1u);
    tk::refresh();
    eq_graph.selected_section = -1;
    eq_graph_update();
    auto rel = areas();
    ASSERT_EQ(rel.size(), 1u);
    // The band's own curve lay on the 0 dB line off its peak: every column,
    // but only the rows between the line and the peak.
    EXPECT_GT(rel[0].y1, 124);
    EXPECT_LE(rel[0].y1, 235 - 27 - 2);
    EXPECT_LT(rel[0].y2, 345);
    tk::refresh();
    // Deleted: forgotten, the next update does nothing.
    lv_obj_del(g);
    EXPECT_EQ(eq_graph.obj, nullptr);
    eq_graph_update();
    param_store_reset();
    tk::stop();
}

// On a canvas so wide that the curve spans more than 1536 columns the cache
// gives up and every column is evaluated on its own: the same curve.
TEST(BigGraph, WideCanvasEvaluatesPerColumn)
{
    tk::start(3200, 1000);
    param_store_reset();
    eq_target = EqTarget{0, -1, 0};
    eq_graph_reset();
    uint16_t b = eq_base_id();
    param_set_local((uint16_t)(b - 6), 1);
    param_set_local((uint16_t)(b - 3), 0x80C4);
    param_set_local((uint16_t)(b - 1), 20600);
    for (int i = 0; i < 5; i++) param_set_local((uint16_t)(b + 4 * i + 2), 500);
    param_set_local((uint16_t)(b + 8), 7);
    param_set_local((uint16_t)(b + 9), 1000);
    param_set_local((uint16_t)(b + 10), 560);
    param_set_local((uint16_t)(b + 11), 100);
    lv_obj_t *g = lv_obj_create(lv_scr_act());
    lv_obj_set_pos(g, 2 * EQ_GRAPH_X, EQ_GRAPH_Y);
    lv_obj_set_size(g, 2 * 957, 301);
    lv_obj_set_style_bg_color(g, lv_color_hex(0x000000), 0);
    lv_obj_set_style_border_width(g, 0, 0);
    lv_obj_add_event_cb(g, eq_graph_draw_cb, LV_EVENT_DRAW_MAIN, nullptr);
    eq_graph_set_object(g);
    eq_graph_update();
    EXPECT_EQ(eq_cache_slot(EQ_SLOT_GRAPH)->valid, 0);
    EXPECT_FALSE(eq_graph.prev_valid);
    tk::refresh();
    // 1 kHz at design x 743 (pixel 1486): the line 54.6 rows over 0 dB (235).
    uint16_t line = rgb565(palette_remap(0x03B1E7));
    EXPECT_EQ(tk::px(1486, 180), line);
    EXPECT_NE(tk::px(1486, 176), line);
    EXPECT_NE(tk::px(1486, 184), line);
    // Beside the 1 kHz grid line: the fill over what lies under the 0 dB line.
    EXPECT_EQ(tk::px(1492, 200), ui_blend565(tk::px(1492, 300), line, 52));
    lv_obj_del(g);
    param_store_reset();
    tk::stop();
}

// A thumbnail listens to its EQ while it lives; code -1 listens to nothing.
// Deleted before the screen goes, it ends its own subscriptions, so a later
// change touches no freed object.
TEST(Thumbnail, ListensWhileItLives)
{
    tk::start(1600, 1000);
    param_store_reset();
    int n0 = param_subscription_count();
    lv_obj_t *none = eq_thumb_create(lv_scr_act(), 10, 10, 100, 120, EQ_CODE_NONE);
    EXPECT_EQ(param_subscription_count(), n0);
    EXPECT_EQ(lv_obj_get_height(none), 90);
    EXPECT_EQ(lv_obj_get_y(none), 10 + 15);
    lv_obj_t *ch = eq_thumb_create(lv_scr_act(), 120, 10, 100, 60, 2);
    EXPECT_EQ(param_subscription_count(), n0 + 24);
    lv_obj_t *fx = eq_thumb_create(lv_scr_act(), 240, 10, 100, 60, eq_code_fx(1));
    EXPECT_EQ(param_subscription_count(), n0 + 24 + 26);
    tk::refresh();
    lv_obj_del(ch);
    EXPECT_EQ(param_subscription_count(), n0 + 26);
    param_set_local((uint16_t)(106 + 2 * 62 + 2), 560);  // channel 3's band 1 gain
    param_set_local((uint16_t)(2919 + 45 + 2), 560);     // FX 2's
    tk::refresh();
    lv_obj_del(fx);
    lv_obj_del(none);
    EXPECT_EQ(param_subscription_count(), n0);
    bindings_clear_all();
    param_store_reset();
    tk::stop();
}

// The input previews draw their grid out to its right edge (x 160).
TEST(Preview, ReachesItsRightEdge)
{
    tk::start(1600, 1000);
    param_store_reset();
    dyn_state_reset(0);
    lv_obj_t *p = lv_obj_create(lv_scr_act());
    lv_obj_set_pos(p, 0, 0);
    lv_obj_set_size(p, 200, 700);
    lv_obj_set_style_bg_color(p, lv_color_hex(0x000000), 0);
    lv_obj_set_style_pad_all(p, 0, 0);
    lv_obj_set_style_border_width(p, 0, 0);
    lv_obj_set_style_radius(p, 0, 0);
    lv_obj_t *o = dyn_preview_create(p, 0);
    tk::refresh();
    EXPECT_EQ(lv_obj_get_width(o), 178);
    // The grid's right edge and its outer colour at mid height.
    EXPECT_EQ(tk::px(29 + 130, 391 + 20), 0x2986);
    EXPECT_EQ(tk::px(29, 391 + 20), 0x2986);
    lv_obj_del(o);
    EXPECT_EQ(dyn_state.previews[0], nullptr);
    bindings_clear_all();
    tk::stop();
}

}  // namespace
