// The analyser without the toolkit: level codes, band state, peak fall,
// request pacing, the source policy and the bar layout.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    RTA_BANDS = 31,
    RTA_KIND = 70,
    RTA_TIMER_MS = 5,
    RTA_PERIOD_MS = 20,
    RTA_PERIOD_PANEL_MS = 50,
    RTA_RETRY_MS = 250,
    RTA_COLOR_COUNT = 18,
};

struct RtaBandState {
    float current;
    float peak;
    uint8_t shown;
    uint8_t drawn;
};

// Percent of a level code: 9 and below 0, 80 and above 100.
int rta_code_percent(uint8_t code);

// Applies a kind-70 reply to the bands. False (nothing changed) when the
// payload is shorter than 2 bytes.
bool rta_reply_apply(RtaBandState *bands, const uint8_t *payload, size_t length);

// One peak step of dt seconds (capped at 0.2): peaks above the level fall by
// 42.25352 % per second, never below it. True when a shown value changed.
bool rta_peak_fall(RtaBandState *bands, float dt);

// The poll's pacing state between timer runs.
struct RtaPacer {
    uint32_t slot;
    uint32_t last_run;
    uint32_t last_request;
    bool pending;
    bool ran;          // last_run holds a time
};
// One 5 ms timer run at now: true when a slot is due (20 ms, 50 with a
// control panel). The tolerance follows half the gap since the last run.
bool rta_pace_due(RtaPacer *p, uint32_t now, bool panel);
// Whether a request goes out at a due slot: only with the window visible,
// and then when none is pending or the last went 250 ms ago. Marks it sent.
bool rta_request_due(RtaPacer *p, uint32_t now, bool visible);

// Whether a chosen source is written: policy 1 always, 2 unless quiet,
// other policies never (the RTA being on still writes it).
bool rta_policy_sends(int policy, bool quiet);
// The whole decision of a source choice (code 0 writes nothing).
bool rta_source_write_due(int policy, bool quiet, int screen_kind, int code, int previous, bool rta_on);

// Bar i's left edge and width in pixels inside a panel w pixels wide, with
// the 1043 table when wide (w x 1600 / hor_res above 950).
bool rta_layout_wide(int w, int hor_res);
void rta_bar_span(int w, bool wide, int i, int *x, int *width);
// Bar height and y for a shown percent in a panel h pixels high.
void rta_bar_geometry(int shown, int h, int *y, int *height);

// Colour index of the colour parameter: above 17 counts as 0.
int rta_color_index(uint16_t value);
