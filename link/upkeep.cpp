/*
 * Keeps a connection in step with the console, one short pass at a time. session_pump sets
 * everything up on the first pass after connecting, then sends one sync query per pass, pumps the
 * read-out, serves the meters and polls the status. Its progress lives in the shared upkeep and
 * readout structures, which is how a pass resumes where the last one stopped. Losing the
 * connection clears the latch, so the next connection starts again from the first step. Calls into
 * the screens and the panel go through hooks.
 */
#include "link/upkeep.h"

#include <cstdio>
#include <cstring>

#include "link/frame.h"
#include "link/link.h"
#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"

Upkeep upkeep;

namespace {

const char sync_query[] = "DEVNAME=\nFW_VER=\nFW_BUILD=";
const uint8_t source_query_c7[] = {0x00, 0x00, 0xC7};
const uint8_t source_query_a8[] = {0x00, 0x00, 0xA8};

struct IdList {
    const uint16_t *ids;
    int count;
};

int name_slots()
{
    int n = model_desc->name_slot_count;
    return n > CHANNEL_NAME_SLOTS ? CHANNEL_NAME_SLOTS : n;
}

// Passed to readout_pump as its request callback. The ids go into an array of
// READOUT_IDS_PER_REQUEST entries, so count must not exceed that.
void request_run(uint16_t first, int count)
{
    uint16_t ids[READOUT_IDS_PER_REQUEST];
    for (int i = 0; i < count; ++i)
        ids[i] = uint16_t(first + i);
    param_request(ids, count);
}

void read_finished()
{
    std::printf("read finished!\n");
    std::fflush(stdout);
}

void show_current_screen()
{
    hooks.screen_show(hooks.screen_current_kind(), -1);
}

// Sends one query per call and moves on without waiting for an answer. Steps 0 to 3 send; the
// fifth call finds step 4, sends nothing, ends the sync and starts the reading of the channel
// names.
void sync_step()
{
    switch (upkeep.sync_step) {
    case 0: {
        uint16_t id0 = 0;
        param_request(&id0, 1);
        break;
    }
    case 1:
        link_send_message(MSG_TEXT_QUERY, reinterpret_cast<const uint8_t *>(sync_query),
                          sizeof sync_query - 1);
        break;
    case 2:
        link_send_message(MSG_MEDIA_COMMAND, source_query_c7, sizeof source_query_c7);
        break;
    case 3:
        link_send_message(MSG_MEDIA_COMMAND, source_query_a8, sizeof source_query_a8);
        break;
    default:
        upkeep.sync_done = true;
        name_request_reset(&upkeep.names, name_slots());
        upkeep.names_reread = true;
        return;
    }
    ++upkeep.sync_step;
}

bool same_as_subscribed(int list, IdList l)
{
    // Clamped as meter_subscribe clamps it; otherwise a list of 70 ids would never equal the 60
    // remembered and would be sent again on every pass.
    int n = l.count > METER_LIST_MAX ? METER_LIST_MAX : l.count;
    return upkeep.sub_count[list] == n &&
           std::memcmp(upkeep.sub_ids[list], l.ids, size_t(n) * sizeof(uint16_t)) == 0;
}

void meters(uint32_t now)
{
    const ModelDescriptor *m = model_desc;
    const MeterChannelList *channel = meter_channel_list();
    IdList list[2];
    if (channel->count > 0) {
        list[0] = {channel->ids, channel->count};
        list[1] = {nullptr, 0};
    } else {
        list[0] = {m->meter_list0, m->meter_list0_count};
        list[1] = {m->channel_meter_ids, m->channel_meter_count};
    }
    // With the window hidden both lists count as empty. In the acknowledged state this differs
    // from what was subscribed, so an empty subscription goes out once, and the full one returns
    // with the window.
    if (!hooks.window_is_visible())
        list[0].count = list[1].count = 0;

    if (upkeep.meter_state == METER_NONE && list[0].count > 0) {
        for (int i = 0; i < 2; ++i)
            if (list[i].count > 0)
                meter_subscribe(i, list[i].ids, list[i].count);
        upkeep.meter_sub_at = now;
        upkeep.meter_state = METER_SENT;
    } else if (upkeep.meter_state == METER_SENT) {
        if (now - upkeep.meter_sub_at >= METER_ACK_WAIT_MS)
            upkeep.meter_state = METER_POLLING;
    } else if (upkeep.meter_state == METER_ACKED) {
        // The strict comparison makes the renewal due from 3000 ms on. It resends both lists even
        // when unchanged, while a changed list alone is sent at once and leaves the renewal time
        // as it was.
        bool renew = now - upkeep.meter_sub_at > METER_RENEW_MS;
        for (int i = 0; i < 2; ++i)
            if (renew || !same_as_subscribed(i, list[i]))
                meter_subscribe(i, list[i].ids, list[i].count);
        if (renew)
            upkeep.meter_sub_at = now;
    }
    if (upkeep.meter_state == METER_ACKED)
        return;

    // Half the time since the previous pass, at most 10 ms: passes 8 ms apart give 4, passes 30 ms
    // apart give 10.
    uint32_t since = now - upkeep.prev_pass;
    uint32_t tolerance = since / 2 < 10 ? since / 2 : 10;
    if (channel->count > 0) {
        if (pace_slot_due(&upkeep.slot[1], now, METER_SLOT_MS, tolerance))
            hooks.meter_poll_request(channel->ids, channel->count, now);
        return;
    }
    if (m->channel_meter_count > 0 && pace_slot_due(&upkeep.slot[1], now, METER_SLOT_MS, tolerance)) {
        // Holds back a second channel-meter poll while the first is unanswered, but only for 250
        // ms, so a lost reply cannot stop the polling.
        if (!(upkeep.chan_poll_pending && now - upkeep.chan_poll_at < METER_POLL_PENDING_MS)) {
            upkeep.chan_poll_pending = true;
            upkeep.chan_poll_first = m->channel_meter_ids[0];
            upkeep.chan_poll_at = now;
            param_request(m->channel_meter_ids, m->channel_meter_count);
        }
    }
    if (pace_slot_due(&upkeep.slot[0], now, METER_SLOT_MS, tolerance))
        hooks.meter_poll_request(m->meter_list0, m->meter_list0_count, now);
}

void status_poll(uint32_t now)
{
    const ModelDescriptor *m = model_desc;
    uint32_t period = m->model_variant ? 1000 : 500;
    if (now - upkeep.status_at < period)
        return;
    uint16_t ids[PARAM_REQUEST_MAX];
    // The model's own ids are cut to the request size first, and the hook then gets just the room
    // that is left for its extra ids.
    int n = m->status_poll_count < int(PARAM_REQUEST_MAX) ? int(m->status_poll_count) : int(PARAM_REQUEST_MAX);
    std::memcpy(ids, m->status_poll_ids, size_t(n) * sizeof(uint16_t));
    n += hooks.dynamics_meter_ids(ids + n, PARAM_REQUEST_MAX - n);
    param_request(ids, n);
    upkeep.status_at = now;
}

}  // namespace

