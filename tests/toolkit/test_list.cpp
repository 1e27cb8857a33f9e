// The list and scrolling: a flex column of rows, a drag that scrolls and
// clicks nothing, a tap that clicks, the ends, non-scrollable objects,
// scrolling from code and the scrollbar.
#include "tk_test_display.h"

#include <vector>

using tk::Fixture;

namespace {

std::vector<lv_obj_t *> g_clicked;
int g_released = 0;
void click_cb(lv_event_t *e)
{
    if (lv_event_get_code(e) == LV_EVENT_CLICKED) g_clicked.push_back(lv_event_get_target(e));
    if (lv_event_get_code(e) == LV_EVENT_RELEASED) g_released++;
}

// Presses at (x, y), moves by dy in steps of step px (one read each), releases.
void drag_y(lv_coord_t x, lv_coord_t y, lv_coord_t dy, lv_coord_t step)
{
    tk::press(x, y);
    tk::advance(20);
    lv_coord_t done = 0;
    while (done != dy) {
        lv_coord_t s = (lv_coord_t)(dy > 0 ? LV_MIN(step, dy - done) : LV_MAX(-step, dy - done));
        done = (lv_coord_t)(done + s);
        tk::move(x, (lv_coord_t)(y + done));
        tk::advance(20);
    }
    tk::release();
    tk::advance(20);
}

// Deletes the scrolled object when it springs back to the top.
void del_on_spring_back_cb(lv_event_t *e)
{
    lv_obj_t *o = lv_event_get_target(e);
    if (lv_obj_get_scroll_y(o) == 0 && !lv_obj_has_state(o, LV_STATE_SCROLLED)) lv_obj_del(o);
}

}  // namespace

class ListTest : public Fixture {
protected:
    lv_obj_t *list = nullptr;
    std::vector<lv_obj_t *> rows;
    void SetUp() override
    {
        Fixture::SetUp();
        g_clicked.clear();
        g_released = 0;
        // The set-up list of the connection panel: 16 rows in 100 px.
        list = lv_list_create(lv_scr_act());
        lv_obj_set_pos(list, 10, 10);
        lv_obj_set_size(list, 180, 100);
        lv_obj_set_style_pad_all(list, 8, 0);
        lv_obj_set_style_pad_row(list, 6, 0);
        lv_obj_set_style_text_color(list, lv_color_hex(0x00FF00), 0);
        for (int i = 0; i < 16; i++) {
            char name[16];
            snprintf(name, sizeof name, "Desk %d", i + 1);
            lv_obj_t *b = lv_list_add_btn(list, nullptr, name);
            lv_obj_set_style_pad_ver(b, 8, 0);
            lv_obj_add_event_cb(b, click_cb, LV_EVENT_ALL, nullptr);
            rows.push_back(b);
        }
        lv_obj_update_layout(list);
    }
    lv_coord_t row_h() const { return lv_obj_get_height(rows[0]); }
};

TEST_F(ListTest, RowsFormAFlexColumnWithInheritedText)
{
    lv_coord_t h = row_h();
    EXPECT_EQ(h, lv_font_get_line_height(LV_FONT_DEFAULT) + 16);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(lv_obj_get_y(rows[i]), i * (h + 6)) << i;
        EXPECT_EQ(lv_obj_get_width(rows[i]), 180 - 16) << i;
    }
    lv_obj_t *label = lv_obj_get_child(rows[3], 0);
    EXPECT_STREQ(lv_list_get_btn_text(list, rows[3]), "Desk 4");
    EXPECT_EQ(lv_obj_get_style_text_color(label, 0).full, lv_color_hex(0x00FF00).full);
    // The label grows over the row's width.
    EXPECT_EQ(lv_obj_get_width(label), 180 - 16);
    EXPECT_EQ(lv_obj_get_scroll_bottom(list), 16 * h + 15 * 6 - (100 - 16));
}

