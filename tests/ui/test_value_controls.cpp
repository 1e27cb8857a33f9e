// Knob panel, pan slider and percent bar on a display.
#include "controls_fixture.h"
#include "ui/encoder_focus.h"
#include "ui/value_controls.h"
#include "ui/value_law.h"

namespace {

// Gives these tests their own suite name on top of the shared controls fixture.
class ValueControls : public ctl::Fixture {};

TEST_F(ValueControls, KnobPanelRebindsTheEditFader)
{
    knob_panel_reset();
    // Raw values are turned into text per tab: the delay is in tenths of a millisecond, so 125
    // reads 12.5ms.
    param_set_local(3400, 30);
    param_set_local(3401, 125);
    knob_panel_add_tab(scr, 0, 40, 200, "GAIN", 3400);
    knob_panel_add_tab(scr, 1, 260, 200, "DELAY", 3401);
    EXPECT_STREQ(lv_label_get_text(knob_panel.value_label[0]), "30");
    EXPECT_STREQ(lv_label_get_text(knob_panel.value_label[1]), "12.5ms");
    lv_obj_t *box = ui_make_box(scr, 1000, 100, 200, 600);
    // The tabs share one edit fader. The test builds it by hand inside a hidden box and hands both
    // to the panel, so that a tab click has something to rebind and reveal.
    knob_panel.knob_fader = box;
    knob_panel.knob_fader_state = fader_create(box, 0, 0, 74, 472, 6, 3400, -1);
    lv_obj_add_flag(box, LV_OBJ_FLAG_HIDDEN);

    lv_event_send(knob_panel.tab[1], LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(knob_panel.selected, 1);
    // A click must change the parameter and the position law together; a delay edited with the
    // gain law would get values of the wrong range.
    EXPECT_EQ(knob_panel.knob_fader_state->param_id, 3401);
    EXPECT_EQ(knob_panel.knob_fader_state->track.to_value, delay_law_pos_to_value);
    EXPECT_FALSE(lv_obj_has_flag(box, LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(lv_obj_get_style_border_width(knob_panel.tab[1], 0), 2);
    lv_event_send(knob_panel.tab[0], LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(knob_panel.knob_fader_state->param_id, 3400);
    EXPECT_EQ(knob_panel.knob_fader_state->track.to_value, gain_law_pos_to_value);
    EXPECT_EQ(lv_obj_get_style_border_width(knob_panel.tab[1], 0), 0);
    // Tab 0 is selected now, yet the label of tab 1 still follows its own parameter.
    param_set_local(3401, 7);
    EXPECT_STREQ(lv_label_get_text(knob_panel.value_label[1]), "0.7ms");
}

TEST_F(ValueControls, KnobTabWithoutParameter)
{
    knob_panel_reset();
    // Parameter 0 means that the tab has none: it shows a zero value and takes no clicks.
    knob_panel_add_tab(scr, 1, 260, 200, "DELAY", 0);
    EXPECT_STREQ(lv_label_get_text(knob_panel.value_label[1]), "0.0ms");
    EXPECT_FALSE(lv_obj_has_flag(knob_panel.tab[1], LV_OBJ_FLAG_CLICKABLE));
    // A nonzero editor page makes a new tab display-only, even with a real parameter, and keeps it
    // out of the control registry. The hook must be in place before the tab is added.
    hooks.input_editor_page = []() { return 1; };
    param_set_local(3402, 3);
    knob_panel_add_tab(scr, 0, 40, 200, "GAIN", 3402);
    EXPECT_FALSE(lv_obj_has_flag(knob_panel.tab[0], LV_OBJ_FLAG_CLICKABLE)) << "inside an editor";
    EXPECT_EQ(control_registry_find(knob_panel.tab[0]), nullptr);
}

TEST_F(ValueControls, PanCentredStartAndDrag)
{
    param_set_local(3410, 40);
    // Track 101 px wide from x 200; the touch range is the same 101 px.
    PanSlider *s = pan_slider_create_centred(scr, 200, 300, 101, 3410, 200, 101, 7, 22, 2, 7);
    // The knob starts at the centre value 100 although the parameter holds 40: 200 + 50 - 3 = 247,
    // where 3 is half of the 7 px knob. The next change, to 41, moves it to the true place, 200 +
    // 20 - 3 = 217.
    EXPECT_EQ(lv_obj_get_x(s->knob), 200 + 101 * 100 / 200 - 3) << "shows the centre";
    param_set_local(3410, 41);
    EXPECT_EQ(lv_obj_get_x(s->knob), 200 + 101 * 41 / 200 - 3);

    tk::press(230, 310);
    tk::advance(40);
    tk::move(250, 310);  // a = 50: the middle pixel of the odd span
    tk::advance(40);
    EXPECT_EQ(param_get(3410), 100);
    // x 400 lies beyond the right end of the track, so the value is held at 200.
    tk::move(400, 310);
    tk::advance(40);
    EXPECT_EQ(param_get(3410), 200);
    tk::release();
    tk::advance(40);
    // After the drag the encoder steps this slider. A return of 0 means that nothing was written,
    // 1 that the step was taken.
    EXPECT_EQ(encoder_step_forward(+1), 0) << "at 200 the encoder writes nothing";
    EXPECT_EQ(encoder_step_forward(-1), 1);
    EXPECT_LT(param_get(3410), 200);
}

TEST_F(ValueControls, PanDoubleTapCentres)
{
    // Gap is the time from one press to the next: 20 ms held plus gap - 20 released. At 300 ms the
    // pair centres the pan, at 450 ms it counts as two single taps.
    const struct { uint32_t gap; bool centred; } cases[] = {{300, true}, {450, false}};
    for (const auto &c : cases) {
        param_set_local(3411, 30);
        PanSlider *s = pan_slider_create_std(scr, 200, 400, 200, 3411, 200, 200);
        lv_point_t k = ctl::centre_of(s->knob);
        tk::press(k.x, 410);
        tk::advance(20);
        tk::release();
        tk::advance(c.gap - 20);
        tk::press(k.x, 410);
        tk::advance(20);
        tk::release();
        tk::advance(40);
        EXPECT_EQ(param_get(3411) == 100, c.centred) << "gap " << c.gap;
        // Removed so that the next round's slider does not lie over this one on the same
        // parameter.
        lv_obj_del(s->area);
    }
}

TEST_F(ValueControls, PercentBar)
{
    // 150 is beyond the bar's range, so both the text and the fill must stop at 100 %.
    param_set_local(3420, 150);
    PercentBar *b = percent_bar_create(scr, 100, "RECORD", 3420);
    EXPECT_STREQ(lv_label_get_text(b->label), "100%");
    EXPECT_EQ(lv_obj_get_width(b->fill), b->track_w) << "a full fill";
    lv_area_t fill;
    // Presses use screen coordinates, so the fill's absolute area is needed, not its position in
    // the parent.
    lv_obj_get_coords(b->fill, &fill);
    tk::press((lv_coord_t)(fill.x1 + b->track_w / 4), 590);
    tk::advance(40);
    tk::release();
    tk::advance(40);
    // 85 px of a 343 px bar: 24 % (the percentage truncates).
    EXPECT_EQ(param_get(3420), 24);
    EXPECT_STREQ(lv_label_get_text(b->label), "24%");

    PercentBar *none = percent_bar_create(scr, 700, "NONE", 0);
    EXPECT_STREQ(lv_label_get_text(none->label), "-");
    EXPECT_FALSE(lv_obj_has_flag(none->area, LV_OBJ_FLAG_CLICKABLE));

    // Deleting the bar must also drop its parameter subscription; otherwise the write at the end
    // would call back into a deleted object.
    int before = param_subscription_count();
    lv_obj_del(b->area);
    EXPECT_EQ(param_subscription_count(), before - 1);
    param_set_local(3420, 3);
}

}  // namespace
