// The encoder focus on toolkit objects.
#include "controls_fixture.h"
#include "ui/encoder_focus.h"

namespace {

// Runs the encoder focus on real toolkit objects. A test gives an object the focus together with
// step_cb, turns the encoder through encoder_step_forward, and reads the return value and the
// steps slot chosen by the callback's context to see who received the step. A step lands only
// while an object holds the focus and is not hidden; deleting that object ends the focus. It can
// also come back by id when a control registers on the same screen kind. The last test checks the
// look of a selected tile.
int steps[2];
int step_cb(void *ctx, int dir)
{
    // The context carries an array index, not an address, so two objects can share this callback
    // and still be told apart.
    steps[(intptr_t)ctx] += dir;
    return 1;
}

class EncoderFocusTest : public ctl::Fixture {
protected:
    void SetUp() override
    {
        ctl::Fixture::SetUp();
        steps[0] = steps[1] = 0;
    }
};

TEST_F(EncoderFocusTest, StepTable)
{
    lv_obj_t *page = lv_obj_create(scr);
    lv_obj_t *group = lv_obj_create(page);
    lv_obj_t *knob = lv_obj_create(group);
    EXPECT_EQ(encoder_step_forward(1), 0) << "no focus";
    encoder_focus_set(knob, 10, step_cb, (void *)0);
    EXPECT_EQ(encoder_step_forward(0), 0);
    // A step of 5 adds +1 and the -3 below adds -1, which leaves 0; raw magnitudes would leave 2.
    EXPECT_EQ(encoder_step_forward(5), 1);
    EXPECT_EQ(encoder_step_forward(-3), 1);
    EXPECT_EQ(steps[0], 0) << "+1 then -1: the magnitude is not used";
    lv_obj_add_flag(page, LV_OBJ_FLAG_HIDDEN);
    EXPECT_EQ(encoder_step_forward(1), 0) << "a hidden grandparent drops the step";
    EXPECT_EQ(steps[0], 0);
}

TEST_F(EncoderFocusTest, TouchOnlyDuringPointerInput)
{
    lv_obj_t *a = lv_obj_create(scr), *b = lv_obj_create(scr);
    encoder_focus_set(a, 1, step_cb, (void *)0);
    encoder_focus_on_touch(b, 2, step_cb, (void *)1);
    EXPECT_EQ(encoder_focus_get()->obj, a) << "no pointer input is processed";
    // The touch call below has the same arguments as the one that was ignored, so this flag alone
    // decides whether the focus moves.
    encoder_click_simulation(true);
    encoder_focus_on_touch(b, 2, step_cb, (void *)1);
    encoder_click_simulation(false);
    EXPECT_EQ(encoder_focus_get()->obj, b);
}

TEST_F(EncoderFocusTest, DeletesFollowTheFocus)
{
    lv_obj_t *a = lv_obj_create(scr), *b = lv_obj_create(scr);
    encoder_focus_set(a, 1, step_cb, (void *)0);
    encoder_focus_set(b, 2, step_cb, (void *)1);
    lv_obj_del(a);  // the old holder's delete handler was removed
    EXPECT_EQ(encoder_focus_get()->obj, b);
    EXPECT_EQ(encoder_step_forward(1), 1);
    EXPECT_EQ(steps[1], 1);
    lv_obj_del(b);
    EXPECT_EQ(encoder_focus_get()->obj, nullptr);
    EXPECT_EQ(encoder_step_forward(1), 0);
}

TEST_F(EncoderFocusTest, RegisterTakesTheRememberedFocus)
{
    screen_show(6, 0);
    lv_obj_t *a = lv_obj_create(screen_container());
    encoder_focus_set(a, 77, step_cb, (void *)0);
    // Showing kind 5 leaves no object focused, yet id 77 stays remembered for kind 6 and is
    // claimed further down.
    screen_show(5, 0);
    lv_obj_t *other = lv_obj_create(screen_container());
    encoder_target_register(other, 77, step_cb, (void *)1);
    EXPECT_EQ(encoder_focus_get()->obj, nullptr) << "the same id on another kind";
    screen_show(6, 0);
    lv_obj_t *wrong = lv_obj_create(screen_container());
    encoder_target_register(wrong, 78, step_cb, (void *)1);
    EXPECT_EQ(encoder_focus_get()->obj, nullptr);
    lv_obj_t *again = lv_obj_create(screen_container());
    encoder_target_register(again, 77, step_cb, (void *)1);
    EXPECT_EQ(encoder_focus_get()->obj, again);
    EXPECT_EQ(control_registry_find(again)->control_id, 77);
}

TEST_F(EncoderFocusTest, TileLook)
{
    UiButton t = ui_make_button(scr, 0, 0, 100, 70, "ATTACK", 2);
    knob_tile_set_selected(KnobTile{t.obj, t.label}, true);
    EXPECT_EQ(lv_obj_get_style_bg_color(t.obj, 0).full, 0x09C9);
    EXPECT_EQ(lv_obj_get_style_border_width(t.obj, 0), 2);
    EXPECT_EQ(lv_obj_get_style_border_color(t.obj, 0).full, 0x059C);
    knob_tile_set_selected(KnobTile{t.obj, t.label}, false);
    EXPECT_EQ(lv_obj_get_style_border_width(t.obj, 0), 0);
    EXPECT_EQ(lv_obj_get_style_bg_color(t.obj, 0).full, rgb565(ui_button_look_body(0)));
}

}  // namespace
