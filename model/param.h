// The parameter store: the client's mirror of the console's state.
//
// Every setting is a 16-bit value under a 16-bit id. Bank A holds ids
// 0..6199, bank B ids 8192..14391; any other id reads 0 and is never stored.
// Screens never keep a copy: they read with param_get, write with param_set
// and redraw from change subscriptions.
//
// The store seeds itself once, lazily, from the model's defaults the first
// time any operation here touches a bank.
//
// One thread. A change callback may write parameters (nested writes notify in
// turn), end subscriptions (its own too) or clear them all; the walk stays
// valid.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    PARAM_BANK_SIZE = 6200,
    PARAM_BANK_A_FIRST = 0,
    PARAM_BANK_B_FIRST = 8192,
    PARAM_REQUEST_MAX = 120,     // ids in one read request
    PARAM_MIRROR_MAX = 256,      // entries of the mirror list
    PARAM_SUB_BUCKETS = 256,     // subscription buckets (id & 0xFF)
    PARAM_NO_PARTNER = 0xFFFF,   // mirror partner never written by modes 0 and 1
};

// Special ids used across the system.
enum {
    PARAM_DEMO_MARKER = 8193,    // written 255 locally when demo mode starts
    PARAM_SOLO_MODE = 8200,
    PARAM_CLEAR_SOLO = 8201,
};

// Message kinds the store sends.
enum {
    PARAM_KIND_WRITE = 3,
    PARAM_KIND_READ = 6,
};

// Reads a value; 0 outside both banks.
uint16_t param_get(uint16_t id);

// The single write path: for a writable id (below param_count in either
// bank) stores the value, sends one kind-3 write {id, value} and notifies.
// Any other id: nothing happens.
void send_param_write(uint16_t id, uint16_t value);

// The write every screen uses: applies the mirror list and the link rules,
// every affected parameter going through send_param_write in rule order.
// Writes made by a rule never apply the rules again.
void param_set(uint16_t id, uint16_t value);

// Stores and notifies without sending (demo mode). Any id of either bank.
void param_set_local(uint16_t id, uint16_t value);

// Stores without sending or notifying, for values that arrive from the
// console (the dispatcher decides when to notify). Returns 1 when the value
// changed, 0 when it was already stored, -1 for an id outside both banks.
int param_store_value(uint16_t id, uint16_t value);

// Calls every subscriber of id, newest first, then the control-panel follow.
void param_notify(uint16_t id, uint16_t value);

// Asks the console for the first min(n, 120) ids (one kind-6 frame).
void param_request(const uint16_t *ids, int n);

// True when id is a word of an input row whose channel pair is linked;
// then gives the row and the word within the row. Rows at or above the
// input count (the DIGI pair) are never linked this way.
bool param_is_linked_channel(uint16_t id, int *row, int *word);

/* Mirror list (screen-scoped; bindings_clear_all empties it) */

// After id is written, partner gets the same value.
void param_mirror_add(uint16_t id, uint16_t partner);
// After (before != 0: before) id is written, partner gets 0.
void param_mirror_add_reset(uint16_t id, uint16_t partner, int before);

/* Change subscriptions */

typedef void (*ParamChangeFn)(uint16_t id, uint16_t value, void *context);

// A subscription handle. 0 is never a handle. A handle names one
// subscription for ever: once that subscription has ended (unsubscribed or
// dropped by bindings_clear_all) the handle matches nothing, even when its
// storage has been reused.
typedef uint64_t ParamSubHandle;

// Registers a change callback; newest subscriptions are called first. No
// duplicate check. Returns 0 when memory runs out.
ParamSubHandle param_subscribe(uint16_t id, ParamChangeFn callback, void *context);

// Ends a subscription. A stale or zero handle does nothing.
void param_unsubscribe(ParamSubHandle handle);

// Drops every screen-scoped binding: the mirror list, the reply handlers and
// all subscriptions. Called on every screen switch.
void bindings_clear_all(void);

// Live subscriptions (for checks and the status report).
int param_subscription_count(void);

// Puts the store back as before start-up: banks zero and not yet seeded,
// no mirror entries, no subscriptions. For tests; must not run inside a
// change callback.
void param_store_reset(void);
