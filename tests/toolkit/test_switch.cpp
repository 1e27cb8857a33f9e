// The switch: toggling on click, VALUE_CHANGED, state from code, drawing.
#include "tk_test_display.h"

using tk::Fixture;

namespace {
int g_changed = 0;
void changed_cb(lv_event_t *) { g_changed++; }

void click(lv_coord_t x, lv_coord_t y)
{
    tk::press(x, y);
    tk::advance(40);
    tk::release();
    tk::advance(20);
}
}  // namespace

TEST_F(Fixture, SwitchTogglesOnClickAndDrawsItsKnobAtTheEnd)
{
    g_changed = 0;
    lv_obj_t *sw = lv_switch_create(lv_scr_act());
    lv_obj_set_pos(sw, 20, 20);
    lv_obj_set_size(sw, 52, 30);
    lv_obj_add_event_cb(sw, changed_cb, LV_EVENT_VALUE_CHANGED, nullptr);
    lv_obj_set_style_bg_color(sw, lv_color_hex(0x404040), LV_PART_MAIN);
    lv_obj_set_style_bg_opa(sw, LV_OPA_COVER, LV_PART_MAIN);
    lv_obj_set_style_bg_color(sw, lv_color_hex(0x00FF00), LV_PART_INDICATOR | LV_STATE_CHECKED);
    lv_obj_set_style_bg_opa(sw, LV_OPA_COVER, LV_PART_INDICATOR | LV_STATE_CHECKED);
    lv_obj_set_style_bg_color(sw, lv_color_hex(0xFFFFFF), LV_PART_KNOB);
    lv_obj_set_style_bg_opa(sw, LV_OPA_COVER, LV_PART_KNOB);
    lv_obj_set_style_pad_all(sw, -3, LV_PART_KNOB);

    tk::refresh();
    EXPECT_EQ(tk::px(35, 35), tk::rgb(0xFFFFFF));  // knob on the left
    EXPECT_EQ(tk::px(62, 35), tk::rgb(0x404040));
    EXPECT_EQ(tk::px(21, 35), tk::rgb(0x404040));  // knob padding shrinks it

    click(40, 35);
    EXPECT_TRUE(lv_obj_has_state(sw, LV_STATE_CHECKED));
    EXPECT_EQ(g_changed, 1);
    tk::refresh();
    EXPECT_EQ(tk::px(57, 35), tk::rgb(0xFFFFFF));  // knob on the right at once
    EXPECT_EQ(tk::px(28, 35), tk::rgb(0x00FF00));  // indicator in the checked colour

    click(40, 35);
    EXPECT_FALSE(lv_obj_has_state(sw, LV_STATE_CHECKED));
    EXPECT_EQ(g_changed, 2);

    // From code: the state changes, nothing is sent.
    lv_obj_add_state(sw, LV_STATE_CHECKED);
    EXPECT_TRUE(lv_obj_has_state(sw, LV_STATE_CHECKED));
    EXPECT_EQ(g_changed, 2);
    lv_obj_clear_state(sw, LV_STATE_CHECKED);
    EXPECT_EQ(g_changed, 2);
}
