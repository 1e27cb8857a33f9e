// Parametric EQ editor rules: handles, filter buttons, RESET, readout, and
// the tile gesture.
#include "screens/processing/peq_logic.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

double peq_freq_hz(uint16_t w)
{
    return (w & FREQ_TENTHS_BIT) ? (w & 0x7FFF) / 10.0 : (double)w;
}

double peq_q_value(uint16_t w)
{
    return (w & 0x8000) ? (w & 0x7FFF) / 1000.0 : w / 100.0;
}

uint16_t peq_freq_word(double f)
{
    // Rounding comes first, so 99.96 Hz gives 1000 tenths and falls through to the whole-hertz
    // word 100.
    long tenths = (long)(10.0 * f + 0.5);
    if (tenths <= 999) return (uint16_t)(FREQ_TENTHS_BIT | tenths);
    return (uint16_t)(long)(f + 0.5);
}

/* ---------------------------------------------------------------- handles */

PeqDragWrite peq_handle_drag(const PeqGraphGeom &g, PeqHandleKind kind, double x, double y)
{
    PeqDragWrite w{};
    double f = pow(10.0, (x - g.offset) / g.scale);
    // Below 20 Hz only HP snaps to its off word; LP and bands stop at 20.0 Hz.
    if (f < 20.0) {
        w.freq = kind == PEQ_HANDLE_HP ? (uint16_t)HP_OFF_WORD : (uint16_t)LP_LOW_WORD;
    } else if (kind == PEQ_HANDLE_LP && f > 20000.0) {
        w.freq = LP_OFF_DRAG;
    } else {
        w.freq = peq_freq_word(f > 20000.0 ? 20000.0 : f);
    }
    if (kind != PEQ_HANDLE_BAND) {
        w.count = 1;
        return w;
    }
    // y grows downwards, so a pointer above the zero line gives a positive gain: 60 units up at 10
    // units per dB is 600 / 10 + 500 = 560, or +6.0 dB.
    long gain = lround((g.zero_db_y - y) * 10.0 / g.per_db) + PEQ_GAIN_ZERO;
    if (gain < PEQ_GAIN_MIN) gain = PEQ_GAIN_MIN;
    if (gain > PEQ_GAIN_MAX) gain = PEQ_GAIN_MAX;
    w.gain = (uint16_t)gain;
    w.count = 2;
    return w;
}

void peq_handle_centre(const PeqGraphGeom &g, PeqHandleKind kind, uint16_t freq, uint16_t gain, double *x,
                       double *y)
{
    const double left = g.frame_left + 3;
    double f = peq_freq_hz(freq);
    double lx = f > 0 ? g.scale * log10(f) + g.offset : left;
    if (kind == PEQ_HANDLE_HP && lx < left) lx = left;
    *x = lx;
    *y = kind == PEQ_HANDLE_BAND ? g.zero_db_y - ((int)gain - PEQ_GAIN_ZERO) * g.per_db / 10.0 : g.zero_db_y;
}

/* ---------------------------------------------------------------- filters */

int peq_filter_family(int code, int side)
{
    // Adding 12 moves the 12 dB codes onto the 24 dB ones, so one formula serves both: on the HP
    // side, 12 and 24 both give family 2.
    int fam = code < 20 ? (code + 12 - side - 20) / 2 : (code - side - 20) / 2;
    // Codes outside the table (7 on the HP side, 0 or a negative family)
    // read as the first family rather than indexing past the texts.
    return fam >= 0 && fam <= 2 ? fam : 0;
}

const char *peq_filter_family_text(int code, int side)
{
    static const char *const names[3] = {"BUTTER\nWORTH", "BESSEL", "LINKWITZ\n-RILEY"};
    return names[peq_filter_family(code, side)];
}

const char *peq_filter_slope_text(int code)
{
    return code < 20 ? "12dB" : "24dB";
}

int peq_filter_click(int code, int side, int kind)
{
    // Takes the code apart so that one part changes and the other survives: HP code 20 becomes 22
    // on a family click and 8 on a slope click. A code outside the table counts as family 0.
    int e = (code >= 20 ? code - 20 : code - 8) - side;
    int family = (e >= 0 && e <= 5) ? e / 2 : 0;
    bool steep = code >= 20;
    if (kind == 0)
        family = (family + 1) % 3;
    else
        steep = !steep;
    return 8 + side + 2 * family + (steep ? 12 : 0);
}

int peq_band_type_next(int type, int band)
{
    if (type == 5 || type == 6) return 7;
    return band == 0 ? 6 : 5;
}

uint16_t peq_band_type_q_fix(int old_type, uint16_t q_word)
{
    // Needs the type from before the click. Leaving bell with a Q word of 350 (3.5) returns 200,
    // which caps Q at 2.00; a Q of exactly 2.00 is left alone.
    bool bell = old_type != 5 && old_type != 6;
    return (bell && peq_q_value(q_word) > 2.0) ? 200 : 0;
}

/* ---------------------------------------------------------------- RESET */

