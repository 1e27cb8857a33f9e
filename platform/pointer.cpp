/*
 * Turns window events into the pointer state the toolkit polls. Events update the live point and
 * press; pointer_read reports that state and marks a held press as seen. A press released before
 * any read saw it becomes a replay, which later reads play step by step before live state is
 * reported again.
 */
#include "platform/pointer.h"

#include <cstdlib>

PointerState shell_pointer;

void pointer_reset(PointerState *p)
{
    *p = PointerState{};
}

bool pointer_scale(int client_x, int client_y, int client_w, int client_h, int canvas_w, int canvas_h,
                   int *canvas_x, int *canvas_y)
{
    // Guards the divisions below. Points outside the client area are scaled as they are, not
    // clamped.
    if (client_w <= 0 || client_h <= 0) return false;
    *canvas_x = (int)((int64_t)client_x * canvas_w / client_w);
    *canvas_y = (int)((int64_t)client_y * canvas_h / client_h);
    return true;
}

namespace {

bool replay_busy(const PointerState *p)
{
    return p->replay.state != 0;
}

PointerReplay replay_make(int down_x, int down_y, int up_x, int up_y)
{
    PointerReplay r;
    // From (100,100) to (104,97) the moves are 4 and 3, so two reads give a press and a release at
    // (100,100). Released at (140,100) it is a drag: press at 100, still pressed at 140, release
    // at 140.
    bool tap = std::abs(up_x - down_x) <= POINTER_TAP_SLOP && std::abs(up_y - down_y) <= POINTER_TAP_SLOP;
    r.state = tap ? 1 : 3;
    r.down_x = down_x;
    r.down_y = down_y;
    r.up_x = up_x;
    r.up_y = up_y;
    return r;
}

}  // namespace

void pointer_update_canvas(PointerState *p, int event, int x, int y)
{
    p->x = x;
    p->y = y;
    if (event == POINTER_DOWN) {
        p->pressed = true;
        p->seen = false;
        p->down_x = x;
        p->down_y = y;
        // A replay still being played is finished first (pointer_read does
        // not mark the press seen meanwhile): the new press is reported once
        // the replayed release has gone out.
    } else if (event == POINTER_UP) {
        // A release without a press, such as one arriving after pointer_cancel, only moves the
        // point.
        if (!p->pressed) return;
        // A press already seen needs no replay, since the next live read reports its release.
        if (!p->seen) {
            PointerReplay r = replay_make(p->down_x, p->down_y, x, y);
            if (replay_busy(p))
                p->queued = r;
            else
                p->replay = r;
        }
        p->pressed = false;
    }
}

void pointer_update(PointerState *p, int event, int client_x, int client_y, int client_w, int client_h,
                    int canvas_w, int canvas_h)
{
    // Starting from the current point means that an empty client area leaves the pointer where it
    // was while the event still counts.
    int x = p->x, y = p->y;
    pointer_scale(client_x, client_y, client_w, client_h, canvas_w, canvas_h, &x, &y);
    pointer_update_canvas(p, event, x, y);
}

void pointer_cancel(PointerState *p)
{
    if (p->pressed) pointer_update_canvas(p, POINTER_UP, p->x, p->y);
}

void pointer_read(PointerState *p, PointerReport *out)
{
    out->x = p->x;
    out->y = p->y;
    out->pressed = p->pressed;
    PointerReplay *r = &p->replay;
    switch (r->state) {
    case 0:
        // Only a live read marks the press as seen. During a replay the flag stays false, so a
        // press released meanwhile is queued and not lost.
        if (p->pressed) p->seen = true;
        return;
    case 1:
        *out = {r->down_x, r->down_y, true};
        r->state = 2;
        return;
    case 2:
        *out = {r->down_x, r->down_y, false};
        r->state = 0;
        break;
    case 3:
        *out = {r->down_x, r->down_y, true};
        r->state = 4;
        return;
    case 4:
        *out = {r->up_x, r->up_y, true};
        r->state = 5;
        return;
    default:
        *out = {r->up_x, r->up_y, false};
        r->state = 0;
        break;
    }
    // The replay's release has gone out: a press and release that came
    // meanwhile are played next; a press still held is read live next time.
    if (p->queued.state != 0) {
        // Moving the queued replay over only after the release keeps the two gestures apart; the
        // next read starts it with its own press.
        p->replay = p->queued;
        p->queued.state = 0;
    }
}
