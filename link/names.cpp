/*
 * Keeps channel and scene names in fixed tables and paces the requests for them.
 * request_pending_names is meant to be called repeatedly with the current tick: one pass retires
 * exhausted entries and counts recent requests, a second sends until the in-flight limit is
 * reached. Storing a name does not mark it received in a NameRequestTable; that flag is set
 * separately.
 */
#include "link/names.h"

#include <cstring>

#include "link/link.h"
#include "model/hooks.h"

NameTableSlot channel_names[CHANNEL_NAME_SLOTS];
NameTableSlot scene_names[SCENE_NAME_SLOTS];

void name_request_reset(NameRequestTable *t, int count)
{
    // All zero means NAME_PENDING, never asked and no sends.
    std::memset(t, 0, sizeof *t);
    if (count < 0)
        count = 0;
    t->count = uint32_t(count > CHANNEL_NAME_SLOTS ? CHANNEL_NAME_SLOTS : count);
}

void name_slot_store(NameTableSlot *slot, const uint8_t *bytes, size_t n)
{
    while (n > 0 && bytes[n - 1] == 0)
        --n;
    if (n > NAME_TEXT_MAX)
        n = NAME_TEXT_MAX;
    // Bytes past n keep the previous name's tail, so readers must go by length.
    std::memcpy(slot->text, bytes, n);
    slot->length = uint8_t(n);
}

void set_channel_name(int index, const char *text)
{
    if (index < 0 || index >= CHANNEL_NAME_SLOTS || !text)
        return;
    size_t length = std::strlen(text);
    if (length > NAME_TEXT_MAX)
        length = NAME_TEXT_MAX;
    uint8_t payload[1 + NAME_TEXT_MAX];
    payload[0] = uint8_t(index);
    std::memcpy(payload + 1, text, length);
    // The result is not checked: the local name changes even when nothing was sent.
    link_send_frame(MSG_SET_CHANNEL_NAME, payload, length + 1);
    std::memcpy(channel_names[index].text, text, length);
    channel_names[index].length = uint8_t(length);
}

const char *get_channel_name(int index, int *length)
{
    if (index < 0 || index >= CHANNEL_NAME_SLOTS) {
        *length = 0;
        return nullptr;
    }
    *length = channel_names[index].length;
    return channel_names[index].text;
}

int request_pending_names(NameRequestTable *t, uint8_t kind, int index_offset, uint32_t now)
{
    int missing = 0, in_flight = 0;
    for (uint32_t j = 0; j < t->count; ++j) {
        if (t->received[j] != NAME_PENDING)
            continue;
        // Unsigned subtraction survives the clock's wrap: last 0xFFFFFFF0 and now 0x10 give 32 ms.
        bool recent = t->last[j] != 0 && now - t->last[j] < NAME_REQUEST_RETRY_MS;
        if (!recent && t->sends[j] >= NAME_REQUEST_SENDS_MAX) {
            // Without a bound one silent slot would keep the reading (and the
            // screen refresh after it) going for the rest of the connection.
            t->received[j] = NAME_GIVEN_UP;
            hooks.log_line("names: index %u (kind %u) unanswered after %d requests; given up",
                           unsigned(index_offset + int(j)), unsigned(kind), NAME_REQUEST_SENDS_MAX);
            continue;
        }
        ++missing;
        if (recent)
            ++in_flight;
    }
    // Needs the complete in_flight count from the first pass; otherwise early entries could be
    // sent while later ones already fill the limit.
    for (uint32_t j = 0; j < t->count && in_flight < NAME_REQUEST_INFLIGHT_MAX; ++j) {
        if (t->received[j] != NAME_PENDING)
            continue;
        if (t->last[j] != 0 && now - t->last[j] < NAME_REQUEST_RETRY_MS)
            continue;
        uint8_t index = uint8_t(index_offset + int(j));
        link_send_frame(kind, &index, 1);
        // 0 is reserved for "never asked", so a request at tick 0 is recorded as 1.
        t->last[j] = now ? now : 1;
        ++t->sends[j];
        ++in_flight;
    }
    return missing;
}
