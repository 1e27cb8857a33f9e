// The level law, the stepped law and the small custom laws.
#include "ui/value_law.h"

#include "model/model.h"

// Converts parameter values to control positions and back. The level and stepped laws search their
// tables for the first point at or above the input and interpolate from the point before it, so
// both columns must rise strictly: a repeated entry would divide by zero. The delay, gain and
// percent laws are plain formulas with clamps.
const FaderLawPoint fader_law_points[FADER_LAW_POINTS] = {
    {-1200, 0, "-\xE2\x88\x9E"},  // minus infinity
    {-500, 119, "-50"},
    {-400, 218, "-40"},
    {-300, 333, "-30"},
    {-200, 433, "-20"},
    {-100, 533, "-10"},
    {-50, 651, "-5"},
    {0, 800, "0"},
    {50, 916, "5"},
    {100, 1000, "10"},
};

const StepLawPoint step_law_points[STEP_LAW_POINTS] = {
    {0, 0},     {7, 700},   {13, 800},  {20, 900},  {26, 1000},
    {32, 1100}, {39, 1150}, {48, 1200}, {55, 1250}, {60, 1300},
};

// For 1175, d is -25, halfway between -50 and 0, so the result is halfway from 651 to 800: 0.7255.
float fader_law_value_to_pos(uint16_t v)
{
    if (v == 0) return 0.0f;
    int d = (int)v - LEVEL_ZERO_DB;
    for (int i = 1; i < FADER_LAW_POINTS; i++) {
        const FaderLawPoint &a = fader_law_points[i - 1];
        const FaderLawPoint &b = fader_law_points[i];
        if (b.db_offset >= d) {
            float f = (float)(d - a.db_offset) / (float)(b.db_offset - a.db_offset);
            return ((float)a.pos_milli + f * (float)(b.pos_milli - a.pos_milli)) / 1000.0f;
        }
    }
    return 1.0f;
}

uint16_t fader_law_pos_to_value(float x)
{
    float af = x * 1000.0f;
    if (!(af >= 1.0f)) return 0;  // also catches NaN
    // Bounds the float before the int cast; positions from 1.001 to 2 fall through the loop to the
    // same maximum.
    if (af > 2000.0f) return LEVEL_MAX;
    int a = (int)af;
    for (int i = 1; i < FADER_LAW_POINTS; i++) {
        const FaderLawPoint &pa = fader_law_points[i - 1];
        const FaderLawPoint &pb = fader_law_points[i];
        // Integer division truncates, so a round trip can lose a step: 0.7255 gives 725, then 74 *
        // 50 / 149 = 24, and 1174.
        if (pb.pos_milli >= a)
            return (uint16_t)((a - pa.pos_milli) * (pb.db_offset - pa.db_offset) / (pb.pos_milli - pa.pos_milli) +
                              pa.db_offset + LEVEL_ZERO_DB);
    }
    return LEVEL_MAX;
}

int step_law_value(int s)
{
    if (s < 0) s = 0;
    for (int i = 1; i < STEP_LAW_POINTS; i++) {
        const StepLawPoint &a = step_law_points[i - 1];
        const StepLawPoint &b = step_law_points[i];
        if (b.step >= s) {
            int ds = b.step - a.step;
            // Doubling and adding ds rounds to nearest: step 8 gives 700 + 206 / 12 = 717.
            return a.value + ((b.value - a.value) * (s - a.step) * 2 + ds) / (ds * 2);
        }
    }
    return LEVEL_MAX;
}

// v may lie between detents: from 710, up gives 717 and down gives 700.
int step_law_next(int v, int dir, int n)
{
    if (n < 0 || dir == 0) return -1;
    if (dir > 0) {
        for (int i = 0; i <= n; i++) {
            int d = step_law_value(i);
            if (d > v) return d;
        }
        return -1;
    }
    int best = -1;
    for (int i = 0; i <= n; i++) {
        int d = step_law_value(i);
        if (d >= v) break;  // detents rise with the step
        best = d;
    }
    return best;
}

float step_law_value_to_pos(uint16_t v, int n)
{
    if (v == 0 || n <= 0) return 0.0f;
    for (int i = 1; i < STEP_LAW_POINTS; i++) {
        const StepLawPoint &a = step_law_points[i - 1];
        const StepLawPoint &b = step_law_points[i];
        if (b.value >= v) {
            float s = (float)a.step + (float)(b.step - a.step) * (float)(v - a.value) / (float)(b.value - a.value);
            float p = s / (float)n;
            // With n 48, 1300 is step 60, or 1.25, hence the cap.
            return p > 1.0f ? 1.0f : p;
        }
    }
    return 1.0f;
}

float delay_law_value_to_pos_max(uint16_t v, int max)
{
    if (max <= 0) max = 400;
    if (v >= max) return 1.0f;
    return (float)v / (float)max;
}

uint16_t delay_law_pos_to_value_max(float x, int max)
{
    if (max <= 0) max = 400;
    if (!(x >= 0.0f)) return 0;
    if (x > 2.0f) return (uint16_t)max;
    // The added 1 offsets truncation: 0.5 of 400 gives 200.99, so 200.
    float v = (x * 403.0f + 1.0f) * (float)max / 403.0f;
    int r = (int)v;
    return (uint16_t)(r > max ? max : r);
}

// Not an exact inverse: 32 gives 0.5, which converts back to 31.
float gain_law_value_to_pos(uint16_t v)
{
    if (v > 62) return 1.0f;
    return (float)v / 64.0f;
}

uint16_t gain_law_pos_to_value(float x)
{
    if (!(x >= 0.0f)) return 0;
    if (x > 2.0f) return 63;
    int r = (int)((x * 403.0f + 0.5f) / 6.39f);
    return (uint16_t)(r > 63 ? 63 : r);
}

float percent_law_value_to_pos(uint16_t v)
{
    if (v >= 100) return 1.0f;
    return (float)v / 100.0f;
}

uint16_t percent_law_pos_to_value(float x)
{
    // The negated test also sends NaN to 0.
    if (!(x >= 0.0f)) return 0;
    if (x > 2.0f) return 100;
    int r = (int)((x * 403.0f + 1.0f) * 100.0f / 403.0f);
    return (uint16_t)(r > 100 ? 100 : r);
}

// Reads the maximum on each call, so the position follows changes to it.
float delay_law_value_to_pos(uint16_t v)
{
    return delay_law_value_to_pos_max(v, delay_max_ms());
}

uint16_t delay_law_pos_to_value(float x)
{
    return delay_law_pos_to_value_max(x, delay_max_ms());
}
