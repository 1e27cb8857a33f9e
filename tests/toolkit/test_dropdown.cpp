// The drop-down: open, choose, VALUE_CHANGED, closing on an outside press,
// scrolling a long list, the selected boxes, text override, deletion.
#include "tk_test_display.h"

#include <string>

using tk::Fixture;

namespace {

int g_changed = 0, g_under_clicked = 0;
void changed_cb(lv_event_t *) { g_changed++; }
void under_cb(lv_event_t *) { g_under_clicked++; }

void tap(lv_coord_t x, lv_coord_t y)
{
    tk::press(x, y);
    tk::advance(40);
    tk::release();
    tk::advance(20);
}

}  // namespace

class DropdownTest : public Fixture {
protected:
    lv_obj_t *dd = nullptr;
    lv_obj_t *under = nullptr;
    void SetUp() override
    {
        tk::start(200, 200);
        g_changed = g_under_clicked = 0;
        // Something clickable where the list will open.
        under = lv_obj_create(lv_scr_act());
        lv_obj_set_pos(under, 0, 40);
        lv_obj_set_size(under, 200, 160);
        lv_obj_add_event_cb(under, under_cb, LV_EVENT_CLICKED, nullptr);
        dd = lv_dropdown_create(lv_scr_act());
        lv_obj_set_pos(dd, 10, 10);
        lv_obj_set_size(dd, 120, 24);
        lv_dropdown_set_options(dd, "NONE\nCH 1\nCH 2\nCH 3");
        lv_obj_add_event_cb(dd, changed_cb, LV_EVENT_VALUE_CHANGED, nullptr);
        lv_obj_t *list = lv_dropdown_get_list(dd);
        lv_obj_set_style_text_line_space(list, 6, 0);
        lv_obj_set_style_pad_all(list, 4, 0);
    }
    lv_coord_t pitch() const { return (lv_coord_t)(lv_font_get_line_height(LV_FONT_DEFAULT) + 6); }
    // The middle of option id in the open list (not scrolled).
    lv_coord_t option_y(int id)
    {
        lv_area_t a;
        lv_obj_get_coords(lv_obj_get_child(lv_dropdown_get_list(dd), 0), &a);
        return (lv_coord_t)(a.y1 + id * pitch() + pitch() / 2 - 3);
    }
};

TEST_F(DropdownTest, OpenChooseSendsValueChangedAndCloses)
{
    EXPECT_EQ(lv_dropdown_get_option_cnt(dd), 4);
    EXPECT_FALSE(lv_dropdown_is_open(dd));
    tap(50, 20);
    ASSERT_TRUE(lv_dropdown_is_open(dd));
    EXPECT_TRUE(lv_obj_has_state(dd, LV_STATE_CHECKED));  // the button shows it is open
    lv_obj_t *list = lv_dropdown_get_list(dd);
    EXPECT_EQ(lv_obj_get_y(list), 34);  // right under the button
    EXPECT_EQ(lv_obj_get_width(list), 120);
    EXPECT_EQ(lv_obj_get_height(list), 4 * pitch() - 6 + 8);  // four lines, three line spaces, padding

    tap(50, option_y(2));
    EXPECT_FALSE(lv_dropdown_is_open(dd));
    EXPECT_FALSE(lv_obj_has_state(dd, LV_STATE_CHECKED));
    EXPECT_EQ(lv_dropdown_get_selected(dd), 2);
    EXPECT_EQ(g_changed, 1);
    EXPECT_EQ(g_under_clicked, 0);
    char buf[16];
    lv_dropdown_get_selected_str(dd, buf, sizeof buf);
    EXPECT_STREQ(buf, "CH 2");

    // The same option again: closed, no VALUE_CHANGED.
    tap(50, 20);
    tap(50, option_y(2));
    EXPECT_EQ(g_changed, 1);
    EXPECT_FALSE(lv_dropdown_is_open(dd));
}

