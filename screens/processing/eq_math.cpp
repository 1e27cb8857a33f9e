// EQ maths: target, words, responses, laws, texts, geometry and the cache.
#include "screens/processing/eq_math.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "model/model.h"
#include "model/param.h"
#include "ui/editor_law.h"

// Turns the parameter words of one EQ into decibel responses, display texts, graph coordinates and
// cached per-column curves. A single global target selects whose words are read; the per-channel,
// FX and bus helpers switch it for the length of a call and then restore it. Words become band
// coefficients or filter curves, whose decibel values add up to the total. The cache keeps such
// values per section and per pixel column and recomputes only sections whose words changed.
// Callers set the target, and for bus graphs the bus geometry, before asking for geometry,
// frequency laws or a cache update.
EqTarget eq_target = {0, -1, 0};
uint32_t eq_cache_sections_computed = 0;
uint32_t eq_cache_columns_computed = 0;

namespace {

// Saves the target on construction and puts it back when the helper ends.
struct TargetScope {
    EqTarget saved;
    TargetScope() : saved(eq_target) {}
    // Runs on every return path, so a helper may overwrite the global after constructing the scope
    // and still evaluate its result against the temporary target.
    ~TargetScope() { eq_target = saved; }
};

ResponseCache cache_slots[EQ_CACHE_SLOTS];

inline float sq(float v) { return v * v; }

}  // namespace

/* ---- the edited EQ ------------------------------------------------------- */

uint16_t eq_base_id_strip(void)
{
    const ModelDescriptor *m = model_desc;
    if (eq_target.fx >= 0) {
        int f = eq_target.fx;
        // An FX return has two possible layouts: with an offset in its own block that one is used,
        // otherwise the EQ is found relative to the engine block.
        if (m->fx_eq_offset)
            return (uint16_t)(m->fx_base + f * m->fx_stride + m->fx_eq_offset);
        // A zero engine offset in the descriptor means the EQ starts 20 ids before the engine
        // block, hence the signed type.
        int ofs = m->fx_eq_engine_offset ? (int)m->fx_eq_engine_offset : -20;
        return (uint16_t)(m->fx_engine_base + f * m->fx_engine_stride + ofs);
    }
    return (uint16_t)(chan_block_base(eq_target.channel) + m->ch_proc);
}

uint16_t eq_base_id(void)
{
    // A bus block takes precedence over fx, and fx over channel. Code that wants a channel or an
    // FX return must therefore clear bus_block first.
    if (eq_target.bus_block) return (uint16_t)(eq_target.bus_block + BUS_EQ_BANDS);
    return eq_base_id_strip();
}

int eq_band_count(void)
{
    const ModelDescriptor *m = model_desc;
    if (eq_target.bus_block) return BUS_EQ_BAND_COUNT;
    // The clamp limits the number of sections the cache has to store. A nonzero variant also
    // decides the count for FX returns, since it is tested before fx.
    if (m->eq_variant) return m->eq_variant > EQ_MAX_BANDS ? (int)EQ_MAX_BANDS : (int)m->eq_variant;
    if (eq_target.fx >= 0) return 5;
    return m->eq_fifth_band ? 5 : 4;
}

// The unsigned cast turns a negative index into a huge one, so one comparison rejects both ends of
// the range.
bool eq_fx_index_valid(int f) { return (unsigned)f < model_desc->fx_eq_limit; }

uint16_t eq_fx_on_id(int f)
{
    TargetScope scope;
    eq_target.bus_block = 0;
    eq_target.fx = f;
    return (uint16_t)(eq_base_id_strip() + EQ_OFS_ON);
}

uint16_t eq_bus_block_of(int b)
{
    const ModelDescriptor *m = model_desc;
    if (b >= 0 && b < EQ_BUS_MAIN_L) return param_bus_base(b);
    int index = b == EQ_BUS_MAIN_L ? m->main_l_index : m->main_r_index;
    return (uint16_t)(m->main_base + index * m->bus_stride);
}

/* ---- responses ----------------------------------------------------------- */

