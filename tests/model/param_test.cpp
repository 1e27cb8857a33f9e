// The parameter store: banks, start-up state, the write path with its link
// rules, and the subscription walk.
#include "model/param.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/hooks.h"
#include "model/model.h"

namespace {

// Everything the store hands out, in order: "S id=value" for each frame
// sent (kind 3 writes; other kinds as "K kind n"), "N id=value" for each
// subscriber call.
std::vector<std::string> events;

std::string ev(char what, unsigned id, unsigned value)
{
    return std::string(1, what) + " " + std::to_string(id) + "=" + std::to_string(value);
}

std::vector<uint8_t> last_payload;

// Reads a write frame as two big-endian words, id then value, so 00 88 00 00 is logged as S 136=0.
// A write of another length falls to the K form, so a test that expects an S line fails.
int capture_frame(uint8_t kind, const uint8_t *payload, size_t length)
{
    last_payload.assign(payload, payload + length);
    if (kind == PARAM_KIND_WRITE && length == 4)
        events.push_back(ev('S', payload[0] << 8 | payload[1], payload[2] << 8 | payload[3]));
    else
        events.push_back("K " + std::to_string(kind) + " " + std::to_string(length));
    return 0;
}

int reply_clears;
void count_reply_clear(void) { reply_clears++; }

// A bank is filled with its start-up state on first use, not by the reset, so a test may swap
// model_desc at its start and get that model's state. The hooks are reset before the two that the
// fixture needs are put in, or the reset would drop them.
class Store : public ::testing::Test {
protected:
    void SetUp() override
    {
        model_desc = &korve_model;
        param_store_reset();
        hooks_reset();
        hooks.link_send_frame = capture_frame;
        hooks.reply_handlers_clear = count_reply_clear;
        events.clear();
        reply_clears = 0;
    }
    void TearDown() override
    {
        param_store_reset();
        hooks_reset();
        model_desc = &korve_model;
    }
    // Only the frames sent, as ids.
    static std::vector<unsigned> sent_ids()
    {
        std::vector<unsigned> ids;
        for (const std::string &e : events)
            if (e[0] == 'S')
                ids.push_back(std::stoul(e.substr(2)));
        return ids;
    }
};

/* ------------------------------------------------------------------------ */
/* Banks and start-up                                                        */
/* ------------------------------------------------------------------------ */

TEST_F(Store, BankBoundaries)
{
    struct Case {
        unsigned id;
        bool writable;  // send_param_write stores and sends
        bool in_bank;   // param_set_local stores
    };
    // There are two banks of 6200 words, at 0 and at 8192, and in each the first 3630 are
    // writable. So 8192 + 3630 = 11822 is the first id of the second bank that can be stored
    // locally but not sent. Ids outside both banks read as 0.
    const Case cases[] = {
        {0, true, true},       {3629, true, true},    {3630, false, true},   {6199, false, true},
        {6200, false, false},  {8191, false, false},  {8192, true, true},    {11821, true, true},
        {11822, false, true},  {14391, false, true},  {14392, false, false}, {65535, false, false},
    };
    for (const Case &c : cases) {
        uint16_t id = (uint16_t)c.id;
        uint16_t before = param_get(id);
        events.clear();
        send_param_write(id, 0x1234);
        EXPECT_EQ(events.size(), c.writable ? 1u : 0u) << id;
        EXPECT_EQ(param_get(id), c.writable ? 0x1234 : before) << id;
        param_set_local(id, 0x4321);
        EXPECT_EQ(param_get(id), c.in_bank ? 0x4321 : 0) << id;
        // The result is 1 for a changed word, 0 for one that already held the value and -1 for no
        // such word; the second call repeats the value to reach the 0.
        EXPECT_EQ(param_store_value(id, 7), c.in_bank ? 1 : -1) << id;
        EXPECT_EQ(param_store_value(id, 7), c.in_bank ? 0 : -1) << id;
    }
}

TEST_F(Store, StartUpState)
{
    // The first touch of a bank is a write: seeding must not overwrite it.
    param_set_local(100, 5);
    EXPECT_EQ(param_get(100), 5);
    EXPECT_EQ(param_get(66), 1);  // the defaults are in

    for (unsigned id = 3206; id <= 3210; id++)
        EXPECT_EQ(param_get(id), 100) << "balance " << id;
    EXPECT_EQ(param_get(3211), 0);
    // Inputs start with faders and sends down; the DIGI pair keeps its defaults.
    const ModelDescriptor &m = korve_model;
    for (int r = 0; r < 26; r++) {
        int base = chan_block_base(r);
        uint16_t want = r < 24 ? 0 : 1200;
        EXPECT_EQ(param_get(base + m.ch_level), want) << "level of row " << r;
        for (int s = 0; s < m.aux_count; s++)
            EXPECT_EQ(param_get(base + m.ch_aux_send + s), want) << "row " << r << " aux " << s;
        for (int f = 0; f < m.fx_count; f++)
            EXPECT_EQ(param_get(base + m.ch_fx_send + f), want) << "row " << r << " fx " << f;
        EXPECT_EQ(param_get(base + m.ch_mute), 1) << "row " << r;
    }
    // The mains hold their solo words crosswise: 1200 is in word 12 of main L (2548 + 12) but in
    // word 13 of main R (2657 + 13), with 0x8000 in the other word of each.
    EXPECT_EQ(param_get(2560), 1200);  // main L first SOLO word
    EXPECT_EQ(param_get(2561), 0x8000);
    EXPECT_EQ(param_get(2669), 0x8000);
    EXPECT_EQ(param_get(2670), 1200);  // main R second SOLO word
    // A meter word holds two bytes, so 0x8080 is 0x80 in both halves. Words 1 and 54 show that the
    // fill stops at its ends.
    for (unsigned id = 2; id <= 53; id++)
        EXPECT_EQ(param_get(id), 0x8080) << id;
    EXPECT_EQ(param_get(1), 0);
    EXPECT_EQ(param_get(54), 0);
    EXPECT_TRUE(events.empty());  // seeding sends nothing
}

TEST_F(Store, StartUpStateOfAVariantModel)
{
    ModelDescriptor variant = korve_model;
    variant.model_variant = 1;
    variant.meter_extra_last = 7000;  // capped at the bank's end
    // The swap has to come before the first read, which fills the bank. In this variant the first
    // meter run ends at 52, a second one starts at 2854, and its end is cut from 7000 to 6199, so
    // the second bank at 8192 is not reached.
    model_desc = &variant;
    EXPECT_EQ(param_get(52), 0x8080);
    EXPECT_EQ(param_get(53), 0);
    EXPECT_NE(param_get(2853), 0x8080);
    EXPECT_EQ(param_get(2854), 0x8080);
    EXPECT_EQ(param_get(6199), 0x8080);
    EXPECT_EQ(param_get(8192), 0);
}

/* ------------------------------------------------------------------------ */
/* Write path and link rules                                                 */
/* ------------------------------------------------------------------------ */

TEST_F(Store, WriteFrameAndOrder)
{
    // Every write is stored, sent and notified before the next starts.
    param_set_local(3055, 1);  // rows 0/1 linked
    ParamSubHandle h = param_subscribe(
        136, [](uint16_t id, uint16_t v, void *) {
            events.push_back(ev('N', id, v));
            // The first write is already stored when the second is notified.
            EXPECT_EQ(param_get(74), 0);
        },
        nullptr);
    param_subscribe(74, [](uint16_t id, uint16_t v, void *) { events.push_back(ev('N', id, v)); }, nullptr);
    events.clear();
    // Mute starts at 1, so 0 is a real change; setting a word to the value it already holds would
    // send nothing. The partner id is 74 + 62 = 136.
    param_set(74, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"S 74=0", "N 74=0", "S 136=0", "N 136=0"}));
    EXPECT_EQ(last_payload, (std::vector<uint8_t>{0x00, 0x88, 0x00, 0x00}));
    // This listener expects 74 to read 0, which the next write makes untrue, so it has to go
    // first.
    param_unsubscribe(h);
    param_set(74, 0xC4B0);
    EXPECT_EQ(last_payload, (std::vector<uint8_t>{0x00, 0x88, 0xC4, 0xB0}));
}

