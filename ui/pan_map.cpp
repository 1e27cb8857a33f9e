// Pan slider and percent bar mapping.
#include "ui/pan_map.h"

#include "ui/fader_map.h"

namespace {

// Converts between pixels, values and widget geometry in integer arithmetic, clamping results to
// the value range. One touch runs through pan_touch_press, any number of pan_touch_drag calls and
// pan_touch_release, sharing a PanTouch owned by the caller. Where a function returns a value to
// write, -1 means there is nothing to write.
int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

int pan_value_at(int32_t a, int32_t span)
{
    int32_t s = span < 1 ? 1 : span;
    int32_t c = a * PAN_MAX / s;
    // The pixel a covers values a*200/s up to (a+1)*200/s; when the centre
    // falls inside it (s = 2a + 1), the pixel is the centre.
    if (a == s / 2 && c < PAN_CENTRE && (a * PAN_MAX + PAN_MAX) > PAN_CENTRE * s) return PAN_CENTRE;
    // Clamping handles pointers beyond either end. For the centre case above, span 201 and a = 100
    // give 99 by division but return 100.
    return clamp_int(c, 0, PAN_MAX);
}

int pan_encoder_next(int value, int32_t span, int dir)
{
    if (dir == 0) return -1;
    int d = dir > 0 ? 1 : -1;
    int32_t s = span < 1 ? 1 : span;
    // On a wide track several pixels share one value, so the loop walks on until the value
    // changes: span 400 at value 100 tries pixel 201 (still 100), then 202, and returns 101.
    for (int32_t p = d + s * value / PAN_MAX; p >= -1 && p <= s + 1; p += d) {
        int v = clamp_int(p * PAN_MAX / s, 0, PAN_MAX);
        if (v != value && (v - value) * d > 0) return v;
    }
    return -1;
}

PanGeometry pan_geometry(int32_t track_x, int32_t track_w, int32_t knob_w, int value)
{
    PanGeometry g;
    int v = clamp_int(value, 0, PAN_MAX);
    // With a 200 px track at 0, a 20 px knob and value 150, the knob starts at 140 and the fill
    // covers 101 to 139. A knob over the centre leaves no fill.
    g.knob_x = track_x + track_w * v / PAN_MAX - knob_w / 2;
    int32_t centre = track_x + track_w / 2;
    if (centre < g.knob_x - 1) {
        g.fill_x = centre + 1;
        g.fill_w = g.knob_x - g.fill_x;
    } else if (g.knob_x + knob_w < centre) {
        g.fill_x = g.knob_x + knob_w;
        g.fill_w = centre - g.fill_x;
    } else {
        g.fill_x = centre;
        g.fill_w = 0;
    }
    return g;
}

PercentGeometry percent_geometry(int32_t track_x, int32_t track_w, int32_t knob_half, int value)
{
    PercentGeometry g;
    g.shown = clamp_int(value, 0, PERCENT_MAX);
    int32_t c = g.shown * track_w;
    // The fill stays at least 1 px wide even at 0 %, while the knob position uses the unraised
    // width.
    g.fill_w = c / PERCENT_MAX < 1 ? 1 : c / PERCENT_MAX;
    g.knob_x = track_x + c / PERCENT_MAX - knob_half;
    return g;
}

int percent_at(int32_t px, int32_t fill_x, int32_t track_w)
{
    int32_t w = track_w < 1 ? 1 : track_w;
    return clamp_int((px - fill_x) * PERCENT_MAX / w, 0, PERCENT_MAX);
}

void pan_touch_press(PanTouch *t, int32_t x, int value, int32_t knob_x1, int32_t knob_x2)
{
    t->press_x = x;
    t->press_value = value;
    t->dragged = false;
    t->on_knob = x >= knob_x1 - PAN_KNOB_SLACK_PX && x <= knob_x2 + PAN_KNOB_SLACK_PX;
}

int pan_touch_drag(PanTouch *t, int32_t x, int32_t origin, int32_t span, int value)
{
    // An unmoved pointer does not count as a drag, so the press can still become a tap.
    if (x == t->press_x) return -1;
    t->dragged = true;
    int v = pan_value_at(x - origin, span);
    return v != value ? v : -1;
}

int pan_touch_release(PanTouch *t, int value, uint32_t now)
{
    bool tap = !t->dragged && t->on_knob;
    // Drags and off-knob releases are passed on too, with tap false.
    if (!double_tap_release(&t->last_tap, tap, now, PAN_DOUBLE_TAP_MS)) return -1;
    return value != PAN_CENTRE ? PAN_CENTRE : -1;
}