float fast_log10(float x)
{
    // The negated test also catches NaN. The finite floor keeps a zero power ratio at -380 dB
    // instead of minus infinity.
    if (!(x > 0.0f)) return -38.0f;
    uint32_t bits;
    memcpy(&bits, &x, sizeof bits);
    // Splits x into exponent e and mantissa m in 1..2 by rewriting the float's exponent bits. For
    // x = 8, e is 3 and m is 1, so the series adds 0 and the result is 3 x 0.30103 = 0.903.
    int e = (int)((bits >> 23) & 0xFF) - 127;
    bits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float m;
    memcpy(&m, &bits, sizeof m);
    float a = (m - 1.0f) / (m + 1.0f);
    float b = a * a;
    // Odd power series for log2(m) in a = (m - 1) / (m + 1). As a stays below 1/3, five terms are
    // enough for drawing.
    float log2x = a * (2.88539f + b * (0.9617967f + b * (0.57707804f + b * (0.41219857f + b * 0.3205989f)))) +
                  (float)e;
    return log2x * 0.30103f;
}

void eq_band_params_from_words(uint16_t type, uint16_t freq, uint16_t gain, uint16_t q, EqBandParams *out)
{
    float fb = freq_word_to_hz(freq);
    // The top bit selects the finer scale: 0x8000 | 707 reads as 0.707, while a plain 250 reads as
    // 2.5.
    float qv = (q & 0x8000) ? (float)(q & 0x7FFF) / 1000.0f : (float)q / 100.0f;
    float db = ((float)gain - 500.0f) / 10.0f;
    *out = EqBandParams{};
    // Set before the early return, so a band that is not enabled still reports its type, Q and
    // frequency.
    out->type = type;
    out->q = qv;
    out->fb = fb;
    out->a = 1.0f;
    // A flat band is left disabled and costs nothing per column. The other two tests protect the
    // divisions below.
    if (gain == EQ_GAIN_ZERO || !(fb > 0.0f) || !(qv > 0.0f)) return;
    // Dividing by 40 makes a the fourth root of the power gain. At the centre of a bell num / den
    // is a^4, so 10 x log10 gives back exactly db.
    float a = powf(10.0f, db / 40.0f);
    out->enabled = 1;
    out->a = a;
    out->sqrt_a_over_q = sqrtf(a) / qv;
    out->inv_fb = 1.0f / fb;
    out->a_over_q = a / qv;
    out->inv_q_a = 1.0f / (qv * a);
}

void eq_band_params(int band, EqBandParams *out)
{
    uint16_t b = (uint16_t)(eq_base_id() + 4 * band);
    eq_band_params_from_words(param_get(b), param_get((uint16_t)(b + 1)), param_get((uint16_t)(b + 2)),
                              param_get((uint16_t)(b + 3)), out);
}

float band_response_db(const EqBandParams *b, float f)
{
    if (!b->enabled) return 0.0f;
    float w = f * b->inv_fb;
    float w2 = w * w;
    float a = b->a;
    float num, den;
    // num and den are squared magnitudes of the numerator and denominator at the normalised
    // frequency w, so no complex arithmetic or square root is needed per column.
    switch (b->type) {
    case EQ_BAND_L_SHELF:
        // At w = 0 the ratio is a^4, the full gain; for large w both sides grow as a^2 w^4 and the
        // response returns to 0 dB. The high shelf mirrors this.
        num = sq(a * (a - w2)) + sq(a * b->sqrt_a_over_q * w);
        den = sq(1.0f - a * w2) + sq(b->sqrt_a_over_q * w);
        break;
    case EQ_BAND_H_SHELF:
        num = sq(a * (1.0f - a * w2)) + sq(a * b->sqrt_a_over_q * w);
        den = sq(a - w2) + sq(b->sqrt_a_over_q * w);
        break;
    default:
        num = sq(1.0f - w2) + sq(w * b->a_over_q);
        den = sq(1.0f - w2) + sq(w * b->inv_q_a);
        break;
    }
    return 10.0f * fast_log10(num / den);
}

bool eq_hp_is_off(uint16_t w)
{
    // With tenths, 196 (19.6 Hz) is off and 197 (19.7 Hz) is on; the latter is the word
    // frequency_law gives for position 0.
    if (w & FREQ_WORD_TENTHS) return (float)(w & 0x7FFF) / 10.0f < 19.65f;
    return w < 20;
}

// The upper bound keeps out words with the top bit set, which hold tenths of a hertz and would
// otherwise compare as large frequencies.
bool eq_lp_is_off(uint16_t w) { return w >= 20000 && w <= 32767; }

