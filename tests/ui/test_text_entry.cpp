// Text entry over a fake native box: lifecycle, close hooks, select mode and
// the length cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/hooks.h"
#include "ui/ui_text_entry.h"
#include "ui/ui_widgets.h"
#include "tests/toolkit/tk_test_display.h"

namespace {

// Press and release at (x, y), with time for the input reads between.
void ui_click(lv_coord_t x, lv_coord_t y)
{
    tk::press(x, y);
    tk::advance(60);
    tk::release();
    tk::advance(60);
}

// Stands in for the platform's edit box: the fake functions below write what they were told here,
// and tests write to text to imitate typing. The -1 in select_all and password means that no show
// has happened yet.
struct FakeBox {
    // When false, fake_show refuses, which sends the entry to the toolkit's own text area and
    // keyboard.
    bool can_show = true;
    bool shown = false;
    int shows = 0;
    lv_area_t rect{};
    std::string text;
    int select_all = -1;
    int password = -1;
    // When false, fake_get_text reports failure and leaves the caller's buffer untouched.
    bool readable = true;
};
FakeBox box;

// Returns 0 for a refused show before recording anything, so a refusal leaves the earlier state of
// box as it was.
int fake_show(lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, const char *text, int select_all, int password)
{
    if (!box.can_show) return 0;
    box.shown = true;
    box.shows++;
    // LVGL areas include their last pixel, hence the - 1: y 20 with height 44 ends at 63.
    lv_area_set(&box.rect, x, y, (lv_coord_t)(x + w - 1), (lv_coord_t)(y + h - 1));
    box.text = text;
    box.select_all = select_all;
    box.password = password;
    return 1;
}
void fake_hide(void) { box.shown = false; }
int fake_get_text(char *buf, size_t size)
{
    if (!box.readable) return 0;
    snprintf(buf, size, "%s", box.text.c_str());
    return 1;
}

// What the completion callback received. Text alone cannot tell a cancelled entry from an empty
// one, so got_text records whether the pointer was non-null.
struct Done {
    int calls = 0;
    bool got_text = false;
    std::string text;
    void *ctx = nullptr;
};
Done done;
// A null text means the entry was cancelled; it is stored as "" because std::string cannot be
// built from null.
void done_cb(const char *text, void *ctx)
{
    done.calls++;
    done.got_text = text != nullptr;
    done.text = text ? text : "";
    done.ctx = ctx;
}
int hook_runs;
void close_hook(void) { hook_runs++; }

// Counts clicks that reach the full-screen button under the entry, which is how the tests tell
// whether a press was swallowed or let through.
int beneath_clicks;
void beneath_cb(lv_event_t *) { beneath_clicks++; }

// Each test starts with no entry open, a fresh fake box and zeroed counters, on a 1280 x 800
// display that is covered by one button.
class TextEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tk::start(1280, 800);
        // The abort comes before the counters are cleared, since aborting an entry can run a close
        // hook and that must not be counted in the new test.
        text_entry_abort();
        box = FakeBox{};
        native_edit_ops = {fake_show, fake_hide, fake_get_text};
        done = Done{};
        hook_runs = 0;
        beneath_clicks = 0;
        // The button fills the display, so a press at any point that gets past the entry adds to
        // beneath_clicks.
        UiButton b = ui_make_button(lv_scr_act(), 0, 0, 1280, 800, "", 3);
        lv_obj_add_event_cb(b.obj, beneath_cb, LV_EVENT_CLICKED, NULL);
    }
    void TearDown() override
    {
        // The entry is closed while the display still exists, and some time is run so that pending
        // work on its objects is done before the toolkit stops.
        text_entry_abort();
        tk::advance(100);
        hooks_reset();
        tk::stop();
    }
    // The entry covers x 100..399 and y 200..249, so (20, 20) is outside it. The fixture itself is
    // the context pointer, which the callback must hand back.
    void open(const char *text = "Kick", int32_t max = 12)
    {
        text_entry_open(100, 200, 300, 50, text, max, false, done_cb, (void *)this);
    }
};

