// The setup menu: its items from the model's list, the device query on the
// way in, and the SOLO MODE and LAMP pages.
#include "tests/screens/setup_fixture.h"

#include "screens/setup/setup_menu_logic.h"
#include "screens/setup/signal_logic.h"
#include "ui/encoder_focus.h"
#include "ui/value_law.h"

using namespace setupfx;

TEST(SetupMenuItems, FromTheModelList)
{
    const char *titles[SETUP_MENU_ROWS];
    for (int r = 0; r < SETUP_MENU_ROWS; r++) titles[r] = setup_menu_table[r].title;
    struct Case {
        const char *list;
        bool lamp;
        std::vector<int> rows;
    } cases[] = {
        {"SYSTEM\nSCENE\nCOPY\nMUTE GROUP\nPHANTOM GROUP\nSIGNAL\nGEQ INSERT\nSOLO MODE", false, {0, 1, 2, 3, 4, 7, 6, 8}},
        {"SYSTEM\nLAMP", false, {0}},
        {"SYSTEM\nLAMP", true, {0, 5}},
        {"LAMP\nFOO\nSYSTEM", true, {5, 0}},
        {"SYST\nSYSTEMS\nsystem\n\nCOPY\n", false, {2}},
        {"", false, {}},
        {nullptr, false, {}},
    };
    for (const Case &c : cases) {
        int rows[SETUP_MENU_ROWS];
        int n = setup_menu_items(c.list, titles, SETUP_MENU_ROWS, SETUP_ROW_LAMP, c.lamp, rows, SETUP_MENU_ROWS);
        EXPECT_EQ(std::vector<int>(rows, rows + n), c.rows) << (c.list ? c.list : "(null)");
    }
    EXPECT_EQ(setup_menu_index_clamp(7, 8), 7);
    EXPECT_EQ(setup_menu_index_clamp(7, 1), 0);
}

class SetupMenu : public SetupTest {};

// The device query goes out when the menu is entered from another screen
// with SYSTEM selected, or after SYSTEM was clicked; not on redraws.
TEST_F(SetupMenu, DeviceQueryOnTheWayIn)
{
    const std::string query = "DEVNAME=\nFW_VER=\nFW_BUILD=";
    screen_show(SCREEN_FADER_BANK, 0);
    screen_show(SCREEN_SYSTEM, -1);
    ASSERT_EQ(sent(57).size(), 1u);
    EXPECT_EQ(sent(57)[0], query);
    EXPECT_EQ(query.size(), 26u);
    screen_show(SCREEN_SYSTEM, -1);
    tap_label("NETWORK");
    tap_label(LV_SYMBOL_LEFT);
    frames().clear();
    tap_label("SYSTEM");  // the item again, while no sub-page is open: nothing
    EXPECT_TRUE(frames().empty());
    tap_label("SOLO MODE");
    frames().clear();
    tap_label("SYSTEM");
    EXPECT_EQ(sent(57), std::vector<std::string>{query});
    // Leaving with another item selected: no query on return.
    tap_label("SOLO MODE");
    screen_show(SCREEN_FADER_BANK, 0);
    frames().clear();
    screen_show(SCREEN_SYSTEM, -1);
    EXPECT_TRUE(sent(57).empty());
}

TEST_F(SetupMenu, SoloMode)
{
    param_set_local(PARAM_SOLO_MODE, 0);
    screen_show(SCREEN_SYSTEM, -1);
    frames().clear();
    tap_label("SOLO MODE");
    ASSERT_EQ(sent(6).size(), 1u);
    EXPECT_EQ(sent(6)[0], std::string("\x20\x08", 2));  // 8200 asked once
    lv_obj_t *mix = lv_obj_get_parent(label("MIX SOLO"));
    lv_obj_t *last = lv_obj_get_parent(label("LAST SOLO"));
    EXPECT_EQ(lv_obj_get_style_border_width(last, LV_PART_MAIN), 2);
    EXPECT_EQ(lv_obj_get_style_border_width(mix, LV_PART_MAIN), 0);
    frames().clear();
    tap_label("MIX SOLO");
    EXPECT_EQ(writes(), (std::vector<std::pair<int, int>>{{8200, 1}}));
    EXPECT_EQ(lv_obj_get_style_border_width(mix, LV_PART_MAIN), 2);
    // A value from the console restyles.
    param_set_local(PARAM_SOLO_MODE, 7);
    EXPECT_EQ(lv_obj_get_style_border_width(last, LV_PART_MAIN), 2);
}