float filter_response_db(uint16_t code, uint16_t freq_word, bool low_pass, float f)
{
    if (low_pass ? eq_lp_is_off(freq_word) : eq_hp_is_off(freq_word)) return 0.0f;
    float fc = freq_word_to_hz(freq_word);
    // Inverting the ratio for the high pass lets both directions share the formulas below: w is 1
    // at the corner and grows into the stop band. f must be above zero.
    float w = low_pass ? f / fc : fc / f;
    float w2 = w * w;
    // Codes below 20 fall at 12 dB per octave, the rest at 24. Within this group 10 and 11 take
    // the Bessel shape, 12 and 13 the squared first-order shape (-6 dB at the corner), and others
    // Butterworth (-3 dB).
    if (code < 20) {
        int family = ((int)code - 8) / 2;
        if (family == 1) {
            float v = 1.66f * w;
            return 10.0f * fast_log10(9.0f / (sq(3.0f - v * v) + sq(3.0f * v)));
        }
        if (family == 2) return -20.0f * fast_log10(1.0f + w2);
        return -10.0f * fast_log10(1.0f + w2 * w2);
    }
    if (code / 2 == 12) return -20.0f * fast_log10(1.0f + w2 * w2);
    if (code / 2 == 11) {
        float v = 3.55f * w;
        float v2 = v * v;
        // 11025 is 105 squared, which makes the response exactly 0 dB at w = 0.
        return 10.0f * fast_log10(11025.0f / (sq(v2 * v2 - 45.0f * v2 + 105.0f) + sq(105.0f * v - 10.0f * v2 * v)));
    }
    return -10.0f * fast_log10(1.0f + sq(w2 * w2));
}

float eq_response_db(float f)
{
    // Sections are in series, so their decibels add. The words are read again for each frequency;
    // eq_cache_update avoids that when a whole curve is needed. The on word is not consulted here.
    uint16_t b = eq_base_id();
    float db = filter_response_db(param_get((uint16_t)(b + EQ_OFS_HP_SLOPE)), param_get((uint16_t)(b + EQ_OFS_HP_FREQ)),
                                  false, f);
    db += filter_response_db(param_get((uint16_t)(b + EQ_OFS_LP_SLOPE)), param_get((uint16_t)(b + EQ_OFS_LP_FREQ)),
                             true, f);
    int n = eq_band_count();
    for (int i = 0; i < n; i++) {
        EqBandParams p;
        eq_band_params(i, &p);
        db += band_response_db(&p, f);
    }
    return db;
}

float eq_response_db_channel(int row, float f)
{
    TargetScope scope;
    // Bus and fx are cleared as well, because either would win over the channel row.
    eq_target = EqTarget{0, -1, row};
    return eq_response_db(f);
}

float eq_response_db_fx(int fx, float f)
{
    if (!eq_fx_index_valid(fx)) return 0.0f;
    TargetScope scope;
    eq_target.bus_block = 0;
    eq_target.fx = fx;
    return eq_response_db(f);
}

float eq_response_db_block(uint16_t bus_block, float f)
{
    TargetScope scope;
    // The block must be nonzero: zero would leave the current fx or channel selected.
    eq_target.bus_block = bus_block;
    return eq_response_db(f);
}

float eq_response_db_bus(int b, float f) { return eq_response_db_block(eq_bus_block_of(b), f); }

float eq_response_db_code(EqTargetCode code, float f)
{
    if (code >= 0) return eq_response_db_channel(code, f);
    // FX codes count downwards from EQ_CODE_FX_FIRST and must be tested before the bus case, which
    // takes what remains: -2 is bus 0, -3 is bus 1.
    if (code <= EQ_CODE_FX_FIRST) return eq_response_db_fx(EQ_CODE_FX_FIRST - code, f);
    if (code == EQ_CODE_NONE) return 0.0f;
    return eq_response_db_bus(-2 - code, f);
}

/* ---- frequency law and texts --------------------------------------------- */

uint16_t frequency_law(int pos)
{
    static const struct {
        int pos;
        float hz;
    } pts[7] = {{0, 19.7f}, {124, 45.8f}, {373, 262.0f}, {566, 1000.0f}, {705, 2625.0f}, {871, 8315.0f}, {1000, 20000.0f}};
    // The last segment is the default, so positions above 871 need no match in the loop.
    int seg = 5;
    for (int i = 1; i < 6; i++)
        if (pos <= pts[i].pos) {
            seg = i - 1;
            break;
        }
    float lo = pts[seg].hz, hi = pts[seg + 1].hz;
    float t = (float)(pos - pts[seg].pos) / (float)(pts[seg + 1].pos - pts[seg].pos);
    // Interpolates geometrically between the two points, so equal steps give equal ratios.
    // Position 469 lies 96/193 into the 262..1000 Hz segment and gives about 510 Hz.
    float f = lo * powf(hi / lo, t);
    if (f < 100.0f) {
        long tenths = lroundf(f * 10.0f);
        if (tenths < 0) tenths = 0;
        return (uint16_t)(FREQ_WORD_TENTHS | (uint16_t)tenths);
    }
    long hz = lroundf(f);
    return (uint16_t)(hz > 20000 ? 20000 : hz);
}

