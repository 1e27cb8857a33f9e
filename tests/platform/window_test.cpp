// The GTK window under a real (virtual) display: the native text box and
// the posted pointer path. Run under xvfb-run.
#include "platform/window.h"

#include "model/hooks.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/pointer.h"

#include "platform/sys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(window_create("KORVE", 1280, 800), 0) << "needs a display";
        window_show();
        ASSERT_EQ(canvas_alloc(&shell_canvas, 1600, 1000), 0);
        window_set_canvas(&shell_canvas);
        pump();
    }
    static void pump()
    {
        for (int i = 0; i < 1000 && window_poll_event() > 0; i++) {
        }
    }
    static std::string text()
    {
        char buf[1100];
        int n = native_edit_get_text(buf, sizeof(buf));
        return n < 0 ? "<none>" : std::string(buf, (size_t)n);
    }
};

int completions;
std::string completed;
bool completed_null;
void on_complete(const char *t)
{
    completions++;
    completed_null = t == nullptr;
    completed = t ? t : "";
}

TEST_F(Window, TextBoxKeepsOneLine)
{
    ASSERT_TRUE(native_edit_show(100, 100, 400, 60, "abc\r\ndef", true, false));
    pump();
    EXPECT_TRUE(native_edit_visible());
    EXPECT_EQ(text(), "abc");
    int s = -1, e = -1;
    ASSERT_TRUE(native_edit_get_selection(&s, &e));
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 3);
    // Typed or pasted text stops at the first line break or NUL.
    native_edit_type("x\ny");
    EXPECT_EQ(text(), "x");
    native_edit_type("z\rq");
    EXPECT_EQ(text(), "xz");
    native_edit_type("\n");
    EXPECT_EQ(text(), "xz");
    // Text that is not UTF-8 is not typed, and leaves a selection alone.
    ASSERT_TRUE(native_edit_show(100, 100, 400, 60, "sel", true, false));
    native_edit_type("\xC3(");
    EXPECT_EQ(text(), "sel");

    ASSERT_TRUE(native_edit_show(100, 100, 400, 60, "caret", false, false));
    ASSERT_TRUE(native_edit_get_selection(&s, &e));
    EXPECT_EQ(s, 5);
    EXPECT_EQ(e, 5);
    native_edit_hide();
    EXPECT_FALSE(native_edit_visible());
}

TEST_F(Window, TextBoxLimitsAndCuts)
{
    std::string many;
    for (int i = 0; i < 300; i++) many += "\xC3\xA7";  // 300 x "ç"
    ASSERT_TRUE(native_edit_show(0, 0, 800, 60, many.c_str(), false, false));
    EXPECT_EQ(text(), std::string(many, 0, 2 * NATIVE_EDIT_MAX_CHARS));
    // Not UTF-8 (a lead byte and a long run of continuation bytes): shown
    // empty, and the cut to 256 characters stays inside its buffer.
    std::string broken = "a\xC3" + std::string(3000, '\x80');
    ASSERT_TRUE(native_edit_show(0, 0, 800, 60, broken.c_str(), false, false));
    EXPECT_EQ(text(), "");
    ASSERT_TRUE(native_edit_show(0, 0, 800, 60, "a\xC3\xA7\xC3\xA3o", false, true));
    char small[4];
    // Password style still reads back in clear; a cut never splits a character.
    EXPECT_EQ(native_edit_get_text(small, sizeof(small)), 3);
    EXPECT_STREQ(small, "a\xC3\xA7");
    EXPECT_EQ(native_edit_get_text(small, 0), -1);
    native_edit_hide();
}

TEST_F(Window, EnterAndEscapeCompleteTheEntry)
{
    hooks.text_entry_complete = on_complete;
    ASSERT_TRUE(native_edit_show(10, 10, 300, 60, "Vocals", true, false));
    completions = 0;
    EXPECT_FALSE(edit_box_key_hook(EDIT_KEY_OTHER));
    EXPECT_TRUE(edit_box_key_hook(EDIT_KEY_ENTER));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completed, "Vocals");
    EXPECT_FALSE(completed_null);
    EXPECT_TRUE(edit_box_key_hook(EDIT_KEY_ESCAPE));
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(completed_null);
    native_edit_hide();
    EXPECT_FALSE(edit_box_key_hook(EDIT_KEY_ENTER));  // a hidden box takes no keys
    EXPECT_EQ(completions, 2);
    hooks_reset();
}