struct Mirror {
    uint16_t id, partner;
    int mode;  // 0 copy, 1 reset after, 2 reset before
};

struct Propagation {
    const char *what;
    // Starting contents of words 3055 and 3056. Bit n of the first links rows 2n and 2n + 1, so
    // 0x0800 is rows 22/23; in the second, bit 0 links AUX 1/2 and bit 4 the mains.
    uint16_t chan_links, bus_links;
    std::vector<Mirror> mirrors;
    uint16_t id;
    std::vector<std::string> writes;
};

TEST_F(Store, PropagationTable)
{
    // 777 has to differ from what the tested words start with, because a write of the present
    // value is dropped.
    const uint16_t V = 777;
    // The word itself is written first, unless a reset-before mirror precedes it. A linked partner
    // is the same word one block away, 62 for rows and 109 for buses, so 1676 goes with 1785; main
    // solo pairs word 12 of L with word 13 of R instead. With both links on, 77 goes to 78 and
    // then to 139 and 140 in the partner row.
    const Propagation cases[] = {
        {"no links", 0, 0, {}, 77, {"S 77=777"}},
        {"AUX 1/2 level", 0, 0x01, {}, 1676, {"S 1676=777", "S 1785=777"}},
        {"AUX 2 to AUX 1", 0, 0x01, {}, 1785, {"S 1785=777", "S 1676=777"}},
        {"AUX pair word 5 stays", 0, 0x01, {}, 1681, {"S 1681=777"}},
        {"AUX 3/4 not linked", 0, 0x01, {}, 1894, {"S 1894=777"}},
        {"send into linked pair", 0, 0x01, {}, 77, {"S 77=777", "S 78=777"}},
        {"FX send into linked pair", 0, 0x01, {}, 2901, {"S 2901=777", "S 2902=777"}},
        {"linked rows, linked sends", 0x01, 0x01, {}, 77,
         {"S 77=777", "S 78=777", "S 139=777", "S 140=777"}},
        {"linked rows, pan stays", 0x01, 0, {}, 75, {"S 75=777"}},
        {"linked rows, phase stays", 0x01, 0, {}, 73, {"S 73=777"}},
        {"linked rows, main L stays", 0x01, 0, {}, 85, {"S 85=777"}},
        {"linked rows, delay stays", 0x01, 0, {}, 92, {"S 92=777"}},
        {"linked rows, mute", 0x01, 0, {}, 74, {"S 74=777", "S 136=777"}},
        {"linked rows from the odd row", 0x01, 0, {}, 136, {"S 136=777", "S 74=777"}},
        {"rows 22/23", 0x0800, 0, {}, 64 + 62 * 23 + 12, {"S 1502=777", "S 1440=777"}},
        {"DIGI pair never channel-linked", 0xFFFF, 0, {}, 1564, {"S 1564=777"}},
        {"main link level", 0, 0x10, {}, 2548, {"S 2548=777", "S 2657=777"}},
        {"main link solo crosses", 0, 0x10, {}, 2560, {"S 2560=777", "S 2670=777"}},
        {"main link solo2 crosses", 0, 0x10, {}, 2670, {"S 2670=777", "S 2560=777"}},
        {"main not linked", 0, 0x0F, {}, 2548, {"S 2548=777"}},
        {"mirror before, write, copy", 0, 0, {{500, 501, 2}, {500, 502, 0}}, 500,
         {"S 501=0", "S 500=777", "S 502=777"}},
        {"mirror reset after", 0, 0, {{500, 501, 1}}, 500, {"S 500=777", "S 501=0"}},
        {"mirror partner none", 0, 0, {{500, 0xFFFF, 0}, {500, 0xFFFF, 1}}, 500, {"S 500=777"}},
        {"mirror of another id", 0, 0, {{501, 502, 0}}, 500, {"S 500=777"}},
        // Rules never chain: the partner row's write applies no mirror entry
        // and no further link.
        {"no chaining", 0x01, 0, {{136, 600, 0}}, 74, {"S 74=777", "S 136=777"}},
        {"links, then mirror", 0x01, 0, {{74, 600, 0}}, 74, {"S 74=777", "S 136=777", "S 600=777"}},
    };
    for (const Propagation &c : cases) {
        // Setup runs again for each case, as the links, values and mirror entries of one case
        // would change the result of the next. Events are cleared once the links are in place, so
        // just the frames of the one param_set are compared.
        SetUp();
        param_set_local(3055, c.chan_links);
        param_set_local(3056, c.bus_links);
        for (const Mirror &mm : c.mirrors) {
            if (mm.mode == 0)
                param_mirror_add(mm.id, mm.partner);
            else
                param_mirror_add_reset(mm.id, mm.partner, mm.mode == 2);
        }
        events.clear();
        param_set(c.id, V);
        EXPECT_EQ(events, c.writes) << c.what;
    }
}

