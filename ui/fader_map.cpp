// Fader geometry and input mapping.
#include "ui/fader_map.h"

#include <math.h>

namespace {

// Converts between parameter values, track positions and pixel rows, and turns a press, its drags
// and its release into values to write. A FaderTrack, filled from this table by fader_track_init,
// describes the geometry and law, while a FaderInput carries the pointer state from one event to
// the next. Nothing here draws or writes a parameter: the drag, release and step functions return
// the value, or -1 for nothing to write. Positions grow upward and rows grow downward, which is
// why 1 - p and L - d recur.
const FaderKindInfo kind_table[10] = {
    {60, 0, 14, 29, 20, 26, 2, 0xB5B6B5},   // 0
    {60, 0, 20, 47, 32, 42, 2, 0xB5B6B5},   // 1
    {60, 0, 31, 72, 48, 64, 3, 0xB5B6B5},   // 2
    {60, 0, 33, 69, 48, 64, 2, 0xB5B6B5},   // 3
    {48, 1, 22, 47, 32, 42, 0, 0xFFFFFF},   // 4
    {48, 1, 33, 69, 48, 64, -1, 0xB5B6B5},  // 5
    {0, 0, 33, 69, 48, 64, -1, 0xB5B6B5},   // 6
    {60, 0, 22, 45, 32, 42, 0, 0xFFFFFF},   // 7
    {60, 0, 22, 45, 32, 42, 0, 0xB5B6B5},   // 8 (font 3 when 100 px or wider)
    {0, 0, 14, 29, 20, 26, 2, 0xB5B6B5},    // 9 and every other kind
};

bool low14(int kind) { return fader_kind_info(kind)->low14 != 0; }

// Value of a position x = 1 - d / L under the custom law or the kind's own.
int32_t row_value_unchecked(const FaderTrack *t, int32_t d, uint16_t current)
{
    // Divides by L, and by L - 1 when truncating, so both callers turn away tracks shorter than 2
    // pixels first.
    int32_t L = t->length;
    int32_t value;
    if (t->to_value) {
        float x = 1.0f - (float)d / (float)L;
        if (!t->unclamped) x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
        value = t->to_value(x);
    } else if (fader_kind_is_continuous(t->kind)) {
        float x = 1.0f - (float)d / (float)L;
        x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
        value = fader_law_pos_to_value(x);
    } else {
        int32_t n = fader_kind_detents(t->kind);
        // Nearest rounding: with n = 60, L = 300 and d = 8, (960 + 300) / 600 = 2, so s = 58.
        // Truncation divides by L - 1, so rows 0 and 1 both reach the top detent. Past the track's
        // end s goes negative and is caught below.
        int32_t s = t->truncate ? n * (L - d) / (L - 1) : n - (2 * n * d + L) / (2 * L);
        if (d < 0)
            value = step_law_value(n);
        else if (s <= 0)
            value = 0;
        else
            value = step_law_value(s < n ? s : n);
    }
    // Applies to custom laws too: a value of 0x0200 with current 0xC123 gives 0xC200.
    if (low14(t->kind)) value = (value & 0x3FFF) | (current & 0xC000);
    return value;
}

}  // namespace

const FaderKindInfo *fader_kind_info(int kind)
{
    // Negative kinds land on the default row as well, so the result is never null.
    if (kind < 0 || kind > 8) return &kind_table[9];
    return &kind_table[kind];
}

bool fader_kind_is_continuous(int kind) { return fader_kind_info(kind)->detents == 0; }

int fader_kind_detents(int kind) { return fader_kind_info(kind)->detents; }

// Clears the custom law and both flags, so those are set after this call. A body no taller than
// its trim gives a length of zero or less, which the row and step functions reject.
void fader_track_init(FaderTrack *t, int kind, int32_t body_h)
{
    const FaderKindInfo *k = fader_kind_info(kind);
    t->kind = kind;
    t->top = k->track_top;
    t->length = body_h - k->length_trim;
    t->body_h = body_h;
    t->to_value = nullptr;
    t->to_pos = nullptr;
    t->unclamped = false;
    t->truncate = false;
}

float fader_track_value_to_pos(const FaderTrack *t, uint16_t v)
{
    // A custom law gets the raw value, bits 14-15 included, even on kinds 4 and 5.
    if (t->to_pos) return t->to_pos(v);
    if (fader_kind_is_continuous(t->kind)) return fader_law_value_to_pos(v);
    if (low14(t->kind)) v &= 0x3FFF;
    return step_law_value_to_pos(v, fader_kind_detents(t->kind));
}

int32_t fader_track_centre(const FaderTrack *t, float p)
{
    // Step kinds round to the nearest row; the continuous ones truncate.
    float r = fader_kind_is_continuous(t->kind) ? 0.0f : 0.5f;
    // For example, length 290, top 20 and detent 29 of 60 give 149.83 + 0.5, truncated to 150, so
    // row 170; without the half it would be 169.
    return (int32_t)((float)t->length * (1.0f - p) + r) + t->top;
}