// A model that gives no item list gets the usual one.
TEST_F(SetupMenu, ModelWithoutAListGetsTheUsualItems)
{
    static ModelDescriptor bare = korve_model;
    for (const char *list : {(const char *)nullptr, ""}) {
        bare.setup_items = list;
        model_desc = &bare;
        setup_menu_reset_for_tests();
        screen_show(SCREEN_SYSTEM, -1);
        for (const char *item : {"SYSTEM", "SCENE", "COPY", "MUTE GROUP", "PHANTOM GROUP", "SIGNAL", "GEQ INSERT",
                                 "SOLO MODE"})
            EXPECT_NE(label(item), nullptr) << item << " with list " << (list ? "\"\"" : "(null)");
        EXPECT_EQ(label("LAMP"), nullptr);
    }
    model_desc = &korve_model;
}

// A model with a lamp: the LAMP item appears and its switch and slider
// write the lamp words.
TEST_F(SetupMenu, LampOnAModelWithOne)
{
    static ModelDescriptor lamp_model = korve_model;
    lamp_model.setup_items = "SYSTEM\nLAMP";
    lamp_model.lamp_switch_id = 3400;
    lamp_model.lamp_level_id = 3401;
    lamp_model.lamp_level_max = 10;
    model_desc = &lamp_model;
    param_set_local(3401, 200);  // above the maximum: the slider stops there
    screen_show(SCREEN_SYSTEM, -1);
    tap_label("LAMP");
    ASSERT_NE(label("Panel lamp"), nullptr);
    ASSERT_NE(label("10"), nullptr);
    frames().clear();
    lv_obj_t *sw = nullptr, *slider = nullptr;
    lv_obj_t *c = screen_container();
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(c); i++) {
        lv_obj_t *o = lv_obj_get_child(c, (int32_t)i);
        if (lv_obj_check_type(o, &lv_switch_class)) sw = o;
        if (lv_obj_check_type(o, &lv_slider_class)) slider = o;
    }
    ASSERT_NE(sw, nullptr);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(lv_slider_get_value(slider), 10);
    lv_point_t p = ctl::centre_of(sw);
    ctl::tap(p.x, p.y);
    EXPECT_EQ(writes(), (std::vector<std::pair<int, int>>{{3400, 1}}));
    lv_area_t a;
    lv_obj_get_coords(slider, &a);
    frames().clear();
    ctl::tap((lv_coord_t)a.x1 + 1, (lv_coord_t)((a.y1 + a.y2) / 2));
    ASSERT_FALSE(writes().empty());
    EXPECT_EQ(writes().back(), std::make_pair(3401, 0));
    model_desc = &korve_model;
}

namespace {
uint16_t tenth_law(int e) { return (uint16_t)(e / 10); }
float plain_order(uint16_t v) { return v; }
}  // namespace

// Steps that land on the current value are skipped; past either end nothing
// is written.
TEST(SignalSteps, SkipsEqualValuesAndStopsAtTheEnds)
{
    struct Case {
        int e;
        uint16_t current;
        int step;
        bool found;
        uint16_t value;
    } cases[] = {
        {0, 0, +1, true, 1},   {15, 1, +1, true, 2}, {15, 1, -1, true, 0},
        {241, 24, +1, false, 0}, {0, 0, -1, false, 0}, {5, 0, 0, false, 0},
    };
    for (const Case &c : cases) {
        uint16_t v = 0;
        EXPECT_EQ(signal_step_value(c.e, c.current, c.step, tenth_law, plain_order, &v), c.found) << c.e;
        if (c.found) {
            EXPECT_EQ(v, c.value) << c.e;
        }
    }
}

TEST(SignalSteps, FrequencyCaptions)
{
    struct Case {
        uint16_t word;
        const char *text;
    } cases[] = {{1000, "1kHz"}, {0x8000 | 197, "19.7Hz"}, {20000, "20kHz"}, {250, "250Hz"},
                 {0x8000 | 650, "65Hz"}, {2630, "2.63kHz"}, {0x8000 | 10000, "1kHz"}};
    for (const Case &c : cases) {
        char buf[24];
        signal_frequency_text(buf, sizeof buf, c.word);
        EXPECT_STREQ(buf, c.text) << c.word;
    }
}

