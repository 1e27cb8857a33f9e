// Popups, toasts, dialogs, the busy overlay and the touch-safe close, driven
// by a controllable clock and pointer.
#include <gtest/gtest.h>

#include "ui/ui_lang.h"
#include "ui/ui_popup.h"
#include "ui/ui_widgets.h"
#include "tests/toolkit/tk_test_display.h"

namespace {

// Changes the simulated pointer without moving the clock, so the caller must advance time before
// LVGL reads the new state. The release branch moves first, which lets a press end at a new
// position.
void ui_pointer(lv_coord_t x, lv_coord_t y, bool pressed)
{
    tk::move(x, y);
    if (pressed)
        tk::press(x, y);
    else
        tk::release();
}

// Press and release at (x, y), with time for the input reads between.
void ui_click(lv_coord_t x, lv_coord_t y)
{
    tk::press(x, y);
    tk::advance(60);
    tk::release();
    tk::advance(60);
}

// Counts clicks that reach the button beneath the popups. It is shared by the whole file, so SetUp
// and each row of the swallowing table set it back to 0.
int clicks;
void count_click(lv_event_t *) { clicks++; }

// Gives each test a new 1280x800 display with one button on the active screen. Popups, toasts and
// overlays sit on LVGL's top layer above it, so the click count shows whether they let a press
// through.
class PopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tk::start(1280, 800);
        busy_overlay_close();
        clicks = 0;
        // a button under everything, at the screen's centre
        target = ui_make_button(lv_scr_act(), 540, 300, 200, 200, "ON", 3);
        lv_obj_add_event_cb(target.obj, count_click, LV_EVENT_CLICKED, NULL);
    }
    void TearDown() override
    {
        // The busy overlay has no timeout, so it needs an explicit close, and this call must also
        // accept that none is open. The 2100 ms that follow outlast a toast's 2000 ms. All of it
        // runs before the display stops.
        busy_overlay_close();
        tk::advance(2100);  // let popups and toasts run out
        // The language is global and some tests switch it. Resetting it here also covers a test
        // that left early through a failed ASSERT.
        lang_set_current(LANG_EN);
        tk::stop();
    }
    UiButton target;
};

// The first popup would end at 500 ms. The second starts at 100 and ends at 600, so it must still
// be there at 550 and be gone at 650. A timer left from the first would close it early.
TEST_F(PopupTest, SecondPopupReplacesTheFirstAndKeepsItsFullTime)
{
    ui_popup_notice("ON", 0x00FF00, 500);
    lv_obj_t *first = ui_popup_box();
    ASSERT_NE(first, nullptr);
    tk::advance(100);
    ui_popup_notice("OFF", 0xFF0000, 500);
    lv_obj_t *second = ui_popup_box();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_disp_get_layer_top(NULL)), 1u);
    tk::advance(450);  // past the first one's end
    EXPECT_EQ(ui_popup_box(), second);
    tk::advance(100);
    EXPECT_EQ(ui_popup_box(), nullptr);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_disp_get_layer_top(NULL)), 0u);
}

TEST_F(PopupTest, PopupLook)
{
    lang_set_current(LANG_PT);
    ui_popup_message("ON", 0x00FF00, 300, 4, false);
    lv_obj_t *box = ui_popup_box();
    lv_obj_t *label = lv_obj_get_child(box, 0);
    EXPECT_STREQ(lv_label_get_text(label), "LIG");
    // Green goes through the theme before the cut: 0x00FF00 becomes 0x3DBE6B, which is 0x3DED in
    // RGB565.
    EXPECT_EQ(lv_obj_get_style_text_color(label, 0).full, 0x3DED);
    EXPECT_EQ(lv_obj_get_style_bg_color(box, 0).full, 0x1904);
    EXPECT_EQ(lv_obj_get_style_border_color(box, 0).full, 0x424A);
    EXPECT_EQ(lv_obj_get_style_pad_left(box, 0), 48);
    EXPECT_EQ(lv_obj_get_style_pad_top(box, 0), 16);
    lv_obj_update_layout(box);
    // Integer halving can lose a pixel, hence the tolerance of 1 around the middle of 1280.
    EXPECT_LE(abs((box->coords.x1 + box->coords.x2) / 2 - 640), 1);
    // This text colour is expected as a plain cut, with no theme change. The new message replaces
    // the old box, so the box is fetched again and `box` and `label` must not be used after this.
    ui_popup_message("x", 0x123456, 300, 4, false);
    EXPECT_EQ(lv_obj_get_style_text_color(lv_obj_get_child(ui_popup_box(), 0), 0).full, rgb565(0x123456));
}

