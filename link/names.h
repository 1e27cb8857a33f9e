// Channel and scene names as the console holds them, and their paced reading.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    NAME_TEXT_MAX = 32,
    CHANNEL_NAME_SLOTS = 64,
    SCENE_NAME_SLOTS = 16,
    NAME_REQUEST_INFLIGHT_MAX = 8,
    NAME_REQUEST_SENDS_MAX = 4,   // first request and three retries, then the slot is given up
};
constexpr uint32_t NAME_REQUEST_RETRY_MS = 300;

// One name: its bytes, not NUL-terminated.
struct NameTableSlot {
    uint8_t length;             // 0..32
    char text[NAME_TEXT_MAX];
};

extern NameTableSlot channel_names[CHANNEL_NAME_SLOTS];  // indexed by name slot
extern NameTableSlot scene_names[SCENE_NAME_SLOTS];      // slot n holds scene n + 1

// Received flags of a NameRequestTable entry.
enum { NAME_PENDING = 0, NAME_RECEIVED = 1, NAME_GIVEN_UP = 2 };

// Which names of a table are still to be asked for.
struct NameRequestTable {
    uint32_t count;                          // entries in use, at most 64
    uint8_t received[CHANNEL_NAME_SLOTS];    // NAME_PENDING, NAME_RECEIVED or NAME_GIVEN_UP
    uint32_t last[CHANNEL_NAME_SLOTS];       // tick of the last request, 0 = never
    uint8_t sends[CHANNEL_NAME_SLOTS];       // requests sent so far
};

// Clears the table and sets its count (capped at 64).
void name_request_reset(NameRequestTable *t, int count);

// Drops trailing NUL bytes from the n bytes, keeps at most 32, stores them.
void name_slot_store(NameTableSlot *slot, const uint8_t *bytes, size_t n);

// For index 0..63: sends kind 47 [index][text, at most 32 bytes] and stores
// the name locally. Other indexes do nothing.
void set_channel_name(int index, const char *text);

// The name in channel slot index and its length; for an index outside 0..63
// the length is 0 and the text is null.
const char *get_channel_name(int index, int *length);

// Asks again for the names not yet received: at most 8 in flight, a request
// counting as in flight for 300 ms. A name still unanswered 300 ms after its
// fourth request is given up (logged once) and no longer counts as missing.
// Returns the number of entries neither received nor given up.
int request_pending_names(NameRequestTable *t, uint8_t kind, int index_offset, uint32_t now);
