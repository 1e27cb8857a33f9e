// The arc: value to angles, endless rotation by an animation, deletion
// while the animation runs, drawing of the parts.
#include "tk_test_display.h"

using tk::Fixture;

TEST_F(Fixture, ArcValueMovesTheIndicatorEnd)
{
    lv_obj_t *arc = lv_arc_create(lv_scr_act());
    // Until a value is set the indicator keeps its own angles.
    EXPECT_EQ(lv_arc_get_angle_start(arc), 135);
    EXPECT_EQ(lv_arc_get_angle_end(arc), 270);
    lv_arc_set_value(arc, 50);
    EXPECT_EQ(lv_arc_get_angle_start(arc), 135);
    EXPECT_EQ(lv_arc_get_angle_end(arc), 270);  // half of the 270 degree background
    lv_arc_set_value(arc, 100);
    EXPECT_EQ(lv_arc_get_angle_end(arc), 45);
    lv_arc_set_value(arc, 500);
    EXPECT_EQ(lv_arc_get_value(arc), 100);
    lv_arc_set_bg_angles(arc, 0, 360);
    lv_arc_set_value(arc, 25);
    EXPECT_EQ(lv_arc_get_angle_end(arc), 90);
    lv_arc_set_angles(arc, 10, 20);  // direct angles leave the value
    EXPECT_EQ(lv_arc_get_value(arc), 25);
    lv_arc_set_rotation(arc, 400);
    EXPECT_EQ(lv_arc_get_rotation(arc), 40);
}

TEST_F(Fixture, ArcRotatesEndlesslyAndIsFreedWithItsAnimation)
{
    lv_obj_t *arc = lv_arc_create(lv_scr_act());
    lv_obj_set_pos(arc, 40, 10);
    lv_obj_set_size(arc, 100, 100);
    lv_obj_remove_style(arc, nullptr, LV_PART_KNOB);
    lv_obj_set_style_arc_width(arc, 8, LV_PART_MAIN);
    lv_obj_set_style_arc_color(arc, lv_color_hex(0x303030), LV_PART_MAIN);
    lv_obj_set_style_arc_width(arc, 8, LV_PART_INDICATOR);
    lv_obj_set_style_arc_color(arc, lv_color_hex(0xFF0000), LV_PART_INDICATOR);
    lv_obj_set_style_arc_rounded(arc, true, LV_PART_INDICATOR);
    lv_arc_set_bg_angles(arc, 0, 360);
    lv_arc_set_angles(arc, 270, 330);  // a 60 degree piece from the top

    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, arc);
    // The way callers animate the rotation: the setter as the exec callback.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
    lv_anim_set_exec_cb(&a, (lv_anim_exec_xcb_t)lv_arc_set_rotation);
#pragma GCC diagnostic pop
    lv_anim_set_values(&a, 0, 360);
    lv_anim_set_time(&a, 1000);
    lv_anim_set_path_cb(&a, lv_anim_path_linear);
    lv_anim_set_repeat_count(&a, LV_ANIM_REPEAT_INFINITE);
    lv_anim_start(&a);

    // Centre (90, 60), radius 50: the ring is 46 px out at its middle.
    tk::refresh();
    EXPECT_EQ(tk::px(90 + 20, 60 - 40), tk::rgb(0xFF0000));  // at about 300 degrees
    EXPECT_EQ(tk::px(90 + 46, 60), tk::rgb(0x303030));       // the background at 0
    tk::advance(250);                                        // a quarter turn
    uint16_t r = lv_arc_get_rotation(arc);
    EXPECT_GE(r, 65);
    EXPECT_LE(r, 95);
    tk::refresh();
    EXPECT_EQ(tk::px(90 + 40, 60 + 20), tk::rgb(0xFF0000));  // now at about 20 degrees
    tk::advance(1000);
    r = lv_arc_get_rotation(arc);
    EXPECT_GE(r, 65);  // wrapped round and still going
    EXPECT_LE(r, 100);

    EXPECT_EQ(lv_anim_count_running(), 1);
    lv_obj_del(arc);
    EXPECT_EQ(lv_anim_count_running(), 0);
    tk::advance(100);  // nothing runs on the freed arc
}
