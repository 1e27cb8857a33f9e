// The dispatcher: per-kind handling of the frames the console sends.
#include <gtest/gtest.h>

#include <string>

#include "link/dispatch.h"
#include "link/names.h"
#include "link/reply.h"
#include "link/upkeep.h"
#include "link_fixture.h"
#include "model/param.h"

namespace {

// Feeds whole datagrams to desk_dispatch_datagram and checks what comes out: stored parameters,
// calls to subscribers and reply handlers, and frames sent back. The tests also set and read the
// globals readout and upkeep directly, because the dispatcher's behaviour depends on how far the
// read-out has come. handled and notified collect the callbacks and are emptied before each test.
struct Call {
    uint32_t kind;
    fx::Bytes payload;
};
std::vector<Call> handled;
std::vector<std::pair<uint16_t, uint16_t>> notified;

// Copies the payload, since the datagram given to feed is usually a temporary that is gone by the
// time the test looks.
void handler(uint32_t kind, const uint8_t *p, size_t n)
{
    handled.push_back({kind, fx::Bytes(p, p + n)});
}

void on_change(uint16_t id, uint16_t value, void *)
{
    notified.emplace_back(id, value);
}

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        fx::install_host();
        link_state_set(LINK_CONNECTED);
        param_store_reset();
        upkeep_reset();
        handled.clear();
        notified.clear();
    }
    void TearDown() override
    {
        param_store_reset();
        link_reset();
        hooks_reset();
    }
    void feed(const fx::Bytes &d, uint32_t now = 1000)
    {
        desk_dispatch_datagram(d.data(), d.size(), now);
    }
    // Frames the system sent, as {kind, payload}.
    std::vector<Call> sent_frames()
    {
        // Strips the three header bytes and the two CRC bytes. This fits a link without keys; a
        // keyed one adds twelve more bytes at the end.
        std::vector<Call> v;
        for (const fx::Sent &s : fx::host().sent)
            v.push_back({s.bytes[2], fx::Bytes(s.bytes.begin() + 3, s.bytes.end() - 2)});
        return v;
    }
};

}  // namespace

TEST_F(Dispatch, ValuesOfKinds3And6NotifyOnlyAfterTheReadout)
{
    for (uint32_t kind : {3u, 6u})
        register_reply_handler(kind, handler);
    param_subscribe(100, on_change, nullptr);
    param_subscribe(101, on_change, nullptr);
    // Working from the current value makes before + 1 a change whatever the store starts with.
    uint16_t before = param_get(101);

    feed(fx::frame(3, fx::pairs({{100, 7}})));
    EXPECT_EQ(param_get(100), 7);
    EXPECT_TRUE(notified.empty());

    readout.complete = true;
    // Parameter 100 already holds 7, so the first frame reports 101 alone and the second reports
    // 100 with 9. Id 20000 lies outside the store and is dropped.
    feed(fx::cat(fx::frame(3, fx::pairs({{100, 7}, {101, uint16_t(before + 1)}})),
                 fx::frame(6, fx::pairs({{100, 9}, {20000, 1}}))));
    EXPECT_EQ(notified, (std::vector<std::pair<uint16_t, uint16_t>>{{101, uint16_t(before + 1)}, {100, 9}}));
    EXPECT_EQ(param_get(20000), 0);
    // Handlers are registered for both kinds, yet values arriving this way do not reach them.
    EXPECT_TRUE(handled.empty());
}

