/*
 * Takes each frame of a console datagram to the code that owns its kind. walk_datagram() calls
 * on_frame() per frame, with the time handed through WalkCtx. Cases that end in break go on to the
 * reply handlers at the end of on_frame(); cases that return have either called those handlers
 * themselves or keep the frame from them. What is stored and who is told depends partly on the
 * shared readout and upkeep state.
 */
#include "link/dispatch.h"

#include <cstring>

#include "link/frame.h"
#include "link/link.h"
#include "link/names.h"
#include "link/reply.h"
#include "link/upkeep.h"
#include "link/walk.h"
#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"

namespace {

uint16_t be16(const uint8_t *p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

// Kinds 3 and 6: store what changed; subscribers hear of it only once the
// read-out is complete, so that screens are not redrawn 3630 times.
void store_pair(uint16_t id, uint16_t value)
{
    // The store call stands first so that the value is kept even during the read-out; only the
    // notice waits for readout.complete.
    if (param_store_value(id, value) == 1 && readout.complete)
        param_notify(id, value);
}

void on_channel_name(const uint8_t *p, size_t n, uint32_t now)
{
    if (n < 6 || p[0] >= CHANNEL_NAME_SLOTS)
        return;
    NameTableSlot &slot = channel_names[p[0]];
    NameTableSlot old = slot;
    name_slot_store(&slot, p + 1, n - 6);
    bool changed = old.length != slot.length || std::memcmp(old.text, slot.text, slot.length) != 0;
    // The | 1 keeps the stamp from being 0: a time of 0 becomes 1, 1000 becomes 1001.
    if (readout.complete && !upkeep.names_reread && changed)
        upkeep.name_change_at = now | 1;
    if (p[0] < upkeep.names.count)
        upkeep.names.received[p[0]] = NAME_RECEIVED;
}

void on_read_reply(const uint8_t *p, size_t n)
{
    size_t length = n - LINK_OVERHEAD;
    if (n >= 7) {
        uint16_t first = be16(p);
        if (upkeep.chan_poll_pending && first == upkeep.chan_poll_first)
            upkeep.chan_poll_pending = false;
        hooks.meter_poll_answered(first);
    }
    // Runs before the pairs are stored, and store_pair() looks at readout.complete afterwards, so
    // a reply that completes the read-out already notifies.
    if (n >= 9)
        readout_on_reply(&readout, p, length);
    uint16_t lock_id = model_desc->lock_state_id;
    // A tail shorter than four bytes is dropped: length 10 gives pairs at 0 and 4.
    for (size_t i = 0; i + 4 <= length; i += 4) {
        uint16_t id = be16(p + i), value = be16(p + i + 2);
        hooks.dynamics_meter_on_param(id, value);
        if (lock_id != 0 && id == lock_id)
            hooks.lock_state_apply(value);
        store_pair(id, value);
    }
}

void on_block(const uint8_t *p, size_t n)
{
    size_t length = n - LINK_OVERHEAD;
    reply_handlers_dispatch(MSG_PARAM_BLOCK, p, length);
    if (n > 8) {
        uint16_t reread = model_desc->name_reread_id;
        // The stored value must be compared before param_store_value() overwrites it, or no change
        // would be seen and no restart would follow.
        for (size_t i = 0; i + 4 <= length; i += 4) {
            uint16_t id = be16(p + i), value = be16(p + i + 2);
            // Only a change restarts: the console may repeat the value in
            // every block, and each restart re-reads everything.
            if (reread != 0 && id == reread && readout.complete && param_get(id) != value)
                readout_restart();
            if (param_store_value(id, value) == 1)
                param_notify(id, value);
        }
    }
    // The block goes back unchanged, even one too short to store. A length byte allows payloads up
    // to 252, but only 250 can be sent.
    if (length <= LINK_PAYLOAD_MAX)
        link_send_frame(MSG_PARAM_BLOCK, p, length);
}

struct WalkCtx {
    uint32_t now;
};

// n has to be at least LINK_OVERHEAD, or the unsigned length would wrap.
void on_frame(void *ctx, const uint8_t *f, size_t n)
{
    uint32_t now = static_cast<WalkCtx *>(ctx)->now;
    uint8_t kind = f[2];
    const uint8_t *p = f + LINK_HEADER_LEN;
    size_t length = n - LINK_OVERHEAD;
    switch (kind) {
    case MSG_SCENE_NAME:
        if (n > 5 && p[0] >= 1 && p[0] <= SCENE_NAME_SLOTS)
            name_slot_store(&scene_names[p[0] - 1], p + 1, n - 6);
        break;
    case MSG_CHANNEL_NAME:
        on_channel_name(p, n, now);
        break;
    case MSG_READOUT_RESTART:
        readout_restart();
        break;
    case MSG_MEDIA_STATUS:
        hooks.media_status_parse(p, length);
        break;
    case MSG_PANEL_RECORDS:
        hooks.panel_message_handle(f, n);
        break;
    case MSG_PARAM_WRITE:
        for (size_t i = 0; i + 4 <= length; i += 4)
            store_pair(be16(p + i), be16(p + i + 2));
        return;  // no reply handler sees kinds 3 and 6
    case MSG_PARAM_READ:
        on_read_reply(p, n);
        return;
    case MSG_PARAM_BLOCK:
        on_block(p, n);
        return;  // its handlers ran first
    case MSG_METER_SUBSCRIBE:
        reply_handlers_dispatch(kind, p, length);
        // Only a subscription still in METER_SENT moves on, so a repeated ack leaves the state as
        // it is.
        if (n > 10 && p[0] == 1 && upkeep.meter_state == METER_SENT)
            upkeep.meter_state = METER_ACKED;
        return;
    default:
        break;
    }
    reply_handlers_dispatch(kind, p, length);
}

}  // namespace

void desk_dispatch_datagram(const uint8_t *bytes, size_t length, uint32_t now)
{
    WalkCtx ctx = {now};
    walk_datagram(bytes, length, on_frame, &ctx);
}