TEST_F(DropdownTest, OutsidePressClosesAndGoesNoFurther)
{
    tap(50, 20);
    ASSERT_TRUE(lv_dropdown_is_open(dd));
    tap(180, 180);  // on the object under it, away from the list
    EXPECT_FALSE(lv_dropdown_is_open(dd));
    EXPECT_EQ(g_under_clicked, 0);
    EXPECT_EQ(g_changed, 0);
    EXPECT_EQ(lv_dropdown_get_selected(dd), 0);
    // A press on the button itself closes it too, without reopening.
    tap(50, 20);
    tap(50, 20);
    EXPECT_FALSE(lv_dropdown_is_open(dd));
    // Closed, the press reaches what lies there.
    tap(180, 180);
    EXPECT_EQ(g_under_clicked, 1);
}

TEST_F(DropdownTest, LongListScrollsByDragWithoutChoosing)
{
    std::string opts;
    for (int i = 0; i < 30; i++) opts += (i ? "\n" : "") + std::string("Channel ") + std::to_string(i + 1);
    lv_dropdown_set_options(dd, opts.c_str());
    lv_obj_set_style_max_height(lv_dropdown_get_list(dd), 120, 0);
    tap(50, 20);
    lv_obj_t *list = lv_dropdown_get_list(dd);
    ASSERT_TRUE(lv_dropdown_is_open(dd));
    EXPECT_EQ(lv_obj_get_height(list), 120);
    tk::press(50, 140);
    tk::advance(20);
    for (int i = 1; i <= 10; i++) {
        tk::move(50, (lv_coord_t)(140 - 8 * i));
        tk::advance(20);
    }
    tk::release();
    tk::advance(20);
    EXPECT_TRUE(lv_dropdown_is_open(dd));
    EXPECT_GT(lv_obj_get_scroll_y(list), 60);
    EXPECT_EQ(g_changed, 0);
    // A tap now picks the option shown under the finger.
    lv_coord_t sy = lv_obj_get_scroll_y(list);
    lv_area_t label;
    lv_obj_get_coords(lv_obj_get_child(list, 0), &label);
    int want = (100 - label.y1 + 3) / pitch();
    tap(50, 100);
    EXPECT_EQ(lv_dropdown_get_selected(dd), want);
    EXPECT_GT(want, 3);
    EXPECT_EQ(g_changed, 1);
    (void)sy;
    // Opening again shows the selected option at the top.
    tap(50, 20);
    EXPECT_EQ(lv_obj_get_scroll_y(list), LV_MIN(want * pitch(), lv_obj_get_scroll_y(list) + lv_obj_get_scroll_bottom(list)));
}

