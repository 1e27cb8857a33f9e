// The analyser's rules: codes, peaks, pacing, policy and layout.
#include "screens/processing/rta_logic.h"

#include <cmath>

#include "link/readout.h"

namespace {
// Turns level codes into percentages, falling peaks and bar rectangles, and decides when to poll
// and whether a source is written. A reply can raise a band at once, while rta_peak_fall lowers it
// over time; both leave the result in shown, which rta_bar_geometry converts to pixels. The band
// array and the pacer belong to the caller, which asks rta_pace_due first and rta_request_due only
// at a due slot. The tables hold the bars' left edges at two reference panel widths.
const int16_t layout_905[RTA_BANDS] = {30,  60,  89,  118, 145, 173, 202, 231, 258, 286, 316,
                                       343, 370, 399, 428, 455, 484, 513, 540, 569, 598, 625,
                                       653, 681, 709, 738, 766, 794, 822, 850, 878};
const int16_t layout_1043[RTA_BANDS] = {35,  69,  102, 136, 167, 199, 232, 265, 297, 330, 364,
                                        395, 426, 460, 493, 524, 558, 590, 621, 655, 688, 719,
                                        752, 784, 817, 849, 882, 915, 946, 979, 1012};
const float PEAK_FALL_PER_S = 42.25352f;
}  // namespace

int rta_code_percent(uint8_t code)
{
    if (code <= 9) return 0;
    // Integer scaling rounds down: code 44 gives 35 * 100 / 71 = 49.
    int p = (code - 9) * 100 / 71;
    return p > 100 ? 100 : p;
}

bool rta_reply_apply(RtaBandState *bands, const uint8_t *payload, size_t length)
{
    if (length < 2) return false;
    const int first = payload[0], count = payload[1];
    // Ends at the announced count or the end of the payload, whichever comes first, so a truncated
    // reply still updates the bands it carries.
    for (int i = 0; i < count && (size_t)(2 + i) < length; i++) {
        int band = first + i;
        if (band >= RTA_BANDS) continue;
        float v = (float)rta_code_percent(payload[2 + i]);
        RtaBandState &b = bands[band];
        b.current = v;
        // A level at or above the peak lifts the bar immediately; a lower one only sets the target
        // for the fall.
        if (!(b.peak > v)) {
            b.peak = v;
            b.shown = (uint8_t)v;
        }
    }
    return true;
}

bool rta_peak_fall(RtaBandState *bands, float dt)
{
    // After a long pause a bar drops by at most about 8.45 percent in one step.
    if (dt > 0.2f) dt = 0.2f;
    if (dt < 0) dt = 0;
    bool changed = false;
    for (int i = 0; i < RTA_BANDS; i++) {
        RtaBandState &b = bands[i];
        if (b.peak > b.current) {
            b.peak -= dt * PEAK_FALL_PER_S;
            if (b.peak < b.current) b.peak = b.current;
        }
        long s = lroundf(b.peak);
        if (s < 0) s = 0;
        if (s > 100) s = 100;
        if (b.shown != (uint8_t)s) {
            b.shown = (uint8_t)s;
            changed = true;
        }
    }
    return changed;
}

bool rta_pace_due(RtaPacer *p, uint32_t now, bool panel)
{
    // A gap of 8 ms gives a tolerance of 4 and one of 30 ms the cap of 10; the first run has none.
    uint32_t half = p->ran ? (now - p->last_run) / 2 : 0;
    p->last_run = now;
    p->ran = true;
    uint32_t period = panel ? RTA_PERIOD_PANEL_MS : RTA_PERIOD_MS;
    uint32_t cap = panel ? 25 : 10;
    return pace_slot_due(&p->slot, now, period, half < cap ? half : cap);
}

bool rta_request_due(RtaPacer *p, uint32_t now, bool visible)
{
    // A minimised window sends nothing, not even the 250 ms retry.
    if (!visible) return false;
    if (p->pending && (int32_t)(now - p->last_request) < RTA_RETRY_MS) return false;
    p->pending = true;
    p->last_request = now;
    return true;
}

bool rta_policy_sends(int policy, bool quiet)
{
    if (policy == 1) return true;
    if (policy == 2) return !quiet;
    return false;
}

bool rta_source_write_due(int policy, bool quiet, int screen_kind, int code, int previous, bool rta_on)
{
    if (code == 0) return false;
    // On kind 7, choosing the same source again writes nothing, even with the analyser on.
    if (screen_kind == 7 && code == previous) return false;
    return rta_policy_sends(policy, quiet) || rta_on;
}

bool rta_layout_wide(int w, int hor_res)
{
    return hor_res > 0 && (int64_t)w * 1600 / hor_res > 950;
}

void rta_bar_span(int w, bool wide, int i, int *x, int *width)
{
    const int16_t *t = wide ? layout_1043 : layout_905;
    const int tw = wide ? 1043 : 905;
    auto at = [&](int k) { return w == tw ? (int)t[k] : (int)lround((double)t[k] * w / tw); };
    int x0 = at(i);
    // Both edges are inclusive, with the right one 5 pixels before the next bar: at width 905 bar
    // 0 covers 30 to 55, so it is 26 wide.
    int x1 = i < RTA_BANDS - 1 ? at(i + 1) - 5 : w - 2;
    *x = x0;
    *width = x1 >= x0 ? x1 - x0 + 1 : 1;
}

void rta_bar_geometry(int shown, int h, int *y, int *height)
{
    // With h 201, 50 percent gives y 100 and height 101; 0 percent still leaves one pixel.
    int bh = shown * (h - 1) / 100;
    if (bh < 0) bh = 0;
    *y = h - bh - 1;
    *height = bh + 1;
}

int rta_color_index(uint16_t value)
{
    return value > 17 ? 0 : value;
}