TEST_F(Window, PostedMouseReachesThePointerScaled)
{
    pointer_reset(&shell_pointer);
    int cw = 0, ch = 0;
    window_client_size(&cw, &ch);
    ASSERT_EQ(cw, 1280);
    ASSERT_EQ(ch, 800);
    window_post_mouse(POINTER_DOWN, 640, 400);
    window_post_mouse(POINTER_UP, 644, 404);
    EXPECT_EQ(window_poll_event(), 1);
    EXPECT_TRUE(shell_pointer.pressed);
    EXPECT_EQ(window_poll_event(), 1);
    EXPECT_FALSE(shell_pointer.pressed);
    // Both fell between two reads: replayed as a tap at the press point.
    PointerReport r;
    pointer_read(&shell_pointer, &r);
    EXPECT_TRUE(r.pressed);
    EXPECT_EQ(r.x, 800);
    EXPECT_EQ(r.y, 500);
    pointer_read(&shell_pointer, &r);
    EXPECT_FALSE(r.pressed);
    EXPECT_TRUE(window_is_visible());
}

// Real input from outside (the XTest extension, through the window probe)
// while this thread runs the window's event loop.
struct Outside {
    std::atomic<bool> done{false};
    std::thread t;
    explicit Outside(const std::string &script, const char *title = "KORVE", int settle_ms = 0)
    {
        std::string cmd = std::string(KORVE_PROBE_BIN) + " " + title + " 5000 --frame-wait 0 --settle " +
                          std::to_string(settle_ms) + " --input '" + script + "' >/dev/null 2>&1";
        t = std::thread([this, cmd] {
            int rc = std::system(cmd.c_str());
            (void)rc;
            done = true;
        });
    }
    ~Outside() { t.join(); }
};

TEST_F(Window, RealKeysReachTheBoxAndEnterCompletes)
{
    hooks.text_entry_complete = on_complete;
    completions = 0;
    ASSERT_TRUE(native_edit_show(100, 100, 600, 60, "ab", false, false));
    {
        Outside input("move 300 100;sleep 100;type cd;key Return;sleep 100;type x;key Escape;sleep 100");
        while (!input.done) {
            window_poll_event();
            sys.sleep_ms(1);
        }
    }
    pump();
    // Enter went to the entry's owner, not into the box; Escape cancelled.
    ASSERT_EQ(completions, 2);
    EXPECT_TRUE(completed_null);
    EXPECT_EQ(text(), "abcdx");
    native_edit_hide();
    hooks_reset();
}

TEST_F(Window, TextBoxFollowsTheClientSizeWhileTheCanvasStays)
{
    // The canvas keeps 1600 x 1000 (nothing applies the resize here), as
    // with a fixed canvas: the box must still lie over its canvas rectangle.
    ASSERT_TRUE(native_edit_show(400, 500, 800, 100, "x", false, false));
    int x0, y0, w0, h0;
    ASSERT_TRUE(native_edit_client_rect(&x0, &y0, &w0, &h0));
    window_set_client_size(640, 400);
    int cw = 0, ch = 0;
    for (int i = 0; i < 2000 && !(cw == 640 && ch == 400); i++) {
        window_poll_event();
        sys.sleep_ms(1);
        window_client_size(&cw, &ch);
    }
    ASSERT_EQ(cw, 640);
    ASSERT_EQ(ch, 400);
    int x1, y1, w1, h1;
    ASSERT_TRUE(native_edit_client_rect(&x1, &y1, &w1, &h1));
    EXPECT_NEAR(x1, x0 / 2, 2);
    EXPECT_NEAR(y1, y0 / 2, 2);
    EXPECT_NEAR(w1, w0 / 2, 2);
    native_edit_hide();
    window_set_client_size(1280, 800);
    for (int i = 0; i < 2000 && !(cw == 1280 && ch == 800); i++) {
        window_poll_event();
        sys.sleep_ms(1);
        window_client_size(&cw, &ch);
    }
    window_resize_clear();
}

