// EQ and generator laws.
#include "ui/editor_law.h"

#include <math.h>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "ui/value_law.h"

// Converts between fader positions 0..1 and parameter words, with one branch per value type in
// each direction. Frequencies follow exponential laws, gain is linear, and Q is looked up in this
// ascending table. The slider functions first ask the hooks which EQ value is selected and then
// call the same two laws. The generator scale has only the word-to-position direction here.
const uint16_t eq_q_table[EQ_Q_TABLE_SIZE] = {
    60,   64,   67,   71,   76,   80,   85,   90,   96,   100,  107,  114,  121,  128,  136,  144,  153,
    162,  171,  182,  193,  204,  216,  229,  243,  258,  273,  290,  307,  325,  345,  365,  388,  411,
    435,  461,  489,  519,  550,  583,  618,  655,  694,  736,  780,  826,  876,  929,  984,  1044, 1106,
    1173, 1243, 1317, 1396, 1480, 1569, 1663, 1763, 1869, 1980, 2099, 2225, 2358, 2500, 2650,
};

namespace {

// One anchor of the generator scale: a position in thousandths and its frequency.
struct GenPoint {
    int pos_milli;
    float hz;
};

const GenPoint gen_scale[7] = {
    {0, 19.7f}, {124, 45.8f}, {373, 262.0f}, {566, 1000.0f}, {705, 2625.0f}, {871, 8315.0f}, {1000, 20000.0f},
};

float clamp01(float p)
{
    // Written as a negated comparison so that NaN also ends at 0.
    if (!(p >= 0.0f)) return 0.0f;
    return p > 1.0f ? 1.0f : p;
}

uint16_t q_pos_to_value(bool shelf, float p)
{
    if (shelf) {
        if (p < 0.0f) return eq_q_table[0];
        // A shelf uses table entries 0..20 and then the fixed maximum: p = 0.5 gives 10.5, rounded
        // to entry 11, which is 114.
        int i = (int)lroundf((p > 1.0f ? 1.0f : p) * 21.0f);
        if (i > 20) return EQ_Q_SHELF_MAX;
        return eq_q_table[i];
    }
    // Counts entries down from the top. At p = 0.5, d is 32 and entry 33 (411) is chosen; at p =
    // 1, d is -1 and the value above the table results.
    int d = (int)floorf((1.0f - p) * 66.0f - 0.25f);
    if (d < 0) return EQ_Q_ABOVE_TABLE;
    if (d > 65) return eq_q_table[0];
    return eq_q_table[65 - d];
}

float q_value_to_pos(bool shelf, uint16_t v)
{
    if (shelf) {
        if (v >= EQ_Q_SHELF_MAX) return 1.0f;
        for (int i = 0; i < 20; i++)
            if (eq_q_table[i] >= v) return (float)i / 21.0f;
        return 20.0f / 21.0f;
    }
    // A value between two entries takes the position of the higher one; 411 is entry 33 and
    // returns to 0.5.
    for (int i = 0; i < EQ_Q_TABLE_SIZE; i++)
        if (eq_q_table[i] >= v) return (float)i / 66.0f;
    return 1.0f;
}

}  // namespace

uint16_t freq_word_from_hz(float f)
{
    // In single precision 10 x 19.65f lands on 196.5 and would round up.
    double fd = (double)f;
    long w = (long)(10.0 * fd + 0.5);
    // The limit is tested after rounding, so 99.96 Hz becomes 1000 tenths and is stored as 100
    // whole hertz.
    if (w >= 1000) return (uint16_t)(long)(fd + 0.5);
    if (w < 0) w = 0;
    return (uint16_t)(w | FREQ_WORD_TENTHS);
}

float freq_word_to_hz(uint16_t w)
{
    if (w & FREQ_WORD_TENTHS) return (float)(w & 0x7FFF) / 10.0f;
    return (float)w;
}

