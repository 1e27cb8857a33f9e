// Dynamics editor rules: knob tables, laws, texts, handles, RESET lists,
// flags writes and sidechain sources.
#include "screens/processing/dyn_logic.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/channel_names.h"

// Converts dynamics words between their stored form, a knob position of 0 to 1 and a tile text,
// and works out which words a handle drag, a RESET or a sidechain choice writes. Each knob table
// row carries a type that selects the branch in dyn_value_to_pos, dyn_pos_to_value and
// dyn_value_text, so a change to one law has to be checked against the other two. The conversions,
// handle laws and RESET lists work from their arguments and leave the writing to the caller. The
// sidechain rows, names and writes use model_desc, and dyn_sidechain_source_write goes straight to
// the parameter store.
const DynKnobDesc dyn_comp_knobs[6] = {
    {"GAIN", -7, 1, 0, 1200, 1400, 3, 0, 0, 0, 3, 0},
    {"THRESHOLD", -9, 1, 0, 0, 800, 4, 0, 0, 0, 1, 0},
    {"RATIO", -12, 1, 0, 0, 39, 5, 0, 0, 1, 1, 0},
    {"ATTACK", -11, 1, 0, 0, 10000, 6, 0, 0, 0, 2, 0},
    {"RELEASE", -10, 1, 0, 500, 50000, 7, 0, 0, 1, 2, 0},
    {"CEILING", 0, 0, 0, 0, 31, 9, 0, 0, 1, 4, 1},
};
// DECAY is a multiplier here with no_drag set, so dyn_pos_to_value hands back the stored word
// whatever the position.
const DynKnobDesc dyn_gate_knobs_plain[4] = {
    {"THRESHOLD", 3, 0, 0, 0, 80, 0, 0, 0, 0, 1, 0},
    {"ATTACK", 5, 0, 0, 3, 200, 8, 0, 0, 1, 1, 0},
    {"DECAY", 6, 0, 0, 1, 10, 2, 1, 0, 0, 2, 0},
    {"HOLD", 7, 0, 0, 0, 2000, 1, 0, 0, 1, 2, 0},
};
// DECAY is a time of 5 to 5000 ms here and can be dragged, unlike in the plain table.
const DynKnobDesc dyn_gate_knobs_caps[4] = {
    {"THRESHOLD", 3, 0, 0, 0, 80, 0, 0, 0, 0, 1, 0},
    {"ATTACK", 5, 0, 0, 3, 200, 8, 0, 0, 1, 1, 0},
    {"DECAY", 6, 0, 0, 5, 5000, 10, 0, 0, 0, 2, 0},
    {"HOLD", 7, 0, 0, 0, 2000, 1, 0, 0, 1, 2, 0},
};
// Ratios in hundredths, 103 being 1 : 1.03. ratio_index needs them in ascending order, and the
// laws use 39 as the last index, so a new length must be carried through there.
const uint16_t DynRatioTable[DYN_RATIO_COUNT] = {
    100, 103, 105, 107, 110, 115, 120, 125, 130, 135, 140, 150, 160, 170, 180, 190, 200, 230, 250, 270,
    300, 330, 350, 370, 400, 430, 450, 470, 500, 530, 550, 570, 600, 700, 800, 1000, 1200, 1600, 2000, 4000,
};

namespace {

float clamp01(float p)
{
    return p < 0 ? 0.0f : p > 1 ? 1.0f : p;
}

float linear_pos(int v, int lo, int hi)
{
    // An empty range gives 0 instead of a division by zero.
    return hi > lo ? clamp01((float)(v - lo) / (float)(hi - lo)) : 0.0f;
}

int linear_value(float p, int lo, int hi)
{
    if (p <= 0) return lo;
    if (p >= 1) return hi;
    // Adding 0.5 rounds to the nearest unit: 1200 to 1400 at 0.25 gives 1250.
    int v = lo + (int)((hi - lo) * p + 0.5f);
    return v < lo ? lo : v > hi ? hi : v;
}

bool uses_list(int type)
{
    return type == 1 || type == 6 || type == 7 || type == 8 || type == 10;
}

// Picks the last entry not above v, so 145 lands on 140 at index 10. A word below 100 stays at
// index 0, and DYN_RATIO_INFINITE ends at index 39.
int ratio_index(uint16_t v)
{
    int i = 0;
    for (int k = 0; k < DYN_RATIO_COUNT; k++)
        if (DynRatioTable[k] <= v) i = k;
    return i;
}

}  // namespace

