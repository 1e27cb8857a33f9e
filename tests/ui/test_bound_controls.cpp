// Bound controls on toolkit objects: what a click writes, what a value
// shows, and how long their subscriptions live.
#include "controls_fixture.h"
#include "model/model.h"
#include "ui/bound_controls.h"
#include "ui/bound_rules.h"

namespace {

// Checks the bound controls on real toolkit objects. A test writes a value into the local store,
// builds or targets a control, sends it a click or deletes it, then reads back the store, the
// style colours or the subscription count. Clicks go straight to the object through lv_event_send,
// so neither the pointer nor the clock has to move. The fixture empties the store, the hooks and
// the registry before each test, so parameter ids can be picked freely.
class BoundControls : public ctl::Fixture {};

// Reads the style rather than rendered pixels, so a look can be checked without a refresh.
uint16_t bg(lv_obj_t *o) { return lv_obj_get_style_bg_color(o, 0).full; }
uint16_t look_body(int look) { return rgb565(ui_button_look_body(look)); }

TEST_F(BoundControls, ToggleReadsTheValueAtClickTime)
{
    UiButton b = ui_make_button(scr, 10, 10, 100, 40, "MUTE", 3);
    param_set_local(100, 0);
    toggle_button_bind(b, 100, 2, true);
    EXPECT_EQ(bg(b.obj), look_body(2)) << "inverted: the on look while the value is 0";
    lv_event_send(b.obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(param_get(100), 1) << "the click still writes 1";
    EXPECT_EQ(bg(b.obj), look_body(0)) << "redrawn by the subscription";
    param_set_local(100, 7);  // the console changed it meanwhile
    lv_event_send(b.obj, LV_EVENT_CLICKED, nullptr);
    // Any nonzero value counts as on, so 7 goes to 0, not to 6 as a flip of the lowest bit would
    // give.
    EXPECT_EQ(param_get(100), 0);
}

TEST_F(BoundControls, BitToggleAndIndicators)
{
    // 0x0009 has bits 0 and 3 set. Clicking the toggle for bit 3 clears 0x0008 and must leave bit
    // 0 alone, giving 0x0001.
    param_set_local(101, 0x0009);
    UiButton t = bit_toggle_create(scr, 10, 100, 100, "B3", 101, 3);
    EXPECT_EQ(bg(t.obj), look_body(1));
    lv_event_send(t.obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(param_get(101), 0x0001);
    EXPECT_EQ(bg(t.obj), look_body(0));
    int subs = param_subscription_count();
    bit_toggle_create(scr, 10, 200, 100, "none", 0, 3);
    EXPECT_EQ(param_subscription_count(), subs) << "id 0: no subscription";

    param_set_local(102, 0);
    // Both indicators watch parameter 102, so the single write below must recolour the two of
    // them.
    lv_obj_t *gate = param_indicator_create(scr, 300, 10, 0x18F700, 102);
    lv_obj_t *comp = param_indicator_create(scr, 330, 10, 0xD60800, 102);
    EXPECT_EQ(bg(comp), 0x39E8);
    param_set_local(102, 1);
    EXPECT_EQ(bg(gate), 0x3DED);
    EXPECT_EQ(bg(comp), 0x059C) << "not red";
}

TEST_F(BoundControls, DcaOnOff)
{
    param_set_local(3037, 0);
    UiButton b = dca_onoff_button_create(scr, 10, 10, 120, 60, 2);
    EXPECT_STREQ(lv_label_get_text(b.label), "OFF");
    lv_event_send(b.obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(param_get(3037), 1);
    EXPECT_STREQ(lv_label_get_text(b.label), "ON");
    EXPECT_EQ(bg(b.obj), look_body(3));
}

TEST_F(BoundControls, FixedCallbacks)
{
    uint16_t flags = limiter_flags_param(0, 2);
    param_set_local(flags, 0xC040);
    // The limiter callback gets no event here and learns its target from this hook. Bus 0 and row
    // 2 must match the arguments of limiter_flags_param above, or the check reads another word.
    hooks.dyn_editor_target = [](uint16_t *bus, int *row) {
        *bus = 0;
        *row = 2;
    };
    limiter_toggle_cb(nullptr);
    EXPECT_EQ(param_get(flags), 0x00C0);

    const ModelDescriptor *m = model_desc;
    // A model with lamp_level_id 0 skips this part. Otherwise a step of 7 from one below the
    // maximum stops at the maximum and returns 1, and a further step changes nothing and returns
    // 0.
    if (m->lamp_level_id) {
        param_set_local(m->lamp_level_id, (uint16_t)(m->lamp_level_max - 1));
        EXPECT_EQ(lamp_slider_step_cb(nullptr, +7), 1);
        EXPECT_EQ(param_get(m->lamp_level_id), m->lamp_level_max);
        EXPECT_EQ(lamp_slider_step_cb(nullptr, +1), 0);
    }
}

TEST_F(BoundControls, DeletedWidgetEndsItsSubscription)
{
    lv_obj_t *dialog = lv_obj_create(scr);
    UiButton b = ui_make_button(dialog, 10, 10, 100, 40, "ON", 3);
    // Counted after the button is made but before binding, so the difference of 2 is one
    // subscription for the button and one for the label.
    int before = param_subscription_count();
    onoff_button_bind(b, 200);
    level_label_bind(dialog, 10, 60, 100, 201);
    EXPECT_EQ(param_subscription_count(), before + 2);
    lv_obj_del(dialog);
    EXPECT_EQ(param_subscription_count(), before);
    param_set_local(200, 1);  // reaches no listener of the deleted widgets (ASan)
    param_set_local(201, 1);
}

TEST_F(BoundControls, OutlivingADropLeavesTheNextScreenAlone)
{
    lv_obj_t *dialog = lv_obj_create(scr);
    UiButton b = ui_make_button(dialog, 10, 10, 100, 40, "ON", 3);
    onoff_button_bind(b, 202);
    // Drops the dialog's subscription while its widgets still exist. Deleting the dialog later
    // must not take away the subscription that the new button has since made on the same parameter
    // 202.
    bindings_clear_all();
    UiButton c = ui_make_button(scr, 10, 60, 100, 40, "ON", 3);
    onoff_button_bind(c, 202);
    int live = param_subscription_count();
    lv_obj_del(dialog);
    EXPECT_EQ(param_subscription_count(), live);
    param_set_local(202, 1);
    // The count alone would not show that the right subscription survived, so this checks that the
    // new button still follows the value.
    EXPECT_EQ(bg(c.obj), lv_color_hex(palette_remap(0x189D29)).full);
}

TEST_F(BoundControls, RegistryForgetsDeletedObjects)
{
    lv_obj_t *a = ui_make_box(scr, 0, 0, 10, 10);
    control_registry_put_button(a, 500);
    control_registry_put(a, 501, nullptr, nullptr);  // updates, one DELETE callback
    EXPECT_EQ(control_registry_count(), 1);
    EXPECT_EQ(control_registry_find(a)->control_id, 501);
    // Deletion has to clear the entry for lookups by object and by id, since the object pointer is
    // dead afterwards.
    lv_obj_del(a);
    EXPECT_EQ(control_registry_count(), 0);
    EXPECT_EQ(control_registry_find_id(501), nullptr);
    control_registry_put_button(nullptr, 9);
    EXPECT_EQ(control_registry_count(), 0);
}

}  // namespace
