// Effect type tables and the EFFECT screen's arithmetic.
#include "screens/mixing/fx_logic.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

// The tables as the console defines them; "ECHO DELAY" twice on type 11 and
// no tap flag on the second processor's TAP DELAY are the console's own.
const EffectTypeRecord effect_type_table[EFFECT_TYPES] = {
    {"1. REVERB HALL", {"REVERB PREDELAY", 30, 0}, {"REVERB DURATION", 100, 1}, 0},
    {"2. REVERB ROOM", {"REVERB PREDELAY", 30, 0}, {"REVERB DURATION", 100, 1}, 0},
    {"3. REVERB PLATE", {"REVERB PREDELAY", 30, 0}, {"REVERB DURATION", 100, 1}, 0},
    {"4. REVERB VOCAL1", {"REVERB PREDELAY", 30, 0}, {"REVERB DURATION", 100, 1}, 0},
    {"5. REVERB VOCAL2", {"REVERB PREDELAY", 30, 0}, {"REVERB DURATION", 100, 1}, 0},
    {"6. VOCAL ECHO1", {"ECHO DELAY", 68, 2}, {"ECHO REPEAT", 100, 3}, 1},
    {"7. VOCAL ECHO2", {"ECHO DELAY", 68, 2}, {"ECHO REPEAT", 100, 3}, 1},
    {"8. DELAY1", {"ECHO DELAY", 135, 2}, {"ECHO REPEAT", 100, 3}, 1},
    {"9. DELAY2", {"ECHO DELAY", 135, 2}, {"ECHO REPEAT", 100, 3}, 1},
    {"10. MOD.DELAY", {"ECHO DELAY", 135, 2}, {"ECHO REPEAT", 100, 3}, 1},
    {"11. REVERB GATE", {"ECHO DELAY", 100, 1}, {"ECHO DELAY", 100, 3}, 0},
    {"12. PITCH CHANGE", {"SLOPE", 63, 4}, {"DEPTH", 100, 3}, 0},
    {"13. CHORUS", {"FREQUENCY", 42, 5}, {"DEPTH", 100, 3}, 0},
    {"14. PHASER", {"FREQUENCY", 63, 5}, {"DEPTH", 100, 3}, 0},
    {"15. FLANGE", {"FREQUENCY", 63, 5}, {"DEPTH", 100, 3}, 0},
    {"16. TREMOLO", {"FREQUENCY", 127, 5}, {"DEPTH", 100, 3}, 0},
};

// Entry 0 belongs to type EFFECT_FX2_FIRST and the rest follow in type order, because
// effect_type_record indexes by the difference. Lower types have no entry here.
const EffectTypeRecord effect_type_table_fx2[EFFECT_FX2_TYPES] = {
    {"10. EARLY REF.", {"ECHO DELAY", 100, 1}, {"ECHO REPEAT", 100, 3}, 0},
    {"11. GATE REVERB", {"ECHO DELAY", 100, 1}, {"ECHO DELAY", 100, 3}, 0},
    {"12. VOCAL DOUBLER", {"SLOPE", 42, 5}, {"DEPTH", 100, 3}, 0},
    {"13. FLANGE", {"FREQUENCY", 63, 5}, {"DEPTH", 100, 3}, 0},
    {"14. SYMPHONIC", {"FREQUENCY", 42, 2}, {"DEPTH", 100, 3}, 0},
    {"15. DISTORTION", {"FREQUENCY", 63, 5}, {"DEPTH", 100, 3}, 0},
    {"16. TAP DELAY", {"FREQUENCY", 135, 2}, {"DEPTH", 100, 3}, 0},
};

// Any type outside the range, 0 included, becomes 1, which keeps the table lookup by t - 1 in
// bounds.
int effect_type_shown(int t) { return (t >= 1 && t <= EFFECT_TYPES) ? t : 1; }

const EffectTypeRecord *effect_type_record(int fx, int t)
{
    t = effect_type_shown(t);
    // Odd processor indexes take their upper types from the second table and share the lower ones.
    // Type 10 is thus "10. MOD.DELAY" on fx 0 and "10. EARLY REF." on fx 1.
    if ((fx & 1) && t >= EFFECT_FX2_FIRST) return &effect_type_table_fx2[t - EFFECT_FX2_FIRST];
    return &effect_type_table[t - 1];
}

const char *effect_type_caption(const EffectTypeRecord *r)
{
    // Returns a pointer into the table's own string, not a copy. The search needs the space after
    // the dot, so "10. MOD.DELAY" gives "MOD.DELAY".
    const char *dot = strstr(r->name, ". ");
    return dot ? dot + 2 : r->name;
}