int32_t fader_track_row_value(const FaderTrack *t, int32_t d, uint16_t current)
{
    if (t->length < 2) return -1;
    return row_value_unchecked(t, d, current);
}

int32_t fader_track_step(const FaderTrack *t, uint16_t current, int dir)
{
    if (dir == 0 || t->length < 2) return -1;
    dir = dir > 0 ? 1 : -1;
    // Step kinds move by detent, not by pixel, so a short track that packs several detents into
    // one row still reaches each of them.
    if (!t->to_value && !fader_kind_is_continuous(t->kind)) {
        int v = low14(t->kind) ? (current & 0x3FFF) : current;
        int next = step_law_next(v, dir, fader_kind_detents(t->kind));
        if (next < 0) return -1;
        return low14(t->kind) ? (next | (current & 0xC000)) : next;
    }
    float p = fader_track_value_to_pos(t, current);
    int32_t cap_row = t->top + (int32_t)lroundf((1.0f - p) * (float)t->length);
    int32_t lo = t->top, hi = t->top + t->length;
    if (t->to_value && t->unclamped) {
        // An unclamped law may have values beyond the track's ends, so the search covers the whole
        // body.
        lo = 0;
        hi = t->body_h - 1;
    }
    // Up means a smaller row, hence row -= dir. Neighbouring rows can share a value and the
    // starting row is rounded, so a row counts only if its value differs and its position lies
    // strictly on the step's side of p. Running off the range returns -1.
    for (int32_t row = cap_row - dir; row >= lo && row <= hi; row -= dir) {
        int32_t v = row_value_unchecked(t, row - t->top, current);
        if (v == current) continue;
        float q = fader_track_value_to_pos(t, (uint16_t)v);
        if (dir > 0 ? q > p : q < p) return v;
    }
    return -1;
}

bool fader_drag_writes(int kind, int32_t value, uint16_t current, int32_t last_written, bool first_drag,
                       bool cap_grab_required)
{
    if (value < 0) return false;
    // Ignores current: a change made elsewhere during the drag is not overwritten until the
    // pointer reaches a different value.
    if (kind == 0) return value != last_written;
    if (value != current) return true;
    return first_drag && cap_grab_required;
}

uint16_t fader_reset_value(int kind, uint16_t current)
{
    if (low14(kind)) return (uint16_t)((current & 0xC000) | LEVEL_ZERO_DB);
    return LEVEL_ZERO_DB;
}

void fader_press_test(int kind, bool cap_grab_required, const lv_area_t *cap, lv_point_t pt, bool *grab,
                      bool *near_cap)
{
    *near_cap = pt.x >= cap->x1 - FADER_CAP_SLACK_PX && pt.x <= cap->x2 + FADER_CAP_SLACK_PX &&
                pt.y >= cap->y1 - FADER_CAP_SLACK_PX && pt.y <= cap->y2 + FADER_CAP_SLACK_PX;
    // near_cap is already set here, so a press far from the cap grabs but cannot count as a tap.
    if ((kind < 0 || kind > 8) && !cap_grab_required) {
        *grab = true;
        return;
    }
    bool in_rows = pt.y >= cap->y1 && pt.y <= cap->y2;
    bool in_cols = pt.x >= cap->x1 && pt.x <= cap->x2;
    *grab = in_rows && (!cap_grab_required || in_cols);
}

bool double_tap_release(uint32_t *last_tap, bool is_tap, uint32_t now, uint32_t max_ms)
{
    // A drag or a missed press between two taps breaks the pair.
    if (!is_tap) {
        *last_tap = 0;
        return false;
    }
    // Unsigned subtraction survives the tick counter wrapping: last 0xFFFFFF00 and now 0x40 are
    // 320 ms apart.
    if (*last_tap != 0 && now - *last_tap <= max_ms) {
        *last_tap = 0;
        return true;
    }
    *last_tap = now != 0 ? now : 1;  // 0 means no tap
    return false;
}

int fader_scale_font(int kind, int32_t body_w)
{
    if (kind == 8 && body_w >= 100) return 3;
    return fader_kind_info(kind)->scale_font;
}

int32_t fader_law_point_row(const FaderTrack *t, int i)
{
    if (i < 0 || i >= FADER_LAW_POINTS) return -1;
    return t->top + t->length - t->length * fader_law_points[i].pos_milli / 1000;
}