TEST_F(TextEntryTest, LifecycleTable)
{
    enum Action { ENTER, ESCAPE, COMMIT, OUTSIDE_PRESS, ABORT, SECOND_OPEN };
    // Each row ends an open entry in one way. Completing calls the callback and leaves the close
    // hook alone; abort and replacement by another open do the reverse. Escape completes too, but
    // with a null text.
    const struct {
        const char *what;
        Action action;
        int calls;
        bool got_text;
        const char *text;
        int hook_runs;
    } cases[] = {
        {"Enter", ENTER, 1, true, "Snare", 0},
        {"Escape", ESCAPE, 1, false, "", 0},
        {"commit", COMMIT, 1, true, "Kick 2", 0},
        {"press outside", OUTSIDE_PRESS, 1, true, "Kick 2", 0},
        {"abort", ABORT, 0, false, "", 1},
        {"second open", SECOND_OPEN, 0, false, "", 1},
    };
    for (const auto &c : cases) {
        done = Done{};
        hook_runs = 0;
        // The hook has to be set before open, which takes it over. The outside-press row goes
        // without it because an inline entry has no click-catcher to notice that press.
        if (c.action != OUTSIDE_PRESS) text_entry_set_close_hook(close_hook);  // (the hook makes the entry inline)
        open();
        ASSERT_TRUE(text_entry_is_open()) << c.what;
        EXPECT_TRUE(hooks.text_entry_is_open());
        EXPECT_TRUE(box.shown);
        box.text = "Kick 2";  // the user typed
        switch (c.action) {
        // Enter brings its own text, so "Snare" is expected although the box holds "Kick 2".
        // Commit and the outside press read the box instead.
        case ENTER: hooks.text_entry_complete("Snare"); break;
        case ESCAPE: hooks.text_entry_complete(nullptr); break;
        case COMMIT: text_entry_commit(); break;
        case OUTSIDE_PRESS: ui_click(20, 20); break;
        case ABORT: text_entry_abort(); break;
        case SECOND_OPEN: text_entry_open(0, 0, 100, 40, "x", 8, false, done_cb, nullptr); break;
        }
        EXPECT_EQ(done.calls, c.calls) << c.what;
        EXPECT_EQ(done.got_text, c.got_text) << c.what;
        EXPECT_EQ(done.text, c.text) << c.what;
        // Without a callback the stored context is still null, so it is compared only in the rows
        // that expect a call.
        if (c.calls) {
            EXPECT_EQ(done.ctx, (void *)this);
        }
        EXPECT_EQ(hook_runs, c.hook_runs) << c.what;
        // The second open leaves its own entry on screen, so it is closed here. The hook count was
        // checked above, before this abort.
        if (c.action == SECOND_OPEN) {
            text_entry_abort();
        } else {
            EXPECT_FALSE(text_entry_is_open()) << c.what;
            EXPECT_FALSE(box.shown) << c.what;
        }
        tk::advance(100);
    }
}

TEST_F(TextEntryTest, PressOutsideCompletesWithoutClickingBeneath)
{
    open();  // no close hook: the click-catcher is there
    box.text = "Tom";
    ui_click(20, 20);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.text, "Tom");
    // The press that closes the entry is used up by the catcher.
    EXPECT_EQ(beneath_clicks, 0);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_disp_get_layer_top(NULL)), 0u);
    // The same press again now reaches the button, which shows that the catcher went away with the
    // entry.
    ui_click(20, 20);
    EXPECT_EQ(beneath_clicks, 1);
}

TEST_F(TextEntryTest, InlineEntryLeavesTheScreenUsable)
{
    text_entry_set_close_hook(close_hook);
    open();
    // An inline entry puts nothing on the top layer, so the press below goes straight to the
    // button and the entry stays open.
    EXPECT_EQ(lv_obj_get_child_cnt(lv_disp_get_layer_top(NULL)), 0u);
    ui_click(20, 20);
    EXPECT_EQ(beneath_clicks, 1);
    EXPECT_TRUE(text_entry_is_open());
}

TEST_F(TextEntryTest, PendingHookIsClearedWhenItBecomesActive)
{
    // Setting a hook leaves it pending; the next open makes it the active one and must clear the
    // pending slot, or the second open below would pick it up again.
    text_entry_set_close_hook(close_hook);
    open();
    hooks.text_entry_complete("a");  // ends the first entry: its hook does not run
    EXPECT_EQ(hook_runs, 0);
    open();                           // an unrelated open inherits no hook
    text_entry_abort();
    EXPECT_EQ(hook_runs, 0);
    // The single call comes from the completion of the first entry; the abort of the second adds
    // none.
    EXPECT_EQ(done.calls, 1);
}

