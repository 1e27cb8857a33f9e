// The RGB565 canvas the toolkit draws into, its buffers and the rules that
// choose its size.
#pragma once

#include <cstdint>

constexpr int CANVAS_DEFAULT_W = 1600;
constexpr int CANVAS_DEFAULT_H = 1000;
constexpr int CANVAS_NARROW_W = 900;   // width chosen for a window taller than wide
constexpr int CANVAS_MIN_W = 320, CANVAS_MAX_W = 4096;
constexpr int CANVAS_MIN_H = 240, CANVAS_MAX_H = 4096;
constexpr int CANVAS_DRAW_LINES = 80;  // rows of the toolkit's draw buffer
constexpr uint32_t CANVAS_RESIZE_SETTLE_MS = 150;

struct Canvas {
    int w, h;
    uint16_t *frame;   // w x h pixels, rows top-down, no padding
    uint16_t *draw;    // w x CANVAS_DRAW_LINES pixels for the toolkit
};

extern Canvas shell_canvas;

// The size fixed by a ZV_W text ("%dx%d", width and height within bounds);
// false (and nothing written) when absent or out of bounds.
bool canvas_size_from_env(const char *text, int *w, int *h);
// The canvas for a client area: width 900 when it is taller than wide, else
// 1600; height follows the client's aspect, kept within the ZV_W bounds.
// False when the client area is empty.
bool canvas_size_for_client(int client_w, int client_h, int *w, int *h);
// Whether a pending resize is due: more than 149 ms after the last change.
bool canvas_resize_due(bool pending, uint32_t last_change_ms, uint32_t now_ms);

// Allocates both buffers (the frame zeroed); on failure frees what it got and
// leaves c empty. Returns 0 or -1.
int canvas_alloc(Canvas *c, int w, int h);
void canvas_free(Canvas *c);
// Copies the area x1..x2, y1..y2 (inclusive, clipped to the canvas) from
// pixels, which holds that area's rows one after the other.
void canvas_copy_area(Canvas *c, int x1, int y1, int x2, int y2, const uint16_t *pixels);
