// Developer automation: a script of mouse gestures and text-box keystrokes
// (ZV_R) and the timed capture of the canvas (ZV_C after ZV_CS seconds).
//
// The script runs one step per idle pass while the link is connected or in
// demo mode; its end, like the timed capture, ends the program. Gestures
// "f", "r" and "q" are posted into the window's event queue, so they take
// the very path of a user's mouse (scaling, the pointer state and its
// replay); "t" and "a" set the pointer state directly, as a finger held on
// the screen would.
//
// Script lines (canvas pixels; the first matching form wins):
//   e MS             wait MS milliseconds
//   j W H            resize the window's client area to W x H
//   t X Y            tap: pressed 80 ms, released, 20 ms
//   f X1 Y1 X2 Y2    quick drag posted all at once: down, 5 moves, up; 20 ms
//   r X1 Y1 X2 Y2    slow drag posted step by step: down, 300 ms, 20 moves
//                    40 ms apart, 300 ms, up; 20 ms
//   q X Y            click posted at once: move, down, up; 20 ms
//   a X1 Y1 X2 Y2    slow drag through the pointer state, timed as "r"
//   c PATH           redraw at once and capture the canvas to PATH
//   s                log the text box's text and selection
//   k TEXT           type TEXT (UTF-8) into the text box
//   n / x            Enter / Escape in the text box
// Anything else, and a line longer than SCRIPT_LINE_MAX bytes, is skipped.
#pragma once

#include <cstdint>
#include <cstdio>

#include "app/script_file.h"

constexpr uint32_t CAPTURE_DEFAULT_S = 10;

// The services the runner drives: the program's own by default; tests put
// fakes in.
struct AutomationHost {
    // A mouse event (POINTER_MOVE, _DOWN, _UP) at a client point, queued
    // behind the window's waiting events.
    void (*post_mouse)(int event, int client_x, int client_y);
    void (*client_size)(int *w, int *h);
    void (*canvas_size)(int *w, int *h);
    void (*set_client_size)(int w, int h);
    // The pointer state at a canvas point, without the window.
    void (*pointer_event)(int event, int x, int y);
    bool (*edit_visible)();    // the native text box exists and is shown
    bool (*edit_password)();   // it shows '*' for every character
    int (*edit_get_text)(char *buffer, int size);
    bool (*edit_get_selection)(int *start, int *end);
    void (*edit_type)(const char *text);
    bool (*edit_key)(int key);  // EDIT_KEY_ENTER / EDIT_KEY_ESCAPE through the key hook
    // Draws everything the toolkit has pending into the canvas now
    // (lv_refr_now on every display).
    void (*refresh_now)();
    int (*capture)(const char *path);  // 0 when written
    int (*link_state)();
    uint32_t (*datagram_count)();
    bool (*values_read)();  // the read-out of the console's values has ended
};

extern AutomationHost automation_host;
// Back to the program's own services.
void automation_host_reset();


struct ScriptRunner {
    FILE *file;           // null: no script, or it has ended
    bool ended;
    // Nothing happens until wait_ms have passed since wait_from. Kept as a
    // span, not an end time: a span compares safely wherever the 32-bit
    // tick stands (a fresh runner, wait 0, is due at once).
    uint32_t wait_from, wait_ms;
    char gesture;         // 't', 'a', 'r' under way, or 0
    int step;
    int x1, y1, x2, y2;   // canvas pixels
    bool edit_wait;       // the wait also ends when the text box shows
    bool started;         // "roteiro: inicio" logged
};

extern ScriptRunner script_runner;

// Opens the script; false (and no script) when it cannot be read.
bool script_open(const char *path);
void script_close();
// One step at now: false once the script has ended (the program ends).
bool script_step(uint32_t now_ms);
// Runs one parsed command at now (no effect while a gesture is under way).
void script_run(const ScriptCommand *cmd, uint32_t now_ms);

// The timed capture: path (ZV_C) written on the first pass more than delay
// milliseconds after start.
struct TimedCapture {
    const char *path;
    uint32_t delay_ms;
    uint32_t start_ms;
};

extern TimedCapture timed_capture;

// ZV_CS: whole seconds, default 10 when unset or not a number >= 0.
uint32_t capture_delay_ms(const char *text);

// Reads ZV_R, ZV_C and ZV_CS and puts automation_step into the loop; start
// is the loop's start time.
void automation_install(uint32_t start_ms);
// The loop's step after the toolkit: one script step in states 2 and 3,
// then the timed capture. False ends the program.
bool automation_step(uint32_t now_ms);
