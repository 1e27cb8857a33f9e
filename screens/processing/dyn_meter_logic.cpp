// Gain-reduction metering exchange and the console's dynamics capabilities.
#include "screens/processing/dyn_meter.h"

#include <string.h>

#include "link/link.h"
#include "link/readout.h"
#include "link/upkeep.h"
#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"

// Names one dynamics block to the console, reads back its gain reduction and tracks the capability
// bytes that come with it. dynamics_meter_set_target only records the wish in dyn_meter;
// dynamics_meter_poll sends it and requests the words at a limited rate. Replies pass through
// dynamics_meter_on_param, and dynamics_meter_gr_level later reads the level from the parameter
// store. Until a capability byte with DYN_CAP_GR_METER has arrived, no block is named and no level
// is given.
DynMeterState dyn_meter = {0, 0, -1, false, 0, false, 0, 0, 0, {0, 0}};

namespace {

uint16_t meter_id(int side)
{
    return side ? model_desc->dyn_meter_out_id : model_desc->dyn_meter_in_id;
}

bool has_meter(void) { return model_desc->dyn_meter_in_id || model_desc->dyn_meter_out_id; }

void send_target(uint16_t code)
{
    const uint8_t p[4] = {(uint8_t)(DYN_METER_TARGET_PARAM >> 8), (uint8_t)DYN_METER_TARGET_PARAM,
                          (uint8_t)(code >> 8), (uint8_t)code};
    // 0x7F00 is no stored parameter: param_set would drop it.
    link_send_message(PARAM_KIND_WRITE, p, sizeof p);
    // Records what was sent, not what arrived; only the echo shows that.
    dyn_meter.last_sent = code;
}

// True while the console's echo names another block than ours.
bool echo_elsewhere(void)
{
    uint16_t id = meter_id(dyn_meter.side);
    // The echo's low byte is the index plus one, so row 4 is confirmed by 5.
    return (param_get((uint16_t)(id + 1)) & 0xFF) != (uint16_t)(dyn_meter.index + 1);
}

}  // namespace

void dynamics_meter_state_clear(void)
{
    memset(&dyn_meter, 0, sizeof dyn_meter);
    dyn_meter.index = -1;
}

void dynamics_meter_set_target(uint16_t code, int side, int index)
{
    dyn_meter.code = code;
    dyn_meter.side = side ? 1 : 0;
    dyn_meter.index = code ? index : -1;
    // Makes the next poll send the target even when the code is the one sent last.
    if (code) dyn_meter.changed = true;
}

void dynamics_meter_poll(uint32_t now)
{
    if (!has_meter() || !link_is_connected() || !readout_complete()) return;
    uint8_t caps = dyn_meter.caps[dyn_meter.side];
    // Withdraws an earlier target once by sending 0. When the capability appears later, code
    // differs from last_sent and the block is named then.
    if (!(caps & DYN_CAP_GR_METER)) {
        if (dyn_meter.last_sent != 0)
            send_target(0);
        else
            dyn_meter.changed = false;
        return;
    }
    uint16_t code = dyn_meter.code;
    if (code != dyn_meter.last_sent || (code != 0 && dyn_meter.changed)) {
        send_target(code);
        dyn_meter.target_sent_at = now;
    } else if (code == 0) {
        dyn_meter.changed = false;
        return;
    } else if (echo_elsewhere() && now - dyn_meter.target_sent_at >= DYN_METER_TARGET_RESEND_MS) {
        // A lost target write would leave the reduction meters blank for the
        // whole page: name the block again until the echo shows it.
        send_target(code);
        dyn_meter.target_sent_at = now;
    }
    dyn_meter.changed = false;
    if (code == 0) return;
    // Checked after the target is sent, so a hidden window pauses the reads but keeps the block
    // named.
    if (!hooks.window_is_visible()) return;
    if (!pace_slot_due(&dyn_meter.slot, now, DYN_METER_SLOT_MS, DYN_METER_SLOT_TOLERANCE_MS)) return;
    // One request at a time; a lost reply holds things up for 250 ms only. The unsigned difference
    // stays right when the clock wraps.
    if (dyn_meter.pending && now - dyn_meter.request_at < DYN_METER_RETRY_MS) return;
    uint16_t id = meter_id(dyn_meter.side);
    const uint16_t ids[2] = {id, (uint16_t)(id + 1)};
    param_request(ids, 2);
    dyn_meter.pending = true;
    dyn_meter.request_at = now;
}

void dynamics_meter_on_param(uint16_t id, uint16_t value)
{
    if (!has_meter()) return;
    const ModelDescriptor *m = model_desc;
    if (dyn_meter.pending && (id == m->dyn_meter_in_id || id == m->dyn_meter_out_id)) dyn_meter.pending = false;
    for (int side = 0; side < 2; side++) {
        uint16_t mid = meter_id(side);
        if (!mid || id != mid + 1) continue;
        uint8_t h = (uint8_t)(value >> 8);
        // Ignores a high byte of 0 or above 127, and an unchanged one, which would otherwise
        // rebuild the screen on every read.
        if (h < 1 || h > 127 || h == dyn_meter.caps[side]) continue;
        dyn_meter.caps[side] = h;
        // With one word shared by both sides, setting the other side here makes the second pass
        // see no change, so the screen is rebuilt once.
        if (m->dyn_meter_in_id == m->dyn_meter_out_id) dyn_meter.caps[1 - side] = h;
        // During the initial readout the byte is only stored.
        if (readout_complete()) hooks.screen_show(hooks.screen_current_kind(), -1);
    }
}

int dynamics_meter_ids(uint16_t *out, int capacity)
{
    const ModelDescriptor *m = model_desc;
    int n = 0;
    if (m->dyn_meter_in_id && n < capacity) out[n++] = (uint16_t)(m->dyn_meter_in_id + 1);
    if (m->dyn_meter_out_id && m->dyn_meter_out_id != m->dyn_meter_in_id && n < capacity)
        out[n++] = (uint16_t)(m->dyn_meter_out_id + 1);
    return n;
}

void dynamics_meter_reset(void)
{
    dyn_meter.pending = false;
    dyn_meter.caps[0] = dyn_meter.caps[1] = 0;
    // Code, side and index stay, so an open page's block is named again once its capability
    // returns.
    dyn_meter.last_sent = 0;
}

void dynamics_meter_demo_caps(void) { dyn_meter.caps[0] = dyn_meter.caps[1] = 0x7F; }

uint8_t dynamics_caps_get(int side)
{
    if (!has_meter()) return 0;
    return dyn_meter.caps[side ? 1 : 0];
}

int dynamics_meter_gr_level(int which)
{
    if (dyn_meter.index < 0 || !has_meter()) return -1;
    if (!(dyn_meter.caps[dyn_meter.side] & DYN_CAP_GR_METER)) return -1;
    // While the echo names another block, the stored word belongs to that block and must not be
    // shown.
    if (echo_elsewhere()) return -1;
    uint16_t v = param_get(meter_id(dyn_meter.side));
    // For a word of 0x0C05, which 0 gives 5 and any other gives 12.
    int level = which == 0 ? (v & 0xFF) : (v >> 8);
    return level > 127 ? -1 : level;
}

int dynamics_meter_column_level(int column)
{
    if (column == 1) return dynamics_meter_gr_level(0);
    if (column == 3) return dynamics_meter_gr_level(1);
    return -1;
}
