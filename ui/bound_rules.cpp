// Value and look rules of the bound controls.
#include "ui/bound_rules.h"

#include <stdio.h>

#include "model/model.h"

// Turns stored values into clamped values, colours and texts, and control indexes into parameter
// ids. The DCA ids are built on each call from model_desc as base + dca * stride + word offset, so
// they follow whatever descriptor it points to then.
int lamp_step_value(int value, int step, int max)
{
    int v = value + step;
    if (v < 0) v = 0;
    // The upper limit is applied last: value 9, step 3 and max 10 give 10.
    if (v > max) v = max;
    return v;
}

uint16_t indicator_color(uint16_t value, ColorRgb indicator)
{
    if (value == 0) return 0x39E8;
    return indicator == 0x18F700 ? 0x3DED : 0x059C;
}

void gain_label_text(uint16_t value, char *buf, size_t len)
{
    snprintf(buf, len, "GAIN\n%u.0dB", (unsigned)value);
}

void knob_value_text(int slot, uint16_t value, char *buf, size_t len)
{
    // Slot 1 holds tenths: 125 prints as 12.5ms.
    if (slot == 1)
        snprintf(buf, len, "%u.%ums", (unsigned)(value / 10), (unsigned)(value % 10));
    else
        snprintf(buf, len, "%u", (unsigned)value);
}

uint16_t dca_on_param(int dca)
{
    const ModelDescriptor *m = model_desc;
    return (uint16_t)(m->dca_base + dca * m->dca_stride + m->dca_on);
}

int dca_member_reset_params(int dca, uint16_t ids[4])
{
    const ModelDescriptor *m = model_desc;
    int n = 0;
    // With a stride of 6 this writes two ids and leaves the rest of ids untouched.
    for (int word = 4; word <= 7 && word < m->dca_stride; word++)
        ids[n++] = (uint16_t)(m->dca_base + dca * m->dca_stride + word);
    return n;
}

uint16_t limiter_flags_param(uint16_t bus_base, int row)
{
    return dyn_param_addr(0, false, true, bus_base, row);
}
