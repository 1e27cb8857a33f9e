// The signal generator page's arithmetic.
#include "screens/setup/signal_logic.h"

#include <stdio.h>

#include "ui/ui_text.h"

// Pure arithmetic for the signal page: an encoder step walks the knob's law until a value lies
// ahead in the turning direction, captions change to kHz at 1000 Hz, and pointer places are
// clamped to the bar's scale.
bool signal_step_value(int cur_e, uint16_t current, int step, SignalLaw law, SignalOrder order, uint16_t *out)
{
    if (step == 0) return false;
    float here = order(current);
    for (int e = cur_e + step; e >= 0 && e <= SIGNAL_STEPS; e += step) {
        uint16_t v = law(e);
        float there = order(v);
        if (v == current || (step > 0 ? there <= here : there >= here)) continue;
        *out = v;
        return true;
    }
    return false;
}

void signal_frequency_text(char *buf, size_t size, uint16_t word)
{
    char num[24];
    // The top bit marks tenths: 0x80C5 is 197 tenths, shown as 19.7Hz.
    bool tenths = (word & 0x8000) != 0;
    unsigned v = word & 0x7FFF;
    double hz = tenths ? v / 10.0 : v;
    if (hz >= 1000.0) {
        snprintf(num, sizeof num, "%.2f", hz / 1000.0);
        text_trim_zeros(num);
        snprintf(buf, size, "%skHz", num);
    } else if (tenths) {
        snprintf(num, sizeof num, "%.1f", hz);
        text_trim_zeros(num);
        snprintf(buf, size, "%sHz", num);
    } else {
        snprintf(buf, size, "%uHz", v);
    }
}

int signal_bar_position(int dy)
{
    // dy 280 gives 0, 160 gives 497 and 39 gives 1000.
    int p = (280 - dy) * 1000 / SIGNAL_STEPS;
    return p < 0 ? 0 : p > 1000 ? 1000 : p;
}