TEST_F(Dispatch, BlockRunsHandlersFirstNotifiesAlwaysAndEchoes)
{
    param_subscribe(200, on_change, nullptr);
    static uint16_t seen_by_handler;
    // A marker for "handler did not run"; otherwise a 0 left over could pass for the old value.
    seen_by_handler = 0xFFFF;
    register_reply_handler(37, [](uint32_t, const uint8_t *, size_t) { seen_by_handler = param_get(200); });
    uint16_t old = param_get(200);

    std::vector<std::pair<uint16_t, uint16_t>> pairs62;
    for (int i = 0; i < 62; ++i)
        pairs62.emplace_back(uint16_t(200 + i), uint16_t(0x4000 + i));
    auto p62 = fx::pairs(pairs62);
    feed(fx::frame(37, p62));
    EXPECT_EQ(seen_by_handler, old);
    EXPECT_EQ(param_get(200), 0x4000);
    // Of the 62 ids in the block just 200 has a subscriber, hence one call.
    EXPECT_EQ(notified.size(), 1u);  // before the read-out is complete too
    auto sent = sent_frames();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, 37u);
    EXPECT_EQ(sent[0].payload, p62);

    auto pairs63 = pairs62;
    pairs63.emplace_back(300, 1);
    // 62 pairs make 248 payload bytes and are echoed; a 63rd makes 252, which is still stored but
    // not sent back.
    feed(fx::frame(37, fx::pairs(pairs63)));
    EXPECT_EQ(param_get(300), 1);
    EXPECT_EQ(fx::host().sent.size(), 1u);  // 252 bytes: not echoed
}

TEST_F(Dispatch, NameRereadRestartsOnlyOnAChange)
{
    readout.complete = true;
    readout.next_id = 3630;
    const uint16_t reread = 3007;
    uint16_t v = param_get(reread);

    // The same value again must not restart anything, or a console repeating its state would set
    // off a new read-out each time.
    feed(fx::frame(37, fx::pairs({{reread, v}, {1, 1}})));
    EXPECT_FALSE(readout.restart);
    EXPECT_EQ(readout.next_id, 3630u);

    // A changed value sends the read-out back to id 0 and opens a new round of 60 channel names,
    // besides being stored like other parameters.
    feed(fx::frame(37, fx::pairs({{reread, uint16_t(v + 1)}, {1, 1}})));
    EXPECT_TRUE(readout.restart);
    EXPECT_EQ(readout.next_id, 0u);
    EXPECT_TRUE(upkeep.names_reread);
    EXPECT_EQ(upkeep.names.count, 60u);
    EXPECT_EQ(param_get(reread), uint16_t(v + 1));
}

TEST_F(Dispatch, KindOneRestartsAndReachesHandlers)
{
    register_reply_handler(1, handler);
    readout.next_id = 3630;
    feed(fx::frame(1, {5}));
    EXPECT_TRUE(readout.restart);
    EXPECT_EQ(readout.next_id, 0u);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].payload, fx::Bytes{5});
}

TEST_F(Dispatch, ReadReplyRetiresOnlyTheRequestItAnswers)
{
    readout.inflight_count = 2;
    // The first two fields are the first id and the number of ids, so these requests cover 0..59
    // and 60..119. A reply with id 0 alone starts like the first request but has one pair, not 60,
    // and leaves it waiting.
    readout.inflight[0] = {0, 60, 0, 0};
    readout.inflight[1] = {60, 60, 0, 0};
    feed(fx::frame(6, fx::pairs({{0, 1}})));  // the sync read of id 0
    EXPECT_EQ(readout.inflight_count, 2);
    std::vector<std::pair<uint16_t, uint16_t>> run;
    for (int i = 60; i < 120; ++i)
        run.emplace_back(uint16_t(i), 0);
    feed(fx::frame(6, fx::pairs(run)));
    ASSERT_EQ(readout.inflight_count, 1);
    // Retiring the second entry leaves the first in place with its own data.
    EXPECT_EQ(readout.inflight[0].first, 0);
}

TEST_F(Dispatch, ReadReplyFeedsMeterPollsDynamicsAndLock)
{
    // Static, so that the hook lambdas can reach them without captures, and therefore cleared by
    // hand in case the test is run again.
    static std::vector<uint16_t> answered, dyn;
    static std::vector<uint16_t> locks;
    answered.clear();
    dyn.clear();
    locks.clear();
    hooks.meter_poll_answered = [](uint16_t first) { answered.push_back(first); };
    hooks.dynamics_meter_on_param = [](uint16_t id, uint16_t) { dyn.push_back(id); };
    hooks.lock_state_apply = [](uint16_t v) { locks.push_back(v); };
    upkeep.chan_poll_pending = true;
    // The pending channel poll is matched by the first id of the reply, here 2.
    upkeep.chan_poll_first = 2;
    feed(fx::frame(6, fx::pairs({{2, 1}, {15, 1}, {28, 1}})));
    EXPECT_FALSE(upkeep.chan_poll_pending);
    feed(fx::frame(6, fx::pairs({{3302, 1}, {1, 0}})));
    // The meter hook gets the first id of each reply, while the dynamics hook gets each pair's id.
    // The lock hook runs once over both replies.
    EXPECT_EQ(answered, (std::vector<uint16_t>{2, 3302}));
    EXPECT_EQ(dyn, (std::vector<uint16_t>{2, 15, 28, 3302, 1}));
    EXPECT_EQ(locks, (std::vector<uint16_t>{1}));
}