TEST_F(Store, MirrorListHolds256)
{
    // The partners are 1000..1255, so 2000 is entry 257 and is dropped without disturbing the
    // rest. One write then sends 257 frames, its own and 256 copies.
    for (int i = 0; i < PARAM_MIRROR_MAX; i++)
        param_mirror_add(600, (uint16_t)(1000 + i));
    param_mirror_add(600, 2000);  // ignored
    param_set(600, 3);
    std::vector<unsigned> ids = sent_ids();
    ASSERT_EQ(ids.size(), 257u);
    EXPECT_EQ(ids.front(), 600u);
    EXPECT_EQ(ids.back(), 1255u);
    bindings_clear_all();
    events.clear();
    param_set(600, 4);
    EXPECT_EQ(sent_ids(), (std::vector<unsigned>{600}));
}

TEST_F(Store, LinkedChannel)
{
    // Bit 0 is rows 0/1 and bit 11 rows 22/23. The id 64 + 62 * 23 + 5 = 1495 splits into row 23
    // and word 5; the odd row of a pair counts as linked just as the even one does.
    param_set_local(3055, 0x0801);  // rows 0/1 and 22/23
    int row = -1, word = -1;
    EXPECT_TRUE(param_is_linked_channel(64 + 62 * 23 + 5, &row, &word));
    EXPECT_EQ(row, 23);
    EXPECT_EQ(word, 5);
    EXPECT_TRUE(param_is_linked_channel(64, &row, &word));
    EXPECT_FALSE(param_is_linked_channel(63, &row, &word));
    EXPECT_FALSE(param_is_linked_channel(64 + 62 * 2, &row, &word));
    // Even with all 16 bits set, rows 24 and 25 stay out: bits 0..11 cover rows 0..23, and bit 12
    // does not count as a link for the DIGI pair.
    param_set_local(3055, 0xFFFF);
    EXPECT_FALSE(param_is_linked_channel(1552, &row, &word));  // row 24
    EXPECT_FALSE(param_is_linked_channel(1614, &row, &word));  // row 25
}