TEST_F(ListTest, DragScrollsWithoutClickAndATapClicks)
{
    drag_y(100, 90, -60, 5);
    EXPECT_TRUE(g_clicked.empty());
    EXPECT_EQ(g_released, 1);  // the press still ends with RELEASED
    lv_coord_t sy = lv_obj_get_scroll_y(list);
    // All but the movement before the scroll limit was reached.
    EXPECT_GE(sy, 60 - LV_INDEV_DEF_SCROLL_LIMIT);
    EXPECT_LE(sy, 60);
    for (lv_obj_t *r : rows) EXPECT_FALSE(lv_obj_has_state(r, LV_STATE_PRESSED));

    // A tap clicks the row now under the finger.
    int want = (40 - 10 - 8 + sy) / (row_h() + 6);
    lv_area_t a;
    lv_obj_get_coords(rows[want], &a);
    lv_coord_t y = (lv_coord_t)((a.y1 + a.y2) / 2);
    ASSERT_GT(y, 18);
    tk::press(100, y);
    tk::advance(40);
    tk::release();
    tk::advance(20);
    ASSERT_EQ(g_clicked.size(), 1u);
    EXPECT_EQ(g_clicked[0], rows[want]);
    EXPECT_EQ(lv_obj_get_scroll_y(list), sy);

    // A small wobble under the limit is still a tap.
    g_clicked.clear();
    drag_y(100, y, 6, 3);
    EXPECT_EQ(g_clicked.size(), 1u);
    EXPECT_EQ(lv_obj_get_scroll_y(list), sy);
}

TEST_F(ListTest, EndsHoldWithoutElasticAndSpringBackWithIt)
{
    lv_coord_t max = (lv_coord_t)(lv_obj_get_scroll_bottom(list) + lv_obj_get_scroll_y(list));
    // Elastic (the default): pulled past the top at half speed, then back.
    tk::press(100, 30);
    tk::advance(20);
    for (int i = 1; i <= 8; i++) {
        tk::move(100, (lv_coord_t)(30 + 10 * i));
        tk::advance(20);
    }
    EXPECT_LT(lv_obj_get_scroll_y(list), 0);
    EXPECT_GT(lv_obj_get_scroll_y(list), -60);
    tk::release();
    tk::advance(20);
    EXPECT_EQ(lv_obj_get_scroll_y(list), 0);

    // The list may go in its own SCROLL event while it springs back.
    lv_obj_t *other = lv_list_create(lv_scr_act());
    lv_obj_set_pos(other, 10, 10);
    lv_obj_set_size(other, 180, 100);
    for (int i = 0; i < 8; i++) lv_list_add_btn(other, nullptr, "Row");
    lv_obj_add_event_cb(other, del_on_spring_back_cb, LV_EVENT_SCROLL, nullptr);
    drag_y(100, 30, 60, 10);
    EXPECT_FALSE(lv_obj_is_valid(other));

    lv_obj_clear_flag(list, LV_OBJ_FLAG_SCROLL_ELASTIC);
    drag_y(100, 100, -90, 10);
    drag_y(100, 100, -90, 10);
    drag_y(100, 100, -90, 10);
    drag_y(100, 100, -90, 10);
    drag_y(100, 100, -90, 10);
    drag_y(100, 100, -90, 10);
    drag_y(100, 100, -90, 10);
    EXPECT_EQ(lv_obj_get_scroll_y(list), max);
    EXPECT_EQ(lv_obj_get_scroll_bottom(list), 0);
    EXPECT_TRUE(g_clicked.empty());
}

TEST_F(ListTest, NonScrollableNeverScrollsAndTheDragIsAClick)
{
    lv_obj_clear_flag(list, LV_OBJ_FLAG_SCROLLABLE);
    drag_y(100, 90, -60, 5);
    EXPECT_EQ(lv_obj_get_scroll_y(list), 0);
    EXPECT_EQ(g_clicked.size(), 1u);  // press lock: the pressed row is clicked
    // The screen under it has nothing to scroll either.
    EXPECT_EQ(lv_obj_get_scroll_y(lv_scr_act()), 0);
}

