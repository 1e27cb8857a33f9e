/*
 * Keeps handlers in a fixed array in registration order and calls those that match a reply's kind.
 * A clear only drops the count and changes the generation, which lets a dispatch in progress
 * notice it.
 */
#include "link/reply.h"

namespace {

struct ReplyEntry {
    uint32_t kind;
    ReplyHandler handler;
};

struct ReplyHandlerRegistry {
    ReplyEntry entries[REPLY_HANDLER_MAX];
    int count;
    uint32_t generation;  // bumped by every clear, so a walk can tell
};

ReplyHandlerRegistry registry;

}  // namespace

void register_reply_handler(uint32_t kind, ReplyHandler handler)
{
    if (!handler || registry.count >= REPLY_HANDLER_MAX)
        return;
    registry.entries[registry.count++] = {kind, handler};
}

void reply_handlers_clear(void)
{
    registry.count = 0;
    registry.generation++;
}

int reply_handler_count(void)
{
    return registry.count;
}

bool reply_handler_registered(uint32_t kind, ReplyHandler handler)
{
    for (int i = 0; i < registry.count; i++)
        if (registry.entries[i].kind == kind && registry.entries[i].handler == handler) return true;
    return false;
}

void reply_handlers_dispatch(uint32_t kind, const uint8_t *payload, size_t length)
{
    // The count alone would not reveal a clear followed by new registrations. Without a clear, a
    // handler added during the walk is still reached, since count is read again on each step.
    uint32_t generation = registry.generation;
    for (int i = 0; i < registry.count && registry.generation == generation; i++)
        if (registry.entries[i].kind == kind)
            registry.entries[i].handler(kind, payload, length);
}
