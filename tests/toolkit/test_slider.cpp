// The slider: value from a drag at both ends and out of bounds, events,
// vertical orientation, extended click area, animated set.
#include "tk_test_display.h"

using tk::Fixture;

namespace {

int g_changed = 0, g_pressed = 0;
void count_cb(lv_event_t *e)
{
    if (lv_event_get_code(e) == LV_EVENT_VALUE_CHANGED) g_changed++;
    if (lv_event_get_code(e) == LV_EVENT_PRESSED) g_pressed++;
}

// Presses at x0, y0, drags through the points (one read each), releases.
void drag(lv_coord_t x0, lv_coord_t y0, std::initializer_list<lv_point_t> path)
{
    tk::press(x0, y0);
    tk::advance(20);
    for (const lv_point_t &p : path) {
        tk::move(p.x, p.y);
        tk::advance(20);
    }
    tk::release();
    tk::advance(20);
}

}  // namespace

class SliderTest : public Fixture {
protected:
    lv_obj_t *s = nullptr;
    void SetUp() override
    {
        Fixture::SetUp();
        g_changed = g_pressed = 0;
        s = lv_slider_create(lv_scr_act());
        lv_obj_set_pos(s, 20, 50);
        lv_obj_set_size(s, 160, 10);
        lv_slider_set_range(s, 0, 1000);
        lv_obj_add_event_cb(s, count_cb, LV_EVENT_ALL, nullptr);
    }
};

TEST_F(SliderTest, DragGivesTheValueUnderThePointerClampedAtBothEnds)
{
    struct {
        lv_coord_t x;
        int32_t want;
    } table[] = {
        {20, 0},      // left edge
        {100, 500},   // middle of the 160 px track
        {179, 994},   // last pixel: (159 * 1000 + 80) / 160
        {-40, 0},     // past the left end
        {250, 1000},  // past the right end, off the display
        {60, 250},
    };
    tk::press(100, 55);
    tk::advance(20);
    EXPECT_EQ(g_pressed, 1);
    EXPECT_TRUE(lv_slider_is_dragged(s));
    for (const auto &t : table) {
        tk::move(t.x, 55);
        tk::advance(20);
        EXPECT_EQ(lv_slider_get_value(s), t.want) << "x " << t.x;
    }
    // One VALUE_CHANGED per change, none for a read without movement.
    int changed = g_changed;
    tk::advance(60);
    EXPECT_EQ(g_changed, changed);
    EXPECT_EQ(changed, 7);  // the press itself set 500 first
    tk::release();
    tk::advance(20);
    EXPECT_FALSE(lv_slider_is_dragged(s));
    EXPECT_EQ(lv_slider_get_value(s), 250);
}

TEST_F(SliderTest, TrackPaddingAndVerticalOrientation)
{
    lv_obj_set_style_pad_hor(s, 10, LV_PART_MAIN);
    drag(30, 55, {{30, 55}});
    EXPECT_EQ(lv_slider_get_value(s), 0);
    drag(170, 55, {{170, 55}});
    EXPECT_EQ(lv_slider_get_value(s), 1000);

    // Taller than wide: vertical, minimum at the bottom.
    lv_obj_set_style_pad_hor(s, 0, LV_PART_MAIN);
    lv_obj_set_size(s, 10, 100);
    lv_obj_set_pos(s, 100, 10);
    drag(105, 109, {{105, 109}});
    EXPECT_EQ(lv_slider_get_value(s), 0);
    drag(105, 60, {{105, 10}});
    EXPECT_EQ(lv_slider_get_value(s), 990);  // the top pixel
    drag(105, 60, {{105, -20}});
    EXPECT_EQ(lv_slider_get_value(s), 1000);
    drag(105, 60, {{105, 59}});
    EXPECT_EQ(lv_slider_get_value(s), 500);
}

TEST_F(SliderTest, ExtendedClickAreaTakesPressesNearTheTrack)
{
    lv_obj_set_ext_click_area(s, 20);
    drag(100, 35, {{100, 35}});  // 15 px above the slider
    EXPECT_EQ(g_pressed, 1);
    EXPECT_EQ(lv_slider_get_value(s), 500);
    lv_obj_set_ext_click_area(s, 0);
    drag(60, 35, {{60, 35}});
    EXPECT_EQ(g_pressed, 1);
    EXPECT_EQ(lv_slider_get_value(s), 500);
}

TEST_F(SliderTest, SetValueFromCodeClampsAndAnimatesOnlyTheKnob)
{
    lv_slider_set_value(s, 2000, LV_ANIM_OFF);
    EXPECT_EQ(lv_slider_get_value(s), 1000);
    lv_slider_set_value(s, -5, LV_ANIM_OFF);
    EXPECT_EQ(lv_slider_get_value(s), 0);
    EXPECT_EQ(g_changed, 0);  // code does not send VALUE_CHANGED

    lv_obj_set_style_anim_time(s, 200, 0);
    lv_slider_set_value(s, 1000, LV_ANIM_ON);
    EXPECT_EQ(lv_slider_get_value(s), 1000);  // the value is there at once
    tk::advance(100);
    int32_t mid = ((lv_slider_t *)s)->anim_value;
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 1000);
    tk::advance(200);
    EXPECT_EQ(((lv_slider_t *)s)->anim_value, 1000);

    lv_slider_set_value(s, 400, LV_ANIM_OFF);
    lv_slider_set_range(s, 0, 300);
    EXPECT_EQ(lv_slider_get_value(s), 300);
    // Deleting during an animation leaves nothing running on the freed slider.
    lv_slider_set_value(s, 0, LV_ANIM_ON);
    lv_obj_del(s);
    tk::advance(300);
}

TEST_F(SliderTest, DrawsTrackIndicatorAndPaddedKnob)
{
    lv_obj_set_style_bg_color(s, lv_color_hex(0x0000FF), LV_PART_MAIN);
    lv_obj_set_style_bg_opa(s, LV_OPA_COVER, LV_PART_MAIN);
    lv_obj_set_style_bg_color(s, lv_color_hex(0xFF0000), LV_PART_INDICATOR);
    lv_obj_set_style_bg_opa(s, LV_OPA_COVER, LV_PART_INDICATOR);
    lv_obj_set_style_bg_color(s, lv_color_hex(0xFFFFFF), LV_PART_KNOB);
    lv_obj_set_style_bg_opa(s, LV_OPA_COVER, LV_PART_KNOB);
    lv_obj_set_style_pad_all(s, 4, LV_PART_KNOB);
    lv_slider_set_value(s, 500, LV_ANIM_OFF);
    tk::refresh();
    EXPECT_EQ(tk::px(40, 55), tk::rgb(0xFF0000));   // filled part
    EXPECT_EQ(tk::px(160, 55), tk::rgb(0x0000FF));  // empty track
    EXPECT_EQ(tk::px(100, 55), tk::rgb(0xFFFFFF));  // knob at the value
    EXPECT_EQ(tk::px(100, 47), tk::rgb(0xFFFFFF));  // its padding reaches above the track
}
