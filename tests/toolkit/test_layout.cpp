// Geometry: alignment inside the parent and to another object, content
// sizes, percentages, padding and border, coordinates read back.
#include "tk_test_display.h"

using tk::Fixture;

class LayoutTest : public Fixture {};

namespace {

// The parent owns the result; callers delete it only when they need it gone before the parent.
lv_obj_t *plain(lv_obj_t *parent, lv_coord_t w, lv_coord_t h)
{
    lv_obj_t *o = lv_obj_create(parent);
    lv_obj_set_size(o, w, h);
    return o;
}

}  // namespace

TEST_F(LayoutTest, AlignInsideTheParentWithOffsets)
{
    // Parent 100 x 60 at (10, 20) with padding 5 and border 2: content
    // 86 x 46 from (17, 27).
    lv_obj_t *p = plain(lv_scr_act(), 100, 60);
    lv_obj_set_pos(p, 10, 20);
    lv_obj_set_style_pad_all(p, 5, 0);
    lv_obj_set_style_border_width(p, 2, 0);
    // x1 and y1 are screen coordinates of a 20 x 10 child. Centred that is 17 + (86 - 20) / 2 = 50
    // and 27 + (46 - 10) / 2 = 45; at the right edge 17 + 86 - 20 = 83, and at the bottom 27 + 46
    // - 10 = 63. Offsets are added last, so RIGHT_MID with -24 gives 59.
    struct Case {
        lv_align_t align;
        lv_coord_t ox, oy, x1, y1;
    } cases[] = {
        {LV_ALIGN_DEFAULT, 0, 0, 17, 27},     {LV_ALIGN_TOP_LEFT, 3, 4, 20, 31},
        {LV_ALIGN_TOP_MID, 0, 0, 50, 27},     {LV_ALIGN_TOP_RIGHT, 0, 0, 83, 27},
        {LV_ALIGN_LEFT_MID, 0, 0, 17, 45},    {LV_ALIGN_RIGHT_MID, -24, 0, 59, 45},
        {LV_ALIGN_CENTER, 0, 0, 50, 45},      {LV_ALIGN_CENTER, 0, 6, 50, 51},
        {LV_ALIGN_BOTTOM_LEFT, 0, 0, 17, 63}, {LV_ALIGN_BOTTOM_MID, 0, -2, 50, 61},
        {LV_ALIGN_BOTTOM_RIGHT, 0, 0, 83, 63},
    };
    for (const Case &k : cases) {
        lv_obj_t *c = plain(p, 20, 10);
        lv_obj_align(c, k.align, k.ox, k.oy);
        lv_area_t a;
        lv_obj_get_coords(c, &a);
        EXPECT_EQ(a.x1, k.x1) << (int)k.align;
        EXPECT_EQ(a.y1, k.y1) << (int)k.align;
        // lv_obj_get_x counts from the parent's content area, not from the screen, so the
        // content's left edge of 17 comes off.
        EXPECT_EQ(lv_obj_get_x(c), k.x1 - 17) << (int)k.align;
        lv_obj_del(c);
    }
    // Changing the parent's size moves its aligned children.
    lv_obj_t *c = plain(p, 20, 10);
    lv_obj_center(c);
    // The alignment is kept as a rule and not worked out once: 200 px less 14 for padding and
    // border leaves 186, which moves the child to 83.
    lv_obj_set_width(p, 200);
    EXPECT_EQ(lv_obj_get_x(c), (186 - 20) / 2);
}

TEST_F(LayoutTest, AlignToAnotherObject)
{
    lv_obj_t *base = plain(lv_scr_act(), 40, 20);
    lv_obj_set_pos(base, 50, 50);
    // For a 20 x 10 object beside the 40 x 20 base: OUT_BOTTOM_MID gives x = 50 + (40 - 20) / 2 =
    // 60 and y = 50 + 20 = 70, while OUT_LEFT_TOP gives x = 50 - 20 = 30.
    struct Case {
        lv_align_t align;
        lv_coord_t x1, y1;
    } cases[] = {{LV_ALIGN_OUT_TOP_LEFT, 50, 40},     {LV_ALIGN_OUT_BOTTOM_MID, 60, 70},
                 {LV_ALIGN_OUT_RIGHT_MID, 90, 55},    {LV_ALIGN_OUT_LEFT_TOP, 30, 50},
                 {LV_ALIGN_CENTER, 60, 55},           {LV_ALIGN_OUT_BOTTOM_RIGHT, 70, 70}};
    for (const Case &k : cases) {
        lv_obj_t *o = plain(lv_scr_act(), 20, 10);
        lv_obj_align_to(o, base, k.align, 0, 0);
        EXPECT_EQ(lv_obj_get_x(o), k.x1) << (int)k.align;
        EXPECT_EQ(lv_obj_get_y(o), k.y1) << (int)k.align;
        lv_obj_del(o);
    }
    // Into another parent (a check mark moved into a swatch and centred).
    lv_obj_t *swatch = plain(lv_scr_act(), 30, 30);
    lv_obj_set_pos(swatch, 100, 10);
    lv_obj_t *mark = plain(lv_scr_act(), 10, 10);
    // Centring must now refer to the new parent: 100 + (30 - 10) / 2 = 110 across and 10 + 10 = 20
    // down.
    lv_obj_set_parent(mark, swatch);
    lv_obj_center(mark);
    lv_area_t a;
    lv_obj_get_coords(mark, &a);
    EXPECT_EQ(a.x1, 110);
    EXPECT_EQ(a.y1, 20);
}

