// Remembered encoder focus per screen kind.
#include "ui/encoder_table.h"

namespace {

// Stores for each screen kind the last focused control id plus one, so a zero entry means none and
// id 0 can still be remembered.
int32_t remembered[ENCODER_KINDS];

bool in_range(int kind) { return kind >= 0 && kind < ENCODER_KINDS; }

}  // namespace

int32_t encoder_remembered(int kind) { return in_range(kind) ? remembered[kind] : 0; }

void encoder_remember(int kind, int32_t control_id)
{
    if (in_range(kind)) remembered[kind] = control_id + 1;
}

void encoder_remember_reset(void)
{
    for (int32_t &r : remembered) r = 0;
}

bool encoder_register_takes_focus(int kind, int32_t control_id, bool focus_held)
{
    if (focus_held) return false;
    int32_t r = encoder_remembered(kind);
    // Without the zero test, id -1 would match an empty entry.
    return r != 0 && r == control_id + 1;
}