// Multiplies the mantissas by powers of ten and divides by D to reach the word's unit. Type 8 up
// to 200 gives 0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 15 and so on to 200. out needs room for
// DYN_LIST_MAX entries.
int dyn_allowed_list(int type, uint16_t max, uint16_t *out)
{
    if (!uses_list(type)) return 0;
    static const int mant[10] = {10, 12, 15, 20, 25, 30, 40, 50, 60, 80};
    const long D = (type == 6 || type == 7) ? 10 : 100;
    const long low = type == 7 ? 50 : type == 10 ? 5 : 1;
    int n = 0;
    if (type == 1 || type == 8) out[n++] = 0;
    long scale = 1;
    for (int k = 0; k <= 6; k++, scale *= 10) {
        for (int m : mant) {
            long val = m * scale;
            // Drops steps the unit cannot hold: with D = 100, 120 would be 1.2, while 1200 gives
            // 12.
            if (val % D) continue;
            long e = val / D;
            if (e < low || e > max || n >= DYN_LIST_MAX) continue;
            // The search in dyn_value_to_pos relies on a strictly ascending list.
            if (n > 0 && e <= out[n - 1]) continue;
            out[n++] = (uint16_t)e;
        }
    }
    return n;
}

float dyn_value_to_pos(const DynKnobDesc &k, uint16_t v, const DynLawCtx &c)
{
    // With capabilities the travel is shared evenly between list entries, not units. HOLD at 100
    // ms is index 18 of 0 to 31, so it sits at about 0.58.
    if (c.caps && uses_list(k.type)) {
        uint16_t list[DYN_LIST_MAX];
        int n = dyn_allowed_list(k.type, k.max, list);
        if (n < 2) return 0;
        int i = 0;
        for (int j = 0; j < n; j++)
            if (list[j] <= v) i = j;
        return (float)i / (float)(n - 1);
    }
    const int lo = k.min, hi = k.max, span = hi - lo;
    switch (k.type) {
    // The word counts dB downwards, so the scale is turned round: 80 sits at 0, 20 at 0.75 and 0
    // at 1.
    case 0: return span > 0 ? clamp01((float)(80 - (v < 80 ? v : 80) - lo) / span) : 0;
    case 4: {
        // Bit 15 is no part of the level: 0x8190 is 400 tenths of a dB and sits at 0.5.
        int t = v & 0x7FFF;
        return span > 0 ? clamp01((float)(800 - (t < 800 ? t : 800) - lo) / span) : 0;
    }
    case 5: return (float)ratio_index(v) / 39.0f;
    case 6: {
        int low = lo > c.type6_min ? lo : c.type6_min;
        return linear_pos(v, low, hi);
    }
    case 9: {
        // Bits 8 to 12 hold the ceiling in half dB steps below zero, so 0 is the top of the travel
        // and 31 (-15.5 dB) the bottom.
        int ce = (v >> 8) & 0x1F;
        return span > 0 ? clamp01((float)(31 - ce - lo) / span) : 0;
    }
    // 81 is the extra step below -80 dB that dyn_value_text shows as -INF.
    case 11: return clamp01((float)(81 - (v < 81 ? v : 81)) / 81.0f);
    default: return linear_pos(v, lo, hi);
    }
}