TEST_F(Store, MonoMainModel)
{
    ModelDescriptor mono = korve_model;
    mono.mono_main = 1;
    model_desc = &mono;
    // The first call stores 900 on both sides, so the second finds its value already there and
    // stops before anything could be sent back to 2548.
    param_set(2548, 900);  // one fader drives both sides, link bit or not
    param_set(2657, 900);  // right side already there: nothing at all
    EXPECT_EQ(events, (std::vector<std::string>{"S 2548=900", "S 2657=900"}));
}

TEST_F(Store, ReadRequest)
{
    // A request carries two bytes per id, high byte first, and at most 120 ids: the last ten of
    // 130 are left out, and the 240 bytes end with 0x0100 + 119 = 0x0177. An empty request still
    // sends a frame.
    uint16_t ids[130];
    for (int i = 0; i < 130; i++)
        ids[i] = (uint16_t)(0x0100 + i);
    param_request(ids, 0);
    param_request(ids, 1);
    EXPECT_EQ(last_payload, (std::vector<uint8_t>{0x01, 0x00}));
    param_request(ids, 130);
    EXPECT_EQ(events, (std::vector<std::string>{"K 6 0", "K 6 2", "K 6 240"}));
    EXPECT_EQ(last_payload[238], 0x01);
    EXPECT_EQ(last_payload[239], 0x77);  // the 120th id
}