// Each point adds at most two ticks and a label, so ten points can fill all 30 entries; another
// mark per point needs a larger FADER_MAX_MARKS. Label texts are borrowed from the law table.
int fader_scale_marks(int kind, int32_t body_w, int32_t body_h, int tick_side, int32_t label_h,
                      FaderMark marks[FADER_MAX_MARKS])
{
    FaderTrack t;
    fader_track_init(&t, kind, body_h);
    int32_t w2 = (body_w - 4) / 2;
    bool wide8 = kind == 8 && body_w >= 100;
    bool low = kind == 4 || kind == 5;
    int points = low ? 8 : FADER_LAW_POINTS;

    // Tick columns: left x and width, right x and width.
    int32_t lx, lw, rx, rw;
    if (kind == 1 || kind == 4 || kind == 7 || kind == 8) {
        lx = w2 - 8;
        lw = kind == 4 ? 4 : 5;
        rx = kind == 4 ? w2 + 8 : w2 + 7;
        rw = kind == 4 ? 4 : 5;
    } else if (kind == 2) {
        lx = w2 - 26;
        rx = w2 + 22;
        lw = rw = 8;
    } else {
        lx = w2 - 10;
        rx = w2 + 10;
        lw = rw = kind == 0 ? 4 : 5;
    }
    // Width 0 marks a column as absent for the loop below.
    if (tick_side == 1) {
        rx = w2 + 7;
        lw = 0;
    } else if (tick_side == 2) {
        lx = w2 - 11;
        rw = 0;
    }

    bool labels = tick_side == 0 && kind != 5 && kind != 6;
    int32_t label_dy = (kind == 4 || kind == 7 || kind == 8) ? 7 : 8;
    if (kind == 2 || wide8) label_dy = 10;
    // On narrow bodies the labels overhang to the left: body_w 60 gives w2 = 28 and box = 38, so
    // the label starts at x = -10 and ends 12 pixels left of w2.
    int32_t box = w2 > 38 ? w2 : 38;

    int n = 0;
    for (int i = 0; i < points; i++) {
        int32_t row;
        if (kind == 4) {
            // The law's point at its detent on a 48-step track.
            static const int8_t steps[8] = {0, 7, 13, 20, 26, 32, 39, 48};
            // Step 48 falls on top + 1, and with length 288 step 0 falls on top + 290.
            row = t.top + (int32_t)((float)(48 - steps[i]) * ((float)t.length + 1.6f) / 48.0f + 1.3f);
        } else if (kind == 5) {
            // Stretches the law by 5/4, so a point at 800 thousandths sits at the track's top and
            // one at 400 halfway.
            row = t.top + t.length - t.length * (fader_law_points[i].pos_milli * 5 / 4) / 1000;
        } else {
            row = fader_law_point_row(&t, i);
        }
        if (lw > 0) marks[n++] = FaderMark{(int16_t)lx, (int16_t)row, (int16_t)lw, 1, nullptr};
        if (rw > 0) marks[n++] = FaderMark{(int16_t)rx, (int16_t)row, (int16_t)rw, 1, nullptr};
        bool zero_label = i == 7;
        if (labels && (!zero_label || kind == 1 || wide8))
            marks[n++] = FaderMark{(int16_t)(w2 - box), (int16_t)(row - label_dy), (int16_t)(box - 12),
                                   (int16_t)label_h, fader_law_points[i].label};
    }
    return n;
}

// Also clears cap_grab_required, so set that afterwards. No valid value equals -1, so kind 0's
// first drag always writes.
void fader_input_init(FaderInput *in)
{
    *in = FaderInput{};
    in->last_written = -1;
}

void fader_input_press(FaderInput *in, int kind, const lv_area_t *cap, bool has_point, lv_point_t pt)
{
    in->grab = true;
    in->first_drag = true;
    in->moved = false;
    if (!has_point) return;
    in->press = pt;
    fader_press_test(kind, in->cap_grab_required, cap, pt, &in->grab, &in->near_cap);
}

int32_t fader_input_drag(FaderInput *in, const FaderTrack *t, lv_point_t pt, int32_t body_y1, uint16_t current)
{
    if (!in->grab) return -1;
    int dx = pt.x - in->press.x, dy = pt.y - in->press.y;
    // Sticky until the next press: 6 pixels of travel still allow a tap, 7 do not, even if the
    // pointer comes back.
    if (dx > FADER_MOVE_SLOP_PX || dx < -FADER_MOVE_SLOP_PX || dy > FADER_MOVE_SLOP_PX || dy < -FADER_MOVE_SLOP_PX)
        in->moved = true;
    // Uses the pointer's absolute row, with no offset kept from the press, so the cap's centre
    // goes to the pointer.
    int32_t value = fader_track_row_value(t, pt.y - body_y1 - t->top, current);
    // Cleared even when this event writes nothing, so only the first drag can rewrite an equal
    // value.
    bool first = in->first_drag;
    in->first_drag = false;
    if (!fader_drag_writes(t->kind, value, current, in->last_written, first, in->cap_grab_required)) return -1;
    in->last_written = value;
    return value;
}

int32_t fader_input_release(FaderInput *in, const FaderTrack *t, uint16_t current, uint32_t now)
{
    // Custom laws are left out because the reset writes the level law's 0 dB, which need not mean
    // anything to them.
    bool is_tap = !in->moved && in->near_cap && !t->to_value && !t->to_pos;
    if (!double_tap_release(&in->last_tap, is_tap, now, FADER_DOUBLE_TAP_MS)) return -1;
    int32_t v = fader_reset_value(t->kind, current);
    // Kind 0 compares its next drag with this, so dragging away from 0 dB writes again.
    in->last_written = v;
    return v;
}