uint16_t eq_law_pos_to_value(int type, bool shelf, float p)
{
    switch (type) {
    case EQ_VALUE_BAND_FREQ:
        // The top thousandth of the travel snaps to exactly 20000. Below it the law is
        // exponential: p = 0.5 gives 627 Hz.
        if (p >= 0.999f) return 20000;
        return freq_word_from_hz(19.65f * powf(1017.8117f, p));
    case EQ_VALUE_HP_FREQ:
        // Zero, negative and NaN positions all mean off; just above zero the filter starts at 20
        // Hz.
        if (!(p > 0.0f)) return EQ_HP_OFF_WORD;
        return freq_word_from_hz(20.0f * powf(1000.0f, p > 1.0f ? 1.0f : p));
    case EQ_VALUE_LP_FREQ: {
        if (p >= 1.0f) return EQ_LP_OFF_WORD;
        uint16_t w = freq_word_from_hz(20.0f * powf(1000.0f, p > 0.0f ? p : 0.0f));
        // Just under the top the law can round to 20000; the cap keeps such positions at 19999,
        // apart from the off word.
        return (!(w & FREQ_WORD_TENTHS) && w > 19999) ? 19999 : w;
    }
    case EQ_VALUE_GAIN:
        // Half travel gives 120 + 380 = 500, the 0 dB word.
        return (uint16_t)((int)(240.0f * p + 0.5f) + 380);
    default: {
        uint16_t q = q_pos_to_value(shelf, p);
        return (shelf && q > EQ_Q_SHELF_MAX) ? (uint16_t)EQ_Q_SHELF_MAX : q;
    }
    }
}

float eq_law_value_to_pos(int type, bool shelf, uint16_t v)
{
    float f = freq_word_to_hz(v);
    bool tenths = (v & FREQ_WORD_TENTHS) != 0;
    switch (type) {
    case EQ_VALUE_BAND_FREQ: {
        // A tenths word has bit 15 set and is numerically above 20000, so the format must be
        // tested first.
        if (!tenths && v >= 20000) return 1.0f;
        if (f <= 19.65f) return 0.0f;
        float p = logf(f / 19.65f) / 6.9254103f;
        return p > 1.0f ? 1.0f : p;
    }
    case EQ_VALUE_LP_FREQ:
        // As a signed number a tenths word is negative and fails this test; the off word passes.
        if ((int16_t)v >= 20000) return 1.0f;
        [[fallthrough]];
    case EQ_VALUE_HP_FREQ: {
        if (f < (tenths ? 19.65f : 20.0f)) return 0.0f;
        if (f <= 20.0f) return 0.0f;
        // The divisor is ln 1000, which inverts 20 * 1000^p.
        float p = logf(f / 20.0f) / 6.9077554f;
        return p > 1.0f ? 1.0f : p;
    }
    case EQ_VALUE_GAIN:
        return clamp01(((float)v - 380.0f) / 240.0f);
    default:
        return q_value_to_pos(shelf, v);
    }
}

float gen_freq_word_to_position(uint16_t w)
{
    float f = freq_word_to_hz(w);
    if (f <= 19.7f) return 0.0f;
    if (f > 20000.0f) return 1.0f;
    for (int i = 1; i < 7; i++) {
        const GenPoint &a = gen_scale[i - 1];
        const GenPoint &b = gen_scale[i];
        // Interpolates on the logarithm within the segment: 512 Hz lies midway between 262 and
        // 1000 Hz, giving about 0.47.
        if (b.hz >= f)
            return ((float)(b.pos_milli - a.pos_milli) * logf(f / a.hz) / logf(b.hz / a.hz) + (float)a.pos_milli) /
                   1000.0f;
    }
    return 1.0f;
}

uint16_t slider_pos_to_freq(float p)
{
    int type = 0;
    bool shelf = false;
    hooks.eq_selected_value(&type, &shelf);
    return eq_law_pos_to_value(type, shelf, p);
}

float slider_freq_to_pos(uint16_t v)
{
    int type = 0;
    bool shelf = false;
    hooks.eq_selected_value(&type, &shelf);
    return eq_law_value_to_pos(type, shelf, v);
}

float freq_to_pos_by_mode(int type, uint16_t v)
{
    bool shelf = false;
    // Only the Q law depends on shelf, so other types skip the hook. The selected type it returns
    // is ignored in favour of the caller's.
    if (type >= EQ_VALUE_Q) {
        int sel = 0;
        hooks.eq_selected_value(&sel, &shelf);
    }
    return eq_law_value_to_pos(type, shelf, v);
}

float gen_freq_to_position(int which)
{
    uint16_t base = model_desc->siggen_base;
    if (which == 0) return gen_freq_word_to_position(param_get((uint16_t)(base + 2)));
    return fader_law_value_to_pos(param_get((uint16_t)(base + 3)));
}

uint16_t slider_pos_to_param(float p) { return hooks.dyn_knob_pos_to_param(p); }

float slider_param_to_pos(uint16_t v) { return hooks.dyn_knob_param_to_pos(v); }