/* ------------------------------------------------------------------------ */
/* Subscriptions                                                             */
/* ------------------------------------------------------------------------ */

struct Listener {
    // The Listener is its own callback context, so it has to stay at one address while subscribed.
    // Its name is recorded before action runs, so calls caused by the action come after it in the
    // list.
    const char *name;
    uint16_t id;
    ParamSubHandle handle;
    void (*action)(Listener *self);
    Listener *other;
};

std::vector<std::string> calls;

void listener_cb(uint16_t, uint16_t, void *context)
{
    Listener *l = (Listener *)context;
    calls.push_back(l->name);
    if (l->action)
        l->action(l);
}

void subscribe(Listener &l)
{
    l.handle = param_subscribe(l.id, listener_cb, &l);
    ASSERT_NE(l.handle, 0u);
}

int follows;
void count_follow(uint16_t, uint16_t) { follows++; }

TEST_F(Store, NewestFirstAndOnlyTheSameId)
{
    Listener a{"a", 5, 0, nullptr, nullptr}, b{"b", 5, 0, nullptr, nullptr};
    // 261 is 5 + 256. Sharing a bucket, it is met on the walk for 5 and has to be passed over by
    // comparing ids.
    Listener other{"261", 261, 0, nullptr, nullptr};  // same bucket
    subscribe(a);
    subscribe(other);
    subscribe(b);
    hooks.panel_fader_follow = count_follow;
    follows = 0;
    calls.clear();
    param_set_local(5, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(follows, 1);
    EXPECT_EQ(param_subscription_count(), 3);
}

TEST_F(Store, UnsubscribeSelfAndNeighbourDuringTheWalk)
{
    // Walk order e, d, c, b, a: d ends itself, c ends b (the node the walk
    // reaches next); the walk still reaches a.
    Listener a{"a", 9, 0, nullptr, nullptr}, b{"b", 9, 0, nullptr, nullptr}, c{"c", 9, 0, nullptr, nullptr},
        d{"d", 9, 0, nullptr, nullptr}, e{"e", 9, 0, nullptr, nullptr};
    d.action = [](Listener *self) {
        param_unsubscribe(self->handle);
        param_unsubscribe(self->handle);  // twice does nothing
    };
    c.other = &b;
    c.action = [](Listener *self) { param_unsubscribe(self->other->handle); };
    for (Listener *l : {&a, &b, &c, &d, &e})
        subscribe(*l);
    calls.clear();
    param_set_local(9, 1);
    // b was still subscribed when the walk began, but c ended it before its turn, so it must not
    // be called any more.
    EXPECT_EQ(calls, (std::vector<std::string>{"e", "d", "c", "a"}));
    EXPECT_EQ(param_subscription_count(), 3);
    calls.clear();
    param_set_local(9, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"e", "c", "a"}));
}