uint16_t dyn_pos_to_value(const DynKnobDesc &k, float p, uint16_t stored, const DynLawCtx &c)
{
    if (k.no_drag) return stored;
    p = clamp01(p);
    if (c.caps && uses_list(k.type)) {
        uint16_t list[DYN_LIST_MAX];
        int n = dyn_allowed_list(k.type, k.max, list);
        if (n == 0) return stored;
        // Rounds to the nearest entry: with the 32 HOLD entries, position 0.5 gives index 16,
        // which is 60 ms.
        int i = (int)((n - 1) * p + 0.5f);
        return list[i < 0 ? 0 : i > n - 1 ? n - 1 : i];
    }
    const int lo = k.min, hi = k.max;
    switch (k.type) {
    case 0: return (uint16_t)(80 - (int)((hi - lo) * p + 0.5f));
    case 4: {
        int f = (int)(800 * p + 0.5f);
        // From 798 up the formula below would give level 0 with bit 15 set; zero is written as a
        // plain 0, as in dyn_comp_threshold_at.
        if (f >= 798) return 0;
        // Rounds to half dB steps: f = 400 gives 402 / 5 * 5 = 400, or -40.0 dB.
        return (uint16_t)((((802 - f) / 5) * 5) | 0x8000);
    }
    case 5: {
        // A bus truncates where a channel rounds: position 0.5 is 19.5, giving index 19 (1 : 2.7)
        // on a bus and 20 (1 : 3) on a channel.
        int i = c.bus ? (int)(39 * p) : (int)(39 * p + 0.5f);
        return DynRatioTable[i > 39 ? 39 : i];
    }
    case 6: {
        int low = lo > c.type6_min ? lo : c.type6_min;
        int v = linear_value(p, low, hi) + (c.bus ? 70 : 0);
        return (uint16_t)(v < low ? low : v > hi ? hi : v);
    }
    case 7: {
        // Kept in int so the clamp catches a low result before the cast: for RELEASE on a bus, 600
        // - 147 = 453 becomes 500.
        int v = linear_value(p, lo, hi) - (c.bus ? 147 : 0);
        return (uint16_t)(v < lo ? lo : v > hi ? hi : v);
    }
    case 9: {
        int f = (int)(31 * p + 0.5f);
        // Replaces the ceiling field, keeps bits 0 to 7 and 13 of the stored word and clears 14
        // and 15. Stored 0x0080 at position 0 becomes 0x1F80.
        return (uint16_t)((stored & 0x20FF) | ((31 - f) << 8));
    }
    case 11: {
        int f = (int)(81 * p + 0.5f);
        return (uint16_t)(81 - (f < 0 ? 0 : f > 81 ? 81 : f));
    }
    default: return (uint16_t)linear_value(p, lo, hi);
    }
}

void dyn_text_finish(char *buf, size_t n)
{
    size_t len = strlen(buf);
    if (len > 2 && strcmp(buf + len - 2, "dB") == 0) {
        // The added space brings the text to len + 2 bytes with its terminator; without that room
        // it stays as it was.
        if (len + 2 > n) return;
        // Source and target overlap, hence memmove; the three bytes are the unit and the
        // terminator.
        memmove(buf + len - 1, buf + len - 2, 3);
        buf[len - 2] = ' ';
    } else if (len > 2 && strcmp(buf + len - 2, "mS") == 0) {
        if (len + 2 > n) return;
        strcpy(buf + len - 2, " ms");
    } else if (len >= 2 && buf[len - 1] == 'S' && buf[len - 2] >= '0' && buf[len - 2] <= '9') {
        if (len + 2 > n) return;
        strcpy(buf + len - 1, " s");
    }
}

