// Connection upkeep: the initial sync, the paced read-out, the channel names,
// the meter subscription or polling and the status poll, in small steps that
// never wait for the console.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/names.h"
#include "link/readout.h"

enum {
    METER_NONE = 0,
    METER_SENT = 1,
    METER_ACKED = 2,
    METER_POLLING = -1,   // no acknowledgement came: polling for the rest of the connection
    METER_LIST_MAX = 60,
};
constexpr uint32_t METER_ACK_WAIT_MS = 600;
constexpr uint32_t METER_RENEW_MS = 2999;        // renewed when more than this has passed
constexpr uint32_t METER_SLOT_MS = 20;
constexpr uint32_t METER_POLL_PENDING_MS = 250;
constexpr uint32_t NAME_REFRESH_DELAY_MS = 150;

struct Upkeep {
    bool latch;                 // the first pass after connecting has run
    int sync_step;              // 0..4
    bool sync_done;
    // names
    NameRequestTable names;     // the channel names
    bool names_reread;          // the names are being read (again)
    uint32_t name_change_at;    // 0, or the tick (bit 0 set) of a name change from the console
    // meters
    int meter_state;            // METER_*
    uint32_t meter_sub_at;      // tick of the last subscription
    int sub_count[2];           // per list: ids last subscribed (-1 = never)
    uint16_t sub_ids[2][METER_LIST_MAX];
    uint32_t slot[2];           // pacing slots of list 0 and list 1 / channel meters
    bool chan_poll_pending;     // the channel-meter poll
    uint16_t chan_poll_first;
    uint32_t chan_poll_at;
    uint32_t status_at;         // tick of the last status poll
    uint32_t prev_pass;         // tick of the previous pass
};

extern Upkeep upkeep;

// One upkeep pass at `now` (connected: the steps; otherwise it only resets).
void session_pump(uint32_t now);

// True once the read-out of this connection is complete.
bool readout_complete();

// Restarts the whole read-out and the reading of the channel names (kind 1
// from the console, or a change of the name re-read parameter).
void readout_restart();

// Sends the kind-169 subscription of one list with min(count, 60) ids (enable
// 0 when count is 0) and remembers it as last subscribed.
void meter_subscribe(int list, const uint16_t *ids, int count);

// Back to the state before any connection. For tests.
void upkeep_reset();