TEST_F(LayoutTest, ContentSizePercentAndLimits)
{
    lv_obj_t *p = lv_obj_create(lv_scr_act());
    lv_obj_set_size(p, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    lv_obj_set_style_pad_left(p, 18, 0);
    lv_obj_set_style_pad_right(p, 18, 0);
    lv_obj_set_style_pad_top(p, 12, 0);
    lv_obj_set_style_pad_bottom(p, 12, 0);
    lv_obj_t *l = lv_label_create(p);
    lv_label_set_text(l, "Bus 3");
    lv_point_t s;
    // Measured with the default font, no extra spacing and no width limit, so the expected sizes
    // follow the font instead of being fixed pixel counts.
    lv_txt_get_size(&s, "Bus 3", LV_FONT_DEFAULT, 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    EXPECT_EQ(lv_obj_get_width(l), s.x);
    EXPECT_EQ(lv_obj_get_height(l), s.y);
    EXPECT_EQ(lv_obj_get_width(p), s.x + 36);
    EXPECT_EQ(lv_obj_get_height(p), s.y + 24);
    // The content follows the text.
    lv_label_set_text(l, "Bus 3 and more");
    lv_txt_get_size(&s, "Bus 3 and more", LV_FONT_DEFAULT, 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    EXPECT_EQ(lv_obj_get_width(p), s.x + 36);
    // Hidden children do not count.
    lv_obj_t *big = plain(p, 300, 10);
    // The widest visible child sets the width: 300 plus 36 of padding.
    EXPECT_EQ(lv_obj_get_width(p), 336);
    lv_obj_add_flag(big, LV_OBJ_FLAG_HIDDEN);
    EXPECT_EQ(lv_obj_get_width(p), s.x + 36);

    lv_obj_t *q = plain(lv_scr_act(), 100, 50);
    // Percentages refer to the parent, here 100 x 50 without padding, so 50% and 100% both come to
    // 50 px.
    lv_obj_t *half = plain(q, LV_PCT(50), LV_PCT(100));
    EXPECT_EQ(lv_obj_get_width(half), 50);
    EXPECT_EQ(lv_obj_get_height(half), 50);
    // The limit applies after the percentage is resolved: 50 px is cut to 30.
    lv_obj_set_style_max_height(half, 30, 0);
    EXPECT_EQ(lv_obj_get_height(half), 30);
    lv_obj_set_pos(half, LV_PCT(10), 0);
    EXPECT_EQ(lv_obj_get_x(half), 10);
    // The style still holds the percentage, while lv_obj_get_x gives the resolved pixels.
    EXPECT_EQ(lv_obj_get_style_x(half, LV_PART_MAIN), LV_PCT(10));

    // Default sizes: plain objects have one, labels fit their text.
    lv_obj_t *d = lv_obj_create(lv_scr_act());
    EXPECT_EQ(lv_obj_get_width(d), LV_DPI_DEF);
    // The fixture's own display is 200 x 120, and both the screen and the top layer cover it.
    EXPECT_EQ(lv_obj_get_width(lv_scr_act()), 200);
    EXPECT_EQ(lv_obj_get_height(lv_layer_top()), 120);
}

TEST_F(LayoutTest, WrappedLabelHeightFollowsWidth)
{
    lv_obj_t *l = lv_label_create(lv_scr_act());
    lv_label_set_text(l, "first second third fourth");
    // With no width set the label stays on one line, which gives the height to compare with.
    lv_coord_t one = lv_obj_get_height(l);
    lv_obj_set_width(l, 50);
    // Only a lower bound, so the test does not depend on where exactly the lines break.
    EXPECT_GT(lv_obj_get_height(l), one * 2);
    lv_obj_set_width(l, LV_SIZE_CONTENT);
    EXPECT_EQ(lv_obj_get_height(l), one);
}
