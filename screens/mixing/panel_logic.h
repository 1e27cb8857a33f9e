// The console's own control panel as the client sees it: the walk over a
// kind-96 frame (faders, encoders and keys of the panel turned into writes
// and encoder steps) and the touch table of the panel's motor faders.
//
// No toolkit here: the walk reaches the encoder focus, the lock and the clock
// through a small record of functions, so tests drive it alone.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum {
    PANEL_RECORD_BYTES = 4,     // {id u16, value u16}, big-endian
    PANEL_FRAME_OVERHEAD = 5,   // marker, length, kind and the two CRC bytes
    PANEL_FRAME_MIN = 9,        // frames of 8 bytes or less carry nothing
    PANEL_SLOTS = 256,          // 8-bit panel fader slots
    PANEL_TOUCH_HOLD_MS = 300,  // a touched fader takes no motor target for this long
    PANEL_PHONES_STEPS = 60,    // detents of the headphone level law
};

// What the walk needs from the layers above it.
struct PanelBridgeOps {
    bool (*locked)(void);        // the console lock is on: every record but id 0 is skipped
    int (*encoder_step)(int step);  // one step to the encoder focus
    uint32_t (*now)(void);       // the millisecond clock of the touch times
};

// Walks the whole frame (marker, length, kind, records, CRC) of length n.
void panel_walk(const uint8_t *frame, size_t n, const PanelBridgeOps *ops);

// Records the frame carries: (n - 5) / 4, 0 for frames of 8 bytes or less.
size_t panel_record_count(size_t n);

// Touch table of the motor faders.
struct PanelFaderSlot {
    uint32_t touched;  // ms of the last touch; 0 = never (a touch at 0 is stored as 1)
    uint8_t pending;
    uint16_t target;   // 14 bits
};

// A fader of slot was moved by hand on the panel: no target for a while.
void panel_touch(int slot, uint32_t now);
// A motor target for slot, taken only with a panel attached and not within
// 300 ms of its last touch; returns whether it became pending.
bool panel_target_offer(int slot, uint16_t value, uint32_t now, bool attached);
// The slot's record (slots outside 0..255 give null).
const PanelFaderSlot *panel_slot_state(int slot);
// True while some slot has a target that was not sent.
bool panel_targets_pending(void);
// Back to no touches and no targets (tests).
void panel_touch_reset(void);