// Only the low byte is the limit; the largest in the tables is 135.
int effect_param_max(const EffectParamDesc *p) { return (int)(p->max & 0xFF); }

void effect_value_text(char *buf, size_t size, uint32_t unit, uint16_t v)
{
    unsigned u = v;
    switch (unit) {
    case EFFECT_UNIT_MS: snprintf(buf, size, "%ums", u); break;
    // Whole-number arithmetic: 25 reads "2.5s".
    case EFFECT_UNIT_TENTHS_S: snprintf(buf, size, "%u.%us", u / 10, u % 10); break;
    // The value counts steps of 5 ms, as effect_tap produces them: 135 reads "675ms".
    case EFFECT_UNIT_MS5: snprintf(buf, size, "%ums", u * 5); break;
    case EFFECT_UNIT_PERCENT: snprintf(buf, size, "%u%%", u); break;
    case EFFECT_UNIT_HZ: snprintf(buf, size, "%uHz", u); break;
    default: snprintf(buf, size, "%u", u); break;
    }
}

int effect_bar_width(int full, int max, uint16_t v)
{
    if (max <= 0) return 0;
    int shown = v < max ? v : max;
    // Adding max before dividing by 2 * max rounds to the nearest unit. With full 100, max 30 and
    // v 20 it gives 4030 / 60 = 67, where plain division would give 66.
    return (int)((2LL * full * shown + max) / (2LL * max));
}

// A last of 0 means no tap yet, so a tap at time 0 is stored as 1. The first tap returns -1 and
// only sets next; each later one measures from the tap before.
int effect_tap(uint32_t last, uint32_t now, int max, uint32_t *next)
{
    *next = now ? now : 1;
    if (last == 0) return -1;
    uint32_t elapsed = now - last;  // unsigned: right across the wrap
    uint32_t v = elapsed / 5;
    // Taps at 1000 and 1340 give 340 / 5 = 68. A long pause ends at max, and the unsigned
    // comparison keeps a huge gap from turning negative.
    return v < (uint32_t)max ? (int)v : max;
}

int effect_tap_max(int fx, int t)
{
    return effect_param_max(&effect_type_record(fx, t)->a);
}

float effect_law_position(int max, uint16_t v)
{
    if (max <= 0) return 0.0f;
    float p = (float)v / (float)max;
    // A stored value above max still gives a position of 1.
    return p < 1.0f ? p : 1.0f;
}

uint16_t effect_law_value(int max, float pos)
{
    if (pos <= 0.0f || max <= 0) return 0;
    // Rounds to the nearest step, so a position from effect_law_position leads back to its value.
    long v = lroundf((float)max * pos);
    return (uint16_t)(v > max ? max : v);
}

EffectGridCell effect_grid_cell(int t, bool with_eq)
{
    // Types count from 1 and fill four columns row by row: type 6 lands in column 1, row 1.
    int c = (t - 1) % 4, r = (t - 1) / 4;
    int step = with_eq ? 162 : 244, width = with_eq ? 154 : 236;
    int shift = with_eq ? c - 3 : c - 1;  // the last columns take the spare units
    int wide = with_eq ? 3 : 1;
    EffectGridCell cell;
    // Without the EQ, the last column starts at 263 + 732 + 2 = 997 and is 237 wide, ending at
    // 1234. With it, 263 + 486 = 749 plus 155 ends at 904. Both match effect_grid_right, so change
    // them together.
    cell.x = 263 + step * c + (shift > 0 ? shift : 0);
    cell.w = width + (c >= wide ? 1 : 0);
    cell.y = 292 + 78 * r;
    cell.h = 70;
    return cell;
}

int32_t effect_grid_right(bool with_eq) { return with_eq ? 904 : 1234; }

int32_t effect_peq_grid_x(int i)
{
    // 20..90, 100..900, 1000..9000, 10000, 20000 Hz.
    double f = i == 26 ? 10000.0 : 20000.0;
    if (i < 8) f = (i + 2) * 10.0;
    else if (i < 17) f = (i - 7) * 100.0;
    else if (i < 26) f = (i - 16) * 1000.0;
    // Logarithmic scale of 53.7 units per decade, cut to a whole number: 20 Hz sits at 15, 100 Hz
    // at 52 and 20000 Hz at 176.
    return (int32_t)(log10(f / 20.0) * 53.7 + 15.0);
}
