/*
 * Plays a script of gestures and keystrokes against the running program, and can write one timed
 * picture of the canvas. automation_install reads the settings and hooks automation_step into the
 * shell's loop; on passes where the link is ready that calls script_step, which reads, parses and
 * runs at most one line. Slow gestures are only armed by script_run and played over later passes,
 * with script_runner keeping the position and the pending wait. Window, pointer, text box and
 * capture calls go through automation_host, so replacing its entries redirects them.
 */
#include "app/automation.h"

#include "app/capture.h"
#include "app/shell.h"
#include "link/link.h"
#include "link/session.h"
#include "link/upkeep.h"
#include "platform/canvas.h"
#include "platform/log.h"
#include "platform/pointer.h"
#include "platform/window.h"
#include "toolkit/lvgl.h"

#include <climits>
#include <cstdlib>
#include <cstring>

// ---- the program's own services ---------------------------------------------

namespace {

void canvas_size(int *w, int *h)
{
    *w = shell_canvas.w;
    *h = shell_canvas.h;
}

void pointer_event(int event, int x, int y) { pointer_update_canvas(&shell_pointer, event, x, y); }
bool edit_visible() { return native_edit_exists() && native_edit_visible(); }
bool edit_key(int key) { return edit_box_key_hook(key); }
void refresh_now() { lv_refr_now(nullptr); }
int link_state_now() { return (int)link_state(); }

// Filled by position, so the order must be that of AutomationHost's fields. Neighbours such as
// window_client_size and canvas_size share a signature, and swapping them would still compile.
const AutomationHost HOST_DEFAULT = {
    window_post_mouse,
    window_client_size,
    canvas_size,
    window_set_client_size,
    pointer_event,
    edit_visible,
    native_edit_is_password,
    native_edit_get_text,
    native_edit_get_selection,
    native_edit_type,
    edit_key,
    refresh_now,
    capture_write_bmp,
    link_state_now,
    link_datagram_count,
    readout_complete,
};

}  // namespace

AutomationHost automation_host = HOST_DEFAULT;
ScriptRunner script_runner = {nullptr, false, 0, 0, 0, 0, 0, 0, 0, 0, false, false};
TimedCapture timed_capture = {nullptr, 0, 0};

void automation_host_reset()
{
    automation_host = HOST_DEFAULT;
}

// ---- reading ------------------------------------------------------------------

bool script_open(const char *path)
{
    // Closed before the reset, which would otherwise drop the only pointer to an open file.
    script_close();
    script_runner = ScriptRunner{};
    // File stays null and ended stays false here, which script_step takes as "no script" rather
    // than a finished one, so the program keeps running.
    if (!path || !path[0]) return false;
    script_runner.file = std::fopen(path, "rb");
    return script_runner.file != nullptr;
}

void script_close()
{
    if (script_runner.file) std::fclose(script_runner.file);
    script_runner.file = nullptr;
}

// ---- running ------------------------------------------------------------------