void format_frequency(char *buf, uint16_t w)
{
    // buf must hold at least 24 bytes. 3000 prints as 3kHz and 2500 as 2.5kHz.
    float x = freq_word_to_hz(w);
    if (x < 100.0f)
        snprintf(buf, 24, "%.1fHz", (double)x);
    else if (x < 1000.0f)
        snprintf(buf, 24, "%dHz", (int)x);
    // Only a whole-hertz word: a tenths word's raw value is no frequency.
    else if (!(w & FREQ_WORD_TENTHS) && w % 1000 == 0)
        snprintf(buf, 24, "%dkHz", (int)(w / 1000));
    else
        snprintf(buf, 24, "%.1fkHz", (double)(x / 1000.0f));
}

float eq_value_text(char *buf, size_t size, int type, uint16_t w)
{
    char t[32];
    if (type <= EQ_VALUE_LP_FREQ) {
        if ((type == EQ_VALUE_HP_FREQ && eq_hp_is_off(w)) || (type == EQ_VALUE_LP_FREQ && eq_lp_is_off(w))) {
            snprintf(t, sizeof t, "OFF");
        } else {
            char f[24];
            format_frequency(f, w);
            // The longer unit is searched first because "Hz" also matches inside "kHz". The split
            // puts a space before the unit: 2.5kHz becomes 2.5 kHz.
            char *unit = strstr(f, "kHz");
            if (!unit) unit = strstr(f, "Hz");
            size_t head = unit ? (size_t)(unit - f) : strlen(f);
            snprintf(t, sizeof t, "%.*s %s", (int)head, f, unit ? unit : "");
        }
    } else if (type == EQ_VALUE_GAIN) {
        // The sign is printed separately because integer division loses it for small cuts: 497
        // gives d = -3, whose whole part is 0, and the text is -0.3 dB.
        int d = (int)w - 500;
        int a = d < 0 ? -d : d;
        snprintf(t, sizeof t, "%s%d.%d dB", d > 0 ? "+" : d < 0 ? "-" : "", a / 10, a % 10);
    } else {
        snprintf(t, sizeof t, "Q %d.%02d", (int)(w / 100), (int)(w % 100));
    }
    if (size) snprintf(buf, size, "%s", t);
    // The text and the returned control position come from the same word, so a caller can update
    // both together.
    return freq_to_pos_by_mode(type, w);
}

/* ---- subscriptions ------------------------------------------------------- */

namespace {

// Where eq_subscribe_code_keep collects the handles.
ParamSubHandle *keep_out;
// In force only while eq_subscribe_code_keep runs; a null keep_out makes subscribe_run count
// without collecting.
int keep_cap, keep_count;

int subscribe_run(uint16_t first, uint16_t last, ParamChangeFn cb, void *ctx)
{
    int n = 0;
    // The counter is wider than an id, so the loop also ends when last is 65535.
    for (uint32_t id = first; id <= last; id++) {
        ParamSubHandle h = param_subscribe((uint16_t)id, cb, ctx);
        if (!h) continue;
        n++;
        if (keep_out && keep_count < keep_cap) keep_out[keep_count++] = h;
    }
    return n;
}

}  // namespace

int eq_subscribe_channel(int row, ParamChangeFn cb, void *ctx)
{
    TargetScope scope;
    eq_target = EqTarget{0, -1, row};
    uint16_t b = eq_base_id();
    // One contiguous id range covers the filter words and the bands at four words each; with 4
    // bands it ends at b + 15.
    return subscribe_run((uint16_t)(b + EQ_OFS_HP_SLOPE), (uint16_t)(b + 4 * eq_band_count() - 1), cb, ctx);
}

int eq_subscribe_fx(int fx, ParamChangeFn cb, void *ctx)
{
    if (!eq_fx_index_valid(fx)) return 0;
    TargetScope scope;
    eq_target.bus_block = 0;
    eq_target.fx = fx;
    uint16_t b = eq_base_id();
    return subscribe_run((uint16_t)(b + EQ_OFS_ON), (uint16_t)(b + 4 * eq_band_count() - 1), cb, ctx);
}

