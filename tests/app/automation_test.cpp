/*
 * Drives the script runner, the timed capture and the log through fakes, with no real window.
 * automation_host is filled with plain functions that work on a Fake behind a global pointer, and
 * the Automation fixture sets both up afresh for each test, with a temporary directory for script
 * and log. A typical test writes a script, lets loop() play the main loop on a simulated clock,
 * then compares the recorded pointer calls, the toolkit's reads, the end time or the log text. The
 * tests of parser, line reader, capture delay, log and panel trace do without the fixture.
 */
#include "app/automation.h"

#include "link/link.h"
#include "platform/log.h"
#include "platform/pointer.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A window, a pointer and a text box standing in for the program's, driven
// as the main loop drives them: posted events are handled before the next
// idle pass, the toolkit reads the pointer every 20 ms.
struct Posted {
    // Client pixels: pointer_update scales them to the canvas when the queue is emptied, whereas
    // f_pointer is given canvas pixels.
    int event, x, y;
};

struct Fake {
    // The canvas is 1.25 times the client area in both directions, so mixing up the two coordinate
    // systems shows in the results: canvas 100 is client 80.
    int client_w = 1280, client_h = 800;
    int canvas_w = 1600, canvas_h = 1000;
    std::deque<Posted> queue;
    PointerState pointer;
    std::vector<std::string> calls;  // "time event x,y" of every pointer change
    uint32_t now = 0;

    bool box = false, password = false;
    std::string text;
    int sel_start = 0, sel_end = 0;
    std::string typed, keys;
    int state = LINK_DEMO;
    bool values_read = true;
    uint32_t datagrams = 0;
    std::vector<std::string> captures;
    int capture_result = 0;
    int refreshes = 0;
    int resized_w = 0, resized_h = 0;
};

// The hooks take no context argument, so they reach the running test's Fake through this pointer.
Fake *fake;

const char *event_name(int e) { return e == POINTER_DOWN ? "D" : e == POINTER_UP ? "U" : "M"; }

void record(const char *via, int event, int x, int y)
{
    fake->calls.push_back(std::to_string(fake->now) + " " + via + event_name(event) + " " + std::to_string(x) + "," +
                          std::to_string(y));
}

void f_post(int event, int x, int y)
{
    // Queued, not applied: loop() hands the event to the pointer at the start of the next pass, 5
    // ms later. f_pointer changes the pointer state at once.
    fake->queue.push_back({event, x, y});
    record("post ", event, x, y);
}
void f_client(int *w, int *h) { *w = fake->client_w, *h = fake->client_h; }
void f_canvas(int *w, int *h) { *w = fake->canvas_w, *h = fake->canvas_h; }
void f_set_client(int w, int h) { fake->resized_w = w, fake->resized_h = h; }
void f_pointer(int event, int x, int y)
{
    pointer_update_canvas(&fake->pointer, event, x, y);
    record("", event, x, y);
}
bool f_visible() { return fake->box; }
bool f_password() { return fake->password; }
int f_text(char *buf, int size)
{
    if (!fake->box || size < 1) return -1;
    snprintf(buf, (size_t)size, "%s", fake->text.c_str());
    return (int)strlen(buf);
}
bool f_sel(int *s, int *e)
{
    *s = fake->sel_start, *e = fake->sel_end;
    return fake->box;
}
void f_type(const char *t) { fake->typed += t; }
bool f_key(int k)
{
    fake->keys += k == EDIT_KEY_ENTER ? "enter " : k == EDIT_KEY_ESCAPE ? "escape " : "other ";
    return true;
}
void f_refresh() { fake->refreshes++; }
int f_capture(const char *path)
{
    // The suffix proves that a refresh came before the capture. The count is not reset here, so
    // one redraw marks later captures of the same test too.
    fake->captures.push_back(std::string(path) + (fake->refreshes ? " after redraw" : ""));
    return fake->capture_result;
}
int f_state() { return fake->state; }
uint32_t f_count() { return fake->datagrams; }
bool f_values_read() { return fake->values_read; }

class Automation : public ::testing::Test {
protected:
    Fake f;
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char dir[64] = "/tmp/korve_auto_XXXXXX";
    std::string log_path;