void dyn_value_text(int type, uint16_t v, char *buf, size_t n)
{
    // Building and finishing in a local buffer means a small n shortens only the final copy.
    char t[DYN_TEXT_MAX];
    switch (type) {
    case 11:
        if (v > 80) {
            snprintf(t, sizeof t, "-INF");
            break;
        }
        [[fallthrough]];  // as the gate threshold
    case 0:
        if (v == 0)
            snprintf(t, sizeof t, "0dB");
        else
            snprintf(t, sizeof t, "-%udB", (unsigned)v);
        break;
    case 1: snprintf(t, sizeof t, "%umS", (unsigned)v); break;
    case 2: snprintf(t, sizeof t, "x%u", (unsigned)v); break;
    case 3: {
        // The sign is printed apart from the digits because a / 10 loses it for small values: 1195
        // gives d = -5 and "-0.5 dB".
        int d = (int)v - 1200, a = d < 0 ? -d : d;
        snprintf(t, sizeof t, "%s%s%d.%ddB", d > 0 ? "+" : "", d < 0 ? "-" : "", a / 10, a % 10);
        break;
    }
    case 4: {
        unsigned a = v & 0x7FFF;
        snprintf(t, sizeof t, "%s%u.%udB", a ? "-" : "", a / 10, a % 10);
        break;
    }
    case 5:
        // Covers both the table's last entry, 4000, and the 6000 a handle drag writes. Below that,
        // trailing zeros are dropped: 400, 150 and 103 read 1 : 4, 1 : 1.5 and 1 : 1.03.
        if (v > 3999)
            snprintf(t, sizeof t, "Infinity");
        else if (v % 100 == 0)
            snprintf(t, sizeof t, "1 : %u", (unsigned)(v / 100));
        else if (v % 10 == 0)
            snprintf(t, sizeof t, "1 : %u.%u", (unsigned)(v / 100), (unsigned)(v / 10 % 10));
        else
            snprintf(t, sizeof t, "1 : %u.%02u", (unsigned)(v / 100), (unsigned)(v % 100));
        break;
    case 6: snprintf(t, sizeof t, "%u.%umS", (unsigned)(v / 10), (unsigned)(v % 10)); break;
    case 7: snprintf(t, sizeof t, "%umS", (unsigned)(v / 10)); break;
    case 8:
        if (v == 0)
            snprintf(t, sizeof t, "0.5mS");
        else
            snprintf(t, sizeof t, "%umS", (unsigned)v);
        break;
    case 9: {
        unsigned c = (v >> 8) & 0x1F;
        if (c)
            snprintf(t, sizeof t, "-%u.%udB", c / 2, (c & 1) ? 5u : 0u);
        else
            snprintf(t, sizeof t, "0.0dB");
        break;
    }
    case 10: {
        if (v == 0) {
            snprintf(t, sizeof t, "0.5mS");
            break;
        }
        if (v < 1000) {
            snprintf(t, sizeof t, "%umS", (unsigned)v);
            break;
        }
        // Shows only the decimals needed, zero-padded so that 1050 reads 1.05 and not 1.5; 1500
        // reads 1.5 and 1005 reads 1.005.
        unsigned w = v / 1000, r = v % 1000;
        if (r % 10)
            snprintf(t, sizeof t, "%u.%03uS", w, r);
        else if ((r / 10) % 10)
            snprintf(t, sizeof t, "%u.%02uS", w, r / 10);
        else if (r > 99)
            snprintf(t, sizeof t, "%u.%uS", w, r / 100);
        else
            snprintf(t, sizeof t, "%uS", w);
        break;
    }
    default: snprintf(t, sizeof t, "%u", (unsigned)v); break;
    }
    dyn_text_finish(t, sizeof t);
    snprintf(buf, n, "%s", t);
}

uint16_t dyn_gate_threshold_at(double x)
{
    // Inverse of dyn_gate_handle_pos: 310 units span 80 dB, so x = X0 + 621 gives 155 * 80 / 310 =
    // 40.
    long t = lround((DYN_GRAPH_X0 - x + 776) * 80.0 / 310.0);
    return (uint16_t)(t < 0 ? 0 : t > 80 ? 80 : t);
}

uint16_t dyn_comp_threshold_at(double x)
{
    // Works in tenths of a dB over 302 units: x = X0 + 607 gives 400, returned as 0x8190.
    long u = lround((DYN_GRAPH_X0 - x + 758) * 800.0 / 302.0);
    if (u <= 0) return 0;
    if (u <= 800) return (uint16_t)(u | 0x8000);
    return 0x8320;
}

uint16_t dyn_comp_ratio_at(double y, double tx, double ty)
{
    // Also keeps the division below from meeting a zero or negative rise.
    if (y >= ty) return DYN_RATIO_INFINITE;
    // Ratio is input run over output rise, measured from T to the right edge: a run of 151 and a
    // rise of 75.5 give 200, or 1 : 2.
    double r = (DYN_GRAPH_X0 - tx + 758) * 100.0 / (ty - y);
    if (r > 4000) return DYN_RATIO_INFINITE;
    if (r < 100) return 100;
    return (uint16_t)r;
}

uint16_t dyn_flags_toggle(uint16_t flags, uint16_t bit)
{
    // XOR flips the bit, so flags must be the word as it stands now.
    return (uint16_t)((flags ^ bit) & 0x3FFF);
}

// Fills six consecutive words from e + 2, so the threshold at e + 3 gets 80 (-80 dB). DECAY at e +
// 6 gets x2 or 6 ms, following the unit of the matching knob table. A seventh write is added when
// the limiter bit or any ceiling bit is set.
int dyn_reset_gate(uint16_t e, bool caps, uint16_t flags, DynWrite *out)
{
    static const uint16_t plain[6] = {1, 80, 128, 3, 2, 0};
    static const uint16_t with_caps[6] = {1, 80, 42, 3, 6, 0};
    const uint16_t *v = caps ? with_caps : plain;
    int n = 0;
    for (int i = 0; i < 6; i++) out[n++] = DynWrite{(uint16_t)(e + 2 + i), v[i]};
    // A gate RESET also takes the limiter off; the flags' low bits stay.
    if (flags & 0x1F80) out[n++] = DynWrite{(uint16_t)(e + 34), (uint16_t)(flags & 0x207F)};
    return n;
}