int eq_subscribe_bus_block(uint16_t bus_block, ParamChangeFn cb, void *ctx)
{
    TargetScope scope;
    eq_target.bus_block = bus_block;
    uint16_t b = eq_base_id();
    return subscribe_run((uint16_t)(b + EQ_OFS_HP_SLOPE), (uint16_t)(b + 27), cb, ctx);
}

int eq_subscribe_bus(int b, ParamChangeFn cb, void *ctx) { return eq_subscribe_bus_block(eq_bus_block_of(b), cb, ctx); }

int eq_subscribe_code(EqTargetCode code, ParamChangeFn cb, void *ctx)
{
    if (code >= 0) return eq_subscribe_channel(code, cb, ctx);
    if (code <= EQ_CODE_FX_FIRST) return eq_subscribe_fx(EQ_CODE_FX_FIRST - code, cb, ctx);
    if (code == EQ_CODE_NONE) return 0;
    return eq_subscribe_bus(-2 - code, cb, ctx);
}

int eq_subscribe_code_keep(EqTargetCode code, ParamChangeFn cb, void *ctx, ParamSubHandle *out, int cap)
{
    // The collector is passed through globals so the subscribe helpers keep their signatures. cap
    // should cover the whole id range, as only stored handles are returned and counted.
    keep_out = out;
    keep_cap = cap;
    keep_count = 0;
    eq_subscribe_code(code, cb, ctx);
    keep_out = nullptr;
    return keep_count;
}

/* ---- graph geometry and column laws -------------------------------------- */

const EqGraphGeometry eq_main_geometry = {
    957, 301, 264, 1099, 124, 345, 235, 264, 1099, 124, 345, 9.1f, -30.905151f, 257.91614f, 0, 0, 0.0f,
};

EqGraphGeometry eq_bus_geometry;

void eq_graph_geometry_bus(int w, bool wide, EqGraphGeometry *g)
{
    float c = (float)(w + 183);
    // k shrinks the span 228..c onto the frame 264..w + 142. For w = 957, c is 1140 and k =
    // 835/912, and 264 + 912k = 1099 is the right frame edge.
    float k = (c - 305.0f) / (c - 228.0f);
    *g = EqGraphGeometry{};
    g->width = (int16_t)w;
    g->height = 281;
    g->frame_left = 264;
    g->frame_right = (int16_t)(w + 142);
    g->frame_top = 124;
    g->frame_bottom = 325;
    g->zero_db_y = 224;
    g->curve_left = 265;
    g->curve_right = (int16_t)(w + 141);
    g->curve_top = 125;
    g->curve_bottom = 324;
    g->px_per_db = 8.3f;
    // Applies the same mapping to a law x = scale x log10(f) - shift: the scale is multiplied by
    // k, and the shift and the 228 origin are folded into the offset.
    g->law_offset = 264.0f - 228.0f * k - (wide ? 143.52f : 94.34f) * k;
    g->law_scale = (wide ? 324.64f : 281.69f) * k;
    g->strip_bottom = 318;
    g->strip_zero_db_y = 274;
    g->strip_px_per_db = 3.75f;
}

void eq_bus_geometry_set(int w, bool wide) { eq_graph_geometry_bus(w, wide, &eq_bus_geometry); }

const EqGraphGeometry *eq_graph_geometry(void)
{
    // A zero width means eq_bus_geometry_set has not run yet, so the main geometry serves until
    // then.
    if (eq_target.bus_block && eq_bus_geometry.width) return &eq_bus_geometry;
    return &eq_main_geometry;
}

float eq_graph_freq_law(int x)
{
    const EqGraphGeometry *g = eq_graph_geometry();
    return powf(10.0f, ((float)x - g->law_offset) / g->law_scale);
}

// 20 Hz sits at x = 15 and a decade spans 53.7 units, so x = 176 is about 19.9 kHz.
float eq_strip_freq_law(int x) { return 20.0f * powf(10.0f, (float)(x - 15) / 53.7f); }

int eq_graph_x_of_freq(const EqGraphGeometry *g, float f)
{
    // Inverse of eq_graph_freq_law for the same geometry; f must be positive. On the main graph
    // 1000 Hz lands at 773.75 - 30.91, rounded to 743.
    return (int)lroundf(g->law_scale * log10f(f) + g->law_offset);
}