    void SetUp() override
    {
        fake = &f;
        pointer_reset(&f.pointer);
        // Filled by position, so the order of the functions must match the members of
        // AutomationHost.
        automation_host = AutomationHost{f_post, f_client, f_canvas, f_set_client, f_pointer, f_visible,
                                         f_password, f_text, f_sel, f_type, f_key, f_refresh,
                                         f_capture, f_state, f_count, f_values_read};
        ASSERT_NE(mkdtemp(dir), nullptr);
        log_path = std::string(dir) + "/log.txt";
        ASSERT_TRUE(log_open(log_path.c_str()));
        // The runner and the timed capture are globals; without the reset, what one test left
        // there would carry on in the next.
        script_runner = ScriptRunner{};
        timed_capture = TimedCapture{};
    }

    void TearDown() override
    {
        script_close();
        log_close();
        automation_host_reset();
        std::string cmd = std::string("rm -rf ") + dir;
        ASSERT_EQ(system(cmd.c_str()), 0);
    }

    void script(const std::string &text)
    {
        std::string path = std::string(dir) + "/script.txt";
        // The temporary stream is destroyed at the end of this statement, which writes and closes
        // the file before script_open reads it. Binary mode keeps the line ends as given.
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_TRUE(script_open(path.c_str()));
    }