int dyn_reset_comp_channel(uint16_t e, uint16_t flags, DynWrite *out)
{
    // The flags word clears detector, limiter and ceiling but keeps the
    // bits this page never owns (0..5 and 13).
    const uint16_t v[7] = {1, 100, 100, 5000, 0, (uint16_t)(flags & 0x203F), 1200};
    for (int i = 0; i < 7; i++) out[i] = DynWrite{(uint16_t)(e + 29 + i), v[i]};
    return 7;
}

// The run covers d + 6 to d + 11; the bus flags word at d + 3 lies outside it and is left alone.
int dyn_reset_comp_bus(uint16_t d, DynWrite *out)
{
    static const uint16_t v[6] = {1, 100, 100, 5000, 0, 1200};
    for (int i = 0; i < 6; i++) out[i] = DynWrite{(uint16_t)(d + 6 + i), v[i]};
    return 6;
}

bool dyn_sidechain_offered(uint16_t w)
{
    // Both parts are required: 0x81 offers the choice, while 0x80 or 0x01 alone does not.
    return (w & 0x80) && (w & 0x7F);
}

uint16_t dyn_sidechain_word(uint16_t row_base, int type)
{
    return (uint16_t)(PARAM_BANK_B_FIRST + row_base + (type == 1 ? 2 : 29));
}

int dyn_sidechain_rows(int *out, int capacity)
{
    const ModelDescriptor *m = model_desc;
    int n = 0;
    if (capacity > 63) capacity = 63;
    for (int p = 0; p < m->page_count; p++) {
        const PageTableRow &pr = m->page_table[p];
        if (pr.kind != 0 || !pr.strips) continue;
        for (int s = 0; s < pr.count && n < capacity; s++) {
            if (strip_family(pr.strips[s]) != STRIP_CHANNEL) continue;
            int row = strip_index(pr.strips[s]);
            if (row >= m->row_count) continue;
            int partner = m->row_partner ? m->row_partner[row] : -1;
            // The higher row of a fixed pair is replaced by the lower, so rows 4 and 5 as partners
            // both become 4 and the check below keeps one.
            if (partner >= 0 && partner < row) row = partner;
            bool seen = false;
            for (int i = 0; i < n; i++) seen |= out[i] == row;
            if (!seen) out[n++] = row;
        }
    }
    return n;
}

void dyn_sidechain_source_write(int row, int type, uint16_t v)
{
    const ModelDescriptor *m = model_desc;
    param_set(dyn_sidechain_word(chan_block_base(row), type), v);
    int partner = (m->row_partner && row >= 0 && row < m->row_count) ? m->row_partner[row] : -1;
    if (partner < 0) {
        int linked, word;
        uint16_t level = (uint16_t)(chan_block_base(row) + m->ch_level);
        // Flipping the lowest bit gives the other row of an even and odd pair: 4 becomes 5 and 5
        // becomes 4.
        if (param_is_linked_channel(level, &linked, &word)) partner = linked ^ 1;
    }
    if (partner < 0 || partner == row) return;
    uint16_t id = dyn_sidechain_word(chan_block_base(partner), type);
    // Skips the write when the partner already holds v.
    if (param_get(id) != v) param_set(id, v);
}

void dyn_sidechain_source_name(int row, char *dst, size_t n)
{
    const ModelDescriptor *m = model_desc;
    char def[24];
    snprintf(def, sizeof def, "CH%d", row + 1);
    // Name slots past the rows belong to the FX returns and buses.
    if (row < 0 || row > 25 || row >= m->row_count) {
        snprintf(dst, n, "%s", def);
        return;
    }
    auto label_of = [m](int r) -> const char * {
        if (r < 0 || r >= m->row_count || !m->row_labels || !m->row_labels[r] || !m->row_labels[r][0]) return nullptr;
        return m->row_labels[r];
    };
    const char *label = label_of(row);
    // The partner may be -1; label_of turns that into no label.
    if (!label && m->row_partner) label = label_of(m->row_partner[row]);
    if (label) snprintf(def, sizeof def, "%s", label);
    stored_name_or_default(name_slot_of_channel(row), def, dst, n);
}
