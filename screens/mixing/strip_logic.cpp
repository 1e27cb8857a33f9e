// Strip rules that need no toolkit.
#include "screens/mixing/strip_logic.h"

#include <math.h>

#include "model/model.h"
#include "screens/mixing/strips.h"
#include "ui/value_law.h"

namespace {

const int scale_points[13] = {-60, -30, -20, -10, -7, -4, -2, 0, 2, 4, 7, 10, 14};

}  // namespace

int meter_scale_pos(int db)
{
    if (db > 13) return 1000;
    if (db < -59) return 0;
    for (int k = 0; k < 12; k++) {
        int lo = scale_points[k], hi = scale_points[k + 1];
        // Interpolates inside segment k: -25 dB lies halfway from -30 to -20, so k is 1 and the
        // result is 1.5 * 1000 / 12 = 125.
        if (db <= hi) return (int)lround((k + (double)(db - lo) / (hi - lo)) * 1000.0 / 12.0);
    }
    return 1000;
}

int32_t meter_scale_offset(int db, int32_t g) { return (int32_t)lround((double)meter_scale_pos(db) * g / 1000.0); }

int32_t strip_meter_width(int32_t w, bool *wide)
{
    int32_t f = 6 * (w - 18);
    if (f <= 912) {
        *wide = false;
        return 42;
    }
    *wide = f > 1308;
    // Rounded 6/22 of w - 18: 200 pixels give f = 1092 and a 50-pixel column; the scale turns wide
    // from w = 237.
    return (f + 11) / 22;
}

int32_t aux_meter_width(int32_t w, bool balance_flag, bool *wide)
{
    int32_t q = balance_flag ? (43 * (w - 14) - 489) / 148 : (188 * (w - 18) + 331) / 662;
    *wide = q > 59;
    return q > 42 ? q : 42;
}

int32_t send_slider_pos(uint16_t v)
{
    // The slider's full travel is 0.8 of the fader law's, hence 1250; higher send levels stop at
    // 1000.
    int32_t p = (int32_t)(fader_law_value_to_pos((uint16_t)(v & 0x3FFF)) * 1250.0f);
    return p > 1000 ? 1000 : p;
}

uint16_t send_slider_level(int32_t slider_value)
{
    uint16_t level = fader_law_pos_to_value((float)slider_value * 0.8f / 1000.0f);
    return level > 1200 ? 1200 : level;
}

int32_t send_slider_step(uint16_t v, int32_t width, int dir)
{
    if (width < 0 || dir == 0) return -1;
    int32_t W = width == 0 ? 100 : width;
    int d = dir > 0 ? 1 : -1;
    int current = v & 0x3FFF;
    int32_t p = (int32_t)lroundf(fader_law_value_to_pos((uint16_t)current) * 1250.0f);
    for (int32_t k = 1; k <= W + 1; k++) {
        // Try k looks about k pixels away, rounded up for the first: at width 200 the tries move
        // by 5, 10, 15 units until one gives a different level.
        int32_t h = p + (d * (W + 999) + (k - 1) * d * 1000) / W;
        int32_t c = h < 0 ? 0 : h > 1000 ? 1000 : h;
        int level = send_slider_level(c);
        if (level != current) return level_keep_flags(v, level);
        if (h <= 0 || h >= 1000) return -1;
    }
    return -1;
}

int panel_fader_slot(StripId s)
{
    const ModelDescriptor *m = model_desc;
    if (m->panel_slots_banked) return -1;
    // Input strips repeat over eight slots, so rows 3 and 11 share one.
    if (s < 256) return m->panel_slot_base + (s % 8);
    return -1;
}