TEST_F(TextEntryTest, SelectModeIsForTheNextOpenOnly)
{
    open();
    EXPECT_EQ(box.select_all, 1);  // at rest the native box selects all
    // The mode is used up by one open: the next box gets 0 and the one after it is back to 1.
    text_entry_set_select_mode(0);
    // Opening while an entry is still up replaces it, so no close is needed between these steps.
    open();
    EXPECT_EQ(box.select_all, 0);
    open();
    EXPECT_EQ(box.select_all, 1);
    text_entry_open(0, 0, 10, 10, "pw", 8, true, done_cb, nullptr);
    EXPECT_EQ(box.password, 1);
    EXPECT_EQ(done.calls, 0);  // the replaced entries were not called back
}

TEST_F(TextEntryTest, MoveKeepsTheText)
{
    text_entry_open(0, 0, 100, 40, "abc", 8, true, done_cb, nullptr);
    // The typed text differs from the initial "abc", so the check below shows that the move
    // carries over what the box holds now.
    box.text = "abcd";
    text_entry_move(10, 20, 200, 44);
    EXPECT_EQ(box.rect.x1, 10);
    EXPECT_EQ(box.rect.y2, 63);
    EXPECT_EQ(box.text, "abcd");
    // Moving shows the box again without selecting its text; with a selection, the next key would
    // replace all that was typed. The password flag must be kept as well.
    EXPECT_EQ(box.select_all, 0);
    EXPECT_EQ(box.password, 1);
    EXPECT_TRUE(text_entry_is_open());
}

TEST_F(TextEntryTest, OpenOverUsesTheObjectsArea)
{
    lv_obj_t *parent = ui_make_box(lv_scr_act(), 50, 60, 500, 500);
    lv_obj_t *field = ui_make_box(parent, 10, 20, 240, 48);
    // The field's position is relative to its parent while the box needs screen coordinates: 50 +
    // 10 = 60 and 60 + 20 = 80.
    text_entry_open_over(field, "x", 8, false, done_cb, nullptr);
    EXPECT_EQ(box.rect.x1, 60);
    EXPECT_EQ(box.rect.y1, 80);
    EXPECT_EQ(box.rect.x2 - box.rect.x1 + 1, 240);
    EXPECT_EQ(box.rect.y2 - box.rect.y1 + 1, 48);
}

TEST_F(TextEntryTest, UnreadableBoxGivesEmptyText)
{
    open();
    // A commit that cannot read the box still completes, with an empty string and not with null,
    // so the callback does not take it for a cancel.
    box.readable = false;
    text_entry_commit();
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.got_text);
    EXPECT_EQ(done.text, "");
}

TEST_F(TextEntryTest, LengthCut)
{
    std::string a200(200, 'a');
    std::string two(100, '\0');  // "é" x 100, 200 bytes
    two.clear();
    for (int i = 0; i < 100; i++) two += "é";
    // Limits count bytes. Limits of 1 to 127 apply as given, and the 0, -1, 128 and 200 rows all
    // end at 127. The cut then backs up to a whole character: 63 "é" make 126 bytes, and the 64th
    // would need 128.
    const struct {
        int32_t max;
        std::string in;
        std::string out;
    } cases[] = {
        {5, "abcdefg", "abcde"},
        {5, "abc", "abc"},
        {5, "abcdé", "abcd"},   // 6 bytes: é would be split
        {6, "abcdé", "abcdé"},
        {4, "ãé", "ãé"},
        {3, "ãé", "ã"},
        {0, a200, a200.substr(0, 127)},
        {127, a200, a200.substr(0, 127)},
        {128, a200, a200.substr(0, 127)},
        {200, a200, a200.substr(0, 127)},
        {-1, a200, a200.substr(0, 127)},
        {0, two, two.substr(0, 126)},   // 127 would split a character
        {1, "é", ""},
    };
    for (const auto &c : cases) {
        done = Done{};
        open("", c.max);
        hooks.text_entry_complete(c.in.c_str());
        EXPECT_EQ(done.text, c.out) << "max " << c.max << " in " << c.in.size();
        // Even a cut that leaves nothing, as with "é" at limit 1, counts as a completed entry.
        EXPECT_TRUE(done.got_text);
    }
    done = Done{};
    // The entry must turn a null initial text into "", because fake_show assigns the pointer to a
    // std::string.
    text_entry_open(0, 0, 10, 10, nullptr, 8, false, done_cb, nullptr);  // no initial text
    EXPECT_EQ(box.text, "");
}

