// The reply-handler registry: the replies the current screen expects.
//
// Screen-scoped: bindings_clear_all empties it on every screen switch.
#pragma once

#include <cstddef>
#include <cstdint>

enum { REPLY_HANDLER_MAX = 16 };

typedef void (*ReplyHandler)(uint32_t kind, const uint8_t *payload, size_t length);

// Appends {kind, handler}. A registration when 16 entries exist is ignored.
void register_reply_handler(uint32_t kind, ReplyHandler handler);

// Empties the registry.
void reply_handlers_clear(void);

int reply_handler_count(void);

// True when {kind, handler} is registered now (a screen that starts a
// service several times registers its handler once).
bool reply_handler_registered(uint32_t kind, ReplyHandler handler);

// Calls every handler registered for kind, in registration order. The walk
// ends when a handler empties the registry (a screen switch): handlers that
// the next screen registers meanwhile do not see this frame.
void reply_handlers_dispatch(uint32_t kind, const uint8_t *payload, size_t length);