TEST_F(Window, FocusLostMidPressReleasesIt)
{
    pointer_reset(&shell_pointer);
    uint32_t t0 = tick_ms(), pressed_at = 0, released_at = 0;
    int release_x = -1, release_y = -1;
    {
        // Press, lose the focus 300 ms later, release the button 600 ms after that.
        Outside input("move 640 400;sleep 100;down;sleep 300;unfocus;sleep 600;up;sleep 100");
        while (!input.done) {
            window_poll_event();
            if (!pressed_at && shell_pointer.pressed) pressed_at = tick_ms() - t0;
            if (pressed_at && !released_at && !shell_pointer.pressed) {
                released_at = tick_ms() - t0;
                release_x = shell_pointer.x;
                release_y = shell_pointer.y;
            }
            sys.sleep_ms(1);
        }
    }
    ASSERT_GT(pressed_at, 0u);
    ASSERT_GT(released_at, 0u);
    // Released by the focus loss, well before the button came up.
    EXPECT_LT(released_at - pressed_at, 700u);
    EXPECT_EQ(release_x, 800);
    EXPECT_EQ(release_y, 500);
}

struct ReadResult {
    int calls = 0;
    std::string data;
};

void on_read(const uint8_t *data, size_t size, void *ctx)
{
    ReadResult *r = (ReadResult *)ctx;
    r->calls++;
    if (data) r->data.assign((const char *)data, size);
}

// The real dialog: cancelled with Escape, then a file chosen by typing its
// path. file_open_read runs the dialog to its end inside this call.
TEST_F(Window, OpenDialogCancelAndChoose)
{
    ReadResult cancelled;
    {
        Outside input("focus;move 100 100;key Escape;sleep 100", "Open", 500);
        EXPECT_EQ(file_open_read(".scn", on_read, &cancelled), 0);
    }
    EXPECT_EQ(cancelled.calls, 1);
    EXPECT_TRUE(cancelled.data.empty());
    // Let the closed dialog go before the next one opens.
    for (uint32_t t = tick_ms(); tick_ms() - t < 300;) {
        window_poll_event();
        sys.sleep_ms(1);
    }

    std::string path = "/tmp/korvedlg" + std::to_string(tick_ms() % 100000) + ".scn";
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("scene", f);
    fclose(f);
    ReadResult chosen;
    {
        // "/" opens the chooser's location field; the rest of the path goes
        // into it once it is there.
        Outside input("focus;move 100 100;type /;sleep 400;type " + path.substr(1) + ";sleep 400;key Return;sleep 100",
                      "Open", 500);
        EXPECT_EQ(file_open_read(".scn", on_read, &chosen), 0);
    }
    EXPECT_EQ(chosen.calls, 1);
    EXPECT_EQ(chosen.data, "scene");
    remove(path.c_str());
}

}  // namespace

namespace {

// The main loop's wait: data on the given descriptor or scripted input ends
// it at once; with nothing to read it ends after its time and says so.
TEST_F(Window, WaitEndsOnDataOrPostedInputAndReportsAnEmptySocket)
{
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    pump();
    uint32_t t0 = tick_ms();
    EXPECT_FALSE(window_wait(30, p[0])) << "nothing to read";
    EXPECT_LT(tick_ms() - t0, 500u);

    ASSERT_EQ(write(p[1], "x", 1), 1);
    t0 = tick_ms();
    EXPECT_TRUE(window_wait(5000, p[0]));
    EXPECT_LT(tick_ms() - t0, 2000u) << "the datagram ends the wait";

    window_post_mouse(POINTER_DOWN, 10, 10);
    window_post_mouse(POINTER_UP, 10, 10);
    t0 = tick_ms();
    window_wait(5000, -1);
    EXPECT_LT(tick_ms() - t0, 2000u) << "posted input ends the wait";
    EXPECT_EQ(window_poll_event(), 1) << "and is taken by the next poll";
    pump();
    close(p[0]);
    close(p[1]);
}

}  // namespace