TEST_F(Dispatch, ChannelNames)
{
    name_request_reset(&upkeep.names, 60);
    register_reply_handler(46, handler);
    // The first payload byte is the channel and the rest is text, whose trailing NULs are not
    // stored.
    feed(fx::frame(46, {5, 'V', 'O', 'X', 0, 0}));
    int n = 0;
    const char *t = get_channel_name(5, &n);
    EXPECT_EQ(std::string(t, size_t(n)), "VOX");
    EXPECT_EQ(upkeep.names.received[5], NAME_RECEIVED);
    // 0 means that no refresh is scheduled, so a name arriving during the read-out is stored
    // without one.
    EXPECT_EQ(upkeep.name_change_at, 0u);  // read-out not complete
    EXPECT_EQ(handled.size(), 1u);

    fx::Bytes long_name = {6};
    long_name.insert(long_name.end(), 40, 'x');
    feed(fx::frame(46, long_name));
    get_channel_name(6, &n);
    EXPECT_EQ(n, 32);
    feed(fx::frame(46, {64, 'n'}));  // no slot 64
    EXPECT_EQ(get_channel_name(64, &n), nullptr);

    readout.complete = true;
    feed(fx::frame(46, {5, 'V', 'O', 'X'}), 2000);  // unchanged
    EXPECT_EQ(upkeep.name_change_at, 0u);
    feed(fx::frame(46, {5, 'B', 'A', 'S', 'S'}), 2000);
    // The change made at 2000 is kept as 2001, a nonzero time that cannot be taken for "none".
    EXPECT_EQ(upkeep.name_change_at, 2001u);
    upkeep.name_change_at = 0;
    upkeep.names_reread = true;  // a re-read under way: no refresh per name
    feed(fx::frame(46, {5, 'K', 'I', 'C', 'K'}), 3000);
    EXPECT_EQ(upkeep.name_change_at, 0u);
}

TEST_F(Dispatch, SceneNamesMeterAckAndOtherKinds)
{
    feed(fx::frame(4, {3, 'I', 'n', 't', 'r', 'o', 0}));
    // Scene numbers on the wire start at 1, so scene 3 lands in entry 2.
    EXPECT_EQ(std::string(scene_names[2].text, scene_names[2].length), "Intro");
    feed(fx::frame(4, {17, 'x'}));  // no scene 17: nothing stored anywhere

    upkeep.meter_state = METER_SENT;
    // The acknowledgement is told by its length: four payload bytes make a 9-byte frame and are
    // ignored, six make 11 and count.
    feed(fx::frame(169, {1, 0, 1, 0}));  // 9 bytes: not an acknowledgement
    EXPECT_EQ(upkeep.meter_state, METER_SENT);
    feed(fx::frame(169, {1, 0, 1, 0, 0, 19}));
    EXPECT_EQ(upkeep.meter_state, METER_ACKED);

    register_reply_handler(57, handler);
    register_reply_handler(0xB1, handler);
    // Length 2 covers the CRC alone, so the byte where the kind would be is really the CRC's 0xB1.
    // A handler for 0xB1 is registered to show that it is not called, and the frame behind it must
    // still be handled.
    fx::Bytes four = {0x80, 0x02, 0xB1, 0xE1};  // CRC matches, but no room for a payload
    feed(fx::cat(four, fx::frame(57, {'A', '=', '1'})));
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].kind, 57u);
}
