// Fader geometry and input mapping as pure functions of the track and the
// value: where the cap sits for a value, which value a pointer row or an
// encoder step gives, when a drag writes, and the double-tap rule.
//
// The fader widget keeps a FaderTrack in its state and calls these; tests
// drive them with fixture tracks.
#pragma once

#include <stdint.h>

#include "toolkit/lv_types.h"
#include "ui/ui_palette.h"
#include "ui/value_law.h"

// Per-kind constants. Kinds outside 0..8 use the continuous default row.
struct FaderKindInfo {
    uint8_t detents;      // 60 or 48; 0 = continuous level law
    uint8_t low14;        // works on bits 0-13 and keeps bits 14-15
    uint8_t track_top;    // pixels from the body's top
    uint8_t length_trim;  // track length = body height - trim
    uint8_t cap_w, cap_h; // drawn cap; the object is 3 pixels taller
    int8_t scale_font;    // font index of the labels; -1 = ticks only
    ColorRgb scale_color; // passed through the remap
};

const FaderKindInfo *fader_kind_info(int kind);

enum { FADER_CAP_SHADOW_PX = 3, FADER_MOVE_SLOP_PX = 6, FADER_CAP_SLACK_PX = 4 };
enum { FADER_DOUBLE_TAP_MS = 399 };

// The part of a fader's state that the mapping reads.
struct FaderTrack {
    int kind;
    int32_t top;     // track top, pixels from the body's top
    int32_t length;  // track length in pixels
    int32_t body_h;
    ValueLawToValue to_value;  // custom law, or none
    ValueLawToPos to_pos;
    bool unclamped;  // custom laws get positions outside 0..1
    bool truncate;   // step positions round down instead of to nearest
};

// Fills a track for a kind and a body height, without custom law.
void fader_track_init(FaderTrack *t, int kind, int32_t body_h);

// True for the kinds that follow the continuous level law.
bool fader_kind_is_continuous(int kind);
// Detents of a step kind (48 or 60), 0 for the continuous kinds.
int fader_kind_detents(int kind);

// Position 0..1 of a value under the track's law.
float fader_track_value_to_pos(const FaderTrack *t, uint16_t v);

// Row of the cap's centre (pixels from the body's top) for a position.
int32_t fader_track_centre(const FaderTrack *t, float p);

// The value a pointer at d pixels below the track top gives, with bits
// 14-15 of current kept on kinds 4 and 5. -1 when the track is shorter than
// 2 pixels (no track to map onto).
int32_t fader_track_row_value(const FaderTrack *t, int32_t d, uint16_t current);

// The value one encoder step (dir > 0 up) moves to from current: the next
// detent on step kinds, else the first pixel row that changes the value in
// the step's direction. -1 when nothing changes or the track is too short.
int32_t fader_track_step(const FaderTrack *t, uint16_t current, int dir);

// Whether a drag that computed value writes it. Kind 0 compares with the
// last value it wrote itself; the others with the parameter, and a fader
// that requires a cap grab also rewrites an equal value on the first drag
// after a press.
bool fader_drag_writes(int kind, int32_t value, uint16_t current, int32_t last_written, bool first_drag,
                       bool cap_grab_required);

// The 0 dB value a double tap writes.
uint16_t fader_reset_value(int kind, uint16_t current);

// The press rule: grab when the point lies within the cap's rows (and its
// columns when the cap must be grabbed); kinds above 8 without that flag grab
// anywhere. near_cap: the point is within the cap grown by 4 pixels.
void fader_press_test(int kind, bool cap_grab_required, const lv_area_t *cap, lv_point_t pt, bool *grab,
                      bool *near_cap);

// The double-tap rule on a release. is_tap: the press neither moved nor
// missed the cap and the fader has no custom law. Returns true on the second
// tap within max_ms (the tap memory is then cleared); any other release
// stores or clears the memory. 0 in *last_tap means none.
bool double_tap_release(uint32_t *last_tap, bool is_tap, uint32_t now, uint32_t max_ms);

// One scale mark: a tick (text none) or a label box, in pixels from the
// body's top-left; labels are right-aligned in their box.
struct FaderMark {
    int16_t x, y, w, h;
    const char *text;  // untranslated point label
};

enum { FADER_MAX_MARKS = 30 };

// The scale marks of a fader: ticks beside the track at the level law's
// points (kinds 4 and 5 up to 0 dB, at their own rows) and the labels.
// tick_side 1 or 2 gives one tick column (right or left) and no labels.
// label_h is the scale font's line height. Returns the mark count.
int fader_scale_marks(int kind, int32_t body_w, int32_t body_h, int tick_side, int32_t label_h,
                      FaderMark marks[FADER_MAX_MARKS]);

// The scale font index of a fader (-1: ticks only), with kind 8's wide rule.
int fader_scale_font(int kind, int32_t body_w);

// Row of law point i on a fader's track, -1 past point 9.
int32_t fader_law_point_row(const FaderTrack *t, int i);

// The pointer state of one fader between PRESSED and RELEASED.
struct FaderInput {
    bool grab;          // the press took hold of the cap
    bool first_drag;    // set by a press, cleared by the first drag event
    bool moved;         // the pointer left the press point by more than 6 px
    bool near_cap;      // the press was within 4 px of the cap
    bool cap_grab_required;
    lv_point_t press;
    uint32_t last_tap;  // ms, 0 = none
    int32_t last_written;  // -1 = none
};

void fader_input_init(FaderInput *in);

// PRESSED at pt (has_point false: no pointer is active, so the press takes
// hold without a position); cap is the cap's area in the same coordinates.
void fader_input_press(FaderInput *in, int kind, const lv_area_t *cap, bool has_point, lv_point_t pt);

// PRESSING at pt; body_y1 is the body's top. Returns the value to write
// (remembered as the last written) or -1.
int32_t fader_input_drag(FaderInput *in, const FaderTrack *t, lv_point_t pt, int32_t body_y1, uint16_t current);

// RELEASED at time now. Returns the value to write on a double tap or -1.
int32_t fader_input_release(FaderInput *in, const FaderTrack *t, uint16_t current, uint32_t now);