void upkeep_reset()
{
    std::memset(&upkeep, 0, sizeof upkeep);
    // Zero would mean that an empty list had already been subscribed; -1 matches no list.
    upkeep.sub_count[0] = upkeep.sub_count[1] = -1;
    std::memset(&readout, 0, sizeof readout);
}

bool readout_complete()
{
    return readout.complete;
}

// Leaves readout.complete as it is, so the panel and name work in session_pump goes on while the
// values are read again; the restart flag marks that second read-out.
void readout_restart()
{
    readout_reset(&readout);
    readout.restart = true;
    name_request_reset(&upkeep.names, name_slots());
    upkeep.names_reread = true;
}

void meter_subscribe(int list, const uint16_t *ids, int count)
{
    if (count > METER_LIST_MAX)
        count = METER_LIST_MAX;
    if (count < 0)
        count = 0;
    // A four-byte header, then each id high byte first: list 1 with the single id 0x0102 gives 01
    // 01 01 00 01 02. An empty list sends the header alone, with enable 0.
    uint8_t payload[4 + 2 * METER_LIST_MAX];
    payload[0] = 1;
    payload[1] = uint8_t(list);
    payload[2] = count > 0 ? 1 : 0;
    payload[3] = 0;
    for (int i = 0; i < count; ++i) {
        payload[4 + 2 * i] = uint8_t(ids[i] >> 8);
        payload[5 + 2 * i] = uint8_t(ids[i]);
        upkeep.sub_ids[list][i] = ids[i];
    }
    upkeep.sub_count[list] = count;
    link_send_message(MSG_METER_SUBSCRIBE, payload, size_t(4 + 2 * count));
}