// The second toast starts at 1000 ms and so ends at 3000. It is checked at 2500, past the first
// one's end, and again at 3050.
TEST_F(PopupTest, ToastsReplaceAndRestartTheirTime)
{
    ui_toast_show("COPY FINISHED!", 0x00FF00);
    tk::advance(1000);
    ui_toast_show("COPYING...", 0x00FF00);
    lv_obj_t *second = ui_toast_layer();
    EXPECT_EQ(lv_obj_get_child_cnt(lv_disp_get_layer_top(NULL)), 1u);
    tk::advance(1500);  // 2500 ms after the first
    EXPECT_EQ(ui_toast_layer(), second);
    tk::advance(550);
    EXPECT_EQ(ui_toast_layer(), nullptr);
}

TEST_F(PopupTest, PressSwallowing)
{
    const struct {
        const char *what;
        void (*show)(void);
        // Each click takes 120 ms of the clock. In the 1800 ms toast row the second press comes at
        // 1920 and its release at 1980, both before the toast ends at 2000, so a longer wait would
        // change the result.
        uint32_t wait_before;  // ms after showing, before the click
        int clicks;
    } cases[] = {
        {"nothing", [] {}, 0, 1},
        {"modal popup", [] { ui_popup_message("x", 0xFFFFFF, 1000, 4, true); }, 0, 0},
        {"modal popup after its time", [] { ui_popup_message("x", 0xFFFFFF, 300, 4, true); }, 400, 1},
        {"non-modal popup", [] { ui_popup_message("x", 0xFFFFFF, 1000, 4, false); }, 0, 1},
        {"toast", [] { ui_toast_show("x", 0xFFFFFF); }, 1800, 0},
        {"toast after 2000 ms", [] { ui_toast_show("x", 0xFFFFFF); }, 2050, 1},
        {"busy overlay", [] { busy_overlay_show("x"); }, 3000, 0},
    };
    for (const auto &c : cases) {
        clicks = 0;
        c.show();
        tk::advance(c.wait_before);
        ui_click(20, 20);      // away from a non-modal popup's box
        ui_click(560, 320);    // on the button
        EXPECT_EQ(clicks, c.clicks) << c.what;
        busy_overlay_close();
        // Outlasts a toast, so nothing from this row can swallow the clicks of the next.
        tk::advance(2100);
    }
}

TEST_F(PopupTest, BusyArcTurnsUntilClosed)
{
    busy_overlay_show("COPYING...");
    lv_obj_t *arc = lv_obj_get_child(busy_overlay_layer(), 0);
    ASSERT_NE(arc, nullptr);
    lv_obj_update_layout(arc);
    EXPECT_EQ(lv_obj_get_x(arc), 640 - 65);
    EXPECT_EQ(lv_obj_get_y(arc), 400 - 103);
    // The arc itself stays 60 degrees wide; the turning is read from the rotation.
    EXPECT_EQ(lv_arc_get_angle_start(arc), 270);
    EXPECT_EQ(lv_arc_get_angle_end(arc), 330);
    // LVGL arcs take presses by default, so this flag has to be cleared for a touch to fall to the
    // layer behind.
    EXPECT_FALSE(lv_obj_has_flag(arc, LV_OBJ_FLAG_CLICKABLE));
    // A turn takes about 1000 ms, so samples 250 ms apart are about 90 degrees apart and
    // neighbours must differ. Sampling once per turn would read the same angle each time. The 15
    // degrees of tolerance below allow about 40 ms of timer delay.
    uint16_t seen[4];
    for (uint16_t &r : seen) {
        tk::advance(250);
        r = lv_arc_get_rotation(arc);
    }
    for (int i = 1; i < 4; i++) EXPECT_NE(seen[i], seen[i - 1]) << i;
    EXPECT_NEAR(seen[0], 90, 15);
    tk::advance(2000);  // a full turn later it still turns
    uint16_t a = lv_arc_get_rotation(arc);
    tk::advance(100);
    EXPECT_NE(lv_arc_get_rotation(arc), a);
    busy_overlay_close();
    // No check follows: the time is run so that an animation still holding the deleted arc would
    // show itself.
    tk::advance(200);  // the animation went with the arc
}

