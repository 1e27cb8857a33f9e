/*
 * Requests parameter ids in ascending blocks and tracks the unanswered ones in a small unordered
 * list. readout_pump handles overdue requests before it issues new ones, readout_on_reply removes
 * those answered, and readout_drained tells when both are done. pace_slot_due stands apart and
 * times periodic work.
 */
#include "link/readout.h"

#include "model/hooks.h"

Readout readout;

void readout_reset(Readout *r)
{
    // The complete and restart flags are left as they were.
    r->next_id = 0;
    r->inflight_count = 0;
    r->abandoned_ids = 0;
}

bool readout_on_reply(Readout *r, const uint8_t *payload, int length)
{
    if (length < 4 || r->inflight_count == 0)
        return false;
    // A pair is 4 bytes and starts with its id, high byte first. More than one pair means at least
    // 8 bytes, so payload[5] exists.
    int pairs = length / 4;
    unsigned first = unsigned(payload[0] << 8 | payload[1]);
    if (pairs > 1) {
        unsigned second = unsigned(payload[4] << 8 | payload[5]);
        if (second != first + 1)
            return false;
    }
    // Matching the count as well as the first id keeps a one-id read of id 0
    // (the connect-time sync read) from retiring the read-out's request for
    // ids 0..59.
    for (int i = 0; i < r->inflight_count; ++i) {
        ReadoutRequest &q = r->inflight[i];
        if (q.first == first && q.count == pairs) {
            q = r->inflight[--r->inflight_count];
            return true;
        }
    }
    return false;
}

void readout_pump(Readout *r, uint32_t now, int limit, uint32_t param_count, ReadoutSendFn send)
{
    for (int i = 0; i < r->inflight_count;) {
        ReadoutRequest &q = r->inflight[i];
        if (now - q.sent_at < READOUT_RESEND_MS) {
            ++i;
            continue;
        }
        if (q.resends >= READOUT_RESENDS_MAX) {
            r->abandoned_ids += q.count;
            hooks.log_line("read-out: ids %u..%u unanswered after %d resends; abandoned", unsigned(q.first),
                      unsigned(q.first + q.count - 1), READOUT_RESENDS_MAX);
            // i stays put, because the entry moved into this place has not been looked at yet.
            q = r->inflight[--r->inflight_count];
            continue;
        }
        ++q.resends;
        q.sent_at = now;
        send(q.first, q.count);
        ++i;
    }
    // Keeps the append below inside the inflight array.
    if (limit > READOUT_INFLIGHT_MAX)
        limit = READOUT_INFLIGHT_MAX;
    while (r->inflight_count < limit && r->next_id < param_count) {
        uint32_t left = param_count - r->next_id;
        // With 130 ids the blocks are 60, 60 and 10.
        int count = left < uint32_t(READOUT_IDS_PER_REQUEST) ? int(left) : READOUT_IDS_PER_REQUEST;
        ReadoutRequest &q = r->inflight[r->inflight_count++];
        q.first = uint16_t(r->next_id);
        q.count = uint8_t(count);
        q.resends = 0;
        q.sent_at = now;
        r->next_id += uint32_t(count);
        send(q.first, count);
    }
}

bool readout_drained(const Readout *r, uint32_t param_count)
{
    return r->next_id >= param_count && r->inflight_count == 0;
}

bool pace_slot_due(uint32_t *slot, uint32_t now, uint32_t period, uint32_t tolerance)
{
    // Negative while the slot still lies ahead, also across the clock's wrap.
    int32_t d = int32_t(now - *slot);
    if (d < -2 * int32_t(period)) {
        *slot = now + period;
        return true;
    }
    // With period 100, tolerance 10 and slot 1000, a call at 985 is too early and one at 990 is
    // due.
    if (d < -int32_t(tolerance))
        return false;
    *slot += period;
    // In that example a call at 1005 keeps the even beat with slot 1100, while one at 1150
    // re-bases it to 1250, so missed periods are not made up in a burst.
    if (int32_t(*slot - now) < int32_t(period) - int32_t(tolerance))
        *slot = now + period;
    return true;
}