namespace {

// The next step comes ms after now.
void wait_for(uint32_t now, uint32_t ms)
{
    script_runner.wait_from = now;
    script_runner.wait_ms = ms;
}

// Canvas point to client point, read when the command runs.
void to_client(int x, int y, int *cx, int *cy)
{
    // On an 800-wide canvas in a 1200-wide client, x 400 becomes 600. The product is taken in long
    // long so large script values do not overflow, and a canvas side of 0 passes the coordinate
    // through instead of dividing by it.
    int cw = 0, ch = 0, w = 0, h = 0;
    automation_host.client_size(&cw, &ch);
    automation_host.canvas_size(&w, &h);
    *cx = w > 0 ? (int)((long long)x * cw / w) : x;
    *cy = h > 0 ? (int)((long long)y * ch / h) : y;
}

void post(int event, int x, int y)
{
    int cx = 0, cy = 0;
    to_client(x, y, &cx, &cy);
    automation_host.post_mouse(event, cx, cy);
}

// The v-th of n steps from start to end (integer division, as the gestures
// are timed in whole pixels).
int along(int a, int b, int v, int n) { return a + (b - a) * v / n; }

// The password box is logged as one '*' per character.
void log_field()
{
    if (!automation_host.edit_visible()) return;
    char text[NATIVE_EDIT_MAX_CHARS * 4 + 1];
    if (automation_host.edit_get_text(text, (int)sizeof(text)) < 0) return;
    if (automation_host.edit_password()) {
        // Masks in place: n never runs ahead of p, so no byte is overwritten before it is read.
        // UTF-8 continuation bytes (10xxxxxx) add nothing, so a two-byte letter gives one '*'.
        size_t n = 0;
        for (const char *p = text; *p; p++)
            if (((unsigned char)*p & 0xC0) != 0x80) text[n++] = '*';
        text[n] = '\0';
    }
    int start = 0, end = 0;
    automation_host.edit_get_selection(&start, &end);
    log_line("roteiro: campo '%s' selecao %lu..%lu", text, (unsigned long)start, (unsigned long)end);
}

// Only records the gesture; gesture_step sends its first event on a later script_step. A tap has
// no second point, so its end is its start.
void start_gesture(char kind, const int *v)
{
    ScriptRunner &s = script_runner;
    s.gesture = kind;
    s.step = 0;
    s.x1 = v[0];
    s.y1 = v[1];
    s.x2 = kind == 't' ? v[0] : v[2];
    s.y2 = kind == 't' ? v[1] : v[3];
}

// Sends one event per call and sets the wait before the next; script_step calls it once the
// previous wait is over. Clearing s.gesture at the release lets the next script line be read.
void gesture_step(uint32_t now)
{
    ScriptRunner &s = script_runner;
    if (s.gesture == 't') {
        if (s.step == 0) {
            automation_host.pointer_event(POINTER_DOWN, s.x1, s.y1);
            wait_for(now, 80);
        } else {
            automation_host.pointer_event(POINTER_UP, s.x1, s.y1);
            wait_for(now, 20);
            s.gesture = 0;
        }
        s.step++;
        return;
    }
    // 'a' through the pointer state, 'r' posted: the same timing.
    int v = s.step;
    // Step 0 presses, steps 1 to 20 move and step 21 releases. From x 100 to 130 the moves fall on
    // 101, 103, 104 and so on, and step 20 gives exactly 130.
    if (v <= 20) {
        int x = along(s.x1, s.x2, v, 20), y = along(s.y1, s.y2, v, 20);
        int event = v == 0 ? POINTER_DOWN : POINTER_MOVE;
        if (s.gesture == 'a')
            automation_host.pointer_event(event, x, y);
        else
            post(event, x, y);
        wait_for(now, v == 0 || v == 20 ? 300 : 40);
    } else {
        if (s.gesture == 'a')
            automation_host.pointer_event(POINTER_UP, s.x2, s.y2);
        else
            post(POINTER_UP, s.x2, s.y2);
        wait_for(now, 20);
        s.gesture = 0;
    }
    s.step++;
}

}  // namespace

void script_run(const ScriptCommand *cmd, uint32_t now)
{
    ScriptRunner &s = script_runner;
    // A command run now could overwrite the gesture's points or its wait, leaving a press without
    // its proper release.
    if (s.gesture) return;
    const int *v = cmd->v;
    switch (cmd->op) {
    case SCRIPT_NONE:
        break;
    case SCRIPT_WAIT:
        // A negative time becomes 0; cast directly, -1 would be a wait of more than 49 days.
        wait_for(now, (uint32_t)(v[0] > 0 ? v[0] : 0));
        break;
    case SCRIPT_RESIZE:
        automation_host.set_client_size(v[0], v[1]);
        break;
    case SCRIPT_TAP:
        start_gesture('t', v);
        break;
    case SCRIPT_DRAG:
        start_gesture('a', v);
        break;
    case SCRIPT_SLOW_DRAG:
        start_gesture('r', v);
        break;
    case SCRIPT_FLICK:
        post(POINTER_DOWN, v[0], v[1]);
        for (int i = 1; i <= 5; i++) post(POINTER_MOVE, along(v[0], v[2], i, 5), along(v[1], v[3], i, 5));
        post(POINTER_UP, v[2], v[3]);
        wait_for(now, 20);
        break;
    case SCRIPT_CLICK:
        post(POINTER_MOVE, v[0], v[1]);
        post(POINTER_DOWN, v[0], v[1]);
        post(POINTER_UP, v[0], v[1]);
        wait_for(now, 20);
        break;
    case SCRIPT_CAPTURE:
        // Changes from earlier steps may still be pending in the toolkit, and the capture sees
        // only what has been drawn. A failed capture is logged and the script goes on.
        automation_host.refresh_now();
        if (automation_host.capture(cmd->text) == 0)
            log_line("roteiro: captura %s", cmd->text);
        else
            log_line("roteiro: captura nao gravada %s", cmd->text);
        break;
    case SCRIPT_SHOW_FIELD:
        log_field();
        break;
    case SCRIPT_TYPE:
        if (automation_host.edit_visible()) automation_host.edit_type(cmd->text);
        break;
    case SCRIPT_ENTER:
        if (automation_host.edit_visible()) automation_host.edit_key(EDIT_KEY_ENTER);
        break;
    case SCRIPT_ESCAPE:
        if (automation_host.edit_visible()) automation_host.edit_key(EDIT_KEY_ESCAPE);
        break;
    case SCRIPT_WAIT_EDIT:
        wait_for(now, (uint32_t)(v[0] > 0 ? v[0] : 0));
        s.edit_wait = true;
        break;
    }
}