// The Volume knob on the page: an encoder step moves to the next level up,
// and at +10 dB a further step up writes nothing.
TEST_F(SetupMenu, SignalVolumeEncoder)
{
    const uint16_t b = korve_model.siggen_base;
    param_set_local(b, 1);
    param_set_local((uint16_t)(b + 3), 1200);
    screen_show(SCREEN_SYSTEM, -1);
    tap_label("SIGNAL");
    ASSERT_NE(label("Generator"), nullptr);
    lv_obj_t *volume = label("Volume\n0.0dB");
    ASSERT_NE(volume, nullptr);
    tap_label("Volume\n0.0dB");
    frames().clear();
    EXPECT_EQ(encoder_step_forward(+1), 1);
    ASSERT_EQ(writes().size(), 1u);
    EXPECT_EQ(writes()[0].first, b + 3);
    EXPECT_GT(writes()[0].second, 1200);
    param_set_local((uint16_t)(b + 3), LEVEL_MAX);
    frames().clear();
    EXPECT_EQ(encoder_step_forward(+1), 0);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(encoder_step_forward(-1), 1);
    ASSERT_EQ(writes().size(), 1u);
    EXPECT_LT(writes()[0].second, LEVEL_MAX);

    // A destination toggles between 0 and 0 dB.
    frames().clear();
    param_set_local((uint16_t)(b + 4), 0);
    tap_label("AUX1");
    tap_label("RIGHT");
    EXPECT_EQ(writes(), (std::vector<std::pair<int, int>>{{b + 4, 1200}, {b + 4 + 8 + 1, 1200}}));
}

// The cap of the SIGNAL bar dragged to the top sets the selected knob's
// highest value; pressing beside the cap starts no drag.
TEST_F(SetupMenu, SignalBarDrag)
{
    const uint16_t b = korve_model.siggen_base;
    param_set_local(b, 1);
    param_set_local((uint16_t)(b + 2), 1000);
    screen_show(SCREEN_SYSTEM, -1);
    tap_label("SIGNAL");
    tap_label("Frequency\n1kHz");
    lv_obj_t *bar = nullptr;
    lv_obj_t *c = screen_container();
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(c); i++) {
        lv_obj_t *o = lv_obj_get_child(c, (int32_t)i);
        if (lv_obj_get_width(o) == 80 && lv_obj_get_height(o) == 320) bar = o;
    }
    ASSERT_NE(bar, nullptr);
    lv_area_t a;
    lv_obj_get_coords(bar, &a);
    lv_obj_t *cap = lv_obj_get_child(bar, (int32_t)lv_obj_get_child_cnt(bar) - 1);
    lv_area_t ca;
    lv_obj_get_coords(cap, &ca);
    frames().clear();
    tk::press((lv_coord_t)(a.x1 + 2), (lv_coord_t)(ca.y1 + 20));  // beside the cap
    tk::advance(40);
    tk::move((lv_coord_t)(a.x1 + 2), (lv_coord_t)(a.y1 + 10));
    tk::advance(40);
    tk::release();
    tk::advance(40);
    EXPECT_TRUE(writes().empty());
    tk::press((lv_coord_t)(a.x1 + 40), (lv_coord_t)(ca.y1 + 20));
    tk::advance(40);
    for (int y = ca.y1 + 20; y > a.y1; y -= 20) {
        tk::move((lv_coord_t)(a.x1 + 40), (lv_coord_t)y);
        tk::advance(20);
    }
    tk::move((lv_coord_t)(a.x1 + 40), (lv_coord_t)a.y1);
    tk::advance(40);
    tk::release();
    tk::advance(40);
    ASSERT_FALSE(writes().empty());
    EXPECT_EQ(writes().back(), std::make_pair(b + 2, 20000));
}

// A model without a feature shows the page title and the not-available text.
TEST_F(SetupMenu, NotAvailableTexts)
{
    static ModelDescriptor bare = korve_model;
    bare.siggen_base = 0;
    bare.mute_groups.base = 0;
    bare.phantom_groups.base = 0;
    bare.rec_route_base = 0;
    model_desc = &bare;
    const char *cases[][2] = {
        {"SIGNAL", "SIGNAL: not available on this model"},
        {"COPY", "COPY: not available on this model"},
        {"MUTE GROUP", "MUTE GROUP: not available on this model"},
        {"PHANTOM GROUP", "PHANTOM GROUP: not available on this model"},
    };
    screen_show(SCREEN_SYSTEM, -1);
    for (auto &c : cases) {
        tap_label(c[0]);
        EXPECT_NE(label(c[1]), nullptr) << c[0];
    }
    tap_label("SYSTEM");
    tap_label("RECORD");
    EXPECT_NE(label("RECORD: not available on this model"), nullptr);
    model_desc = &korve_model;
}
