// An in-memory display for the gallery programs: the toolkit draws into a
// frame buffer that can be written to PNG, on a clock the program moves and
// with a pointer the program drives. No window, no real time.
#pragma once

#include <stdint.h>

#include "toolkit/lvgl.h"

// lv_init, a w x h display and a pointer input on the program's clock
// (starting at 1000 ms).
void offscreen_start(lv_coord_t w, lv_coord_t h);
// Moves the clock by ms in 5 ms steps, running the toolkit's timers at each.
void offscreen_advance(uint32_t ms);
// Where the pointer is and whether it is pressed, as read from now on.
void offscreen_pointer(lv_coord_t x, lv_coord_t y, bool pressed);
// Lifts the pointer where it is.
void offscreen_release(void);
// Writes the frame buffer as an 8-bit RGB PNG; false when it cannot.
bool offscreen_write_png(const char *path);
// Redraws the whole screen (top layer included) and writes it to
// dir/name.png, printing "wrote PATH" or "FAILED PATH".
void offscreen_snap(const char *dir, const char *name);