bool script_step(uint32_t now)
{
    ScriptRunner &s = script_runner;
    if (s.ended) return false;
    if (!s.file) return true;
    if (!s.started) {
        // Test scripts time the console's side from this line.
        s.started = true;
        log_line("roteiro: inicio");
    }
    if (s.edit_wait) {
        // A dialog opens some frames after the press that asks for it: the
        // script goes on as soon as its box shows, not after a guessed time.
        bool shown = automation_host.edit_visible();
        // Unsigned subtraction survives the tick's wrap: wait_from 0xFFFFFFF0 and now 0x10 give 32
        // ms.
        if (!shown && (uint32_t)(now - s.wait_from) < s.wait_ms) return true;
        if (!shown) log_line("roteiro: campo nao apareceu em %lu ms", (unsigned long)s.wait_ms);
        s.edit_wait = false;
        // Drops what is left of the span, so the wait check below lets the next line run in this
        // same pass.
        s.wait_ms = 0;
    }
    if ((uint32_t)(now - s.wait_from) < s.wait_ms) return true;
    // Checked before reading, so a gesture plays out to its release before another line, or the
    // end of the file, is reached.
    if (s.gesture) {
        gesture_step(now);
        return true;
    }
    char line[SCRIPT_LINE_MAX + 1];
    if (!script_read_line(s.file, line)) {
        script_close();
        s.ended = true;
        log_line("roteiro: fim");
        log_line("roteiro concluido; datagramas da mesa: %d", (int)automation_host.datagram_count());
        return false;
    }
    ScriptCommand cmd;
    script_parse(line, &cmd);
    script_run(&cmd, now);
    return true;
}

// ---- the loop's step ----------------------------------------------------------

uint32_t capture_delay_ms(const char *text)
{
    if (!text || !text[0]) return CAPTURE_DEFAULT_S * 1000;
    char *end = nullptr;
    long s = std::strtol(text, &end, 10);
    // strtol stops at the first character it cannot use, so "5s" leaves end on the 's' and gives
    // the default.
    if (*end != '\0' || s < 0) return CAPTURE_DEFAULT_S * 1000;
    // Kept below half the tick's range so the wrap-safe comparison holds.
    if (s > INT_MAX / 1000) s = INT_MAX / 1000;
    // At the limit, 2147483 s gives 2147483000, below 2^31, so the int32_t cast in automation_step
    // stays positive.
    return (uint32_t)s * 1000;
}

void automation_install(uint32_t start_ms)
{
    script_open(getenv("ZV_R"));
    const char *c = getenv("ZV_C");
    timed_capture = TimedCapture{c && c[0] ? c : nullptr, capture_delay_ms(getenv("ZV_CS")), start_ms};
    shell_steps.automation_step = automation_step;
}

bool automation_step(uint32_t now)
{
    // Against a console the script waits for its values too: the screen is
    // built again when they are all in, which would undo the script's first
    // taps on a slow host.
    int state = automation_host.link_state();
    bool ready = state == LINK_DEMO || (state == LINK_CONNECTED && automation_host.values_read());
    // While the link is not ready the script stands still, but the timed capture below still runs.
    // A script that ends here stops the loop before that capture is considered.
    if (ready && !script_step(now)) return false;
    const TimedCapture &t = timed_capture;
    // The signed difference is negative when now is slightly before start_ms; unsigned, it would
    // look like a huge delay and fire at once.
    if (t.path && (int32_t)(now - t.start_ms) > (int32_t)t.delay_ms) {
        int count = (int)automation_host.datagram_count();
        if (automation_host.capture(t.path) == 0)
            log_line("captura gravada; datagramas da mesa: %d", count);
        else
            log_line("captura nao gravada (%s); datagramas da mesa: %d", t.path, count);
        return false;
    }
    return true;
}