TEST_F(PopupTest, BusyOverlayReplacesItsMessageAndCutsIt)
{
    busy_overlay_show("COPYING...");
    lv_obj_t *first = busy_overlay_layer();
    lang_set_current(LANG_PT);
    busy_overlay_show("COPYING...");
    EXPECT_NE(busy_overlay_layer(), nullptr);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_disp_get_layer_top(NULL)), 1u);
    (void)first;
    EXPECT_STREQ(lv_label_get_text(busy_overlay_label()), "COPIANDO...");

    // translated before the cut, and cut at a whole character
    busy_overlay_show("The multimedia player is currently being used by another client.");
    // The result is 47 bytes, as í and á take two each. The same limit leaves 46 in the next case:
    // 23 two-byte characters fit, and a 47th byte would be half of the next one.
    EXPECT_STREQ(lv_label_get_text(busy_overlay_label()), "O player de mídia está em uso por outro clien");
    lang_set_current(LANG_EN);
    busy_overlay_show("ããããããããããããããããããããããããããããããã");  // 62 bytes
    EXPECT_EQ(strlen(lv_label_get_text(busy_overlay_label())), 46u);
    tk::advance(3000);  // never closes by itself
    EXPECT_NE(busy_overlay_layer(), nullptr);
    busy_overlay_close();
    EXPECT_EQ(busy_overlay_layer(), nullptr);
    EXPECT_EQ(busy_overlay_label(), nullptr);
    tk::advance(100);
}

// `layer` owns the box and buttons and is null once the dialog has closed. `result` is 1 for YES
// and 0 for NO or a click outside.
struct DialogRun {
    lv_obj_t *layer;
    int result;  // -1 none yet
};
DialogRun dialog;

// One callback serves both buttons and the dim layer, with the answer packed into the user data
// pointer. The answer is read before the delete, because deleting the layer also destroys the
// button whose event is running.
void dialog_cb(lv_event_t *e)
{
    dialog.result = (int)(intptr_t)lv_event_get_user_data(e);
    lv_obj_del(dialog.layer);  // deleted inside its own callback chain
    dialog.layer = nullptr;
}

// Builds the dialog on the top layer and resets the result. The caller must end it with a click
// that runs dialog_cb or by deleting the layer.
lv_obj_t *open_dialog(UiButton *ok, UiButton *cancel)
{
    dialog.layer = ui_make_box(lv_disp_get_layer_top(NULL), 0, 0, 1280, 800);
    lv_obj_t *box = dialog_box_create(dialog.layer, 640, 360, "PHANTOM POWER");
    dialog_text_add(box, 100, "Are you sure to turn on the phantom power?", false);
    dialog_text_add(box, 150, "Make sure the device on this input accepts 48V.", true);
    *ok = dialog_button_add(box, 0, "YES", 0x03B1E7);
    *cancel = dialog_button_add(box, 1, "NO", 0);
    lv_obj_add_event_cb(ok->obj, dialog_cb, LV_EVENT_CLICKED, (void *)1);
    lv_obj_add_event_cb(cancel->obj, dialog_cb, LV_EVENT_CLICKED, (void *)0);
    lv_obj_add_event_cb(dialog.layer, dialog_cb, LV_EVENT_CLICKED, (void *)0);
    dialog.result = -1;
    return box;
}

