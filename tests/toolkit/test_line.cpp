// The line: content size from its points, drawing with width and colour.
#include "tk_test_display.h"

using tk::Fixture;

TEST_F(Fixture, LineSizesToItsPointsAndDrawsThem)
{
    static const lv_point_t pts[] = {{0, 0}, {100, 0}, {100, 50}};
    lv_obj_t *line = lv_line_create(lv_scr_act());
    lv_line_set_points(line, pts, 3);
    lv_obj_set_pos(line, 20, 20);
    lv_obj_set_style_line_width(line, 4, 0);
    lv_obj_set_style_line_color(line, lv_color_hex(0xFF0000), 0);
    EXPECT_EQ(lv_obj_get_width(line), 104);  // the points plus the width
    EXPECT_EQ(lv_obj_get_height(line), 54);
    EXPECT_FALSE(lv_obj_has_flag(line, LV_OBJ_FLAG_CLICKABLE));
    tk::refresh();
    EXPECT_EQ(tk::px(70, 20), tk::rgb(0xFF0000));   // on the top segment
    EXPECT_EQ(tk::px(120, 50), tk::rgb(0xFF0000));  // on the right one
    EXPECT_EQ(tk::px(70, 40), tk::rgb(0xFFFFFF));   // not between them
    // Half the width reaches above the object, and is drawn there.
    EXPECT_EQ(tk::px(70, 19), tk::rgb(0xFF0000));
    lv_line_set_y_invert(line, true);
    tk::refresh();
    EXPECT_EQ(tk::px(70, 20 + 53), tk::rgb(0xFF0000));  // the top segment now at the bottom
}