TEST_F(ListTest, ScrollToClampsAndAnimates)
{
    lv_coord_t max = (lv_coord_t)(lv_obj_get_scroll_bottom(list) + lv_obj_get_scroll_y(list));
    lv_obj_scroll_to(list, 0, 9999, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_y(list), max);
    EXPECT_EQ(lv_obj_get_y(rows[15]) - lv_obj_get_scroll_y(list) + lv_obj_get_height(rows[15]), 100 - 16);
    lv_obj_scroll_to(list, 0, -5, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_y(list), 0);
    lv_obj_scroll_to_y(list, 50, LV_ANIM_ON);
    EXPECT_TRUE(lv_obj_is_scrolling(list));
    tk::advance(500);
    EXPECT_EQ(lv_obj_get_scroll_y(list), 50);
    EXPECT_FALSE(lv_obj_is_scrolling(list));
    // A deleted list takes its scroll animation with it.
    lv_obj_scroll_to_y(list, 0, LV_ANIM_ON);
    lv_obj_del(list);
    tk::advance(500);
}

TEST_F(ListTest, ScrollbarIsDrawnInItsPartStyle)
{
    lv_obj_set_style_bg_color(list, lv_color_hex(0x000000), 0);
    lv_obj_set_style_bg_opa(list, LV_OPA_COVER, 0);
    lv_obj_set_style_width(list, 4, LV_PART_SCROLLBAR);
    lv_obj_set_style_pad_right(list, 2, LV_PART_SCROLLBAR);
    lv_obj_set_style_bg_color(list, lv_color_hex(0xFF0000), LV_PART_SCROLLBAR);
    lv_obj_set_style_bg_opa(list, LV_OPA_COVER, LV_PART_SCROLLBAR);
    tk::refresh();
    // At the top right, 2 px in, 4 px wide; nothing further down the track.
    EXPECT_EQ(tk::px(189 - 2 - 1, 15), tk::rgb(0xFF0000));
    EXPECT_EQ(tk::px(189 - 2 - 5, 15), tk::rgb(0x000000));
    EXPECT_EQ(tk::px(189 - 3, 100), tk::rgb(0x000000));
    lv_obj_scroll_to(list, 0, 9999, LV_ANIM_OFF);
    tk::refresh();
    EXPECT_EQ(tk::px(189 - 3, 100), tk::rgb(0xFF0000));
    lv_obj_set_scrollbar_mode(list, LV_SCROLLBAR_MODE_OFF);
    tk::refresh();
    EXPECT_EQ(tk::px(189 - 3, 100), tk::rgb(0x000000));

    // Only while scrolling: shown during the drag, gone after it.
    lv_obj_set_scrollbar_mode(list, LV_SCROLLBAR_MODE_ACTIVE);
    lv_obj_scroll_to(list, 0, 0, LV_ANIM_OFF);
    tk::refresh();
    EXPECT_EQ(tk::px(189 - 3, 15), tk::rgb(0x000000));
    tk::press(100, 90);
    tk::advance(20);
    for (int i = 1; i <= 4; i++) {
        tk::move(100, (lv_coord_t)(90 - 6 * i));
        tk::advance(20);
    }
    tk::refresh();
    bool shown = false;
    for (lv_coord_t y = 12; y < 108; y++) shown |= tk::px(189 - 3, y) == tk::rgb(0xFF0000);
    EXPECT_TRUE(shown);
    tk::release();
    tk::advance(20);
    tk::refresh();
    shown = false;
    for (lv_coord_t y = 12; y < 108; y++) shown |= tk::px(189 - 3, y) == tk::rgb(0xFF0000);
    EXPECT_FALSE(shown);
}
