// The entry point's state, start-up and main loop.
//
// Everything runs on this one thread: window events, the desk link, the
// toolkit's timers and redraws, the automation. Start-up and each loop pass
// run their steps in a fixed order; the steps that other subsystems provide
// are entries of `shell_steps`, no-ops until those subsystems fill them.
#pragma once

#include <cstdint>

struct Canvas;

constexpr int SHELL_CLIENT_W = 1280;
constexpr int SHELL_CLIENT_H = 800;
constexpr int SHELL_DATAGRAM_MAX = 1500;
// Longest wait between two idle passes; window events and datagrams end a
// wait at once, and a toolkit timer that falls due sooner shortens it.
constexpr uint32_t SHELL_IDLE_WAIT_MAX_MS = 10;

struct ShellState {
    bool canvas_fixed;      // ZV_W chose the size: resizes leave the canvas alone
    bool trace;             // ZV_LT: trace every datagram in the log
    int sock;               // the one UDP socket (negative: none)
    uint32_t start_ms;      // when the loop started
    const char *auto_mode;  // ZV_A, or null
};

extern ShellState shell;

struct ShellSteps {
    // Toolkit start: lv_init, the display driver over the canvas, the pointer
    // driver. Non-zero fails the start.
    int (*gui_start)(Canvas *canvas);
    void (*gui_extras_init)();
    void (*gui_startup_finish)();
    // The canvas buffers changed size: new draw buffer, display updated.
    void (*gui_canvas_changed)(Canvas *canvas);
    // Runs the toolkit's timers; the milliseconds until the next falls due.
    uint32_t (*gui_timer_handler)();
    // After a canvas change the current screen is shown again.
    void (*screen_reshow)();

    void (*device_list_build)();
    // After a canvas change: the device-list layer covers the canvas again.
    void (*device_list_fit)();
    void (*discovery_send)();
    // One received datagram and its sender (host-order IPv4 address).
    void (*datagram)(const uint8_t *data, int length, uint32_t from_addr, uint16_t from_port);
    // The link's idle work between receiving and the toolkit: the key
    // confirmation timeout, the ZV_A start-up automation, the upkeep.
    void (*link_idle)(uint32_t now_ms);
    // The script step and the timed capture, after the toolkit; false ends
    // the loop.
    bool (*automation_step)(uint32_t now_ms);
};

extern ShellSteps shell_steps;

// Hands the link the shell's socket (its transport) and fills the hook
// entries the shell owns (log, trace flag, interfaces, visibility) and those
// the link owns.
void shell_link_install();

// The whole run: start-up, the loop, the end. The process exit code.
int shell_run();

// Loop pieces, also driven by tests.
// Applies a pending canvas resize once it has settled.
void shell_resize_step(uint32_t now_ms);
// Hands every waiting datagram to shell_steps.datagram.
int shell_receive_step();