void session_pump(uint32_t now)
{
    const uint32_t param_count = model_desc->param_count;
    if (!link_is_connected()) {
        upkeep.latch = false;
        readout.complete = false;
        return;
    }
    if (!upkeep.latch) {
        hooks.dynamics_meter_reset();
        upkeep.meter_state = METER_NONE;
        upkeep.sub_count[0] = upkeep.sub_count[1] = -1;
        upkeep.chan_poll_pending = false;
        hooks.meter_poll_reset();
        upkeep.sync_step = 0;
        upkeep.sync_done = false;
        readout_reset(&readout);
        readout.complete = false;
        readout.restart = false;  // this read-out covers any restart that came before it
        // Set back by one full period, so the status poll at the end of this same pass is already
        // due.
        upkeep.status_at = now - (model_desc->model_variant ? 1000 : 500);
        upkeep.prev_pass = now;
        upkeep.slot[0] = upkeep.slot[1] = now;
        upkeep.latch = true;
        sync_step();
    } else {
        // Requires the finished sync as well as a drained read-out. The test stands before
        // sync_step, so completion comes at the earliest one pass after the sync ends.
        if (!readout.complete && upkeep.sync_done && readout_drained(&readout, param_count)) {
            readout.complete = true;
            if (readout.abandoned_ids > 0)
                hooks.log_line("read-out complete; %u ids abandoned unanswered",
                               unsigned(readout.abandoned_ids));
            read_finished();
            show_current_screen();
            hooks.panel_main_faders_refresh();
        }
        if (!upkeep.sync_done)
            sync_step();
    }

    if (readout.complete) {
        hooks.panel_leds_send();
        if (readout.restart && readout_drained(&readout, param_count)) {
            readout.restart = false;
            if (readout.abandoned_ids > 0)
                hooks.log_line("read-out complete; %u ids abandoned unanswered",
                               unsigned(readout.abandoned_ids));
            read_finished();
        }
        // Waits for the delay, and for any open text entry to close, before the screen is rebuilt.
        // During a re-read of the names this is held back, as the end of that re-read shows the
        // screen itself.
        if (upkeep.name_change_at != 0 && !upkeep.names_reread &&
            now - upkeep.name_change_at >= NAME_REFRESH_DELAY_MS && !hooks.text_entry_is_open()) {
            upkeep.name_change_at = 0;
            hooks.screen_refresh_after_rename();
        }
        if (upkeep.names_reread) {
            int missing = request_pending_names(&upkeep.names, MSG_CHANNEL_NAME, 0, now);
            // The screen is shown again only when no name is missing and no restarted read-out is
            // still running, so it is built once from settled data.
            if (missing == 0 && !readout.restart && readout_drained(&readout, param_count)) {
                upkeep.names_reread = false;
                show_current_screen();
            }
        }
    }

    int limit = upkeep.meter_state == METER_ACKED ? READOUT_LIMIT_ACKED : READOUT_LIMIT_UNACKED;
    // The order matters for prev_pass: meters measures the gap since the previous pass, so the
    // tick is stored only after it has run.
    readout_pump(&readout, now, limit, param_count, request_run);
    meters(now);
    status_poll(now);
    hooks.dynamics_meter_poll(now);
    upkeep.prev_pass = now;
}