// ---- the fallback: no native box, the toolkit's text area and keyboard ----

class FallbackTest : public TextEntryTest {
protected:
    // The base set-up replaces box with a fresh one whose can_show is true, so the refusal has to
    // be set after it.
    void SetUp() override
    {
        TextEntryTest::SetUp();
        box.can_show = false;
    }
    // The overlay is reached through the text area, so there must be an open fallback entry when
    // this is called.
    lv_obj_t *overlay() { return lv_obj_get_parent(text_entry_get_textarea()); }
    // Relies on the order of the overlay's children: the keyboard is the second one, index 1.
    lv_obj_t *keyboard() { return lv_obj_get_child(overlay(), 1); }
};

TEST_F(FallbackTest, GeometryAndLook)
{
    // The keyboard's top is at 480. A field ending at 480 stays, while 460 + 50 = 510 is moved to
    // 480 - 50 - 8 = 422. For a height of 500 the same sum is -28, which is held at 0.
    const struct {
        lv_coord_t y, h;
        lv_coord_t want_y;
    } cases[] = {
        {100, 50, 100},   // above the keyboard: stays
        {430, 50, 430},   // bottom at 480, the keyboard's top
        {460, 50, 422},   // would fall under it: 8 px above the keyboard
        {700, 500, 0},    // cannot fit: not above the top
    };
    for (const auto &c : cases) {
        text_entry_open(100, c.y, 300, c.h, "Kick", 12, false, done_cb, nullptr);
        lv_obj_t *ta = text_entry_get_textarea();
        ASSERT_NE(ta, nullptr);
        // LVGL works out positions lazily, so the layout is brought up to date before coordinates
        // are read.
        lv_obj_update_layout(ta);
        EXPECT_EQ(lv_obj_get_y(ta), c.want_y) << c.y;
        EXPECT_EQ(lv_obj_get_x(ta), 100);
        EXPECT_EQ(lv_obj_get_width(ta), 300);
        text_entry_abort();
        tk::advance(50);
    }
    text_entry_open(100, 100, 300, 50, "Kick", 12, true, done_cb, nullptr);
    lv_obj_t *ta = text_entry_get_textarea();
    EXPECT_STREQ(lv_textarea_get_text(ta), "Kick");
    EXPECT_TRUE(lv_textarea_get_password_mode(ta));
    EXPECT_TRUE(lv_textarea_get_one_line(ta));
    EXPECT_EQ(lv_textarea_get_max_length(ta), 12u);
    // A height of 50 gives 25 - 15 = 10.
    EXPECT_EQ(lv_obj_get_style_pad_top(ta, 0), 10);  // h / 2 - 15
    EXPECT_EQ(lv_obj_get_style_bg_color(ta, 0).full, 0x31C8);
    EXPECT_EQ(lv_obj_get_style_border_color(ta, 0).full, 0x059C);
    lv_obj_t *kb = keyboard();
    lv_obj_update_layout(kb);
    // 480 + 320 reaches the bottom edge of the 800 px display.
    EXPECT_EQ(lv_obj_get_y(kb), 480);
    EXPECT_EQ(lv_obj_get_height(kb), 320);
    EXPECT_EQ(lv_obj_get_width(kb), 1280);
    EXPECT_EQ(lv_keyboard_get_textarea(kb), ta);
    // The clickable, half-opaque overlay both dims the screen and catches presses beside the
    // entry.
    EXPECT_TRUE(lv_obj_has_flag(overlay(), LV_OBJ_FLAG_CLICKABLE));
    EXPECT_EQ(lv_obj_get_style_bg_opa(overlay(), 0), 170);
}