int peq_reset_list(uint16_t B, bool bus, int eq_variant, const uint16_t *variant_freqs, ParamWrite *out)
{
    // The caller's array must hold the whole list, at most 37 entries for a bus: 6 filter words, 7
    // bands of 4, and 3 more.
    int n = 0;
    auto put = [&](int id, int value) { out[n++] = ParamWrite{(uint16_t)id, (uint16_t)value}; };
    put(B - 6, 1);
    put(B - 5, 1);
    put(B - 4, 20);
    put(B - 3, HP_OFF_WORD);
    put(B - 2, 21);
    put(B - 1, LP_OFF_RESET);
    static const uint16_t chan_freqs[5] = {0x8000 | 800, 250, 1000, 4000, 12000};
    static const uint16_t bus_freqs[7] = {0x8000 | 630, 150, 400, 1000, 2500, 6300, 16000};
    const uint16_t *freqs = bus ? bus_freqs : chan_freqs;
    int bands = bus ? 7 : 5;
    // A non-zero variant is also the band count, capped at 6, so variant_freqs needs that many
    // entries; otherwise it is not read.
    if (!bus && eq_variant != 0) {
        freqs = variant_freqs;
        bands = eq_variant < 6 ? eq_variant : 6;
    }
    for (int i = 0; i < bands; i++) {
        put(B + 4 * i, 7);
        put(B + 4 * i + 1, freqs[i]);
        put(B + 4 * i + 2, PEQ_GAIN_ZERO);
        put(B + 4 * i + 3, 100);
    }
    if (bus) {
        // Band 0 of the bus graphic EQ follows the seventh band; its Q stays.
        put(B + 28, 7);
        put(B + 29, 0x8000 | 250);
        put(B + 30, PEQ_GAIN_ZERO);
    }
    return n;
}

/* ---------------------------------------------------------------- readout */

namespace {
void freq_text(char *buf, size_t n, uint16_t w)
{
    double f = peq_freq_hz(w);
    if (f < 100.0)
        snprintf(buf, n, "%.1f", f);
    else if (f < 1000.0)
        snprintf(buf, n, "%d", (int)f);
    else
        snprintf(buf, n, "%.1fk", f / 1000.0);
}
}  // namespace

void peq_readout_text(char *buf, size_t n, PeqHandleKind kind, uint16_t freq, uint16_t gain, uint16_t q)
{
    char f[24];
    // The limit lies between the off word's 19.6 Hz and the lowest drag value of 20.0 Hz; a
    // frequency of 0 also reads as off.
    if (kind == PEQ_HANDLE_HP && peq_freq_hz(freq) < 19.65) {
        snprintf(buf, n, "F:OFF");
        return;
    }
    // Bit 15 has to be ruled out first, because a tenths word such as 0x80C8 (20.0 Hz) is
    // numerically above 20000.
    if (kind == PEQ_HANDLE_LP && !(freq & 0x8000) && freq >= 20000) {
        snprintf(buf, n, "F:OFF");
        return;
    }
    freq_text(f, sizeof f, freq);
    if (kind != PEQ_HANDLE_BAND) {
        snprintf(buf, n, "F:%s", f);
        return;
    }
    // The sign is printed separately because -5 / 10 is 0, which would show -0.5 dB as 0.5.
    int d = (int)gain - PEQ_GAIN_ZERO;
    // Q is rounded to hundredths and trailing zeros are dropped: 1.00 prints as 1, 1.50 as 1.5 and
    // 0.707 as 0.71.
    int qh = (int)lround(peq_q_value(q) * 100.0);
    char qt[16];
    if (qh % 100 == 0)
        snprintf(qt, sizeof qt, "%d", qh / 100);
    else if (qh % 10 == 0)
        snprintf(qt, sizeof qt, "%d.%d", qh / 100, (qh / 10) % 10);
    else
        snprintf(qt, sizeof qt, "%d.%02d", qh / 100, qh % 100);
    snprintf(buf, n, "F:%s\nG:%s%d.%d\nQ:%s", f, d < 0 ? "-" : "", abs(d) / 10, abs(d) % 10, qt);
}

/* ---------------------------------------------------------------- gesture */

void gesture_reset(TileGesture *g)
{
    *g = TileGesture{};
    // Zero is a valid tile index, so the cleared struct still needs -1 here and in last_tap.
    g->pressed = -1;
    g->last_tap = -1;
}

void gesture_press(TileGesture *g, int tile, int32_t x)
{
    // last_tap and tap_time stay untouched, or the second tap of a pair could not be recognised.
    g->pressed = tile;
    g->press_x = x;
    g->dragging = false;
}

bool gesture_move(TileGesture *g, int tile, int32_t x, int hor_res, bool *started, float *pos)
{
    *started = false;
    if (tile != g->pressed || hor_res <= 0) return false;
    int32_t dx = x - g->press_x;
    if (!g->dragging) {
        // dx in design units below 12: still a tap.
        if ((int64_t)abs(dx) * 1600 < (int64_t)GESTURE_START_UNITS * hor_res) return false;
        g->dragging = true;
        // A drag breaks a pending double tap.
        g->last_tap = -1;
        // Measuring again from here keeps the value from jumping by the start distance. start_pos
        // is still the earlier one on this move, so gesture_start must run before the next.
        g->press_x = x;
        *started = true;
        *pos = g->start_pos;
        return true;
    }
    // Worked out from the drag start each time, so rounding does not build up. At 800 pixels the
    // full range takes 210, and 21 pixels add 0.1.
    float p = g->start_pos + (float)dx / ((float)hor_res * GESTURE_RANGE_UNITS / 1600.0f);
    *pos = p < 0 ? 0 : p > 1 ? 1 : p;
    return true;
}

void gesture_start(TileGesture *g, float start_pos)
{
    g->start_pos = start_pos;
}

int gesture_click(TileGesture *g, int tile, bool gain_tile, uint32_t now)
{
    if (g->dragging) {
        g->dragging = false;
        return 0;
    }
    // Unsigned subtraction keeps the interval right when the millisecond counter wraps.
    if (gain_tile && g->last_tap == tile && now - g->tap_time <= GESTURE_DOUBLE_TAP_MS) {
        // Forgetting the tap makes a quick third one count as a first tap again.
        g->last_tap = -1;
        return 2;
    }
    g->last_tap = tile;
    g->tap_time = now;
    return 1;
}