    std::string log() const
    {
        std::ifstream in(log_path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The loop, 5 ms a pass, until limit_ms or 100 ms after the script's
    // end: posted events first, the toolkit's read every 20 ms, then the
    // script. The reads that changed something are returned ("x,y P" or
    // "x,y U").
    // The clock starts at origin (the tick may stand anywhere, and wraps);
    // times handed back count from there.
    std::vector<std::string> loop(uint32_t limit_ms, uint32_t *ended_at = nullptr, uint32_t origin = 0)
    {
        std::vector<std::string> reads;
        // The state taken as already seen, so reads of an untouched pointer at 0,0 add nothing to
        // the result.
        std::string last = "0,0 U";
        bool ended = false;
        uint32_t end = 0;
        // The 100 ms after the end hold five more toolkit reads, enough for a release posted late
        // to be handled and seen.
        for (uint32_t t = 0; t <= limit_ms && !(ended && t > end + 100); t += 5) {
            f.now = origin + t;
            while (!f.queue.empty()) {
                Posted p = f.queue.front();
                f.queue.pop_front();
                pointer_update(&f.pointer, p.event, p.x, p.y, f.client_w, f.client_h, f.canvas_w, f.canvas_h);
            }
            if (t % 20 == 0) {
                PointerReport r;
                pointer_read(&f.pointer, &r);
                std::string s = std::to_string(r.x) + "," + std::to_string(r.y) + (r.pressed ? " P" : " U");
                // Equal reads in a row collapse into one, so the result shows the order of states,
                // not how long they lasted.
                if (s != last) reads.push_back(s);
                last = s;
            }
            if (!ended && !automation_step(f.now)) {
                ended = true;
                end = t;
                if (ended_at) *ended_at = t;
            }
        }
        return reads;
    }
};

TEST(ScriptParse, FirstMatchingFormWins)
{
    // Values left out of a row are 0, so {500} also demands zeros in the other three. The
    // SCRIPT_NONE rows cover too few numbers, missing text and letters run together; after "k" one
    // blank is dropped and any further ones belong to the text.
    struct Case {
        const char *line;
        ScriptOp op;
        int v[4];
        const char *text;
    } cases[] = {
        {"e 500", SCRIPT_WAIT, {500}, ""},
        {"e500", SCRIPT_WAIT, {500}, ""},
        {"j 800 600", SCRIPT_RESIZE, {800, 600}, ""},
        {"t 10 20", SCRIPT_TAP, {10, 20}, ""},
        {"f 1 2 3 4", SCRIPT_FLICK, {1, 2, 3, 4}, ""},
        {"f 1 2 3", SCRIPT_NONE, {}, ""},
        {"r 5 6 7 8", SCRIPT_SLOW_DRAG, {5, 6, 7, 8}, ""},
        {"q -3 9", SCRIPT_CLICK, {-3, 9}, ""},
        {"a 100 100 300 100", SCRIPT_DRAG, {100, 100, 300, 100}, ""},
        {"c /tmp/shot one.bmp", SCRIPT_CAPTURE, {}, "/tmp/shot one.bmp"},
        {"c", SCRIPT_NONE, {}, ""},
        {"s", SCRIPT_SHOW_FIELD, {}, ""},
        {"s  ", SCRIPT_SHOW_FIELD, {}, ""},
        {"sx", SCRIPT_NONE, {}, ""},
        {"k hello", SCRIPT_TYPE, {}, "hello"},
        {"k  two blanks", SCRIPT_TYPE, {}, " two blanks"},
        {"k", SCRIPT_NONE, {}, ""},
        {"k ", SCRIPT_NONE, {}, ""},
        {"khello", SCRIPT_NONE, {}, ""},
        {"n", SCRIPT_ENTER, {}, ""},
        {"x", SCRIPT_ESCAPE, {}, ""},
        {"w 2000", SCRIPT_WAIT_EDIT, {2000}, ""},
        {"w", SCRIPT_NONE, {}, ""},
        {"", SCRIPT_NONE, {}, ""},
        {"# note", SCRIPT_NONE, {}, ""},
    };
    for (const Case &c : cases) {
        ScriptCommand cmd;
        script_parse(c.line, &cmd);
        EXPECT_EQ(cmd.op, c.op) << c.line;
        // The mismatch is already reported; values and text of a different command would add
        // noise.
        if (cmd.op != c.op) continue;
        for (int i = 0; i < 4; i++) EXPECT_EQ(cmd.v[i], c.v[i]) << c.line << " value " << i;
        EXPECT_STREQ(cmd.text, c.text) << c.line;
    }
    // The path is cut at 511 bytes.
    std::string long_path = "c " + std::string(600, 'p');
    ScriptCommand cmd;
    script_parse(long_path.c_str(), &cmd);
    EXPECT_EQ(strlen(cmd.text), 511u);
}

TEST(ScriptRead, LinesCutAtLineEndsAndLongLinesSkippedWhole)
{
    char path[] = "/tmp/korve_lines_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // A line of 599 bytes is expected back whole, while the one of 604 must vanish. Were it split
    // at the buffer's end, its tail "q 5 5" would come back as a command.
    std::string exact(599, 'e');
    std::string too_long = std::string(599, ' ') + "q 5 5";  // its tail must not run
    {
        std::ofstream out(path, std::ios::binary);
        // Also covered: a carriage return ends the line and "junk" is dropped with it, an empty
        // line is returned as such, and the last line needs no newline.
        out << "e 1\n" << too_long << "\n" << "e 2\r\n" << "t 3 4\rjunk\n" << exact << "\n\nlast";
    }
    FILE *f = fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    char line[SCRIPT_LINE_MAX + 1];
    std::vector<std::string> got;
    while (script_read_line(f, line)) got.push_back(line);
    fclose(f);
    unlink(path);
    std::vector<std::string> want = {"e 1", "e 2", "t 3 4", exact, "", "last"};
    EXPECT_EQ(got, want);
}

TEST_F(Automation, WaitThenTheClosingLines)
{
    f.datagrams = 42;
    // Wherever the tick stands when the script starts: a fresh start, past
    // half its range (about 25 days up), just before its wrap.
    for (uint32_t origin : {0u, 0x80000000u, 0xFFFFFF00u}) {
        // Reopening empties the log for each origin. The last origin lies 256 ms before the wrap,
        // so its 500 ms wait ends at tick 244, a smaller number than its start.
        log_close();
        ASSERT_TRUE(log_open(log_path.c_str()));
        script("e 500\n");
        uint32_t ended = 0;
        loop(5000, &ended, origin);
        EXPECT_EQ(ended, 500u) << origin;  // read at 0, the end is read once 500 ms have passed
        EXPECT_EQ(log(), "roteiro: inicio\nroteiro: fim\nroteiro concluido; datagramas da mesa: 42\n") << origin;
        EXPECT_FALSE(automation_step(origin + ended + 5)) << origin;  // stays ended
    }
}

TEST_F(Automation, ScriptRunsOnlyConnectedOrInDemo)
{
    script("e 10\n");
    for (int state : {LINK_SEARCHING, LINK_CONNECTING, LINK_ACCEPTED}) {
        f.state = state;
        EXPECT_TRUE(automation_step(1000)) << state;
    }
    // Connected, it also waits until the console's values are all read.
    f.state = LINK_CONNECTED;
    f.values_read = false;
    EXPECT_TRUE(automation_step(1000));
    // The empty log shows that the script has not even begun, since beginning writes a line.
    EXPECT_EQ(log(), "");
    f.values_read = true;
    for (int state : {LINK_CONNECTED, LINK_DEMO}) {
        script("e 10\n");
        f.state = state;
        uint32_t ended = 0;
        loop(1000, &ended);
        // The wait runs from the first pass in which the script may run; the earlier steps at 1000
        // leave no trace in it.
        EXPECT_EQ(ended, 10u) << state;
    }
}

TEST_F(Automation, NoScriptRunsForEver)
{
    EXPECT_FALSE(script_open("/nonexistent/script.txt"));
    // loop() writes ended only when automation_step returns false, so the 0 stays if the program
    // keeps running for all 2000 ms.
    uint32_t ended = 0;
    loop(2000, &ended);
    EXPECT_EQ(ended, 0u);
    EXPECT_EQ(log(), "");
}

// Every pointer change with its time: "a" and "t" through the pointer
// state, "r" posted one event per step.
TEST_F(Automation, GestureTimings)
{
    struct Case {
        const char *line;
        std::vector<std::string> calls;  // times from the first call
    };
    // Held for 300 ms, then 20 moves 40 ms apart, each a twentieth of the way. The last move falls
    // at 300 + 19 * 40 = 1060, and the release comes 300 ms after it.
    std::vector<std::string> drag;
    drag.push_back("0 D 100,100");
    for (int v = 1; v <= 20; v++) drag.push_back(std::to_string(300 + 40 * (v - 1)) + " M " + std::to_string(100 + 10 * v) + ",100");
    drag.push_back("1360 U 300,100");
    std::vector<std::string> slow;
    slow.push_back("0 post D 80,80");  // client pixels: 1280 x 800 shows 1600 x 1000
    for (int v = 1; v <= 20; v++) slow.push_back(std::to_string(300 + 40 * (v - 1)) + " post M " + std::to_string(80 + 8 * v) + ",80");
    slow.push_back("1360 post U 240,80");
    Case cases[] = {
        {"t 50 60", {"0 D 50,60", "80 U 50,60"}},
        {"a 100 100 300 100", drag},
        {"r 100 100 300 100", slow},
    };
    for (const Case &c : cases) {
        // The cases share one Fake, so the calls and pointer state of the case before must go.
        f.calls.clear();
        pointer_reset(&f.pointer);
        script(std::string(c.line) + "\n");
        uint32_t ended = 0;
        loop(5000, &ended);
        ASSERT_FALSE(f.calls.empty()) << c.line;
        // stoul stops at the blank after the time. Taking the first call's time off the others
        // makes them comparable with the table, whatever pass the gesture began in.
        uint32_t t0 = (uint32_t)std::stoul(f.calls[0]);
        std::vector<std::string> rel;
        for (const std::string &s : f.calls) {
            size_t sp = s.find(' ');
            rel.push_back(std::to_string(std::stoul(s.substr(0, sp)) - t0) + s.substr(sp));
        }
        EXPECT_EQ(rel, c.calls) << c.line;
        // 20 ms after the release the next line (the end) is read.
        uint32_t last = (uint32_t)std::stoul(f.calls.back());
        EXPECT_EQ(ended, last + 20) << c.line;
    }
}

// What the toolkit reads: "a" a held drag, "t" a held press, "f" and "q"
// posted in one burst and replayed (a drag to the end, a tap).
TEST_F(Automation, GesturesAsTheToolkitSeesThem)
{
    // The drag moves 1 pixel every 40 ms and is read every 20 ms, so each step is seen, mostly
    // twice, and listed once. The flick's moves fall between two reads, so its row holds just the
    // two ends.
    struct Case {
        const char *line;
        std::vector<std::string> reads;
    };
    Case cases[] = {
        {"t 50 60", {"50,60 P", "50,60 U"}},
        {"f 100 200 300 400", {"100,200 P", "300,400 P", "300,400 U"}},
        {"q 400 300", {"400,300 P", "400,300 U"}},
        {"a 100 100 120 100", {"100,100 P", "101,100 P", "102,100 P", "103,100 P", "104,100 P", "105,100 P",
                               "106,100 P", "107,100 P", "108,100 P", "109,100 P", "110,100 P", "111,100 P",
                               "112,100 P", "113,100 P", "114,100 P", "115,100 P", "116,100 P", "117,100 P",
                               "118,100 P", "119,100 P", "120,100 P", "120,100 U"}},
    };
    for (const Case &c : cases) {
        pointer_reset(&f.pointer);
        script(std::string(c.line) + "\n");
        EXPECT_EQ(loop(5000), c.reads) << c.line;
    }
}

TEST_F(Automation, FlickPostsEverythingAtOnce)
{
    script("f 0 0 500 1000\n");
    loop(5000);
    // Canvas 500,1000 is client 400,800, covered in five moves of 80,160; the release repeats the
    // last point. All carry time 0 because they are posted in one step.
    std::vector<std::string> want = {"0 post D 0,0",     "0 post M 80,160",  "0 post M 160,320", "0 post M 240,480",
                                     "0 post M 320,640", "0 post M 400,800", "0 post U 400,800"};
    EXPECT_EQ(f.calls, want);
}

TEST_F(Automation, TextBoxCommands)
{
    // Without a text box, k, n and x are expected to have no effect and s to log nothing.
    struct Case {
        const char *lines;
        bool box, password;
        const char *typed, *keys, *log;
    } cases[] = {
        {"k hello\n", true, false, "hello", "", ""},
        {"k\nkhello\nk \n", true, false, "", "", ""},
        {"k h\xc3\xa9llo\n", true, false, "h\xc3\xa9llo", "", ""},
        {"k hello\nn\nx\n", false, false, "", "", ""},
        {"n\n", true, false, "", "enter ", ""},
        {"x\n", true, false, "", "escape ", ""},
        {"s\n", false, false, "", "", ""},
        {"s\n", true, false, "", "", "roteiro: campo 'ab\xc3\xa7' selecao 1..3\n"},
        {"s\n", true, true, "", "", "roteiro: campo '***' selecao 1..3\n"},
    };
    for (const Case &c : cases) {
        f.box = c.box;
        f.password = c.password;
        // Four bytes but three characters: the password row expects three stars, so the mask must
        // count characters.
        f.text = "ab\xc3\xa7";
        f.sel_start = 1;
        f.sel_end = 3;
        f.typed.clear();
        f.keys.clear();
        log_close();
        ASSERT_TRUE(log_open(log_path.c_str()));
        script(c.lines);
        loop(1000);
        EXPECT_EQ(f.typed, c.typed) << c.lines;
        EXPECT_EQ(f.keys, c.keys) << c.lines;
        std::string l = log();
        // The closing lines are cut off because they are the same for all rows. If the end line
        // were missing, find would give npos and the whole log would be compared.
        EXPECT_EQ(l.substr(0, l.find("roteiro: fim")), "roteiro: inicio\n" + std::string(c.log)) << c.lines;
    }
}

// "w" goes on in the first pass that finds the text box shown, or after its
// limit with a log line; the next line is read in that same pass.
TEST_F(Automation, WaitForTheTextBox)
{
    // "w" is read at 0 and first looks for the box at 5. Shown from the start, the box gets its
    // text at 5 and the end is read at 10. Shown from 300, the text goes in at 300 and the end
    // comes at 305, or at 400 after "e 100". At the limit of 400 "k" still runs, but finds no box.
    struct Case {
        int box_at;  // ms the box shows from, -1 never
        const char *lines;
        uint32_t ended;
        const char *typed, *log;
    } cases[] = {
        {0, "w 2000\nk a\n", 10, "a", ""},
        {300, "w 2000\nk a\n", 305, "a", ""},
        {-1, "w 400\nk a\n", 405, "", "roteiro: campo nao apareceu em 400 ms\n"},
        {300, "w 2000\ne 100\n", 400, "", ""},
    };
    for (const Case &c : cases) {
        f.box = c.box_at == 0;
        f.typed.clear();
        log_close();
        ASSERT_TRUE(log_open(log_path.c_str()));
        script_runner = ScriptRunner{};
        script(c.lines);
        uint32_t ended = 0;
        // Steps the runner directly instead of calling loop(), because the box has to appear in
        // the middle of the run; the pointer plays no part.
        for (uint32_t t = 0; t <= 3000; t += 5) {
            f.now = t;
            if (c.box_at > 0 && t >= (uint32_t)c.box_at) f.box = true;
            if (!automation_step(t)) {
                ended = t;
                break;
            }
        }
        EXPECT_EQ(ended, c.ended) << c.lines << c.box_at;
        EXPECT_EQ(f.typed, c.typed) << c.lines << c.box_at;
        std::string l = log();
        EXPECT_EQ(l.substr(0, l.find("roteiro: fim")), "roteiro: inicio\n" + std::string(c.log)) << c.lines << c.box_at;
    }
}

TEST_F(Automation, CaptureAfterRedrawAndResize)
{
    f.capture_result = 0;
    script("j 1000 1200\nc /tmp/a b.bmp\n");
    loop(1000);
    EXPECT_EQ(f.resized_w, 1000);
    EXPECT_EQ(f.resized_h, 1200);
    ASSERT_EQ(f.captures.size(), 1u);
    EXPECT_EQ(f.captures[0], "/tmp/a b.bmp after redraw");
    // The first line with its newline takes 16 bytes and the capture text 29, which makes 45;
    // whatever follows on that line is not compared.
    EXPECT_EQ(log().substr(0, 45), "roteiro: inicio\nroteiro: captura /tmp/a b.bmp");
}

TEST_F(Automation, TimedCapture)
{
    // This state holds a script back, but the timed capture is expected to run all the same.
    f.state = LINK_SEARCHING;
    f.datagrams = 7;
    timed_capture = TimedCapture{"/tmp/x.bmp", 0, 0};
    EXPECT_TRUE(automation_step(0));  // not more than 0 ms yet
    EXPECT_FALSE(automation_step(1));
    EXPECT_EQ(f.captures, std::vector<std::string>{"/tmp/x.bmp"});
    EXPECT_EQ(log(), "captura gravada; datagramas da mesa: 7\n");

    // Not written: the program still ends, and the log does not claim it.
    log_close();
    ASSERT_TRUE(log_open(log_path.c_str()));
    f.capture_result = -1;
    timed_capture = TimedCapture{"/tmp/y.bmp", 2000, 0xFFFFFF00u};  // across the tick's wrap
    // The tick has wrapped to 1744 here, yet the unsigned difference from the start is 2000, not
    // more than the delay. One millisecond later it is.
    EXPECT_TRUE(automation_step(0xFFFFFF00u + 2000));
    EXPECT_FALSE(automation_step(0xFFFFFF00u + 2001));
    EXPECT_EQ(log(), "captura nao gravada (/tmp/y.bmp); datagramas da mesa: 7\n");
}

TEST(CaptureDelay, WholeSecondsElseTen)
{
    // A bare "0" is a valid delay, while trailing text or a sign falls back to ten seconds. The
    // huge number is held at 2147483 s, the most whole seconds whose milliseconds fit a signed
    // 32-bit value.
    struct Case {
        const char *text;
        uint32_t ms;
    } cases[] = {{nullptr, 10000}, {"", 10000}, {"0", 0}, {"3", 3000}, {"x", 10000}, {"-1", 10000}, {"2s", 10000},
                 {"99999999999", 2147483000u}};
    for (const Case &c : cases) EXPECT_EQ(capture_delay_ms(c.text), c.ms) << (c.text ? c.text : "(unset)");
}

}  // namespace

namespace {

// The log: truncated on open, one line per call with its newline, readable
// at once (a crash loses nothing), nothing without a file.
TEST(Log, LinesAreWholeAndFlushedAtOnce)
{
    char path[] = "/tmp/korve_log_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Old content makes it visible that log_open truncates.
    ASSERT_EQ(write(fd, "old\n", 4), 4);
    close(fd);
    // Makes sure no log is open from before, so the next line has nowhere to go and must not turn
    // up in the file later.
    log_close();
    log_line("before %d", 1);
    EXPECT_FALSE(log_is_open());
    ASSERT_TRUE(log_open(path));
    log_line("lona %dx%d (janela %ldx%ld)", 900, 1080, 1000L, 1200L);
    log_line("%s", "roteiro: fim");
    // Read while the log is still open, so both lines must have reached the file without the help
    // of log_close.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "lona 900x1080 (janela 1000x1200)\nroteiro: fim\n");
    log_close();
    EXPECT_FALSE(log_open("/nonexistent/dir/log.txt"));
    EXPECT_FALSE(log_is_open());
    unlink(path);
}

}  // namespace

namespace {

TEST(PanelTrace, MotorRecordsOnStandardErrorWithZvT)
{
    // Read once per run: this binary asks nowhere else.
    setenv("ZV_T", "", 1);
    // ZV_T set to an empty string is expected to turn the trace on. The capture has to start
    // before the call, or the record would go to the real standard error.
    testing::internal::CaptureStderr();
    panel_trace_motor(5, 2, 1000);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "motor 5 slot 2 v 1000\n");
    EXPECT_TRUE(panel_trace_enabled());
}

}  // namespace
