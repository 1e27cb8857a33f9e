// The paced read-out of every parameter, and the pacing slots.
#pragma once

#include <cstdint>

constexpr int READOUT_INFLIGHT_MAX = 16;
constexpr int READOUT_LIMIT_UNACKED = 5;    // before the meter stream is acknowledged
constexpr int READOUT_LIMIT_ACKED = 16;
constexpr int READOUT_IDS_PER_REQUEST = 60;
constexpr uint32_t READOUT_RESEND_MS = 500;
constexpr int READOUT_RESENDS_MAX = 3;

// One read request awaiting its reply.
struct ReadoutRequest {
    uint16_t first;    // first id
    uint8_t count;     // consecutive ids, 1..60
    uint8_t resends;   // times sent again
    uint32_t sent_at;  // tick of the last send
};

struct Readout {
    uint32_t next_id;         // next id to request
    bool complete;            // every id was requested and nothing is in flight (once per connection)
    bool restart;             // a restart by the console is under way
    int inflight_count;
    ReadoutRequest inflight[READOUT_INFLIGHT_MAX];
    uint32_t abandoned_ids;   // ids whose request went unanswered, this round
};

extern Readout readout;

// Sends a read request for `count` consecutive ids from `first`.
typedef void (*ReadoutSendFn)(uint16_t first, int count);

// Starts the read-out again from id 0 with nothing in flight.
void readout_reset(Readout *r);

// Takes the in-flight request that a kind-6 reply answers out of the list: the
// one whose first id and id count equal the reply's first id and pair count,
// when the reply is one pair or its ids run consecutively. Returns true when a
// request was removed (the last one takes its place).
bool readout_on_reply(Readout *r, const uint8_t *payload, int length);

// One read-out step at `now`: re-sends every request unanswered for 500 ms
// (dropping it after 3 resends, its ids counted as abandoned and logged), then
// records and sends new requests of up to 60 ids while fewer than `limit` are
// in flight and ids remain below `param_count`.
void readout_pump(Readout *r, uint32_t now, int limit, uint32_t param_count, ReadoutSendFn send);

// True when every id was requested and no request is in flight.
bool readout_drained(const Readout *r, uint32_t param_count);

// Pacing slot: true when the slot (a 32-bit tick) is due at `now`, advancing it
// by one period, or re-basing it to now + period when it fell too far behind
// or lies more than two periods ahead. Times compare as signed differences.
bool pace_slot_due(uint32_t *slot, uint32_t now, uint32_t period, uint32_t tolerance);