int eq_column_to_design(int column, int canvas_w)
{
    if (canvas_w <= 0) return 0;
    // The design is 1600 units wide: on an 800 pixel canvas column 100 is design x 200.
    return (int)lround((double)column * 1600.0 / canvas_w);
}

/* ---- response cache ------------------------------------------------------ */

ResponseCache *eq_cache_slot(int slot)
{
    // Slots count from 1, so 0 yields null and stands for no cache.
    if (slot < 1 || slot > EQ_CACHE_SLOTS) return nullptr;
    return &cache_slots[slot - 1];
}

bool eq_cache_update(ResponseCache *c, int canvas_w, int first, int last, EqFreqLaw law)
{
    int bands = eq_band_count();
    int sections = bands + 2;
    int count = last - first + 1;
    // Checked before anything is written, since the column and section arrays have fixed sizes. A
    // refused update also drops the slot's old contents.
    if (sections > EQ_MAX_SECTIONS || count > EQ_CACHE_COLUMNS || count < 1) {
        c->valid = 0;
        return false;
    }
    // Everything the stored frequencies and rows depend on by key; a mismatch rebuilds the
    // frequency column, sparing the law's powf on later updates.
    if (!c->valid || c->canvas_w != canvas_w || c->channel != eq_target.channel || c->fx != eq_target.fx ||
        c->bus_block != eq_target.bus_block || c->band_count != bands || c->first_column != first ||
        c->column_count != count || c->law != law) {
        for (int i = 0; i < count; i++) c->freq[i] = law(eq_column_to_design(first + i, canvas_w));
        c->canvas_w = canvas_w;
        c->channel = eq_target.channel;
        c->fx = eq_target.fx;
        c->bus_block = eq_target.bus_block;
        c->band_count = bands;
        c->first_column = first;
        c->column_count = count;
        c->law = law;
        c->section_count = sections;
        c->valid = 1;
        // Fills the remembered words with a marker so the comparison below fails and the rows are
        // computed for the new key.
        for (int s = 0; s < EQ_MAX_SECTIONS; s++)
            for (int k = 0; k < 4; k++) c->words[s][k] = 0xFFFF;
    }
    uint16_t b = eq_base_id();
    for (int s = 0; s < sections; s++) {
        // Filters use only two words; the zeros keep the other two equal from one update to the
        // next.
        uint16_t w[4] = {0, 0, 0, 0};
        if (s < 2) {
            uint16_t at = (uint16_t)(b + (s == 0 ? EQ_OFS_HP_SLOPE : EQ_OFS_LP_SLOPE));
            w[0] = param_get(at);
            w[1] = param_get((uint16_t)(at + 1));
        } else {
            uint16_t at = (uint16_t)(b + 4 * (s - 2));
            for (int k = 0; k < 4; k++) w[k] = param_get((uint16_t)(at + k));
        }
        // Unchanged sections keep their row, so moving one band's gain recomputes one row rather
        // than the whole curve.
        if (memcmp(w, c->words[s], sizeof w) == 0) continue;
        memcpy(c->words[s], w, sizeof w);
        float *row = c->db[s];
        if (s < 2) {
            bool lp = s == 1;
            for (int i = 0; i < count; i++) row[i] = filter_response_db(w[0], w[1], lp, c->freq[i]);
        } else {
            EqBandParams p;
            eq_band_params_from_words(w[0], w[1], w[2], w[3], &p);
            for (int i = 0; i < count; i++) row[i] = band_response_db(&p, c->freq[i]);
        }
        eq_cache_sections_computed++;
        eq_cache_columns_computed += (uint32_t)count;
    }
    return true;
}

float eq_cache_total(const ResponseCache *c, int i)
{
    float db = 0.0f;
    // i counts from the slot's first column, not from the display edge. Only the first
    // section_count rows hold data for the current target.
    for (int s = 0; s < c->section_count; s++) db += c->db[s][i];
    return db;
}

int eq_lp_tab(void)
{
    if (eq_target.bus_block) return 8;
    int v = model_desc->eq_variant;
    // Without a larger variant the low pass stays on tab 6 even with four bands, which leaves tab
    // 5 without a section.
    return v > 5 ? v + 1 : 6;
}

int eq_tab_to_section(int tab)
{
    if (tab < 0) return -1;
    if (tab == 0) return 0;
    if (tab == eq_lp_tab()) return 1;
    // Tabs run high pass, bands, low pass, but sections store both filters first, so band tab 3 is
    // section 4.
    if (tab <= eq_band_count()) return tab + 1;
    return -1;
}
