// Graphic EQ rules: insert slots, titles, band bytes, slider geometry.
#include "screens/processing/geq_logic.h"

#include <cmath>

namespace {
int valid(uint16_t w, int limit)
{
    int c = w & 0xFF;
    return (c >= 1 && c <= limit) ? c : 0;
}
}  // namespace

int geq_slot_for(uint16_t a_word, uint16_t b_word, int limit, int channel, bool *stereo)
{
    *stereo = false;
    const int e = channel + 1, a = valid(a_word, limit), b = valid(b_word, limit);
    const bool b9 = (b_word & 0x200) != 0;
    if (a && b) {
        if (b9) {
            if (e == a || e == b) {
                *stereo = true;
                return 0;
            }
            return -1;
        }
        return e == a ? 0 : e == b ? 1 : -1;
    }
    if (a) return e == a ? 0 : -1;
    // B alone with the stereo bit runs on slot A's bands.
    if (b) return e == b ? (b9 ? 0 : 1) : -1;
    return -1;
}

const char *geq_title_for(uint16_t a_word, uint16_t b_word, int limit, int channel, int slot, bool stereo)
{
    if (stereo) return "GEQ ST";
    if (valid(b_word, limit) == channel + 1 && (b_word & 0x200) && !valid(a_word, limit)) return "GEQ B=A";
    return slot == 1 ? "GEQ B" : "GEQ A";
}

uint16_t geq_band_word(uint16_t base, int slot, int band, bool *high)
{
    *high = (band & 1) != 0;
    if (slot == 0) return (uint16_t)(base + 2 + band / 2);
    return band == 14 ? (uint16_t)(base + 18) : (uint16_t)(base + 10 + band / 2);
}

int geq_band_from_word(uint16_t word, bool high)
{
    return (int8_t)(high ? word >> 8 : word & 0xFF);
}

uint16_t geq_band_into_word(uint16_t word, bool high, int tenths)
{
    uint8_t byte = (uint8_t)(int8_t)tenths;
    return high ? (uint16_t)((word & 0x00FF) | (byte << 8)) : (uint16_t)((word & 0xFF00) | byte);
}

void geq_toggle_words(uint16_t *a_word, uint16_t *b_word, int slot, bool stereo)
{
    uint16_t *own = slot == 1 ? b_word : a_word;
    const uint16_t bypass = (uint16_t)((~*own) & 0x100);
    if (stereo) {
        *a_word = (uint16_t)((*a_word & ~0x100) | bypass);
        *b_word = (uint16_t)((*b_word & ~0x100) | bypass);
    } else {
        *own = (uint16_t)((*own & ~0x100) | bypass);
    }
}

int geq_value_offset(int tenths)
{
    if (tenths > GEQ_GAIN_MAX) tenths = GEQ_GAIN_MAX;
    if (tenths < -GEQ_GAIN_MAX) tenths = -GEQ_GAIN_MAX;
    return (int)lround(1.125 * tenths);
}

int geq_drag_value(int pointer_y, int grab, int slider_top, int ver_res)
{
    // Pixels per design unit in floating point: an integer ratio would be 0
    // on any canvas under 1000 pixels high.
    const double k = ver_res / 1000.0;
    double v = (GEQ_ZERO_Y * k + slider_top - (pointer_y - grab)) / (k * 1.125);
    long r = lround(v);
    if (r > GEQ_GAIN_MAX) r = GEQ_GAIN_MAX;
    if (r < -GEQ_GAIN_MAX) r = -GEQ_GAIN_MAX;
    return (int)r;
}

int geq_grab_offset(int pointer_y, int slider_top, int current, int ver_res)
{
    return (int)lround(pointer_y - (slider_top + (GEQ_ZERO_Y - 1.125 * current) * ver_res / 1000.0));
}

GeqThumbBar geq_thumb_bar(int w, int h, int band, int tenths)
{
    GeqThumbBar b{};
    const int g = w / 15;
    const int slot = 3 * g > 9 ? 3 * g / 5 : 2;
    b.w = 3 * g > 9 ? 3 * g / 5 - 1 : 1;
    b.x = band * g + (g - slot) / 2 + (w % 15) / 2;
    if (tenths > GEQ_GAIN_MAX) tenths = GEQ_GAIN_MAX;
    if (tenths < -GEQ_GAIN_MAX) tenths = -GEQ_GAIN_MAX;
    const int k = h / 2 - 4, mid = h / 2;
    const int end = mid - tenths * k / 120;
    b.y0 = end < mid ? end : mid;
    b.y1 = end < mid ? mid : end;
    if (b.y1 == b.y0) b.y1 = b.y0 + 1;  // at least one pixel high
    return b;
}