TEST_F(DropdownTest, DrawsTextSymbolAndSelectedBoxes)
{
    lv_obj_set_style_bg_color(dd, lv_color_hex(0x202020), 0);
    lv_obj_set_style_bg_opa(dd, LV_OPA_COVER, 0);
    lv_obj_set_style_text_color(dd, lv_color_hex(0xFFFFFF), 0);
    lv_obj_set_style_pad_hor(dd, 6, 0);
    lv_obj_t *list = lv_dropdown_get_list(dd);
    lv_obj_set_style_bg_color(list, lv_color_hex(0x000080), 0);
    lv_obj_set_style_bg_opa(list, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(list, lv_color_hex(0xFF0000), LV_PART_SELECTED | LV_STATE_CHECKED);
    lv_obj_set_style_bg_opa(list, LV_OPA_COVER, LV_PART_SELECTED | LV_STATE_CHECKED);
    lv_dropdown_set_selected(dd, 1);
    tap(50, 20);
    tk::refresh();
    // The selected option's row is red across the list; the others are not.
    EXPECT_EQ(tk::px(118, option_y(1)), tk::rgb(0xFF0000));
    EXPECT_EQ(tk::px(118, option_y(2)), tk::rgb(0x000080));
    // The symbol sits at the right of the button, the text at the left.
    bool sym = false, txt = false;
    for (lv_coord_t x = 105; x < 124; x++)
        for (lv_coord_t y = 14; y < 30; y++) sym |= tk::px(x, y) != tk::rgb(0x202020);
    for (lv_coord_t x = 16; x < 40; x++)
        for (lv_coord_t y = 14; y < 30; y++) txt |= tk::color_diff(tk::px(x, y), tk::rgb(0xFFFFFF)) < 40;
    EXPECT_TRUE(sym);
    EXPECT_TRUE(txt);

    // A fixed text hides the option; clearing it brings the option back.
    lv_dropdown_close(dd);
    lv_dropdown_set_text(dd, "");
    lv_dropdown_set_symbol(dd, nullptr);
    tk::refresh();
    txt = false;
    for (lv_coord_t x = 12; x < 128; x++)
        for (lv_coord_t y = 12; y < 32; y++) txt |= tk::px(x, y) != tk::rgb(0x202020);
    EXPECT_FALSE(txt);
    EXPECT_STREQ(lv_dropdown_get_text(dd), "");
    lv_dropdown_set_text(dd, nullptr);
    EXPECT_EQ(lv_dropdown_get_text(dd), nullptr);
}

TEST_F(DropdownTest, OptionsEditingAndDeletionWhileOpen)
{
    lv_dropdown_add_option(dd, "CH 4", LV_DROPDOWN_POS_LAST);
    lv_dropdown_add_option(dd, "FIRST", 0);
    EXPECT_STREQ(lv_dropdown_get_options(dd), "FIRST\nNONE\nCH 1\nCH 2\nCH 3\nCH 4");
    EXPECT_EQ(lv_dropdown_get_option_index(dd, "CH 3"), 4);
    EXPECT_EQ(lv_dropdown_get_option_index(dd, "CH"), -1);
    lv_dropdown_set_selected(dd, 99);
    EXPECT_EQ(lv_dropdown_get_selected(dd), 5);
    lv_dropdown_set_options(dd, lv_dropdown_get_options(dd) + 6);  // its own, in part
    EXPECT_STREQ(lv_dropdown_get_options(dd), "NONE\nCH 1\nCH 2\nCH 3\nCH 4");
    lv_dropdown_set_options(dd, "\xC3\xA1\xC3\xA1\xC3\xA1");
    char buf[4];
    lv_dropdown_get_selected_str(dd, buf, sizeof buf);
    EXPECT_STREQ(buf, "\xC3\xA1");  // three bytes of room: one whole character
    tap(50, 20);
    ASSERT_TRUE(lv_dropdown_is_open(dd));
    lv_obj_del(dd);  // takes its list and the press catcher along
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), 1u);
    tap(180, 180);
    EXPECT_EQ(g_under_clicked, 1);
    // A whole screen with an open drop-down goes in one piece.
    lv_obj_t *scr = lv_obj_create(nullptr);
    lv_obj_t *d2 = lv_dropdown_create(scr);
    lv_dropdown_open(d2);
    lv_obj_del(scr);
}

namespace {
// A page rebuilt from the drop-down's own VALUE_CHANGED.
void rebuild_cb(lv_event_t *e) { lv_obj_del(lv_obj_get_parent(lv_event_get_target(e))); }
}  // namespace

TEST_F(DropdownTest, ChoosingMayDeleteThePageHoldingTheDropdown)
{
    lv_obj_t *page = lv_obj_create(lv_scr_act());
    lv_obj_set_pos(page, 0, 0);
    lv_obj_set_size(page, 200, 200);
    lv_obj_t *d = lv_dropdown_create(page);
    lv_obj_set_pos(d, 140, 10);
    lv_obj_set_size(d, 50, 24);
    lv_dropdown_set_options(d, "A\nB\nC");
    lv_obj_add_event_cb(d, rebuild_cb, LV_EVENT_VALUE_CHANGED, nullptr);
    tap(160, 20);
    ASSERT_TRUE(lv_dropdown_is_open(d));
    lv_area_t label;
    lv_obj_get_coords(lv_obj_get_child(lv_dropdown_get_list(d), 0), &label);
    tap(160, (lv_coord_t)(label.y1 + pitch() + 3));
    // The page, the drop-down, its list and the press catcher are gone (the
    // fixture's object and drop-down with its list remain); the press ended.
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), 3u);
    EXPECT_EQ(g_under_clicked, 0);
    tap(100, 150);
    EXPECT_EQ(g_under_clicked, 1);
}
