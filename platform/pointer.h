// The one pointer the toolkit sees, fed by mouse and touch.
//
// Window input arrives as events in client pixels; the toolkit reads the
// pointer every 20 ms. A press and its release that both fall between two
// reads would be lost, so they are kept and replayed on the following reads:
// as a tap at the press point when the pointer moved at most
// POINTER_TAP_SLOP canvas pixels in x and in y, else as a press, a move to
// the release point and a release there.
#pragma once

#include <cstdint>

enum {
    POINTER_MOVE = 0,
    POINTER_DOWN = 1,
    POINTER_UP = 2,
};

constexpr int POINTER_TAP_SLOP = 8;

// A press and release still to be played to the toolkit.
struct PointerReplay {
    int state;            // 0 none; 1, 2 a tap; 3, 4, 5 a drag (the next read's step)
    int down_x, down_y;
    int up_x, up_y;
};

struct PointerState {
    int x, y;             // current point, canvas pixels
    bool pressed;
    bool seen;            // the toolkit has read the current press
    int down_x, down_y;   // where the current press began
    PointerReplay replay; // being played now
    PointerReplay queued; // a press and release that came during the replay
};

// What one read hands to the toolkit.
struct PointerReport {
    int x, y;
    bool pressed;
};

extern PointerState shell_pointer;

void pointer_reset(PointerState *p);

// Client point to canvas point: x * canvas_w / client_w (same for y). False
// (point untouched) when the client area is empty.
bool pointer_scale(int client_x, int client_y, int client_w, int client_h, int canvas_w, int canvas_h,
                   int *canvas_x, int *canvas_y);

// One window event at a client point (POINTER_MOVE, _DOWN or _UP).
void pointer_update(PointerState *p, int event, int client_x, int client_y, int client_w, int client_h,
                    int canvas_w, int canvas_h);
// The same with the point already in canvas pixels (scripted input).
void pointer_update_canvas(PointerState *p, int event, int x, int y);
// A lost grab or focus in the middle of a press: release at the current point.
void pointer_cancel(PointerState *p);
// The toolkit's read.
void pointer_read(PointerState *p, PointerReport *out);