TEST_F(PopupTest, DialogGeometryAndColours)
{
    UiButton ok, cancel;
    lv_obj_t *box = open_dialog(&ok, &cancel);
    lv_obj_update_layout(box);
    EXPECT_EQ(lv_obj_get_x(box), 320);
    EXPECT_EQ(lv_obj_get_y(box), 220);
    EXPECT_EQ(lv_obj_get_x(ok.obj), 408);
    // Slots run from right to left in steps of 216: a 200 px button and a 16 px gap. Slot 0 ends
    // 32 px from the box's right edge, as 408 + 200 = 608 of 640.
    EXPECT_EQ(lv_obj_get_x(cancel.obj), 192);
    EXPECT_EQ(lv_obj_get_y(ok.obj), 360 - 92);
    EXPECT_EQ(lv_obj_get_width(ok.obj), 200);
    EXPECT_EQ(lv_obj_get_height(ok.obj), 64);
    EXPECT_EQ(lv_obj_get_style_bg_color(ok.obj, 0).full, 0x059C);
    EXPECT_EQ(lv_obj_get_style_text_color(ok.label, 0).full, rgb565(0x06121C));
    // Passing colour 0 selects the neutral button, 0x353A41 before the cut.
    EXPECT_EQ(lv_obj_get_style_bg_color(cancel.obj, 0).full, 0x31C8);
    EXPECT_EQ(lv_obj_get_style_bg_color(dialog.layer, 0).full, 0x0020);
    EXPECT_EQ(lv_obj_get_style_bg_opa(dialog.layer, 0), 170);
    UiButton red = dialog_button_add(box, 2, "LOCK", 0xE5484D);
    EXPECT_EQ(lv_obj_get_style_bg_color(red.obj, 0).full, 0xE249);
    // The label colour follows the button: white on red, but near black on the accent.
    EXPECT_EQ(lv_obj_get_style_text_color(red.label, 0).full, 0xFFFF);
    // No click closes this dialog, so the test deletes the layer, and the box and buttons go with
    // it.
    lv_obj_del(dialog.layer);
}

TEST_F(PopupTest, DialogClicks)
{
    UiButton ok, cancel;
    open_dialog(&ok, &cancel);
    // The box must keep this click to itself. If it reached the layer behind, it would count as
    // NO.
    ui_click(500, 300);  // inside the box, off the buttons
    EXPECT_EQ(dialog.result, -1);
    EXPECT_NE(dialog.layer, nullptr);
    ui_click(100, 100);  // on the dim layer
    EXPECT_EQ(dialog.result, 0);
    EXPECT_EQ(dialog.layer, nullptr);

    open_dialog(&ok, &cancel);
    // Box origin, then button origin within the box, then half the button's size: (828, 520).
    ui_click(320 + 408 + 100, 220 + 268 + 32);  // YES
    EXPECT_EQ(dialog.result, 1);
    EXPECT_EQ(dialog.layer, nullptr);
    EXPECT_EQ(clicks, 0);
    tk::advance(100);
}

int target_events;
void count_any(lv_event_t *e)
{
    lv_event_code_t c = lv_event_get_code(e);
    if (c == LV_EVENT_PRESSED || c == LV_EVENT_RELEASED || c == LV_EVENT_CLICKED) target_events++;
}
// Global because the event callback is given no context of its own.
lv_obj_t *closing_layer;
void close_on_press(lv_event_t *) { popup_release_close(closing_layer); }

// Closes a layer from its own PRESSED event. Its content must vanish at once, but the layer stays
// until the release so that the rest of the touch cannot land on the button below.
TEST_F(PopupTest, ReleaseCloseLeavesTheWidgetBeneathUntouched)
{
    target_events = 0;
    lv_obj_add_event_cb(target.obj, count_any, LV_EVENT_ALL, NULL);
    closing_layer = ui_make_box(lv_disp_get_layer_top(NULL), 0, 0, 1280, 800);
    lv_obj_add_flag(closing_layer, LV_OBJ_FLAG_CLICKABLE);
    ui_make_label(closing_layer, 10, 10, 0, "x", 3, 0xFFFFFF, 1);
    lv_obj_add_event_cb(closing_layer, close_on_press, LV_EVENT_PRESSED, NULL);

    ui_pointer(600, 400, true);
    tk::advance(60);
    EXPECT_FALSE(lv_obj_has_flag(closing_layer, LV_OBJ_FLAG_CLICKABLE));
    EXPECT_TRUE(lv_obj_has_flag(lv_obj_get_child(closing_layer, 0), LV_OBJ_FLAG_HIDDEN));
    // The finger moves while still down and over the button, which must not take over the press.
    ui_pointer(610, 405, true);
    tk::advance(60);
    ui_pointer(610, 405, false);
    tk::advance(60);
    EXPECT_EQ(target_events, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_disp_get_layer_top(NULL)), 0u);  // deleted after the release
    ui_click(600, 400);
    EXPECT_EQ(clicks, 1);  // and the screen works again
}

}  // namespace
