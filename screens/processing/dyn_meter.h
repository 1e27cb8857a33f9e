// The console's dynamics capabilities and its gain-reduction metering.
//
// The console meters one dynamics block at a time: the client names it by
// writing the pseudo-parameter 0x7F00 (never stored, so never through
// param_set) and then reads the reduction word and its echo word (meter id
// and the next id) while a dynamics page is open. The echo's high byte is the
// capability byte of its side; a change rebuilds the current screen. No
// toolkit here: the connection upkeep and the dispatcher reach it through
// the hook table.
#pragma once

#include <stdint.h>

enum : uint16_t { DYN_METER_TARGET_PARAM = 0x7F00 };

// Capability bits.
enum {
    DYN_CAP_GR_METER = 0x40,
    DYN_CAP_LIMITER = 0x20,
    DYN_CAP_DETECTOR = 0x04,
};

// Timings (ms).
enum {
    DYN_METER_SLOT_MS = 20,
    DYN_METER_SLOT_TOLERANCE_MS = 10,
    DYN_METER_RETRY_MS = 250,
    DYN_METER_TARGET_RESEND_MS = 500,  // echo still names another block: write the target again
};

// The target: code = id of the edited flags word (channel block + 34, bus
// block + 3), 0 = none; side 0 input, 1 output; index = row, or 26 + bus
// index (-1 none).
void dynamics_meter_set_target(uint16_t code, int side, int index);
// One step of the exchange (end of every upkeep pass).
void dynamics_meter_poll(uint32_t now);
// Every pair of a read reply, before the store takes it.
void dynamics_meter_on_param(uint16_t id, uint16_t value);
// The echo ids for the status poll (input side, then output side when it is
// another word); returns the count written (at most capacity).
int dynamics_meter_ids(uint16_t *out, int capacity);
// A new connection: no request pending, capabilities 0, nothing sent.
void dynamics_meter_reset(void);
// Demo mode: every capability.
void dynamics_meter_demo_caps(void);
// Capability byte of the input side (0) or the output side (non-zero); 0
// when the model has no dynamics metering.
uint8_t dynamics_caps_get(int side);
// Level 0..127 of the target's reduction word (which 0 the low byte, the
// compressor; else the high byte, gate or limiter), or -1.
int dynamics_meter_gr_level(int which);
// The hook's form: meter column 1 the low byte, 3 the high byte.
int dynamics_meter_column_level(int column);

// For tests and the status report.
struct DynMeterState {
    uint16_t code;
    int side;
    int index;
    bool changed;
    uint16_t last_sent;
    bool pending;
    uint32_t request_at;
    uint32_t slot;
    uint32_t target_sent_at;   // last write of a non-zero target
    uint8_t caps[2];
};
extern DynMeterState dyn_meter;
// Back to the state at start-up (tests).
void dynamics_meter_state_clear(void);