TEST_F(Store, ClearAllInsideAListener)
{
    Listener x{"x", 12, 0, nullptr, nullptr}, y{"y", 12, 0, nullptr, nullptr};
    y.action = [](Listener *) { bindings_clear_all(); };
    subscribe(x);
    subscribe(y);
    param_mirror_add(12, 13);
    calls.clear();
    param_set(12, 1);
    // y is newer and runs first; its clear takes x off the walk and empties the mirror list before
    // param_set applies it, so 13 is not written.
    EXPECT_EQ(calls, (std::vector<std::string>{"y"}));
    EXPECT_EQ(sent_ids(), (std::vector<unsigned>{12}));  // the mirror list went too
    EXPECT_EQ(reply_clears, 1);
    EXPECT_EQ(param_subscription_count(), 0);
    // The old screen's widgets end their subscriptions afterwards.
    param_unsubscribe(x.handle);
    param_unsubscribe(y.handle);
    Listener z{"z", 12, 0, nullptr, nullptr};
    subscribe(z);
    calls.clear();
    param_set_local(12, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"z"}));
}

TEST_F(Store, StaleHandlesMatchNothing)
{
    Listener a{"a", 20, 0, nullptr, nullptr}, b{"b", 20, 0, nullptr, nullptr};
    subscribe(a);
    // A handle has to name one subscription, not a storage place: b sits where a was, yet a's
    // handle must not end it. The same holds across bindings_clear_all, and 0 names no
    // subscription.
    ParamSubHandle stale = a.handle;
    param_unsubscribe(stale);
    subscribe(b);  // reuses a's storage
    param_unsubscribe(stale);
    param_unsubscribe(0);
    calls.clear();
    param_set_local(20, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));

    bindings_clear_all();
    ParamSubHandle dropped = b.handle;
    Listener c{"c", 20, 0, nullptr, nullptr};
    subscribe(c);  // fresh storage after the clear
    param_unsubscribe(dropped);
    calls.clear();
    param_set_local(20, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
}

TEST_F(Store, NestedWalksAndGrowthDuringAWalk)
{
    // The outer walk on 30 (p, r, s) calls p, whose write to 31 runs an inner
    // walk in which q ends p itself and r, the next node of the outer walk.
    // Then p subscribes enough listeners to move the node storage. The outer
    // walk must still reach s.
    static std::vector<Listener> extra(2000);
    Listener s{"s", 30, 0, nullptr, nullptr}, r{"r", 30, 0, nullptr, nullptr}, p{"p", 30, 0, nullptr, nullptr},
        q{"q", 31, 0, nullptr, nullptr};
    q.other = &p;
    p.other = &r;
    q.action = [](Listener *self) {
        param_unsubscribe(self->other->handle);
        param_unsubscribe(self->other->other->handle);
    };
    // extra is static, so this captureless lambda can reach it, and it is not resized, so the
    // element addresses handed out as contexts stay good.
    p.action = [](Listener *) {
        param_set_local(31, 1);
        for (Listener &e : extra) {
            e = Listener{"e", 30, 0, nullptr, nullptr};
            subscribe(e);
        }
    };
    subscribe(s);
    subscribe(r);
    subscribe(p);
    subscribe(q);
    calls.clear();
    param_set_local(30, 1);
    // New listeners go to the front of the list, which the walk has already left, so the 2000 are
    // not called for this write.
    EXPECT_EQ(calls, (std::vector<std::string>{"p", "q", "s"}));
    EXPECT_EQ(param_subscription_count(), 2 + 2000);
    for (size_t i = 0; i < extra.size(); i += 2)
        param_unsubscribe(extra[i].handle);
    calls.clear();
    param_set_local(30, 2);
    // Ending every second of the 2000 leaves 1000, and s makes 1001. s is the oldest on this id,
    // so it is called last.
    EXPECT_EQ(calls.size(), 1001u);
    EXPECT_EQ(calls.back(), "s");
}

}  // namespace