TEST_F(FallbackTest, KeyboardReadyAndCancel)
{
    open();
    lv_textarea_add_text(text_entry_get_textarea(), "x");
    // The event is sent straight to the keyboard, which stands for its OK key; CANCEL below must
    // take the path of Escape and give a null text.
    lv_event_send(keyboard(), LV_EVENT_READY, NULL);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.text, "Kickx");  // at rest the fallback appends
    // Time is run before the top layer is counted, so objects deleted with a delay are gone too.
    tk::advance(50);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_disp_get_layer_top(NULL)), 0u);

    done = Done{};
    open();
    lv_event_send(keyboard(), LV_EVENT_CANCEL, NULL);
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(done.got_text);
    EXPECT_FALSE(text_entry_is_open());
}

TEST_F(FallbackTest, PreselectedTextIsReplacedByTheFirstKey)
{
    // Mode -1 means that no select mode is set before the open, which tests the fallback's resting
    // behaviour. It differs from the native box, which selects all at rest.
    const struct {
        int mode;
        const char *type;
        const char *want;
    } cases[] = {
        {1, "x", "x"},        // the whole text was selected
        {1, "xy", "xy"},
        {0, "x", "Kickx"},    // caret at the end
        {-1, "x", "Kickx"},   // at rest the fallback selects nothing
    };
    for (const auto &c : cases) {
        done = Done{};
        if (c.mode >= 0) text_entry_set_select_mode(c.mode);
        open();
        lv_obj_t *ta = text_entry_get_textarea();
        if (c.mode == 1) {
            EXPECT_TRUE(lv_textarea_text_is_selected(ta));
        }
        // Keys go in one at a time because only the first may replace the selection: with "xy" the
        // y must be added to the x, not replace it.
        for (const char *p = c.type; *p; p++) lv_textarea_add_char(ta, (uint32_t)*p);
        EXPECT_STREQ(lv_textarea_get_text(ta), c.want) << c.mode << " " << c.type;
        EXPECT_FALSE(lv_textarea_text_is_selected(ta));
        text_entry_commit();
        EXPECT_EQ(done.text, c.want);
        tk::advance(50);
    }
    // a backspace over the selection empties the text
    text_entry_set_select_mode(1);
    // A delete with the whole text selected must remove the selection, not just the last
    // character.
    open();
    lv_textarea_del_char(text_entry_get_textarea());
    EXPECT_STREQ(lv_textarea_get_text(text_entry_get_textarea()), "");
}

TEST_F(FallbackTest, PressOnTheDimAreaCompletesPressOnTheEntryDoesNot)
{
    open();
    lv_textarea_add_text(text_entry_get_textarea(), "!");
    // Presses on the text area and on the keyboard belong to the entry, so they must not be taken
    // for a press outside it.
    ui_click(250, 225);  // on the text area (100..399, 200..249)
    EXPECT_EQ(done.calls, 0);
    EXPECT_TRUE(text_entry_is_open());
    ui_click(640, 600);  // on the keyboard
    EXPECT_EQ(done.calls, 0);
    ui_click(640, 100);  // the dim area
    EXPECT_EQ(done.calls, 1);
    // The press on the keyboard may have typed a key, so only the first five characters are
    // compared.
    EXPECT_EQ(done.text.substr(0, 5), "Kick!");
    EXPECT_EQ(beneath_clicks, 0);  // the closing press never reached the screen
    tk::advance(50);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_disp_get_layer_top(NULL)), 0u);
}

TEST_F(FallbackTest, InlineOverlayLetsPressesThrough)
{
    text_entry_set_close_hook(close_hook);
    open();
    // With a close hook the overlay is neither clickable nor visible, so presses pass through it
    // to the screen and do not complete the entry.
    EXPECT_FALSE(lv_obj_has_flag(overlay(), LV_OBJ_FLAG_CLICKABLE));
    EXPECT_EQ(lv_obj_get_style_bg_opa(overlay(), 0), LV_OPA_TRANSP);
    ui_click(640, 100);
    EXPECT_EQ(beneath_clicks, 1);
    EXPECT_TRUE(text_entry_is_open());
    // The close hook runs on abort here just as it does with the native box.
    text_entry_abort();
    EXPECT_EQ(hook_runs, 1);
}

}  // namespace
